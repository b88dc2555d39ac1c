// The built-in operators that do pointer arithmetic: binary and unary plus and minus,
// subscripting, and the prefix and postfix increments and decrements. Besides the types they
// leave in the operator node's offset the size of the element one step of the pointer moves over
// (1 for an arithmetic increment), for code generation.

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/front/semantics/CheckTypes.h"
#include "compiler/front/semantics/CheckTypesImpl.h"
#include "compiler/front/semantics/OperatorServices.h"
#include "compiler/front/semantics/Templates.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/front/semantics/Types2.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"
#include "compiler/tree/Verbalize.h"

namespace QOR::FEC {

using namespace IRI;

namespace {

// Works out the parameter types L and R, the result type and the lvalue flag of one operator in
// the shared OperatorTyping, for operands that are pointers, arrays or plain arithmetic values. A
// group rejects bad operands by throwing through fail(), so the code after a check can rely on it.
// The additive group sorts its operands into unary, pointer and arithmetic cases, and pointerStep
// serves both operand orders of a pointer plus an integer. In trial mode messages and operand
// rewrites are held back, so a typing can be tried without being carried out.
bool pointerLike(TypeElem *t) { return t != nullptr && (grpPOINTER(t) || grpARRAY(t)); }
bool additiveOperand(TypeElem *t) { return t != nullptr && (grpARITHM(t) || pointerLike(t)); }
TypeElem *plain(TypeElem *t) {
    return t != nullptr ? static_cast<TypeElem *>(Btype(skipRefs(t))) : nullptr;
}

// A trial promotes each side on its own; otherwise both parameters take the common type. For short
// + long a trial gives L = int and R = long, while the real pass gives long for both. Res is long
// either way.
void arithmeticPair(OperatorTyping &w) {
    if (w.trial) {
        w.L = IP(w.t1);
        w.R = IP(w.t2);
    } else {
        w.L = w.R = TypeArithmConversion(nullptr, w.t1, w.t2);
    }
    w.Res = TypeArithmConversion(nullptr, w.t1, w.t2);
}

// The left operand's checks shared by plus and minus.
void additiveLeft(OperatorTyping &w) {
    w.rvalue1();
    if (w.t1 != nullptr && classVOID(w.t1)) {
        w.error(w.op2 != nullptr ? errorVoidLeftOperand : errorVoidUnaryOperand, w.op1, w.op);
        w.fail();
    }
    if (!additiveOperand(w.t1)) {
        if (w.op2 != nullptr)
            w.rejectLeft();
        w.rejectUnary();
    }
}

// pointer +- integer, or (plus only) integer + pointer: side is the pointer operand's parameter,
// other the integer's.
void pointerStep(OperatorTyping &w, TypeElem *&side, TypeElem *&other, TypeElem *pointerType) {
    // side and other are references to w.L and w.R, so these assignments set the parameters
    // directly. The caller's argument order decides which of the two is the pointer.
    other = ptrdiff_t_type;
    side = pointerType;
    TypeElem *element = pointee(pointerType);
    if (getFeature(82) && voidOrFunction(element))
        side = charPointer();
    // The size is taken while side may still be the char pointer put in for a void or function
    // pointee. Res comes from pointerType instead, so under feature 82 a void* plus 3 steps in
    // chars but stays a void*.
    w.storePointeeSize(side, w.node);
    if (grpARRAY(pointerType)) {
        side = addPtr(ArrayElemType(pointerType));
        w.Res = side;
    } else {
        w.Res = pointerType;
    }
}

} // namespace

// The order of the cases matters: a missing right type means a unary operator and must be handled
// before rvalue2, and the pointer cases must come before arithmeticPair, which expects two
// arithmetic operands.
void additiveGroup(OperatorTyping &w, bool minus) {
    additiveLeft(w);
    if (!minus && w.t2 == nullptr) {
        w.L = w.Res = grpARITHM(w.t1) ? IP(w.t1) : w.t1;
        return;
    }
    // Unary minus: no right type, whether none was passed or it was not computed.
    if (minus && w.t2 == nullptr) {
        if (!grpARITHM(w.t1))
            w.rejectUnary();
        w.L = w.Res = IP(w.t1);
        return;
    }
    w.rvalue2();
    w.voidRight();
    if (!additiveOperand(w.t2)) {
        if (minus)
            w.rejectRight();
        w.typesError(w.node, w.t1, w.t2);
        w.fail();
    }
    if (pointerLike(w.t2)) {
        if (!minus) {
            // With a pointer on the right of a plus, the left operand must be integral. This also
            // turns away pointer + pointer and 1.5 + p.
            if (!grpINTEGRAL(w.t1)) {
                w.typesError(w.op2, w.t1, w.t2);
                w.fail();
            }
            pointerStep(w, w.R, w.L, w.t2);
            return;
        }
        // Pointer difference.
        if (!pointerLike(w.t1)) {
            w.typesError(w.op1, w.t1, w.t2);
            w.fail();
        }
        w.Res = ptrdiff_t_type;
        TypeElem *e1 = pointee(w.t1);
        TypeElem *e2 = pointee(w.t2);
        const bool charRule =
            getFeature(82) &&
            ((e1 != nullptr && e2 != nullptr) &&
             ((classVOID(e1) && classVOID(e2)) || (classFUNC(e1) && classFUNC(e2))));
        // These calls and the later ones write the same node's offset, so the last one wins. The
        // early pair still matters, because a pointee that cannot be measured fails here for
        // either operand.
        if (!getFeature(80) && !getFeature(81) && !charRule) {
            w.storePointeeSize(w.t2, w.node);
            w.storePointeeSize(w.t1, w.node);
        }
        if (!w.trial) {
            checkRegister(w.t1, w.op1);
            checkRegister(w.t2, w.op2);
        }
        w.L = toPointer(w.t1);
        w.R = toPointer(w.t2);
        // On success both L and R become the composite pointer type; on null they are unchanged.
        // The branches below therefore either fail or set both themselves.
        if (PointerConversion(w.node, &w.L, &w.R) != nullptr) {
            if (!charRule)
                w.storePointeeSize(w.L, w.node);
        } else if (!getFeature(80)) {
            if (!w.trial)
                TypeError(errorPointerDifference, true, w.node, e2, e1);
            w.fail();
        } else {
            if (!w.trial)
                TypeError(errorPointerDifference, false, w.node, e2, e1);
            // Under feature 80 a mismatch is only a warning, and the difference is then counted in
            // chars.
            w.L = w.R = charPointer();
            w.storePointeeSize(w.L, w.node);
        }
        // Void and function pointees have no size of their own to divide by. For void* - void*
        // under feature 82 the earlier stores are skipped, and this step turns both parameters
        // into char pointers and records the size of a char.
        if (voidOrFunction(pointee(w.L))) {
            w.L = w.R = charPointer();
            w.storePointeeSize(w.L, w.node);
        }
        return;
    }
    if (pointerLike(w.t1)) {
        if (!grpINTEGRAL(w.t2)) {
            w.typesError(minus ? w.op2 : w.op1, w.t1, w.t2);
            w.fail();
        }
        w.t2 = ptrdiff_t_type;
        pointerStep(w, w.L, w.R, w.t1);
        return;
    }
    arithmeticPair(w);
}

void subscriptGroup(OperatorTyping &w) {
    w.rvalue1();
    w.rvalue2();
    w.voidLeft();
    w.voidRight();
    const bool direct = pointerLike(w.t1) && grpINTEGRAL(w.t2);
    const bool swapped = grpINTEGRAL(w.t1) && pointerLike(w.t2);
    if (!direct && !swapped) {
        w.typesError(w.node, w.t1, w.t2);
        w.fail();
    }
    if (!direct) {
        // From here on t1 is the pointer or array and t2 the index, so 2[p] is typed as p[2]. A
        // trial swaps only the working copies and leaves the tree alone.
        std::swap(w.t1, w.t2);
        if (w.trial) {
            std::swap(w.op1, w.op2);
        } else {
            Node *first = Right(w.node);
            Node *second = Right(first);
            // Both operands must be read before either is bound again, since the first BindNodes
            // replaces what Down(first) would return.
            Node *a = Down(first);
            Node *b = Down(second);
            BindNodes(first, b, 0);
            BindNodes(second, a, 0);
            w.op1 = Operand(w.node, 0);
            w.op2 = Operand(w.node, 1);
        }
    }
    w.R = w.t2 = ptrdiff_t_type;
    w.L = w.t1;
    TypeElem *element = nullptr;
    if (grpARRAY(w.t1)) {
        if (getFeature(48) && !w.trial)
            checkRegister(w.op1);
        element = ArrayElemType(w.t1);
        w.L = addPtr(element);
    } else {
        element = NextCode(w.t1, false, false);
    }
    if (element == nullptr || classVOID(element)) {
        w.error(errorVoidLeftOperand, w.op1, w.op);
        w.fail();
    }
    if (w.trial) {
        w.storePointeeSize(w.L, w.node);
    } else {
        // A class template specialisation that is still only declared has to be instantiated
        // before SizeOfType is asked for its size.
        if (grpCLASS(element) && OBJ(element) != nullptr && isClassByTemplate(OBJ(element)) &&
            getForward(OBJ(element)))
            MakeClassInstantiation(OBJ(element), false);
        const int32_t size = SizeOfType(element, w.node);
        ReserveOffset(w.node) = size;
        // Variable length array types are let through because their size is known only at run
        // time.
        if (size < 1 && !isVLADerived(element)) {
            std::string text = VerbalizeType(element, false, false, false);
            MakeError(errorStorageSizeUnknown, w.node, text.c_str());
            w.fail();
        }
    }
    // An element that is itself an array is an array lvalue, as a named array is: it keeps its
    // array type, so that it binds to a reference to an array and deduces its bound.
    if (grpARRAY(element)) {
        // For int a[2][3], a[1] ends here with type int[3], while a[1][2] takes the other branch
        // and becomes int&.
        w.Res = element;
        w.lvalue = true;
    } else {
        w.Res = addRef(element);
        w.lvalue = true;
    }
    // Puts the parameters back in the order written, because a trial did not reorder the operands.
    // Outside a trial the tree itself was reordered, so L and R already match it.
    if (w.trial && !direct)
        std::swap(w.L, w.R);
}

void incDecGroup(OperatorTyping &w) {
    const NodeTag tag = Type(w.node);
    const bool prefix = tag == N_PRE_INC || tag == N_PRE_DEC;
    const bool increment = tag == N_PRE_INC || tag == N_POST_INC;
    w.lvalue = prefix && !cExpressionRules();
    // Without an operand node only the type can tell: an lvalue reference or a function counts as
    // an lvalue. This must be asked before the references are stripped from t1.
    const bool isLvalue = w.op1 != nullptr
                              ? L_Value(w.op1)
                              : w.t1 != nullptr && (grpLREF(w.t1) || classFUNC(skipRefs(w.t1)));
    if (!isLvalue) {
        w.error(prefix ? errorPrefixNotLvalue : errorPostfixNotLvalue, w.op1, w.op);
        w.fail();
    }
    w.t1 = skipRefs(w.t1);
    if (w.t1 == nullptr)
        w.fail();
    if (isConst(w.t1)) {
        if (!w.trial)
            MakeError(errorChangeConstant, w.op1, VerbalizeType(w.t1, false, false, false).c_str(),
                      w.op);
        w.fail();
    }
    w.voidUnary();
    if (grpENUM(w.t1) && !cExpressionRules()) {
        if (!w.trial)
            MakeError(errorOperatorForType, w.op1, w.op,
                      VerbalizeType(w.t1, false, false, false).c_str());
        w.fail();
    }
    // The result carries no reference; whether it is an lvalue is told by w.lvalue alone, which is
    // true just for the prefix forms outside C rules.
    w.Res = w.t1;
    TypeElem *b = plain(w.t1);
    if (grpBOOL(b)) {
        // Decrementing a bool is an error except under C rules, whereas incrementing one only
        // draws a warning and goes on as arithmetic.
        if (!increment) {
            if (!cExpressionRules()) {
                w.error(errorDecrementBool, w.op1);
                w.fail();
            }
        } else {
            w.warning(warningIncrementBool, w.node);
        }
    }
    if (grpPOINTER(b)) {
        w.storePointeeSize(w.t1, w.node);
        w.L = w.t1;
        // Only the parameter changes to a reference to char*; Res keeps the operand's own pointer
        // type.
        if (voidOrFunction(pointee(w.t1)))
            w.L = addRef(charPointer());
        return;
    }
    if (!grpARITHM(b) && !(grpENUM(b) && cExpressionRules()))
        w.rejectUnary();
    // An arithmetic operand moves by one unit, the counterpart of the pointee size stored for
    // pointers.
    if (!w.trial)
        ReserveOffset(w.node) = 1;
}

} // namespace QOR::FEC

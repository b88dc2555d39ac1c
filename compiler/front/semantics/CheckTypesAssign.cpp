// The built-in assignment and the compound assignments. Every assignment yields an lvalue; a
// compound assignment records in its node's reserve word the type in which the operation is
// computed. An = node whose reserve word holds an object stands for the initialisation of that
// object and reports initialisation messages.

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/base/kernel/Options.h"
#include "compiler/front/semantics/CheckTypes.h"
#include "compiler/front/semantics/CheckTypesImpl.h"
#include "compiler/front/semantics/CompareTypesConv.h"
#include "compiler/front/semantics/Conv.h"
#include "compiler/front/semantics/DeclarationServices.h"
#include "compiler/front/semantics/ExpressionTyping.h"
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

// Types the plain and compound assignments: the left operand is checked for constness and for
// being an lvalue, the right one is compared with it, and the conversion that is needed is put
// into the tree. assignGroup handles braced lists and overloaded sets before the ordinary
// comparison, since these have no usable type until matched against the target.
// compoundAssignGroup checks each side against the operator and leaves the computation type to
// AddTypeToReserve, which writes the reserve word and may wrap the right operand. For that reason
// it is called only outside trial mode, where the tree may change.
std::string text(TypeElem *t) { return VerbalizeType(t, false, false, false); }

// A conversion code that a dialect lets through, reported as a warning with the source and the
// target type.
void codeWarning(const OperatorTyping &w, ErrorCode code, TypeElem *source, TypeElem *target) {
    // firstErrorCode stands for no message: callers preset it, and CompareTypes may replace it.
    if (code != firstErrorCode && !w.trial)
        MakeWarning(code, w.node, text(source).c_str(), text(target).c_str());
}

} // namespace

// Returns the type the right operand must have and stores in the node the type to compute in. For
// an int left and a double right both are double; for a pointer left the node gets the pointer
// type and the answer is ptrdiff_t. A left type that is neither clears the reserve word and yields
// null.
TypeElem *AddTypeToReserve(Node *node, TypeElem *T1, TypeElem *T2) {
    TypeElem *s = delQuals(noRefs(T1));
    TypeElem *result = nullptr;
    TypeElem *computation = nullptr;
    if (grpARITHM(s)) {
        TypeElem *c = TypeArithmConversion(nullptr, s, T2);
        // For a double left and an int right the common type is double, which differs from T2, so
        // the right operand is wrapped. For an int left and a double right nothing is inserted.
        if (c != T2) {
            if (Node *operand = Operand(node, 1))
                InsertSoftConversion(operand, c, true);
        }
        computation = result = c;
    } else if (grpPOINTER(s)) {
        // A void or function pointee cannot be stepped over, so the computation is done on a char
        // pointer.
        if (voidOrFunction(NextCode(s, false, false)))
            s = charPointer();
        computation = s;
        result = ptrdiff_t_type;
    }
    Reserve(node) = computation;
    return result;
}

void assignGroup(OperatorTyping &w) {
    w.lvalue = !cExpressionRules();
    TypeElem *left = noRefs(w.t1);
    if (left != nullptr && isConst(left)) {
        if (!w.trial)
            MakeError(errorAssignConstant, w.op1, text(left).c_str());
        w.fail();
    }
    ErrorCode code = firstErrorCode;
    // A braced list is matched as a whole first and then reduced to its scalar. This branch does
    // not return: the reduced operand goes on through the ordinary checks below.
    if (w.op2 != nullptr && Type(w.op2) == N_AGGREGATE) {
        w.conv2 = CompareTypes(left, nullptr, nullptr, w.op2, &code, true, false, false);
        if (w.conv2.status == CS_NONE) {
            if (!w.trial) {
                if (code != firstErrorCode)
                    MakeError(code, w.op2);
                else
                    TypeError(errorAssignMismatch, true, w.node,
                              getScalarBracedType(nullptr, w.op2, nullptr), w.t1);
            }
            w.fail();
        }
        if (w.trial) {
            // A local takes the innermost node, so a trial learns the type without changing w.op2.
            // The real pass replaces the operand and rereads its type.
            Node *innermost = w.op2;
            w.t2 = getScalarBracedType(w.t1, w.op2, &innermost);
        } else {
            w.op2 = scalarBracedProcessing(w.t1, w.op2);
            w.t2 = w.op2 != nullptr ? NType(w.op2) : nullptr;
        }
        w.Res = w.R = w.t1;
    } else if (w.op2 != nullptr && isOverloadedSetReady(w.op2)) {
        w.conv2 = CompareTypes(left, w.t2, w.op1, w.op2, &code, true, false, false);
        if (w.conv2.status == CS_NONE) {
            if (!w.trial)
                OverloadedSetError(w.op2, w.t1);
            w.fail();
        }
        // The set converts to the value the left operand holds, not to a reference to it.
        w.Res = w.t1;
        w.R = left;
        return;
    }
    // The comparison below should meet a complete source class, so a template specialisation that
    // is still only declared is instantiated first.
    if (w.t2 != nullptr && grpCLASS(noRefs(w.t2))) {
        SmallObject *cls = OBJ(noRefs(w.t2));
        if (cls != nullptr && isClassByTemplate(cls) && getForward(cls))
            MakeClassInstantiation(cls, false);
    }
    const bool init = Reserve(w.node) != nullptr;
    // The lvalue test needs an operand node and is skipped without one. Arrays and functions are
    // rejected by type in either case, since they cannot be assigned to even as lvalues.
    if ((w.op1 != nullptr && !L_Value(w.op1)) ||
        (left != nullptr && (grpARRAY(left) || grpFUNC(left)))) {
        w.error(errorAssignNotLvalue, w.op1, "=");
        w.fail();
    }
    w.t1 = left;
    // A reference to a class skips the rvalue step, so the operand stays the object itself and R
    // keeps the value it already had.
    if (!(w.t2 != nullptr && grpREFERENCE(w.t2) && grpCLASS(noRefs(w.t2)))) {
        w.rvalue2();
        w.R = w.t2;
    }
    code = firstErrorCode;
    Conv c = CompareTypes(w.t1, w.t2, w.op1, w.op2, &code, true, false, false);
    if (c.status == CS_NONE) {
        TypeElem *target = noRefs(w.t1);
        TypeElem *source = noRefs(w.t2);
        // This covers an arithmetic value given to an enumeration, such as assigning 2 to an enum
        // variable, which C allows and C++ does not.
        const bool cStyle = grpENUM(target) && source != nullptr && grpARITHM(source);
        // Under the old-style option the enumeration messages are warnings, and the conversion
        // is made as asked.
        const bool lenient = cStyle && optOldStyle();
        if (!w.trial) {
            if (cStyle && init)
                TypeError(warningCStyleInitialization, !lenient, w.node, target, source);
            else if (cStyle)
                TypeError(errorCStyleConversion, !lenient, w.node, source, target);
            else if (init)
                TypeError(errorInitializationMismatch, true, w.node, target, source);
            else
                TypeError(errorAssignMismatch, true, w.node, source, target);
        }
        if (!lenient)
            w.fail();
        // The failed answer is replaced so that InsertConversion00 below is handed a usable
        // conversion.
        c = Conv(CS_CONVERTIBLE, nullptr, nullptr, false);
    }
    if (c.status != CS_IDENTITY) {
        codeWarning(w, code, w.t2, w.t1);
        TypeElem *target = w.t1;
        // An object of class type is initialised through a const reference: for a class S the
        // operand is converted to const S&, not to S.
        if (init && grpCLASS(w.t1))
            target = addRef(addConst(w.t1));
        w.R = target;
        if (!w.trial && w.op2 != nullptr)
            w.op2 = InsertConversion00(w.op2, target, w.t2, 1, &c);
    } else if (!init && w.op1 != nullptr && w.op2 != nullptr) {
        TypeElem *own = noRefs(NType(w.op1));
        // An identity can still join two different type elements. The parameter then takes the
        // left operand's own type, except for classes and pointers to members.
        if (NType(w.op2) != own && own != nullptr && !grpCLASS(own) && !grpPTRMEMB(own))
            w.R = own;
    }
    w.Res = w.t1;
}

// Relies on w.lv1 having been set before the call. The left operand is fully checked before
// rvalue2, so a bad left side is reported before the right one is wrapped.
void compoundAssignGroup(OperatorTyping &w) {
    const NodeTag tag = Type(w.node);
    w.lvalue = !cExpressionRules();
    if (!w.lv1) {
        w.error(errorAssignNotLvalue, w.op1, w.op);
        w.fail();
    }
    w.t1 = noRefs(w.t1);
    if (w.t1 == nullptr)
        w.fail();
    w.L = addRef(w.t1);
    if (isConst(w.t1)) {
        if (!w.trial)
            MakeError(errorAssignConstant, w.op1, text(w.t1).c_str());
        w.fail();
    }
    auto leftOk = [&]() {
        switch (tag) {
        case N_MULT_ASSIGN:
        case N_DIV_ASSIGN:
            return grpARITHM(w.t1);
        case N_REST_ASSIGN:
        case N_RSHIFT_ASSIGN:
        case N_LSHIFT_ASSIGN:
            return grpINTEGER(w.t1);
        case N_PLUS_ASSIGN:
        case N_MINUS_ASSIGN:
            return grpARITHM(w.t1) || grpPOINTER(w.t1);
        default:
            return grpINTEGRAL(w.t1);
        }
    };
    if (!leftOk() || (!getFeature(4) && grpUNSCOPED_ENUM(w.t1))) {
        if (!w.trial)
            MakeError(errorIllegalLeftType, w.op1, text(w.t1).c_str(), w.op);
        w.fail();
    }
    w.rvalue2();
    w.voidRight();
    const bool pointerLeft = grpPOINTER(w.t1);
    bool rightOk = false;
    switch (tag) {
    case N_MULT_ASSIGN:
    case N_DIV_ASSIGN:
        rightOk = grpARITHM(w.t2);
        break;
    case N_PLUS_ASSIGN:
    case N_MINUS_ASSIGN:
        // A pointer on the left takes only an integral step, so p += 1.5 is rejected while d +=
        // 1.5 is fine for a double d.
        rightOk = pointerLeft ? grpINTEGRAL(w.t2) : grpARITHM(w.t2);
        break;
    default:
        rightOk = grpINTEGRAL(w.t2);
        break;
    }
    if (!rightOk) {
        if (!w.trial)
            MakeError(errorIllegalRightType, w.op2, text(w.t2).c_str(), w.op);
        w.fail();
    }
    switch (tag) {
    case N_MULT_ASSIGN:
    case N_DIV_ASSIGN:
    case N_REST_ASSIGN:
        // For i *= 2.5 with an int i, the real pass records double as the computation type and
        // sets R to double, while Res stays int.
        w.R = w.trial ? IP(w.t2) : AddTypeToReserve(w.node, w.t1, w.t2);
        w.Res = tag == N_REST_ASSIGN ? w.L : w.t1;
        return;
    case N_PLUS_ASSIGN:
    case N_MINUS_ASSIGN:
        // Res must be taken before L may be changed to a char pointer below, so that a void* left
        // operand still yields a void*.
        w.Res = w.L;
        if (w.trial) {
            w.R = IP(w.t2);
            // Brings a trial to the same answer as AddTypeToReserve, which returns ptrdiff_t for a
            // pointer on the left.
            if (pointerLeft && !(grpBASIC(w.t2) && FND(w.t2) == FND(ptrdiff_t_type)))
                w.R = ptrdiff_t_type;
        } else {
            w.R = AddTypeToReserve(w.node, w.t1, w.t2);
        }
        if (pointerLeft) {
            // The reserve word holds the computation type: the size is only checked.
            w.storePointeeSize(w.t1, w.op2, false);
            if (voidOrFunction(NextCode(w.t1, false, false)))
                w.L = addRef(charPointer());
        }
        return;
    case N_RSHIFT_ASSIGN:
    case N_LSHIFT_ASSIGN:
        // Shift operands are promoted separately and never brought to a common type: for a short
        // shifted by a long, R is long and the reserve word holds int.
        w.t2 = w.R = IP(w.t2);
        if (!w.trial)
            Reserve(w.node) = IP(w.t1);
        w.Res = w.L;
        return;
    default:
        if (w.trial) {
            if (Btype(w.t1) != Btype(w.t2))
                w.R = IP(w.t2);
        } else {
            // The left type alone decides the computation type. For a short left operand, short is
            // paired with short and int is recorded, whatever the right type is.
            w.t2 = w.t1;
            w.R = AddTypeToReserve(w.node, w.t1, w.t1);
        }
        w.Res = w.L;
        return;
    }
}

} // namespace QOR::FEC

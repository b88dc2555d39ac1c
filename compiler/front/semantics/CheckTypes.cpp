// The typing of built-in operators: the entry with its dispatch by node tag, the common end that
// records the built-in candidate's signature and converts the operands to their parameter types,
// and the operators of logic, multiplication, shifts, bitwise logic, complement and comma. The
// additive, comparison, assignment and address operators are in the other CheckTypes units.
//
// In trial mode nothing is reported and the tree is left alone: the answer only says whether the
// operator accepts operands of the given types, and with which signature.

#include "compiler/front/semantics/CheckTypes.h"
#include "compiler/front/semantics/OperatorServices.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/front/semantics/CheckTypesImpl.h"
#include "compiler/front/semantics/ClassConversion.h"
#include "compiler/front/semantics/Conv.h"
#include "compiler/front/semantics/ExpressionTyping.h"
#include "compiler/front/semantics/Selectors.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/front/semantics/Types2.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"
#include "compiler/tree/Verbalize.h"

#include <cstdarg>

namespace QOR::FEC {

using namespace IRI;

namespace {

// The type an operand has as an rvalue, without touching the tree: references, top-level
// qualifiers and memory-space layers removed.
TypeElem *rvalueType(TypeElem *t, Node *operand) {
    if (t == nullptr)
        return nullptr;
    TypeElem *r = Btype(t);
    if (grpREFERENCE(r) ||
        (operand != nullptr && (Type(operand) == N_DIR_PTR || Type(operand) == N_INDR_PTR)))
        r = Btype(skipRefs(r));
    if (r != nullptr && grpMEMSPEC(r) && !grpBASIC(r))
        r = skipMemSpec(r);
    return r;
}

TypeElem *plain(TypeElem *t) {
    return t != nullptr ? static_cast<TypeElem *>(Btype(skipRefs(t))) : nullptr;
}

Node *operandAt(Node *node, int index) { return Operand(node, index); }

namespace {

// The operand that decides whether an expression designates a bit-field: an assignment, a
// compound assignment and an increment or decrement give their left operand's field (seen
// through the conversion a compound assignment puts on it), a comma its right operand's.
Node *bitFieldDesignator(Node *operand) {
    while (operand != nullptr) {
        const NodeTag tag = Type(operand);
        if (tag == N_ASSIGN || (tag >= N_MULT_ASSIGN && tag <= N_OR_ASSIGN) ||
            (tag >= N_PRE_INC && tag <= N_POST_DEC)) {
            operand = Operand(operand, 0);
            if (operand != nullptr && Type(operand) == N_TYPE_CONV)
                operand = Operand(operand, 0);
        } else if (tag == N_COMMA)
            operand = Operand(operand, 1);
        else
            break;
    }
    return operand;
}

} // namespace

// The rvalue type of an integral bit-field operand narrower than int is int, whatever type the
// field was declared with: every value of the field fits (C's and C++'s integral promotions). The
// same holds for the result of an assignment to the field, of its increment and of a comma ending
// in it. The answer is t for every other operand, and for a field its declared type already
// promotes.
TypeElem *bitFieldPromotion(Node *operand, TypeElem *t) {
    Node *member = nullptr;
    operand = bitFieldDesignator(operand);
    if (operand == nullptr || t == nullptr || Type(operand) == N_QUESTION ||
        !isBitfield(operand, &member) || member == nullptr)
        return t;
    // A compound assignment to the field is a reference to its declared type.
    TypeElem *declared = delQuals(skipMemSpec(plain(t)));
    if (!grpINTEGRAL(declared) && !grpUNSCOPED_ENUM(declared))
        return t;
    TypeElem *promoted = IntegralPromotion(declared, nullptr, true);
    if (promoted == nullptr || !grpBASIC(promoted) || FND(promoted) == TP_INT)
        return t;
    const int32_t width = getBitFieldSize(static_cast<SmallObject *>(Semantic(member)));
    if (width <= 0 || width >= PRECINT[0])
        return t;
    return CreateType(TP_INT);
}

bool lvalueOperand(TypeElem *t, Node *operand) {
    if (t == nullptr)
        return false;
    return (operand != nullptr && L_Value(operand)) || grpLREF(t) || classFUNC(t);
}

TypeElem *UAC(TypeElem *a, TypeElem *b) { return TypeArithmConversion(nullptr, a, b); }

const char *operatorText(NodeTag tag) {
    switch (tag) {
    case N_NEGATION:
        return "!";
    case N_PLUS:
    case N_UNARY_PLUS:
        return "+";
    case N_MINUS:
    case N_UNARY_MINUS:
        return "-";
    case N_PRE_INC:
    case N_POST_INC:
        return "++";
    case N_PRE_DEC:
    case N_POST_DEC:
        return "--";
    case N_MULT:
    case N_UNARY_MUL:
        return "*";
    case N_DIVIDE:
        return "/";
    case N_REST:
        return "%";
    case N_LEFT_SHIFT:
        return "<<";
    case N_RGHT_SHIFT:
        return ">>";
    case N_LESS_THAN:
        return "<";
    case N_GR_THAN:
        return ">";
    case N_LESS_EQ:
        return "<=";
    case N_GR_EQ:
        return ">=";
    case N_EQ:
        return "==";
    case N_NOT_EQ:
        return "!=";
    case N_LOG_OR:
        return "||";
    case N_LOG_AND:
        return "&&";
    case N_AND:
    case N_UNARY_AND:
        return "&";
    case N_OR:
        return "|";
    case N_EXCLUSIV:
        return "^";
    case N_COMPLMNT:
        return "~";
    case N_INDEX:
        return "[]";
    case N_ASSIGN:
        return "=";
    case N_MULT_ASSIGN:
        return "*=";
    case N_DIV_ASSIGN:
        return "/=";
    case N_REST_ASSIGN:
        return "%=";
    case N_MINUS_ASSIGN:
        return "-=";
    case N_PLUS_ASSIGN:
        return "+=";
    case N_RSHIFT_ASSIGN:
        return ">>=";
    case N_LSHIFT_ASSIGN:
        return "<<=";
    case N_AND_ASSIGN:
        return "&=";
    case N_XOR_ASSIGN:
        return "^=";
    case N_OR_ASSIGN:
        return "|=";
    case N_COMMA:
        return ",";
    default:
        return "";
    }
}

// ! and the logical or and and: both operands convertible to bool.
void logicalGroup(OperatorTyping &w, bool unary) {
    w.rvalue1();
    unary ? w.voidUnary() : w.voidLeft();
    if (!isConvertibleToBool(w.t1))
        unary ? w.rejectUnary() : w.rejectLeft();
    w.L = CreateType(TP_BOOL);
    if (!unary) {
        w.rvalue2();
        w.voidRight();
        if (!isConvertibleToBool(w.t2))
            w.rejectRight();
        w.R = w.L;
    }
    w.Res = CreateType(TP_BOOL);
}

void complementGroup(OperatorTyping &w) {
    w.rvalue1();
    w.voidUnary();
    if (!grpINTEGRAL(w.t1))
        w.rejectUnary();
    w.L = w.Res = IP(w.t1);
}

// The arithmetic parameters of * / % and the bitwise operators.
void arithmeticParameters(OperatorTyping &w) {
    if (w.trial) {
        w.L = IP(w.t1);
        w.R = IP(w.t2);
    } else {
        w.L = w.R = UAC(w.t1, w.t2);
    }
    w.Res = UAC(w.t1, w.t2);
}

void multiplicativeGroup(OperatorTyping &w, NodeTag tag) {
    if (tag == N_DIVIDE) {
        w.rvalue1();
        w.voidLeft();
        if (!grpARITHM(w.t1))
            w.rejectLeft();
        w.rvalue2();
        w.voidRight();
        if (!grpARITHM(w.t2))
            w.rejectRight();
    } else if (tag == N_MULT) {
        w.rvalue1();
        w.rvalue2();
        w.voidLeft();
        if (!grpARITHM(w.t1))
            w.rejectLeft();
        w.voidRight();
        if (!grpARITHM(w.t2))
            w.rejectRight();
    } else {
        w.rvalue1();
        w.rvalue2();
        w.voidLeft();
        w.voidRight();
        if (!grpINTEGRAL(w.t1) || !grpINTEGRAL(w.t2))
            w.rejectLeft();
    }
    arithmeticParameters(w);
}

void integralPairGroup(OperatorTyping &w, bool shift) {
    w.rvalue1();
    w.voidLeft();
    if (!grpINTEGRAL(w.t1))
        w.rejectLeft();
    w.rvalue2();
    w.voidRight();
    if (!grpINTEGRAL(w.t2))
        w.rejectRight();
    if (shift) {
        w.L = w.Res = IP(w.t1);
        w.R = IP(w.t2);
    } else {
        arithmeticParameters(w);
    }
}

void commaGroup(OperatorTyping &w) {
    w.Res = w.t2;
    w.lvalue = w.lv2 && !cExpressionRules();
}

void commonEnd(OperatorTyping &w) {
    if (w.sig != nullptr) {
        Btype pars[2] = {w.L, w.R};
        const int count = w.t2 != nullptr ? 2 : 1;
        *w.sig = addFunType(count, w.Res, pars, nullptr, false, false, false, LK_CPP, 0, RQ_NONE,
                            nullptr);
    }
    if (w.trial)
        return;
    if (w.op1 != nullptr && NType(w.op1) != w.L && w.L != nullptr)
        InsertConversionEx(w.op1, w.L, NType(w.op1), &w.conv1);
    if (w.op2 != nullptr && NType(w.op2) != w.R && w.R != nullptr)
        InsertConversionEx(w.op2, w.R, NType(w.op2), &w.conv2);
    NType(w.node) = w.Res;
    L_Value(w.node) = w.lvalue;
}

} // namespace

// ---- Shared working routines ----

void OperatorTyping::error(ErrorCode code, Node *at, ...) const {
    if (trial)
        return;
    va_list args;
    va_start(args, at);
    MakeErrorValist(code, at, args);
    va_end(args);
}

void OperatorTyping::warning(ErrorCode code, Node *at, ...) const {
    if (trial)
        return;
    va_list args;
    va_start(args, at);
    MakeWarningValist(code, at, args);
    va_end(args);
}

void OperatorTyping::typesError(Node *at, TypeElem *a, TypeElem *b) const {
    if (!trial)
        TypeError(errorOperatorOperandTypes, at, op, plain(a), plain(b));
}

namespace {

// The lvalue-to-rvalue step of one operand, with the promotion of a narrow bit-field.
void operandRvalue(Node *&operand, TypeElem *&t, bool trial) {
    // The promotion is taken only when it differs from the declared type: otherwise narrow is
    // that type itself, reference included, and the rvalue found below stands.
    TypeElem *narrow = bitFieldPromotion(operand, t);
    const bool promoted = narrow != t;
    if (trial || operand == nullptr)
        t = rvalueType(t, operand);
    else
        t = PopUpRValue(&operand, t, false);
    if (!promoted || narrow == t || narrow == nullptr || t == nullptr)
        return;
    if (!trial && operand != nullptr)
        hookedInsertSoftConversion(operand, narrow, true);
    t = narrow;
}

} // namespace

void OperatorTyping::rvalue1() { operandRvalue(op1, t1, trial); }

void OperatorTyping::rvalue2() { operandRvalue(op2, t2, trial); }

void OperatorTyping::voidLeft() const {
    if (t1 != nullptr && classVOID(t1)) {
        error(errorVoidLeftOperand, op1, op);
        fail();
    }
}

void OperatorTyping::voidRight() const {
    if (t2 != nullptr && classVOID(t2)) {
        error(errorVoidRightOperand, op2, op);
        fail();
    }
}

void OperatorTyping::voidUnary() const {
    if (t1 != nullptr && classVOID(t1)) {
        error(errorVoidUnaryOperand, op1, op);
        fail();
    }
}

void OperatorTyping::rejectLeft() const {
    TypeElem *a = plain(t1);
    TypeElem *b = plain(t2);
    if (a != nullptr && a == b) {
        if (!trial)
            MakeError(errorOperatorOperandType, node, op,
                      VerbalizeType(a, false, false, false).c_str());
    } else {
        typesError(op1, a, b);
    }
    fail();
}

void OperatorTyping::rejectUnary() const {
    if (!trial)
        MakeError(errorUnaryOperandType, op1, op,
                  VerbalizeType(plain(t1), false, false, false).c_str());
    fail();
}

void OperatorTyping::rejectRight() const {
    typesError(op2, t2 == nullptr ? nullptr : t1, t2);
    fail();
}

TypeElem *charPointer() { return addPtr(CreateType(TP_CHAR)); }

TypeElem *pointee(TypeElem *T) {
    TypeElem *p = plain(T);
    if (p == nullptr)
        return nullptr;
    return grpARRAY(p) ? ArrayElemType(p) : NextCode(p, false, false);
}

bool voidOrFunction(TypeElem *T) { return T != nullptr && (classVOID(T) || classFUNC(T)); }

void OperatorTyping::storePointeeSize(TypeElem *T, Node *at, bool store) {
    if (trial) {
        // Measuring would report; a pointee that cannot be measured offers no candidate.
        TypeElem *e = pointee(T);
        if (e == nullptr || classVOID(e) || classFUNC(e))
            fail();
        TypeElem *term = grpARRAY(e) ? ArrayTermType(e) : e;
        if (grpCLASS(term)) {
            SmallObject *cls = OBJ(term);
            if (cls == nullptr || (getClassReal(cls) != nullptr && getForward(getClassReal(cls))) ||
                (getClassReal(cls) == nullptr && getForward(cls)))
                fail();
        }
    }
    // A variable-length array is measured at run time, by the code.
    if (TypeElem *e = pointee(T); e != nullptr && isVLADerived(e))
        return;
    const int32_t size = SizeOfBaseType(T, at);
    if (store && !trial)
        ReserveOffset(node) = size;
    if (size == 0)
        fail();
}

// ---- Shared routines of the operators ----

void checkRegister(Node *node) {
    if (node == nullptr || Type(node) != N_DATA_REF)
        return;
    auto *object = static_cast<SmallObject *>(Semantic(node));
    if (object != nullptr && getStorage(object) == ST_REGISTER)
        MakeError(errorRegisterAddress, node, VerbalizeObject(object, false, false, false));
}

void checkRegister(TypeElem *T, Node *node) {
    if (getFeature(48) && T != nullptr && grpARRAY(T))
        checkRegister(node);
}

Node *InsertConversion00(Node *node, TypeElem *to, TypeElem *from, int mode, Conv *conv) {
    if (grpBASIC(from) || !EQTypes(skipMemSpec(from), skipMemSpec(to)))
        return InsertConversion0(node, to, from, mode != 0, conv, true);
    return node;
}

Node *InsertConversionEx(Node *node, TypeElem *to, TypeElem *from, Conv *conv) {
    if (conv != nullptr && (conv->function != nullptr || conv->overloadChoice != nullptr))
        return InsertConversion(node, to, from, conv, true);
    Node *n = InsertSoftConversion(node, to, true);
    ResolveTrivialConversion(n, from, to, conv, node, false, false);
    return n;
}

// ---- The entry ----

TypeElem *Check_Types(Node *node, TypeElem *t1, TypeElem *t2, Node *op1, Node *op2, bool trial,
                      TypeElem **sig) {
    OperatorTyping w;
    w.node = node;
    w.trial = trial;
    w.sig = sig;
    w.noRight = t2 == nullptr;
    w.t1 = w.L = t1;
    w.t2 = w.R = t2;
    const NodeTag tag = Type(node);
    w.op = operatorText(tag);
    if (!trial) {
        op1 = operandAt(node, 0);
        op2 = operandAt(node, 1);
        if (op2 != nullptr && t2 == nullptr && tag != N_INDR_PTR && tag != N_ARROW_STAR) {
            GlobVarSentinel<TypeElem *, &FAddrContext> context(tag == N_ASSIGN ? FAddrContext
                                                                               : nullptr);
            w.t2 = Tree_Type(op2, false);
        }
    }
    w.op1 = op1;
    w.op2 = op2;
    w.lv1 = lvalueOperand(w.t1, op1);
    w.lv2 = lvalueOperand(w.t2, op2);
    try {
        if (op1 != nullptr && isOverloadedSetReady(op1)) {
            if (!trial)
                OverloadedSetError(op1, nullptr);
            w.fail();
        }
        if (op2 != nullptr && tag != N_ASSIGN && isOverloadedSetReady(op2)) {
            if (!trial)
                OverloadedSetError(op2, nullptr);
            w.fail();
        }
        if (op2 != nullptr && tag != N_ASSIGN && Type(op2) == N_AGGREGATE) {
            w.error(errorAggregateInitializer, op2, "");
            w.fail();
        }
        switch (tag) {
        case N_NEGATION:
            logicalGroup(w, true);
            break;
        case N_PLUS:
        case N_UNARY_PLUS:
            additiveGroup(w, false);
            break;
        case N_MINUS:
        case N_UNARY_MINUS:
            additiveGroup(w, true);
            break;
        case N_MULT:
        case N_DIVIDE:
        case N_REST:
            multiplicativeGroup(w, tag);
            break;
        case N_LEFT_SHIFT:
        case N_RGHT_SHIFT:
            integralPairGroup(w, true);
            break;
        case N_LESS_THAN:
        case N_GR_THAN:
        case N_LESS_EQ:
        case N_GR_EQ:
        case N_EQ:
        case N_NOT_EQ:
            comparisonGroup(w);
            break;
        case N_LOG_OR:
        case N_LOG_AND:
            logicalGroup(w, false);
            break;
        case N_AND:
        case N_OR:
        case N_EXCLUSIV:
            integralPairGroup(w, false);
            break;
        case N_ASSIGN:
            assignGroup(w);
            break;
        case N_MULT_ASSIGN:
        case N_DIV_ASSIGN:
        case N_REST_ASSIGN:
        case N_PLUS_ASSIGN:
        case N_MINUS_ASSIGN:
        case N_RSHIFT_ASSIGN:
        case N_LSHIFT_ASSIGN:
        case N_AND_ASSIGN:
        case N_XOR_ASSIGN:
        case N_OR_ASSIGN:
            compoundAssignGroup(w);
            break;
        case N_FUN_CALL:
        case N_DOT_STAR:
        case N_ARROW_STAR: {
            bool lvalue = false;
            w.Res = ReplaceMembPtr(node, &w.L, &w.R, trial, &lvalue);
            if (w.Res == nullptr)
                w.fail();
            w.lvalue = lvalue;
            break;
        }
        case N_COMPLMNT:
            complementGroup(w);
            break;
        case N_PRE_INC:
        case N_PRE_DEC:
        case N_POST_INC:
        case N_POST_DEC:
            incDecGroup(w);
            break;
        case N_INDEX:
            subscriptGroup(w);
            break;
        case N_DIR_PTR:
        case N_INDR_PTR:
            return ProcessSelector(node, w.t1);
        case N_UNARY_MUL:
            indirectionGroup(w);
            break;
        case N_UNARY_AND:
            if (addressGroup(w))
                return w.Res;
            break;
        case N_COMMA:
            commaGroup(w);
            break;
        default:
            return nullptr;
        }
        commonEnd(w);
    } catch (const OperatorRejected &) {
        if (trial)
            return nullptr;
        throw Btype(CreateType(TP_NONE));
    }
    return w.Res;
}

} // namespace QOR::FEC

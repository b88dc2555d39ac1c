// The relational and equality operators, with the composite pointer type of two pointer
// operands (shared with pointer difference and the conditional operator) and the common type of
// two pointers to members. Every comparison yields a bool that is no lvalue.

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/front/semantics/CheckTypes.h"
#include "compiler/front/semantics/CheckTypesImpl.h"
#include "compiler/front/semantics/CompareTypesConv.h"
#include "compiler/front/semantics/OperatorServices.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/front/semantics/Types2.h"
#include "compiler/tree/BaseDerived.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"
#include "compiler/tree/Verbalize.h"

namespace QOR::FEC {

using namespace IRI;

namespace {

// Decides whether two operands can be compared and brings both to one parameter type, with bool as
// the result. comparisonGroup tries its cases in a fixed order, from enumerations and member
// pointers through closures, arithmetic and pointers to null constants, and each case returns once
// L and R are set. What no case takes goes to fallback, which either accepts the pair under a
// dialect feature or throws. PointerConversion and PMembComp find the common type for two pointers
// and two member pointers, and overwrite the caller's types only on success.
bool comparable(TypeElem *t) {
    return t != nullptr && (grpARITHM(t) || grpENUM(t) || grpPOINTER(t) || grpPTRMEMB(t) ||
                            grpNULLPTR(t) || grpARRAY(t));
}

bool pointerOrMember(TypeElem *t) { return t != nullptr && (grpPOINTER(t) || grpPTRMEMB(t)); }

// Drops top-level qualifiers; an array becomes a pointer to its element.
TypeElem *pointerOperand(TypeElem *t) {
    TypeElem *r = delQuals(t);
    if (r != nullptr && grpARRAY(r))
        r = addPtr(ArrayElemType(r));
    return r;
}

// The fallback rejection, or the dialect's acceptance of two differently sized operands.
void fallback(OperatorTyping &w, Node *errNode) {
    // The wider operand's type serves both sides: with sizes 4 and 8 L becomes t2, and with equal
    // sizes R becomes t1. Only one parameter is assigned, so the other must already hold its type
    // when this is called. A code from the comparison is given as a warning.
    if (getFeature(83)) {
        int32_t ir = 0, size1 = 0, size2 = 0, align = 0;
        get_sizes(w.t1, &ir, &size1, &align);
        get_sizes(w.t2, &ir, &size2, &align);
        ErrorCode code = firstErrorCode;
        Conv c = CompareTypes(w.t1, w.t2, nullptr, nullptr, &code, true, false, false);
        if (c.status != CS_NONE) {
            if (size2 > size1) {
                w.L = w.t2;
                if (code != firstErrorCode && !w.trial)
                    TypeError(code, false, errNode, w.t1, w.t2);
            } else {
                w.R = w.t1;
                if (code != firstErrorCode && !w.trial)
                    TypeError(code, false, errNode, w.t2, w.t1);
            }
            return;
        }
    }
    TypeElem *a = noRefs(w.t1);
    TypeElem *b = noRefs(w.t2);
    if (!w.trial) {
        // When both sides have the same type, the message names it once.
        if (a == b)
            MakeError(errorOperatorOperandType, errNode, w.op,
                      VerbalizeType(a, false, false, false).c_str());
        else
            TypeError(errorOperatorOperandTypes, errNode, w.op, a, b);
    }
    // Control returns to the caller only from the accepted case above, so "return fallback(...)"
    // means either accepted or thrown.
    w.fail();
}

} // namespace

// Finds the composite type by asking for a conversion in each direction, the first argument of
// CompareTypes being the target. It reports nothing itself: null tells the caller to give the
// message that suits its operator, and *L and *R are then untouched.
TypeElem *PointerConversion(Node *node, TypeElem **L, TypeElem **R) {
    TypeElem *a = pointerOperand(*L);
    TypeElem *b = pointerOperand(*R);
    // Qualifiers are united before the comparison, so that a difference such as const char*
    // against char* does not decide the outcome.
    UniteCVQualifiers(&a, &b);
    Node *first = node != nullptr ? Operand(node, 0) : nullptr;
    Node *second = node != nullptr ? Operand(node, 1) : nullptr;
    TypeElem *result = nullptr;
    Conv c = CompareTypes(a, b, first, second, nullptr, true, false, false);
    if (c.status == CS_IDENTITY) {
        result = a;
    } else if (c.status == CS_CONVERTIBLE) {
        TypeElem *bp = NextCode(b, false, false);
        // The second operand converts to the first, so the first type wins: Base* and Derived*
        // give Base*. If the second is a void pointer, that type is kept instead, so void is the
        // common pointee in either order.
        result = bp != nullptr && classVOID(bp) ? b : a;
    } else {
        // Tried only when the first direction gave no clear answer: for Derived* and Base* it is
        // the first operand that converts, and the result is again Base*.
        Conv back = CompareTypes(b, a, second, first, nullptr, true, false, false);
        if (back.status == CS_NONE || back.status == CS_UNKNOWN)
            return nullptr;
        result = b;
    }
    *L = *R = result;
    return result;
}

TypeElem *PMembConversion(Node *node, TypeElem *from, TypeElem *to, bool report) {
    SmallObject *cf = OBJ(noRefs(from));
    SmallObject *ct = OBJ(noRefs(to));
    // A count above 1 means the base is reached by more than one path, so the conversion has no
    // single meaning. Unrelated classes are not detected here; PMembComp tests the relation before
    // calling.
    if (cf != nullptr && ct != nullptr && !sameClass(cf, ct) &&
        check_class_unambigous(ct, cf, 0, 0) > 1) {
        if (report)
            ObjectError(errorAmbiguousBaseClass, true, node, cf, ct);
        return nullptr;
    }
    return noRefs(to);
}

TypeElem *PMembComp(Node *node, TypeElem **L, TypeElem **R, bool trial) {
    TypeElem *p1 = noRefs(*L);
    TypeElem *p2 = noRefs(*R);
    UniteCVQualifiers(&p1, &p2);
    SmallObject *c1 = OBJ(p1);
    SmallObject *c2 = OBJ(p2);
    TypeElem *result = nullptr;
    // The member types must be equal, because only the class part of a pointer to member can be
    // converted.
    if (!EQTypes(NextCode(p1, false, false), NextCode(p2, false, false))) {
        if (!trial)
            TypeError(errorCompareObjects, true, node, p1, p2);
        return nullptr;
    }
    if (c1 == c2) {
        // With one class on both sides the first type serves, its qualifiers already united with
        // the second's.
        result = p1;
    } else if (c1 != nullptr && c2 != nullptr && is_base_derived(c1, c2)) {
        // A pointer to a member of a base converts to one of a derived class and not the other way
        // round, so the derived side's type becomes the common one.
        if (PMembConversion(Operand(node, 0), p1, p2, !trial) == nullptr)
            return nullptr;
        result = p2;
    } else if (c1 != nullptr && c2 != nullptr && is_base_derived(c2, c1)) {
        if (PMembConversion(Operand(node, 1), p2, p1, !trial) == nullptr)
            return nullptr;
        result = p1;
    } else {
        if (!trial)
            TypeError(errorCompareObjects, true, node, *L, *R);
        return nullptr;
    }
    *L = *R = result;
    return result;
}

void comparisonGroup(OperatorTyping &w) {
    const NodeTag tag = Type(w.node);
    const bool E = tag == N_EQ || tag == N_NOT_EQ;
    Node *errNode = w.node;
    // A right type computed on entry stands in for one not passed.
    w.L = noRefs(w.L);
    w.R = noRefs(w.R != nullptr ? w.R : w.t2);
    if (!w.trial) {
        checkRegister(w.L, w.op1);
        checkRegister(w.R, w.op2);
    }
    w.t1 = w.L = toPointer(w.L);
    w.t2 = w.R = toPointer(w.R);
    w.Res = CreateType(TP_BOOL);
    if (w.t1 == nullptr || w.t2 == nullptr)
        w.fail();
    // In a trial, two operands of one enumeration match as they are, without promotion. A scoped
    // enumeration passes here only for equality.
    if (w.trial && grpENUM(w.t1) && Btype(w.t1) == Btype(w.t2) &&
        (!getEnumScoped(OBJ(w.t1)) || E)) {
        w.L = w.R = w.t1;
        return;
    }
    if (classPTRMEMB(w.t1) && classPTRMEMB(w.t2)) {
        // Pointers to members have no order, so only == and != go on to PMembComp.
        if (!E)
            return fallback(w, errNode);
        if (PMembComp(w.node, &w.L, &w.R, w.trial) == nullptr)
            w.fail();
        return;
    }
    w.rvalue1();
    if (classCLOSURE(w.t1) || classCLOSURE(w.t2)) {
        if (!E)
            return fallback(w, errNode);
        // rvalue1 may have changed t1, so L is taken again before the closure test.
        w.L = w.t1;
        w.rvalue2();
        w.R = w.t2;
        // It is enough that one side is a closure to which the other converts; the closure is
        // passed as the target each time.
        if ((grpCLOSURE(w.L) &&
             CompareTypes(w.L, w.R, nullptr, w.op2, nullptr, false, false, false).status !=
                 CS_NONE) ||
            (grpCLOSURE(w.R) &&
             CompareTypes(w.R, w.L, nullptr, w.op1, nullptr, false, false, false).status !=
                 CS_NONE))
            return;
        return fallback(w, errNode);
    }
    // The left operand passes all its checks before rvalue2 may wrap the right one, so an error is
    // placed at the operand that caused it.
    w.voidLeft();
    if (!comparable(w.t1))
        return fallback(w, w.op1);
    w.rvalue2();
    w.voidRight();
    if (!comparable(w.t2))
        return fallback(w, w.op2);
    const bool a1 = grpARITHM(w.t1);
    const bool a2 = grpARITHM(w.t2);
    const bool p1 = grpPOINTER(w.t1) || grpARRAY(w.t1);
    const bool p2 = grpPOINTER(w.t2) || grpARRAY(w.t2);
    if (a1 && a2) {
        // As with plus and minus, a trial only promotes: for short == long it gives int and long,
        // while the real pass gives long for both.
        if (w.trial) {
            w.L = IP(w.t1);
            w.R = IP(w.t2);
        } else {
            w.L = w.R = TypeArithmConversion(nullptr, w.t1, w.t2);
        }
        return;
    }
    if (p1 && p2) {
        w.L = w.t1;
        w.R = w.t2;
        if (getFeature(37) && E) {
            // Under feature 37 a literal null takes the other pointer's type directly, without a
            // search for a composite type.
            if (w.op1 != nullptr && CheckLiteralNull(w.op1)) {
                w.L = w.R;
                return;
            }
            if (w.op2 != nullptr && CheckLiteralNull(w.op2)) {
                w.R = w.L;
                return;
            }
        }
        if (PointerConversion(w.node, &w.L, &w.R) == nullptr) {
            if (!w.trial)
                TypeError(errorCompositePointer, true, w.node, w.t1, w.t2);
            w.fail();
        }
        return;
    }
    if (!a1 && a2) {
        // An arithmetic operand may face a pointer only as a null constant. That can be told from
        // the node alone, so the test is skipped when none was passed. For p == 0 with an int* p,
        // both parameters become int*.
        if (w.op2 != nullptr && CheckLiteralNode(w.op2) != CS_CONVERTIBLE)
            return fallback(w, w.op2);
        if (!pointerOrMember(noRefs(w.t1)))
            return fallback(w, errNode);
        w.t2 = w.L = w.R = noRefs(w.t1);
        return;
    }
    if (!a2 && a1) {
        // The mirror case, as in 0 == p: the left operand must be the null constant and takes the
        // right one's type.
        if (w.op1 != nullptr && CheckLiteralNode(w.op1) != CS_CONVERTIBLE)
            return fallback(w, w.op1);
        if (!pointerOrMember(noRefs(w.t2)))
            return fallback(w, errNode);
        w.t1 = w.L = w.R = noRefs(w.t2);
        return;
    }
    if (grpNULLPTR(w.t1)) {
        // A null pointer operand has no pointee of its own and takes the other side's type; two of
        // them are compared as they are.
        if (!(grpNULLPTR(w.t2) || pointerOrMember(w.t2)))
            return fallback(w, errNode);
        w.t1 = w.L = w.R = w.t2;
        return;
    }
    if (grpNULLPTR(w.t2)) {
        if (!pointerOrMember(w.t1))
            return fallback(w, errNode);
        w.t2 = w.L = w.R = w.t1;
        return;
    }
    if (grpPTRMEMB(w.t1) && grpPTRMEMB(w.t2) && E) {
        if (PMembComp(w.node, &w.L, &w.R, w.trial) == nullptr)
            w.fail();
        return;
    }
    // Two operands of one enumeration that no earlier case took are compared in their own type,
    // for equality only.
    if (E && grpENUM(w.t1) && Btype(w.t1) == Btype(w.t2)) {
        w.t1 = w.L = w.R = w.t2;
        return;
    }
    fallback(w, errNode);
}

} // namespace QOR::FEC

// The operators of addresses: indirection, address-of (also of qualified members, which gives
// pointers to members) and the pointer-to-member accesses .* and ->*.
//
// Address-of is never a built-in candidate: in trial mode it answers null at once.

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/front/semantics/CheckTypes.h"
#include "compiler/front/semantics/CheckTypesImpl.h"
#include "compiler/front/semantics/Conv.h"
#include "compiler/front/semantics/ExpressionTyping.h"
#include "compiler/front/semantics/OperatorServices.h"
#include "compiler/front/semantics/ParserServices.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/front/semantics/Types2.h"
#include "compiler/tree/BaseDerived.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectAttributes.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"
#include "compiler/tree/Verbalize.h"

namespace QOR::FEC {

using namespace IRI;

namespace {

const char *identOf(SmallObject *o) {
    const char *id = o != nullptr ? getObIdent(o) : nullptr;
    return id != nullptr ? id : "";
}

// Leaves Check_Types with the same TP_NONE type it throws itself for a rejected operator. Its
// handler for OperatorRejected does not catch this one, so a call in trial mode would escape
// instead of giving the null answer; use it only where trial is known to be false.
[[noreturn]] void abandon() { throw Btype(CreateType(TP_NONE)); }

// The incomplete-class check of an indirection, silent in trial mode.
bool incompleteClass(TypeElem *S) {
    SmallObject *cls = OBJ(S);
    if (cls == nullptr)
        return true;
    // The forward mark is read from the real class when there is one, else from cls itself. A
    // class made from a template passes even while it is only forward.
    SmallObject *real = getClassReal(cls);
    return getForward(real != nullptr ? real : cls) && !isClassByTemplate(cls);
}

} // namespace

// Types unary *: the operand becomes an rvalue first, so that the pointer and array tests see no
// reference. For int a[3], *a has the pointee int and the result int&; commonEnd then converts the
// operand to w.L and stores the result in the node.
void indirectionGroup(OperatorTyping &w) {
    w.rvalue1();
    w.L = toPointer(w.t1);
    if (w.t1 == nullptr || !(grpPOINTER(w.t1) || grpARRAY(w.t1)))
        w.rejectUnary();
    TypeElem *S = pointee(w.t1);
    if (S != nullptr && classVOID(S)) {
        // With feature 82 on, a void pointee only draws a warning and typing goes on. In trial
        // mode both reports are silent, so the feature alone decides whether there is a candidate.
        if (!getFeature(82)) {
            w.error(errorVoidUnaryOperand, w.op1, "*");
            w.fail();
        }
        w.warning(errorVoidUnaryOperand, w.op1, "*");
    }
    if (S != nullptr && !grpARRAY(S)) {
        if (grpCLASS(S) && !getFeature(49)) {
            // The two modes need different checks: a trial must stay silent and end in a null
            // answer, hence incompleteClass and fail().
            if (w.trial) {
                if (incompleteClass(S))
                    w.fail();
            } else if (CheckForwardAndAbstract(S, useOperate, w.node) != 0) {
                abandon();
            }
        }
    } else if (S != nullptr && !w.trial) {
        // Reached when the pointee is itself an array, as for *p with int (*p)[3].
        Semantic(w.node) = nullptr;
    }
    w.lvalue = true;
    w.Res = addRef(S);
}

// The answer tells Check_Types how to finish: true returns w.Res at once, so the node's type and
// lvalue mark must already be set here; false goes on to commonEnd, which sets them from w.
bool addressGroup(OperatorTyping &w) {
    if (w.trial)
        w.fail();
    w.L = w.t1;
    Node *op1 = w.op1;
    if (op1 != nullptr && !L_Value(op1) && Type(op1) != N_QUAL_NAME) {
        TypeElem *t = w.t1;
        // A function that has already become a pointer to function, or an array, is accepted
        // without being an lvalue. Qualified names are exempt from this test because the next
        // branch handles them.
        const bool allowed =
            t != nullptr &&
            ((grpPOINTER(t) && classFUNC(NextCode(t, false, false))) || grpARRAY(t));
        if (!allowed) {
            MakeError(errorAddressNotLvalue, op1);
            w.fail();
        }
    }
    if (op1 != nullptr && Type(op1) == N_QUAL_NAME) {
        Node *member = Operand(op1, 2);
        auto *O = member != nullptr ? static_cast<SmallObject *>(Semantic(member)) : nullptr;
        TypeElem *T = O != nullptr ? getType(O) : nullptr;
        if (O != nullptr && getObMode(O) == ObBitField) {
            MakeError(errorBitFieldAddress, op1, identOf(O));
            w.fail();
        }
        if (T != nullptr && grpFUNC(T) && getFunInline(O))
            MakeWarning(warningInlineAddress, w.node, VerbalizeObject(O, false, false, false));
        Node *firstCell = Right(op1);
        // An ordinary pointer results here, otherwise a pointer to member. With struct S { static
        // int s; int m; }, &S::s is int * and &S::m is int S::*.
        if ((O != nullptr && getStorage(O) == ST_STATIC) ||
            (firstCell != nullptr && Semantic(firstCell) != nullptr)) {
            w.Res = addPtr(T);
            // commonEnd converts an operand whose type differs from w.L; making them equal keeps
            // the qualified name as it is.
            w.L = NType(op1);
        } else {
            Node *qualifier = Operand(op1, 1);
            SmallObject *C = nullptr;
            if (qualifier != nullptr && Semantic(qualifier) != nullptr &&
                Type(qualifier) == N_DATA_REF)
                C = static_cast<SmallObject *>(Semantic(qualifier));
            if (O != nullptr)
                CheckAccessRights(O, op1, C, getFeature(131) ? nullptr : C);
            // The class comes from the member's owner, not from the qualifier: if D inherits m
            // from B, &D::m is int B::*.
            w.Res = addPtrMemb(Btype(T), O != nullptr ? getMembOwner(O) : nullptr, nullptr);
        }
        return false;
    }
    // References are removed before the pointer is added, since a pointer to a reference does not
    // exist.
    TypeElem *own = op1 != nullptr ? noRefs(NType(op1)) : noRefs(w.t1);
    NType(w.node) = own != nullptr ? static_cast<TypeElem *>(addPtr(own)) : nullptr;
    L_Value(w.node) = false;
    Node *bitMember = nullptr;
    if (op1 != nullptr && Type(op1) == N_QUESTION && isBitfield(op1, &bitMember)) {
        MakeError(errorBitFieldAddress, op1, "");
        abandon();
    }
    // A reference operand is answered here, so the bit-field, inline and register checks further
    // down do not see it.
    if (w.t1 != nullptr && grpREFERENCE(w.t1)) {
        NType(w.node) = w.Res = UnaryAnd(w.t1);
        return true;
    }
    // Looks through wrappers to the operand in the last cell. A qualified name gets here only from
    // inside such a wrapper, as a bare one was answered above.
    while (op1 != nullptr &&
           (Type(op1) == N_EMPTY || Type(op1) == N_LIST || Type(op1) == N_QUAL_NAME)) {
        Node *cell = Right(op1);
        while (cell != nullptr && Right(cell) != nullptr)
            cell = Right(cell);
        Node *inner = cell != nullptr ? Down(cell) : nullptr;
        if (inner == nullptr)
            break;
        op1 = inner;
    }
    w.Res = NType(w.node);
    if (op1 != nullptr && Type(op1) == N_DATA_REF) {
        auto *O = static_cast<SmallObject *>(Semantic(op1));
        if (O == nullptr)
            return true;
        const ObModeE kind = getObMode(O);
        if (kind == ObFunMemb && getFunMembCtorDtor(O) == 1) {
            w.Res = w.t1;
            return true;
        }
        if (kind == ObBitField) {
            MakeError(errorBitFieldAddress, op1, identOf(O));
            abandon();
        }
        TypeElem *T = getType(O);
        if (T != nullptr && grpFUNC(T)) {
            const bool ctorDtor = kind == ObFunMemb && getFunMembCtorDtor(O) != 0;
            if (getFunInline(O) && !ctorDtor)
                MakeWarning(warningInlineAddress, w.node, VerbalizeObject(O, false, false, false));
            // The operand's type is kept without another pointer level: if t1 is already void
            // (*)(), adding one would give void (**)(). This also replaces the node type set
            // earlier.
            NType(w.node) = w.Res = w.t1;
            return true;
        }
        // Feature 48 decides only between error and warning; in both cases typing continues and
        // the pointer type stands.
        if ((kind == ObVar || kind == ObFormPar) && getStorage(O) == ST_REGISTER) {
            if (getFeature(48))
                MakeError(errorRegisterAddress, w.node, VerbalizeObject(O, false, false, false));
            else
                MakeWarning(errorRegisterAddress, w.node, VerbalizeObject(O, false, false, false));
        }
        return true;
    }
    if (op1 != nullptr && Type(op1) != N_UNARY_MUL && isBitfield(op1, &bitMember)) {
        auto *O = bitMember != nullptr ? static_cast<SmallObject *>(Semantic(bitMember)) : nullptr;
        if (O != nullptr && getObMode(O) == ObBitField) {
            MakeError(errorBitFieldAddress, op1, identOf(O));
            w.fail();
        }
    }
    w.Res = UnaryAnd(w.t1);
    return true;
}

// Types an access through a pointer to member. For int S::*, C is S and M is int. A null answer
// makes Check_Types reject the operator; on success *R is the right type without references.
TypeElem *ReplaceMembPtr(Node *node, TypeElem **L, TypeElem **R, bool trial, bool *lvalue) {
    Node *first = Operand(node, 0);
    Node *second = Operand(node, 1);
    const NodeTag tag = Type(node);
    TypeElem *rt = noRefs(*R);
    if (rt == nullptr || !grpPTRMEMB(rt)) {
        if (!trial)
            MakeError(errorMemberPointerRequired, second);
        return nullptr;
    }
    if (second != nullptr)
        constexprToRvalue(second);
    SmallObject *C = OBJ(rt);
    TypeElem *M = NextCode(rt, false, false);
    TypeElem *left = noRefs(*L);
    TypeElem *ot = nullptr;
    // ->* needs a pointer to a class on the left; the other tags need the class itself.
    if (tag == N_ARROW_STAR) {
        if (left != nullptr && grpPOINTER(left) && grpCLASS(NextCode(left, false, false)))
            ot = NextCode(left, false, false);
    } else if (left != nullptr && grpCLASS(left)) {
        ot = left;
    }
    if (ot == nullptr) {
        if (!trial)
            MakeError(tag == N_ARROW_STAR ? errorClassPointerRequired : errorClassRequired, first);
        return nullptr;
    }
    SmallObject *objectClass = OBJ(ot);
    // The member's class may be a base of the object's class, not the reverse. With D derived from
    // B and int B::*pm, the left operand of d.*pm is converted to B&, that of p->*pm to B*. A
    // trial leaves both the tree and *L alone.
    if (C != nullptr && objectClass != nullptr && !sameClass(objectClass, C)) {
        if (!is_base_derived(C, objectClass)) {
            if (!trial)
                MakeError(errorMemberPointerClass, first);
            return nullptr;
        }
        if (!trial) {
            TypeElem *base = getClassType(C);
            TypeElem *target =
                tag == N_ARROW_STAR ? static_cast<TypeElem *>(addPtr(base)) : addRef(base);
            Conv c(CS_CONVERTIBLE, nullptr, nullptr, false);
            InsertConversion(first, target, *L, &c, true);
            *L = target;
        }
    }
    const bool function = M != nullptr && classFUNC(M);
    // A data member is an lvalue, except through .* on an object that is not one; a function gives
    // no lvalue.
    if (tag == N_DOT_STAR && first != nullptr && !L_Value(first))
        *lvalue = false;
    else
        *lvalue = !function;
    // Without feature 165, a member function may only be selected in order to call it, as in
    // (d.*pf)(), so the node must hang directly on an N_FUN_CALL.
    if (function && !trial && !getFeature(165)) {
        Node *parent = Up(node) != nullptr ? Up(node) : nullptr;
        Node *call = parent != nullptr ? Left(parent) : nullptr;
        if (call == nullptr || Type(call) != N_FUN_CALL) {
            MakeError(errorMemberMustBeCalled, node);
            return nullptr;
        }
    }
    // The qualifiers are taken from ot, the object's own type, and not from the base type that may
    // have replaced *L.
    M = addQuals(M, getQuals(ot) & 3);
    TypeElem *result = nullptr;
    if (!function)
        result = addRef(M);
    else
        result = getFeature(165) ? addClos(M) : static_cast<TypeElem *>(addPtr(M));
    *R = rt;
    return result;
}

} // namespace QOR::FEC

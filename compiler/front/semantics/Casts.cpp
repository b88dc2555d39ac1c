// The four keyword casts: ProcessCast builds their nodes while parsing, and the checks decide,
// when a node is typed, whether the cast from S to T is allowed and how: 1 refused, 2 carried
// out as the conversion left in the record, 3 allowed without any conversion. The static and
// reinterpret checks also serve C-style and functional casts (the explicit-cast flag).
//
// The typing of a cast node prepares S: without a reference target, references are removed and
// arrays and functions decay, except for an operand of reference-to-class or
// reference-to-member-pointer type.

#include "compiler/front/semantics/Casts.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/front/semantics/CallServices.h"
#include "compiler/front/semantics/CompareTypesConv.h"
#include "compiler/front/semantics/Neighbours.h"
#include "compiler/front/semantics/OverloadedSets.h"
#include "compiler/front/semantics/Templates.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/front/semantics/Types2.h"
#include "compiler/tree/BaseDerived.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectAttributes.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"
#include "compiler/tree/Verbalize.h"

#include <string>

namespace QOR::FEC {

using namespace IRI;

namespace {

// Decides whether a source type S may be cast to a target type T, working on a cast node that
// already has its operand attached. The checks share the node and the conversion record: the
// operand's lvalue flag is read through the node, and the static and reinterpret checks also write
// the node's own value flags. Casts to references are largely judged by calling the same check
// again on the matching pointer types, so the pointer branches carry most of the rules. The order
// of tests inside a check matters, because later tests rely on earlier ones having returned.
// Callers go by the returned number first and read the record only for an answer of 2.
Node *operandOf(Node *node) {
    return node != nullptr && Right(node) != nullptr ? Down(Right(node)) : nullptr;
}
bool operandIsLvalue(Node *node) {
    Node *operand = operandOf(node);
    return operand != nullptr && L_Value(operand);
}
TypeElem *unqualified(TypeElem *t) { return t != nullptr ? delQuals(t) : nullptr; }
TypeElem *next(TypeElem *t) { return NextCode(Btype(t), true, true); }
bool pointsToFunction(TypeElem *t) {
    TypeElem *p = next(t);
    return p != nullptr && grpFUNC(Btype(p));
}
// Both must be object pointers or both member pointers; a mixed pair gives false, so the qualifier
// tests built on this skip it.
bool isPointerPair(TypeElem *a, TypeElem *b) {
    return (grpPOINTER(Btype(a)) && grpPOINTER(Btype(b))) ||
           (grpPTRMEMB(Btype(a)) && grpPTRMEMB(Btype(b)));
}
// Looks only at the type itself, never through a pointer or reference, so callers strip those
// levels first.
SmallObject *classOf(TypeElem *t) {
    return t != nullptr && grpCLASS(Btype(t)) ? OBJ(Btype(t)) : nullptr;
}
// A complete class, a class-template instance still only declared being instantiated first
// when instantiate is set; null otherwise.
SmallObject *completeClass(TypeElem *t, bool instantiate, bool &failed) {
    // The failed flag is only ever set, never cleared, so the caller must start it at false. A
    // null result alone already means that no complete class is available.
    SmallObject *cls = classOf(t);
    if (cls == nullptr)
        return nullptr;
    if (getClassForward(cls) && instantiate && templateOfClass(cls) != nullptr &&
        MakeClassInstantiation(cls, true) != 1) {
        failed = true;
        return nullptr;
    }
    // The declaration at hand may be a forward one while the definition is a separate object;
    // completeness is judged on the definition when there is one.
    SmallObject *real = getClassReal(cls);
    if (real == nullptr)
        real = cls;
    return getClassForward(real) ? nullptr : real;
}
std::string className(SmallObject *cls) {
    return cls != nullptr && getObIdent(cls) != nullptr ? getObIdent(cls) : "";
}

} // namespace

// Nothing is checked here; the node only records operand and target for the later typing. A kind
// outside 1 to 4 still gives a node, tagged N_UNKNOWN.
Node *ProcessCast(uint64_t kind, TypeElem *type, Node *operand) {
    NodeTag tag = N_UNKNOWN;
    switch (kind) {
    case 1:
        tag = N_CONST_CAST;
        break;
    case 2:
        tag = N_DYN_CAST;
        break;
    case 3:
        tag = N_REINT_CAST;
        break;
    case 4:
        tag = N_STATC_CAST;
        break;
    default:
        break;
    }
    Node *node = CreateUnTree(CreateNode(tag), operand);
    Semantic(node) = type != nullptr ? type : static_cast<TypeElem *>(CreateType(TP_INT));
    return node;
}

// Peels S and T one level at a time, ignoring qualifiers at each level, until the rest is equal.
// From const int * to int *, one step leaves int and int, giving 3. From int * to char *, the step
// leaves int and char, and the next round refuses. The conversion record is not used.
int check_const_cast(Node *node, TypeElem *S, TypeElem *T, Conv *) {
    if (S == nullptr || T == nullptr)
        return 1;
    // S is brought to the same outer form as T, a reference or a pointer, so that both walks start
    // at the same level.
    TypeElem *s = unqualified(skipRefs(S));
    if (grpREFERENCE(Btype(T))) {
        if (!operandIsLvalue(node))
            return 1;
        s = addRef(s);
    } else {
        s = toPointer(s);
    }
    TypeElem *t = T;
    for (;;) {
        if (grpREFERENCE(Btype(t))) {
            if (!grpREFERENCE(Btype(s)))
                return 1;
        } else if (grpPTRMEMB(Btype(t))) {
            // Member pointers must also name the same class; a change of class is not a change of
            // qualifiers.
            if (!grpPTRMEMB(Btype(s)) || !sameClass(OBJ(Btype(t)), OBJ(Btype(s))))
                return 1;
        } else if (grpPOINTER(Btype(t))) {
            if (!grpPOINTER(Btype(s)))
                return 1;
        } else {
            // T has no level left to peel, so the remaining types must match exactly apart from
            // T's outer qualifiers.
            return EQTypes(s, unqualified(t)) ? 3 : 1;
        }
        t = unqualified(next(t));
        s = unqualified(next(s));
        if (t == nullptr || s == nullptr)
            return 1;
        if (EQTypes(s, t))
            return 3;
    }
}

int check_reinterpret_cast(Node *node, TypeElem *S, TypeElem *T, Conv *conversion,
                           bool explicitCast) {
    if (S == nullptr || T == nullptr)
        return 1;
    // A reference cast is judged as the cast between pointers to the two types: an int lvalue to
    // float & is tested as int * to float *, which gives 3. The lvalue flag is written after the
    // inner call, and only an lvalue reference target sets it.
    if (grpREFERENCE(Btype(T))) {
        if (!operandIsLvalue(node))
            return 1;
        const int answer = check_reinterpret_cast(node, addPtr(skipRefs(S)), addPtr(skipRefs(T)),
                                                  conversion, explicitCast);
        L_Value(node) = grpLREF(Btype(T));
        return answer;
    }
    S = skipRefs(S);
    if (grpINTEGRAL(Btype(T)) && EQTypes(S, T))
        return 3;
    // Only the keyword form refuses to lose qualifiers; with the explicit-cast flag set, the later
    // tests decide alone.
    if (isPointerPair(S, T) && !explicitCast && check_cv_propagation(S, T))
        return 1;
    // The integer must be wide enough to hold the pointer: a 64-bit pointer to a 32-bit integer is
    // refused unless feature 133 is on. The opposite direction below has no width test.
    if ((grpPOINTER(Btype(S)) || grpNULLPTR(Btype(S))) && grpINTEGER(Btype(T))) {
        if (!getFeature(133) && getTypePrecision(T) < getTypePrecision(S))
            return 1;
        return 3;
    }
    if (grpINTEGRAL(Btype(S)) && grpPOINTER(Btype(T)))
        return 3;
    // Function pointers and object pointers do not mix: void (*)() to void * is refused, while int
    // * to char * gives 3. Member pointers follow the same rule next.
    if (grpPOINTER(Btype(S)) && grpPOINTER(Btype(T)))
        return pointsToFunction(S) == pointsToFunction(T) ? 3 : 1;
    if (grpPTRMEMB(Btype(S)) && grpPTRMEMB(Btype(T))) {
        TypeElem *ms = next(S), *mt = next(T);
        const bool fs = ms != nullptr && grpFUNC(Btype(ms));
        const bool ft = mt != nullptr && grpFUNC(Btype(mt));
        return fs == ft ? 3 : 1;
    }
    return 1;
}

int check_reinterpret_cast(Node *node, TypeElem *S, TypeElem *T, Conv *conversion) {
    return check_reinterpret_cast(node, S, T, conversion, false);
}

int check_dynamic_cast(Node *node, TypeElem *S, TypeElem *T, Conv *conversion) {
    if (S == nullptr || T == nullptr)
        return 1;
    T = unqualified(T);
    // Stays null for a cast to a pointer to void, and that null is what selects the void case
    // further down.
    SmallObject *target = nullptr;
    bool failed = false;
    if (grpPOINTER(Btype(T))) {
        TypeElem *pointee = next(T);
        if (pointee == nullptr)
            return 1;
        if (!classVOID(Btype(pointee))) {
            target = completeClass(pointee, true, failed);
            if (target == nullptr)
                return 1;
        }
        // A pointer operand may arrive as a reference to a pointer; it is read as a value first so
        // that the pointer test below sees the pointer itself.
        if (grpREFERENCE(Btype(S))) {
            Node *operand = operandOf(node);
            S = PopUpRValue(&operand, S, false);
        }
        if (!grpPOINTER(Btype(S)) || check_cv_propagation(S, T))
            return 1;
    } else {
        if (!grpREFERENCE(Btype(T)))
            return 1;
        TypeElem *referred = skipRefs(T);
        target = completeClass(referred, false, failed);
        if (target == nullptr || !operandIsLvalue(node))
            return 1;
        // The cast may add qualifiers but not drop them: const A & to B & is refused, const A & to
        // const B & goes on.
        TypeElem *s = skipRefs(S);
        if (isVolat(s) && !isVolat(referred))
            return 1;
        if (isConst(s) && !isConst(referred))
            return 1;
    }
    TypeElem *sourceType = skipRefs(S);
    if (grpPOINTER(Btype(sourceType)))
        sourceType = next(sourceType);
    if (sourceType == nullptr || !grpCLASS(Btype(sourceType)))
        return 1;
    SmallObject *source = completeClass(sourceType, false, failed);
    if (source == nullptr)
        return 1;
    // A cast to void * needs no class relation, only a polymorphic source.
    if (target == nullptr)
        return isPolymorphicClass(source) ? 3 : 1;
    if (CheckLiteralNode(operandOf(node)) == 1)
        return 3;
    if (sameClass(source, target)) {
        MakeWarning(warningDynamicCastToItself, node,
                    VerbalizeType(T, false, false, false).c_str());
        return 3;
    }
    // The target is a base of the source, as in Derived * to Base *. This is settled at compile
    // time, so the source need not be polymorphic, and the answer is 2 with the record marked
    // convertible. This test must precede the polymorphic test below.
    if (is_base_derived(target, source)) {
        if (check_class_accessible(source, target) != 0) {
            MakeWarning(warningDynamicCastImplicit, node,
                        VerbalizeType(T, false, false, false).c_str());
            if (conversion != nullptr)
                conversion->status = CS_CONVERTIBLE;
            return 2;
        }
        // The strings behind both c_str() calls are temporaries that live until the end of this
        // statement, so the pointers are valid only during the call.
        MakeError(errorNotPublicBase, node, className(target).substr(0, 39).c_str(),
                  className(source).c_str());
        return 1;
    }
    // What remains is a cast down or across the hierarchy, which is decided at run time and needs
    // a polymorphic source.
    if (!isPolymorphicClass(source))
        return 1;
    if (grpREFERENCE(Btype(T)) && !operandIsLvalue(node))
        return 1;
    return 3;
}

int check_static_cast(Node *node, TypeElem *S, TypeElem *T, Conv *conversion, bool explicitCast) {
    // A local record stands in when the caller passes none, so the code below can write to it
    // without testing for null.
    Conv local;
    Conv &record = conversion != nullptr ? *conversion : local;
    Node *operand = operandOf(node);
    if (T == nullptr)
        return 1;
    // Class types are left out even when equal, because producing a class value goes through
    // castToClass and the conversion it selects.
    if (S != nullptr && EQTypes(S, T) && !grpCLASS(Btype(T))) {
        record = Conv(CS_IDENTITY, nullptr, nullptr, false);
        return 3;
    }
    if (grpCLASS(Btype(T))) {
        record = castToClass(T, node, operand);
        return record.status == CS_NONE ? 1 : 2;
    }
    // Implicit conversion is tried first. S may still be null up to here, since the comparison
    // also receives the operand; past this point a type is required.
    record = CompareTypes(T, S, nullptr, operand, nullptr, true, true, explicitCast);
    if (record.status != CS_NONE)
        return 2;
    if (S == nullptr)
        return 1;
    // Set in advance for the later paths that answer 2 without filling the record. Several
    // refusals below leave it set, so the status alone does not show that the cast is allowed.
    record.status = CS_CONVERTIBLE;
    const bool operandLvalue = operand != nullptr && L_Value(operand);
    L_Value(node) = grpLREF(Btype(T)) || grpFUNC(Btype(T));
    if (L_Value(node) && !operandLvalue) {
        record.status = CS_NONE;
        return 1;
    }
    X_Value(node) = grpRREF(Btype(T)) && !L_Value(node);
    // Puts S into one form for the tests below: a reference when the target is an rvalue reference
    // or the operand is an lvalue, and otherwise the plain type.
    if (grpRREF(Btype(T))) {
        if (!grpREFERENCE(Btype(S)))
            S = addRef(S);
    } else if (!operandLvalue) {
        S = skipRefs(S);
    } else if (!grpREFERENCE(Btype(S))) {
        S = addRef(S);
    }
    auto classReference = [](TypeElem *t) {
        return grpREFERENCE(Btype(t)) && grpCLASS(Btype(skipRefs(t)));
    };
    // Pairs of pointers, references to classes and member pointers skip the reference binding
    // below, because they may need a cast from base to derived that binding does not offer.
    const bool classPair =
        (grpPOINTER(Btype(S)) && grpPOINTER(Btype(T))) || (classReference(S) && classReference(T));
    const bool memberPair = grpPTRMEMB(Btype(skipRefs(S))) && grpPTRMEMB(Btype(skipRefs(T)));
    if (!classPair && !memberPair) {
        // An lvalue may be cast to an rvalue reference to its own type, as qualified or more
        // (C++11 [expr.static.cast]/3): the cast only makes it an xvalue, which is how
        // std::move and std::forward hand an object on. Reference binding alone refuses it.
        if (grpRREF(Btype(T)) && operandLvalue) {
            TypeElem *from = skipRefs(S), *to = skipRefs(T);
            if (EQTypes(unqualified(from), unqualified(to)) && (isConst(to) || !isConst(from)) &&
                (isVolat(to) || !isVolat(from)))
                return 3;
        }
        if (grpREFERENCE(Btype(T))) {
            TypeElem *temporary = nullptr;
            Conv bound = need_temp_for_ref_init(T, S, operand, &temporary, explicitCast, true);
            if (bound.status == CS_NONE)
                return 1;
            // Binding through a temporary answers 3 and leaves the temporary's type in the record;
            // direct binding answers 2.
            if (temporary != nullptr) {
                record.type = skipRefs(T);
                return 3;
            }
            return 2;
        }
        if (grpINTEGER(Btype(T)) && classENUM(Btype(S)))
            return 3;
    }
    if (isPointerPair(skipRefs(S), skipRefs(T)) &&
        NUM(Btype(skipRefs(S)), true) == NUM(Btype(skipRefs(T)), true)) {
        if (check_cv_propagation(skipRefs(S), skipRefs(T)))
            return 1;
    }
    S = unqualified(S);
    // Any operand that got this far may be cast to void; its value is simply dropped.
    if (classVOID(Btype(T)))
        return 2;
    // Base & to Derived & is judged as Base * to Derived *. The inner call sees a pointer target
    // and can clear both value flags on the shared node, so they are saved before it and put back
    // after.
    if (grpREFERENCE(Btype(T))) {
        TypeElem *from = skipRefs(S);
        if (grpPOINTER(Btype(from)))
            from = next(from);
        const bool lvalue = L_Value(node), xvalue = X_Value(node);
        const int answer =
            check_static_cast(node, addPtr(from), addPtr(skipRefs(T)), conversion, explicitCast);
        L_Value(node) = lvalue;
        X_Value(node) = xvalue;
        return answer;
    }
    TypeElem *s = unqualified(skipRefs(S));
    Conv implicit = CompareTypes(T, s, nullptr, operand, nullptr, false, true, explicitCast);
    if (implicit.status != CS_NONE && !grpFUNC(Btype(T)) && !grpARRAY(Btype(T))) {
        record = implicit;
        SmallObject *A = nullptr, *B = nullptr;
        // A is meant as the base and B as the derived class. For pointers the target points to the
        // base; member pointers convert the other way, from base member to derived member, so the
        // roles are swapped.
        if (grpPOINTER(Btype(T)) && grpPOINTER(Btype(s))) {
            A = classOf(next(T));
            B = classOf(next(s));
        } else if (grpPTRMEMB(Btype(T)) && grpPTRMEMB(Btype(s))) {
            A = OBJ(Btype(s));
            B = OBJ(Btype(T));
        }
        // With the explicit-cast flag, a conversion between related classes is still refused when
        // the base is not accessible.
        if (A != nullptr && B != nullptr && explicitCast && is_base_derived(A, B) &&
            check_class_accessible(B, A) == 0)
            return 1;
        return 2;
    }
    // Any arithmetic or enumeration value converts to an enumeration, for example 2 or 2.5; a
    // pointer does not.
    if (classENUM(Btype(T)))
        return grpARITHM(Btype(s)) || classENUM(Btype(s)) ? 2 : 1;
    if (grpPOINTER(Btype(T))) {
        if (!grpPOINTER(Btype(s)) || check_cv_propagation(s, T))
            return 1;
        // Implicit conversion has failed by now, so this handles the reverse directions: void * to
        // an object pointer, and base to derived.
        TypeElem *ps = next(s), *pt = next(T);
        if (ps != nullptr && classVOID(Btype(ps)))
            return 3;
        SmallObject *sc = classOf(ps), *tc = classOf(pt);
        if (sc != nullptr && tc != nullptr && (isConst(pt) || !isConst(ps)) &&
            (isVolat(pt) || !isVolat(ps))) {
            // The bases of a class template instance are known only once it is instantiated, so
            // this must come before the access and ambiguity checks.
            if (templateOfClass(tc) != nullptr && getClassForward(tc))
                MakeClassInstantiation(tc, true);
            // The explicit-cast flag waives the access check but not the ambiguity check: a base
            // that occurs more than once in the derived class is refused either way.
            if (explicitCast || check_class_accessible(tc, sc) != 0)
                return check_class_unambigous(tc, sc, 0, 1) != 0 ? 2 : 1;
            return 1;
        }
        return 1;
    }
    if (grpPTRMEMB(Btype(T))) {
        if (!grpPTRMEMB(Btype(s)))
            return 1;
        // Tests the reverse conversion: Derived::* to Base::* is allowed when Base::* converts
        // implicitly to Derived::*. Member qualifiers are removed for that comparison and checked
        // separately afterwards, so const int Derived::* to int Base::* is refused.
        TypeElem *mt = next(T), *ms = next(s);
        bool ignored = false;
        TypeElem *tp = addPtrMemb(unqualified(mt), OBJ(Btype(T)), &ignored);
        TypeElem *sp = addPtrMemb(unqualified(ms), OBJ(Btype(s)), &ignored);
        Conv back = CompareTypes(sp, tp, nullptr, node, nullptr, false, false, false);
        if (back.status == CS_NONE)
            return 1;
        if ((isConst(ms) && !isConst(mt)) || (isVolat(ms) && !isVolat(mt)))
            return 1;
        return 2;
    }
    return 1;
}

int check_static_cast(Node *node, TypeElem *S, TypeElem *T, Conv *conversion) {
    return check_static_cast(node, S, T, conversion, false);
}

} // namespace QOR::FEC

// Implicit-conversion classification: can a source of type S (expression E) become a value of
// type T, and how. The steps run in a fixed order and the first that applies answers; reference
// targets go to reference binding and class operands to the user-defined conversion search.
//
// A null pointer constant is what the constant evaluator gives as an integral zero or a null
// address; an integral zero written otherwise than as a literal is folded into the literal 0.

#include "compiler/front/semantics/CompareTypesConv.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/base/kernel/Options.h"
#include "compiler/front/semantics/Bestmatching.h"
#include "compiler/front/semantics/ConstExpression.h"
#include "compiler/front/semantics/DeclarationServices.h"
#include "compiler/front/semantics/Neighbours.h"
#include "compiler/front/semantics/Templates.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/front/semantics/Types2.h"
#include "compiler/tree/BaseDerived.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"
#include "compiler/tree/Verbalize.h"

namespace QOR::FEC {

using namespace IRI;

namespace {

Conv status(ConvStatus s) { return Conv(s, nullptr, nullptr, false); }
// Callers may pass a computed number: 0 is identity, 1 convertible and 2 no conversion, so the
// answer of CompareClassTypes or the decay flag D becomes a status directly.
Conv status(int s) { return status(ConvStatus(s)); }

// Takes the next type in the chain whatever the outer type is, so it serves references, arrays and
// pointers to members as well as plain pointers.
TypeElem *pointee(TypeElem *t) { return NextCode(Btype(t), true, true); }

bool isClassType(TypeElem *t) { return t != nullptr && NUM(Btype(t), true) == TT_CLASS; }

bool isIntegerLiteralTag(NodeTag tag) {
    return tag == N_INTEGER || tag == N_U_INTEGER || tag == N_L_INTEGER || tag == N_UL_INTEGER ||
           tag == N_LL_INTEGER || tag == N_ULL_INTEGER;
}

// The text of every folded null pointer constant.
char name0[] = "0";

// The user-defined conversion of steps 12 and 13.
Conv userConversion(TypeElem *T, TypeElem *S, Node *targetNode, Node *E, bool X) {
    Conv R;
    bool ambiguous = false;
    SmallObject *f = FindConversion(T, S, targetNode, E, &ambiguous, 0, &R, X);
    if (f != nullptr) {
        R.status = CS_CONVERTIBLE;
        R.function = f;
        R.ambiguous = ambiguous;
        R.rank = 5;
        return R;
    }
    // On failure the rest of R is dropped. Only the ambiguity survives, so a caller can tell an
    // ambiguous search from an empty one, and feature 134 suppresses even that.
    Conv none = status(CS_NONE);
    none.ambiguous = getFeature(134) ? 0 : ambiguous;
    return none;
}

Conv pointerPairs(TypeElem *T, TypeElem *S, Node *E, ErrorCode *errorCode, bool Q) {
    TypeElem *Ps = pointee(S), *Pt = pointee(T);
    // check_cv_propagation moves Ps and Pt down the pointer chain and strips their qualifiers, so
    // the first pointees are kept for the character test further on.
    TypeElem *Ps0 = Ps, *Pt0 = Pt;
    if (getFeature(37) && E != nullptr && CheckLiteralNull(E))
        return status(1);
    // A string literal may go to a pointer to its unqualified character type even where that drops
    // a const. The node tag is tested, so a const char * variable does not pass.
    if (Ps != nullptr && Pt != nullptr && E != nullptr && (getQuals(Pt) & 3) == 0) {
        if (FND(Btype(Ps)) == TP_CHAR && FND(Btype(Pt)) == TP_CHAR && Type(E) == N_STRING)
            return status(1);
        if (FND(Btype(Ps)) == TP_WCHAR && FND(Btype(Pt)) == TP_WCHAR && Type(E) == N_WSTRING)
            return status(1);
    }
    // Counting starts at 1 because Ps and Pt are already one level down. For char ** to const char
    // **, level 1 finds both inner pointers unqualified and clears allConst; level 2 then finds
    // char against const char and refuses.
    int level = 1;
    if (check_cv_propagation(&Ps, &Pt, &level, true, Q))
        return CPtrAdjust(status(2), errorCode);
    if (EQTypes(Pt, Ps))
        return status(1);
    if (getFeature(175) && grpCHAR(Btype(Ps0)) && grpCHAR(Btype(Pt0)))
        return status(1);
    if (getFeature(23) && grpFUNC(Btype(Pt)) && grpFUNC(Btype(Ps)) &&
        ((getEllipsis(Btype(Pt)) && getNumPars(Btype(Pt)) == 0) ||
         (getEllipsis(Btype(Ps)) && getNumPars(Btype(Ps)) == 0)) &&
        EQTypes(getRetType(Btype(Pt)), getRetType(Btype(Ps))))
        return status(1);
    // The walk went through inner pointers and the types at its end differ. The void and base
    // class conversions below hold only for the outermost pointer, so Derived ** does not become
    // Base **.
    if (level > 1)
        return CPtrAdjust(status(2), errorCode);
    // An int ** source gets here with level 1, since the walk stops as soon as one side is no
    // pointer. Pointers to functions need feature 2.
    if (classVOID(Btype(Pt))) {
        if (getFeature(2) || !grpFUNC(Btype(Ps)))
            return status(1);
        return CPtrAdjust(status(2), errorCode);
    }
    if (classVOID(Btype(Ps))) {
        if ((getFeature(1) && !grpFUNC(Btype(Pt))) || optOldStyle())
            return status(1);
        return CPtrAdjust(status(2), errorCode);
    }
    if (isClassType(Pt) && isClassType(Ps) && !grpUNION(Pt) && !grpUNION(Ps)) {
        int c = CompareClassTypes(Pt, Ps);
        if (c != 2)
            return status(1);
    }
    return CPtrAdjust(status(2), errorCode);
}

// Pointers to members convert in the opposite direction to object pointers: the source class has
// to be a base of the target class, since a member of the base also exists in the derived class.
Conv memberPointerPairs(TypeElem *T, TypeElem *S, bool Q) {
    auto *pt = static_cast<PtrMembType *>(static_cast<TypeElem *>(Btype(T)));
    auto *ps = static_cast<PtrMembType *>(static_cast<TypeElem *>(Btype(S)));
    TypeElem *Mt = pt->base, *Ms = ps->base;
    SmallObject *Ct = OBJ(Btype(pt->cls)), *Cs = OBJ(Btype(ps->cls));
    if (Ct != nullptr && Cs != nullptr && sameClass(Cs, Ct)) {
        int level = 1;
        if (check_cv_propagation(&Ms, &Mt, &level, true, Q))
            return status(2);
        return status(EQTypes(Mt, Ms) ? 1 : 2);
    }
    if (!EQTypes(delQuals(Ms), delQuals(Mt)) || Cs == nullptr || Ct == nullptr ||
        !is_base_derived(Cs, Ct))
        return status(2);
    if ((getQuals(Ms) & 3) != 0 && (getQuals(Ms) & 3) != (getQuals(Mt) & 3))
        return status(2);
    return status(1);
}

bool isIntegerish(TypeElem *S) {
    return grpINTEGER(Btype(S)) || classBOOL(Btype(S)) || FND(Btype(S)) == TP_WCHAR;
}

} // namespace

// Judges by type alone, for callers without an expression. A function type counts as an lvalue,
// and a null type is neither lvalue nor xvalue.
bool isLvalue(TypeElem *T) { return T != nullptr && (grpLREF(Btype(T)) || grpFUNC(Btype(T))); }
bool isXvalue(TypeElem *T) { return T != nullptr && grpRREF(Btype(T)); }

// With feature 3 a refused conversion becomes an accepted one, and the code left in errorCode is
// the only sign of it. A caller that passes null cannot tell the two apart.
Conv CPtrAdjust(Conv conv, ErrorCode *errorCode) {
    if (!getFeature(3) || conv.status != CS_NONE)
        return conv;
    if (errorCode != nullptr)
        *errorCode = errorIncompatibleConversion;
    return status(1);
}

// Can only make the status worse: s = 1 turns identity into convertible but leaves a refusal
// alone. The function and ambiguity recorded in conv are kept.
Conv incConvStatus(ConvStatus s, Conv conv) {
    if (s > conv.status)
        conv.status = s;
    return conv;
}

// Recognises an integer literal zero cast to void *, as in (void *)0. The operand must itself be a
// literal, so (void *)(1 - 1) is not taken although its value is zero.
bool CheckLiteralNull(Node *E) {
    if (E == nullptr || Type(E) != N_TYPE_CONV || NType(E) == nullptr)
        return false;
    TypeElem *t = NType(E);
    Node *operand = Down(E);
    if (!grpPOINTER(Btype(t)) || !classVOID(Btype(pointee(t))) || operand == nullptr ||
        !isIntegerLiteralTag(Type(operand)))
        return false;
    general_type value = iCalculateTree(operand, false, false, nullptr, nullptr, false);
    return value.kind == CT_INTEGER && value._82.value.integer == 0;
}

// E must not be null. This may rewrite E in place, so merely classifying an argument can change
// its tree. A scoped enumeration is refused before evaluation, whatever its value.
ConvStatus CheckLiteralNode(Node *E) {
    TypeElem *t = NType(E);
    if (t != nullptr && grpENUM(Btype(t)) && !grpUNSCOPED_ENUM(Btype(t)))
        return CS_NONE;
    general_type value = iCalculateTree(E, false, false, nullptr, nullptr, false);
    const uintptr_t *address = value._82.ptr.words;
    if (value.kind == CT_POINTER && address[0] == 12 && address[5] == 0 && address[2] == 0)
        return CS_CONVERTIBLE; // a null address
    if (value.kind != CT_INTEGER || value.status != 0 || value._82.value.integer != 0)
        return CS_NONE;
    // An integral zero becomes the literal 0 of its type, except where the type has no literal
    // of its own (characters, enumerations, std::nullptr_t).
    Btype b(t);
    const bool keep =
        t == nullptr || grpENUM(b) || grpNULLPTR(b) ||
        (grpBASIC(b) && (FND(b) == TP_CHAR || FND(b) == TP_SCHAR || FND(b) == TP_UCHAR));
    const NodeTag literal = keep ? NodeTag(0) : determineIntConstNodeType(t);
    // An int expression such as 1 - 1 turns into a literal and loses its operands. A literal that
    // already has its text stays as written.
    if (literal != NodeTag(0) && !(isIntegerLiteralTag(Type(E)) && Semantic(E) != nullptr)) {
        Type(E) = literal;
        Semantic(E) = name0;
        Down(E) = nullptr;
    }
    return CS_CONVERTIBLE;
}

// Returns true when the qualification rule is broken. On false, *source and *target have moved to
// the first types that cannot both be stepped through, without qualifiers, so the caller can
// compare them straight away. With ignore set the tests are skipped, but the walk and the
// stripping still happen.
bool check_cv_propagation(TypeElem **source, TypeElem **target, int *level, bool allConst,
                          bool ignore) {
    for (;;) {
        if (*level != 0 && !ignore) {
            unsigned s = getQuals(*source) & 3, t = getQuals(*target) & 3;
            // A qualifier the target lacks would be lost, as in const int * to int *.
            if ((s & ~t) != 0)
                return true;
            // A difference is allowed only while each target level compared before it was const.
            // char ** to const char *const * passes: the const at level 1 keeps allConst true, so
            // the const added at level 2 is accepted.
            if (s != t && !allConst)
                return true;
            if ((t & 1) == 0)
                allConst = false;
        }
        Btype bs(*source), bt(*target);
        bool pointers = grpPOINTER(bs) && grpPOINTER(bt);
        bool members = grpPTRMEMB(bs) && grpPTRMEMB(bt) &&
                       EQTypes(static_cast<PtrMembType *>(static_cast<TypeElem *>(bs))->cls,
                               static_cast<PtrMembType *>(static_cast<TypeElem *>(bt))->cls);
        if (!pointers && !members) {
            *source = delQuals(*source);
            *target = delQuals(*target);
            return false;
        }
        *source = pointee(*source);
        *target = pointee(*target);
        ++*level;
    }
}

// Starting at level 0 leaves the outermost qualifiers out of the test. The types at the end are
// not compared, so false says only that the qualifiers are in order.
bool check_cv_propagation(TypeElem *source, TypeElem *target) {
    int level = 0;
    return check_cv_propagation(&source, &target, &level, true, false);
}

// Gives both types the union of their qualifiers at each level below the outermost and returns
// true if some level differed. Two types that are not the same kind of pointer stay unchanged,
// which ends the recursion.
bool UniteCVQualifiers(TypeElem **a, TypeElem **b) {
    Btype ba(*a), bb(*b);
    bool pointers = grpPOINTER(ba) && grpPOINTER(bb);
    bool members = grpPTRMEMB(ba) && grpPTRMEMB(bb);
    if (!pointers && !members)
        return false;
    TypeElem *pa = pointee(*a), *pb = pointee(*b);
    bool differ = (getQuals(pa) & 3) != (getQuals(pb) & 3);
    bool inner = UniteCVQualifiers(&pa, &pb);
    unsigned q = (getQuals(pa) | getQuals(pb)) & 3;
    // A difference further down makes const necessary here, by the rule check_cv_propagation
    // tests. For char ** and const char ** the inner call gives const char * on both sides, and
    // the const added here makes both const char *const *.
    if (inner)
        q |= 1;
    pa = addQuals(pa, q);
    pb = addQuals(pb, q);
    // Each rebuilt pointer gets its own outer qualifiers back. Uniting those is left to the call
    // one level up, so at the top they stay as they were.
    unsigned qa = getQuals(*a), qb = getQuals(*b);
    if (pointers) {
        *a = addQuals(addPtr(pa), qa);
        *b = addQuals(addPtr(pb), qb);
    } else {
        auto *ma = static_cast<PtrMembType *>(static_cast<TypeElem *>(ba));
        auto *mb = static_cast<PtrMembType *>(static_cast<TypeElem *>(bb));
        *a = addQuals(addPtrMemb(pa, ma->cls, nullptr), qa);
        *b = addQuals(addPtrMemb(pb, mb->cls, nullptr), qb);
    }
    return inner || differ;
}

namespace {

// Whether E is a braced list (an argument in its cell) for a class T that is no aggregate, or a
// reference to one, that none of the class's constructors takes.
bool listBuildsNoObject(TypeElem *T, Node *E) {
    if (E == nullptr || Type(E) != N_AGGREGATE || Up(E) == nullptr || Down(Up(E)) != E)
        return false;
    TypeElem *t = delQuals(skipRefs(T));
    // Aggregates are left out because a list can fill their members without a constructor.
    if (t == nullptr || !grpCLASS(Btype(t)) || isAggregate(t))
        return false;
    return initListConstrBestmatching(t, E, true, nullptr, nullptr) == nullptr;
}

} // namespace

// May instantiate the source class as a side effect, because its bases are not known until it is
// complete. A type without a class object answers 2, like an unrelated class.
int CompareClassTypes(TypeElem *target, TypeElem *source) {
    SmallObject *t = OBJ(Btype(target)), *s = OBJ(Btype(source));
    if (t == nullptr || s == nullptr)
        return 2;
    if (sameClass(t, s))
        return 0;
    // An incomplete instance is completed first, unless its template is itself only declared.
    if (getForward(s) && templateOfClass(s) != nullptr) {
        SmallObject *origin = templateOfClass(s);
        if (origin->kind == ObClass && getForward(origin))
            MakeWarning(warningUndefinedTemplate, nullptr, VerbalizeObject(s, false, false, false));
        else
            MakeClassInstantiation(s, false);
    }
    return is_base_derived(t, s) ? 1 : 2;
}

Conv CompareTypes(TypeElem *T, TypeElem *S, Node *targetNode, Node *E, ErrorCode *errorCode, bool U,
                  bool X, bool Q) {
    return CompareTypes0(T, S, targetNode, E, errorCode, U, X, Q);
}

// Each step relies on the earlier ones having taken their cases, so moving one changes answers. E
// may be null when only types are known. U permits user-defined conversions, and Q switches off
// the nested qualifier test for pointers. The recursive calls peel off one reference, list or
// qualifier and ask again.
Conv CompareTypes0(TypeElem *T, TypeElem *S, Node *targetNode, Node *E, ErrorCode *errorCode,
                   bool U, bool X, bool Q) {
    if (errorCode != nullptr)
        *errorCode = ErrorCode(0);
    // 1. Identity. A named rvalue reference is an lvalue: an rvalue reference binds to it only
    // through the reference rules (which refuse it unless it names a function).
    if (T != nullptr && S != nullptr && (T == S || EQTypes(T, S)) &&
        (!grpREFERENCE(Btype(S)) || E == nullptr || (L_Value(E) && !grpRREF(Btype(T)))))
        return status(0);
    // 2. A target that is itself an overloaded set is not a type to convert to.
    if (T == nullptr && isOverloadedSetReady(targetNode))
        return status(2);
    // A braced list that no constructor takes makes no object of a class that is no aggregate,
    // nor one a reference to the class could bind.
    if (T != nullptr && listBuildsNoObject(T, E))
        return status(2);
    if (T != nullptr && grpREFERENCE(Btype(T))) {
        TypeElem *temporary = nullptr;
        return need_temp_for_ref_init(T, S, E, &temporary, Q ? 1 : 0, U);
    }
    // 4. An argument naming an overloaded function: the function of the set that fits T.
    if (S == nullptr && isOverloadedSetReady(E))
        return convertOverloadedSet(T, targetNode, E, U);
    // For a scalar target, {} is identity, {x} is classified as x itself, and {x, y} is refused.
    if (E != nullptr && Type(E) == N_AGGREGATE) {
        if (T != nullptr && grpSCALAR(T)) {
            int n = HowManyInits(E);
            if (n == 0)
                return status(0);
            if (n == 1) {
                Node *element = Down(Right(E));
                return CompareTypes0(T, NType(element), nullptr, element, errorCode, U, X, false);
            }
            return status(2);
        }
        return Conv(); // list-initialisation of a non-scalar is classified by its own module
    }
    if (S == nullptr || T == nullptr)
        return status(2);
    Btype bt(T), bs(S);
    TypeTag tt = NUM(bt, true), ts = NUM(bs, true);
    // bool is left out as a target because pointer to bool is an ordinary conversion, answered
    // further down without an error code.
    if (getFeature(3) && ((grpINTEGRAL(bt) && !classBOOL(bt) && ts == TT_POINTER) ||
                          (grpINTEGRAL(bs) && tt == TT_POINTER))) {
        if (errorCode != nullptr)
            *errorCode = errorIncompatibleConversion;
        return status(1);
    }
    if (classVOID(bt))
        return status(ts == TT_FUND ? 0 : 1);
    if (classVOID(bs))
        return status(2);
    if (grpREFERENCE(bs)) {
        Conv r = CompareTypes0(T, pointee(S), targetNode, E, errorCode, U, X, Q);
        // For int & to int the inner call answers identity and this raises it to convertible. A
        // refusal or a user-defined conversion passes through unchanged.
        if (r.status == CS_IDENTITY)
            r.status = CS_CONVERTIBLE;
        return r;
    }
    // Equal classes that differ in qualifiers give 0 and a derived source gives 1, so neither
    // starts a search for conversion functions. With U false there is no search at all, which
    // stops a second user-defined conversion in one chain.
    if (ts == TT_CLASS) {
        if (tt == TT_CLASS) {
            int c = CompareClassTypes(T, S);
            if (c != 2)
                return status(c);
        }
        return U ? userConversion(T, S, targetNode, E, X) : status(2);
    }
    if (tt == TT_CLASS)
        return U ? userConversion(T, S, targetNode, E, X) : status(2);
    int D = 0;
    // Array and function targets are compared with the undecayed source. Elsewhere D remembers the
    // decay, so int[3] to int * ends as convertible and not as identity.
    if (tt != TT_ARRAY && tt != TT_FUNC) {
        TypeElem *decayed = toPointer(S);
        if (decayed != S) {
            D = 1;
            S = decayed;
            bs = Btype(S);
            ts = NUM(bs, true);
        }
    }
    if (EQTypes(T, S))
        return status(D);
    if (getFeature(4)) {
        if (tt == TT_ENUM)
            return grpINTEGRAL(bs) ? status(1)
                                   : CompareTypes(T, CreateType(TP_INT), targetNode, E, errorCode,
                                                  U, false, false);
        if (ts == TT_ENUM)
            return grpINTEGRAL(bt) ? status(1)
                                   : CompareTypes(CreateType(TP_INT), S, targetNode, E, errorCode,
                                                  U, false, false);
    }
    if (grpARITHM(bt) && grpUNSCOPED_ENUM(bs)) {
        // The same enumeration gets this far when only its qualifiers differ, hence identity. A
        // different one is accepted only in old style.
        if (tt == TT_ENUM)
            return status(OBJ(bt) == OBJ(bs) ? 0 : (optOldStyle() ? 1 : 2));
        return status(1);
    }
    if (tt == TT_FUND && ts == TT_FUND && grpARITHM(bt) && grpARITHM(bs))
        return status(1);
    if (tt == TT_POINTER && ts == TT_POINTER)
        return pointerPairs(T, S, E, errorCode, Q);
    unsigned qt = getQuals(T) & 3, qs = getQuals(S) & 3;
    // Outer qualifiers are peeled off by recursion: one that both sides share goes from both, and
    // a qualified target with an unqualified source loses its own. Each call removes at least one,
    // so the recursion ends.
    if (qt != 0) {
        if (qs != 0) {
            if ((qt & 1) == (qs & 1) && (qt & 1) != 0)
                return CompareTypes0(delConst(T), delConst(S), nullptr, E, errorCode, U, X, Q);
            if ((qt & 2) == (qs & 2) && (qt & 2) != 0)
                return incConvStatus(ConvStatus(D), CompareTypes0(delVolat(T), delVolat(S), nullptr,
                                                                  E, errorCode, U, X, Q));
        } else {
            // The nested call receives S already decayed and starts with its own D at 0, so the
            // decay is put back into its answer.
            return incConvStatus(ConvStatus(D),
                                 CompareTypes0(delQuals(T), S, nullptr, E, errorCode, U, X, Q));
        }
    }
    if ((qs & 2) != 0) {
        Conv r = incConvStatus(ConvStatus(D),
                               CompareTypes0(T, delVolat(S), targetNode, E, errorCode, U, X, Q));
        if (r.status != CS_NONE)
            r.status = CS_CONVERTIBLE;
        return r;
    }
    if (tt == TT_POINTER || tt == TT_CLOSURE) {
        // An integer fits only as a null pointer constant, and that takes the expression: without
        // E the answer is no conversion.
        if (isIntegerish(S) || (optOldStyle() && ts == TT_ENUM))
            return status(E != nullptr ? CheckLiteralNode(E) : CS_NONE);
        if (grpNULLPTR(bs))
            return status(1);
    }
    if (tt == TT_POINTER) {
        if (ts == TT_ARRAY) {
            Conv r = CompareTypes0(T, addPtr(pointee(S)), targetNode, E, errorCode, U, X, Q);
            return r.status == CS_IDENTITY ? status(1) : r;
        }
        if (ts == TT_FUNC && grpFUNC(Btype(pointee(T))) && CompareFunTypes(Btype(pointee(T)), bs))
            return status(1);
        return status(2);
    }
    if (ts == TT_POINTER) {
        if (tt == TT_ARRAY && EQTypes(pointee(T), pointee(S)))
            return status(1);
        return status(classBOOL(bt) ? 1 : 2);
    }
    if (classBOOL(bt) && (ts == TT_PTRMEMB || ts == TT_CLOSURE || grpNULLPTR(bs)))
        return status(1);
    if (tt == TT_PTRMEMB && ts == TT_PTRMEMB)
        return memberPointerPairs(T, S, Q);
    if (tt == TT_PTRMEMB) {
        if (grpINTEGER(bs))
            return status(E != nullptr ? CheckLiteralNode(E) : CS_NONE);
        if (grpNULLPTR(bs))
            return status(1);
    }
    if (grpNULLPTR(bt))
        return status(E != nullptr ? CheckLiteralNode(E) : CS_NONE);
    if (tt == ts) {
        switch (tt) {
        case TT_FUNC:
            return status(CompareFunTypes(bt, bs) ? D : 2);
        case TT_ARRAY: {
            auto *at = static_cast<ArrayType *>(static_cast<TypeElem *>(bt));
            auto *as = static_cast<ArrayType *>(static_cast<TypeElem *>(bs));
            if (at->count != as->count)
                return status(2);
            // Elements may gain qualifiers but not lose them: int[3] fits const int[3], not the
            // reverse. D is 0 for array targets, since no decay was tried.
            unsigned et = getQuals(at->base), es = getQuals(as->base);
            if ((es & ~et & 3) != 0)
                return status(2);
            return status(EQTypes(delQuals(at->base), delQuals(as->base)) ? D : 2);
        }
        case TT_CLOSURE:
            return status(EQTypes(T, S) ? D : 2);
        default:
            return status(2);
        }
    }
    return status(2);
}

} // namespace QOR::FEC

// Structural type comparison and the comparisons of function declarations built on it.

#include "compiler/tree/TypeCompare.h"

#include "compiler/tree/BaseDerived.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/TypeQueries.h"

namespace QOR::IRI {

namespace {

// Compares what a level carries besides its kind. It needs the references as they stand, since
// turning them into handles first would drop the qualifiers it reads.
bool sameLevel(TypeElem *a, TypeElem *b) {
    return getQuals(a) == getQuals(b) && getMemSpec(Btype(a)) == getMemSpec(Btype(b));
}

void advance(TypeElem *&a, TypeElem *&b) {
    a = NextCode(a, true, true);
    b = NextCode(b, true, true);
}

bool isClassObject(SmallObject *o) { return o != nullptr && o->kind == ObClass; }

// The levels below the outermost: fundamental codes, arrays by size, classes by block.
int compareInner(TypeElem *a, TypeElem *b) {
    // Steps down both chains together instead of recursing; only function types start a new
    // comparison.
    for (;;) {
        if (a == nullptr || b == nullptr)
            return a == b ? 1 : 0;
        if (!sameLevel(a, b))
            return 0;
        if (classVOID(a))
            return classVOID(b) ? 1 : 0;
        TypeTag ka = NUM(a, true);
        TypeTag kb = NUM(b, true);
        // FND reads its element without a check, so it is reached only when both kinds are
        // TT_FUND.
        if (ka == TT_FUND || kb == TT_FUND)
            return ka == kb && FND(a) == FND(b) ? 1 : 0;
        switch (ka) {
        case TT_POINTER:
            // A pointer matches only an array whose SIZ is 0. Pointer to int against int[] steps
            // to int on both sides and gives 1, while int[3] has SIZ 3 and gives 0.
            if (kb == TT_ARRAY) {
                if (SIZ(b) != 0)
                    return 0;
                advance(a, b);
                continue;
            }
            [[fallthrough]];
        case TT_REFERENCE:
        case TT_RREFERENCE:
            if (kb != ka)
                return 0;
            advance(a, b);
            continue;
        case TT_ARRAY:
            // The mirror of the pointer case. Two variable-length arrays both have SIZ -1, so they
            // match here whatever their dimension nodes are.
            if ((kb == TT_POINTER && SIZ(a) == 0) || (kb == TT_ARRAY && SIZ(a) == SIZ(b))) {
                advance(a, b);
                continue;
            }
            return 0;
        case TT_ENUM:
            return kb == TT_ENUM && OBJ(a) == OBJ(b) ? 1 : 0;
        case TT_CLASS:
            return kb == TT_CLASS && sameClass(OBJ(a), OBJ(b)) ? 1 : 0;
        case TT_FUNC:
            return kb == TT_FUNC && CompareFunctionsTTT(a, b) ? 1 : 0;
        // OBJ can be null for a member pointer, so both objects are tested before sameClass gets
        // them; the walk then goes on with the member types.
        case TT_PTRMEMB:
            if (kb == TT_PTRMEMB && isClassObject(OBJ(a)) && isClassObject(OBJ(b)) &&
                sameClass(OBJ(a), OBJ(b))) {
                advance(a, b);
                continue;
            }
            return 0;
        default:
            // Dependent and node-given kinds are equal only as the same reference.
            return a == b ? 1 : 0;
        }
    }
}

} // namespace

// Pointers and references are walked here, where template parameters, qualified names and
// instances match by kind alone. The first other kind hands the rest to compareInner for good, and
// there they match only as one element. So T* against U* gives 1, but T[3] against U[3] gives 0.
int EQTypesTTT(TypeElem *a, TypeElem *b) {
    if (a == b)
        return 1;
    for (;;) {
        if (a == nullptr || b == nullptr)
            return a == b ? 1 : 0;
        if (!sameLevel(a, b))
            return 0;
        TypeTag ka = NUM(a, true);
        TypeTag kb = NUM(b, true);
        switch (ka) {
        case TT_POINTER:
            if (kb == TT_ARRAY) {
                if (SIZ(b) != 0)
                    return 0;
                advance(a, b);
                continue;
            }
            [[fallthrough]];
        case TT_REFERENCE:
        case TT_RREFERENCE:
            if (kb != ka)
                return 0;
            advance(a, b);
            continue;
        case TT_TEMPL_PAR:
            return kb == TT_TEMPL_PAR ? 1 : 0;
        // Argument order counts: TT_QUAL as a accepts TT_TEMPL_PAR as b, while the case above
        // refuses the swapped pair.
        case TT_QUAL:
            return kb == TT_QUAL || kb == TT_TEMPL_PAR ? 1 : 0;
        case TT_INST:
            return kb == TT_INST ? 1 : 0;
        default:
            return compareInner(a, b);
        }
    }
}

int CompareExplicitParameterTypesTTT(Btype f, Btype g) {
    if (f == g)
        return 0;
    int n = getNumPars(f);
    // Equal counts are settled first so that one index is in range for both lists below.
    if (n != getNumPars(g) || getEllipsis(f) != getEllipsis(g))
        return 2;
    for (int i = 0; i < n; ++i)
        if (EQTypesTTT(getParamType(f, i), getParamType(g, i)) == 0)
            return 2;
    return 0;
}

int CompareParameterTypesTTT(Btype f, Btype g) {
    if (f == g)
        return 0;
    if (getFunC(f) != getFunC(g) || getFunV(f) != getFunV(g))
        return 2;
    return CompareExplicitParameterTypesTTT(f, g);
}

bool CompareFunctionsTTT(Btype f, Btype g) {
    if (getEllipsis(f) != getEllipsis(g) || CompareParameterTypesTTT(g, f) == 2)
        return false;
    // Return types are full references, so their top-level qualifiers count: const int and int
    // differ here, though as parameters they match.
    return EQTypesTTT(getRetType(f), getRetType(g)) == 1;
}

bool CompareFunTypesTTT(Btype f, Btype g) { return CompareFunctionsTTT(f, g); }

int CompareFunWordsTTT(SmallObject *f, SmallObject *g, int explicitParameters, int wholeTypes) {
    bool members = f->kind == ObFunMemb && g->kind == ObFunMemb;
    if (members && getFunMembCtorDtor(f) == 2 && getFunMembCtorDtor(g) == 2)
        return 1;
    // Names are compared as identifier pointers, and an unnamed side does not rule out a match.
    if (f->ident != nullptr && g->ident != nullptr && f->ident != g->ident)
        return 0;
    int parameters = explicitParameters != 0 && members
                         ? CompareExplicitParameterTypesTTT(getType(f), getType(g))
                         : CompareParameterTypesTTT(getType(f), getType(g));
    if (parameters != 0 || getEllipsis(f) != getEllipsis(g))
        return 0;
    // The whole-type test adds the return type, and brings back the const and volatile test that
    // the explicit form left out.
    if (wholeTypes != 0 && EQTypesTTT(getType(f), getType(g)) != 1)
        return 0;
    return 1;
}

int vFunCompareTTT(SmallObject *f, SmallObject *g) {
    if (getCtorDtor(f) == 2 && getCtorDtor(g) == 2)
        return 1;
    // Return types are left out here so that a mismatch in them alone can be told apart as -1.
    if (CompareFunWordsTTT(f, g, 1, 0) == 0)
        return 0;
    TypeElem *rf = getRetType(getType(f));
    TypeElem *rg = getRetType(getType(g));
    bool equal = EQTypesTTT(rf, rg) == 1;
    // For two conversion functions a different return type means a different function, hence 0 and
    // not -1.
    if (f->kind == ObFunConv && g->kind == ObFunConv)
        return equal ? 1 : 0;
    if (equal)
        return 1;
    // A covariant return: a pointer or reference to a class whose base the other refers to.
    if (!(grpPOINTER(rf) || grpREFERENCE(rf)) || NUM(rf, true) != NUM(rg, true))
        return -1;
    TypeElem *tf = NextCode(rf, true, true);
    TypeElem *tg = NextCode(rg, true, true);
    // Both ends must be classes before OBJ is used as one, and with equal qualifiers: a Derived*
    // return is considered against Base*, but not against const Base*.
    if (getQuals(tf) != getQuals(tg) || !grpCLASS(tf) || !grpCLASS(tg))
        return -1;
    SmallObject *derived = OBJ(tf);
    SmallObject *base = OBJ(tg);
    if (!is_base_derived(base, derived) || check_class_unambigous(derived, base, 0, 0) > 1 ||
        int_check_class_public(derived, base, nullptr) > int(AC_PUBLIC))
        return -1;
    return 1;
}

} // namespace QOR::IRI

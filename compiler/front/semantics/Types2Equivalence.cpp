// Type equivalence: whether two type chains denote the same type, and the compatibility of two
// exception lists.
//
// Shared elements make most answers a pointer comparison; the walk is for what the pointer
// cannot see: typedef and alias layers, template parameters matched by position, instances
// compared argument by argument, expressions inside types and function types. Qualifiers and
// memory spaces are compared at every level of the chain.

#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/front/semantics/ConstExpression.h"
#include "compiler/front/semantics/Templates.h"
#include "compiler/front/semantics/Types2.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"

namespace QOR::FEC {

using namespace IRI;

namespace {

// The next elements of a chain, typedef and memory-space layers skipped.
TypeElem *next(TypeElem *t) { return NextCode(t, true, true); }

// An enumeration replaced by its underlying type, with the enumeration's qualifiers.
TypeElem *enumAsUnderlying(TypeElem *t) {
    if (!grpENUM(t))
        return t;
    TypeElem *under = getEnumUnder(OBJ(t));
    return under != nullptr ? setQuals(under, getQuals(t)) : t;
}

// The template-parameter objects of a template, positions 1 to n.
int parameterPosition(SmallObject *tmpl, SmallObject *parameter) {
    int n = GetTemplateParameters(tmpl);
    for (int i = 1; i <= n; ++i)
        if (TestNone(GetTemplateParameter(tmpl, i)) == parameter)
            return i;
    return 0;
}

bool sameTemplateParameter(TypeElem *a, TypeElem *b, EQTypesContext *ctx) {
    SmallObject *pa = TestNone(OBJ(a));
    SmallObject *pb = TestNone(OBJ(b));
    if (pa == pb)
        return true;
    if (ctx == nullptr)
        return pa != nullptr && pb != nullptr && getObXIdent(pa) == getObXIdent(pb);
    if (ctx->second != nullptr) {
        int i = parameterPosition(ctx->first, pa);
        return i != 0 && TestNone(GetTemplateParameter(ctx->second, i)) == pb;
    }
    TypeElem *bound = pa != nullptr && getObMode(pa) == ObTypedef ? getTypedefType(pa) : nullptr;
    return bound != nullptr && bool(EQTypes(bound, delQuals(b), nullptr));
}

template <class Count, class Arg>
bool sameArguments(TypeElem *a, TypeElem *b, EQTypesContext *ctx, Count count, Arg arg) {
    int n = count(a);
    if (n != count(b))
        return false;
    for (int i = 0; i < n; ++i)
        if (!EQTypes(arg(a, i), arg(b, i), ctx))
            return false;
    return true;
}

bool sameInstance(TypeElem *a, TypeElem *b, EQTypesContext *ctx) {
    SmallObject *oa = RealOBJ(a);
    SmallObject *ob = RealOBJ(b);
    if (oa != nullptr && isTemplateParameter(oa)) {
        bool same =
            oa == ob || (ob != nullptr && isTemplateParameter(ob) && getObMode(oa) == ObTypedef &&
                         getTypedefType(oa) == getTypeType(ob));
        if (!same)
            return false;
    } else if (oa != ob) {
        return false;
    }
    return sameArguments(
        a, b, ctx, [](TypeElem *t) { return getInstNumPars(t); },
        [](TypeElem *t, int i) { return getInstParam(t, i); });
}

// The value of an expression held in a type.
general_type valueOf(TypeElem *t) {
    return iCalculateTree(NDE(t), false, false, nullptr, nullptr, true);
}

enum class Step { yes, no, advance };

Step fromBool(bool b) { return b ? Step::yes : Step::no; }

// Step 5: the kinds the pointer test cannot decide, by the tag of a.
Step compareSpecial(TypeElem *a, TypeElem *b, EQTypesContext *ctx, bool *structural) {
    switch (NUM(a, true)) {
    case TT_QUAL:
        return fromBool(CompareTemplateQualifications(NDE(a), NDE(b), ctx));
    case TT_TEMPL_PAR:
        return fromBool(sameTemplateParameter(a, b, ctx));
    case TT_INST:
        return fromBool(sameInstance(a, b, ctx));
    case TT_INST_ID:
        return fromBool(XID(a) == XID(b) &&
                        sameArguments(
                            a, b, ctx, [](TypeElem *t) { return getInstIdNumPars(t); },
                            [](TypeElem *t, int i) { return getInstIdParam(t, i); }));
    case TT_POINTER:
    case TT_REFERENCE:
    case TT_RREFERENCE:
    case TT_ENFOLDING:
        return Step::advance;
    case TT_ENFOLDING_SHIFT:
        return getPackShift(a) == getPackShift(b) ? Step::advance : Step::no;
    case TT_NODE: {
        general_type va = valueOf(a);
        if (va.kind == CT_DEPENDENT)
            return fromBool(CompareTrees(NDE(a), NDE(b), ctx));
        general_type vb = valueOf(b);
        return fromBool(va.kind == vb.kind && EQGeneralTypeValues(va, vb));
    }
    case TT_DECLTYPE:
        return fromBool(CompareTrees(NDE(a), NDE(b), ctx));
    case TT_ARRAY_PRE: {
        general_type va = valueOf(a);
        if (va.kind == CT_DEPENDENT)
            return CompareTrees(NDE(a), NDE(b), ctx) ? Step::advance : Step::no;
        general_type vb = valueOf(b);
        if (va.kind == CT_INTEGER && vb.kind == CT_INTEGER)
            return EQGeneralTypeValues(va, vb) ? Step::advance : Step::no;
        return Step::no;
    }
    default:
        *structural = true;
        return Step::no;
    }
}

// Step 6: the structural loop over the kinds whose elements need not be shared.
bool compareStructure(TypeElem *a, TypeElem *b, EQTypesContext *ctx) {
    for (;;) {
        if (a == b)
            return true;
        if (a == nullptr || b == nullptr)
            return false;
        if (getQuals(a) != getQuals(b) || getMemSpec(a) != getMemSpec(b))
            return false;
        a = skipTypedefs(a);
        b = skipTypedefs(b);
        if (grpBASIC(a) && FND(a) == TP_VOID)
            return grpBASIC(b) && FND(b) == TP_VOID;
        if (grpBASIC(a) || grpBASIC(b))
            return grpBASIC(a) && grpBASIC(b) && FND(a) == FND(b);
        TypeTag ta = NUM(a, true);
        TypeTag tb = NUM(b, true);
        switch (ta) {
        case TT_POINTER:
            if (tb == TT_ARRAY && SIZ(b) != 0)
                return false;
            if (tb == TT_ARRAY)
                break; // a pointer is an array of unknown bound inside the chain
            [[fallthrough]];
        case TT_REFERENCE:
        case TT_RREFERENCE:
        case TT_CLOSURE:
            if (tb != ta)
                return false;
            break;
        case TT_ARRAY:
            // Only a pointer on the left meets an array of unknown bound on the right.
            if (tb != TT_ARRAY || (SIZ(a) != SIZ(b) && !isVLA(a) && !isVLA(b)))
                return false;
            break;
        case TT_ENUM:
            return tb == TT_ENUM && OBJ(a) == OBJ(b);
        case TT_CLASS:
            return tb == TT_CLASS && sameClass(OBJ(a), OBJ(b));
        case TT_FUNC:
            return tb == TT_FUNC && CompareFunctions(a, b, false, ctx);
        case TT_PTRMEMB:
            if (tb != TT_PTRMEMB || !EQTypes(getPtrMembObjectType(a), getPtrMembObjectType(b), ctx))
                return false;
            break;
        case TT_ENFOLDING:
        case TT_QUAL:
        case TT_TEMPL_PAR:
        case TT_INST:
        case TT_INST_ID:
        case TT_ENFOLDING_SHIFT:
        case TT_NODE:
        case TT_DECLTYPE:
        case TT_ARRAY_PRE:
            return bool(EQTypes(a, b, ctx));
        default:
            // Distinct elements of a kind no rule compares (auto, array-new, pack elements):
            // starting afresh would only come back here.
            return false;
        }
        a = next(a);
        b = next(b);
    }
}

} // namespace

EQT EQTypes(TypeElem *a, TypeElem *b, EQTypesContext *ctx) {
    for (;;) {
        if (a == b)
            return EQT(true);
        if (a == nullptr || b == nullptr)
            return EQT(false);
        if (getFeature(featureEnumsAsIntegers)) {
            a = enumAsUnderlying(a);
            b = enumAsUnderlying(b);
        }
        a = skipTypedefsEx(a);
        b = skipTypedefsEx(b);
        if (a == b)
            return EQT(true);
        if (NUM(a, true) != NUM(b, true) || getQuals(a) != getQuals(b) ||
            getMemSpec(a) != getMemSpec(b))
            return EQT(false);
        bool structural = false;
        Step step = compareSpecial(a, b, ctx, &structural);
        if (structural)
            return EQT(compareStructure(a, b, ctx));
        if (step != Step::advance)
            return EQT(step == Step::yes);
        a = next(a);
        b = next(b);
    }
}

TypeElem *skipTypedefsEx(TypeElem *t) {
    t = skipTypedefs(t);
    if (t != nullptr && isTemplateTypedef(t))
        t = InstantiateType(t, nullptr, nullptr, InstTypeMode(1, true, false), false);
    return t;
}

bool isTemplateTypedef(TypeElem *t) {
    if (t == nullptr || NUM(t, true) != TT_INST)
        return false;
    SmallObject *o = OBJ(t);
    return o != nullptr && getObMode(o) == ObTypedef && !isTemplateParameter(o);
}

bool isTemplateTypedefEx(TypeElem *t) {
    if (isTemplateTypedef(t))
        return true;
    return t != nullptr && NUM(t, true) == TT_QUAL && isTemplateTypedef(getQualHeadType(t));
}

TypeElem *getType1(SmallObject *object) {
    if (getObMode(object) == ObTypedef && !isTemplateParameter(object))
        return getTypeType(object);
    return getType(object);
}

// ---- Exception lists ----

namespace {

bool hasElements(Node *spec) { return Right(spec) != nullptr; }

bool evaluatedNoexcept(Node *spec, intptr_t value) {
    return Type(spec) == N_NOEXCEPT2 && !hasElements(spec) && ReserveOffset(spec) == value;
}

TypeElem *elementType(Node *holder) { return static_cast<TypeElem *>(Semantic(Down(holder))); }

} // namespace

bool nonThrowingSpec(Node *spec) {
    if (spec == nullptr)
        return false;
    return (Type(spec) == N_LIST && !hasElements(spec)) || evaluatedNoexcept(spec, 1);
}

bool allThrowingSpec(Node *spec) { return spec != nullptr && evaluatedNoexcept(spec, 0); }

bool exceptionSpecsCompatible(Node *a, Node *b, EQTypesContext *ctx) {
    if (a == nullptr && b == nullptr)
        return true;
    if ((nonThrowingSpec(a) && nonThrowingSpec(b)) || (allThrowingSpec(a) && allThrowingSpec(b)))
        return true;
    if (a == nullptr || b == nullptr || Type(a) != Type(b))
        return false;
    if (Type(a) == N_NOEXCEPT2) {
        // An evaluated side has no operand left to compare.
        if (!hasElements(a) || !hasElements(b))
            return false;
        return CompareTrees(Down(Right(a)), Down(Right(b)), ctx);
    }
    if (Type(a) != N_LIST)
        return false;
    // Each listed type of a is sought from a cursor into b's list, which moves past an element
    // found under it, so a type of a is matched once for each time b lists it in turn.
    Node *cursor = Right(b);
    for (Node *ea = Right(a); ea != nullptr; ea = Right(ea)) {
        Node *found = nullptr;
        for (Node *eb = cursor; eb != nullptr && found == nullptr; eb = Right(eb))
            if (EQTypes(elementType(ea), elementType(eb), ctx))
                found = eb;
        if (found == nullptr)
            return false;
        if (found == cursor)
            cursor = Right(cursor);
    }
    return true;
}

TypeElem *setFunNoexcept(TypeElem *functionType) {
    Node *spec = CreateNode(N_NOEXCEPT2);
    ReserveOffset(spec) = 1;
    return setFunExspec(functionType, spec);
}

} // namespace QOR::FEC

// The comparison of function types and function declarations: what differs between two
// function types (return type, qualifiers, parameter lists), whether two types are identical,
// whether two declarations name the same function, and whether a member function of a derived
// class overrides a virtual function of a base with an acceptable return type.
//
// Parameters are compared by EQTypes; exception lists and default arguments are never
// compared.

#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/front/semantics/ClassLayout.h"
#include "compiler/front/semantics/Types2.h"
#include "compiler/tree/BaseDerived.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/TypeQueries.h"

namespace QOR::FEC {

using namespace IRI;

namespace {

constexpr int32_t differentReturn = 1;
constexpr int32_t differentQualifiers = 2;
constexpr int32_t differentRefQualifier = 4;
constexpr int32_t differentParameters = 8;

bool sameShape(Btype l, Btype r) {
    return getNumPars(l) == getNumPars(r) && getEllipsis(l) == getEllipsis(r);
}

bool sameQualifiers(Btype l, Btype r) {
    return getFunC(l) == getFunC(r) && getFunV(l) == getFunV(r);
}

bool sameParameters(Btype l, Btype r, EQTypesContext *ctx) {
    for (int i = 0, n = getNumPars(l); i < n; ++i)
        if (!EQTypes(getParamType(l, i), getParamType(r, i), ctx))
            return false;
    return true;
}

} // namespace

FunDiff CompareParameterTypes(Btype l, Btype r, EQTypesContext *ctx) {
    if (l == r)
        return FunDiff(0);
    if (!sameShape(l, r))
        return FunDiff(differentParameters);
    int32_t bits = 0;
    if (!sameQualifiers(l, r))
        bits |= differentQualifiers;
    if (getFunRef(l) != getFunRef(r))
        bits |= differentRefQualifier;
    if (!sameParameters(l, r, ctx))
        return FunDiff(differentParameters);
    if (!EQTypes(getRetType(l), getRetType(r), ctx))
        bits |= differentReturn;
    return FunDiff(bits);
}

FunDiff CompareConversionParameterTypes(Btype l, Btype r, EQTypesContext *ctx) {
    FunDiff d = CompareParameterTypes(l, r, ctx);
    return d.ret() ? d : FunDiff(differentParameters);
}

int CompareExplicitParameterTypes(Btype l, Btype r, EQTypesContext *ctx) {
    if (l == r)
        return 0;
    if (!sameShape(l, r) || !sameQualifiers(l, r) || getFunRef(l) != getFunRef(r) ||
        !sameParameters(l, r, ctx))
        return 2;
    return 0;
}

bool CompareFunctions(Btype l, Btype r, bool ignoreLinkage, EQTypesContext *ctx) {
    if (getEllipsis(l) != getEllipsis(r) || getFunModf(l) != getFunModf(r))
        return false;
    if (getFeature(featureIgnoreLinkage))
        ignoreLinkage = true;
    if (int(CompareParameterTypes(l, r, ctx)) != 0 || !EQTypes(getRetType(l), getRetType(r), ctx))
        return false;
    return ignoreLinkage || getFunLink(l) == getFunLink(r);
}

bool CompareFunTypes(Btype l, Btype r, EQTypesContext *ctx) {
    return CompareFunctions(l, r, false, ctx);
}

bool CompareFunTypesIgnoringLinkage(Btype l, Btype r, EQTypesContext *ctx) {
    return CompareFunctions(l, r, true, ctx);
}

bool CompareFunWords(SmallObject *l, SmallObject *r, bool explicitMembers, bool wholeType) {
    bool members = getObMode(l) == ObFunMemb && getObMode(r) == ObFunMemb;
    if (members && isDtor(l) && isDtor(r))
        return true;
    if (getObXIdent(l) != nullptr && getObXIdent(r) != nullptr && getObXIdent(l) != getObXIdent(r))
        return false;
    TypeElem *lt = getType(l);
    TypeElem *rt = getType(r);
    bool same = explicitMembers && members ? CompareExplicitParameterTypes(lt, rt) == 0
                                           : int(CompareParameterTypes(lt, rt)) == 0;
    if (!same || getEllipsis(l) != getEllipsis(r))
        return false;
    return !wholeType || bool(EQTypes(lt, rt));
}

namespace {

// A covariant return: pointers or references of one kind to classes, the overrider's class
// derived from the base's, and the overrider's pointee no more cv-qualified than the base's.
int covariance(TypeElem *lr, TypeElem *rr) {
    TypeTag tag = NUM(lr, true);
    if ((tag != TT_POINTER && tag != TT_REFERENCE && tag != TT_RREFERENCE) || NUM(rr, true) != tag)
        return -1;
    TypeElem *lp = NextCode(lr, true, true);
    TypeElem *rp = NextCode(rr, true, true);
    if ((getQuals(lp) & ~getQuals(rp)) != 0 || !grpCLASS(lp) || !grpCLASS(rp))
        return -1;
    SmallObject *lc = OBJ(lp);
    SmallObject *rc = OBJ(rp);
    if (!is_base_derived(rc, lc))
        return -1;
    if (check_class_unambigous(lc, rc, 0, 0) > 1 ||
        int_check_class_public(lc, rc, &do_class_offsets) > int(AC_PUBLIC))
        return -1;
    return 1;
}

} // namespace

int vFunCompare(SmallObject *l, SmallObject *r) {
    if (isDtor(l) && isDtor(r))
        return 1;
    if (!CompareFunWords(l, r, true, false))
        return 0;
    TypeElem *lr = getRetType(getType(l));
    TypeElem *rr = getRetType(getType(r));
    if (getObMode(l) == ObFunConv && getObMode(r) == ObFunConv)
        return EQTypes(lr, rr) ? 1 : 0;
    if (EQTypes(lr, rr))
        return 1;
    return covariance(lr, rr);
}

} // namespace QOR::FEC

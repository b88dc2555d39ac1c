// The comparison of one parameter type P with one argument type A: the adjustments of a call
// (references, decay, top-level qualifiers), the qualifier rules, and the walk down P's layers
// that records a value for every template parameter (or auto) it reaches. Compound layers go
// to TemplatesDeductionCompound.cpp.

#include "compiler/front/semantics/TemplatesDeduction.h"

#include "compiler/front/semantics/CompareTypesConv.h"
#include "compiler/front/semantics/Semantics.h"
#include "compiler/front/semantics/TemplateStack.h"
#include "compiler/front/semantics/Templates.h"
#include "compiler/front/semantics/TemplatesDeduced.h"
#include "compiler/front/semantics/TemplatesScans.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/front/semantics/Types.h"
#include "compiler/front/semantics/Types2.h"

#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TTTContainers.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"

namespace QOR::FEC {

using namespace IRI;

SmallObject *simpleAutoTypedef = nullptr;

namespace {

TypeTag tagOf(TypeElem *t) { return NUM(Btype(t), true); }

bool isBare(TypeElem *t) {
    const TypeTag tag = tagOf(t);
    return tag == TT_TEMPL_PAR || tag == TT_AUTO;
}

TypeElem *inner(TypeElem *t) { return NextCode(Btype(t), true, true); }

// The qualifiers an array type has through its elements.
unsigned qualsThroughArrays(TypeElem *t) {
    while (t != nullptr && (tagOf(t) == TT_ARRAY || tagOf(t) == TT_ARRAY_PRE) &&
           (getQuals(t) & 3) == 0)
        t = inner(t);
    return t != nullptr ? getQuals(t) & 3 : 0;
}

// Whether a type is a bare template parameter, or an array of them: the parameter takes the
// qualifiers of the argument's elements.
bool bareThroughArrays(TypeElem *t) {
    while (t != nullptr && (tagOf(t) == TT_ARRAY || tagOf(t) == TT_ARRAY_PRE) &&
           (getQuals(t) & 3) == 0)
        t = inner(t);
    return t != nullptr && isBare(t);
}

// Whether a carries every qualifier (const 1, volatile 2) of b.
bool covers(unsigned a, unsigned b) { return (a & b) == b; }

// The type an instance of an alias template whose parameters are all types stands for: the
// alias's type with its parameters bound to the instance's arguments, which may themselves be
// parameters being deduced. Null for any other type.
TypeElem *aliasExpansion(TypeElem *P) {
    if (tagOf(P) != TT_INST)
        return nullptr;
    auto *instance = static_cast<InstType *>(skipMemSpec(Btype(P)));
    SmallObject *alias = instance->object;
    if (alias == nullptr || getObMode(alias) != ObTypedef || !isTemplate(alias) ||
        isTemplateParameter(alias))
        return nullptr;
    SmallObject *list = templateParameterList(alias);
    const int n = list != nullptr ? getTemplParsNumPars(list) : -1;
    if (n != instance->numArgs)
        return nullptr;
    for (int i = 1; i <= n; ++i) {
        SmallObject *param = GetTemplateParameter(alias, i);
        if (param == nullptr || getObMode(param) != ObTypedef || isTemplate(param) ||
            getPack(param))
            return nullptr;
    }
    TemplateSentinel bindings(alias, false, false);
    for (int i = 1; i <= n; ++i)
        setTypedefType(GetTemplateParameter(alias, i), instance->args[i - 1]);
    TypeElem *expanded = InstantiateType(getTypedefType(alias), nullptr, nullptr,
                                         InstTypeMode(instPartial, false, false), false);
    NullTemplateParameters(alias, false);
    if (expanded == nullptr)
        return nullptr;
    const unsigned quals = getQuals(P) & 3;
    return quals != 0 ? add_cv_array(expanded, (quals & 1) != 0, (quals & 2) != 0) : expanded;
}

// A template parameter's (or auto's) value against A.
int compareWithValue(TypeElem *P, TypeElem *A, bool refSide) {
    SmallObject *param = OBJAuto(P);
    if (param == nullptr)
        return resDIFF_TYPE;
    A = checkExpansion(P, A);
    if (TypeElem *value = getTypeValue(param)) {
        if (GetTmplParExpl(param))
            return resYES;
        if (isBare(value) && isBare(A))
            return Btype(value) == Btype(A) && getQuals(value) == getQuals(A) ? resYES : resAMBIG;
        if (EQTypes(value, A))
            return resYES;
        if (getFeature(109) && refSide && EQTypes(delQuals(value), delQuals(A)))
            return resYES;
        return resAMBIG;
    }
    if (tagOf(A) == TT_NODE)
        return resDIFF_TYPE;
    setTypeValue(param, A);
    return resYES;
}

// An element of a pack named by its index.
int compareWithElement(TypeElem *P, TypeElem *A) {
    SmallObject *pack = OBJ(Btype(P));
    const int index = getPackElemIndex(P);
    if (pack == nullptr)
        return resDIFF_TYPE;
    if (TypeElem *value = getTypeValue(pack, index))
        return EQTypes(value, A) ? resYES : resAMBIG;
    if (tagOf(A) == TT_NODE)
        return resDIFF_TYPE;
    return setTypeValue(pack, A, index) ? resYES : resDIFF_TYPE;
}

} // namespace

SmallObject *OBJAuto(TypeElem *t) {
    SmallObject *o = t != nullptr ? OBJ(Btype(t)) : nullptr;
    if (o == nullptr && t != nullptr && tagOf(t) == TT_AUTO)
        return simpleAutoTypedef;
    return o;
}

TypeElem *checkExpansion(TypeElem *P, TypeElem *A) {
    if (P == nullptr || A == nullptr || tagOf(P) == TT_AUTO)
        return A;
    SmallObject *param = OBJ(Btype(P));
    PackInfo *info = param != nullptr && isPackParameter(param) ? packRecord(param) : nullptr;
    if (info != nullptr && info->active() && info->second != 0 && checkTypeForPacks(A, nullptr))
        return addPack(A, 0);
    return A;
}

int callComparePA(TypeElem *P, TypeElem *A, bool adjust, bool conversion, bool partial, int depth,
                  Node *arg) {
    if (P == nullptr || A == nullptr)
        return resDIFF_TYPE;
    // A reference that an alias names is adjusted as one written out.
    if (TypeElem *expanded = aliasExpansion(P))
        P = expanded;
    if (conversion) {
        if (!classREFERENCE(Btype(A))) {
            P = toPointer(P);
            A = toPointer(skipMemSpec(A));
        }
    } else if (!classREFERENCE(Btype(P))) {
        A = skipMemSpec(A);
    }
    if (adjust) {
        if (conversion) {
            P = skipRefs(P);
            if (!classREFERENCE(Btype(A)))
                P = toPointer(skipMemSpec(P));
        } else {
            A = skipRefs(A);
            if (!classREFERENCE(Btype(P)))
                A = delQuals(toPointer(skipMemSpec(A)));
        }
    }
    const int d = partial ? 0 : depth;
    TypeElem *&side = conversion ? A : P;
    if (adjust && classREFERENCE(Btype(side))) {
        side = inner(side);
        return ComparePA(P, A, true, true, conversion, d, !conversion, arg);
    }
    return ComparePA(P, A, false, !partial, conversion, d, false, arg);
}

int ComparePA(TypeElem *P, TypeElem *A, bool cvCheck, bool qualConv, bool reverse, int depth,
              bool refSide, Node *arg) {
    if (P == nullptr || A == nullptr)
        return resDIFF_TYPE;
    // P is compared as the type an alias instance in it names.
    if (TypeElem *expanded = aliasExpansion(P))
        P = expanded;
    const unsigned qp = qualsThroughArrays(P), qa = qualsThroughArrays(A);
    const bool qualification = cvCheck && qualConv;
    if (qualification) {
        const unsigned deduced = reverse ? qa : qp, other = reverse ? qp : qa;
        if (!bareThroughArrays(P) && !covers(deduced, other))
            return resDIFF_TYPE;
        if ((deduced & 1) == 0)
            qualConv = false;
    } else if (cvCheck) {
        if (bareThroughArrays(P) ? !covers(qa, qp) : qa != qp)
            return resDIFF_TYPE;
    }
    if ((qp & 1) != 0 && (qa & 1) != 0) {
        P = delConst(P);
        A = delConst(A);
    }
    if ((qp & 2) != 0 && (qa & 2) != 0) {
        P = delVolat(P);
        A = delVolat(A);
    }
    if (qualConv && reverse)
        A = delQuals(A);
    // What a qualification conversion adds to the parameter's type takes no part in the
    // comparison: const int (&)[N] is deduced from int[5] (arrays are compared element-wise).
    if (qualification && !reverse && !isBare(P) && tagOf(P) != TT_ARRAY &&
        tagOf(P) != TT_ARRAY_PRE) {
        if ((qp & 1) != 0 && (qa & 1) == 0)
            P = delConst(P);
        if ((qp & 2) != 0 && (qa & 2) == 0)
            P = delVolat(P);
    }
    const TypeTag tag = tagOf(P);
    switch (tag) {
    case TT_CLASS:
    case TT_INST:
        break;
    case TT_ARRAY:
    case TT_ARRAY_PRE:
        depth = 0;
        break;
    case TT_POINTER:
    case TT_REFERENCE:
    case TT_RREFERENCE:
        if (depth > 0)
            --depth;
        break;
    default:
        depth = 0;
        qualConv = false;
        break;
    }
    if ((tag == TT_POINTER || tag == TT_PTRMEMB) &&
        (grpINTEGRAL(Btype(A)) || grpNULLPTR(Btype(A)))) {
        if (grpNULLPTR(Btype(A)) || (arg != nullptr && CheckLiteralNode(arg) != CS_NONE))
            return resNO;
        return resDIFF_TYPE;
    }
    switch (tag) {
    case TT_RREFERENCE:
        if (grpLREF(Btype(A)))
            return ComparePA(inner(P), A, cvCheck, qualConv, reverse, depth, refSide, nullptr);
        [[fallthrough]];
    case TT_POINTER:
    case TT_REFERENCE:
    case TT_CLOSURE:
        if (tagOf(A) != tag)
            return resDIFF_TYPE;
        return ComparePA(inner(P), inner(A), true, qualConv, reverse, depth, false, nullptr);
    case TT_ARRAY:
        if (tagOf(A) != TT_ARRAY ||
            ArrayDimension(Btype(A), 1, nullptr) != ArrayDimension(Btype(P), 1, nullptr))
            return resDIFF_TYPE;
        return ComparePA(inner(P), inner(A), true, qualConv, reverse, 0, false, nullptr);
    case TT_FUNC:
        return CmpPtrFunPA(P, A);
    case TT_PTRMEMB:
        return CmpPtrMembPA(P, A, qualConv);
    case TT_ARRAY_PRE:
        return CmpArrayPrePA(P, A, qualConv);
    case TT_INST:
        return CmpInstPA(P, A, depth);
    case TT_TEMPL_PAR:
    case TT_AUTO:
        return compareWithValue(P, A, refSide);
    case TT_QUAL:
        return resNO;
    case TT_ENFOLDING_ELEM:
        return compareWithElement(P, A);
    default:
        return EQTypes(P, A) ? resYES : resDIFF_TYPE;
    }
}

} // namespace QOR::FEC

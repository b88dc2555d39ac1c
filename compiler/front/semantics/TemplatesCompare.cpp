// Comparison of template parameter lists: two lists are equivalent when they have as many
// parameters of the same kinds and, pair by pair, the same types, where a later parameter's type
// may name earlier parameters.
//
// While the lists are walked each parameter of the first list is bound to its partner in the
// second, so that a dependent type such as the T of `template<class T, T V>` compares in terms
// of the second list. The first list is always unbound again afterwards.

#include "compiler/front/semantics/Templates.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/front/semantics/Types.h"
#include "compiler/front/semantics/Types2.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Ident.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"
#include "compiler/tree/Verbalize.h"

namespace QOR::FEC {

using namespace IRI;

namespace {

const char *ownerText(SmallObject *owner, SmallObject *second) {
    SmallObject *named = owner != nullptr ? owner : getTemplParsOwnTmpl(second);
    return named != nullptr ? VerbalizeObject(named, false, true, false) : "";
}

TypeElem *parameterType(SmallObject *p) {
    return getObMode(p) == ObCnst ? getCnstType(p) : getVarType(p);
}

// A type that names no template parameter needs no instantiation; one that does is rebuilt by
// the type instantiation.
TypeElem *instantiated(TypeElem *type, SmallObject *context) {
    if (type == nullptr || CheckTypeForTemplate(type, false) == 0)
        return type;
    return InstantiateFunctionType(type, context, InstTypeMode(instPartial, false, false), false);
}

} // namespace

bool CompareTemplateParameters(SmallObject *p1, SmallObject *p2, EQTypesContext *context,
                               bool report, int number, SmallObject *owner, bool instantiateTypes,
                               bool copyDefaults, bool packTolerant) {
    const bool type1 = getObMode(p1) == ObTypedef;
    const bool type2 = getObMode(p2) == ObTypedef;
    const bool pack1 = getPack(p1);
    const bool pack2 = getPack(p2);
    if (type1 != type2 || (!packTolerant && pack1 != pack2) || (packTolerant && pack2 && !pack1)) {
        if (report)
            MakeError(errorTemplateParamKinds, nullptr, number, ownerText(owner, getMembOwner(p2)));
        return false;
    }
    if (getObMode(p1) < ObVar)
        return false;
    if (getObMode(p1) == ObVar || getObMode(p1) == ObCnst) {
        TypeElem *t1 = parameterType(p1);
        TypeElem *t2 = parameterType(p2);
        if (instantiateTypes) {
            t2 = instantiated(t2, owner);
            t1 = instantiated(t1, nullptr);
        }
        if (t1 != nullptr && t2 != nullptr &&
            EQTypes(add_cv_array(t1, true, false), add_cv_array(t2, true, false), context)) {
            if (copyDefaults) {
                if (getObMode(p2) == ObCnst)
                    setCnstType(p2, t1);
                else if (getObMode(p2) == ObVar)
                    setVarType(p2, t1);
                if (Node *value = getDefaultValue(p1))
                    setDefaultValue(p2, InstantiateTree(clone_tree(value, false, false), owner,
                                                        InstTypeMode(instPartial, false, false)));
            }
            return true;
        }
        if (report)
            MakeError(errorTemplateParamTypes, nullptr, number, ownerText(owner, getMembOwner(p2)));
        return false;
    }
    if (type1) {
        if (copyDefaults && getTypedefDefaultType(p1) != nullptr)
            setTypedefDefaultType(p2, instantiated(getTypedefDefaultType(p1), owner));
        SmallObject *l1 = getTypedefTmplPar(p1);
        SmallObject *l2 = getTypedefTmplPar(p2);
        if (l1 == nullptr && l2 == nullptr)
            return true;
        if (l1 != nullptr && l2 != nullptr)
            return CompareTemplates(l1, l2, report, instantiateTypes, nullptr, false, false);
        if (report)
            MakeError(errorTemplateParamTypes, nullptr, number, ownerText(owner, getMembOwner(p2)));
        return false;
    }
    return false;
}

bool CompareTemplates(SmallObject *first, SmallObject *second, bool report, bool instantiateTypes,
                      SmallObject *owner, bool copyDefaults, bool packTolerant) {
    first = templateParameterList(first);
    second = templateParameterList(second);
    if (first == nullptr || second == nullptr)
        return first == second;
    const int n1 = getTemplParsNumPars(first) % 1000;
    const int n2 = getTemplParsNumPars(second) % 1000;
    auto countError = [&] {
        if (report)
            MakeError(n1 > n2 ? errorTemplateExtraParams : errorTemplateMissingParams, nullptr,
                      ownerText(owner, second));
    };
    if (n1 != n2 && !packTolerant) {
        countError();
        return false;
    }
    TemplateSentinel sentinel(first, false, false);
    setTemplParsCurrentInst(first, second);
    EQTypesContext context;
    int i = 1;
    int j = 1;
    bool ok = true;
    for (; i <= n1 && j <= n2; ++j) {
        SmallObject *p1 = GetTemplateParameter(first, i);
        SmallObject *p2 = GetTemplateParameter(second, j);
        if (p1 == nullptr || p2 == nullptr ||
            !CompareTemplateParameters(p1, p2, &context, report, j, owner, instantiateTypes,
                                       copyDefaults, packTolerant)) {
            ok = false;
            break;
        }
        SetTemplateParameterForTemplate(first, second, i, false);
        if (!(packTolerant && getPack(p1)))
            ++i;
    }
    if (ok) {
        const bool bothDone = i > n1 && j > n2;
        const bool packLeft =
            j > n2 && i == n1 && n1 > 0 && getPack(GetTemplateParameter(first, n1));
        if (!bothDone && !packLeft) {
            countError();
            ok = false;
        }
    }
    NullTemplateParameters(first, false);
    return ok;
}

void ReplaceTemplateParameters(SmallObject *copy, SmallObject *source) {
    SmallObject *copyList = templateParameterList(copy);
    SmallObject *sourceList = templateParameterList(source);
    if (copyList == nullptr || sourceList == nullptr)
        return;
    CompareTemplates(sourceList, copyList, false, true, copy, true, false);
    TemplateSentinel sentinel(sourceList, false, false);
    SetTemplateParametersForTemplate(sourceList, copyList);
    setTemplParsCurrentInst(sourceList, copy);
    const InstTypeMode partial(instPartial, false, false);
    if (TypeElem *type = getType(copy))
        setType(copy, InstantiateFunctionType(type, copy, partial, false));
    if (BlockTables *block = getBlock(copy)) {
        const int first = getObMode(copy) == ObFunMemb ? 1 : 0;
        const int n = getNumPars(Btype(getType(copy)));
        for (int k = first; k < first + n && k < GiveBlockSize(block); ++k) {
            SmallObject *par = GiveObjectByNum(k, block);
            if (par != nullptr && getObMode(par) == ObFormPar)
                setFormParType(par,
                               InstantiateFunctionType(getFormParType(par), copy, partial, false));
        }
    }
    if (Node *exceptions = getExceptions(source))
        setExceptions(copy, instantiateExceptions(exceptions, copy, partial));
    NullTemplateParameters(sourceList, false);
}

} // namespace QOR::FEC

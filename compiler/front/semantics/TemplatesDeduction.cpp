// Deduction of the template arguments of a function template: from the argument types of a call
// (after the explicit template arguments are bound), from the function type of another template
// (redeclarations and partial ordering), and the check that every parameter ended with a value.
//
// The deduced values live in the template's own parameters; the caller reads them or makes the
// instance, then clears them. No diagnostic is given here: a failed deduction only takes the
// template out of the candidates.

#include "compiler/front/semantics/TemplatesDeduction.h"

#include "compiler/front/semantics/Bestmatching.h"
#include "compiler/front/semantics/ConstExpression.h"
#include "compiler/front/semantics/ExpressionTyping.h"
#include "compiler/front/semantics/Semantics.h"
#include "compiler/front/semantics/TemplateStack.h"
#include "compiler/front/semantics/Templates.h"
#include "compiler/front/semantics/TemplatesArguments.h"
#include "compiler/front/semantics/TemplatesChecks.h"
#include "compiler/front/semantics/TemplatesClassInstances.h"
#include "compiler/front/semantics/TemplatesDeduced.h"
#include "compiler/front/semantics/TemplatesInstances.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/front/semantics/Types2.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TTTContainers.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"

#include <vector>

namespace QOR::FEC {

using namespace IRI;

SmallObject *TemplateFunction = nullptr;
SmallObject *TemplateFunctionActual = nullptr;

void SetDeductionTemplateFunction(SmallObject *tmpl) { TemplateFunction = tmpl; }
void SetDeductionTemplateFunctionActual(SmallObject *tmpl) { TemplateFunctionActual = tmpl; }

bool grpDED_NO(int r) {
    switch (r) {
    case resYES:
        return false;
    case resAMBIG:
    case resDIFF_TYPE:
    case resNO:
        return true;
    default:
        InternalErrorIn(nullptr, "Illegal argument", "grpDED_NO");
        return true;
    }
}

bool isPackExpansionType(TypeElem *t) {
    auto *layer = t != nullptr ? static_cast<TypeElem *>(Btype(t)) : nullptr;
    return layer != nullptr && (layer->tag == TT_ENFOLDING || layer->tag == TT_ENFOLDING_SHIFT);
}

TypeElem *expansionPattern(TypeElem *t) {
    return isPackExpansionType(t)
               ? static_cast<TypeWithBase *>(static_cast<TypeElem *>(Btype(t)))->base
               : t;
}

namespace {

const InstTypeMode kFull(instFull, false, false);
const InstTypeMode kPartial(instPartial, false, false);

// The function type of tmpl with the bound parameters substituted and the others left.
TypeElem *partialType(SmallObject *tmpl) {
    return InstantiateType(getType(tmpl), instanceClassOf(tmpl), nullptr, kPartial, false);
}

bool hasPackParameter(SmallObject *tmpl) {
    SmallObject *list = templateParameterList(tmpl);
    const int n = list != nullptr ? getTemplParsNumPars(list) : 0;
    for (int i = 1; i <= n; ++i)
        if (SmallObject *p = GetTemplateParameter(list, i); p != nullptr && isPackParameter(p))
            return true;
    return false;
}

// The explicit arguments with each integer constant written as an expression (one that names the
// parameters of an enclosing template being made, say) replaced by its value: the instance is
// named by the values and keeps them after those bindings are gone.
Node *foldedArguments(Node *args) {
    Node *folded = CreateInitList(N_LIST);
    for (Node *cell = Right(args); cell != nullptr; cell = Right(cell)) {
        Node *value = Down(cell);
        if (value != nullptr && Type(value) != N_TYPEID && Type(value) != N_PACKINFO) {
            general_type constant;
            {
                GlobVarSentinel<uneval, &unevaluatedContext> unevaluated(2);
                constant = iCalculateTree(value, false, false, nullptr, nullptr, false);
            }
            for_all(value, clearProcessed, false);
            if (constant.kind == CT_INTEGER && NType(value) != nullptr)
                value = nontypeConstant(int64_t(constant._82.value.integer), NType(value), value);
        }
        AddListNode(folded, value, true);
    }
    return folded;
}

int countArguments(Node *args) {
    int given = 0;
    if (args != nullptr && Right(args) != nullptr && Down(Right(args)) != nullptr)
        for (Node *cell = Right(args); cell != nullptr; cell = Right(cell))
            ++given;
    return given;
}

// Binds the explicit template arguments of tmpl, or prepares its packs without them. -1 when
// the arguments name no specialisation, 1 when they gave every parameter (and none is a pack),
// else 0.
int bindExplicit(SmallObject *tmpl, Node *explicitArgs) {
    NullTemplateParameters(tmpl, false);
    SmallObject *list = templateParameterList(tmpl);
    const int params = list != nullptr ? getTemplParsNumPars(list) : 0;
    const bool pack = hasPackParameter(tmpl);
    const int given = countArguments(explicitArgs);
    if (given == 0) {
        if (pack)
            SetTemplateParameters(tmpl, nullptr, false, true);
        return 0;
    }
    if (given > params && !pack)
        return -1;
    // The arguments must suit their parameters (a type for a type parameter, a value of the
    // parameter's type for a non-type one); the checked copy, converted, is what gets bound.
    Node *checked = clone_tree(explicitArgs, false, false);
    int dependence = 0;
    const bool accepted = CheckTemplateArguments(tmpl, checked, dependence, false, false);
    NullTemplateParameters(tmpl, false);
    if (!accepted)
        return -1;
    SetTemplateParameters(tmpl, foldedArguments(checked), true, pack);
    return given == params && !pack ? 1 : 0;
}

// The owner of a member template made from a class template gives its parameters their values.
void bindOwner(SmallObject *tmpl, TemplateSentinel &sentinel) {
    if (SmallObject *context = instanceClassOf(tmpl))
        SetTemplateParametersEx(context, nullptr, sentinel, false);
}

// The value of a non-type parameter agrees with the parameter's type.
bool valueFits(SmallObject *p, Node *value, bool fromArray) {
    TypeElem *type = InstantiateType(getType(p), nullptr, nullptr, kPartial, false);
    if (type == nullptr)
        return false;
    if (fromArray)
        return CheckTypeForTemplate(type, false) != 0 || grpINTEGRAL(Btype(type));
    TypeElem *valueType = nullptr;
    try {
        valueType = Tree_TypeEx(value, false);
    } catch (const Btype &) {
        return true;
    }
    return valueType == nullptr || CheckTypeForTemplate(type, false) != 0 ||
           EQTypesModCV(skipRefs(valueType), type) || grpINTEGRAL(Btype(skipRefs(valueType)));
}

// A parameter without a value takes its default (instantiated with the values so far).
bool takeDefault(SmallObject *p, bool noDefaults) {
    if (noDefaults)
        return false;
    if (p->kind == ObTypedef) {
        TypeElem *def = getTypedefDefaultType(p);
        TypeElem *type =
            def != nullptr ? InstantiateType(def, nullptr, nullptr, kPartial, false) : nullptr;
        if (type == nullptr)
            return false;
        setTypeValue(p, type);
        return true;
    }
    Node *def = getDefaultValue(p);
    Node *value = def != nullptr ? InstantiateTree(clone_tree(def, false, false), nullptr, kPartial)
                                 : nullptr;
    if (value == nullptr)
        return false;
    setNontypeValue(p, value);
    return true;
}

} // namespace

bool IsAllDeduct(SmallObject *tmpl, bool noDefaults, SmallObject **last) {
    SmallObject *list = templateParameterList(tmpl);
    const int n = list != nullptr ? getTemplParsNumPars(list) : 0;
    for (int i = 1; i <= n; ++i) {
        SmallObject *p = GetTemplateParameter(list, i);
        if (last != nullptr)
            *last = p;
        if (p == nullptr)
            return false;
        if (isPackParameter(p)) {
            PackInfo *info = packRecord(p);
            if (info == nullptr || info->body == nullptr)
                return false;
            for (const ObjectTreeOrType &element : info->body->elements)
                if (element.value == nullptr)
                    return false;
            info->body->flag = false;
            continue;
        }
        switch (p->kind) {
        case ObCnst:
        case ObVar: {
            const bool fromArray = p->kind == ObVar && getVarFromArrayDim(p);
            if (p->kind == ObVar)
                setVarFromArrayDim(p, false);
            if (Node *value = getNontypeValue(p)) {
                if (!valueFits(p, value, fromArray))
                    return false;
            } else if (!takeDefault(p, noDefaults)) {
                return false;
            }
            break;
        }
        case ObTypedef:
            if (getTypedefType(p) == nullptr && !takeDefault(p, noDefaults))
                return false;
            break;
        default:
            InternalErrorIn(nullptr, "invalid object", "Deduction");
            return false;
        }
    }
    return true;
}

int DoDeduction(SmallObject *tmpl, TypeElem **A, ParamInfo *info, int count, bool adjust, bool all,
                bool partial) {
    GlobVarSentinel<SmallObject *, &TemplateFunction> lock(tmpl);
    const bool conversion = tmpl->kind == ObFunConv;
    const int depth = conversion ? 0 : 2;
    Btype declared(getType(tmpl));
    const bool pack = hasPackParameter(tmpl);
    if (count > getNumPars(declared) && !getEllipsis(declared) && !pack && !conversion)
        return 0;
    TypeElem *type = partialType(tmpl);
    if (type == nullptr)
        return 0;
    Btype ft(type);
    const int params = getNumPars(ft);
    int fixed = 0;
    for (int i = 0; i < params; ++i)
        fixed += isPackExpansionType(getParamType(ft, i)) ? 0 : 1;
    if (params > getNumPars(declared) && count < fixed)
        return 0;
    const int walk = conversion ? 1 : (getEllipsis(ft) && count > params ? params : count);
    PackIterator packs;
    for (int i = 0, j = 0; j < walk; ++j) {
        TypeElem *P = conversion
                          ? getRetType(ft)
                          : (i < params ? static_cast<TypeElem *>(getParamType(ft, i)) : nullptr);
        if (P == nullptr)
            return 0;
        TypeElem *a = A[j];
        Node *node = info != nullptr ? info[j].node : nullptr;
        if (isPackExpansionType(P)) {
            if (i != params - 1 || getEllipsis(ft))
                break;
            if (!packs.active() && (!packs.init(P, purposeDeduction) ||
                                    (packs.sizeKnown() && packs.size() != walk - j)))
                return 0;
            if (packs.next(a != nullptr && isPackExpansionType(a)) != 1)
                return 0;
            P = expansionPattern(P);
        } else if (a != nullptr && isPackExpansionType(a)) {
            return 0;
        }
        if (all || NeedDeduction(P)) {
            int r = resNO;
            bool compare = true;
            if (a == nullptr) {
                compare = false;
                if (isOverloadedSetArgument(node)) {
                    r = CmpPFS(P, node, a);
                    // A set that more than one of its functions would match deduces nothing:
                    // the other arguments decide, and the set is resolved against the result.
                    if (r == resAMBIG)
                        r = resNO;
                    compare = r == resCORRECTED;
                } else if (node != nullptr && Type(node) == N_AGGREGATE) {
                    r = CmpInitList(delQuals(skipRefs(P)), node);
                }
            }
            if (compare) {
                if (conversion)
                    a = delQuals(a);
                else
                    P = delQuals(P);
                a = expansionPattern(a);
                bool adjustHere = adjust;
                const bool lvalue =
                    node != nullptr ? L_Value(node) : grpLREF(Btype(a)) || grpFUNC(Btype(a));
                if (!conversion && grpRREF(Btype(P)) && lvalue) {
                    if (!grpLREF(Btype(a)))
                        a = addRef(a);
                    adjustHere = false;
                }
                r = callComparePA(P, a, adjustHere, conversion, partial, depth, node);
            }
            if (r != resYES && r != resNO)
                return 0;
        }
        if (packs.active())
            packs.addActual(a != nullptr && isPackExpansionType(a), j);
        else
            ++i;
    }
    packs.finish();
    packs.restore();
    if (!IsAllDeduct(tmpl, partial, nullptr))
        return 0;
    type = partialType(tmpl);
    if (type == nullptr)
        return 0;
    if (!partial)
        return 1;
    // Partial ordering: the deduced parameter types must give back the arguments.
    const Btype declaredType = ft;
    ft = Btype(type);
    int result = 1;
    for (int k = 0; k < walk && (conversion || k < getNumPars(ft)); ++k) {
        TypeElem *P = conversion ? getRetType(ft) : static_cast<TypeElem *>(getParamType(ft, k));
        TypeElem *a = A[k];
        if (P == nullptr || a == nullptr || isPackExpansionType(P))
            continue;
        if (classREFERENCE(Btype(P)) && classREFERENCE(Btype(a))) {
            TypeElem *p0 = NextCode(Btype(P), true, true), *a0 = NextCode(Btype(a), true, true);
            const unsigned qp = getQuals(p0) & 3, qa = getQuals(a0) & 3;
            const bool wider = conversion ? (qa & qp) == qp : (qp & qa) == qa;
            if (qp != qa && wider)
                result = 0;
            if (grpLREF(Btype(a)) && !grpLREF(Btype(P)))
                result = 0;
            // A parameter declared an lvalue reference is not matched by an rvalue reference
            // of the other template: of T& and T&& the first is the more specialised (C++
            // [temp.deduct.partial]). The declared form counts, since T&& deduced as U&
            // collapses to an lvalue reference.
            TypeElem *declaredP = nullptr;
            if (conversion)
                declaredP = getRetType(declaredType);
            else if (k < params)
                declaredP = getParamType(declaredType, k);
            if (declaredP == nullptr || isPackExpansionType(declaredP))
                declaredP = P;
            if (grpLREF(Btype(declaredP)) && !grpLREF(Btype(a)))
                result = 0;
        }
        if (!EQTypes(delQuals(skipRefs(P)), delQuals(skipRefs(a))))
            return 0;
    }
    return result;
}

int Deduction(SmallObject *tmpl, TypeElem **A, ParamInfo *info, int count, bool adjust, bool all,
              Node *explicitArgs, bool partial, bool skipExplicit) {
    TemplateSentinel owner(false);
    GlobVarSentinel<bool, &templateErrorChecking> errors(false);
    GlobVarSentinel<int32_t, &templateAccessChecking> access(0);
    bindOwner(tmpl, owner);
    if (!skipExplicit) {
        const int bound = bindExplicit(tmpl, explicitArgs);
        if (bound < 0)
            return 0;
        if (bound == 1)
            return InstantiateType(getType(tmpl), instanceClassOf(tmpl), nullptr, kFull, false) !=
                           nullptr
                       ? 1
                       : 0;
    }
    return DoDeduction(tmpl, A, info, count, adjust, all, partial);
}

int Deduction(SmallObject *tmpl, SmallObject *argTmpl, TypeElem *argType, Node *explicitArgs,
              bool partial, int count, TypeElem *objectParam) {
    (void)argTmpl;
    Btype pt(getType(tmpl)), at(argType);
    if (argType == nullptr || !grpFUNC(at))
        return 0;
    // An object parameter carries the qualifiers of the member it stands for.
    if (objectParam == nullptr && (getFunC(pt) != getFunC(at) || getFunV(pt) != getFunV(at) ||
                                   getFunRef(pt) != getFunRef(at)))
        return 0;
    if (bindExplicit(tmpl, explicitArgs) < 0)
        return 0;
    TemplateSentinel sentinel(false);
    DeductionSentinel deduction(tmpl);
    GlobVarSentinel<bool, &templateErrorChecking> errors(false);
    GlobVarSentinel<int32_t, &templateAccessChecking> access(0);
    std::vector<TypeElem *> args;
    if (tmpl->kind == ObFunConv) {
        args.push_back(getRetType(at));
    } else {
        if (objectParam != nullptr)
            args.push_back(objectParam);
        for (int i = 0; i < getNumPars(at); ++i)
            args.push_back(getParamType(at, i));
    }
    int n = int(args.size());
    if (count != -1 && count < n)
        n = count;
    return Deduction(tmpl, args.data(), nullptr, n, true, true, nullptr, partial, true);
}

int Deduction(SmallObject *tmpl, SmallObject *argTmpl, Node *explicitArgs, bool partial, int count,
              bool memberAdjust) {
    GlobVarSentinel<SmallObject *, &TemplateFunctionActual> lock(argTmpl);
    TypeElem *argType = nullptr;
    if (bindExplicit(argTmpl, explicitArgs) < 0)
        return 0;
    {
        DeductionSentinel deduction(argTmpl);
        argType = partialType(argTmpl);
    }
    NullTemplateParameters(argTmpl, false);
    if (argType == nullptr)
        return 0;
    TypeElem *objectParam = nullptr;
    const bool memberP = isNonStaticFunction(tmpl), memberA = isNonStaticFunction(argTmpl);
    if (memberAdjust && memberP && !memberA) {
        // The member's object parameter stands for the other's first parameter, which must be
        // of the member's class; the other parameters are deduced in step.
        Btype at(argType);
        SmallObject *cls = getMembOwner(tmpl);
        TypeElem *first = getNumPars(at) > 0 ? getParamType(at, 0) : nullptr;
        if (first == nullptr || cls == nullptr ||
            !EQTypes(delQuals(skipRefs(first)), getClassType(cls)))
            return 0;
        if (bindExplicit(tmpl, nullptr) < 0)
            return 0;
        TemplateSentinel sentinel(false);
        DeductionSentinel deduction(tmpl);
        std::vector<TypeElem *> args;
        for (int i = 1; i < getNumPars(at); ++i)
            args.push_back(getParamType(at, i));
        int n = int(args.size());
        if (count != -1 && count - 1 < n)
            n = count - 1 < 0 ? 0 : count - 1;
        return Deduction(tmpl, args.data(), nullptr, n, true, true, nullptr, partial, true);
    }
    if (memberAdjust && memberA && !memberP) {
        Btype at(argType);
        if (SmallObject *cls = getMembOwner(argTmpl))
            objectParam = addRef(
                setQuals(getClassType(cls), (getFunC(at) ? 1u : 0u) | (getFunV(at) ? 2u : 0u)));
    } else if (memberAdjust && memberP && count != -1) {
        --count;
    }
    return Deduction(tmpl, argTmpl, argType, nullptr, partial, count, objectParam);
}

SmallObject *fullFunctionDeduction(SmallObject *tmpl, TypeElem *target, Node *explicitArgs,
                                   bool *argsOk, bool force) {
    TemplateSentinel saved(tmpl, false, false);
    TemplateSentinel owner(false);
    GlobVarSentinel<int32_t, &templateAccessChecking> access(0);
    GlobVarSentinel<bool, &templateErrorChecking> errors(false);
    GlobVarSentinel<SmallObject *, &TemplateFunction> lock(tmpl);
    bindOwner(tmpl, owner);
    const int bound = bindExplicit(tmpl, explicitArgs);
    *argsOk = bound >= 0;
    if (bound < 0)
        return nullptr;
    if (target == nullptr && bound != 1 && !force)
        return nullptr;
    SmallObject *inst = nullptr;
    TypeElem *type = target != nullptr && bound != 1 ? partialType(tmpl) : getType(tmpl);
    if (type != nullptr && (target == nullptr || bound == 1 || ComparePA(type, target) == resYES) &&
        IsAllDeduct(tmpl, false, nullptr)) {
        TypeElem *made = partialType(tmpl);
        if (made != nullptr && (target == nullptr || EQTypes(made, target))) {
            int created = 0;
            inst = GenerateFunctionInstance(tmpl, nullptr, &created);
        }
    }
    NullTemplateParameters(tmpl, false);
    return inst;
}

} // namespace QOR::FEC

// The checks of a partial specialisation of a class template when it is declared: each of its
// parameters occurs in its argument list (825) and can be deduced from it (826), a pack
// expansion comes last (824), and a non-type argument is either one of its parameters alone or
// an expression that names none of them (822), whose parameter's type does not depend on them
// either (823). The checks report and let the declaration stand.
//
// A partial specialisation of a member class template is checked once more in each instance of
// the enclosing class: its arguments must still make a type there.

#include "compiler/front/semantics/TemplatesPartialSpecs.h"

#include "compiler/front/semantics/ExpressionTyping.h"
#include "compiler/front/semantics/Packs.h"
#include "compiler/front/semantics/TemplateStack.h"
#include "compiler/front/semantics/Templates.h"
#include "compiler/front/semantics/TemplatesDeduced.h"
#include "compiler/front/semantics/TemplatesDeduction.h"
#include "compiler/front/semantics/TemplatesScans.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"
#include "compiler/tree/Verbalize.h"

#include <string>

namespace QOR::FEC {

using namespace IRI;

namespace {

const InstTypeMode kPartial(instPartial, false, false);

using ParameterSet = TTTSmallSet<SmallObject *>;

int parameterCount(SmallObject *tmpl) {
    SmallObject *list = templateParameterList(tmpl);
    return list != nullptr ? getTemplParsNumPars(list) % 1000 : 0;
}

const char *nameOf(SmallObject *param) {
    const char *name = param != nullptr ? getObIdent(param) : nullptr;
    return name != nullptr ? name : "";
}

// Calls report for each parameter of spec that the set holds.
template <typename F> void eachParameterIn(SmallObject *spec, ParameterSet &set, F report) {
    SmallObject *list = templateParameterList(spec);
    for (int i = 1; i <= parameterCount(spec); ++i)
        if (SmallObject *p = GetTemplateParameter(list, i);
            p != nullptr && set.find(p) != set.end())
            report(p);
}

bool isTypeParameter(SmallObject *p) { return getObMode(p) == ObTypedef; }

// A non-type argument of the specialisation against the primary template's parameter p.
void checkNontypeArgument(SmallObject *spec, SmallObject *p, Node *argument) {
    ParameterSet named;
    const bool plain = Type(argument) == N_TMPL_PARAM;
    if (!plain && checkTreeForTemplPars(argument, &named)) {
        eachParameterIn(spec, named, [&](SmallObject *q) {
            MakeError(errorPartialSpecNontypeExpression, argument, nameOf(q));
        });
        return;
    }
    if (plain)
        return;
    ParameterSet inType;
    if (TypeElem *type = InstantiateType(getType(p), nullptr, nullptr, kPartial, false);
        type != nullptr && checkTypeForTemplPars(type, &inType)) {
        eachParameterIn(spec, inType,
                        [&](SmallObject *) { MakeError(errorPartialSpecNontypeType, argument); });
    }
}

} // namespace

void checkPartialSpec(TypeElem *specs, SmallObject *spec) {
    auto *id = specs != nullptr && NUM(Btype(specs), true) == TT_INST
                   ? static_cast<InstType *>(static_cast<TypeElem *>(Btype(specs)))
                   : nullptr;
    if (id == nullptr || spec == nullptr)
        return;
    const std::string text = VerbalizeType(specs, false, false, false);
    // The parameters that the arguments name, in types and in value expressions.
    ParameterSet used;
    checkTypeForTemplPars(specs, &used);
    for (int i = 0; i < id->numArgs; ++i)
        if (TypeElem *arg = id->args[i]; arg != nullptr && NUM(Btype(arg), true) == TT_NODE)
            checkTreeForTemplPars(NDE(Btype(arg)), &used);
    SmallObject *list = templateParameterList(spec);
    for (int i = 1; i <= parameterCount(spec); ++i)
        if (SmallObject *p = GetTemplateParameter(list, i);
            p != nullptr && used.find(p) == used.end())
            MakeError(errorPartialSpecParameterUnused, nullptr, nameOf(p), text.c_str());

    SmallObject *primary = id->object;
    SmallObject *primaryList = templateParameterList(primary);
    const int primaryCount = parameterCount(primary);
    int j = 1;
    for (int i = 0; i < id->numArgs; ++i) {
        TypeElem *arg = id->args[i];
        if (arg == nullptr)
            continue;
        checkNoPackExpansion(arg);
        if (isPackExpansionType(arg)) {
            if (i != id->numArgs - 1)
                MakeError(errorPackExpansionNotLast, nullptr);
            break;
        }
        SmallObject *p = j <= primaryCount ? GetTemplateParameter(primaryList, j) : nullptr;
        if (p == nullptr)
            break;
        const bool pack = isPackParameter(p);
        if (isTypeParameter(p)) {
            if (!pack)
                setTypeValue(p, arg);
        } else if (NUM(Btype(arg), true) == TT_NODE) {
            Node *value = NDE(Btype(arg));
            checkNontypeArgument(spec, p, value);
            if (!pack)
                setNontypeValue(p, value);
        }
        if (!pack)
            ++j;
    }
    NullTemplateParameters(primary, false);
}

bool checkPartialSpecDeducibility(TypeElem *specs, SmallObject *spec) {
    NullTemplateParameters(spec, false);
    SetTemplateParameters(spec, nullptr, false, true);
    bool deducible = false;
    {
        GlobVarSentinel<SmallObject *, &TemplateFunction> parameters(spec);
        const int r = ComparePA(specs, specs);
        if (r == resYES || r == resNO) {
            SmallObject *last = nullptr;
            deducible = IsAllDeduct(spec, true, &last);
            if (!deducible)
                MakeError(errorPartialSpecNotDeducible, nullptr, nameOf(last),
                          VerbalizeType(specs, false, false, false).c_str());
        }
    }
    NullTemplateParameters(spec, false);
    return deducible;
}

bool checkPartialSpecInst(SmallObject *cls, SmallObject *inst) {
    TypeElem *specs = isPartialSpec(cls) ? getTemplParsSpecs(getTmplPar(cls)) : nullptr;
    if (specs == nullptr || inst == nullptr)
        return true;
    // The instance's bindings are those its arguments give; the specialisation's own parameters
    // stay open.
    TemplateSentinel sentinel(false);
    SetTemplateParametersEx(inst, nullptr, sentinel, true);
    TypeElem *type = InstantiateType(specs, inst, nullptr, kPartial, false);
    NullTemplateParametersEx(inst, false);
    return type != nullptr;
}

} // namespace QOR::FEC

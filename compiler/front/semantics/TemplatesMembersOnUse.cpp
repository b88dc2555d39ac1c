// The parts of an instance made only when they are first used: the definition of a static data
// member of a class instance, the initialiser a non-static data member takes from its class
// template, and a default argument of a function made from a template. Each is the template's
// tree copied and rewritten for the instance, with the instance's arguments bound, access
// checked at once and the errors of the copy reported where they arise.

#include "compiler/front/semantics/TemplatesClassInstances.h"

#include "compiler/front/semantics/AccessRights.h"
#include "compiler/front/semantics/Context.h"
#include "compiler/front/semantics/ParserServices.h"
#include "compiler/front/semantics/Semantics.h"
#include "compiler/front/semantics/TemplatesBodies.h"
#include "compiler/front/semantics/TemplatesCodes.h"
#include "compiler/front/semantics/TemplatesInstances.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TypeQueries.h"

namespace QOR::FEC {

using namespace IRI;

namespace {

const InstTypeMode kFull(instFull, false, false);

// The record of the class instance a member belongs to; null when no template made its class.
SmallObject *classRecord(SmallObject *member) {
    SmallObject *cls = instanceClassOf(member);
    SmallObject *record = cls != nullptr ? getClassTmplInfo(cls) : nullptr;
    return record != nullptr && record->kind == ObTemplInst ? record : nullptr;
}

// A copy of a stored tree without its child, rewritten for inst with inst's template arguments
// bound; null when the rewrite fails.
Node *instantiateBound(Node *stored, SmallObject *inst) {
    TemplateSentinel bindings(false);
    SetTemplateParametersEx(inst, nullptr, bindings, false);
    Node *tree = InstantiateTree(cloneWithoutChild(stored, false), inst, kFull);
    NullTemplateParametersEx(inst, false);
    bindings.restoreInst();
    return tree;
}

} // namespace

SmallObject *defaultArgumentInstance = nullptr;

InstantiationScope::InstantiationScope(SmallObject *context, SmallObject *processing)
    : context_(context, getBlockContextAnyway()), access_(1), errors_(true), postponed_(false),
      processing_(processing) {}

void InstantiateStaticVarMemb(SmallObject *member) {
    if (member == nullptr || getObBackRef(member) != nullptr ||
        (member->kind == ObVarMemb && getVarMembExplInstDecl(member)))
        return;
    SmallObject *record = classRecord(member);
    SmallObject *tmpl = record != nullptr ? FindMatchReverse(record, member) : nullptr;
    if (tmpl == nullptr)
        return;
    SmallObject *cls = getMembOwner(member);
    Node *definition = getObBackRef(tmpl);
    if (definition == nullptr) {
        // The definition may still follow in the unit: the member is asked again after the parse.
        if (PassNo1 == 1)
            BodyLexemSentinel::DelayInstantiation(nullptr, member);
        return;
    }
    {
        InstantiationScope scope(cls, nullptr);
        if (Node *tree = instantiateBound(definition, cls)) {
            SaveInstantiationTree(tree, false, false);
            setObBackRef(member, tree);
            if (Node *init = Operand(tree, 0))
                setVarMembInitValue(member, init);
        }
    }
    checkAccessList(getAccessList(tmpl), cls);
}

Node *instantiateMemInit(SmallObject *member) {
    if (member == nullptr || member->kind != ObVarMemb)
        return nullptr;
    if (Node *present = getVarMembInitValue(member))
        return present;
    SmallObject *record = classRecord(member);
    SmallObject *tmpl = record != nullptr ? FindMatchReverse(record, member) : nullptr;
    Node *stored = tmpl != nullptr && tmpl->kind == ObVarMemb ? getVarMembInitValue(tmpl) : nullptr;
    if (stored == nullptr)
        return nullptr;
    SmallObject *cls = getMembOwner(member);
    Node *init = nullptr;
    {
        InstantiationScope scope(cls, nullptr);
        init = instantiateBound(stored, cls);
    }
    if (init == nullptr)
        return nullptr;
    setVarMembInitValue(member, init);
    checkAccessList(getAccessList(tmpl), cls);
    return init;
}

Node *InstantiateFunctionDefaultArgument(SmallObject *function, int position) {
    SmallObject *parameter = FunctionParam(function, position);
    if (parameter == nullptr || parameter->kind != ObFormPar)
        return nullptr;
    Node *stored = getFormParThunk(parameter);
    if (stored == nullptr) {
        SmallObject *origin = getTemplateOrigin(function, false, false);
        SmallObject *from = origin != nullptr ? FunctionParam(origin, position) : nullptr;
        stored = from != nullptr && from->kind == ObFormPar ? getFormParThunk(from) : nullptr;
    }
    if (stored == nullptr || getFormParThunkInstantiated(parameter))
        return stored;
    setFormParThunkInstantiated(parameter, true);
    Node *value = nullptr;
    {
        InstantiationScope scope(function, parameter);
        GlobVarSentinel<SmallObject *, &defaultArgumentInstance> instance(function);
        value = instantiateBound(stored, function);
    }
    if (value != nullptr)
        value = ProcessParamThunk(parameter, value);
    checkAccessList(getAccessList(parameter), function);
    setFormParThunk(parameter, value);
    // The instance's type holds its own defaults: a call of the function by name reads them there.
    TypeElem *type = getType(function);
    Node **defaults = type != nullptr ? getAllDefs(Btype(type)) : nullptr;
    const int index = position - 1 - (isNonStaticFunction(function) ? 1 : 0);
    if (defaults != nullptr && index >= 0 && index < getNumPars(Btype(type)))
        defaults[index] = value;
    return value;
}

void instantiateDefaultArguments(SmallObject *function) {
    TypeElem *type = function != nullptr ? getType(function) : nullptr;
    Node **defaults = type != nullptr ? getAllDefs(Btype(type)) : nullptr;
    if (defaults == nullptr || !isFunctionByTemplate(function))
        return;
    const int member = isNonStaticFunction(function) ? 1 : 0;
    for (int i = 0; i < getNumPars(Btype(type)); ++i)
        if (defaults[i] != nullptr)
            InstantiateFunctionDefaultArgument(function, i + 1 + member);
}

} // namespace QOR::FEC

// The instances of function templates. An instance is first declared: when a call needs the
// specialisation of a function template for its arguments, the existing instance is found by
// its signature name and type, or a new one is made with its record, its parameters and its
// substituted type. Its body is made when it is used, by replaying the template's stored body
// (TemplatesMemberBodies.cpp).
//
// The template arguments come from the deduction (TemplatesDeduction.cpp), which binds them in
// the template's parameters before the instance is made.

#include "compiler/front/semantics/TemplatesClassInstances.h"

#include "compiler/front/lexer/Suspended.h"
#include "compiler/front/semantics/AccessRights.h"
#include "compiler/front/semantics/CallServices.h"
#include "compiler/front/semantics/LookUp.h"
#include "compiler/front/semantics/Multicore.h"
#include "compiler/front/semantics/NameMangling.h"
#include "compiler/front/semantics/OverloadedSets.h"
#include "compiler/front/semantics/Semantics.h"
#include "compiler/front/semantics/TemplatesChecks.h"
#include "compiler/front/semantics/TemplatesInstances.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/front/semantics/Types2.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TTT.h"
#include "compiler/tree/TypeQueries.h"

namespace QOR::FEC {

using namespace IRI;

namespace {

const InstTypeMode kFull(instFull, false, false);

// An instance of tmpl with the instantiated type already in block under name, or null.
SmallObject *existingInstance(BlockTables *block, XSYM *name, SmallObject *tmpl, TypeElem *type) {
    for (SmallObject *o = FindInScopeInt(block, nullptr, name, 0, true, false); o != nullptr;
         o = FindInScopeInt(block, o, name, 0, true, false)) {
        SmallObject *record = getTmplInfo(o);
        if (record == nullptr)
            return o;
        if (record->kind == ObTemplInst && getTemplInstOrigin(record) == tmpl &&
            EQTypes(getType(o), type))
            return o;
    }
    return nullptr;
}

// The declared-only object of the instance, taking over what the template says of it.
SmallObject *newInstance(BlockTables *block, XSYM *name, SmallObject *tmpl) {
    SmallObject *inst = ReserveObject(block, tmpl->kind);
    setObXIdent(inst, name);
    IncludeInHashChain(block, inst);
    setStorage(inst, getStorage(tmpl));
    setType(inst, getType(tmpl));
    setAccess(inst, getAccess(tmpl));
    setDeleted(inst, getDeleted(tmpl));
    setConstexpr(inst, getConstexpr(tmpl));
    setInline(inst, getInline(tmpl));
    setFriends(inst, getFriends(tmpl));
    if (tmpl->kind == ObFunMemb) {
        setFunMembCtorDtor(inst, getFunMembCtorDtor(tmpl));
        setFunMembExplCtor(inst, getFunMembExplCtor(tmpl));
    }
    setBodyLexem(inst, getBodyLexem(tmpl));
    setForward(inst, 1);
    if (tmpl->kind != ObFunConv)
        setOverload(inst, nullptr);
    return inst;
}

// The instance record of inst, naming the template (and its own template) as matched by inst.
SmallObject *newRecord(BlockTables *block, SmallObject *inst, SmallObject *tmpl, SmallObject *own,
                       SmallObject *list, Node *actuals) {
    SmallObject *record = ReserveObject(block, ObTemplInst);
    CreateMatches(record);
    AddMatch(record, tmpl, inst);
    if (own != tmpl)
        AddMatch(record, own, inst);
    setTemplInstNumPar(record, list != nullptr ? getTemplParsNumPars(list) : 0);
    setTemplInstOrigin(record, tmpl);
    setTemplInstActuals(record, actuals);
    setTemplInstItself(record, inst);
    setTemplInstOwner(record, inst);
    setTmplInfo(inst, record);
    if (list != nullptr)
        setTemplParsCurrentInst(list, record);
    return record;
}

} // namespace

SmallObject *GenerateFunctionInstance(SmallObject *tmpl, Node *actuals, int *created) {
    *created = 0;
    SmallObject *list = templateParameterList(tmpl);
    SmallObject *own = list != nullptr ? getTemplParsOwnTmpl(list) : nullptr;
    if (own == nullptr)
        own = tmpl;
    SmallObject *owner = getMembOwner(tmpl);
    BlockTables *block = owner != nullptr ? getBlock(owner) : nullptr;
    if (block == nullptr)
        block = TTT::get_ttt()->getRootBlock();
    // The class instance that gives the template's own parameters their context; a function
    // taken over from a friend of a class instance has it from that friend.
    SmallObject *ownerInstance = instanceClassOf(tmpl);
    SmallObject *context = ownerInstance;
    if (context == nullptr && tmpl->kind == ObFun && getFunOrigin(tmpl) != nullptr)
        context = instanceClassOf(getFunOrigin(tmpl));

    TemplateSentinel bindings(false);
    if (actuals != nullptr) {
        SetTemplateParametersEx(tmpl, actuals, bindings, true);
    } else {
        actuals = MakeActualList(tmpl, false);
        if (ownerInstance != nullptr)
            SetTemplateParametersEx(ownerInstance, nullptr, bindings, false);
    }
    SmallObject *inst = nullptr;
    TypeElem *type =
        keepDefaults(InstantiateType(getType(tmpl), context, actuals, kFull, false), getType(tmpl));
    XSYM *name = MakeTemplateSignature(tmpl, actuals);
    if (type != nullptr)
        inst = existingInstance(block, name, tmpl, type);
    if (type != nullptr && inst == nullptr) {
        *created = 1;
        inst = newInstance(block, name, tmpl);
        GlobVarSentinel<Node *, &currentAccessList> access(createAccessList(inst, false));
        GlobVarSentinel<int32_t, &templateAccessChecking> checking(2);
        GlobVarSentinel<bool, &templateErrorChecking> errors(true);
        GlobVarSentinel<SmallObject *, &defaultProcessing> noDefault(nullptr);
        SmallObject *record = newRecord(block, inst, tmpl, own, list, actuals);
        const bool self = owner != nullptr && owner->kind == ObClass && !isTemplate(owner) &&
                          isNonStaticFunction(tmpl);
        // The template's parameters: a pack among them makes one per element.
        const int count = getNumPars(Btype(getType(own))) + (self ? 1 : 0);
        const int friends = getFriends(own) != 0 ? getFriends(own) : getFriends(tmpl);
        if (count != 0 || friends != 0 || (owner != nullptr && owner->kind == ObClass)) {
            BlockTables *params = InitFunction(inst, 0, owner);
            copyParameters(getBlock(own), params, count, friends, context, record, actuals, inst,
                           kFull);
        }
        if (multicore() && isDsp(tmpl, false))
            type = addDsp(type);
        setType(inst, type);
        if (Node *exceptions = getExceptions(tmpl))
            setExceptions(inst, instantiateExceptions(exceptions, inst, kFull));
        setMembOwner(inst, owner);
        CreateDistortedName(inst);
    }
    NullTemplateParameters(tmpl, false);
    NullTemplateParametersEx(owner, false);
    bindings.restoreInst();
    return inst;
}

void makeFunctionInstantiationCtx(SmallObject *tmpl, SmallObject *inst, bool save, bool force) {
    if (inst == nullptr || !getForward(inst) || getExplSpec(inst))
        return;
    if (force || !instIrrealContextCheck(inst))
        MakeFunctionInstantiation(tmpl, inst, save, force);
}

} // namespace QOR::FEC

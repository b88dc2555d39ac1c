// The bodies of member functions of class instances. A member is only declared when its class
// instance is made; its body is made when the member is used, by replaying the stored tokens of
// the template's member with the class's parameters bound to the instance's arguments. While the
// unit is being parsed the request waits in the queue of instantiations, which is drained after
// the parse and after every replayed body, batch after batch.
//
// Function templates are not made here: their uses stay refused as not available.

#include "compiler/front/semantics/TemplatesClassInstances.h"

#include "compiler/base/kernel/Unavailable.h"
#include "compiler/front/lexer/Suspended.h"
#include "compiler/front/semantics/AccessRights.h"
#include "compiler/front/semantics/Context.h"
#include "compiler/front/semantics/DeclarationServices.h"
#include "compiler/front/semantics/ExpressionTyping.h"
#include "compiler/front/semantics/Semantics.h"
#include "compiler/front/semantics/Table.h"
#include "compiler/front/semantics/TemplatesBodies.h"
#include "compiler/front/semantics/TemplatesChecks.h"
#include "compiler/front/semantics/TemplatesCodes.h"
#include "compiler/front/semantics/TemplatesInstances.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TypeChains.h"

#include <utility>
#include <vector>

namespace QOR::FEC {

using namespace IRI;

namespace {

// The class instance a member function belongs to, when it was made from a template.
SmallObject *instanceClass(SmallObject *f) {
    SmallObject *owner = f != nullptr ? getMembOwner(f) : nullptr;
    return owner != nullptr && owner->kind == ObClass && isClassByTemplate(owner) ? owner : nullptr;
}

bool isMemberKind(SmallObject *f) {
    return f != nullptr && (f->kind == ObFunMemb || f->kind == ObFunConv);
}

// The template member's definition copied for the instance: its locals first, then a copy of
// the tree without its successors, rewritten for the instance; a constructor gets its complete
// list of initialisations. Null when the copy cannot be made.
Node *instantiateDefinition(SmallObject *member, SmallObject *inst, SmallObject *cls,
                            SmallObject *record) {
    BlockTables *block = getBlock(inst);
    if (block == nullptr)
        block = InitFunction(inst, 0, cls);
    makeBlockInstantiation(getBlock(member), block, GiveBlockSize(block), inst, record,
                           getTemplInstActuals(record), inst);
    Node *definition = getObBackRef(member);
    Node *next = Down(definition);
    Down(definition) = nullptr;
    Node *tree = clone_tree(definition, true, true);
    Down(definition) = next;
    if (Right(tree) != nullptr) {
        for_all(Right(tree), pass1ButList, false);
        for_all(Right(tree), pass1a, false);
    }
    if (InstantiateTree(tree, inst, InstTypeMode(instFull, false, false)) == nullptr)
        return nullptr;
    if (inst->kind == ObFunMemb && getCtorDtor(inst) == 1 && !getFunMembNoCtorInits(inst)) {
        if (Node *holder = Right(tree)) {
            AddScope(cls);
            AddScope(inst);
            Node *list = MakeCtorInitList(Down(holder));
            RemoveScope(false);
            RemoveScope(false);
            if (Down(holder) != list) {
                Down(holder) = list;
                if (list != nullptr)
                    Up(list) = holder;
            }
        }
    }
    SetSem(tree, inst, true);
    return tree;
}

} // namespace

void MakeFunctionInstantiation(SmallObject *tmpl, SmallObject *inst, bool save, bool force) {
    (void)force;
    BodyLexemSentinel replay(tmpl, inst);
    if (replay.Skip())
        return;
    SmallObject *cls = instanceClass(inst);
    if (!isMemberKind(inst) || cls == nullptr)
        notAvailable("function template instantiation");
    InstanceScopeSentinel scope(inst);
    TemplateSentinel bindings(false);
    GlobVarSentinel<int32_t, &templateAccessChecking> access(1);
    GlobVarSentinel<bool, &templateErrorChecking> errors(true);
    PostponedModeSentinel postponed(false);
    GlobVarSentinel<SmallObject *, &defaultProcessing> noDefault(nullptr);
    if (!getForward(inst) || getExplSpec(inst))
        return;
    setForward(inst, 0);

    SmallObject *record = getClassTmplInfo(cls);
    SmallObject *member = FindMatchReverse(record, inst);
    if (member == nullptr)
        return;
    SetTemplateParametersEx(cls, nullptr, bindings, false);
    Node *tree = nullptr;
    if (getBodyLexem(member) != nullptr) {
        BodyLexemSentinel::Original = member;
        replay.templ = member;
        replay.Parse();
        tree = getObBackRef(inst);
    } else if (getObBackRef(member) != nullptr) {
        tree = instantiateDefinition(member, inst, cls, record);
    }
    NullTemplateParametersEx(cls, false);
    bindings.restoreInst();
    BodyLexemSentinel::InstantiateSuspendedFunction();
    if (tree == nullptr || !save)
        return;
    SaveInstantiationTree(tree, false, false);
    checkAccessList(getAccessList(member), inst);
}

void MakeFunMembInstantiation(SmallObject *member, bool force, bool delay) {
    if (member == nullptr || !getForward(member))
        return;
    SmallObject *cls = instanceClass(member);
    if (cls == nullptr)
        return;
    SmallObject *record = getClassTmplInfo(cls);
    SmallObject *origin = getTemplInstOrigin(record);
    SmallObject *source = FindMatchReverse(record, member);
    if (source == nullptr)
        return;
    // Only the parse has a queue to wait in: a request made after it is served at once, so that
    // a virtual member of a class first made then still gets its body.
    if (((getBodyLexem(source) == nullptr && PassNo1 == 1) || delay) && PassNo1 <= 1) {
        BodyLexemSentinel::DelayInstantiation(origin, member);
        return;
    }
    if (getBodyLexem(member) == nullptr)
        setBodyLexem(member, getBodyLexem(source));
    MakeFunctionInstantiation(origin, member, true, force);
}

void makeFunMembInstantiationCtx(SmallObject *function, bool force) {
    if (function == nullptr || !getForward(function))
        return;
    if (instanceClass(function) == nullptr) {
        if (isFunctionByTemplate(function))
            notAvailable("function template instantiation");
        return;
    }
    if (force || !instIrrealContextCheck(function))
        MakeFunMembInstantiation(function, force, false);
}

void BodyLexemSentinel::InstantiateSuspendedFunction() {
    while (!DelayedInstantiation.empty()) {
        std::vector<std::pair<SmallObject *, SmallObject *>> batch;
        batch.swap(DelayedInstantiation);
        for (auto &[tmpl, inst] : batch) {
            if (inst == nullptr)
                continue;
            if (inst->kind == ObVarMemb)
                InstantiateStaticVarMemb(inst);
            else if (inst->kind == ObFun || isMemberKind(inst))
                MakeFunctionInstantiation(tmpl, inst, true, true);
        }
    }
}

void InstantiateSuspendedFunction() { BodyLexemSentinel::InstantiateSuspendedFunction(); }

} // namespace QOR::FEC

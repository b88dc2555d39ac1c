// The bodies of function instances and of member functions of class instances. An instance is
// only declared when it is made (with its class, or by the function template's instance table);
// its body is made when it is used, by replaying the stored tokens of the template's function
// with the template's parameters bound to the instance's arguments. While the unit is being
// parsed the request waits in the queue of instantiations, which is drained after the parse and
// after every replayed body, batch after batch.

#include "compiler/front/semantics/TemplatesClassInstances.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/front/lexer/Suspended.h"
#include "compiler/front/semantics/AccessRights.h"
#include "compiler/front/semantics/Context.h"
#include "compiler/front/semantics/DeclarationServices.h"
#include "compiler/front/semantics/ExpressionTyping.h"
#include "compiler/front/semantics/Semantics.h"
#include "compiler/front/semantics/SpecialFuns.h"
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
#include "compiler/tree/Verbalize.h"

#include <optional>
#include <utility>
#include <vector>

namespace QOR::FEC {

using namespace IRI;

namespace {

bool isMemberKind(SmallObject *f) {
    return f != nullptr && (f->kind == ObFunMemb || f->kind == ObFunConv);
}

// A friend function of a class instance, copied into its friend block, has its body made as the
// members' are.
bool isInstanceFriend(SmallObject *f) {
    return f != nullptr && f->kind == ObFun && !isTemplate(f) && instanceClassOf(f) != nullptr;
}

// A function that a friend of a class instance declared stands for the friend's copy, which
// makes its body.
SmallObject *bodyMaker(SmallObject *f) {
    SmallObject *origin = f != nullptr && f->kind == ObFun ? getFunOrigin(f) : nullptr;
    return origin != nullptr && origin != f && isInstanceFriend(origin) ? origin : f;
}

// The template member's definition copied for the instance: its locals first, then a copy of
// the tree without its successors, rewritten for the instance; a constructor gets its complete
// list of initialisations. Null when the copy cannot be made.
Node *instantiateDefinition(SmallObject *member, SmallObject *inst, SmallObject *cls,
                            SmallObject *record) {
    BlockTables *block = getBlock(inst);
    if (block == nullptr)
        block = InitFunction(inst, 0, cls);
    // The template's locals follow its parameters (this first for a non-static member) and its
    // friend records; the instance may have more of either (a pack made one parameter per
    // element, a friend's copy records its class before its body is made).
    const int start = getFirstParNum(member) - 1 + getNumPars(member) + getFriends(member);
    Node *definition = getObBackRef(member);
    {
        // A local entity without a declaration of its own reports at the definition.
        std::optional<PosSentinel> position;
        if (definition != nullptr && Line(definition) != 0)
            position.emplace(Pos(definition));
        makeBlockInstantiation(getBlock(member), block, start, inst, record,
                               getTemplInstActuals(record), inst);
    }
    Node *tree = cloneWithoutChild(definition, true);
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

SmallObject *instanceClassOf(SmallObject *member) {
    SmallObject *owner = member != nullptr ? getMembOwner(member) : nullptr;
    return owner != nullptr && owner->kind == ObClass && isClassByTemplate(owner) ? owner : nullptr;
}

Node *cloneWithoutChild(Node *tree, bool full) {
    if (tree == nullptr)
        return nullptr;
    Node *child = Down(tree);
    Down(tree) = nullptr;
    Node *copy = clone_tree(tree, full, full);
    Down(tree) = child;
    return copy;
}

namespace {

// The record a body is made from: a function instance's own, a member's that of its class
// instance; null when no template made the function.
SmallObject *bodyRecord(SmallObject *f) {
    if (isTrueFunctionByTemplate(f))
        return getTmplInfo(f);
    SmallObject *cls = isMemberKind(f) || isInstanceFriend(f) ? instanceClassOf(f) : nullptr;
    return cls != nullptr ? getClassTmplInfo(cls) : nullptr;
}

// The object whose parameters are bound for the body of f: f itself for a function instance,
// else its class instance.
SmallObject *boundObject(SmallObject *f) {
    return isTrueFunctionByTemplate(f) ? f : instanceClassOf(f);
}

// Counts an open body of the function template whose parameter list is list; false after error
// 612 when too many are open.
bool enterBody(SmallObject *list, SmallObject *record, SmallObject *inst) {
    if (list == nullptr)
        return true;
    if (getTemplParsLevelInst(list) > kInstantiationDepthLimit) {
        MakeError(errorInstantiationRecursion, nullptr, kInstantiationDepthLimit,
                  VerbalizeObject(inst, false, false, false));
        return false;
    }
    setTemplParsLevelInst(list, getTemplParsLevelInst(list) + 1);
    setTemplParsCurrentInst(list, record);
    return true;
}

// A function template that a friend of a class instance took over is made through that friend:
// the friend's instance for the same arguments gets the friend classes and the body, and inst,
// which its calls are moved to, takes its definition and locals over. An origin that leads back
// to inst would make it again and again: nothing is made then.
void instantiateThroughOrigin(SmallObject *origin, SmallObject *inst) {
    SmallObject *record = getTmplInfo(inst);
    if (record == nullptr)
        return;
    int created = 0;
    SmallObject *made = GenerateFunctionInstance(origin, getTemplInstActuals(record), &created);
    if (made == nullptr || made == inst)
        return;
    for (int j = 1; j <= getFriends(inst); ++j)
        FormFriend(made, getFriend(inst, j), getMembOwner(made), false);
    MakeFunctionInstantiation(origin, made, true, true);
    setFunMoved(made, inst);
    setObBackRef(inst, getObBackRef(made));
    setFunLocals(inst, getFunLocals(made));
}

} // namespace

void MakeFunctionInstantiation(SmallObject *tmpl, SmallObject *inst, bool save, bool force) {
    BodyLexemSentinel replay(tmpl, inst);
    if (replay.Skip())
        return;
    InstanceScopeSentinel scope(inst);
    TemplateSentinel bindings(false);
    InstantiationScope instantiation(inst, nullptr);
    if (!getForward(inst) || getExplSpec(inst))
        return;
    // After `extern template` the body comes from the unit that instantiates it explicitly; an
    // inline function may still be made here when it is asked for with force.
    if (getExplInstDecl(inst) && !(force && getInline(inst)))
        return;
    if (tmpl->kind == ObFun && getFunOrigin(tmpl) != nullptr && getFunOrigin(tmpl) != tmpl) {
        instantiateThroughOrigin(getFunOrigin(tmpl), inst);
        return;
    }
    SmallObject *record = bodyRecord(inst);
    SmallObject *bound = boundObject(inst);
    if (record == nullptr || bound == nullptr)
        return;
    SmallObject *source = FindMatchReverse(record, inst);
    if (source == nullptr)
        return;
    // A function template seen only declared so far waits for the end of the unit.
    SmallObject *list = isTrueFunctionByTemplate(inst) ? templateParameterList(source) : nullptr;
    SmallObject *own = list != nullptr ? getTemplParsOwnTmpl(list) : nullptr;
    // One that an evaluation needs is made now when its definition is there.
    const bool now =
        inst == BodyLexemSentinel::Immediate &&
        (getObBackRef(source) != nullptr || (own != nullptr && getObBackRef(own) != nullptr));
    if (list != nullptr && PassNo1 == 1 && getBodyLexem(source) == nullptr &&
        (own == nullptr || getBodyLexem(own) == nullptr) && !now) {
        BodyLexemSentinel::DelayInstantiation(source, inst);
        return;
    }
    setForward(inst, 0);
    if (!enterBody(list, record, inst))
        return;
    // The template that owns the parameter list supplies what the instance's own template lacks
    // (the body of a member template lies with the class template's member).
    if (getBodyLexem(source) == nullptr && own != nullptr &&
        (getBodyLexem(own) != nullptr || getObBackRef(source) == nullptr))
        source = own;
    SetTemplateParametersEx(bound, nullptr, bindings, false);
    const int errorsBefore = ErrStatistics.errors;
    const bool defined = getBodyLexem(source) != nullptr || getObBackRef(source) != nullptr;
    Node *tree = nullptr;
    if (getBodyLexem(source) != nullptr) {
        BodyLexemSentinel::Original = source;
        replay.templ = source;
        replay.Parse();
        tree = getObBackRef(inst);
        // What the body asked for is made while this body still counts as open, so that a
        // template that calls itself with ever new arguments ends with error 612. A body made
        // for an evaluation during the parse leaves it queued for the end of the unit.
        if (PassNo1 > 1)
            BodyLexemSentinel::InstantiateSuspendedFunction();
    } else if (getObBackRef(source) != nullptr) {
        tree = instantiateDefinition(source, inst, getMembOwner(inst), record);
    }
    // A template that has a body gives every instance one, or an error says why not: else the
    // unit would compile and its calls fail only when it is linked.
    if (defined && tree == nullptr && ErrStatistics.errors == errorsBefore)
        MakeError(errorFunctionTemplateInstantiation, nullptr,
                  VerbalizeObject(inst, false, false, false));
    NullTemplateParametersEx(bound, false);
    bindings.restoreInst();
    // A friend's copy defines the function it moved to.
    if (SmallObject *to = inst->kind == ObFun ? getFunMoved(inst) : nullptr;
        tree != nullptr && to != nullptr && isInstanceFriend(inst)) {
        SetSem(tree, to, true);
        setFunForward(to, false);
    }
    if (tree != nullptr && save) {
        SaveInstantiationTree(tree, false, false);
        checkAccessList(getAccessList(source), inst);
        // A function instance keeps the checks its declaration met (a private type in its
        // signature); a member copied with its class shares its template member's list.
        if (Node *own = getAccessList(inst); own != getAccessList(source))
            checkAccessList(own, inst);
        CheckOperatorFunctionAfterInstantiation(inst);
    }
    // The body stays open while its calls are typed, which makes the instances they need.
    if (list != nullptr)
        setTemplParsLevelInst(list, getTemplParsLevelInst(list) - 1);
}

void MakeFunMembInstantiation(SmallObject *member, bool force, bool delay) {
    member = bodyMaker(member);
    if (member == nullptr || !getForward(member))
        return;
    SmallObject *record = bodyRecord(member);
    if (record == nullptr)
        return;
    SmallObject *origin = getTemplInstOrigin(record);
    SmallObject *source = FindMatchReverse(record, member);
    if (source == nullptr)
        return;
    // Only the parse has a queue to wait in: a request made after it is served at once, so that
    // a virtual member of a class first made then still gets its body.
    const bool now = member == BodyLexemSentinel::Immediate;
    if (((getBodyLexem(source) == nullptr && PassNo1 == 1 && !now) || delay) && PassNo1 <= 1) {
        BodyLexemSentinel::DelayInstantiation(origin, member);
    } else {
        if (getBodyLexem(member) == nullptr)
            setBodyLexem(member, getBodyLexem(source));
        MakeFunctionInstantiation(origin, member, true, force);
    }
    // An object made by a constructor during the parse is destroyed by code made after it: the
    // class's destructor waits in the queue with it.
    if (PassNo1 <= 1 && member->kind == ObFunMemb && getCtorDtor(member) == 1)
        if (SmallObject *dtor = FindDtorInClass(getMembOwner(member));
            dtor != nullptr && getForward(dtor))
            MakeFunMembInstantiation(dtor, false, true);
}

void instantiateForEvaluation(SmallObject *function) {
    if (function == nullptr || !getForward(function) || !getConstexpr(function) ||
        getExplSpec(function) || BodyLexemSentinel::Immediate == function)
        return;
    SmallObject *outer = BodyLexemSentinel::Immediate;
    BodyLexemSentinel::Immediate = function;
    MakeFunMembInstantiation(function, true, false);
    BodyLexemSentinel::Immediate = outer;
}

void makeFunMembInstantiationCtx(SmallObject *function, bool force) {
    function = bodyMaker(function);
    if (function == nullptr || !getForward(function) || bodyRecord(function) == nullptr)
        return;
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
            // An instance whose calls moved to another function made the body for it.
            if (inst->kind == ObFun && getTmplInfo(inst) != nullptr) {
                if (SmallObject *to = getFunMoved(inst); to != nullptr) {
                    if (Node *tree = getObBackRef(inst); tree != nullptr)
                        SetSem(tree, to, true);
                    setFunForward(to, getForward(inst));
                }
            }
        }
    }
}

void InstantiateSuspendedFunction() { BodyLexemSentinel::InstantiateSuspendedFunction(); }

} // namespace QOR::FEC

// The declarations in a function body made from a template that declare more than an object of
// the body: a function declared in a block, which in each instance stands for the function of
// its instantiated type in the nearest enclosing namespace (declared there when the namespace
// has none yet), and a local class, which each instance makes complete at once from the
// template's, with the bodies of its member functions.

#include "compiler/front/semantics/TemplatesClassInstances.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/front/semantics/Declarations.h"
#include "compiler/front/semantics/Initialisation.h"
#include "compiler/front/semantics/ScopeDisplay.h"
#include "compiler/front/semantics/TemplatesInstances.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/front/semantics/Types2.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"
#include "compiler/tree/Verbalize.h"

namespace QOR::FEC {

using namespace IRI;

namespace {

const InstTypeMode kFull(instFull, false, false);

// The nearest namespace around the object; null for the global scope.
SmallObject *enclosingNamespace(SmallObject *object) {
    SmallObject *o = object;
    while (o != nullptr && o->kind != ObNamsp)
        o = getMembOwner(o);
    return o;
}

// The namespace's own declaration of a function that a block declared first: visible to
// ordinary lookup only once the namespace declares it too.
SmallObject *declareInNamespace(BlockTables *block, SmallObject *ns, SmallObject *local) {
    SmallObject *f = DuplicateObjectToBlock(block, local);
    f->hashChain = nullptr;
    setFunLocals(f, nullptr);
    giveParameters(f);
    setFunOwner(f, ns);
    setFunMoved(f, nullptr);
    setFunFromInner(f, 1);
    enterOverloadChain(block, f, getObXIdent(f));
    return f;
}

// The default arguments of the function's parameters, copied in the template's terms, made for
// the instance.
void instantiateDefaults(SmallObject *f, int count, SmallObject *inst) {
    for (int i = 1; i <= count; ++i) {
        SmallObject *parameter = FunctionParam(f, i);
        Node *written = parameter != nullptr ? getFormParThunk(parameter) : nullptr;
        if (written == nullptr)
            continue;
        Node *value = InstantiateTree(clone_tree(written, false, false), inst, kFull);
        setFormParThunk(parameter,
                        value != nullptr ? ProcessParamThunk(parameter, value) : nullptr);
    }
}

} // namespace

void instantiateLocalFunction(SmallObject *copy, SmallObject *pattern, SmallObject *inst,
                              SmallObject *record, Node *actuals, SmallObject *owner) {
    TypeElem *type = InstantiateType(getType(pattern), inst, actuals, kFull, false);
    if (type == nullptr || NUM(type, true) != TT_FUNC) {
        setObMode(copy, ObUndefined);
        return;
    }
    setType(copy, type);
    BlockTables *params = InitFunction(copy, 0, owner);
    copyParameters(getBlock(pattern), params, getNumPars(type), 0, inst, record, actuals, copy,
                   kFull);
    instantiateDefaults(copy, getNumPars(type), inst);

    SmallObject *ns = enclosingNamespace(owner);
    BlockTables *block = getBlock(ns != nullptr ? ns : DisplayScope(0));
    bool exact = false;
    SmallObject *same = TemplateFindSameFunction(block, type, ObFun, getObXIdent(copy), nullptr,
                                                 nullptr, nullptr, false, exact, 0);
    if (same == nullptr || !exact || isTemplate(same)) {
        setFunMoved(copy, declareInNamespace(block, ns, copy));
        return;
    }
    if (!EQTypes(getRetType(Btype(getType(same))), getRetType(Btype(type)))) {
        MakeError(errorRedeclarationMismatch, nullptr, VerbalizeObject(copy, false, false, false));
        return;
    }
    setFunMoved(copy, same);
}

void InstantiateLocalClass(SmallObject *copy, SmallObject *source, SmallObject *owner,
                           BlockTables *block) {
    const bool defined = !getForward(source);
    if (copy != source && defined)
        InitClass(copy);
    setClassForward(copy, defined ? 0 : 1);
    setClassOwner(copy, owner);
    setClassAccess(copy, getClassAccess(source));
    setClassType(copy, createClassType(copy, int(getHash(copy))));
    SmallObject *record = ReserveObject(block, ObTemplInst);
    setTemplInstItself(record, copy);
    setTemplInstOwner(record, copy);
    setTemplInstOrigin(record, source);
    CreateMatches(record);
    AddMatch(record, source, copy);
    setClassTmplInfo(copy, record);
    if (!defined) {
        setClassLocals(copy, nullptr);
        return;
    }
    setClassNumBase(copy, getClassNumBase(source));
    setClassDtor(copy, getClassDtor(source));
    setClassCtor(copy, getClassCtor(source));
    setClassFinal(copy, getClassFinal(source));
    if (!MakeMembersInstantiation(copy, source, getClassLocals(source), getClassLocals(copy),
                                  nullptr, record, nullptr, true))
        return;
    // A closure is completed, and its members made, when its lambda is (Lambdas.cpp).
    if (getClassLambda(source))
        return;
    completeClassInstance(copy, source, record, true);
    SaveDebugNode(copy);
    // The bodies are made while the arguments of the enclosing instance are still bound.
    BlockTables *members = getClassLocals(copy);
    for (int i = 0; i < GiveBlockSize(members); ++i)
        if (SmallObject *m = GiveObjectByNum(i, members);
            m != nullptr && (m->kind == ObFunMemb || m->kind == ObFunConv) && getForward(m))
            MakeFunMembInstantiation(m, true, false);
}

} // namespace QOR::FEC

// Lambda expressions. A lambda becomes a closure class named "__lambdaN$", one public data member
// per captured entity (named after it with a "$"), a closure constructor that takes one
// reference per capture and initialises the members from them, and a call operator; the
// expression itself becomes the construction of a closure object from the captured entities. A
// lambda that can capture nothing has its body in a static member "static_function", which the
// call operator calls and a conversion function hands out as a function pointer.
//
// The body is typed when the lambda closes, while the scopes around it are still open; its uses
// of the enclosing function's entities are captured then (LambdaCaptures.cpp), and only then are
// the closure constructor and the closure object made. In a template the lambda is kept as a
// LAMBDA node and its body as the call function's definition; the tree instantiator hands the
// node over in each instance, where the closure the instance's block copied is completed.

#include "compiler/front/semantics/Lambdas.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/front/lexer/Words.h"
#include "compiler/front/semantics/CallReturn.h"
#include "compiler/front/semantics/ClassEnum.h"
#include "compiler/front/semantics/ClassLayout.h"
#include "compiler/front/semantics/ConstExpression.h"
#include "compiler/front/semantics/Context.h"
#include "compiler/front/semantics/DeclarationServices.h"
#include "compiler/front/semantics/ExpressionTyping.h"
#include "compiler/front/semantics/LambdasShared.h"
#include "compiler/front/semantics/Neighbours.h"
#include "compiler/front/semantics/ParserServices.h"
#include "compiler/front/semantics/RunTime.h"
#include "compiler/front/semantics/Semantics.h"
#include "compiler/front/semantics/Table.h"
#include "compiler/front/semantics/TemplateStack.h"
#include "compiler/front/semantics/Templates.h"
#include "compiler/front/semantics/TemplatesClassInstances.h"
#include "compiler/front/semantics/TemplatesInstances.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/front/semantics/TreeType.h"
#include "compiler/front/semantics/Types2.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TTTContainers.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace QOR::FEC {

using namespace IRI;
using namespace lambdas;

namespace {

// Counts every lambda of the unit, to name its closure class.
int lambdaNumber = 0;

// The descriptors of the lambdas made in instances, by closure class: a tree copied twice for
// one instance (an auto variable's initialiser is deduced from a copy of its own) makes its
// lambda once.
std::map<SmallObject *, LambdaDescriptor *> instanceLambdas;

// While a lambda body is parsed its call function is the context, so that what is typed there
// at once (a local's initialiser) captures as the body's typing does; the contexts around the
// lambdas being parsed wait here, innermost last.
std::vector<SmallObject *> enclosingContexts;

void enterBody(SmallObject *f) {
    enclosingContexts.push_back(GetContext());
    SetContext(f);
    AddScope(f);
}

void leaveBody() {
    RemoveScope(false);
    if (!enclosingContexts.empty()) {
        SetContext(enclosingContexts.back());
        enclosingContexts.pop_back();
    }
}

} // namespace

void InitLambdas() {
    lambdaNumber = 0;
    instanceLambdas.clear();
    enclosingContexts.clear();
}

// ---- The closure class and its constructor ----

namespace {

SmallObject *createLambdaClass() {
    char name[32];
    std::snprintf(name, sizeof name, "__lambda%d$", lambdaNumber++);
    SmallObject *owner = DisplayTop();
    SmallObject *cls = AddId(PutStand(name), ObClass, nullptr);
    if (cls == nullptr)
        return nullptr;
    setClassOwner(cls, owner);
    setClassType(cls, createClassType(cls));
    setClassMode(cls, CM_CLASS);
    setClassForward(cls, 1);
    setClassAccess(cls, AC_NONE);
    setClassLambda(cls, true);
    InitClass(cls);
    AddScope(cls);
    return cls;
}

// The closure constructor ctor of cls, with only this so far.
SmallObject *setUpClosureCtor(SmallObject *ctor, SmallObject *cls) {
    setFunMembMode(ctor, ST_MEMBER);
    setFunMembAccess(ctor, AC_PUBLIC);
    setFunMembCtorDtor(ctor, 1);
    setFunMembForward(ctor, true);
    setFunMembUnfinished(ctor, true);
    setMembOwner(ctor, cls);
    setLinkage(ctor, LK_CPP);
    BlockTables *locals = InitFunction(ctor, 1, nullptr);
    StoreOwner(locals, ctor);
    FormThisLow(GiveObjectByNum(0, locals), locals, addConst(addPtr(getClassType(cls))));
    return ctor;
}

SmallObject *createClosureCtor(SmallObject *cls) {
    SmallObject *ctor = AddId(getObXIdent(cls), ObFunMemb, getClassLocals(cls));
    return ctor != nullptr ? setUpClosureCtor(ctor, cls) : nullptr;
}

} // namespace

LambdaDescriptor *createLambdaContext() {
    auto *d = new (AllocTTT) LambdaDescriptor();
    d->owner = createLambdaClass();
    if (d->owner != nullptr)
        setClosureCtor(d, createClosureCtor(d->owner));
    setCaptureArgs(d, CreateInitList(N_LIST));
    newLambdaLevel(d);
    return d;
}

// ---- The call operator ----

namespace {

// The parameters of f after its object parameter.
std::vector<SmallObject *> ownParameters(SmallObject *f) {
    std::vector<SmallObject *> out;
    BlockTables *block = getBlock(f);
    for (int i = 1; block != nullptr && i < GiveBlockSize(block); ++i) {
        SmallObject *p = GiveObjectByNum(i, block);
        if (p != nullptr && getObMode(p) == ObFormPar)
            out.push_back(p);
    }
    return out;
}

// Parameters of a lambda take no defaults: the first one reported, all of them dropped.
void dropDefaults(SmallObject *op) {
    TypeElem *type = getType(op);
    if (type == nullptr)
        return;
    bool any = false;
    for (SmallObject *p : ownParameters(op))
        if (getFormParThunk(p) != nullptr) {
            any = true;
            setFormParThunk(p, nullptr);
        }
    Node **defaults = getAllDefs(Btype(type));
    for (int i = 0; defaults != nullptr && i < getNumPars(Btype(type)); ++i)
        if (defaults[i] != nullptr)
            any = true;
    if (!any)
        return;
    MakeError(errorLambdaParameterDefault, nullptr);
    const int n = getNumPars(Btype(type));
    std::vector<Btype> params;
    for (int i = 0; i < n; ++i)
        params.push_back(getParamType(Btype(type), i));
    setFunMembType(op, static_cast<TypeElem *>(addFunType(
                           n, getRetType(Btype(type)), n > 0 ? params.data() : nullptr, nullptr,
                           getEllipsis(Btype(type)), getFunC(Btype(type)), getFunV(Btype(type)),
                           getFunLink(Btype(type)), getFunModf(Btype(type)), getFunRef(Btype(type)),
                           getFunExceptions(type))));
}

// A member function of the closure named as the call operator, with only this: a const function
// without parameters returning auto.
SmallObject *declaredOperator(SmallObject *cls) {
    SmallObject *op = AddId(NameCall, ObFunMemb, getClassLocals(cls));
    if (op == nullptr)
        return nullptr;
    setFunMembMode(op, ST_MEMBER);
    setFunMembAccess(op, AC_PUBLIC);
    setFunMembForward(op, true);
    setMembOwner(op, cls);
    setLinkage(op, LK_CPP);
    setFunMembType(
        op, static_cast<TypeElem *>(addFunType(0, createAutoType(false), nullptr, nullptr, false,
                                               true, false, LK_CPP, 0, RQ_NONE, nullptr)));
    BlockTables *locals = InitFunction(op, 1, nullptr);
    StoreOwner(locals, op);
    FormThisLow(GiveObjectByNum(0, locals), locals, nullptr);
    return op;
}

// The operator the parser built, moved into the closure's block with its parameter block.
SmallObject *movedOperator(SmallObject *parsed, SmallObject *cls) {
    BlockTables *members = getClassLocals(cls);
    SmallObject *op = ReserveObject(members, ObFunMemb);
    CopyObject(op, parsed);
    setObMode(op, ObFunMemb);
    IncludeInHashChain(members, op);
    BlockTables *locals = getBlock(parsed);
    setBlock(op, locals);
    setFunMembOwner(op, cls);
    setFunMembMode(op, ST_MEMBER);
    setFunMembAccess(op, AC_PUBLIC);
    setFunMembForward(op, true);
    setLinkage(op, LK_CPP);
    if (locals != nullptr)
        StoreOwner(locals, op);
    return op;
}

// The static function that holds the body of a lambda that captures nothing: the operator
// without this, its parameters copied into a block of its own.
SmallObject *staticFunction(SmallObject *op, SmallObject *cls) {
    BlockTables *members = getClassLocals(cls);
    SmallObject *s = AddId(PutStand("static_function"), ObFunMemb, members);
    if (s == nullptr)
        return nullptr;
    setFunMembMode(s, ST_STATIC);
    setFunMembAccess(s, AC_PUBLIC);
    setFunMembForward(s, true);
    setMembOwner(s, cls);
    setLinkage(s, LK_CPP);
    setFunMembType(s, setFunCV(getType(op), false, false));
    setFunMembExceptions(s, getFunMembExceptions(op));
    BlockTables *locals = InitFunction(s, 0, nullptr);
    StoreOwner(locals, s);
    for (SmallObject *p : ownParameters(op)) {
        SmallObject *copy = ReserveObject(locals, ObFormPar);
        CopyObject(copy, p);
        setFormParScope(copy, locals);
        if (getObXIdent(copy) != nullptr)
            IncludeInHashChain(locals, copy);
    }
    return s;
}

} // namespace

SmallObject *createLambdaOperator(SmallObject *parsed) {
    LambdaDescriptor *d = currentLambdaDescriptor();
    SmallObject *cls = d != nullptr ? closureOf(d) : nullptr;
    if (cls == nullptr)
        return nullptr;
    SmallObject *op = nullptr;
    if (parsed != nullptr) {
        RemoveScope(false);
        op = movedOperator(parsed, cls);
        FormThis(op, constOperator(op), false);
    } else {
        op = declaredOperator(cls);
    }
    if (op == nullptr)
        return nullptr;
    // this points to a closure as const as the operator.
    if (SmallObject *self = thisOf(op)) {
        TypeElem *object = getClassType(cls);
        if (constOperator(op))
            object = addConst(object);
        setFormParType(self, addConst(addPtr(object)));
    }
    setObHidden(op, op);
    setCallFunction(d, op);
    dropDefaults(op);
    if (captureDefault(d) != LCM_NONE || d->count > 0 || captureCount(d) > 0) {
        setFunMembLambda(op, true);
        enterBody(op);
        return op;
    }
    SmallObject *s = staticFunction(op, cls);
    if (s == nullptr)
        return op;
    setFunMembInline(op, 1);
    setCallFunction(d, s);
    setFunMembLambda(s, true);
    enterBody(s);
    return op;
}

// ---- Closing a lambda ----

namespace {

// Runs the passes over a finished definition and queues it with the unit's trees.
void finishDefinition(Node *definition) {
    GlobVarSentinel<int32_t, &PassNo> pass(2);
    const int32_t depth = for_all_depth;
    for_all_depth = 0;
    for_all(definition, pass1, false);
    for_all(definition, pass1a, false);
    pass2(definition);
    for_all_depth = depth;
    SaveInstantiationTree(definition, true, true);
}

// The FUN-BODY of f over a compound of its statements, in f's block.
Node *definitionOf(SmallObject *f, Node *compound) {
    Reserve(compound) = getBlock(f);
    setForward(f, false);
    Node *node = CreateNode(N_FUN_BODY);
    SetSem(node, f, true);
    return CreateBinTree(node, nullptr, compound);
}

// The FUN-BODY of f over a compound of the one statement given.
Node *bodyOf(SmallObject *f, Node *statement) {
    return definitionOf(f, AddNode(CreateCmpdNode(), statement));
}

// The only statement of a body, when it has exactly one. The debug records of classes
// instantiated while the enclosing statement was parsed go ahead of the body's first statement;
// they are not statements.
Node *singleStatement(Node *body) {
    if (body == nullptr || Type(body) != N_START_BLCK)
        return nullptr;
    Node *end = static_cast<Node *>(Semantic(body));
    Node *first = Down(body);
    while (first != nullptr && first != end && Type(first) == N_TYPEDEB)
        first = Down(first);
    if (first == nullptr || first == end || Down(first) != end)
        return nullptr;
    return first;
}

// A return statement with a value somewhere in the statements below n.
bool returnsValue(Node *n) {
    for (; n != nullptr; n = Down(n)) {
        if (Type(n) == N_RETURN && Right(n) != nullptr && Down(Right(n)) != nullptr)
            return true;
        for (Node *cell = Right(n); cell != nullptr; cell = Right(cell))
            if (Down(cell) != nullptr && returnsValue(Down(cell)))
                return true;
    }
    return false;
}

// What a deduced return type is: the returned expression's type without references and
// qualifiers, arrays and functions decayed.
TypeElem *deducedType(TypeElem *type) {
    if (type == nullptr)
        return getFundamentalType(TP_VOID);
    type = delQuals(skipRefs(type));
    return toPointer(type);
}

void setReturnType(SmallObject *f, TypeElem *ret) { setFunMembType(f, setFunBtype(f, ret)); }

bool autoReturn(SmallObject *f) {
    TypeElem *type = f != nullptr ? getType(f) : nullptr;
    TypeElem *ret = type != nullptr ? getRetType(Btype(type)) : nullptr;
    return ret != nullptr && NUM(Btype(ret), true) == TT_AUTO;
}

// The return type of a body without one written: a body of a single return statement gives
// that statement's type, any other body gives void.
void deduceReturn(LambdaDescriptor *d, SmallObject *f, Node *body) {
    if (!autoReturn(f))
        return;
    Node *only = singleStatement(body);
    if (only != nullptr && Type(only) == N_RETURN) {
        ContextExSentinel context(f);
        // A stored lambda is finished outside its own level: the return is deduced into its
        // descriptor all the same, never into the slot of functions outside any lambda.
        const bool enter = currentLambdaDescriptor() != d;
        if (enter)
            newLambdaLevel(d);
        try {
            ProcessReturnNode(only);
        } catch (const Btype &) {
            // The typing layer's abort after a reported error: the return type stays void.
        }
        if (enter)
            decLambdaLevel();
        setReturnType(f, deducedType(d->last));
        return;
    }
    if (returnsValue(body))
        MakeError(errorReturnWithoutSpecifiedType, body);
    d->last = getFundamentalType(TP_VOID);
    setReturnType(f, getFundamentalType(TP_VOID));
}

// A read of an integral constexpr local becomes its value: the local may be the enclosing
// function's, whose frame the body cannot reach.
void readConstant(Node *n) {
    char text[64] = {};
    TypeElem *type = NType(n);
    if (type == nullptr || !grpINTEGRAL(Btype(type)) || sCalculateTree(text, n, true) != CT_INTEGER)
        return;
    Node *constant = CreateIntConstNode(text, type, nullptr, false);
    if (constant == nullptr || Right(constant) != nullptr)
        return;
    Type(n) = Type(constant);
    Semantic(n) = Semantic(constant);
    Reserve(n) = Reserve(constant);
    L_Value(n) = false;
}

// Uses of constexpr locals of an enclosing function whose address is taken are captured; a
// read of one stays a constant.
void changeConstants(Node *n, Node *parent) {
    for (; n != nullptr; parent = n, n = Down(n)) {
        if (Type(n) == N_SIZEOF)
            continue;
        if (Type(n) == N_DATA_REF) {
            auto *v = static_cast<SmallObject *>(Semantic(n));
            if (v != nullptr && getObMode(v) == ObVar && getVarStorage(v) == ST_AUTO &&
                getVarConstexpr(v)) {
                if (parent != nullptr && Type(parent) == N_UNARY_AND)
                    lambdaChange(n, v);
                else
                    readConstant(n);
            }
        }
        if (Type(n) == N_DATUM && Semantic(n) != nullptr &&
            getObMode(static_cast<SmallObject *>(Semantic(n))) == ObVar &&
            getVarConstexpr(static_cast<SmallObject *>(Semantic(n))))
            continue;
        for (Node *cell = Right(n); cell != nullptr; cell = Right(cell))
            changeConstants(Down(cell), n);
    }
}

// The call operator of a lambda that captures nothing calls the static function with its own
// parameters, class objects moved on.
Node *forwardingCall(SmallObject *op, SmallObject *s) {
    Node *arguments = nullptr;
    for (SmallObject *p : ownParameters(op)) {
        Node *argument = CreateDataRefNode(p);
        TypeElem *type = getType(p);
        if (type != nullptr && grpCLASS(Btype(type))) {
            argument = CreateUnTree(CreateNode(N_STATC_CAST), argument);
            Semantic(argument) = addRRef(type);
        }
        if (arguments == nullptr)
            arguments = CreateInitList(N_LIST);
        arguments = AddListNode(arguments, argument, false);
    }
    Node *call = CreateBinTree(CreateNode(N_FUN_CALL), CreateDataRefNode(s), arguments);
    return CreateUnTree(CreateNode(N_RETURN), call);
}

// The conversion of a closure that captures nothing to a pointer to its static function.
void declareConversion(SmallObject *cls, SmallObject *s) {
    TypeElem *target = static_cast<TypeElem *>(addPtr(getType(s)));
    SmallObject *conv = AddId(NameOperator, ObFunConv, getClassLocals(cls));
    if (conv == nullptr)
        return;
    setFunConvMode(conv, ST_MEMBER);
    setFunConvAccess(conv, AC_PUBLIC);
    setMembOwner(conv, cls);
    setLinkage(conv, LK_CPP);
    setFunConvInline(conv, 1);
    setFunConvType(conv,
                   static_cast<TypeElem *>(addFunType(0, target, nullptr, nullptr, false, true,
                                                      false, LK_CPP, 0, RQ_NONE, nullptr)));
    BlockTables *locals = InitFunction(conv, 1, nullptr);
    StoreOwner(locals, conv);
    FormThisLow(GiveObjectByNum(0, locals), locals, addConst(addPtr(addConst(getClassType(cls)))));
    finishDefinition(bodyOf(conv, CreateUnTree(CreateNode(N_RETURN), CreateDataRefNode(s))));
}

// The closure constructor defined: one parameter per capture, the members initialised from
// them.
void defineClosureCtor(LambdaDescriptor *d, SmallObject *cls) {
    SmallObject *ctor = closureCtor(d);
    std::vector<SmallObject *> params = ownParameters(ctor);
    std::vector<Btype> types;
    for (SmallObject *p : params)
        types.push_back(Btype(getType(p)));
    setFunMembType(ctor, static_cast<TypeElem *>(addFunType(
                             int(types.size()), static_cast<TypeElem *>(addPtr(getClassType(cls))),
                             types.empty() ? nullptr : types.data(), nullptr, false, false, false,
                             LK_CPP, 0, RQ_NONE, nullptr)));
    setFunMembInline(ctor, 1);
    setFunMembUnfinished(ctor, false);
    Node *root = CreateNode(N_CTOR);
    SetSem(root, ctor, true);
    Node *cell = CreateNode(N_EMPTY);
    BindNodes(root, cell, 1);
    if (memberInits(d) != nullptr)
        BindNodes(cell, memberInits(d), 0);
    Node *bodyCell = CreateNode(N_EMPTY);
    BindNodes(cell, bodyCell, 1);
    Node *compound = CreateCmpdNode();
    Reserve(compound) = getBlock(ctor);
    BindNodes(bodyCell, compound, 0);
    setFunMembForward(ctor, false);
    finishDefinition(root);
}

// The expression that makes the closure object.
Node *closureObject(LambdaDescriptor *d, SmallObject *cls, Node *into) {
    // Each closure object takes a copy of the arguments: a lambda of an instance may be typed
    // in more than one copy of its tree.
    Node *arguments =
        captureArgs(d) != nullptr ? clone_tree(captureArgs(d), false, false) : nullptr;
    const int n = captureCount(d);
    Node *made = nullptr;
    if (n == 1) {
        Node *only = Down(Right(arguments));
        Up(only) = nullptr;
        made = CreateTypeConversion(getClassType(cls), only, false, false);
    } else {
        made = CreateBinTree(CreateNode(N_FUN_CALL), CreateDataRefNode(closureCtor(d)),
                             n > 0 ? arguments : nullptr);
    }
    if (into != nullptr) {
        // The LAMBDA node becomes the expression where it stands.
        Type(into) = Type(made);
        Semantic(into) = Semantic(made);
        Reserve(into) = Reserve(made);
        Right(into) = Right(made);
        if (Right(into) != nullptr)
            Left(Right(into)) = into;
        NType(into) = nullptr;
        TypeDependent(into) = false;
        Visited(into) = false;
        TreeProcessed(into) = false;
        made = into;
    }
    return made;
}

// The end of a lambda whose body is typed: the call operator of a lambda without captures
// and its conversion, the closure constructor and the completed closure class.
void completeLambda(LambdaDescriptor *d) {
    SmallObject *cls = closureOf(d);
    SmallObject *f = callFunction(d);
    SmallObject *op = getObHidden(f);
    if (getFunMembMode(f) == ST_STATIC) {
        // The static function holds the body; the operator and the conversion call it.
        SmallObject *callOperator = nullptr;
        for (int i = 0; i < GiveBlockSize(getClassLocals(cls)); ++i) {
            SmallObject *m = GiveObjectByNum(i, getClassLocals(cls));
            if (m != nullptr && getObMode(m) == ObFunMemb && getObXIdent(m) == NameCall)
                callOperator = m;
        }
        if (callOperator != nullptr) {
            setReturnType(callOperator, getRetType(Btype(getType(f))));
            finishDefinition(bodyOf(callOperator, forwardingCall(callOperator, f)));
            // Named from outside now: `f.operator()(1)` and calls of a const closure find it.
            setObHidden(callOperator, nullptr);
        }
        declareConversion(cls, f);
    } else if (op != nullptr) {
        setObHidden(op, nullptr);
    }
    defineClosureCtor(d, cls);
    ClassPostProcessing(cls, 1);
    setClassLiteral(cls, false);
    if (auto *record = static_cast<LayoutRecord *>(GiveRepr(cls)))
        record->isAggregate = false;
}

// The closure object, typed; the closure constructor is no one's to call afterwards.
Node *typedClosureObject(LambdaDescriptor *d, Node *into) {
    Node *made = closureObject(d, closureOf(d), into);
    setFunMembDeleted(closureCtor(d), false);
    Tree_Type(made, false);
    setFunMembDeleted(closureCtor(d), true);
    return made;
}

// A lambda kept in a template: still dependent while a template is being defined; in an
// instance, where the tree instantiator has made its body, it is completed.
Node *finishStoredLambda(Node *lambda) {
    auto *d = static_cast<LambdaDescriptor *>(Semantic(lambda));
    if (TemplateStack::InTemplate() || d == nullptr || callFunction(d) == nullptr ||
        IRI::isInTemplate(closureOf(d))) {
        TypeDependent(lambda) = true;
        return lambda;
    }
    // The closure is completed once, however many copies of the lambda are typed.
    if (getFunMembUnfinished(closureCtor(d))) {
        // A lambda of a template's declaration (an operand in its signature) has no instance
        // made for it: its return type is deduced from the body it was stored with.
        SmallObject *f = callFunction(d);
        if (autoReturn(f))
            if (Node *definition = getObBackRef(f))
                deduceReturn(d, f,
                             Right(definition) != nullptr && Right(Right(definition)) != nullptr
                                 ? Down(Right(Right(definition)))
                                 : nullptr);
        AddScope(closureOf(d));
        completeLambda(d);
        RemoveScope(false);
    }
    return typedClosureObject(d, lambda);
}

} // namespace

bool instantiateLambda(Node *node, const std::function<SmallObject *(SmallObject *)> &match,
                       SmallObject *home) {
    auto *source = static_cast<LambdaDescriptor *>(Semantic(node));
    SmallObject *cls = source != nullptr ? match(closureOf(source)) : nullptr;
    if (cls == nullptr && source != nullptr && home != nullptr && getBlock(home) != nullptr) {
        // Nothing of the function is there to capture while its default is evaluated.
        if (!source->captures.empty()) {
            MakeError(errorLambdaCaptureInDefault, nullptr);
            return false;
        }
        // A lambda in a default argument lies in no block of the instance: its closure is copied
        // into the block of the function instance the default is made for.
        BlockTables *block = getBlock(home);
        cls = DuplicateObjectToBlock(block, closureOf(source));
        cls->hashChain = nullptr;
        setClassForward(cls, 1);
        InstantiateLocalClass(cls, closureOf(source), home, block);
    }
    if (cls == nullptr || cls == closureOf(source))
        return true;
    if (auto made = instanceLambdas.find(cls); made != instanceLambdas.end()) {
        Semantic(node) = made->second;
        return true;
    }
    // The closure is made from the template's when the instance's block has only copied it.
    if (getForward(cls)) {
        SmallObject *owner = match(getMembOwner(closureOf(source)));
        if (owner == nullptr || getBlock(owner) == nullptr)
            return false;
        InstantiateLocalClass(cls, closureOf(source), owner, getBlock(owner));
    }
    SmallObject *record = getClassTmplInfo(cls);
    SmallObject *tmpl = callFunction(source);
    SmallObject *f = record != nullptr ? FindMatch(record, tmpl) : nullptr;
    SmallObject *ctor = record != nullptr ? FindMatch(record, closureCtor(source)) : nullptr;
    if (f == nullptr || ctor == nullptr)
        return false;
    auto *d = new (AllocTTT) LambdaDescriptor();
    d->word = source->word;
    d->owner = cls;
    setClassLambda(cls, true);
    // The copied constructor still has the template's block: it gets one of its own.
    setClosureCtor(d, setUpClosureCtor(ctor, cls));
    setCallFunction(d, f);
    setCaptureArgs(d, CreateInitList(N_LIST));
    setFunMembLambda(f, true);
    // The copied members still name the template's operator as the one they stand for.
    for (int i = 0; i < GiveBlockSize(getClassLocals(cls)); ++i)
        if (SmallObject *m = GiveObjectByNum(i, getClassLocals(cls));
            m != nullptr && getObMode(m) == ObFunMemb && getObHidden(m) != nullptr)
            setObHidden(m, m);
    Semantic(node) = d;
    instanceLambdas[cls] = d;
    newLambdaLevel(d);
    for (const auto &[object, mode] : source->captures) {
        SmallObject *o = object != nullptr ? match(object) : nullptr;
        if (object != nullptr && o == nullptr)
            o = object;
        addCapture(o, o == nullptr ? CreateNode(N_THIS) : nullptr, mode, true, 0, 0);
    }
    // The body is made for the instance, its return type deduced, and then it is typed.
    MakeFunctionInstantiation(tmpl, f, false, true);
    Node *definition = getObBackRef(f);
    if (definition != nullptr) {
        Node *body = Right(definition) != nullptr && Right(Right(definition)) != nullptr
                         ? Down(Right(Right(definition)))
                         : nullptr;
        deduceReturn(d, f, body);
        finishDefinition(definition);
        ContextExSentinel context(f);
        changeConstants(body, nullptr);
    }
    decLambdaLevel();
    return true;
}

Node *finishLambda(Node *body) {
    if (body != nullptr && Type(body) == N_LAMBDA)
        return finishStoredLambda(body);
    LambdaDescriptor *d = currentLambdaDescriptor();
    if (d == nullptr)
        return nullptr;
    SmallObject *cls = closureOf(d);
    SmallObject *f = callFunction(d);
    if (f != nullptr)
        leaveBody();
    else
        RemoveScope(false);
    if (cls == nullptr || f == nullptr) {
        decLambdaLevel();
        return nullptr;
    }
    // In a template the lambda is kept as a LAMBDA node, made in each instance; its body is the
    // call function's definition there, made with the closure when the instance is.
    if (TemplateStack::InTemplate() || IRI::isInTemplate(cls)) {
        definitionOf(f, body != nullptr ? body : CreateCmpdNode());
        setClassForward(cls, 0);
        Node *lambda = CreateNode(N_LAMBDA);
        Semantic(lambda) = d;
        TypeDependent(lambda) = true;
        RemoveScope(false);
        decLambdaLevel();
        return lambda;
    }
    deduceReturn(d, f, body);
    if (body == nullptr)
        body = CreateCmpdNode();
    finishDefinition(definitionOf(f, body));
    {
        ContextExSentinel context(f);
        changeConstants(body, nullptr);
    }
    decLambdaLevel();
    completeLambda(d);
    RemoveScope(false);
    return typedClosureObject(d, nullptr);
}

} // namespace QOR::FEC

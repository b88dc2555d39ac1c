// Constructors the compiler makes from constructors the user wrote. A forwarding constructor
// stands in for a constructor K with default arguments: a default constructor when K's first
// parameter has one, a one-parameter constructor when its second has one. Its body is
// `return this->K(arguments)`, passing its own parameter and K's defaults, and K keeps no
// default for the parameters the forwarding constructors took over: a constructor with default
// arguments never serves directly as a default or a converting constructor. An inheriting
// constructor comes from `using B::B;`: one per constructor of B and per shorter parameter
// list B's defaults allow, unless the class declares that signature itself. It initialises B
// from its parameters, forwarded as r-values, and everything else by default, and is defined
// on its first use.

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/front/lexer/Words.h"
#include "compiler/front/semantics/Casts.h"
#include "compiler/front/semantics/ClassEnum.h"
#include "compiler/front/semantics/ClassLayout.h"
#include "compiler/front/semantics/ConstExpression.h"
#include "compiler/front/semantics/Context.h"
#include "compiler/front/semantics/CtorsDtorsState.h"
#include "compiler/front/semantics/DeclarationServices.h"
#include "compiler/front/semantics/Declarations.h"
#include "compiler/front/semantics/ExpressionTyping.h"
#include "compiler/front/semantics/Initialisation.h"
#include "compiler/front/semantics/LookUp.h"
#include "compiler/front/semantics/NameMangling.h"
#include "compiler/front/semantics/ParserServices.h"
#include "compiler/front/semantics/Semantics.h"
#include "compiler/front/semantics/SpecialFuns.h"
#include "compiler/front/semantics/Table.h"
#include "compiler/front/semantics/TemplateStack.h"
#include "compiler/front/semantics/Templates.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/front/semantics/Types2.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"
#include "compiler/tree/Verbalize.h"

#include <string>
#include <vector>

namespace QOR::FEC {

using namespace IRI;

namespace {

int declaredParameters(SmallObject *f) {
    TypeElem *type = f != nullptr ? getType(f) : nullptr;
    return type != nullptr ? getNumPars(Btype(type)) : 0;
}

// The default argument of declared parameter i (from 0) as the function's type keeps it: a
// placeholder while the default is still stored as tokens.
Node *declaredDefault(SmallObject *f, int i) {
    TypeElem *type = getType(f);
    return type != nullptr && i < getNumPars(Btype(type)) ? getParamDef(Btype(type), i) : nullptr;
}

bool stillStored(Node *d) { return d != nullptr && Type(d) == N_SYNC; }

// The object of declared parameter i (from 0) of a member function.
SmallObject *declaredParameter(SmallObject *f, int i) { return FunctionParam(f, i + 2); }

// K gives up the default of declared parameter i: in its type and on the parameter.
void dropDefault(SmallObject *K, int i) {
    if (Node **defaults = getAllDefs(Btype(getType(K))))
        defaults[i] = nullptr;
    if (SmallObject *p = declaredParameter(K, i))
        setFormParThunk(p, nullptr);
}

// A typed default copied for a call in F's body.
Node *copiedDefault(Node *d, SmallObject *F) {
    Node *copy = clone_tree(d, false, false);
    if (!IRI::isInTemplate(F))
        postCopyDefaultProcessing(copy, FunctionParam(F, 1), getBlock(F), true);
    return copy;
}

// Whether K is an instance of a constructor template whose template's default of declared
// parameter i is still stored as tokens: it is read after the class.
bool waitsForDefaults(SmallObject *K, int i) {
    if (!isFunctionByTemplate(K))
        return false;
    SmallObject *origin = getTemplateOrigin(K, false, false);
    SmallObject *p = origin != nullptr ? declaredParameter(origin, i) : nullptr;
    return p != nullptr && p->kind == ObFormPar && stillStored(getFormParThunk(p));
}

// K's default of declared parameter i as F's body passes it: an instance of a constructor
// template takes its template's default, instantiated for it, as a call of it would. The
// instance's own copy made while the default was stored is only a placeholder.
Node *forwardedDefault(SmallObject *K, int i) {
    if (!isFunctionByTemplate(K))
        return declaredDefault(K, i);
    SmallObject *p = declaredParameter(K, i);
    if (p != nullptr && stillStored(getFormParThunk(p)))
        setFormParThunk(p, nullptr);
    Node *d = InstantiateFunctionDefaultArgument(K, i + 2);
    return stillStored(d) ? nullptr : d;
}

bool isForwarding(SmallObject *c) { return c != nullptr && getFunMembNoCtorInits(c); }

// The constructors of the class, templates included, in chain order.
std::vector<SmallObject *> constructors(SmallObject *cls) {
    std::vector<SmallObject *> all;
    for (SmallObject *e = FindCtorInClass(cls); e != nullptr; e = getOverload(e)) {
        SmallObject *c = PassAccmods(e);
        if (c == nullptr || getObMode(c) != ObFunMemb)
            break;
        if (getCtorDtor(c) == 1)
            all.push_back(c);
    }
    return all;
}

// The call `this->K(...)` in a forwarding constructor's body, before the passes reshape it.
Node *forwardedCall(SmallObject *F) {
    Node *root = forwardingDefinition(F);
    Node *cell = root != nullptr ? Right(root) : nullptr;
    Node *bodyCell = cell != nullptr ? Right(cell) : nullptr;
    Node *compound = bodyCell != nullptr ? Down(bodyCell) : nullptr;
    Node *statement = compound != nullptr ? Down(compound) : nullptr;
    if (statement == nullptr || Type(statement) != N_RETURN)
        return nullptr;
    Node *call = Operand(statement, 0);
    return call != nullptr && Type(call) == N_FUN_CALL ? call : nullptr;
}

SmallObject *forwardedTo(SmallObject *F) {
    Node *call = forwardedCall(F);
    return call != nullptr ? dataRefObject(Operand(call, 0)) : nullptr;
}

Node *forwardedArguments(SmallObject *F) {
    Node *call = forwardedCall(F);
    Node *list = call != nullptr ? Operand(call, 1) : nullptr;
    return list != nullptr && Type(list) == N_LIST ? list : nullptr;
}

// The forwarding constructor of the kind that calls K, or null.
SmallObject *forwardingFor(SmallObject *cls, SmallObject *K, int kind) {
    for (SmallObject *c : constructors(cls))
        if (isForwarding(c) && declaredParameters(c) == kind - 1 && forwardedTo(c) == K)
            return c;
    return nullptr;
}

int listSize(Node *list) {
    int n = 0;
    for (Node *cell = list != nullptr ? Right(list) : nullptr; cell != nullptr; cell = Right(cell))
        ++n;
    return n;
}

// Element n (from 0) of a list, or null.
Node *listElement(Node *list, int n) {
    Node *cell = list != nullptr ? Right(list) : nullptr;
    for (; cell != nullptr && n > 0; --n)
        cell = Right(cell);
    return cell != nullptr ? Down(cell) : nullptr;
}

// Whether the class declares a constructor of the signature of K's forwarding constructor of
// the kind: none for kind 1, K's first parameter for kind 2.
bool declaresSignature(SmallObject *cls, SmallObject *K, int kind) {
    for (SmallObject *c : constructors(cls)) {
        if (c == K || isTemplate(c) || declaredParameters(c) != kind - 1)
            continue;
        if (kind == kindDefaultCtor)
            return true;
        auto *own = static_cast<TypeElem *>(getParamType(Btype(getType(c)), 0));
        auto *first = static_cast<TypeElem *>(getParamType(Btype(getType(K)), 0));
        if (bool(EQTypes(own, first)))
            return true;
    }
    return false;
}

// The definition of F: CTOR without initialiser list over a compound with F's block that holds
// `return this->K(arguments)`, the arguments starting with F's own parameter.
Node *buildForwardingBody(SmallObject *F, SmallObject *K, int kind) {
    Node *arguments = CreateInitList(N_LIST);
    if (kind == kindCopyCtor)
        AddListNode(arguments, CreateDataRefNode(declaredParameter(F, 0)), false);
    Node *call = CreateBinTree(CreateNode(N_FUN_CALL), CreateDataRefNode(K), arguments);
    Node *self = CreateDataRefNode(FunctionParam(F, 1));
    Semantic(call) = self;
    State(call) = 4;
    Up(self) = call;
    Node *compound = CreateCmpdNode();
    Reserve(compound) = getBlock(F);
    AddNode(compound, CreateUnTree(CreateNode(N_RETURN), call));
    Node *root = CreateNode(N_CTOR);
    SetSem(root, F, true);
    Node *cell = CreateNode(N_EMPTY);
    BindNodes(root, cell, 1);
    Node *bodyCell = CreateNode(N_EMPTY);
    BindNodes(cell, bodyCell, 1);
    BindNodes(bodyCell, compound, 0);
    return root;
}

// Moves K's default of declared parameter i into F's argument list: a typed one at once, one
// still stored as tokens when the parser reads it. An instance's default is its template's,
// instantiated once the class is read (FillDefPars2).
void takeOverDefault(SmallObject *F, SmallObject *K, int i, bool now) {
    Node *arguments = forwardedArguments(F);
    const bool waits = waitsForDefaults(K, i);
    Node *d = waits ? nullptr : forwardedDefault(K, i);
    SmallObject *p = declaredParameter(K, i);
    if (arguments != nullptr && d != nullptr) {
        if (now || !stillStored(d))
            AddListNode(arguments, copiedDefault(d, F), false);
        else if (p != nullptr)
            setFormParRedirect(p, arguments);
    }
    dropDefault(K, i);
}

void queue(SmallObject *F) {
    if (Node *root = forwardingDefinition(F); root != nullptr && !IRI::isInTemplate(F))
        SaveInstantiationTree(root, true, true);
}

} // namespace

Node *forwardingDefinition(SmallObject *F) {
    Node *root = F != nullptr ? getObBackRef(F) : nullptr;
    return root != nullptr && Type(root) == N_CTOR ? root : nullptr;
}

SmallObject *FillDefPars1(SmallObject *cls, SmallObject *K, int kind, bool now,
                          SmallObject **second) {
    if (second != nullptr)
        *second = nullptr;
    // A constructor of F's signature that the class declares itself stays the only one: F
    // would be a second function of its name, and K keeps its defaults, which overload
    // resolution then finds ambiguous with it.
    if (declaresSignature(cls, K, kind))
        return nullptr;
    SmallObject *F = CreateNewMember(cls, kind, K);
    if (F == nullptr)
        return nullptr;
    setFunMembNoCtorInits(F, true);
    setFunMembForward(F, false);
    // F opens K to its callers: it is no more accessible, and no less explicit, than K.
    setFunMembAccess(F, getFunMembAccess(K));
    setFunMembExplCtor(F, getFunMembExplCtor(K));
    if (getDeleted(K)) {
        setDeleted(F, true);
        dropDefault(K, kind - 1);
    } else {
        buildForwardingBody(F, K, kind);
        takeOverDefault(F, K, kind - 1, now);
    }
    if (kind == kindDefaultCtor && declaredParameters(K) > 1 && declaredDefault(K, 1) != nullptr) {
        SmallObject *F2 = FillDefPars1(cls, K, kindCopyCtor, now, nullptr);
        if (second != nullptr)
            *second = F2;
    }
    // A class already laid out names F where it named K; none is laid out for this.
    if (auto *r = static_cast<LayoutRecord *>(IRI::GiveRepr(cls, nullptr))) {
        if (kind == kindDefaultCtor && r->defaultConstructor == K)
            r->defaultConstructor = F;
        if (kind == kindCopyCtor && r->copyCtor == K)
            r->copyCtor = F;
    }
    return F;
}

void FillDefPars2(SmallObject *cls, SmallObject *F, int kind) {
    SmallObject *K = forwardedTo(F);
    Node *arguments = forwardedArguments(F);
    if (K == nullptr || arguments == nullptr)
        return;
    // Element i of F's list is K's parameter i: F1 passes a default for every parameter of K
    // (the second's now lies with F2), F2 its own parameter and the second's default. Those
    // still missing are an instance's, whose template's defaults are read by now.
    const int wanted = kind == kindDefaultCtor ? declaredParameters(K) : 2;
    SmallObject *F2 = kind == kindDefaultCtor ? forwardingFor(cls, K, kindCopyCtor) : nullptr;
    for (int i = listSize(arguments); i < wanted; ++i) {
        // A default F2 took over is read from its list, as the parser left it there.
        Node *taken = i == 1 && F2 != nullptr ? listElement(forwardedArguments(F2), 1) : nullptr;
        Node *d = taken != nullptr ? taken : forwardedDefault(K, i);
        if (d == nullptr || stillStored(d))
            break;
        AddListNode(arguments, taken != nullptr ? clone_tree(d, false, false) : copiedDefault(d, F),
                    false);
    }
    if (!getFunMembConstexpr(K))
        return;
    setFunMembConstexpr(F, true);
    for (int i = 0; i < declaredParameters(F); ++i)
        if (SmallObject *p = declaredParameter(F, i))
            setFormParConstexpr(p, true);
    // Outside templates the body is typed now and checked: defaults that are no constant
    // expressions leave F an ordinary constructor, as K stays constexpr for calls that pass
    // constant arguments.
    Node *root = forwardingDefinition(F);
    if (root == nullptr || IRI::isInTemplate(F) || wereErrors(false))
        return;
    {
        GlobVarSentinel<int32_t, &PassNo> pass(2);
        GlobVarSentinel<int32_t, &for_all_depth> depth(0);
        for_all(root, pass1, false);
        for_all(root, pass1a, false);
        pass2(root);
    }
    checkConstexpr(F, false, false);
}

void FillDefPars(SmallObject *cls, SmallObject *K, int kind) {
    SmallObject *second = nullptr;
    // An instance made before its template's defaults were read forwards them once they are:
    // the class's second completion step completes and queues F (and F2).
    const bool waits = waitsForDefaults(K, kind - 1);
    SmallObject *F = FillDefPars1(cls, K, kind, !waits, &second);
    if (F == nullptr) {
        // K, callable without arguments now, stands beside the class's default constructor.
        if (auto *r = static_cast<LayoutRecord *>(GiveRepr(cls));
            r != nullptr && kind == kindDefaultCtor && r->defaultConstructor != nullptr)
            r->manyDefaultCtors = true;
        return;
    }
    if (second != nullptr && !waits) {
        FillDefPars2(cls, second, kindCopyCtor);
        queue(second);
    }
    if (!waits) {
        FillDefPars2(cls, F, kind);
        queue(F);
    }
    if (kind != kindDefaultCtor)
        return;
    if (LayoutRecord *r = static_cast<LayoutRecord *>(GiveRepr(cls))) {
        if (r->defaultConstructor == nullptr || r->defaultConstructor == F)
            r->defaultConstructor = F;
        else
            r->manyDefaultCtors = true;
    }
}

void CreateFalseCtors(Node *out, SmallObject *cls, int position, int kind) {
    for (SmallObject *K : constructors(cls)) {
        // Constructor templates, forwarding and inheriting constructors forward nothing.
        if (isTemplate(K) || isForwarding(K) || getFunMembFromUsing(K))
            continue;
        if (declaredParameters(K) < position || declaredDefault(K, position - 1) == nullptr)
            continue;
        // A K that kept its first default beside the class's own default constructor keeps
        // all of them.
        if (kind == kindCopyCtor && declaredDefault(K, 0) != nullptr)
            continue;
        SmallObject *second = nullptr;
        SmallObject *F = FillDefPars1(cls, K, kind, false, &second);
        if (out != nullptr && F != nullptr && !IRI::isInTemplate(F))
            AddNode(out, forwardingDefinition(F));
        if (out != nullptr && second != nullptr && !IRI::isInTemplate(second))
            AddNode(out, forwardingDefinition(second));
    }
}

// ---- Inheriting constructors ----

namespace {

// Whether E can be called with the first k parameters of K: the same ellipsis, both templates
// or neither (then with equal headers), and the same first k parameter types.
bool sameSignature(SmallObject *E, SmallObject *K, int k) {
    const int n = declaredParameters(E);
    if (n < k || (n > k && declaredDefault(E, k) == nullptr))
        return false;
    Btype e = Btype(getType(E));
    Btype b = Btype(getType(K));
    if (getEllipsis(e) != getEllipsis(b) || isTemplate(E) != isTemplate(K))
        return false;
    if (isTemplate(E) && !CompareTemplates(E, K, false, false))
        return false;
    for (int i = 0; i < k; ++i) {
        auto *a = static_cast<TypeElem *>(getParamType(e, i));
        auto *c = static_cast<TypeElem *>(getParamType(b, i));
        const bool equal = isTemplate(E) ? ContextEQTypes(a, c, E, K, true) : bool(EQTypes(a, c));
        if (!equal)
            return false;
    }
    return true;
}

// The inheriting constructor of C for the first k parameters of K, at the head of C's chain.
SmallObject *makeInheritingCtor(SmallObject *C, SmallObject *K, int k) {
    BlockTables *block = getClassLocals(C);
    if (block == nullptr)
        return nullptr;
    // Named as the class's own constructors are: after its template for an instance.
    XSYM *name = NameUnnamed;
    if (getObXIdent(C) != nullptr && !getClassRenamed(C))
        name = ClassOriginName(C) != nullptr ? ClassOriginName(C) : getObXIdent(C);
    SmallObject *head = nullptr;
    SkipUselessFunctions(block, FindInScope(block, name, SK_ORDINARY, false, true, false, false),
                         head);
    SmallObject *f = AddId(name, ObFunMemb, block);
    if (f == nullptr)
        return nullptr;
    Btype base = Btype(getType(K));
    std::vector<Btype> pars;
    for (int i = 0; i < k; ++i)
        pars.push_back(getParamType(base, i));
    Node *exceptions = getFunExceptions(getType(K));
    Btype type = addFunType(k, addPtr(getClassType(C)), pars.empty() ? nullptr : pars.data(),
                            nullptr, getEllipsis(base), false, false, LK_CPP, 0, getFunRef(base),
                            exceptions != nullptr ? CopySubtree(exceptions) : nullptr);
    setFunMembMode(f, ST_MEMBER);
    setFunMembType(f, static_cast<TypeElem *>(type));
    setFunMembForward(f, true);
    setFunMembAccess(f, getFunMembAccess(K));
    setFunMembInline(f, getFunMembInline(K) != 0 ? getFunMembInline(K) : 1);
    setFunMembExplCtor(f, getFunMembExplCtor(K));
    setFunMembConstexpr(f, getFunMembConstexpr(K));
    setFunMembGenerated(f, true);
    setFunMembFromUsing(f, true);
    setFunMembSecond(f, K);
    setFunMembCtorDtor(f, 1);
    setMembOwner(f, C);
    setLinkage(f, LK_CPP);
    setOverload(f, head);
    BlockTables *locals = InitFunction(f, k + 1, nullptr);
    StoreOwner(locals, f);
    FormThisLow(GiveObjectByNum(0, locals), locals, addConst(addPtr(getClassType(C))));
    for (int i = 0; i < k; ++i) {
        SmallObject *from = declaredParameter(K, i);
        SmallObject *p = GiveObjectByNum(i + 1, locals);
        setObMode(p, ObFormPar);
        setObXIdent(p, from != nullptr && getObXIdent(from) != nullptr
                           ? getObXIdent(from)
                           : PutStand(("__inherited" + std::to_string(i)).c_str()));
        setFormParType(p, static_cast<TypeElem *>(pars[size_t(i)]));
        setFormParMode(p, ST_AUTO);
        setFormParScope(p, locals);
        if (from != nullptr)
            setFormParPack(p, getFormParPack(from));
        IncludeInHashChain(locals, p);
    }
    CreateDistortedName(f);
    return f;
}

// The argument that forwards parameter p as an r-value: static_cast<T&&>(p), which keeps an
// l-value reference parameter an l-value.
Node *forwarded(SmallObject *p) {
    TypeElem *type = getType(p);
    TypeElem *target = type != nullptr && grpREFERENCE(Btype(type)) ? type : addRRef(type);
    Node *cast = ProcessCast(4, target, CreateDataRefNode(p));
    return getFormParPack(p) ? addPack(cast, 0) : cast;
}

} // namespace

void generateInheritedDeclarations(SmallObject *C, SmallObject *usingDecl) {
    SmallObject *origin = usingDecl != nullptr ? getAccOrigin(usingDecl) : nullptr;
    SmallObject *B = origin != nullptr ? getMembOwner(origin) : nullptr;
    if (C == nullptr || B == nullptr || getObMode(B) != ObClass)
        return;
    TemplateSentinel sentinel(true);
    if (isClassByTemplate(B))
        SetTemplateParametersEx(B, nullptr, sentinel, false);
    // The signatures the class has when this using-declaration starts.
    std::vector<SmallObject *> existing = constructors(C);
    for (SmallObject *K : constructors(B)) {
        const int n = declaredParameters(K);
        // Constructor templates are not inherited in this build.
        if (n == 0 || isTemplate(K) || isCopyConstructor(K, B) || isMoveConstructor(K, B))
            continue;
        for (int k = n; k >= 1 && (k == n || declaredDefault(K, k) != nullptr); --k) {
            SmallObject *match = nullptr;
            for (SmallObject *E : existing)
                if (sameSignature(E, K, k)) {
                    match = E;
                    break;
                }
            if (match != nullptr) {
                if (getFunMembFromUsing(match)) {
                    SmallObject *other = getFunMembSecond(match);
                    SmallObject *otherBase = other != nullptr ? getMembOwner(other) : nullptr;
                    MakeError(errorInheritedCtorTwice, getClassDebugNode(C), getObIdent(B),
                              otherBase != nullptr ? getObIdent(otherBase) : "");
                }
                continue;
            }
            SmallObject *f = makeInheritingCtor(C, K, k);
            if (f == nullptr)
                continue;
            if (getFunMembConstexpr(f))
                checkConstexprSpecifier(f, true, false);
        }
    }
}

Node *generateInheritingBody(SmallObject *f) {
    SmallObject *K = getFunMembSecond(f);
    SmallObject *B = K != nullptr ? getMembOwner(K) : nullptr;
    Node *arguments = CreateInitList(N_LIST);
    for (int i = 0; i < declaredParameters(f); ++i)
        if (SmallObject *p = declaredParameter(f, i))
            AddListNode(arguments, forwarded(p), false);
    Node *list = CreateInitList(N_LIST);
    AddListNode(list, CreateUnTree(CreateDataRefNode(B), arguments), false);
    Node *compound = CreateCmpdNode();
    Reserve(compound) = getBlock(f);
    Node *root = CreateNode(N_CTOR);
    SetSem(root, f, true);
    Node *cell = CreateNode(N_EMPTY);
    BindNodes(root, cell, 1);
    BindNodes(cell, list, 0);
    Node *bodyCell = CreateNode(N_EMPTY);
    BindNodes(cell, bodyCell, 1);
    BindNodes(bodyCell, compound, 0);
    return root;
}

void generateInheritingCtor(SmallObject *f) {
    if (f == nullptr || !getForward(f))
        return;
    SmallObject *cls = getMembOwner(f);
    if (cls == nullptr || getObMode(cls) != ObClass)
        return;
    GlobSaver saver;
    // The constructor is defined from here on; a nested request finds it defined.
    setFunMembForward(f, false);
    Node *root = generateInheritingBody(f);
    Node *cell = Right(root);
    Node *list = nullptr;
    {
        AddScope(cls);
        AddScope(f);
        list = MakeCtorInitList(Down(cell));
        RemoveScope(false);
        RemoveScope(false);
    }
    Down(cell) = list;
    if (list != nullptr)
        Up(list) = cell;
    SaveInstantiationTree(root, true, true);
}

} // namespace QOR::FEC

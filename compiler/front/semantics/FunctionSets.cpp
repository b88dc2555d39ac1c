// Candidate walks: an overload chain, the functions a set expression names, the candidate list of
// a set expression, and argument-dependent lookup over the namespaces and classes associated
// with the types of a call's arguments, hidden friends included.
//
// Everything is offered in the order found, which follows the order of declaration, and a
// candidate list keeps the first of duplicate entries, so no order depends on where objects lie
// in memory.

#include "compiler/front/semantics/FunctionSets.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/front/semantics/ClassLayout.h"
#include "compiler/front/semantics/LookUp.h"
#include "compiler/front/semantics/Neighbours.h"
#include "compiler/front/semantics/OverloadedSets.h"
#include "compiler/front/semantics/RunTime.h"
#include "compiler/front/semantics/ScopeDisplay.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/front/semantics/Types2.h"
#include "compiler/tree/BaseDerived.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/ObjectAttributes.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TypeQueries.h"

#include <vector>

namespace QOR::FEC {

using namespace IRI;

namespace {

// Gives the operand at position n, counted from 0, of a node whose operands hang as Down links
// under a chain of Right cells: n = 2 passes two cells and reads the third. A chain that is too
// short gives null, but e itself must not be null.
Node *operandOf(Node *e, int n) {
    Node *cell = Right(e);
    for (; cell != nullptr && n > 0; --n)
        cell = Right(cell);
    return cell != nullptr ? Down(cell) : nullptr;
}

// Collects the candidates of a set expression, noting a member of a class template.
class FuncInfoAdder : public FunctionAdder {
public:
    explicit FuncInfoAdder(TTTVector<FuncInfo> &candidates) : candidates_(candidates) {}
    void addFunction(SmallObject *function, SmallObject *via) override {
        if (function == nullptr)
            return;
        // A block-scope declaration or a class's visible copy of a friend leads through
        // getFunMoved to the function it stands for. Storing that function lets createFunSet
        // recognise two declarations of it as one candidate. The kind is read again below because
        // function may have changed here.
        if (getObMode(function) == ObFun && getFunMoved(function) != nullptr)
            function = getFunMoved(function);
        candidates_.push_back(FuncInfo(function, via));
        const ObModeE kind = getObMode(function);
        if (!templateMember && (kind == ObFunMemb || kind == ObFunConv) &&
            isInTemplate(getMembOwner(function)))
            templateMember = true;
    }
    // Stays true once a member of a class in a template was offered; createFunSet then marks the
    // expression as type dependent.
    bool templateMember = false;

private:
    // Refers to the caller's vector, which must outlive the adder.
    TTTVector<FuncInfo> &candidates_;
};

// The namespaces and classes associated with the argument types of one call, each once and in
// the order found; the added marks keep them unique while the lookup runs.
class KoenigLookup {
public:
    KoenigLookup(Node *arguments, FunctionAdder *adder, XSYM *name, bool addStd)
        : arguments_(arguments), adder_(adder), name_(name), addStd_(addStd) {}
    // Works in two phases. The first collects namespaces and classes and marks them; the second
    // clears each mark and offers the functions found there. The adder must not start another
    // lookup from addFunction, since scopes not yet visited are still marked and the inner lookup
    // would pass them over.
    void run();

private:
    void processActuals(Node *list);
    void addTypeNamespaces(TypeElem *type);
    void processClass(SmallObject *cls, bool withOwner, bool withBases);
    void processBases(SmallObject *cls);
    void addNamespace(SmallObject *ns);
    void addOneNamespace(SmallObject *ns);
    void addClass(SmallObject *cls);

    Node *arguments_;
    FunctionAdder *adder_;
    XSYM *name_;
    bool addStd_;
    std::vector<SmallObject *> namespaces_;
    std::vector<SmallObject *> classes_;
};

SmallObject *globalNamespace() { return DisplayScope(0); }

// A namespace, or the file scope, which stands for the global namespace although it is a
// compound block of its own kind; both keep their added mark in the same composite.
bool isNamespaceScope(SmallObject *ns) {
    return ns != nullptr && (getObMode(ns) == ObNamsp || ns == globalNamespace());
}

void KoenigLookup::run() {
    if (addStd_ && StdSpace != nullptr)
        addNamespace(StdSpace);
    for (Node *cell = arguments_; cell != nullptr; cell = Right(cell)) {
        Node *expr = Down(cell);
        if (expr != nullptr && Type(expr) == N_LIST) {
            cell = expr; // the walk goes on with the list's elements
            continue;
        }
        if (expr == nullptr)
            continue;
        TypeElem *type = NType(expr);
        // An expression without a type or with a function type adds nothing by its type; if it is
        // an N_INCOMPLFUN node, the type arguments kept in its Reserve field count instead.
        if (type != nullptr && !grpFUNC(Btype(type)))
            addTypeNamespaces(type);
        else if (Type(expr) == N_INCOMPLFUN)
            processActuals(static_cast<Node *>(Reserve(expr)));
    }
    // Runs after all arguments, so that the namespaces of base classes and enclosing classes count
    // too. A class nested in others climbs to the first namespace; a null owner becomes the global
    // namespace in addNamespace.
    for (size_t i = 0; i < classes_.size(); ++i) {
        SmallObject *owner = getMembOwner(classes_[i]);
        while (owner != nullptr && getObMode(owner) != ObNamsp)
            owner = getMembOwner(owner);
        addNamespace(owner);
    }
    for (SmallObject *ns : namespaces_) {
        // Cleared before the test of the name, so that a lookup without a name leaves no mark
        // behind.
        setAdded(ns, false);
        if (name_ == nullptr)
            continue;
        SmallObject *found = FindInScope(getBlock(ns), name_, 1, true, false, true, false);
        SmallObject *named = found != nullptr ? PassAccmods(found) : nullptr;
        // The test looks through an access declaration, but the walk starts at found itself, so
        // that the adder still receives the declaration as via.
        if (named != nullptr && getObMode(named) == ObFun)
            addChainToFunSet(found, adder_, nullptr);
    }
    for (SmallObject *cls : classes_) {
        setClassAdded(cls, false);
        // addTypeNamespaces can list an owner class as it stands, so the step to the real class is
        // made here.
        SmallObject *real = getClassReal(cls);
        BlockTables *friends = real != nullptr ? getClassFriendBlock(real) : nullptr;
        if (friends == nullptr || name_ == nullptr)
            continue;
        for (SmallObject *f = FindFunctionInScope(friends, name_); f != nullptr;
             f = getOverload(f)) {
            SmallObject *declared = getObMode(f) == ObFun ? getFunMoved(f) : nullptr;
            // The friend block holds visible copies, each leading to the function declared in the
            // enclosing scope. That function is offered here while it is still hidden; once its
            // namespace declares it, FindSameFunction clears the mark and addChainToFunSet offers
            // it instead. A function befriended by two associated classes is offered once for
            // each.
            if (declared != nullptr && getObMode(declared) == ObFun && getFunFromInner(declared))
                adder_->addFunction(declared, nullptr);
        }
    }
}

// The first node is the head of the list and is passed over. Arguments other than N_TYPEID nodes
// contribute nothing.
void KoenigLookup::processActuals(Node *list) {
    for (Node *cell = list != nullptr ? Right(list) : nullptr; cell != nullptr;
         cell = Right(cell)) {
        Node *argument = Down(cell);
        if (argument != nullptr && Type(argument) == N_TYPEID)
            addTypeNamespaces(static_cast<TypeElem *>(Semantic(argument)));
    }
}

// Follows one type down to what it is built from: the loop carries on with a single next type, and
// recursion handles the further branches, such as the parameters of a function type before its
// return type.
void KoenigLookup::addTypeNamespaces(TypeElem *type) {
    while (type != nullptr) {
        Btype b(skipMemSpec(type));
        switch (NUM(b, true)) {
        case 1:
        case 2:
        case 3:
        case 4:
            type = NextCode(b, true, true);
            continue;
        case 5: {
            // Here the owner alone counts: a namespace, or a class taken without its bases and its
            // own enclosing classes. An owner of another kind adds nothing.
            SmallObject *owner = getMembOwner(OBJ(b));
            if (owner == nullptr || getObMode(owner) == ObNamsp)
                addNamespace(owner);
            else if (getObMode(owner) == ObClass)
                addClass(owner);
            return;
        }
        case 6: {
            SmallObject *cls = OBJ(b);
            processClass(cls, true, true);
            if (isTrueClassByTemplate(cls))
                if (SmallObject *info = getClassTmplInfo(cls))
                    processActuals(getTemplInstActuals(info));
            return;
        }
        case 7:
            for (int i = 0; i < getNumPars(b); ++i)
                addTypeNamespaces(getParamType(b, i));
            type = getRetType(b);
            continue;
        case 8:
            addTypeNamespaces(getPtrMembObjectType(b));
            type = NextCode(b, true, true);
            continue;
        default:
            return;
        }
    }
}

void KoenigLookup::processClass(SmallObject *cls, bool withOwner, bool withBases) {
    SmallObject *real = cls != nullptr ? getClassReal(cls) : nullptr;
    if (real == nullptr || getClassForward(real))
        return;
    if (!isTemplate(real)) {
        addClass(real);
        if (withBases) {
            ClassRepresentation *repr = GiveRepr(real, do_class_offsets);
            // processBases skips virtual bases at every level, so they have to come from this list
            // of the most derived class.
            for (BaseClassEntry *e = repr != nullptr ? repr->virtualBases : nullptr; e != nullptr;
                 e = e->next) {
                addClass(getClassReal(e->base));
                processBases(getClassReal(e->base));
            }
            processBases(real);
        }
    }
    SmallObject *owner = getMembOwner(real);
    // Enclosing classes are added without their bases. For a complete class A::B::C that is no
    // template, C comes with its bases, then B and A come alone.
    if (withOwner && owner != nullptr && getObMode(owner) == ObClass)
        processClass(owner, true, false);
}

void KoenigLookup::processBases(SmallObject *cls) {
    ClassRepresentation *repr = cls != nullptr ? GiveRepr(cls, do_class_offsets) : nullptr;
    for (BaseClassEntry *e = repr != nullptr ? repr->directBases : nullptr; e != nullptr;
         e = e->next) {
        SmallObject *base = getClassReal(e->base);
        if (base == nullptr || isVirtualBase(base, repr))
            continue;
        // A base reached along two paths is listed once, thanks to its mark, though its own bases
        // are walked again.
        addClass(base);
        processBases(base);
    }
}

void KoenigLookup::addNamespace(SmallObject *ns) {
    // Past owners that are no namespaces and past inline namespaces to the one that counts;
    // none is the global namespace.
    for (int depth = 0; ns != nullptr && depth < 256; ++depth) {
        if (ns == globalNamespace() || (getObMode(ns) == ObNamsp && !getNamspInline(ns)))
            break;
        ns = getMembOwner(ns);
    }
    if (!isNamespaceScope(ns))
        ns = globalNamespace();
    // A marked namespace had its inline namespaces added at the same time, so nothing is left to
    // do.
    if (!isNamespaceScope(ns) || getAdded(ns))
        return;
    addOneNamespace(ns);
    BlockTables *block = getBlock(ns);
    // Entries are numbered from 1, so the last index is the count itself. With an inline namespace
    // V in N, a type of V climbs to N above, and V returns through this list.
    for (int i = 1; block != nullptr && i <= GiveNamespaceNum(block); ++i) {
        bool inlineMark = false;
        SmallObject *nominated = GiveNamespace(block, i, &inlineMark);
        // This must not go through addNamespace, which would climb from the inline namespace back
        // to ns, find it marked and drop the inline one.
        if (nominated != nullptr && inlineMark)
            addOneNamespace(nominated);
    }
}

void KoenigLookup::addOneNamespace(SmallObject *ns) {
    if (ns == nullptr)
        ns = globalNamespace();
    if (!isNamespaceScope(ns) || getAdded(ns))
        return;
    // The entry and the mark belong together: run clears marks by walking this vector, and a mark
    // without an entry would hide the namespace from later lookups.
    namespaces_.push_back(ns);
    setAdded(ns, true);
}

void KoenigLookup::addClass(SmallObject *cls) {
    if (cls == nullptr || getClassAdded(cls))
        return;
    classes_.push_back(cls);
    setClassAdded(cls, true);
}

} // namespace

// A null first offers nothing. The adder may receive the same function more than once, as the walk
// removes no duplicates.
void addChainToFunSet(SmallObject *first, FunctionAdder *adder, SmallObject *via) {
    if (first != nullptr && getObMode(first) == ObFunMemb && getCtorDtor(first) == 2) {
        adder->addFunction(first, via);
        return;
    }
    for (SmallObject *o = first; o != nullptr; o = getOverload(o)) {
        // The declaration itself replaces the caller's via, and the walk goes on along its own
        // chain, so one access declaration offers one function.
        if (o->kind == ObAcc)
            adder->addFunction(PassAccmods(o), o);
        else if (!(o->kind == ObFun && getFunFromInner(o)))
            adder->addFunction(o, via);
    }
}

void addToFunSet(Node *expr, FunctionAdder *adder) {
    // The three steps peel at most one wrapper each, from the outside in: address-of, then
    // qualification or member access, then N_INCOMPLFUN. Wrappers nested in another order end at a
    // node that offers nothing.
    if (expr != nullptr && Type(expr) == N_UNARY_AND)
        expr = operandOf(expr, 0);
    if (expr != nullptr &&
        (Type(expr) == N_QUAL_NAME || Type(expr) == N_DIR_PTR || Type(expr) == N_INDR_PTR))
        expr = operandOf(expr, 2);
    if (expr != nullptr && Type(expr) == N_INCOMPLFUN)
        expr = operandOf(expr, 0);
    if (expr == nullptr)
        return;
    if (Type(expr) == N_DATA_REF) {
        addChainToFunSet(static_cast<SmallObject *>(Semantic(expr)), adder, nullptr);
    } else if (Type(expr) == N_FUNCTION_SET) {
        for (Node *cell = Right(expr); cell != nullptr; cell = Right(cell))
            if (Node *element = Down(cell); element != nullptr && Type(element) == N_DATA_REF)
                addChainToFunSet(static_cast<SmallObject *>(Semantic(element)), adder, nullptr);
    }
}

// Builds the candidate list and also writes to the tree: it sets the state of the set node and may
// mark a node as type dependent. The expression must not be null.
TTTVector<FuncInfo> createFunSet(Node *e) {
    TTTVector<FuncInfo> found;
    FuncInfoAdder adder(found);
    SmallObject *qualifier = nullptr;
    Node *incomplete = nullptr;
    Node *set = isOverloadedSetEx(e, &qualifier, &incomplete);
    Node *s = Type(e) == N_UNARY_AND ? operandOf(e, 0) : e;
    if (s != nullptr)
        State(s) = NS_OVERLOADED_SET;
    if (set != nullptr && Type(set) == N_MEMBER_CONV) {
        auto *cls = static_cast<SmallObject *>(Reserve(set));
        if (cls == nullptr || getObMode(cls) != ObClass) {
            MakeError(errorConversionNotMember, set);
            // Leaves by the typing layer's abort, a thrown Btype after a reported error, so
            // callers get no list and must let it pass or catch it.
            throw Btype(getFundamentalType(TP_NONE));
        }
        if (isInTemplate(cls))
            TypeDependent(set) = true;
        auto *target = static_cast<TypeElem *>(Semantic(set));
        // The array ends with a null entry and may itself be null.
        for (SmallObject **p = get_class_conversions(cls); p != nullptr && *p != nullptr; ++p) {
            SmallObject *f = PassAccmods(*p);
            // A conversion template is taken whatever its return type, which may depend on its
            // parameters; any other conversion must return exactly the target type. The entry *p
            // goes along as via, so an access declaration is kept.
            if (isTemplate(f) || EQTypes(getRetType(Btype(getType(f))), target))
                adder.addFunction(f, *p);
        }
    } else {
        addToFunSet(e, &adder);
        if (adder.templateMember)
            TypeDependent(e) = true;
    }
    // The first of equal entries stays, in the order found: the order of declaration.
    TTTVector<FuncInfo> candidates;
    for (const FuncInfo &c : found) {
        bool seen = false;
        for (const FuncInfo &d : candidates)
            seen = seen || d.function == c.function;
        if (!seen)
            candidates.push_back(c);
    }
    return candidates;
}

// The walk starts at the call node itself and follows its Right links; flag adds the std namespace
// ahead of those the arguments bring.
void DoKoenigLookup(Node *call, FunctionAdder *adder, XSYM *name, bool flag) {
    KoenigLookup lookup(call, adder, name, flag);
    lookup.run();
}

} // namespace QOR::FEC

// Using-declarations: the entities of another class, namespace or block made visible under a
// name of the current scope through access-modifier objects (kind 22), one per entity. A
// function joins the overload chain the name already has in the scope, unless a function of the
// same signature declared there hides it; in a class the declaration must name a member that a
// direct base makes visible, and its access is checked. A declaration whose qualifier depends
// on template parameters is recorded unresolved, for the instantiation to resolve.

#include "compiler/front/semantics/Namespace.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/front/lexer/Words.h"
#include "compiler/front/semantics/Context.h"
#include "compiler/front/semantics/LookUp.h"
#include "compiler/front/semantics/Neighbours.h"
#include "compiler/front/semantics/ParserServices.h"
#include "compiler/front/semantics/SpecialFuns.h"
#include "compiler/front/semantics/Table.h"
#include "compiler/front/semantics/Types2.h"
#include "compiler/tree/BaseDerived.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Ident.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"

#include <string>

namespace QOR::FEC {

namespace {

using namespace IRI;

bool isKind(SmallObject *o, ObModeE kind) { return o != nullptr && getObMode(o) == kind; }
bool isClass(SmallObject *o) { return isKind(o, ObClass); }
// Functions and member functions (conversion functions have their own declaration).
bool isPlainFunction(SmallObject *o) { return isKind(o, ObFun) || isKind(o, ObFunMemb); }
bool isTag(SmallObject *o) { return isKind(o, ObClass) || isKind(o, ObEnum); }

// The owner recorded in an access-modifier object: null at file scope.
SmallObject *recordedOwner(SmallObject *scope) {
    return scope == DisplayScope(0) ? nullptr : scope;
}

// The class name the qualifier was found through: a constructor is named by it.
bool namesConstructor(XSYM *id, SmallObject *qualifier, SmallObject *lastDeclared) {
    SmallObject *through = lastDeclared != nullptr ? lastDeclared : qualifier;
    XSYM *name = isClass(through) ? ClassOriginName(through) : getObXIdent(through);
    return id != nullptr && name != nullptr && sameName(id, name);
}

// One using-declaration being resolved: where it stands, what it names, and the recorded
// object of a dependent declaration, used up by the first object made.
struct Declaration {
    SmallObject *scope;
    SmallObject *naming;
    XSYM *id;
    Node *node;
    SmallObject *pending;
    Access access;
    bool created = false;
    SmallObject *last = nullptr;

    // In a class the objects take the access in force there at once, as the class's other
    // members do when they are declared.
    Declaration(SmallObject *s, SmallObject *q, XSYM *name, Node *at, SmallObject *p)
        : scope(s), naming(q), id(name), node(at), pending(p),
          access(p != nullptr ? getAccAccess(p)
                 : isClass(s) ? getClassCurrAccess(s)
                              : AC_NONE) {}

    BlockTables *block() const { return getBlock(scope); }

    SmallObject *add(SmallObject *target) {
        last = addAccModifier(scope, id, target, access, created, block(), pending);
        pending = nullptr;
        return last;
    }
    // The last object made; a recorded object that nothing used becomes a dummy.
    SmallObject *finish() {
        if (pending == nullptr)
            return last;
        makeDummy(pending);
        return pending;
    }
    void checkAccess(SmallObject *member) const {
        if (isClass(naming))
            CheckAccessRights(member, node, naming, nullptr);
    }
};

// Whether a direct base of the class leads to a member of owner: the base is the owner, or
// inherits from it and reaches the member itself (reaches). Bases are tried from the last to
// the first.
template <typename Reaches>
bool throughDirectBase(SmallObject *cls, SmallObject *owner, Reaches reaches) {
    BlockTables *block = getClassLocals(cls);
    if (block == nullptr)
        return false;
    for (int i = getClassNumBase(cls); i-- > 0;) {
        SmallObject *base = i < GiveBlockSize(block) ? GiveObjectByNum(i, block) : nullptr;
        if (!isClass(base))
            continue;
        if (sameClass(base, owner))
            return true;
        if (owner != nullptr && is_base_derived(owner, base) && reaches(base))
            return true;
    }
    return false;
}

// A member named id: the base finds that very member under the name.
bool memberThroughDirectBase(SmallObject *cls, SmallObject *member, XSYM *id) {
    return throughDirectBase(cls, getMembOwnerInj(member), [member, id](SmallObject *base) {
        int out = 1;
        SmallObject *found = FindMemberPrev(base, id, &out, false, SK_ANY, false);
        return found != nullptr && sameObject(found, member);
    });
}

// A conversion function: it is among the base's own conversion functions.
bool conversionThroughDirectBase(SmallObject *cls, SmallObject *conversion) {
    return throughDirectBase(cls, getMembOwner(conversion), [conversion](SmallObject *base) {
        for (SmallObject **p = get_class_conversions(base); p != nullptr && *p != nullptr; ++p)
            if (PassAccmods(*p) == conversion)
                return true;
        return false;
    });
}

// using B::B: without inheriting constructors error 300; with them an object for B's first
// constructor, entered into the class block but hidden from lookup.
SmallObject *inheritConstructor(Declaration &d) {
    if (!getFeature(featureInheritingConstructors)) {
        MakeError(errorUsingConstructor, d.node);
        return d.pending;
    }
    if (FindBaseClass(d.scope, d.naming, -1) == nullptr) {
        MakeError(errorUsingCtorNotDirectBase, d.node);
        return d.pending;
    }
    SmallObject *ctor = FindCtorInClass(d.naming);
    if (ctor == nullptr)
        return d.pending;
    d.created = true;
    SmallObject *entry = d.add(ctor);
    setObHidden(entry, entry);
    return entry;
}

// The entity the declaration names, null after an error. Sets done when the declaration was
// settled on the way (a constructor), with its result.
SmallObject *findEntity(Declaration &d, SmallObject *lastDeclared, bool &done, SmallObject *&res,
                        TTTVector<SmallObject *> &candidates) {
    SmallObject *q = d.naming;
    if (isKind(q, ObNamsp) || isKind(q, ObCmpd))
        return FindInOrdinalBlock(q, d.id, SK_ANY, &candidates, false);
    if (!isClass(q))
        return nullptr;
    if (!isClass(d.scope)) {
        MakeError(errorUsingMemberOutsideClass, d.node, d.id->text, objectName(q).c_str());
        return nullptr;
    }
    const bool ctor =
        d.pending != nullptr ? getAccCtor(d.pending) : namesConstructor(d.id, q, lastDeclared);
    if (ctor) {
        done = true;
        res = inheritConstructor(d);
        return nullptr;
    }
    int out = 1;
    if (sameName(d.id, getObXIdent(q))) {
        MakeWarning(warningUsingNamesBaseClass, d.node);
        return FindMemberPrev(d.scope, d.id, &out, false, SK_ANY, false);
    }
    setAccStop(2);
    SmallObject *found = FindMemberPrev(q, d.id, &out, false, SK_ANY, false);
    if (found == nullptr) {
        if (out == 2)
            AmbiguityError(true, d.node);
        else
            MakeError(errorNotAMember, d.node, d.id->text, objectName(q).c_str());
    }
    return found;
}

// Whether the function is to be added to the scope's chain that starts at head: not when a
// function of the same signature there is the same entity or declared in the scope itself.
// Sets conflict for a different entity of a namespace scope (error 26).
bool joinsChain(Declaration &d, SmallObject *candidate, SmallObject *head, bool &conflict) {
    SmallObject *c = PassAccmods(candidate);
    SmallObject *entity = nullptr;
    for (SmallObject *f = head; f != nullptr; f = getOverload(f)) {
        SmallObject *g = PassAccmods(f);
        if (!isPlainFunction(g))
            continue;
        if (EQFunctions(getObMode(c), getType(c), getType(g), getTmplPar(c), getTmplPar(g),
                        false)) {
            entity = f;
            break;
        }
        if (!isKind(f, ObAcc) && !isPlainFunction(f))
            break;
    }
    if (entity == nullptr)
        return true;
    SmallObject *g = PassAccmods(entity);
    const bool same = sameNamespaceObject(c, g);
    if (isClass(d.naming)) {
        if (same && isKind(entity, ObAcc) && getAccAccess(entity) != getClassCurrAccess(d.scope))
            ObjectError(errorRedeclarationChangesAccess, true, d.node, g, nullptr);
        return !same && isKind(entity, ObAcc);
    }
    if (same)
        return false;
    if (!isKind(entity, ObAcc)) {
        MakeError(errorMultipleDefinitionOf, d.node, d.id->text);
        conflict = true;
        return false;
    }
    return true;
}

// Every function the declaration names, each once: the entity and its overload chain, and for
// a namespace the chains of the other candidates collected from the namespaces it uses.
void collectFunctions(SmallObject *entity, const TTTVector<SmallObject *> &candidates,
                      bool namespaceScope, TTTVector<SmallObject *> &into) {
    auto chain = [&into](SmallObject *first) {
        for (SmallObject *c = first; c != nullptr; c = getOverload(c)) {
            bool seen = false;
            for (SmallObject *s : into)
                seen = seen || s == c;
            if (seen)
                break;
            into.push_back(c);
            if (!isPlainFunction(PassAccmods(c)))
                break;
        }
    };
    chain(entity);
    if (namespaceScope)
        for (SmallObject *c : candidates)
            chain(c);
}

// The last component of a dependent qualification tree: the down node of its last element.
Node *lastComponent(Node *tree) {
    Node *cell = tree;
    while (Right(cell) != nullptr)
        cell = Right(cell);
    return cell != tree ? Down(cell) : tree;
}

// The component in front of the last one (the class a constructor is named after), null for a
// tree of one component.
Node *componentBeforeLast(Node *tree) {
    Node *before = nullptr;
    for (Node *cell = Right(tree); cell != nullptr && Right(cell) != nullptr; cell = Right(cell))
        before = cell;
    return before != nullptr ? Down(before) : nullptr;
}

// The identifier of a member component, null for any other.
XSYM *memberName(Node *component) {
    if (component == nullptr || Type(component) != N_MEMBER)
        return nullptr;
    return static_cast<XSYM *>(Semantic(component));
}

// A using-declaration whose qualifier depends on template parameters: recorded unresolved
// under its name (none for a constructor), for the instantiation to resolve.
void recordDependent(const QualIdent &record, SmallObject *scope, TypeElem *convType,
                     bool isTypename) {
    Node *tree = record.qualNode;
    Node *last = lastComponent(tree);
    XSYM *id = record.name;
    if (convType != nullptr) {
        id = NameOperator;
        if (last != nullptr) {
            Type(last) = N_MEMBER_CONV;
            Semantic(last) = convType;
        }
    } else {
        if (XSYM *member = memberName(last))
            id = member;
        if (isClass(scope) && id != nullptr) {
            SmallObject *x = FindInScope(getBlock(scope), id, SK_ANY, false, false, false, false);
            if (x != nullptr && !isKind(PassAccmods(x), ObFunMemb))
                MakeError(errorMultipleDefinitionOf, nullptr, id->text);
        }
    }
    bool ctor = false;
    if (convType == nullptr && !isTypename) {
        XSYM *className = record.lastDeclared != nullptr && record.dependentParts <= 1
                              ? getObXIdent(record.lastDeclared)
                              : memberName(componentBeforeLast(tree));
        ctor = id != nullptr && className != nullptr && sameName(id, className);
        if (ctor)
            id = nullptr;
    }
    SmallObject *object = AddId(id, ObAcc, nullptr);
    setAccOrigin(object, nullptr);
    setAccAccess(object, AC_NONE);
    setAccOwner(object, recordedOwner(scope));
    setAccProcessed(object, false);
    setAccOverload(object, nullptr);
    setAccExpr(object, tree);
    setAccType(object, isTypename ? getQualType(tree) : nullptr);
    setAccCtor(object, ctor);
}

} // namespace

void ProcessUsing(QualIdent *record, TypeElem *convType, bool isTypename) {
    if (parserQueries.flags != nullptr && parserQueries.flags->afterUsing != nullptr)
        *parserQueries.flags->afterUsing = false;
    if (record == nullptr)
        return;
    SmallObject *scope = DisplayTop();
    if (record->qualNode != nullptr) {
        recordDependent(*record, scope, convType, isTypename);
        return;
    }
    SmallObject *qualifier = record->lastQualifier();
    if (qualifier == nullptr) {
        MakeError(errorUsingNeedsQualifier, nullptr);
        return;
    }
    const char *name = record->name != nullptr ? record->name->text : "";
    if (isClass(scope)) {
        if (!isClass(qualifier)) {
            MakeError(errorUsingMemberNotMember, nullptr, name);
            return;
        }
        if (!is_base_derived(qualifier, scope)) {
            ObjectError(errorNotABase, true, nullptr, qualifier, scope);
            return;
        }
    }
    if (convType != nullptr)
        ProcessUsingOperator(scope, qualifier, convType, nullptr, nullptr);
    else if (record->name != nullptr)
        ProcessUsing(scope, qualifier, record->name, nullptr, nullptr, record->lastDeclared);
}

SmallObject *addAccModifier(SmallObject *owner, XSYM *id, SmallObject *target, Access access,
                            bool &created, BlockTables *block, SmallObject *reuse) {
    SmallObject *object = reuse;
    if (object != nullptr) {
        IncludeInHashChain(block, object);
    } else if (created) {
        object = ReserveObject(block, ObAcc);
        setObXIdent(object, id);
        IncludeInHashChain(block, object);
    } else {
        object = AddId(id, ObAcc, nullptr);
    }
    created = true;
    setAccOrigin(object, PassAccmods(target));
    setAccAccess(object, access);
    setAccOwner(object, recordedOwner(owner));
    setAccProcessed(object, true);
    setAccOverload(object, nullptr);
    setAccExpr(object, nullptr);
    setAccType(object, nullptr);
    return object;
}

SmallObject *ProcessUsing(SmallObject *scope, SmallObject *naming, XSYM *id, Node *node,
                          SmallObject *pending, SmallObject *lastDeclared) {
    Declaration d(scope, naming, id, node, pending);
    bool done = false;
    SmallObject *result = nullptr;
    TTTVector<SmallObject *> candidates;
    SmallObject *e = findEntity(d, lastDeclared, done, result, candidates);
    if (done)
        return result;
    if (e == nullptr)
        return nullptr;
    SmallObject *entity = PassAccmods(e);
    const bool classScope = isClass(naming);
    if (classScope && !memberThroughDirectBase(scope, e, id)) {
        ObjectError(errorUsingNotInDirectBase, true, node, e, nullptr);
        return nullptr;
    }
    BlockTables *here = d.block();
    SmallObject *x =
        FindInScope(here, id, classScope ? SK_ANY : SK_ORDINARY, false, false, false, false);
    SmallObject *y = classScope ? x : FindInScope(here, id, SK_CLASS, false, false, false, false);
    if (!isTag(entity)) {
        bool barred = false;
        if (x != nullptr) {
            SmallObject *xe = PassAccmods(x);
            const bool check =
                classScope ? pending == nullptr : isKind(entity, ObTypedef) || !isTag(xe);
            if (check) {
                if (!(isPlainFunction(entity) && isPlainFunction(xe))) {
                    if (classScope || !sameNamespaceObject(xe, entity)) {
                        MakeError(errorMultipleDefinitionOf, node, id->text);
                        // Functions never join the chain of a name another entity holds here.
                        if (isPlainFunction(entity))
                            return nullptr;
                    }
                    barred = !isPlainFunction(entity);
                }
            } else if (classScope && !isPlainFunction(entity) && isKind(xe, ObFunMemb)) {
                MakeError(errorMultipleDefinitionOf, node, id->text);
            }
        }
        if (isPlainFunction(entity)) {
            SmallObject *head = isTag(x != nullptr ? PassAccmods(x) : nullptr) ? nullptr : x;
            TTTVector<SmallObject *> functions;
            collectFunctions(e, candidates, !classScope, functions);
            for (SmallObject *c : functions) {
                if (!isPlainFunction(PassAccmods(c)))
                    continue;
                const bool chained = isKind(c, ObAcc) && (c != e || getAccOverload(c) != nullptr);
                if (classScope && !chained)
                    CheckAccessRights(c, node, naming, nullptr);
                bool conflict = false;
                if (!joinsChain(d, c, head, conflict)) {
                    if (conflict)
                        return nullptr;
                    continue;
                }
                SmallObject *made = d.add(c);
                setAccOverload(made, head);
                head = made;
            }
        } else {
            d.checkAccess(e);
            if (!barred)
                d.add(e);
        }
        e = FindInScope(getBlock(naming), id, SK_CLASS, false, false, false, false);
        entity = PassAccmods(e);
    }
    if (e != nullptr && !isKind(entity, ObTypedef)) {
        bool barred = false;
        if (y != nullptr) {
            if (!sameObject(PassAccmods(y), entity) && d.pending == nullptr)
                MakeError(errorMultipleDefinitionOf, node, id->text);
            barred = true;
        }
        d.checkAccess(e);
        if (!barred)
            d.add(e);
    }
    return d.finish();
}

SmallObject *ProcessUsingOperator(SmallObject *scope, SmallObject *naming, TypeElem *convType,
                                  Node *node, SmallObject *pending) {
    if (isKind(naming, ObNamsp)) {
        MakeError(errorConversionInNamespace, node);
        return nullptr;
    }
    Declaration d(scope, naming, NameOperator, node, pending);
    // The class's non-template conversion functions to the type, inherited ones included.
    TTTVector<SmallObject *> functions;
    for (SmallObject **p = get_class_conversions(naming); p != nullptr && *p != nullptr; ++p) {
        SmallObject *c = PassAccmods(*p);
        if (c != nullptr && !isTemplate(c) && EQTypes(getRetType(Btype(getType(c))), convType))
            functions.push_back(c);
    }
    for (SmallObject *c : functions)
        if (!sameClass(getMembOwner(c), getMembOwner(functions[0]))) {
            ObjectError(errorAmbiguity, true, node, functions[0], c);
            return nullptr;
        }
    if (functions.empty())
        TypeObjectError(errorConversionNotFound, true, node, convType, naming);
    BlockTables *here = d.block();
    for (SmallObject *c : functions) {
        CheckAccessRights(c, node, naming, nullptr);
        if (!conversionThroughDirectBase(scope, c)) {
            ObjectError(errorUsingNotInDirectBase, true, node, c, nullptr);
            return nullptr;
        }
        bool hidden = false;
        for (SmallObject *f = FindConversionFunction(here, convType, nullptr);
             f != nullptr && !hidden; f = FindConversionFunction(here, convType, f)) {
            if (!EQFunctions(c, PassAccmods(f)))
                continue;
            if (!isKind(f, ObAcc))
                hidden = true;
            else if (getAccAccess(f) != getClassCurrAccess(scope))
                ObjectError(errorRedeclarationChangesAccess, true, node, f, nullptr);
        }
        if (!hidden)
            d.add(c);
    }
    UnqualifiedName(nullptr, false, nullptr, nullptr);
    return d.last;
}

} // namespace QOR::FEC

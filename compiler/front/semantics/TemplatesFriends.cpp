// The friends of a class instance, given to it once the instance is complete: each friend
// declaration of the template is made in the instance's terms. A friend class is found, or
// declared, in the nearest enclosing scope that is no class; a friend function either names a
// function that exists (a qualified friend, a specialisation) or is a new function of its own,
// which moves to the enclosing scope. There it is declared once per instance, hidden from
// ordinary lookup as any friend declared first in a class; a declaration there before the
// instance becomes the friend and takes the friend's body.
//
// The copy of a friend function in the instance's friend block stands for it: the copy moves to
// the function of the enclosing scope, and that function names the copy as its origin, whose
// body (the template's friend re-read for the instance) becomes its own when it is first used.

#include "compiler/front/semantics/TemplatesClassInstances.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/front/lexer/Suspended.h"
#include "compiler/front/semantics/ClassEnum.h"
#include "compiler/front/semantics/Declarations.h"
#include "compiler/front/semantics/Initialisation.h"
#include "compiler/front/semantics/LookUp.h"
#include "compiler/front/semantics/ScopeDisplay.h"
#include "compiler/front/semantics/TemplateStack.h"
#include "compiler/front/semantics/TemplatesCodes.h"
#include "compiler/front/semantics/TemplatesInstances.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"
#include "compiler/tree/Verbalize.h"

#include <string>
#include <vector>

namespace QOR::FEC {

using namespace IRI;

namespace {

const InstTypeMode kFull(instFull, false, false);
const InstTypeMode kPartial(instPartial, false, false);

std::string text(SmallObject *o) { return VerbalizeObject(o, false, false, false); }

// The scope an entity owned by owner is declared in: the owner's block, the file scope's when
// there is no owner (or the owner is the file scope). ownerOut gets the owner to record (null for
// the file scope).
BlockTables *scopeOf(SmallObject *owner, SmallObject **ownerOut = nullptr) {
    if (owner == DisplayScope(0))
        owner = nullptr;
    if (ownerOut != nullptr)
        *ownerOut = owner;
    BlockTables *block = owner != nullptr ? getBlock(owner) : nullptr;
    return block != nullptr ? block : getBlock(DisplayScope(0));
}

// The scope of the instance in which its friend classes are declared: the nearest owner that is
// no class.
SmallObject *enclosingNonclass(SmallObject *cls) {
    SmallObject *o = getMembOwner(cls);
    while (o != nullptr && o->kind == ObClass)
        o = getMembOwner(o);
    return o;
}

// ---- Friend classes ----

// The class a friend class declaration of the template stands for in the instance, declared in
// the enclosing scope when the declaration introduced it; null when it names no class.
SmallObject *friendClass(SmallObject *declaration, SmallObject *cls) {
    TypeElem *type = getClassType(declaration);
    const bool declares = type != nullptr && OBJ(Btype(type)) == declaration;
    if (!declares) {
        TypeElem *made =
            type != nullptr ? InstantiateType(type, cls, nullptr, kFull, false) : nullptr;
        SmallObject *named = made != nullptr && grpCLASS(made) ? OBJ(Btype(made)) : nullptr;
        return named != nullptr && named->kind == ObClass ? named : nullptr;
    }
    SmallObject *owner = nullptr;
    BlockTables *scope = scopeOf(enclosingNonclass(cls), &owner);
    XSYM *name = getObXIdent(declaration);
    SmallObject *header = isTemplate(declaration) ? getTmplPar(declaration) : nullptr;
    SmallObject *found = FindInScope(scope, name, SK_CLASS_ONLY, false, true, false, false);
    if (found != nullptr) {
        if (found->kind != ObClass) {
            MakeError(errorRedeclarationMismatch, nullptr, text(found).c_str());
            return nullptr;
        }
        if (isTemplate(found) != (header != nullptr) ||
            (header != nullptr &&
             !CompareTemplates(header, getTmplPar(found), false, false, nullptr, false, false)))
            MakeError(errorConflictingDeclaration, nullptr, text(found).c_str());
        else if ((getClassMode(found) == CM_UNION) != (getClassMode(declaration) == CM_UNION))
            MakeError(errorRedeclarationMismatch, nullptr, text(found).c_str());
        return found;
    }
    SmallObject *copied = header != nullptr ? CopyTemplateHeader(header, scope) : nullptr;
    SmallObject *made = newClass(scope, name, getClassMode(declaration));
    if (made == nullptr)
        return nullptr;
    setClassOwner(made, owner);
    if (!getFeature(127))
        setClassFromInner(made, true);
    if (copied != nullptr) {
        setTmplPar(made, copied);
        setTemplParsOwnTmpl(copied, made);
    }
    return made;
}

// The befriended class records the instance, which enters it into its friend block.
void befriendClass(SmallObject *befriended, SmallObject *cls, BlockTables *friends) {
    if (befriended == nullptr)
        return;
    AddClassFriends(cls, getClassReal(befriended));
    placeIntoFriendBlock(friends, befriended, cls);
}

// ---- Friend functions ----

// The line of the body a function has, or takes from a friend.
int bodyLine(SmallObject *f) {
    const FTB::SourcePos *at = getFunBodyCoordinates(f);
    return at != nullptr ? int(at->line) : 0;
}

// Whether a function of the enclosing scope already has a body, or takes one from a friend.
bool hasDefinition(SmallObject *f) {
    return !getForward(f) || (f->kind == ObFun && getFunHasBody(f));
}

// What a friend function declaration looks for in the instance: the name, kind and scope of
// the function, and its explicit template arguments.
struct Named {
    XSYM *name = nullptr;
    ObModeE kind = ObNone;
    BlockTables *scope = nullptr;
    Node *explicitArguments = nullptr;
    bool ok = true;
};

// Where a naming friend looks for its function and what it calls it: a qualified name that
// depended on the template's parameters is resolved in the instance first.
Named namedBy(SmallObject *declaration, SmallObject *cls) {
    Named named;
    named.name = getObXIdent(declaration);
    named.kind = declaration->kind;
    named.scope = scopeOf(getMembOwner(declaration));
    Node *back = getObBackRef(declaration);
    if (named.name == nullptr) {
        Node *arguments = nullptr;
        SmallObject *owner = nullptr;
        SmallObject *member =
            back != nullptr
                ? ProcessTemplateQualification(false, back, cls, &arguments, nullptr, kFull, true,
                                               &owner, false, nullptr, false)
                : nullptr;
        if (member == nullptr) {
            named.ok = false;
            return named;
        }
        named.name = getObXIdent(member);
        named.kind = member->kind;
        named.scope = scopeOf(owner != nullptr ? owner : getMembOwner(member));
        named.explicitArguments = arguments;
        return named;
    }
    if (getForward(declaration) && back != nullptr)
        named.explicitArguments = InstantiateActuals(clone_tree(back, false, false), cls, kFull);
    return named;
}

// The last parameter's default argument of a friend declaration, or null.
Node *lastDefault(SmallObject *f) {
    const int n = getNumPars(f);
    SmallObject *last = n > 0 ? FunctionParam(f, getFirstParNum(f) + n - 1) : nullptr;
    return last != nullptr && last->kind == ObFormPar ? getFormParThunk(last) : nullptr;
}

// The chain of the earlier functions of the copy's name in the instance's friend block.
void chainInFriendBlock(BlockTables *friends, SmallObject *copy) {
    SmallObject *earlier = nullptr;
    for (int i = 0; i < GiveBlockSize(friends); ++i) {
        SmallObject *o = GiveObjectByNum(i, friends);
        if (o == copy)
            break;
        if (o != nullptr && o->kind == ObFun && getObXIdent(o) == getObXIdent(copy))
            earlier = o;
    }
    setOverload(copy, earlier);
    IncludeInHashChain(friends, copy);
}

// A previous declaration of the enclosing scope becomes the friend the copy stands for, and
// takes the friend's body when the declaration defines it.
void befriendPrevious(SmallObject *declaration, SmallObject *copy, SmallObject *previous,
                      SmallObject *cls, bool defined) {
    if (Node *extra = lastDefault(declaration))
        MakeError(errorFriendAddsDefault, extra);
    FormFriendEx(previous, cls, nullptr, true);
    setFunMoved(copy, previous);
    adjustFunLinkage(copy, previous);
    if (defined && hasDefinition(previous)) {
        MakeError(errorFunctionDefinedTwice, nullptr, text(previous).c_str(), bodyLine(previous));
        return;
    }
    TypeElem *own = getType(copy);
    TypeElem *prior = getType(previous);
    if (getLinkage(copy) != getLinkage(previous) ||
        (own != nullptr && prior != nullptr && getFunLink(own) != getFunLink(prior)) ||
        (previous->kind != ObFunConv && own != nullptr && prior != nullptr &&
         !ContextEQTypes(getRetType(Btype(own)), getRetType(Btype(prior)),
                         isTemplate(copy) ? copy : nullptr, isTemplate(copy) ? previous : nullptr,
                         true))) {
        MakeError(errorRedeclarationMismatch, nullptr, text(copy).c_str());
        return;
    }
    if (!defined)
        return;
    // The previous declaration works in the copy's parameters, with its own default arguments
    // and friend records carried over.
    adjustBlockByMoved(copy, previous);
    if (BlockTables *block = getBlock(copy)) {
        setFunLocals(previous, block);
        setFriends(previous, getFriends(copy));
        StoreOwner(block, previous);
    }
    setFunOrigin(previous, copy);
    if (isTemplate(copy)) {
        setObBackRef(previous, getObBackRef(declaration));
        setForward(previous, getForward(declaration));
    } else {
        setFunHasBody(previous, true);
    }
}

// A new function of the enclosing scope for the copy: a friend template takes a header of its
// own there, in whose parameters its types are written again.
void declareInScope(SmallObject *copy, BlockTables *scope, SmallObject *owner,
                    SmallObject *candidate, SmallObject *cls, bool defined) {
    SmallObject *f = DuplicateObjectToBlock(scope, copy);
    f->hashChain = nullptr;
    if (isTemplate(copy)) {
        SmallObject *header = CopyTemplateHeader(getTmplPar(copy), scope);
        setTmplPar(f, header);
        setTemplParsOwnTmpl(header, f);
        ReplaceTemplateParameters(f, copy);
    }
    setFunMoved(copy, f);
    setFunMoved(f, nullptr);
    setFunOrigin(f, defined ? copy : nullptr);
    setFunHasBody(f, defined && !isTemplate(copy));
    setObHidden(f, nullptr);
    setFunOwner(f, owner);
    if (BlockTables *block = getBlock(f))
        StoreOwner(block, f);
    setTmplInfo(f, nullptr);
    setObBackRef(f, nullptr);
    setOverload(f, candidate != nullptr && candidate->kind == ObFun ? candidate : nullptr);
    IncludeInHashChain(scope, f);
    FormFriendEx(f, cls, nullptr, true);
    if (!getFeature(127))
        setFunFromInner(f, 1);
}

// A friend function declaration of the template made for the instance.
void friendFunction(SmallObject *declaration, SmallObject *cls, SmallObject *record,
                    BlockTables *friends) {
    const bool naming = !(declaration->kind == ObFun && getFunOrigin(declaration) != nullptr);
    Named named = namedBy(declaration, cls);
    if (!named.ok) {
        MakeError(errorFriendNoMatch, nullptr);
        return;
    }
    const bool ownParameters = isTemplate(declaration) && getObXIdent(declaration) != nullptr;
    TypeElem *type = InstantiateType(getType(declaration), cls, nullptr, kPartial, false);
    if (type == nullptr)
        return;
    bool exact = false;
    SmallObject *same = TemplateFindSameFunction(
        named.scope, type, named.kind, named.name,
        ownParameters ? getTmplPar(declaration) : nullptr, named.explicitArguments, cls, naming,
        exact, declaration->kind == ObFunMemb ? getCtorDtor(declaration) : 0);
    if (naming || named.explicitArguments != nullptr) {
        if (same == nullptr || !exact) {
            MakeError(errorFriendNoMatch, nullptr);
            return;
        }
        FormFriend(same, cls, nullptr, false);
        placeIntoFriendBlock(friends, same, cls);
        return;
    }
    const bool defined = !getForward(declaration) || getBodyLexem(declaration) != nullptr;
    SmallObject *copy = DuplicateObjectToBlock(friends, declaration);
    copy->hashChain = nullptr;
    setFunOrigin(copy, nullptr);
    setFunMoved(copy, nullptr);
    AddMatch(record, declaration, copy);
    InstantiateMemberFunction(copy, declaration, cls, nullptr);
    // The copy belongs to the instance, no longer to the template it was read in.
    setFunInTemplate(copy, false);
    if (isTemplate(copy)) {
        // A friend template keeps the template's own parameters; only the class's are bound.
        setTmplInfo(copy, nullptr);
        setForward(copy, getForward(declaration));
        setObBackRef(copy, getObBackRef(declaration));
    } else if (defined) {
        setFunHasBody(copy, true);
    }
    FormFriend(copy, cls, cls, false);
    chainInFriendBlock(friends, copy);
    SmallObject *owner = nullptr;
    BlockTables *scope = scopeOf(getMembOwner(declaration), &owner);
    if (same != nullptr && exact)
        befriendPrevious(declaration, copy, same, cls, defined);
    else
        declareInScope(copy, scope, owner, same, cls, defined);
}

} // namespace

bool MakeMembersInstantiation2(SmallObject *cls, SmallObject *source, BlockTables *sourceBlock,
                               BlockTables *block, Node *actuals, SmallObject *record,
                               SmallObject *friendSource, bool local) {
    (void)sourceBlock;
    (void)block;
    (void)actuals;
    (void)local;
    SmallObject *from = friendSource != nullptr ? friendSource : source;
    BlockTables *declarations = from != nullptr ? getClassFriendBlock(from) : nullptr;
    if (declarations == nullptr)
        return true;
    BlockTables *friends = getFriendBlock(cls);
    // The friend block of the instance grows as the friends are made; the template's does not.
    std::vector<SmallObject *> entries;
    for (int i = 0; i < GiveBlockSize(declarations); ++i)
        if (SmallObject *o = GiveObjectByNum(i, declarations))
            entries.push_back(o);
    for (SmallObject *declaration : entries) {
        switch (declaration->kind) {
        case ObClass:
            befriendClass(friendClass(declaration, cls), cls, friends);
            break;
        case ObAcc: {
            SmallObject *origin = getAccOrigin(declaration);
            if (origin != nullptr && origin->kind == ObClass)
                befriendClass(origin, cls, friends);
            break;
        }
        case ObFun:
        case ObFunMemb:
        case ObFunConv:
            friendFunction(declaration, cls, record, friends);
            break;
        default:
            break;
        }
    }
    return true;
}

} // namespace QOR::FEC

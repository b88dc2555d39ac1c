// Access control: whether a class member (data member, function, type, enumerator, base class)
// may be used at the current point of the program, with error 268 when it may not; whether a
// base class is accessible as a base of a derived class; and the checks that wait, for the end
// of the current declaration or for the outermost trial parse to commit.
//
// A member is accessible from inside its class and the classes nested in it, from friends of its
// class, and, when protected, from classes derived from its naming class through an object of
// that derived class. Friendship is stored on the befriended side: a class or function lists the
// classes that declared it a friend.

#include "compiler/front/semantics/AccessRights.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/front/semantics/ClassLayout.h"
#include "compiler/front/semantics/Context.h"
#include "compiler/front/semantics/DeclarationServices.h"
#include "compiler/front/semantics/LookUp.h"
#include "compiler/front/semantics/Neighbours.h"
#include "compiler/front/semantics/ParserServices.h"
#include "compiler/front/semantics/Semantics.h"
#include "compiler/front/semantics/Table.h"
#include "compiler/front/semantics/Templates.h"
#include "compiler/tree/BaseDerived.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TreeMemory.h"

#include <vector>

namespace QOR::FEC {

using namespace IRI;

namespace {

// Checks waiting for the end of the current declaration.
std::vector<NestAccess> acc_list;

// A hierarchy deeper than this is taken as a cycle of a damaged tree.
constexpr int DEPTH_LIMIT = 256;

bool isClass(SmallObject *o) { return o != nullptr && o->kind == ObClass; }

bool hasAccessWord(SmallObject *o) {
    switch (o->kind) {
    case ObCnst:
    case ObVarMemb:
    case ObBitField:
    case ObFun:
    case ObFunMemb:
    case ObFunConv:
    case ObClass:
    case ObTypedef:
    case ObEnum:
    case ObEnumConst:
    case ObAcc:
    case ObMou:
    case ObBaseStub:
        return true;
    default:
        return false;
    }
}

// The member's declared access; public for kinds that carry none.
int declaredAccess(SmallObject *member) {
    return hasAccessWord(member) ? int(getAccess(member)) : int(AC_PUBLIC);
}

// The member's owner, an enumeration replaced by the enumeration's own owner.
SmallObject *ownerOf(SmallObject *member) {
    SmallObject *owner = getMembOwner(member);
    if (owner != nullptr && owner->kind == ObEnum)
        owner = getMembOwner(owner);
    return owner;
}

// The class directly enclosing a class; null at namespace or block scope.
SmallObject *enclosingClass(SmallObject *cls) {
    SmallObject *owner = isClass(cls) ? getMembOwner(cls) : nullptr;
    return isClass(owner) ? owner : nullptr;
}

// Whether base is a proper base of derived.
bool properBase(SmallObject *base, SmallObject *derived) {
    return isClass(base) && isClass(derived) && !sameClass(base, derived) &&
           is_base_derived(base, derived);
}

bool isStaticMember(SmallObject *member) {
    switch (member->kind) {
    case ObVarMemb:
    case ObFunMemb:
    case ObFunConv:
        return getStorage(member) == ST_STATIC;
    case ObBitField:
        return false;
    default:
        return true;
    }
}

bool isMemberFunction(SmallObject *o) {
    return o != nullptr && (o->kind == ObFunMemb || o->kind == ObFunConv);
}

template <typename F> bool anyDirectBase(SmallObject *cls, F f) {
    BlockTables *block = isClass(cls) ? getClassLocals(cls) : nullptr;
    const int n = block != nullptr ? getClassNumBase(cls) : 0;
    for (int i = 0; i < n && i < GiveBlockSize(block); ++i)
        if (SmallObject *e = GiveObjectByNum(i, block); isClass(e) && f(e))
            return true;
    return false;
}

template <typename F> bool anyClassBefriender(SmallObject *cls, F f) {
    const int n = isClass(cls) ? getClassNumFriends(cls) : 0;
    for (int i = 1; i <= n; ++i)
        if (SmallObject *friendOf = getClassFriend(cls, i); friendOf != nullptr && f(friendOf))
            return true;
    return false;
}

template <typename F> bool anyFunctionBefriender(SmallObject *function, F f) {
    const bool hasFriends =
        function != nullptr &&
        (function->kind == ObFun || function->kind == ObFunMemb || function->kind == ObFunConv);
    const int n = hasFriends ? getFriends(function) : 0;
    for (int i = 1; i <= n; ++i)
        if (SmallObject *friendOf = getFriend(function, i); friendOf != nullptr && f(friendOf))
            return true;
    return false;
}

// The template a class or function instance was made from, whose friends are the instance's
// too; null for anything else.
SmallObject *friendsOrigin(SmallObject *o) {
    const bool instance = o != nullptr && (o->kind == ObClass ? isTrueClassByTemplate(o)
                                                              : isTrueFunctionByTemplate(o));
    return instance ? getTemplateOrigin(o, false, true) : nullptr;
}

bool accessible_member00(SmallObject *function, SmallObject *cls, SmallObject *member,
                         SmallObject *c, SmallObject *object) {
    const int b = CheckInClass(c, member);
    if (b <= int(AC_PUBLIC))
        return true;
    if (b == AC_INACCESSIBLE)
        return false;
    const int a = declaredAccess(member);
    const bool isPrivate = b == AC_PRIVATE;
    SmallObject *owner = ownerOf(member);
    // A befriender F grants what F itself may use of the member.
    auto grants = [&](SmallObject *f, bool throughC) {
        if (sameClass(f, owner))
            return true;
        if (isPrivate || !properBase(throughC ? c : owner, f))
            return false;
        const int inF = CheckInClass(f, member);
        return inF != AC_INACCESSIBLE &&
               !(inF == AC_PROTECTED && CheckProtected(member, object, f, nullptr) != 0);
    };
    if (isClass(cls)) {
        if (sameClass(member, cls) || sameClass(cls, owner) || sameClass(cls, c))
            return true;
        if (a == AC_PROTECTED && properBase(c, cls) &&
            CheckProtected(member, object, cls, function) == 0)
            return true;
        if (anyClassBefriender(cls, [&](SmallObject *f) { return grants(f, false); }))
            return true;
        if (anyClassBefriender(friendsOrigin(cls), [&](SmallObject *f) { return grants(f, true); }))
            return true;
    }
    if (function != nullptr && function->kind != ObVarMemb) {
        auto viaFunction = [&](SmallObject *f) { return grants(f, true); };
        if (anyFunctionBefriender(function, viaFunction) ||
            anyFunctionBefriender(friendsOrigin(function), viaFunction))
            return true;
    }
    return false;
}

bool accessible_member0(SmallObject *function, SmallObject *cls, SmallObject *member,
                        SmallObject *c, SmallObject *top, SmallObject *object, int depth) {
    if (depth > DEPTH_LIMIT)
        return false;
    // A nested class has the access of its enclosing classes. The point without a class (a
    // friend function at namespace scope) is tried once as it is.
    for (SmallObject *at = cls;; at = enclosingClass(at)) {
        if (accessible_member00(function, at, member, c, object))
            return true;
        if (anyDirectBase(c, [&](SmallObject *base) {
                return int_check_class_accessible(top, top, base, function, at) != 0 &&
                       accessible_member0(function, at, member, base, top, object, depth + 1);
            }))
            return true;
        if (enclosingClass(at) == nullptr)
            return false;
    }
}

void reportInaccessible(SmallObject *member, Node *where) {
    MakeError(errorMemberNotAccessible, where, VerbAccess(Access(declaredAccess(member))),
              getObIdent(member) != nullptr ? getObIdent(member) : "");
}

bool templateDefinition() { return TemplateStack::InTemplate() || instContext(); }

} // namespace

const char *VerbAccess(Access access) {
    switch (access) {
    case AC_NONE:
    case AC_PUBLIC:
        return "public";
    case AC_PROTECTED:
        return "protected";
    case AC_PRIVATE:
        return "private";
    default:
        return "unknown";
    }
}

void InitAccessRights() {
    acc_list.clear();
    InitAccessLists();
}

void CheckAccessModifiers(SmallObject *) {}

bool instContext() {
    SmallObject *context = GetContext();
    return context != nullptr && (isClassByTemplate(context) || isFunctionByTemplate(context));
}

SmallObject *determine_current_point(SmallObject **function, SmallObject **cls) {
    *function = nullptr;
    *cls = nullptr;
    SmallObject *context = GetContext();
    if (context != nullptr) {
        switch (context->kind) {
        case ObFun:
            *function = context;
            // A function taken over from a friend of a class in a template is checked, while
            // its body is read, in that class.
            if (getFunOrigin(context) != nullptr && IRI::isInTemplate(context) && PassNo1 == 1)
                *cls = CurrentClass();
            break;
        case ObFunMemb:
        case ObFunConv:
            *function = context;
            *cls = getMembOwner(context);
            break;
        case ObClass:
            *cls = context;
            break;
        default:
            break;
        }
    }
    if (*function == nullptr && *cls == nullptr) {
        if (PassNo == 1) {
            *function =
                getBodyLexemOriginal() != nullptr ? getBodyLexemOriginal() : CurrentFunction(false);
        } else if (context != nullptr && context->kind != ObNamsp) {
            *function = context;
        }
        if (PassNo == 1) {
            if (isMemberFunction(*function) && isFunctionByTemplate(*function)) {
                *cls = getMembOwner(*function);
            } else {
                *cls = CurrentClass();
                if (isClass(*cls) && parserQueries.inClassHeader != nullptr &&
                    parserQueries.inClassHeader())
                    *cls = enclosingClass(*cls);
            }
        } else if (*function != nullptr) {
            if (isMemberFunction(*function) || (*function)->kind == ObVarMemb) {
                *cls = getMembOwner(*function);
            } else if ((*function)->kind == ObClass) {
                *cls = *function;
                *function = nullptr;
            }
        }
    }
    if (*cls == nullptr && *function != nullptr &&
        (isMemberFunction(*function) || (*function)->kind == ObVarMemb))
        *cls = getMembOwner(*function);
    // A lambda's body has the access of the function or class the lambda is written in.
    for (int depth = 0; isClass(*cls) && getLambda(*cls) && depth < DEPTH_LIMIT; ++depth) {
        SmallObject *outer = detContext(getMembOwner(*cls));
        const ObModeE kind = outer != nullptr ? getObMode(outer) : ObUndefined;
        *function = kind == ObFun || isMemberFunction(outer) ? outer : nullptr;
        *cls = kind == ObClass ? outer : isMemberFunction(outer) ? getMembOwner(outer) : nullptr;
    }
    if (!isClass(*cls))
        *cls = nullptr;
    return *function != nullptr ? *function : *cls;
}

int CheckInClass(SmallObject *cls, SmallObject *member) { return CheckInClass(cls, member, 0); }

int CheckInClass(SmallObject *cls, SmallObject *member, int depth) {
    if (member == nullptr || !isClass(cls) || depth > DEPTH_LIMIT)
        return AC_INACCESSIBLE;
    if (sameClass(member, cls))
        return AC_PUBLIC;
    if (getFeature(173) && isStaticMember(member))
        return declaredAccess(member);
    if (member->kind == ObBaseStub)
        return AC_PUBLIC;
    SmallObject *owner = ownerOf(member);
    if (sameClass(owner, cls))
        return declaredAccess(member);
    int answer = AC_INACCESSIBLE;
    anyDirectBase(cls, [&](SmallObject *base) {
        const int r = CheckInClass(base, member, depth + 1);
        if (r == AC_INACCESSIBLE || r == AC_PRIVATE)
            return false;
        switch (getClassAccess(base)) {
        case AC_PROTECTED:
            answer = AC_PROTECTED;
            return true;
        case AC_PRIVATE:
            answer = AC_PRIVATE;
            return true;
        default:
            answer = r;
            return true;
        }
    });
    return answer;
}

int CheckProtected(SmallObject *member, SmallObject *object, SmallObject *cls,
                   SmallObject *function) {
    if (object == nullptr || isStaticMember(member))
        return 0;
    if (sameClass(object, cls) || properBase(cls, object))
        return 0;
    if (function != nullptr && isMemberFunction(function) && getGenerated(function) &&
        isMemberFunction(member) && properBase(getMembOwner(member), getMembOwner(function)))
        return 0;
    return AC_INACCESSIBLE;
}

int accessible_member(SmallObject *member, SmallObject *naming, SmallObject *object, Node *where) {
    SmallObject *owner = ownerOf(member);
    // A member the compiler made is accessible, except a forwarding or an inheriting
    // constructor: it has the access of the constructor it stands for.
    const bool ownAccess = getObMode(member) == ObFunMemb &&
                           (getFunMembNoCtorInits(member) || getFunMembFromUsing(member));
    if (!isClass(owner) || (isMemberFunction(member) && getGenerated(member) && !ownAccess))
        return 1;
    if (naming == nullptr)
        naming = object;
    SmallObject *function = nullptr;
    SmallObject *cls = nullptr;
    determine_current_point(&function, &cls);
    for (SmallObject *at = cls; at != nullptr; at = enclosingClass(at))
        if (sameClass(at, owner))
            return 1;
    SmallObject *c = naming != nullptr ? naming : owner;
    if (getFeature(96) && IRI::isInTemplate(member))
        return 1;
    // Uses inside templates are checked for each instance.
    SmallObject *point = function != nullptr ? function : cls;
    if ((point != nullptr && IRI::isInTemplate(point)) ||
        (PassNo == 1 && TemplateStack::InTemplate())) {
        if (!(declaredAccess(member) <= int(AC_PUBLIC) && sameClass(c, owner)) &&
            !sameClass(cls, owner))
            addToTemplateAccessList(member, naming, object, where, nullptr);
        return 1;
    }
    return accessible_member0(function, cls, member, c, c, object, 0) ? 1 : 0;
}

int CheckAccessRights(SmallObject *member, Node *where, SmallObject *naming, SmallObject *object) {
    if (member == nullptr || (naming != nullptr && naming->kind == ObEnum))
        return 1;
    if (!templateDefinition()) {
        if (inFormPar() ||
            (InDeclTopmost() && !(parserQueries.inDecl != nullptr && parserQueries.inDecl()))) {
            add_nested_access_list(member, naming, object);
            return 1;
        }
        if (postponedMode() && parserQueries.postponeAccessCheck != nullptr) {
            // The trial record runs the check when the outermost trial commits; until then the
            // use counts as accessible.
            NestAccess access{member, naming, object};
            parserQueries.postponeAccessCheck(&access, where, false, nullptr);
            return 1;
        }
    }
    if (accessible_member(member, naming, object, where) != 0)
        return 1;
    reportInaccessible(member, where);
    return 0;
}

int CheckAccessRightsForObject(SmallObject *member, Node *where, SmallObject *naming,
                               SmallObject *object) {
    if (member == nullptr)
        return 1;
    SmallObject *real = member->kind == ObAcc ? PassAccmods(member) : member;
    if (real == nullptr || real->kind == ObFormPar || real->kind == ObNamsp ||
        real->kind == ObUndefined)
        return 1;
    return CheckAccessRights(member, where, naming, object);
}

int accessibleFromClass(SmallObject *member, SmallObject *cls) {
    SmallObject *owner = ownerOf(member);
    if (!isClass(owner))
        return 1;
    for (SmallObject *at = cls; at != nullptr; at = enclosingClass(at))
        if (sameClass(at, owner))
            return 1;
    return accessible_member0(nullptr, cls, member, owner, owner, nullptr, 0) ? 1 : 0;
}

// ---- Base classes ----

int int_check_class_accessible0(SmallObject *derived, SmallObject *base, SmallObject *function,
                                SmallObject *cls) {
    if (!isClass(derived) || !isClass(base))
        return 1;
    const int p = int_check_class_public(derived, base, &do_class_offsets);
    if (!is_base_derived(base, derived) || p == AC_PUBLIC)
        return 1;
    if (p == AC_INACCESSIBLE)
        return 0;
    const bool isProtected = p == AC_PROTECTED;
    auto grants = [&](SmallObject *f) {
        return sameClass(f, derived) || (isProtected && properBase(derived, f));
    };
    if (isClass(cls)) {
        if (sameClass(cls, derived))
            return 1;
        if (anyClassBefriender(cls, grants) || anyClassBefriender(friendsOrigin(cls), grants))
            return 1;
    }
    if (function != nullptr && (anyFunctionBefriender(function, grants) ||
                                anyFunctionBefriender(friendsOrigin(function), grants)))
        return 1;
    return 0;
}

int int_check_class_accessible(SmallObject *top, SmallObject *derived, SmallObject *base,
                               SmallObject *function, SmallObject *cls) {
    return int_check_class_accessible(top, derived, base, function, cls, 0);
}

int int_check_class_accessible(SmallObject *top, SmallObject *derived, SmallObject *base,
                               SmallObject *function, SmallObject *cls, int depth) {
    if (depth > DEPTH_LIMIT)
        return 0;
    if (int_check_class_accessible0(derived, base, function, cls) != 0)
        return 1;
    return anyDirectBase(derived, [&](SmallObject *entry) {
        return properBase(base, entry) &&
               int_check_class_accessible0(top, entry, function, cls) != 0 &&
               int_check_class_accessible(top, entry, base, function, cls, depth + 1) != 0;
    });
}

int checkAccessNode(Node *entry, Node *check) {
    if (check == nullptr)
        return 1;
    return CheckAccessRights(static_cast<SmallObject *>(Semantic(check)), check,
                             static_cast<SmallObject *>(Reserve(check)),
                             entry != nullptr ? static_cast<SmallObject *>(Reserve(entry))
                                              : nullptr);
}

// ---- Checks waiting for the end of a declaration ----

void add_nested_access_list(SmallObject *member, SmallObject *naming, SmallObject *object) {
    NestAccess access{member, naming, object};
    if (postponedMode() && parserQueries.postponeAccessCheck != nullptr) {
        parserQueries.postponeAccessCheck(&access, nullptr, true, nullptr);
        return;
    }
    acc_list.push_back(access);
}

void free_nested_access_list(SmallObject *declared) {
    // A declaration inside a template records its checks in its own list.
    if (declared != nullptr && IRI::isInTemplate(declared)) {
        const ObModeE kind = declared->kind;
        SmallObject *cls = getMembOwner(declared);
        const bool classComplete = isClass(cls) && !getForward(cls);
        if ((kind == ObFun || isMemberFunction(declared)) &&
            (classComplete || isTemplate(declared) || kind == ObFun))
            createAccessList(declared, false);
        if (kind == ObVarMemb && classComplete && !acc_list.empty())
            createAccessList(declared, false);
    }
    if (acc_list.empty())
        return;
    std::vector<NestAccess> waiting;
    waiting.swap(acc_list);
    SmallObject *context = declared;
    if (context == nullptr || (context->kind != ObFun && !isMemberFunction(context)))
        context = detContext(false);
    ContextSentinel sentinel(context, nullptr);
    for (const NestAccess &check : waiting) {
        // A class named through itself is always accessible.
        if (check.member->kind == ObClass && sameClass(check.member, check.context))
            continue;
        CheckAccessRightsForObject(check.member, nullptr, check.context, check.object);
    }
}

} // namespace QOR::FEC

// Whether a class member may be used where it is named.
//
// A use is judged from three classes: the member's own class, the class of the object expression
// (when there is one) and the current class, with the current function's friends besides. During
// the parse the current function and class are the innermost scopes of the display; in the second
// pass they are the function being compiled and its class. The access with which a member is
// reached from a class combines the member's own access with the access of each base on the way,
// the first base in declaration order that reaches it deciding.

#include "compiler/kvfront/members/Access.h"

#include "compiler/kvfront/driver/Messages.h"
#include "compiler/kvfront/lifetime/SupportObjects.h"
#include "compiler/kvfront/members/AccessScope.h"
#include "compiler/kvfront/tables/Lookup.h"
#include "compiler/kvfront/tables/NameTexts.h"
#include "compiler/kvfront/tables/SyntaxTree.h"
#include "compiler/kvfront/tables/TypeChains.h"
#include "compiler/kvfront/tables/TypeCompare.h"

namespace kvfront {

namespace {

bool sameClass(Object a, Object b) {
    return a != nullptr && b != nullptr && getBlock(a) != nullptr && getBlock(a) == getBlock(b);
}

bool isClass(Object o) { return o != nullptr && objKind(o) == 9; }

// The member's own access word; the kinds without one have none given.
int32_t accessOf(Object member) {
    switch (objKind(member)) {
    case 2:
    case 3:
    case 4:
    case 7:
    case 8:
    case 9:
    case 11:
    case 13:
    case 14:
    case 24:
    case 28:
        return getAccess(member);
    default:
        return NoAccess;
    }
}

bool isFunctionOrStaticMember(Object member) {
    int32_t kind = objKind(member);
    return kind == 7 || kind == 8 || (kind == 3 && getStorage(member) == 3);
}

bool isImplicitMember(Object member) {
    return objKind(member) == 7 && getObjByte(member, MemberImplicitByte) != 0;
}

// The friends a function was granted: the classes and functions whose friend it is.
bool functionFriendOf(Object function, Object cls) {
    if (function == nullptr || cls == nullptr)
        return false;
    int32_t kind = objKind(function);
    if (kind != 6 && kind != 7 && kind != 8)
        return false;
    for (int32_t n = 1; n <= getFriends(function); ++n) {
        Object entry = getFriend(function, n);
        if (entry != nullptr && (entry == cls || sameClass(entry, cls)))
            return true;
    }
    return false;
}

// Whether friend is in the friend table of cls.
bool classFriendOf(Object afriend, Object cls) {
    for (int32_t n = 1; n <= getClassNumFriends(cls); ++n)
        if (sameClass(getClassFriend(cls, n), afriend))
            return true;
    return false;
}

Object classOfFunction(Object function) {
    if (function == nullptr)
        return nullptr;
    int32_t kind = objKind(function);
    Object cls = kind == 7 || kind == 8 ? BlockOwnerOf(function) : nullptr;
    return isClass(cls) ? cls : nullptr;
}

// Whether the current function may use the members of F, a base of D, through an object of D.
bool friendSees(Object derived, Object afriend) {
    if (!IsSameOrBase(afriend, derived))
        return true;
    Object function = CurrentFunction();
    Object functionClass = classOfFunction(function);
    if (BasePathAccess(derived, afriend) <= PublicAccess)
        return true;
    if (functionClass != nullptr && IsSameOrBase(afriend, functionClass))
        return true;
    if (functionFriendOf(function, afriend))
        return true;
    return FindBaseEntry(derived, afriend) != nullptr &&
           (sameClass(functionClass, derived) || functionFriendOf(function, derived));
}

// The friends of the current function that may reach the member.
bool allowedByFunctionFriends(Object function, Object member, Object memberClass,
                              Object objectClass) {
    int32_t kind = function != nullptr ? objKind(function) : 0;
    if (kind != 6 && kind != 7 && kind != 8)
        return false;
    for (int32_t n = 1; n <= getFriends(function); ++n) {
        Object entry = getFriend(function, n);
        if (entry == nullptr)
            continue;
        if (sameClass(entry, memberClass))
            return true;
        if (objectClass == nullptr || !isClass(entry) || !IsSameOrBase(memberClass, entry))
            continue;
        int32_t r = MemberAccessIn(entry, member);
        if (r == ProtectedAccess) {
            if (ProtectedAllowed(memberClass, objectClass, entry) == 0)
                return true;
        } else if (r != Unreachable && friendSees(objectClass, entry)) {
            return true;
        }
    }
    return false;
}

const char *accessText(int32_t access) {
    switch (access) {
    case NoAccess:
    case PublicAccess:
        return "public";
    case ProtectedAccess:
        return "protected";
    case PrivateAccess:
        return "private";
    default:
        return "unknown";
    }
}

} // namespace

bool FriendSees(Object derived, Object base) { return friendSees(derived, base); }

Object MemberClass(Object member) {
    if (member == nullptr)
        return nullptr;
    Object owner = nullptr;
    switch (objKind(member)) {
    case 7:
    case 8:
        owner = BlockOwnerOf(member);
        break;
    case 28:
        owner = MemberClass(cellPtr<Cell>(member, 6));
        break;
    case 14: {
        TypeChain type = getType(member);
        owner = type != nullptr && type[0] == tpEnum
                    ? getOwner(reinterpret_cast<Object>(static_cast<uintptr_t>(type[1])))
                    : nullptr;
        break;
    }
    case 2:
    case 3:
    case 4:
    case 9:
    case 11:
    case 13:
    case 24:
        owner = getOwner(member);
        break;
    default:
        break;
    }
    return isClass(owner) ? owner : nullptr;
}

bool IsSameOrBase(Object base, Object cls) { return IsDerivedFrom(cls, base); }

int32_t MemberAccessIn(Object cls, Object member) {
    if (cls == nullptr)
        return Unreachable;
    if (sameClass(MemberClass(member), cls))
        return accessOf(member);
    Block block = getBlock(cls);
    for (int32_t i = 0; i < getObjByte(cls, 36); ++i) {
        Object entry = GiveObject(i, block);
        if (!isClass(entry))
            continue;
        int32_t r = ThroughBase(getAccess(entry), MemberAccessIn(entry, member));
        if (r != Unreachable)
            return r;
    }
    return Unreachable;
}

int32_t ProtectedAllowed(Object memberClass, Object objectClass, Object currentClass) {
    if (!IsSameOrBase(memberClass, objectClass))
        return Unreachable;
    if (sameClass(objectClass, currentClass) || IsSameOrBase(currentClass, objectClass))
        return 0;
    return Unreachable;
}

bool AccessAllowed(Object member, Object objectClass) {
    Object memberClass = MemberClass(member);
    if (memberClass == nullptr || isImplicitMember(member))
        return true;
    AccessScope scope = CurrentAccessScope();
    Object currentClass = scope.cls;
    Object function = scope.function;

    if (isFunctionOrStaticMember(member)) {
        if (objectClass == nullptr)
            objectClass = currentClass == nullptr || !IsSameOrBase(memberClass, currentClass)
                              ? memberClass
                              : currentClass;
        else if (!IsSameOrBase(memberClass, objectClass))
            objectClass = memberClass;
    }

    if (currentClass != nullptr) {
        if (sameClass(currentClass, memberClass) || classFriendOf(currentClass, memberClass))
            return true;
        int32_t r = MemberAccessIn(currentClass, member);
        if (r != Unreachable && (objectClass == nullptr || r != ProtectedAccess))
            return true;
        if (r == ProtectedAccess && objectClass != nullptr &&
            ProtectedAllowed(memberClass, objectClass, currentClass) == 0)
            return true;
    }

    if (allowedByFunctionFriends(function, member, memberClass, objectClass))
        return true;

    if (objectClass == nullptr && function == nullptr && accessOf(member) <= PublicAccess)
        return true;
    Object target = objectClass != nullptr ? objectClass : scope.parsing ? currentClass : nullptr;
    if (target == nullptr)
        return true;
    int32_t r = MemberAccessIn(target, member);
    if (r <= PublicAccess)
        return true;
    return r == ProtectedAccess && currentClass != nullptr &&
           ProtectedAllowed(memberClass, target, currentClass) == 0;
}

void CheckAccess(Object member, Node *node, Object objectClass) {
    if (AccessAllowed(member, objectClass))
        return;
    SourcePlace place = node != nullptr ? NodePlace(node) : SourcePlace{};
    Error(268, node != nullptr ? &place : nullptr, accessText(accessOf(member)),
          ObjectNameText(member));
}

} // namespace kvfront

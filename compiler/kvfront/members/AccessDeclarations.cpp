// The access steps of declarations: the access words that a member section gives its members,
// old-style access declarations (Base::member;), the checks at the end of a class definition, and
// the checks of names met in expressions and declarators.
//
// A name in a declarator with a qualified name cannot be judged before the declared function is
// known (its own members may use the names), so it waits in the deferred list until the
// declaration layer hands over the function.

#include "compiler/kvfront/members/Access.h"

#include "compiler/kvfront/decl/Declarations.h"
#include "compiler/kvfront/driver/Driver.h"
#include "compiler/kvfront/driver/Messages.h"
#include "compiler/kvfront/driver/XOptions.h"
#include "compiler/kvfront/lexparse/ExtendedLexer.h"
#include "compiler/kvfront/lexparse/GrammarSteps.h"
#include "compiler/kvfront/members/AccessScope.h"
#include "compiler/kvfront/tables/Lookup.h"
#include "compiler/kvfront/tables/TypeChains.h"
#include "compiler/kvfront/tables/TypeCompare.h"

#include <cstring>
#include <utility>
#include <vector>

namespace kvfront {

namespace {

// The names used while a declarator is read, with the class of their object expression.
std::vector<std::pair<Object, Object>> deferred;
// The function whose deferred checks are running, or none.
Object checkedFunction = nullptr;

bool skippedByChecks(Object object) {
    switch (objKind(object)) {
    case 1:
    case 5:
    case 6:
    case 7:
    case 8:
    case 17:
    case 18:
    case 28:
        return true;
    default:
        return false;
    }
}

bool namedError(const NameRecord *name) {
    return name != nullptr && std::strcmp(name->text, "ERROR") == 0;
}

const char *nameText(Object o) {
    const char *text = o != nullptr ? getName(o) : nullptr;
    return text != nullptr ? text : "";
}

// Whether the type is const, or volatile const, at its top.
bool constAtTop(TypeChain type) {
    if (type == nullptr)
        return false;
    if (type[0] == tpVolatile)
        ++type;
    return type[0] == tpConst;
}

} // namespace

AccessScope CurrentAccessScope() {
    if (checkedFunction != nullptr) {
        int32_t kind = objKind(checkedFunction);
        Object cls = kind == 7 || kind == 8 ? BlockOwnerOf(checkedFunction) : nullptr;
        return {checkedFunction, cls != nullptr ? cls : FindClassScope(), CompilerPass != 2};
    }
    if (CompilerPass == 2) {
        Object function = CurrentFunction();
        Object cls = nullptr;
        if (function != nullptr && (objKind(function) == 7 || objKind(function) == 8))
            cls = BlockOwnerOf(function);
        return {function, cls, false};
    }
    Object cls = FindClassScope();
    if (cls != nullptr && InBaseList()) {
        Object outer = getOwner(cls);
        if (outer != nullptr && objKind(outer) == 9)
            cls = outer;
    }
    return {FindFunctionScope(), cls, true};
}

void CheckObjectAccess(Object object) {
    if (object != nullptr && !skippedByChecks(object))
        CheckAccess(object, nullptr, nullptr);
}

void DeferAccessCheck(Object object) {
    if (object != nullptr)
        deferred.emplace_back(object, nullptr);
}

void CheckDeferredAccess(Object declared) {
    Object saved = checkedFunction;
    checkedFunction = declared;
    Object ownClass = nullptr;
    if (declared != nullptr && (objKind(declared) == 7 || objKind(declared) == 8))
        ownClass = BlockOwnerOf(declared);
    std::vector<std::pair<Object, Object>> pending;
    pending.swap(deferred);
    for (auto [object, objectClass] : pending) {
        if (objectClass == nullptr && declared != nullptr &&
            getObjName(object) == getObjName(declared))
            continue;
        if (skippedByChecks(object))
            continue;
        if (ownClass != nullptr && objKind(object) == 9 && getBlock(object) == getBlock(ownClass))
            continue;
        CheckAccess(object, nullptr, objectClass);
    }
    checkedFunction = saved;
}

void SetAccess(int32_t access) {
    for (Object o = FirstBackward(); o != nullptr; o = NextBackward()) {
        int32_t kind = objKind(o);
        NameRecord *name = getObjName(o);
        if ((name == nullptr && kind != 4) || name == FictName() || namedError(name) || kind == 0 ||
            (kind >= 18 && kind <= 20))
            continue;
        if (name != nullptr && (kind == 1 || kind == 5 || kind == 6))
            break;
        switch (kind) {
        case 1:
        case 5:
        case 10:
        case 12:
        case 15:
        case 16:
        case 17:
        case 22:
        case 23:
        case 25:
        case 26:
        case 27:
            IncorrectMode("SetAccess");
            continue;
        default:
            break;
        }
        if (getAccess(o) != NoAccess) {
            if (kind == 9)
                continue;
            break;
        }
        setAccess(o, access);
    }
}

void AccessDeclaration(Object member) {
    if (member == nullptr)
        return;
    Object cls = FindClassScope();
    NameRecord *name = getObjName(member);
    Object existing = name != nullptr ? LookupInBlock(CurrentBlock(), nullptr, name, 0) : nullptr;
    bool memberFunction = objKind(member) == 7;
    if (existing != nullptr && (!memberFunction || objKind(existing) != 7)) {
        Object existingClass = MemberClass(existing);
        Error(20, nullptr, nameText(member),
              nameText(existingClass != nullptr ? existingClass : cls));
    }
    Object declaration = DeclareObject(name, 24);
    setCellPtr(declaration, 5, member);
    setCellPtr(declaration, 7, existing);
    setCellPtr(declaration, 8, cls);
    CheckAccess(member, nullptr, nullptr);
    if (memberFunction)
        for (Object f = getOverload(member); f != nullptr; f = getOverload(f))
            if (objKind(f) == 7)
                CheckAccess(f, nullptr, nullptr);
    if (XDepr != 0)
        Warning(358, nullptr);
}

void CheckClassEnd(Object cls) {
    Block block = getBlock(cls);
    if (block == nullptr)
        return;
    bool withoutConstructors = getObjByte(cls, ClassUserConstructorByte) == 0;
    int32_t count = static_cast<int32_t>(getObjWord110(block));
    for (int32_t i = getObjByte(cls, 36); i < count; ++i) {
        Object member = GiveObject(i, block);
        if (member == nullptr)
            continue;
        if (objKind(member) == 3 && getStorage(member) == 6 && withoutConstructors &&
            getObjName(member) != FictName()) {
            TypeChain type = getType(member);
            if (type != nullptr && IsReferenceCode(type[0]))
                Error(308, nullptr, nameText(member));
            else if (constAtTop(type))
                Error(305, nullptr, nameText(member));
        }
        if (objKind(member) == 24) {
            Object memberClass = MemberClass(cellPtr<Cell>(member, 5));
            if (memberClass == nullptr || getBlock(memberClass) == block ||
                !IsSameOrBase(memberClass, cls))
                Error(322, nullptr, nameText(memberClass), nameText(cls));
        }
    }
}

void InstallAccessControl() {
    ResetBaseRecords();
    deferred.clear();
    checkedFunction = nullptr;
    EffectiveAccess = [](Object member, Block cls) {
        return MemberAccessIn(blockOwner(cls), member);
    };
}

} // namespace kvfront

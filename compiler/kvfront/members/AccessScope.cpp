// The function and class from which uses are judged, the deferred checks of declarators, and
// the set-up of the access layer for a run.
//
// A name in a declarator with a qualified name cannot be judged before the declared function is
// known (its own members may use the names), so it waits in the deferred list until the
// declaration layer hands over the function.

#include "compiler/kvfront/members/AccessScope.h"

#include "compiler/kvfront/driver/Driver.h"
#include "compiler/kvfront/lexparse/ExtendedLexer.h"
#include "compiler/kvfront/members/Access.h"
#include "compiler/kvfront/tables/Lookup.h"
#include "compiler/kvfront/tables/TypeCompare.h"

#include <utility>
#include <vector>

namespace kvfront {

namespace {

// The names used while a declarator is read, with the class of their object expression.
std::vector<std::pair<Object, Object>> deferred;
// The function whose deferred checks are running, or none.
Object checkedFunction = nullptr;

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

bool SkippedByAccessChecks(Object object) {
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

void DeferCheck(Object object, Object objectClass) {
    if (object != nullptr)
        deferred.emplace_back(object, objectClass);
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
        if (SkippedByAccessChecks(object))
            continue;
        if (ownClass != nullptr && objKind(object) == 9 && getBlock(object) == getBlock(ownClass))
            continue;
        CheckAccess(object, nullptr, objectClass);
    }
    checkedFunction = saved;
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

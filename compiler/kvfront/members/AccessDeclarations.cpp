// The access steps of declarations: the access words that a member section gives its members,
// old-style access declarations (Base::member;), the checks at the end of a class definition, and
// the checks of names met in expressions and declarators.
//
// These are the grammar's steps; the checks they run live apart, so that a test that fakes the
// steps still links the checks.

#include "compiler/kvfront/members/Access.h"

#include "compiler/kvfront/decl/Declarations.h"
#include "compiler/kvfront/driver/Messages.h"
#include "compiler/kvfront/driver/XOptions.h"
#include "compiler/kvfront/lexparse/GrammarSteps.h"
#include "compiler/kvfront/members/AccessScope.h"
#include "compiler/kvfront/tables/Lookup.h"
#include "compiler/kvfront/tables/TypeChains.h"

#include <cstring>

namespace kvfront {

namespace {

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

void CheckObjectAccess(Object object) {
    if (object != nullptr && !SkippedByAccessChecks(object))
        CheckAccess(object, nullptr, nullptr);
}

void DeferAccessCheck(Object object) { DeferCheck(object, nullptr); }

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

} // namespace kvfront

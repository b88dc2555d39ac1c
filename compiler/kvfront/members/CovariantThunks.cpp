// The members that adapt a covariant override to the slots of the functions it overrides.
//
// A virtual function may return a pointer or reference to a class derived from the class that
// the function it overrides returns. Callers through the base's slot expect the base's type,
// and the base part may lie at a nonzero offset in the derived class, or be a virtual base: the
// slot names a member of the overrider's class, made here, that calls the overrider directly
// and returns its result converted to the base function's return type, so a null pointer stays
// null. The member is inline; it is generated only when a virtual table names it.

#include "compiler/kvfront/members/ImplicitMembers.h"

#include "compiler/kvfront/decl/ClassLayout.h"
#include "compiler/kvfront/decl/Declarations.h"
#include "compiler/kvfront/lifetime/SupportObjects.h"
#include "compiler/kvfront/members/SpecialBodies.h"
#include "compiler/kvfront/tables/Lookup.h"
#include "compiler/kvfront/tables/PredefinedNames.h"
#include "compiler/kvfront/tables/SyntaxTree.h"
#include "compiler/kvfront/tables/TypeChains.h"
#include "compiler/kvfront/tables/TypeCompare.h"

#include <cstdio>

namespace kvfront {

namespace {

int32_t thunkCount = 0;

NameRecord *numberedName(const char *stem, int32_t n) {
    char text[32];
    std::snprintf(text, sizeof text, "%s%d", stem, n);
    return FindOrAddName(text);
}

// A member of the class with the declared function's return type and the overrider's
// parameters, which returns what the overrider, called on this object without the table,
// returns.
Node *makeThunk(Object cls, Object overrider, Object declared, Object *made) {
    Block classBlock = getBlock(cls);
    Object f = NewObject(classBlock, 7);
    setCellPtr(f, 1, numberedName("__cov", ++thunkCount));
    InsertName(classBlock, f);
    setStorage(f, 6);
    setAccess(f, 1);
    setInline(f, 1);
    setObjByte(f, 22, 0);
    setObjByte(f, MemberImplicitByte, 1);
    setOverload(f, nullptr);
    setType(f, CopyType(getType(declared)));
    Block block = OpenMemberBlock(cls, f);
    int32_t count = getNumPars(overrider);
    Node *arguments = nullptr;
    for (int32_t i = 2; i <= count; ++i) {
        Object p = NewObject(block, 5);
        setCellPtr(p, 1, numberedName("__arg", i));
        setStorage(p, 1);
        setType(p, CopyType(getType(FunctionParam(overrider, i))));
        InsertName(block, p);
        Node *argument = CreateDataRefNode(p);
        if (count == 2)
            arguments = argument;
        else
            arguments = AppendToList(arguments != nullptr ? arguments : NewSelfNode(58), argument);
    }
    setNumPars(f, count);
    MangleObject(f);
    AddMemberCompanion(cls, f);
    // The call is made on the object's address, which is called directly.
    Node *object = MakeUnaryNode(NewNode(24), MakeUnaryNode(NewNode(11), ThisReference(f)));
    Node *statement = MakeUnaryNode(NewNode(32), MemberCall(overrider, object, arguments));
    Node *definition = NewNode(4);
    SetNodeObject(definition, f, true);
    *made = f;
    return MakeBinaryNode(definition, nullptr, AppendStatement(NewListNode(), statement));
}

} // namespace

Node *MakeCovariantThunks(Object cls) {
    auto *layout = static_cast<ClassLayout *>(GetClassLayout(cls));
    Node *list = nullptr;
    for (CovariantThunk *c = layout != nullptr ? layout->covariantThunks : nullptr; c != nullptr;
         c = c->next) {
        if (c->thunk != nullptr)
            continue;
        if (list == nullptr)
            list = NewListNode();
        AppendStatement(list, makeThunk(cls, c->overrider, c->declared, &c->thunk));
    }
    return list;
}

} // namespace kvfront

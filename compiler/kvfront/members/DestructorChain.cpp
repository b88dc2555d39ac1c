// The run time's destructor chain: every object whose destructor does something is linked into
// it once it is built, and leaving the object's block unwinds the chain to where the block found
// it, which runs the destructors of the objects linked since, latest first.
//
// A local object is linked by a call of _AddDtorChain with the address of a hidden link word
// declared beside it and its destructor's address; a local array of such objects is linked with
// the address of a static function of its own, _DtorIterator and a number, which destroys the
// elements through the run time's array iterator. A base or member that a constructor builds is
// linked by _RegistryObject around its constructor call. The routines and the type _DF of a
// destructor's address are declared the first time a unit needs them.

#include "compiler/kvfront/members/SpecialBodies.h"

#include "compiler/kvfront/decl/ClassLayout.h"
#include "compiler/kvfront/decl/Declarations.h"
#include "compiler/kvfront/expr/TypingSteps.h"
#include "compiler/kvfront/lifetime/SupportObjects.h"
#include "compiler/kvfront/members/ImplicitMembers.h"
#include "compiler/kvfront/members/ObjectArrays.h"
#include "compiler/kvfront/tables/NameEncoding.h"
#include "compiler/kvfront/tables/PredefinedNames.h"
#include "compiler/kvfront/tables/SyntaxTree.h"
#include "compiler/kvfront/tables/TypeChains.h"
#include "compiler/kvfront/tables/TypeCompare.h"

#include <string>

namespace kvfront {

namespace {

Block fileBlock() { return getBlock(DisplayScope(0)); }

TypeChain voidPointer() { return MakeChain({tpPointer, tpVoid}); }

// The type name _DF: pointer to function (void *, int) returning the destructor result type.
TypeChain destructorPointerType() {
    NameRecord *name = PredefinedName(Pn::DestructorPointer);
    Object found = LookupInTree(fileBlock(), name);
    if (found == nullptr || objKind(found) != 11) {
        TypeChain type = FunctionPointerType(CopyType(DestructorResultType()),
                                             {voidPointer(), SimpleType(tpInt)});
        found = NewObject(fileBlock(), 11);
        setCellPtr(found, 1, name);
        setType(found, CopyType(type));
        InsertName(fileBlock(), found);
    }
    return getType(found);
}

// The companion of a chain routine: _AddDtorChain (void **, _DF) returning void, or
// _RegistryObject (void *, _DF) returning void *.
Object chainRoutine(Pn routine) {
    NameRecord *name = PredefinedName(routine);
    Object found = LookupInTree(fileBlock(), name);
    if (found != nullptr && objKind(found) == 6)
        return getAfter(found);
    TypeChain destructor = CopyType(destructorPointerType());
    if (routine == Pn::AddDtorChain)
        return DeclareRuntimeRoutine(name, SimpleType(tpVoid),
                                     {MakeChain({tpPointer, tpPointer, tpVoid}), destructor});
    return DeclareRuntimeRoutine(name, voidPointer(), {voidPointer(), destructor});
}

// The destructor's address as the chain keeps it; the destructor is needed. The reference names
// the destructor itself, whatever function type the argument's parameter expects.
Node *destructorAddress(Object destructor) {
    MarkUsed(destructor);
    return MakeConvNode(destructorPointerType(), FunctionAddress(destructor));
}

Node *routineCall(Pn routine, Node *first, Node *second) {
    Node *arguments = InsertIntoList(second, first);
    return MakeBinaryNode(NewNode(59), CreateDataRefNode(chainRoutine(routine)), arguments);
}

Object destructorOf(TypeChain type) {
    Object cls = ClassOfType(type);
    auto *layout = cls != nullptr ? static_cast<ClassLayout *>(GetClassLayout(cls)) : nullptr;
    return layout != nullptr && !IsTrivialMember(layout->destructor) ? layout->destructor : nullptr;
}

// The first name _DtorIterator and a number, from 1, that the unit has not used yet.
NameRecord *freshIteratorName() {
    const char *stem = PredefinedName(Pn::DtorIterator)->text;
    for (int number = 1;; ++number) {
        std::string text = stem + std::to_string(number);
        NameRecord *name = FindOrAddName(text.c_str());
        if (LookupInTree(fileBlock(), name) == nullptr)
            return name;
    }
}

// The definition of a static function (pointer to int) that destroys the elements of an array of
// objects of the class at the address it is given, which is how the chain calls it.
Node *arrayDestructionFunction(Object cls, Object *function) {
    NameRecord *name = freshIteratorName();
    *function = DeclareInitFunction(name, name->text, {MakeChain({tpPointer, tpInt})});
    SetLabelName(name->text, *function);
    setForward(*function, 0);
    Node *body = NewListNode();
    AppendStatement(body, ArrayDestruction(CreateDataRefNode(FunctionParam(*function, 1)), cls));
    Node *definition = NewNode(4);
    SetNodeObject(definition, *function, true);
    return MakeBinaryNode(definition, nullptr, body);
}

// The hidden link word of a local object, which holds, until the run time links it, the address
// that its destruction is called with: the object's, or an array's count word.
Node *linkDeclaration(Object object, bool array, Object *link) {
    Node *declaration = DeclareHiddenLocal(Pn::Link, voidPointer(), link);
    Node *target = CreateDataRefNode(object);
    target = array ? AddressBefore(target, ArrayCountWords) : MakeUnaryNode(NewNode(24), target);
    Node *initializer = MakeConvNode(voidPointer(), target);
    MakeUnaryNode(declaration, initializer);
    setCellPtr(*link, VariableInitializerCell, initializer);
    return declaration;
}

} // namespace

Node *RegisterLocalObject(Object object, TypeChain type, int flag) {
    TypeChain bare = type;
    bool array = IsArrayCode(SkipCV(&bare));
    Object destructor = destructorOf(bare);
    if (destructor == nullptr)
        return nullptr;
    Node *list = NewListNode();
    Object address = nullptr, link = nullptr;
    AppendStatement(list,
                    DeclareHiddenLocal(Pn::DtorAddr, CopyType(destructorPointerType()), &address));
    AppendStatement(list, linkDeclaration(object, array, &link));
    Node *linkAddress = MakeUnaryNode(NewNode(24), CreateDataRefNode(link));
    if (array) {
        Object function = nullptr;
        AppendStatement(list, arrayDestructionFunction(ClassOfType(bare), &function));
        AppendStatement(
            list, routineCall(Pn::AddDtorChain, linkAddress,
                              MakeConvNode(destructorPointerType(), FunctionAddress(function))));
    } else if (flag == 0) {
        AppendStatement(list,
                        routineCall(Pn::AddDtorChain, linkAddress, destructorAddress(destructor)));
    } else {
        FreeTree(linkAddress, true);
        MarkUsed(destructor);
    }
    return list;
}

Node *RegisteredConstruction(Object cls, Node *call) {
    auto *layout = static_cast<ClassLayout *>(GetClassLayout(cls));
    if (layout == nullptr || IsTrivialMember(layout->destructor))
        return call;
    return routineCall(Pn::RegistryObject, call, destructorAddress(layout->destructor));
}

} // namespace kvfront

// The calls of the run time's array iterators, shared by the definitions of arrays of class
// objects, the constructors and destructors of classes with such array members and the
// destructor chain.

#include "compiler/kvfront/members/ObjectArrays.h"

#include "compiler/kvfront/decl/ClassLayout.h"
#include "compiler/kvfront/driver/Messages.h"
#include "compiler/kvfront/expr/ClassCopies.h"
#include "compiler/kvfront/expr/TypingSteps.h"
#include "compiler/kvfront/members/ImplicitMembers.h"
#include "compiler/kvfront/members/SpecialBodies.h"
#include "compiler/kvfront/tables/PredefinedNames.h"
#include "compiler/kvfront/tables/SyntaxTree.h"
#include "compiler/kvfront/tables/TypeChains.h"
#include "compiler/kvfront/tables/TypeCompare.h"

#include <iterator>

namespace kvfront {

namespace {

// An iterator, declared at the start of every run in the file scope.
Node *iterator(Pn name) {
    Object routine = LookupInTree(getBlock(DisplayScope(0)), PredefinedName(name));
    return CreateDataRefNode(getAfter(routine));
}

Node *call(Pn name, std::initializer_list<Node *> arguments) {
    Node *list = nullptr;
    for (auto argument = std::rbegin(arguments); argument != std::rend(arguments); ++argument)
        list = list == nullptr ? *argument : InsertIntoList(list, *argument);
    return MakeBinaryNode(NewNode(59), iterator(name), list);
}

// The member as a value, or 0 when it does nothing; a member that is called is needed.
Node *memberOrZero(Object member) {
    if (IsTrivialMember(member))
        return MakeIntConstNode(0);
    MarkUsed(member);
    return FunctionAddress(member);
}

// The chain of a pointer to the class is a buffer of the type layer's, not the caller's.
int32_t elementWords(Object cls) { return PointeeStorageSize(PointerToClassType(cls, 0), nullptr); }

} // namespace

Object ArrayElementClass(TypeChain type) {
    TypeChain bare = type;
    if (type == nullptr || !IsArrayCode(SkipCV(&bare)))
        return nullptr;
    Object cls = ClassOfType(bare);
    if (LayoutOfClass(cls) == nullptr)
        return nullptr;
    return ClassHasConstructorBody(bare) || ClassSpecialHasBody(bare) ? cls : nullptr;
}

Node *AddressBefore(Node *array, int32_t words) {
    return MakeBinaryNode(NewNode(10), CharPointer(array), MakeIntConstNode(words));
}

Node *ArrayConstruction(Node *address, int32_t count, Object cls, const Node *place) {
    ClassLayout *layout = LayoutOfClass(cls);
    Object constructor = layout->defaultConstructor;
    if (constructor == nullptr && FirstConstructor(cls) != nullptr) {
        SourcePlace at = NodePlace(place);
        Error(201, place != nullptr ? &at : nullptr, getName(cls));
        FreeTree(address, true);
        return nullptr;
    }
    return call(Pn::ArrayCtorIterator,
                {address, MakeIntConstNode(count), MakeIntConstNode(elementWords(cls)),
                 memberOrZero(constructor), memberOrZero(layout->destructor), MakeIntConstNode(0)});
}

Node *ArrayDestruction(Node *address, Object cls) {
    ClassLayout *layout = LayoutOfClass(cls);
    return call(Pn::ArrayDtorIterator,
                {address, MakeIntConstNode(elementWords(cls)), memberOrZero(layout->destructor)});
}

Node *FunctionAddress(Object function) {
    Node *reference = CreateDataRefNode(getAfter(function));
    reference->valueCode = CoffTypeWord(getType(getAfter(function)));
    return reference;
}

} // namespace kvfront

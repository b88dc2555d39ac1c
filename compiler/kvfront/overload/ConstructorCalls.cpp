// A class named as a function, C(arguments), in an expression. One argument converts to the
// class as a cast does; none or several make a call of the class's constructors without an
// object. Typing gives such a call a new temporary of the class as its object, chooses the
// constructor among all of them, and links the temporary into the destructor chain once built
// when its destructor does something; the call stands for the temporary.

#include "compiler/kvfront/overload/Overload.h"

#include "compiler/kvfront/expr/TreeTyping.h"
#include "compiler/kvfront/lifetime/SupportObjects.h"
#include "compiler/kvfront/members/SpecialBodies.h"
#include "compiler/kvfront/tables/SyntaxTree.h"
#include "compiler/kvfront/tables/TypeChains.h"

namespace kvfront {

Node *ConstructorCallNode(Object cls, Node *arguments) {
    if (arguments != nullptr && arguments->kind != 58)
        return MakeWrittenConversion(MakeChain({tpClass, reinterpret_cast<TpWord>(cls)}),
                                     arguments);
    Object constructor = FirstConstructor(cls);
    if (constructor == nullptr)
        return nullptr;
    return MakeBinaryNode(NewNode(59), CreateDataRefNode(getAfter(constructor)), arguments);
}

Object ConstructedClass(Node *call) {
    Node *callee = Operand(call, 1);
    if (call->object != nullptr || callee == nullptr || callee->kind != 57)
        return nullptr;
    Object function = CompanionFunction(static_cast<Object>(callee->object));
    if (function == nullptr || objKind(function) != 7 || getKind7Byte22(function) != 1)
        return nullptr;
    return getOwner(function);
}

bool ConstructForTemporary(Node *call, Object cls) {
    Object temporary = MakeTempObject(call, MakeChain({tpClass, reinterpret_cast<TpWord>(cls)}));
    if (temporary == nullptr)
        return false;
    Node *object = CreateDataRefNode(temporary);
    object->file = call->file;
    object->line = call->line;
    FreeType(Tree_Type(object));
    call->object = object;
    return true;
}

} // namespace kvfront

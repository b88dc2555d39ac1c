// A class named as a function, C(arguments), in an expression, or as the callee of a call that
// an initialiser reads so. One argument converts to the class as a cast does; none or several
// make a call of the class's constructors without an object. Typing gives such a call a new
// temporary of the class as its object, chooses the constructor among all of them, and links the
// temporary into the destructor chain once built when its destructor does something; the call
// stands for the temporary.

#include "compiler/kvfront/overload/Overload.h"

#include "compiler/kvfront/expr/TreeTyping.h"
#include "compiler/kvfront/lexparse/FunctionalConversion.h"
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

Object CalledClass(Node *call) {
    Node *callee = Operand(call, 1);
    if (callee == nullptr || callee->kind != 57 || callee->object == nullptr ||
        objKind(static_cast<Object>(callee->object)) != 9)
        return nullptr;
    return static_cast<Object>(callee->object);
}

bool ClassNamedAsFunction(Node *call, Object cls) {
    Node *arguments = Operand(call, 2);
    if (arguments != nullptr) {
        arguments->previous->next = nullptr;
        arguments->previous = nullptr;
    }
    Node *replacement = FunctionalTypeConversion(0, cls, arguments);
    if (replacement == nullptr)
        return false;
    // The call takes the place of what replaces it, a written conversion keeping its mark.
    bool written = replacement->scale == reinterpret_cast<intptr_t>(replacement);
    BecomeNode(call, replacement);
    if (written)
        call->scale = reinterpret_cast<intptr_t>(call);
    return true;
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

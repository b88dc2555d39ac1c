// A class named as a function, C(arguments), in an expression, or as the callee of a call that
// an initialiser reads so. One argument converts to the class as a cast does; none or several
// make a call of the class's constructors without an object. Typing gives such a call a new
// temporary of the class as its object, chooses the constructor among all of them, and links the
// temporary into the destructor chain once built when its destructor does something; the call
// stands for the temporary. Typed again (a throw's operand is, inside its sequence), the call
// builds the same temporary: the object argument of the first typing is taken out again.

#include "compiler/kvfront/overload/Overload.h"

#include "compiler/kvfront/decl/ClassLayout.h"
#include "compiler/kvfront/expr/TreeTyping.h"
#include "compiler/kvfront/lexparse/FunctionalConversion.h"
#include "compiler/kvfront/lifetime/SupportObjects.h"
#include "compiler/kvfront/members/SpecialBodies.h"
#include "compiler/kvfront/tables/Lookup.h"
#include "compiler/kvfront/tables/SyntaxTree.h"
#include "compiler/kvfront/tables/TypeChains.h"

#include <unordered_set>

namespace kvfront {

namespace {

// The temporaries that constructor calls were given.
std::unordered_set<Object> builtTemporaries;

// The temporary that an earlier typing gave the call, when its object argument still stands first
// among the arguments: that argument is taken out.
Object takeBuiltTemporary(Node *call) {
    Node *first = FirstCallArgument(call);
    Node *object = first;
    while (object != nullptr && (object->kind == 24 || object->kind == 62 || object->kind == 2))
        object = Operand(object, 1);
    if (object == nullptr || object->kind != 57 ||
        builtTemporaries.count(static_cast<Object>(object->object)) == 0)
        return nullptr;
    auto temporary = static_cast<Object>(object->object);
    DetachFirstCallArgument(call);
    FreeTree(first, true);
    return temporary;
}

// The class's type under its own key: a struct's temporary is a struct, which a struct's
// pointer and reference take as their own type.
TypeChain classType(Object cls) {
    return MakeChain({static_cast<TpWord>(getStorage(cls)), reinterpret_cast<TpWord>(cls)});
}

} // namespace

void NoteBuiltTemporary(Object temporary) { builtTemporaries.insert(temporary); }

Node *ConstructorCallNode(Object cls, Node *arguments) {
    if (arguments != nullptr && arguments->kind != 58)
        return MakeWrittenConversion(classType(cls), arguments);
    if (arguments == nullptr && ZeroValuedClass(cls)) {
        TypeChain type = classType(cls);
        Object zero = ZeroObject(cls, type);
        FreeType(type);
        return MakeWrittenConversion(classType(cls), CreateDataRefNode(zero));
    }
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
    Object temporary = takeBuiltTemporary(call);
    if (temporary == nullptr) {
        temporary = MakeTempObject(call, classType(cls));
        if (temporary == nullptr)
            return false;
        builtTemporaries.insert(temporary);
    }
    Node *object = CreateDataRefNode(temporary);
    object->file = call->file;
    object->line = call->line;
    FreeType(Tree_Type(object));
    call->object = object;
    return true;
}

} // namespace kvfront

// The generated function that initialises the static objects whose initialisers are not
// constants, and the placement of initialisation code inside functions.
//
// The function is made on first use: a static function returning void with a body of its own,
// whose statements run in the order of the definitions. It is generated after every other
// function of the unit. Only the destruction of class objects would need a finalisation
// function, and class objects are not available in this build.

#include "compiler/kvfront/gen/DataDefinitions.h"
#include "compiler/kvfront/lifetime/SupportObjects.h"
#include "compiler/kvfront/tables/PredefinedNames.h"
#include "compiler/kvfront/tables/TypeCompare.h"

namespace kvfront {

namespace {

struct GeneratedFunction {
    Pn name;
    Node *definition = nullptr;
};
GeneratedFunction initFunction{Pn::StaticInit};

Node *bodyOf(GeneratedFunction &generated) {
    if (generated.definition == nullptr) {
        NameRecord *name = PredefinedName(generated.name);
        Object function = DeclareInitFunction(name, LabelName(name->text));
        Node *definition = NewNode(4);
        SetNodeObject(definition, function, true);
        MakeBinaryNode(definition, nullptr, NewListNode());
        setForward(function, 0);
        generated.definition = definition;
    }
    return Operand(generated.definition, 2);
}

void emit(GeneratedFunction &generated, Node *last) {
    Node *definition = generated.definition;
    if (definition == nullptr)
        return;
    generated.definition = nullptr;
    InsertAfter(last, definition);
    auto *function = static_cast<Object>(definition->object);
    setInline(function, getInline(function) | InlineNeeded);
    SetCurrentFunction(function);
    Function_Manufacture(definition, false, true);
    SetCurrentFunction(nullptr);
}

} // namespace

void AppendStaticInit(Node *statement) {
    Node *body = bodyOf(initFunction);
    InsertBefore(static_cast<Node *>(body->object), statement);
}

void AppendInitCode(Node *statement) {
    if (DataContext.function == nullptr) {
        AppendStaticInit(statement);
        return;
    }
    Node *place = Progress.lastInit != nullptr ? Progress.lastInit : Progress.declaration;
    InsertAfter(place, statement);
    Progress.lastInit = statement;
}

void EmitStaticInitFunctions(Node *last) {
    if (ErrorCount == 0)
        emit(initFunction, last);
}

void ResetStaticInitFunctions() { initFunction.definition = nullptr; }

} // namespace kvfront

// The generated functions that initialise the static objects whose initialisers are not
// constants and destroy the static objects whose destructors do something, and the placement of
// initialisation code inside functions.
//
// Each function is made on first use: a static function returning void with a body of its own.
// The initialisation runs in the order of the definitions, the destruction in the reverse order.
// Both are generated after every other function of the unit, the initialisation first.

#include "compiler/kvfront/gen/DataDefinitions.h"
#include "compiler/kvfront/lifetime/SupportObjects.h"
#include "compiler/kvfront/lifetime/TemporaryRewrites.h"
#include "compiler/kvfront/tables/PredefinedNames.h"
#include "compiler/kvfront/tables/TypeCompare.h"

namespace kvfront {

namespace {

struct GeneratedFunction {
    Pn name;
    Node *definition = nullptr;
};
GeneratedFunction initFunction{Pn::StaticInit};
GeneratedFunction finiFunction{Pn::StaticFinal};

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
    PlaceWaitingTemporaries(statement);
}

void PrependStaticFini(Node *statement) {
    Node *body = bodyOf(finiFunction);
    InsertBefore(body->next, statement);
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
    if (ErrorCount == 0)
        emit(finiFunction, last->next != nullptr ? last->next : last);
}

void ResetStaticInitFunctions() {
    initFunction.definition = nullptr;
    finiFunction.definition = nullptr;
}

} // namespace kvfront

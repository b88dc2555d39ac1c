// Member-function bodies: a parsed body, with its constructor initialisers, attached to the
// definition of the function it belongs to.
//
// A definition root (FUN-BODY, CTOR or DESTRUCTOR) holds the initialiser list in its first
// operand cell and the body in its second; a member function whose body was stored while its
// class was being defined already has that root, made without a body.

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/front/lexer/Words.h"
#include "compiler/front/semantics/DeclarationServices.h"
#include "compiler/front/semantics/SpecialFuns.h"
#include "compiler/front/semantics/Table.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/Object.h"
#include "compiler/tree/ObjectRelations.h"

namespace QOR::FEC {

using namespace IRI;

namespace {

bool isDefinitionRoot(const Node *n) {
    return n != nullptr && (n->tag == N_FUN_BODY || n->tag == N_CTOR || n->tag == N_DESTRUCTOR);
}

// Puts value (or nothing) into operand cell index of a definition root.
void putOperand(Node *root, int index, Node *value) {
    Node *cell = Right(root);
    for (int i = 0; i < index && cell != nullptr; ++i)
        cell = Right(cell);
    if (cell == nullptr)
        return;
    Down(cell) = nullptr;
    BindNodes(cell, value, 0);
}

} // namespace

Node *MakeMemberBody(int attach, Node *initList, Node *body) {
    SmallObject *f = CurrentFunction(false);
    Node *definition = f != nullptr ? getObBackRef(f) : nullptr;
    // A member template defined already: only its body slot is filled.
    if (f != nullptr && isTemplate(f) && isDefinitionRoot(definition) && initList == nullptr) {
        putOperand(definition, 1, body);
        return nullptr;
    }
    // A constructor without initialisers initialises every base and member by default.
    if (f != nullptr && initList == nullptr && getObMode(f) == ObFunMemb && ThisIsCtor(f)) {
        SmallObject *cls = getFunMembOwner(f);
        if (cls == nullptr || !isInTemplate(cls))
            initList = MakeCtorInitList(nullptr);
    }
    if (attach == 0) {
        if (initList != nullptr && body != nullptr) {
            Node *holder = CreateNode(N_EMPTY);
            BindNodes(holder, initList, 0);
            BindNodes(holder, body, 1);
        }
        return body;
    }
    if (f == nullptr || getObXIdent(f) == NameError) {
        if (body != nullptr)
            DestroyTree(body, 1);
        return nullptr;
    }
    if (!isDefinitionRoot(definition))
        return nullptr;
    // A second definition in the class, refused at its head, names the function whose first
    // stored body has filled the definition already: its body is dropped, and the definition
    // is not listed a second time.
    if (Operand(definition, 1) != nullptr) {
        if (body != nullptr)
            DestroyTree(body, 1);
        if (initList != nullptr)
            DestroyTree(initList, 1);
        return nullptr;
    }
    putOperand(definition, 1, ProcessExceptions(f, body));
    if (definition->tag != N_DESTRUCTOR || initList != nullptr)
        putOperand(definition, 0, initList);
    return isInTemplate(f) ? nullptr : definition;
}

Node *ProcessReturn(Node *statement) {
    SmallObject *function = CurrentFunction(false);
    if (function == nullptr)
        return statement;
    const bool withValue =
        statement != nullptr && Right(statement) != nullptr && Down(Right(statement)) != nullptr;
    if (getObMode(function) == ObFunMemb && withValue) {
        if (getCtorDtor(function) == 1) {
            MakeError(errorCtorReturnsValue, statement);
            return statement;
        }
        if (getCtorDtor(function) == 2) {
            MakeError(errorDtorReturnsValue, statement);
            return statement;
        }
    }
    // Every other return stands in a compound of its own.
    return statement != nullptr ? AddNode(CreateCmpdNode(), statement) : statement;
}

} // namespace QOR::FEC

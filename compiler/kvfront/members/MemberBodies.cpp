// The grammar's steps for the bodies of member functions, constructors and destructors: the body
// the parser finished becomes the function's definition node, completed with the initialisation
// and destruction of bases and members; return statements are checked against their function.
//
// A member function defined inside its class gets a definition node without body while the class
// is read; its body, read after the class, is hung under that node. A function-try-block makes
// the body and its handlers one try statement (after a constructor's initialisers), and a function
// with an exception specification has its completed body wrapped for it.

#include "compiler/kvfront/lexparse/GrammarSteps.h"
#include "compiler/kvfront/lifetime/Exceptions.h"
#include "compiler/kvfront/members/SpecialBodies.h"
#include "compiler/kvfront/tables/NameTexts.h"
#include "compiler/kvfront/tables/PredefinedNames.h"
#include "compiler/kvfront/tables/SyntaxTree.h"
#include "compiler/kvfront/tables/TypeChains.h"

#include <cstring>

namespace kvfront {

namespace {

constexpr int32_t ConstructorNode = 80, DestructorNode = 89, FunctionNode = 4;

int32_t specialCode(Object function) {
    return objKind(function) == 7 ? getKind7Byte22(function) : 0;
}

bool isConstructor(Object function) { return function != nullptr && specialCode(function) == 1; }

Node *bodyOf(Node *definition) { return Operand(definition, 2); }

void setBody(Node *definition, Node *body) {
    // The trivial definition made for an implicit member has no operand cells yet.
    if (definition->firstChild == nullptr)
        MakeBinaryNode(definition, nullptr, nullptr);
    Node *cell = definition->firstChild->firstChild;
    cell->next = body;
    if (body != nullptr)
        body->previous = cell;
}

Node *definitionNode(int32_t kind, Object function) {
    Node *node = NewNode(kind);
    SetNodeObject(node, function, true);
    return MakeBinaryNode(node, nullptr, nullptr);
}

// A nested statement list stands as one statement of the enclosing list.
void appendNested(Node *list, Node *inner) {
    InsertStatementBefore(static_cast<Node *>(list->object), inner);
}

// A constructor's body: its initialisers, then the user's statements as a block of their own.
Node *constructorBody(Object constructor, Node *initializers, Node *body) {
    Node *whole = NewListNode();
    // A class template's constructor keeps an empty list: each instance builds its own.
    appendNested(whole, initializers != nullptr ? initializers
                        : MemberOfOwnScopeOwner(getOwner(constructor))
                            ? NewListNode()
                            : BuildCtorInitializers(constructor, nullptr, false));
    appendNested(whole, body != nullptr ? body : NewListNode());
    return whole;
}

// The initialisers and the user's block of a constructor body made by constructorBody.
Node *initializersOf(Node *whole) { return whole->next; }
Node *userBlockOf(Node *whole) { return static_cast<Node *>(initializersOf(whole)->object)->next; }

// The body completed for the definition node's kind; none after an internal error.
bool completeBody(Node *definition, Object function, Node *body, const char *routine) {
    // A member of a class template is completed in each instance, where the class is laid out.
    if (definition->kind != FunctionNode && MemberOfOwnScopeOwner(getOwner(function)))
        return true;
    switch (definition->kind) {
    case ConstructorNode:
        CompleteConstructor(function, body, initializersOf(body), userBlockOf(body));
        return true;
    case DestructorNode:
        MakeDestructorBody(function, body);
        CompleteDestructor(function, body);
        return true;
    case FunctionNode:
        return true;
    default:
        InternalErrorIn(nullptr, "illegal node type", routine);
        return false;
    }
}

// The body and its handlers as one try statement, after the declaration of its jump buffer. A
// handler of a constructor or destructor that reaches its end rethrows: the object it was to
// make or unmake is not whole.
Node *tryStatement(Object function, Node *jumpBuffer, Node *body, Node *handlers) {
    Node *list = AppendStatement(NewListNode(), jumpBuffer);
    int32_t special = specialCode(function);
    return AppendStatement(list, MakeHandledTry(static_cast<Object>(jumpBuffer->object), body,
                                                handlers, special == 1 || special == 2));
}

// A function that the grammar completes elsewhere: constructors, destructors and conversion
// functions go through SpecialFunction, which wraps them once they are complete.
bool completedLater(Object function) {
    return objKind(function) == 8 || (objKind(function) == 7 && specialCode(function) != 0);
}

bool isErrorObject(Object function) {
    return getObjName(function) == PredefinedName(Pn::ErrorObject);
}

} // namespace

Node *MakeCtorInitializers(Node *list) {
    Object function = FindFunctionScope();
    // A class template's constructor keeps the user's list as written for its instances.
    if (!isConstructor(function) || MemberOfOwnScopeOwner(getOwner(function)))
        return list;
    return BuildCtorInitializers(function, list, false);
}

Node *MakeMemberBody(int32_t complete, Node *tryBlock, Node *initializers, Node *body,
                     Node *handlers) {
    Object function = FindFunctionScope();
    if (function == nullptr || isErrorObject(function)) {
        FreeTree(initializers, true);
        FreeTree(body, true);
        FreeTree(tryBlock, true);
        FreeTree(handlers, true);
        return nullptr;
    }
    if (tryBlock != nullptr)
        body = tryStatement(function, tryBlock, body, handlers);
    if (isConstructor(function)) {
        body = constructorBody(function, initializers, body);
    } else if (initializers != nullptr) {
        FreeTree(initializers, true);
    }
    if (complete == 0)
        return completedLater(function) ? body : WrapExceptionSpec(function, body);
    auto *definition = reinterpret_cast<Node *>(getObjNode(function));
    if (definition == nullptr) {
        FreeTree(body, true);
        return nullptr;
    }
    if (!completeBody(definition, function, body, "MakeMemberBody")) {
        FreeTree(body, true);
        return nullptr;
    }
    setBody(definition, WrapExceptionSpec(function, body));
    return definition;
}

void CompleteInstanceMember(Node *definition, Object function) {
    // A member whose body recovery left out has nothing to complete.
    if (bodyOf(definition) == nullptr)
        return;
    if (definition->kind == ConstructorNode) {
        // The copied body holds the list as written (a list node, or an empty statement list),
        // then the user's block; both leave it, the list to be consumed.
        Node *written = initializersOf(bodyOf(definition));
        bool none = written->kind == 5;
        Node *last = none ? static_cast<Node *>(written->object) : written;
        Node *user = last->next;
        last->next = nullptr;
        static_cast<Node *>(user->object)->next = nullptr;
        written->previous = user->previous = nullptr;
        Node *initializers = BuildCtorInitializers(function, none ? nullptr : written, false);
        Node *fresh = constructorBody(function, initializers, user);
        CompleteConstructor(function, fresh, initializersOf(fresh), userBlockOf(fresh));
        setBody(definition, fresh);
        return;
    }
    completeBody(definition, function, bodyOf(definition), "CompleteInstanceMember");
}

Node *SpecialFunction(Object function, Node *body) {
    if (function == nullptr) {
        FreeTree(body, true);
        return nullptr;
    }
    int32_t kind = objKind(function);
    // An erroneous declaration keeps its place as an ordinary member; its body is dropped.
    if (kind >= 19 && kind <= 21) {
        setObjKind(function, kind - 13);
        FreeTree(body, true);
        return nullptr;
    }
    // A constructor or destructor that an error left outside its class is an ordinary function
    // here: the error has been reported and the body is dropped.
    if (kind == 6 && ErrorCount != 0) {
        FreeTree(body, true);
        return nullptr;
    }
    if (kind != 7 && kind != 8) {
        InternalErrorIn(nullptr, "incorrect mode", "SpecialFunction");
        FreeTree(body, true);
        return nullptr;
    }
    auto *recorded = reinterpret_cast<Node *>(getObjNode(function));
    if (recorded != nullptr && bodyOf(recorded) != nullptr) {
        Error(87, nullptr, ObjectNameText(function));
        FreeTree(body, true);
        return nullptr;
    }
    Object cls = getOwner(function);
    if (cls == nullptr) {
        InternalErrorIn(nullptr, "NULL current class representation ", "SpecialFunction");
        FreeTree(body, true);
        return nullptr;
    }
    int32_t nodeKind = FunctionNode;
    if (kind == 7) {
        int32_t code = specialCode(function);
        if (code != 1 && code != 2) {
            InternalErrorIn(nullptr, "not ctor/dtor", "SpecialFunction");
            FreeTree(body, true);
            return nullptr;
        }
        nodeKind = code == 1 ? ConstructorNode : DestructorNode;
    }
    setForward(function, 0);
    if (body == nullptr)
        setInline(function, getInline(function) | 1);
    Node *definition = recorded != nullptr ? recorded : definitionNode(nodeKind, function);
    if (recorded != nullptr && recorded->kind != nodeKind) {
        InternalErrorIn(nullptr, "not ndCTOR/ndDTOR", "SpecialFunction");
        FreeTree(body, true);
        return nullptr;
    }
    // The body of a member defined inside its class comes after the class.
    if (body == nullptr && getForward(cls) != 0)
        return definition;
    if (body == nullptr)
        body = nodeKind == ConstructorNode ? constructorBody(function, nullptr, nullptr)
                                           : NewListNode();
    completeBody(definition, function, body, "SpecialFunction");
    setBody(definition, WrapExceptionSpec(function, body));
    return definition;
}

Node *ProcessReturn(Node *statement) {
    Object function = FindFunctionScope();
    int32_t kind = function != nullptr ? objKind(function) : 0;
    bool hasValue = Operand(statement, 1) != nullptr;
    SourcePlace place = NodePlace(statement);
    int32_t code = kind == 7 ? specialCode(function) : 0;
    if (kind == 7 && (code == 1 || code == 2)) {
        if (hasValue)
            Error(184, &place, code == 1 ? "constructor" : "destructor");
    } else if (kind == 6 || kind == 7) {
        TypeChain result = getType(function);
        // The stand-in that the body of a refused member declaration is recorded for has no
        // type, nor has the scope of a declarator that recovery left open after a reported
        // error: their returns are not checked.
        const char *name = getName(function);
        bool standIn = name != nullptr && std::strcmp(name, "ERROR") == 0;
        if (result == nullptr) {
            if (!standIn && ErrorCount == 0)
                InternalErrorIn(&place, "NULL function type ", "ProcessReturn");
        } else {
            TypeChain bare = result;
            bool isVoid = SkipCV(&bare) == tpVoid;
            if (isVoid && hasValue)
                Error(184, &place, "void function");
            else if (!isVoid && !hasValue)
                Warning(187, &place, getName(function) != nullptr ? getName(function) : "",
                        "should");
        }
    }
    return AppendStatement(NewListNode(), statement);
}

} // namespace kvfront

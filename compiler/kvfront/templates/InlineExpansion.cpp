// Inline expansion of calls.
//
// The function's body is copied as its own typing left it, so the copy needs no typing again:
// only the objects it names change. Parameters and automatic locals become compiler temporaries
// of the calling function, returns become assignments to the result temporary and jumps to an end
// label behind the body; class arguments and results copied bit by bit are structure copies into
// temporaries of their class. Folding left the addresses of some locals as constants that carry
// their objects, and those are renamed too. What the copy cannot carry over soundly stays a call:
// bodies that register objects for destruction or hold assembly text or exception handling,
// results that are neither scalars nor classes copied bit by bit, parameters that are neither
// these nor references to scalars, and local statics that are not shared common blocks (their
// data would be defined twice).
//
// The preparations are computed ahead of the statement that holds the call, so a call is
// expanded only where that statement computes its value exactly once and first: not in a later
// operand of &&, ||, a comma list or ?:, not in a loop's condition or step, and not in the
// condition of an else if. A branch or loop body that is a single statement is made a block of
// its own first, so that its preparations run only where the statement runs.

#include "compiler/kvfront/templates/InlineExpansion.h"

#include "compiler/kvfront/driver/Messages.h"
#include "compiler/kvfront/driver/XOptions.h"
#include "compiler/kvfront/expr/ClassCopies.h"
#include "compiler/kvfront/expr/TreeTyping.h"
#include "compiler/kvfront/expr/TypeNames.h"
#include "compiler/kvfront/expr/TypingSteps.h"
#include "compiler/kvfront/lifetime/SupportObjects.h"
#include "compiler/kvfront/tables/SyntaxTree.h"
#include "compiler/kvfront/tables/TypeChains.h"
#include "compiler/kvfront/tables/TypeCompare.h"

#include <utility>
#include <vector>

namespace kvfront {

namespace {

constexpr int32_t integerKind = 40, ifKind = 27, compoundKind = 28, gotoKind = 31, returnKind = 32,
                  whileKind = 33, doKind = 34, forKind = 35, switchKind = 36, labelKind = 39,
                  assignmentKind = 44, declarationKind = 56, datumKind = 57, listKind = 58,
                  orKind = 22, andKind = 23, conditionalKind = 92;

// The operand type code of a class object's address, which stands for the object in code.
constexpr int32_t ClassAddressCode = 24;

// The expansion in progress.
struct Expansion {
    std::vector<Object> parameters;  // the function's parameters, in order
    std::vector<Object> temporaries; // the temporary of each parameter
    Object result = nullptr;         // the result temporary, none for void
    TypeChain resultType = nullptr;
    Node *endLabel = nullptr; // the label statement behind a block body
    // Locals of the body and the temporaries that replace them; the array starts with room for
    // 20 pairs and grows as needed.
    std::vector<std::pair<Object, Object>> locals;
};
Expansion expansion;

bool isListHead(const Node *node) {
    return node != nullptr && (node->kind == 5 || node->kind == 88) && node->mode == 4;
}

// A cell of an operator's operand chain: it stands first in no run and holds its operand in next.
bool isOperandCell(const Node *node) {
    return node != nullptr && node->kind == 2 && node->previous == nullptr;
}

// Warnings name the function, except for compiler-made functions and the unnamed placeholder.
bool quiet(Object function) {
    return (objKind(function) == 7 && getObjByte(function, MemberImplicitByte) != 0) ||
           getObjName(function) == UnnmName();
}

void warn(int code, Node *call, Object function) {
    if (quiet(function))
        return;
    SourcePlace place = NodePlace(call);
    Warning(code, &place, ObjectText(function));
}

// A type that a temporary carries exactly as the function's own object did: an arithmetic,
// enumeration or pointer type. An array parameter is a pointer to its element.
TypeChain scalarTemporaryType(TypeChain type) {
    if (type == nullptr)
        return nullptr;
    TypeChain bare = type;
    TpWord code = SkipCV(&bare);
    if (code == tpArray) {
        TypeChain element = bare;
        NextTypeElem(&element);
        return MakePointerTo(element);
    }
    bool scalar = (code >= tpChar && code <= tpLDouble) || code == tpEnum ||
                  (IsPointerCode(code) && !IsMemberPointerCode(code));
    return scalar ? DupType(bare) : nullptr;
}

// A parameter's temporary: as for scalars, or a reference to a scalar, which holds the address
// that the argument passes.
TypeChain parameterTemporaryType(TypeChain type) {
    TypeChain bare = type;
    TpWord code = type != nullptr ? SkipCV(&bare) : TpWord{tpNone};
    if (!IsReferenceCode(code))
        return scalarTemporaryType(type);
    TypeChain referred = bare;
    NextTypeElem(&referred);
    TypeChain scalar = scalarTemporaryType(referred);
    if (scalar == nullptr)
        return nullptr;
    FreeType(scalar);
    return DupType(bare);
}

// A class parameter whose argument is copied bit by bit (its cell carries the class's layout):
// the temporary is an object of the class, a copy of the argument; none for another parameter.
TypeChain bitwiseClassType(TypeChain type, const Node *argument, intptr_t *layout) {
    TypeChain bare = type;
    if (type == nullptr || !IsClassCode(SkipCV(&bare)) || argument->previous == nullptr ||
        argument->previous->scale == 0 || argument->valueCode != ClassAddressCode)
        return nullptr;
    *layout = argument->previous->scale;
    return DupType(bare);
}

bool isVoidType(TypeChain type) {
    if (type == nullptr)
        return true;
    TypeChain bare = type;
    return SkipCV(&bare) == tpVoid;
}

// Whether a node of the body forbids its copy: what registers or releases objects for
// destruction, exception handling, assembly text, this outside a datum, and the declaration of a
// local static whose data are not a shared common block.
bool forbidden(const Node *node, bool commonStatics) {
    switch (node->kind) {
    case 3:
    case 7:
    case 45:
    case 84:
    case 85:
    case 90:
    case 108:
    case 109:
    case 110:
        return true;
    case declarationKind: {
        auto *object = static_cast<Object>(node->object);
        return node->mode != 1 && node->mode != 2 && object != nullptr && objKind(object) == 1 &&
               getStorage(object) == 3 && !commonStatics;
    }
    default:
        return false;
    }
}

bool copyable(const Node *node, bool commonStatics) {
    for (; node != nullptr; node = node->next) {
        if (forbidden(node, commonStatics))
            return false;
        if (!copyable(node->firstChild, commonStatics))
            return false;
    }
    return true;
}

// The local statics of a member function, or of an inline function that is not static, are
// common blocks (the data definitions' rule).
bool staticsAreCommon(Object function) {
    return getStorage(function) != 3 || objKind(function) == 7;
}

// The body's single return statement with an expression, or none.
Node *expressionBody(Node *body) {
    if (!isListHead(body))
        return nullptr;
    auto *end = static_cast<Node *>(body->object);
    Node *only = body->next;
    if (only == nullptr || only == end || only->next != end || only->kind != returnKind)
        return nullptr;
    return Operand(only, 1);
}

// The arguments of the call, detached from its argument list.
std::vector<Node *> takeArguments(Node *call) {
    std::vector<Node *> arguments;
    Node *cell = call->firstChild != nullptr ? call->firstChild->firstChild : nullptr;
    Node *list = cell != nullptr ? cell->next : nullptr;
    if (list == nullptr)
        return arguments;
    auto take = [&arguments](Node *holder) {
        Node *argument = holder->next;
        holder->next = nullptr;
        argument->previous = argument->next = argument->parent = nullptr;
        arguments.push_back(argument);
    };
    if (list->kind != listKind) {
        take(cell);
        return arguments;
    }
    for (Node *c = list->firstChild; c != nullptr; c = c->firstChild)
        if (c->next != nullptr)
            take(c);
    return arguments;
}

Node *argumentAt(Node *call, int32_t index) {
    Node *cell = call->firstChild->firstChild;
    Node *list = cell->next;
    return list->kind != listKind ? list : Operand(list, index + 1);
}

int32_t argumentCount(Node *call) {
    Node *cell = call->firstChild != nullptr ? call->firstChild->firstChild : nullptr;
    Node *list = cell != nullptr ? cell->next : nullptr;
    if (list == nullptr)
        return 0;
    if (list->kind != listKind)
        return 1;
    int32_t count = 0;
    for (Node *c = list->firstChild; c != nullptr; c = c->firstChild)
        ++count;
    return count;
}

Node *datum(Object object, TypeChain type, bool lvalue, const Node *place) {
    Node *node = CreateDataRefNode(object);
    node->valueCode = CoffTypeWord(type);
    node->lvalue = lvalue ? 1 : 0;
    node->file = place->file;
    node->line = place->line;
    return node;
}

// The copy of a class object passed bit by bit into a temporary of its class: a structure
// assignment with the layout the argument's cell carries.
Node *copyTo(Object temporary, TypeChain type, Node *value, intptr_t layout, const Node *place) {
    Node *target = datum(temporary, type, true, place);
    target->valueCode = ClassAddressCode;
    Node *assignment = MakeBinaryNode(NewNode(assignmentKind), target, value);
    assignment->valueCode = ClassAddressCode;
    assignment->scale = layout;
    assignment->file = place->file;
    assignment->line = place->line;
    return assignment;
}

// The assignment of a typed value to a temporary of the type, typed as its pieces are; a value
// of another operand type is converted first.
Node *assignTo(Object temporary, TypeChain type, Node *value, const Node *place) {
    Node *assignment =
        MakeBinaryNode(NewNode(assignmentKind), datum(temporary, type, true, place), value);
    assignment->valueCode = CoffTypeWord(type);
    assignment->file = place->file;
    assignment->line = place->line;
    if (value->valueCode != assignment->valueCode)
        InsertConvNode(value, type);
    return assignment;
}

// The store of a result into the result temporary: a structure copy for a class result.
Node *storeResult(Object temporary, TypeChain type, Node *value, const Node *place) {
    return IsClassCode(type[0]) ? copyTo(temporary, type, value, CopyScaleWord(type), place)
                                : assignTo(temporary, type, value, place);
}

// A class result copied bit by bit, returned in a temporary of its class; none for another.
TypeChain bitwiseClassResult(TypeChain type) {
    TypeChain bare = type;
    if (type == nullptr || !IsClassCode(SkipCV(&bare)) || !TrivialCopyConstructor(bare) ||
        !TrivialDestructor(bare))
        return nullptr;
    return DupType(bare);
}

Node *declarationOf(Object temporary, const Node *place) {
    Node *declaration = NewNode(declarationKind);
    SetNodeObject(declaration, temporary, true);
    declaration->file = place->file;
    declaration->line = place->line;
    return declaration;
}

// The run from first to last takes the node's place; the node leaves its tree.
void replaceByRun(Node *node, Node *first, Node *last) {
    Node *previous = node->previous, *next = node->next, *parent = node->parent;
    first->previous = previous;
    first->parent = parent;
    if (previous != nullptr && previous->next == node)
        previous->next = first;
    if (parent != nullptr && parent->firstChild == node)
        parent->firstChild = first;
    last->next = next;
    if (next != nullptr)
        next->previous = last;
    node->previous = node->next = node->parent = nullptr;
}

// A statement list of the nodes given, in order.
Node *statementList(std::initializer_list<Node *> statements) {
    Node *list = NewListNode();
    for (Node *statement : statements)
        if (statement != nullptr)
            AppendStatement(list, statement);
    return list;
}

Node *jumpToEnd(const Node *place) {
    Node *jump = NewNode(gotoKind);
    jump->object = expansion.endLabel;
    jump->file = place->file;
    jump->line = place->line;
    return jump;
}

// A return of the copied body: its value assigned to the result temporary (or evaluated for a
// void function), then the jump to the end label.
void rewriteReturn(Node *ret) {
    Node *value = Operand(ret, 1);
    Node *valueStatement = nullptr;
    if (value != nullptr) {
        Node *cell = value->previous;
        cell->next = nullptr;
        value->previous = nullptr;
        valueStatement = expansion.result != nullptr
                             ? storeResult(expansion.result, expansion.resultType, value, ret)
                             : value;
    }
    Node *list = statementList({valueStatement, jumpToEnd(ret)});
    replaceByRun(ret, list, static_cast<Node *>(list->object));
    FreeTree(ret, true);
}

Object replacementOf(Object object) {
    for (size_t i = 0; i < expansion.parameters.size(); ++i)
        if (expansion.parameters[i] == object)
            return expansion.temporaries[i];
    for (const auto &[local, temporary] : expansion.locals)
        if (local == object)
            return temporary;
    return nullptr;
}

// Automatic locals declared in the body get temporaries of their own.
void renameLocals(Node *node) {
    for (; node != nullptr; node = node->next) {
        if (node->kind == declarationKind && node->mode != 1 && node->mode != 2) {
            auto *local = static_cast<Object>(node->object);
            int32_t storage = local != nullptr && objKind(local) == 1 ? getStorage(local) : 0;
            if (storage == 1 || storage == 2) {
                Object temporary = MakeTemporary(1, DupType(getType(local)));
                expansion.locals.emplace_back(local, temporary);
                SetNodeObject(node, temporary, true);
            }
        }
        renameLocals(node->firstChild);
    }
}

// The per-node rewrite of the copy: returns, and the parameters and locals it names.
void renameInlineBody(Node *node) {
    while (node != nullptr) {
        Node *next = node->next;
        if (node->kind == returnKind && expansion.endLabel != nullptr) {
            Node *value = Operand(node, 1);
            renameInlineBody(value);
            rewriteReturn(node);
            node = next;
            continue;
        }
        // A node whose object field is a text (modes 1 and 2) names no object.
        if (node->kind == datumKind && node->object != nullptr && node->mode != 1 &&
            node->mode != 2)
            if (Object replacement = replacementOf(static_cast<Object>(node->object)))
                node->object = replacement;
        // An address constant that folding made keeps its object in the scale word.
        if (node->kind == integerKind && node->scale != 0)
            if (Object replacement = replacementOf(reinterpret_cast<Object>(node->scale)))
                node->scale = reinterpret_cast<intptr_t>(replacement);
        renameInlineBody(node->firstChild);
        node = next;
    }
}

// The operand statement, given a statement list of its own in its place; answers the statement.
Node *wrapInList(Node *statement) {
    Node *cell = statement->previous;
    Node *list = NewListNode();
    list->file = static_cast<Node *>(list->object)->file = statement->file;
    list->line = static_cast<Node *>(list->object)->line = statement->line;
    cell->next = list;
    list->previous = cell;
    AppendStatement(list, statement);
    return statement;
}

bool inStatementList(const Node *node) {
    for (const Node *p = node->previous; p != nullptr; p = p->previous)
        if (isListHead(p))
            return true;
    return false;
}

// The operand number that a child of the node has, 0 when it is none of its operands.
int32_t operandNumber(Node *node, const Node *child) {
    int32_t number = 1;
    for (Node *cell = node->firstChild; cell != nullptr; cell = cell->firstChild, ++number)
        if (cell->next == child)
            return number;
    return 0;
}

// The void call as the last operand of a list stands for the list's value.
bool lastOfList(const Node *call) {
    const Node *cell = call->previous;
    if (!isOperandCell(cell) || cell->next != call || cell->firstChild != nullptr)
        return false;
    const Node *owner = cell;
    while (isOperandCell(owner->parent) && owner->parent->firstChild == owner)
        owner = owner->parent;
    return owner->parent != nullptr && owner->parent->kind == listKind;
}

void failed(Node *call, Object function, Node *copy) {
    warn(272, call, function);
    MarkUsed(function);
    FreeTree(copy, true);
}

} // namespace
Node *FindInlineSite(Node *call) {
    Node *node = call;
    while (node != nullptr) {
        // A member of a statement list is the statement that holds the call.
        if (inStatementList(node))
            return node;
        Node *cell = node->previous;
        if (!isOperandCell(cell) || cell->next != node)
            return nullptr;
        while (isOperandCell(cell->parent) && cell->parent->firstChild == cell)
            cell = cell->parent;
        Node *owner = cell->parent;
        if (owner == nullptr || owner->kind == compoundKind)
            return nullptr;
        int32_t number = operandNumber(owner, node);
        switch (owner->kind) {
        case ifKind:
        case switchKind:
        case forKind:
            // The condition of an if, the value of a switch and the first part of a for are
            // computed once, before anything else of their statement; preparations go before
            // the statement only when it stands in a list (an else if does not).
            if (number == 1)
                return inStatementList(owner) ? owner : nullptr;
            // A branch or body that is a single statement becomes a block of its own, whose
            // statement takes the preparations; a for's condition and step are computed again
            // each round.
            if ((owner->kind == forKind && number != 4) || owner->kind == switchKind)
                return owner->kind == switchKind && number == 2 ? wrapInList(node) : nullptr;
            return wrapInList(node);
        case whileKind:
        case doKind:
            // A loop's condition is computed again each round; its body is a statement.
            return number == (owner->kind == whileKind ? 2 : 1) ? wrapInList(node) : nullptr;
        case andKind:
        case orKind:
        case listKind:
        case conditionalKind:
            if (number != 1)
                return nullptr;
            break;
        default:
            break;
        }
        node = owner;
    }
    return nullptr;
}

Node *MakeResultTemp(Node *call, Node *site, TypeChain type, Object *temporary) {
    Object result = MakeTemporary(1, type);
    *temporary = result;
    InsertBefore(site, declarationOf(result, call));
    Node *moved = MoveIntoNewNode(call);
    Node *reading = datum(result, type, false, moved);
    // A class result stands for the object's address, as the call's value did.
    if (IsClassCode(type[0]))
        reading->valueCode = ClassAddressCode;
    BecomeNode(call, reading);
    Node *assignment = storeResult(result, type, moved, moved);
    InsertBefore(site, assignment);
    return assignment;
}

int InlineCall(Node *call, Object function) {
    // Constructors and destructors set up their objects beyond what their bodies say: they are
    // not expanded.
    int32_t special = objKind(function) == 7 ? getKind7Byte22(function) : 0;
    if (XInline == 0 || special == 1 || special == 2 || objKind(function) == 8 ||
        (objKind(function) == 7 && getObjByte(function, VariantByte) != 0)) {
        MarkUsed(function);
        return 0;
    }
    if (getEllipsis(function) != 0) {
        warn(270, call, function);
        MarkUsed(function);
        return 0;
    }
    if ((getInline(function) & InlineChecked) == 0) {
        warn(271, call, function);
        MarkUsed(function);
        return 0;
    }
    auto *definition = reinterpret_cast<Node *>(getObjNode(function));
    Node *body = definition != nullptr ? Operand(definition, 2) : nullptr;
    if (body == nullptr)
        return 0;
    expansion = Expansion{};
    expansion.locals.reserve(20);
    TypeChain returnType = getType(function);
    bool isVoid = isVoidType(returnType);
    bool fits =
        copyable(body, staticsAreCommon(function)) && argumentCount(call) == getNumPars(function);
    if (!isVoid) {
        if (!IsReferenceCode(returnType[0])) {
            expansion.resultType = bitwiseClassResult(returnType);
            if (expansion.resultType == nullptr)
                expansion.resultType = scalarTemporaryType(returnType);
        }
        fits = fits && expansion.resultType != nullptr;
    }
    std::vector<TypeChain> types;
    std::vector<intptr_t> copies; // the layout of a class object copied bit by bit, else 0
    for (int32_t n = 1; fits && n <= getNumPars(function); ++n) {
        Object parameter = FunctionParam(function, n);
        Node *argument = argumentAt(call, n - 1);
        TypeChain type =
            parameter != nullptr ? parameterTemporaryType(getType(parameter)) : nullptr;
        intptr_t copy = 0;
        if (type == nullptr && parameter != nullptr)
            type = bitwiseClassType(getType(parameter), argument, &copy);
        // An address is stored as the argument passed it: it takes no conversion.
        fits = type != nullptr &&
               (!IsReferenceCode(type[0]) || argument->valueCode == CoffTypeWord(type));
        expansion.parameters.push_back(parameter);
        types.push_back(type);
        copies.push_back(copy);
    }
    Node *copy = fits ? CopyTree(body) : nullptr;
    Node *expression = copy != nullptr ? expressionBody(copy) : nullptr;
    Node *site = copy != nullptr ? FindInlineSite(call) : nullptr;
    // A body of statements takes a statement's place: the call's own, or the result's assignment.
    if (site == nullptr ||
        (isVoid && (lastOfList(call) || (expression == nullptr && site != call)))) {
        failed(call, function, copy);
        return 0;
    }
    // The arguments go to the parameters' temporaries, in order, before the site; the
    // temporaries are declared first, so that the frame is laid out before the code.
    std::vector<Node *> arguments = takeArguments(call);
    for (TypeChain type : types) {
        Object temporary = MakeTemporary(1, type);
        expansion.temporaries.push_back(temporary);
        InsertBefore(site, declarationOf(temporary, call));
    }
    Node *place = call;
    if (!isVoid)
        place = MakeResultTemp(call, site, expansion.resultType, &expansion.result);
    Node *before = isVoid ? site : place;
    for (size_t i = 0; i < types.size(); ++i)
        InsertBefore(before,
                     copies[i] != 0
                         ? copyTo(expansion.temporaries[i], types[i], arguments[i], copies[i], call)
                         : assignTo(expansion.temporaries[i], types[i], arguments[i], call));
    // The node that the expansion takes the place of: the call moved into the result's
    // assignment, or the call itself.
    Node *target = isVoid ? call : Operand(place, 2);
    if (expression != nullptr) {
        renameLocals(expression);
        renameInlineBody(expression);
        Node *cell = expression->previous;
        cell->next = nullptr;
        expression->previous = nullptr;
        BecomeNode(target, expression);
        FreeTree(copy, true);
        // The returned value was converted to the return type already.
        if (!isVoid && target->valueCode != place->valueCode)
            InsertConvNode(target, expansion.resultType);
        return 1;
    }
    // A body of statements: its returns jump to a label behind it.
    Object label = NewObject(getBlock(CurrentFunction()), 12);
    Node *end = NewNode(labelKind);
    end->object = label;
    end->file = call->file;
    end->line = call->line;
    setCellInt(label, 5, 1);
    setCellPtr(label, 6, end);
    expansion.endLabel = end;
    renameLocals(copy);
    renameInlineBody(copy);
    Node *list = statementList({copy, end});
    // The statement becomes a list cell holding the body, as a block stands among statements.
    Node *statement = isVoid ? call : place;
    FreeTree(statement->firstChild, true);
    statement->firstChild = nullptr;
    statement->kind = 2;
    statement->mode = 0;
    statement->object = nullptr;
    statement->scale = 0;
    statement->valueCode = 0;
    statement->lvalue = 0;
    MakeUnaryNode(statement, list);
    return 1;
}

} // namespace kvfront

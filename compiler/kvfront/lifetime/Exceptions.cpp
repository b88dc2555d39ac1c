// Exception handling: the run-time support declarations, try statements with their handlers,
// exception specifications, throw expressions and the buffer of the thrown object.
//
// Everything becomes ordinary tree: declarations of hidden locals, calls of the run time's
// routines, and the marks of the destructor chain (a registration node saves the chain's head in
// a frame word, a release unwinds the chain to it). A try frame stays linked while control is in
// the try body: every way out of the body (return, and a break, continue or goto that leaves it)
// unwinds the chain to the try's registration first. Every way out of a handler ends the handling
// of the exception with _NullThrow(0).

#include "compiler/kvfront/lifetime/Exceptions.h"

#include "compiler/kvfront/decl/ClassLayout.h"
#include "compiler/kvfront/decl/Declarations.h"
#include "compiler/kvfront/driver/Driver.h"
#include "compiler/kvfront/driver/IcWriter.h"
#include "compiler/kvfront/driver/Messages.h"
#include "compiler/kvfront/expr/TreeTyping.h"
#include "compiler/kvfront/expr/TypeNames.h"
#include "compiler/kvfront/expr/TypingSteps.h"
#include "compiler/kvfront/lexparse/GrammarSteps.h"
#include "compiler/kvfront/lifetime/SupportObjects.h"
#include "compiler/kvfront/members/Access.h"
#include "compiler/kvfront/members/ImplicitMembers.h"
#include "compiler/kvfront/members/ObjectArrays.h"
#include "compiler/kvfront/members/SpecialBodies.h"
#include "compiler/kvfront/tables/NameEncoding.h"
#include "compiler/kvfront/tables/PredefinedNames.h"
#include "compiler/kvfront/tables/TypeChains.h"
#include "compiler/kvfront/tables/TypeCompare.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace kvfront {

namespace {

constexpr int32_t RegistrationKind = 108, ReleaseKind = 109, UnregistrationKind = 110,
                  CatchKind = 85, ThrowKind = 7, CommaKind = 58, CallKind = 59;
constexpr int CreatePurpose = 2;
// The jump buffer: seven longs.
constexpr TpWord JumpBufferLongs = 7;

// The routines of the run time, in the order they are declared.
enum Routine {
    AddType,
    CompareTypes,
    AddDtorChain,
    DestroyObjects,
    ReThrow,
    CheckUnexpected,
    DtorIterator,
    NullThrow,
    RegistryObject,
    PrepareException,
    AddFalseDelete,
    RoutineCount
};

struct Support {
    Object destructorType = nullptr; // the type name _DF
    Object throwParam = nullptr, throwTypesCount = nullptr, currentPart = nullptr,
           throwBufferDtor = nullptr, stillUncaught = nullptr, dtorChain = nullptr;
    Object routines[RoutineCount] = {};
    // Made once, by the first try block or exception specification.
    TypeChain jumpBuffer = nullptr;
    Object setjmp = nullptr, longjmp = nullptr;
    // The largest object thrown so far, in 32-bit words, and whether anything was thrown.
    int32_t largestThrow = 0;
    bool thrown = false;
};
Support support;

Block fileBlock() { return getBlock(DisplayScope(0)); }

TypeChain tableChain(std::initializer_list<TpWord> words) {
    auto chain = static_cast<TypeChain>(TableAlloc(words.size() * sizeof(TpWord)));
    std::copy(words.begin(), words.end(), chain);
    return chain;
}

TypeChain voidPointer() { return tableChain({tpPointer, tpVoid}); }
TypeChain constCharPointer() { return tableChain({tpPointer, tpConst, tpChar}); }
TypeChain destructorType() { return getType(support.destructorType); }

SourcePlace placeOf(const Node *node) { return NodePlace(node); }

// The node, and every node of its tree, placed where the other node stands.
Node *placedAt(Node *node, const Node *place) {
    if (node == nullptr || place == nullptr)
        return node;
    SetTreePosition(node, place->line, place->file);
    return node;
}

Node *datum(Object object) { return CreateDataRefNode(object); }

Node *converted(TypeChain type, Node *operand) { return MakeConvNode(type, operand); }

Node *toVoidPointer(Node *operand) { return converted(voidPointer(), operand); }

Node *assignment(Node *target, Node *source) { return MakeBinaryNode(NewNode(44), target, source); }

Node *initialisation(Node *target, Node *source) {
    Node *node = assignment(target, source);
    node->scale = 1;
    return node;
}

// A comma list of the elements in order; a single element stands alone.
Node *commaOf(const std::vector<Node *> &elements) {
    if (elements.size() == 1)
        return elements[0];
    size_t last = elements.size() - 1;
    Node *list = MakeBinaryNode(NewNode(CommaKind), elements[last - 1], elements[last]);
    for (size_t i = last - 1; i-- > 0;)
        list = InsertIntoList(list, elements[i]);
    return list;
}

// A call of a routine's companion with the arguments given in order.
Node *callOf(Object companion, std::initializer_list<Node *> arguments) {
    Node *call = NewNode(CallKind);
    Node *callee = datum(companion);
    if (arguments.size() == 0)
        return MakeBinaryNode(call, callee, nullptr);
    return MakeBinaryNode(call, callee, commaOf(std::vector<Node *>(arguments)));
}

Node *routineCall(Routine routine, std::initializer_list<Node *> arguments) {
    return callOf(support.routines[routine], arguments);
}

// A string literal of the bytes, its terminating NUL added; the bytes may hold NULs of their own.
// A string made while a function of the second pass is typed has its data written at once, ahead
// of the function's code, as the walk of the body does for the strings it finds.
Node *byteString(const std::string &bytes) {
    Node *node = NewNode(43);
    if (CompilerPass == 2) {
        PutDirective(3);
        char *label = NewLabelName();
        PutDirectiveText(10, label);
        PutStringData(bytes.c_str(), bytes.size() + 1);
        node->object = label;
        node->mode = 1;
        node->scale = static_cast<intptr_t>(bytes.size() + 1);
        return node;
    }
    auto *record = static_cast<Cell *>(TableAlloc(sizeof(Cell) + bytes.size() + 1));
    record[0] = bytes.size() + 1;
    auto *text = reinterpret_cast<char *>(record + 1);
    std::memcpy(text, bytes.data(), bytes.size());
    text[bytes.size()] = 0;
    node->object = record;
    return node;
}

std::string encoded(TypeChain type) {
    std::string out;
    EncodeType(out, type);
    return out;
}

// A hidden local of the current scope, not reachable by its name, and its declaration (with
// the initializer as its operand when one is given).
Node *hiddenLocal(Pn name, TypeChain type, Object *local, Node *initializer = nullptr) {
    Node *declaration = DeclareHiddenLocal(name, type, local);
    if (initializer != nullptr) {
        MakeUnaryNode(declaration, initializer);
        // An initialised local: a jump into its scope bypasses it (the entry to a try block).
        setCellPtr(*local, VariableInitializerCell, initializer);
    }
    return declaration;
}

Node *releaseOf(Node *registration, const Node *place) {
    Node *release = NewNode(ReleaseKind);
    release->object = registration;
    release->file = place->file;
    release->line = place->line;
    return release;
}

// A statement list: a list head stands for itself, anything else is put in a new list.
Node *asList(Node *statement) {
    if (statement != nullptr && (statement->kind == 5 || statement->kind == 88))
        return statement;
    return AppendStatement(NewListNode(), statement != nullptr ? statement : nullptr);
}

Node *endOf(Node *list) { return static_cast<Node *>(list->object); }

void insertAtStart(Node *list, Node *statement) {
    InsertStatementBefore(FirstStatement(list), statement);
}

void insertAtEnd(Node *list, Node *statement) { InsertStatementBefore(endOf(list), statement); }

// The else-part of an if-statement.
void setElse(Node *ifStatement, Node *otherwise) {
    Node *cell = ifStatement->firstChild->firstChild->firstChild;
    cell->next = otherwise;
    if (otherwise != nullptr)
        otherwise->previous = cell;
}

// The statements of a body, and the statements nested in them, as the searches for the ways out
// of a body see them: loops and switches tell whether a break or continue stays inside.
struct ExitSearch {
    // What goes in front of a statement that leaves the body.
    std::function<Node *(const Node *exit)> mark;
    // The labels defined inside the body.
    std::vector<Object> labels;
    bool collecting = false;
};

void searchStatement(Node *node, ExitSearch &search, bool inLoop, bool inSwitch);

void searchRun(Node *list, ExitSearch &search, bool inLoop, bool inSwitch) {
    Node *end = endOf(list);
    for (Node *node = list->next; node != nullptr && node != end;) {
        Node *next = node->next;
        searchStatement(node, search, inLoop, inSwitch);
        node = next;
    }
}

void searchOperand(Node *node, ExitSearch &search, bool inLoop, bool inSwitch) {
    if (node == nullptr)
        return;
    if (node->kind == 5 || node->kind == 88)
        searchRun(node, search, inLoop, inSwitch);
    else
        searchStatement(node, search, inLoop, inSwitch);
}

Object gotoLabel(const Node *jump) {
    auto *statement = static_cast<const Node *>(jump->object);
    return statement != nullptr ? static_cast<Object>(statement->object) : nullptr;
}

// A return's value is computed before the mark in front of it runs, which may end the try
// block or the handling of the exception the value is read from: the value goes to a temporary
// first, and the return returns that. A class value is left as it is, built in its place.
void valueBeforeMark(Node *exit) {
    Node *value = Operand(exit, 1);
    Object function = FindFunctionScope();
    if (value == nullptr || function == nullptr)
        return;
    TypeChain result = getType(function);
    if (result == nullptr)
        return;
    TypeChain bare = result;
    TpWord code = SkipCV(&bare);
    if (code == tpVoid || IsClassCode(code) || IsReferenceCode(code))
        return;
    Object temporary = MakeTemporary(1, CopyType(result));
    if (temporary == nullptr)
        return;
    SetReferenced(temporary, 1);
    FreeNode(exit->firstChild);
    exit->firstChild = nullptr;
    value->previous = nullptr;
    value->next = nullptr;
    Node *declaration = NewNode(56);
    SetNodeObject(declaration, temporary, true);
    InsertBefore(exit, placedAt(declaration, exit));
    InsertBefore(exit, placedAt(assignment(datum(temporary), value), exit));
    MakeUnaryNode(exit, datum(temporary));
}

void markExit(Node *exit, ExitSearch &search) {
    if (search.collecting)
        return;
    if (exit->kind == 32)
        valueBeforeMark(exit);
    InsertBefore(exit, placedAt(search.mark(exit), exit));
}

void searchStatement(Node *node, ExitSearch &search, bool inLoop, bool inSwitch) {
    switch (node->kind) {
    case 27:
        searchOperand(Operand(node, 2), search, inLoop, inSwitch);
        searchOperand(Operand(node, 3), search, inLoop, inSwitch);
        return;
    case 33:
        searchOperand(Operand(node, 2), search, true, inSwitch);
        return;
    case 34:
        searchOperand(Operand(node, 1), search, true, inSwitch);
        return;
    case 35:
        searchOperand(Operand(node, 4), search, true, inSwitch);
        return;
    case 36:
        searchOperand(Operand(node, 2), search, inLoop, true);
        return;
    case 2:
    case 28:
    case 111:
        if (node->mode != 2)
            searchOperand(Operand(node, 1), search, inLoop, inSwitch);
        return;
    case 39:
        if (search.collecting)
            search.labels.push_back(static_cast<Object>(node->object));
        return;
    case 32:
        markExit(node, search);
        return;
    case 29:
        // A break leaves a loop or a switch of the body; outside both it leaves the body.
        if (!inLoop && !inSwitch)
            markExit(node, search);
        return;
    case 30:
        // A continue stays inside only within a loop of the body: a switch does not hold it.
        if (!inLoop)
            markExit(node, search);
        return;
    case 31:
        if (!search.collecting && std::find(search.labels.begin(), search.labels.end(),
                                            gotoLabel(node)) == search.labels.end())
            markExit(node, search);
        return;
    default:
        return;
    }
}

// Every statement that leaves the body gets the mark in front of it.
void markExits(Node *body, const std::function<Node *(const Node *)> &mark) {
    ExitSearch search{mark, {}, true};
    searchRun(body, search, false, false);
    search.collecting = false;
    searchRun(body, search, false, false);
}

Node *nullThrow() { return routineCall(NullThrow, {MakeIntConstNode(0)}); }

Node *stillCaught() { return assignment(datum(support.stillUncaught), MakeIntConstNode(0)); }

// A list whose last statement transfers control: the code after it is not reached.
bool endsWithJump(Node *list) {
    Node *last = endOf(list)->previous;
    return last != list && ((last->kind >= 29 && last->kind <= 32) || NeverReturns(last));
}

// A handler's body: the exception counts as caught when it is entered, and its handling ends
// wherever the body is left. A handler of a constructor's or destructor's function-try-block
// that reaches its end passes the exception on instead.
void handlerBody(Node *body, bool rethrowAtEnd) {
    markExits(body, [](const Node *) { return nullThrow(); });
    if (!endsWithJump(body))
        insertAtEnd(body,
                    placedAt(rethrowAtEnd ? routineCall(ReThrow, {}) : nullThrow(), endOf(body)));
}

// The type a typed handler compares: references, top-level const and volatile looked through,
// an array as a pointer to its element.
TypeChain handlerType(TypeChain type) {
    TypeChain bare = type;
    while (bare != nullptr && IsReferenceCode(SkipCV(&bare)))
        ++bare;
    if (bare == nullptr)
        return nullptr;
    SkipCV(&bare);
    if (bare[0] == tpArray)
        return MakePointerTo(bare + 2);
    return DupType(bare);
}

Node *typedHandler(TypeChain written, Node *body, const Node *place, bool rethrowAtEnd) {
    SourcePlace at = placeOf(place);
    CheckCompleteType(written, CreatePurpose, const_cast<Node *>(place));
    TypeChain type = handlerType(written);
    if (type == nullptr)
        return nullptr;
    Object cls = IsClassCode(type[0]) ? reinterpret_cast<Object>(type[1]) : nullptr;
    if ((cls != nullptr && getForward(cls) != 0) || type[0] == tpFunction)
        Error(328, &at, TypeText(type));
    Node *test = routineCall(CompareTypes, {byteString(encoded(type))});
    test->file = place->file;
    test->line = place->line;
    body = asList(body);
    insertAtStart(body, placedAt(stillCaught(), body));
    handlerBody(body, rethrowAtEnd);
    return MakeIf(test, body, nullptr);
}

Node *catchAll(Object buffer, Node *body, bool rethrowAtEnd) {
    body = asList(body);
    Object pointer = nullptr;
    insertAtStart(body, placedAt(stillCaught(), body));
    insertAtStart(body, placedAt(hiddenLocal(Pn::PBuf, MakePointerTo(support.jumpBuffer), &pointer,
                                             MakeUnaryNode(NewNode(24), datum(buffer))),
                                 body));
    handlerBody(body, rethrowAtEnd);
    return body;
}

// The statement that ends the chain of handlers: the exception goes on to the next frame.
Node *passOn() { return routineCall(DestroyObjects, {}); }

// An exception specification's types, each encoded and followed by a NUL.
std::string allowedTypes(Node *specification) {
    std::string list;
    for (Node *cell = specification->object != specification ? specification->firstChild : nullptr;
         cell != nullptr; cell = cell->firstChild) {
        Node *element = cell->next;
        if (element == nullptr || element->object == nullptr)
            continue;
        auto type = static_cast<TypeChain>(element->object);
        SourcePlace at = placeOf(element);
        TypeChain bare = type;
        bool qualified = IsCVCode(bare[0]);
        SkipCV(&bare);
        if (bare[0] == tpArray) {
            Warning(325, &at, TypeText(type));
            continue;
        }
        if (qualified)
            Warning(327, &at, TypeText(type));
        list += encoded(bare);
        list += '\0';
    }
    return list;
}

// The exception specification of a function, none for any other object.
Node *specificationOf(Object function) {
    int32_t kind = function != nullptr ? objKind(function) : 0;
    return kind == 6 || kind == 7 || kind == 8 ? getExceptions(function) : nullptr;
}

} // namespace

bool NeverReturns(const Node *statement) {
    if (statement == nullptr)
        return false;
    if (statement->kind == ThrowKind)
        return true;
    if (statement->kind != CallKind || statement->firstChild == nullptr)
        return false;
    const Node *callee = statement->firstChild->next;
    if (callee == nullptr || callee->kind != 57)
        return false;
    for (Routine routine : {DestroyObjects, ReThrow, CheckUnexpected})
        if (callee->object == support.routines[routine] && callee->object != nullptr)
            return true;
    return false;
}

void DeclareExceptionSupport() {
    support = Support{};
    Block block = fileBlock();
    TypeChain integer = SimpleType(tpInt);
    support.destructorType = NewObject(block, 11);
    setCellPtr(support.destructorType, 1, PredefinedName(Pn::DestructorPointer));
    setType(support.destructorType,
            CopyType(FunctionPointerType(CopyType(DestructorResultType()),
                                         {voidPointer(), SimpleType(tpInt)})));
    InsertName(block, support.destructorType);
    auto variable = [](Pn name, TypeChain type) {
        return DeclareRuntimeVariable(PredefinedName(name), type, false);
    };
    support.throwParam = variable(Pn::ThrowParam, tableChain({tpArray, 0, tpChar}));
    support.throwTypesCount = variable(Pn::ThrowTypesCnt, integer);
    support.currentPart = variable(Pn::CurrentPart, voidPointer());
    support.throwBufferDtor = variable(Pn::ThrowBufferDtor, voidPointer());
    support.stillUncaught = variable(Pn::StillUncaught, SimpleType(tpBool));
    support.dtorChain = variable(Pn::DtorChain, voidPointer());
    TypeChain destructor = destructorType();
    auto routine = [](Pn name, TypeChain result, std::initializer_list<TypeChain> parameters) {
        return DeclareRuntimeRoutine(PredefinedName(name), result, parameters);
    };
    Object *r = support.routines;
    TypeChain none = SimpleType(tpVoid);
    r[AddType] = routine(Pn::AddType, none, {constCharPointer(), voidPointer()});
    r[CompareTypes] = routine(Pn::CompareTypes, integer, {constCharPointer()});
    r[AddDtorChain] = routine(Pn::AddDtorChain, none,
                              {tableChain({tpPointer, tpPointer, tpVoid}), CopyType(destructor)});
    r[DestroyObjects] = routine(Pn::DestroyObjects, voidPointer(), {});
    r[ReThrow] = routine(Pn::ReThrow, none, {});
    r[CheckUnexpected] =
        routine(Pn::CheckUnexpected, none, {tableChain({tpPointer, tpConst, tpVoid})});
    r[DtorIterator] =
        routine(Pn::DtorIterator, none, {voidPointer(), integer, integer, CopyType(destructor)});
    r[NullThrow] = routine(Pn::NullThrow, none, {CopyType(destructor)});
    r[RegistryObject] =
        routine(Pn::RegistryObject, voidPointer(), {voidPointer(), CopyType(destructor)});
    r[PrepareException] = routine(Pn::PrepareException, integer, {});
    r[AddFalseDelete] =
        routine(Pn::AddFalseDelete, voidPointer(), {voidPointer(), voidPointer(), voidPointer()});
    // The declarations of the variables stand in front of the unit.
    for (Object v : {support.throwParam, support.stillUncaught, support.throwBufferDtor,
                     support.currentPart, support.throwTypesCount}) {
        Node *declaration = NewNode(56);
        SetNodeObject(declaration, v, true);
        AddSupportDeclaration(declaration);
    }
}

void DeclareJumpSupport() {
    if (support.jumpBuffer != nullptr)
        return;
    support.jumpBuffer = tableChain({tpArray, JumpBufferLongs, tpLong});
    support.setjmp = DeclareRuntimeFunction(PredefinedName(Pn::Setjmp), SimpleType(tpInt));
    support.longjmp = DeclareRuntimeFunction(PredefinedName(Pn::Longjmp), SimpleType(tpInt));
}

Node *DeclareJumpBuffer() {
    DeclareJumpSupport();
    Object buffer = nullptr;
    return hiddenLocal(Pn::Buf, support.jumpBuffer, &buffer);
}

Node *MakeTry(Object buffer, Node *body) {
    DeclareJumpSupport();
    body = asList(body);
    Node *registration = NewNode(RegistrationKind);
    registration->file = body->file;
    registration->line = body->line;
    // The body's ways out unwind the chain to where the try found it: a return, and a break,
    // continue or goto that leaves the body (the try frame must not outlive the body).
    markExits(body, [registration](const Node *exit) { return releaseOf(registration, exit); });
    if (!endsWithJump(body))
        insertAtEnd(body, releaseOf(registration, endOf(body)));
    Object link = nullptr, address = nullptr, pointer = nullptr;
    Node *first = FirstStatement(body);
    InsertStatementBefore(first, registration);
    for (Node *statement : {hiddenLocal(Pn::Link, voidPointer(), &link),
                            hiddenLocal(Pn::DtorAddr, CopyType(destructorType()), &address),
                            hiddenLocal(Pn::PBuf, MakePointerTo(support.jumpBuffer), &pointer,
                                        MakeUnaryNode(NewNode(24), datum(buffer))),
                            routineCall(AddDtorChain, {MakeUnaryNode(NewNode(24), datum(link)),
                                                       MakeIntConstNode(0)})})
        InsertStatementBefore(first, placedAt(statement, body));
    Node *saved = callOf(support.setjmp, {datum(buffer)});
    saved->file = body->file;
    saved->line = body->line;
    Node *condition = MakeUnaryNode(NewNode(8), saved);
    condition->file = body->file;
    condition->line = body->line;
    return MakeIf(condition, body, nullptr);
}

Node *MakeTryStatement(void *jumpBuffer, Node *body, Node *handlers) {
    return MakeHandledTry(static_cast<Object>(jumpBuffer), body, handlers, false);
}

Node *MakeHandledTry(Object buffer, Node *body, Node *handlers, bool rethrowAtEnd) {
    Node *statement = MakeTry(buffer, body);
    Node *open = statement;
    bool closed = false;
    std::vector<Node *> caught;
    if (handlers != nullptr && handlers->object != handlers)
        for (Node *cell = handlers->firstChild; cell != nullptr; cell = cell->firstChild)
            if (cell->next != nullptr)
                caught.push_back(cell->next);
    for (Node *handler : caught) {
        Node *handlerBodyNode = Operand(handler, 1);
        if (handler->firstChild != nullptr) {
            handler->firstChild->next = nullptr;
            if (handlerBodyNode != nullptr)
                handlerBodyNode->previous = nullptr;
        }
        if (closed) {
            SourcePlace at = placeOf(handler);
            Error(279, &at);
            FreeTree(handlerBodyNode, true);
            continue;
        }
        if (handler->object == nullptr) {
            setElse(open, catchAll(buffer, handlerBodyNode, rethrowAtEnd));
            closed = true;
            continue;
        }
        Node *test = typedHandler(static_cast<TypeChain>(handler->object), handlerBodyNode, handler,
                                  rethrowAtEnd);
        // A handler whose type was refused as it was read is dropped.
        if (test == nullptr) {
            FreeTree(handlerBodyNode, true);
            continue;
        }
        setElse(open, test);
        open = test;
    }
    if (!closed)
        setElse(open, passOn());
    FreeTree(handlers, true);
    return statement;
}

Node *MakeCatchNode(TypeChain type, Node *body) {
    Node *node = NewNode(CatchKind);
    node->object = type != nullptr ? DupType(type) : nullptr;
    return MakeUnaryNode(node, body);
}

void DeclareCatchParameter(Object parameter, Node *body) {
    if (parameter == nullptr || body == nullptr)
        return;
    TypeChain type = getType(parameter);
    if (type == nullptr)
        return;
    TypeChain bare = type;
    if (SkipCV(&bare) == tpArray) {
        type = MakePointerTo(bare + 2);
        setType(parameter, type);
    }
    // The handler receives the address of the object in _CurrentPart: a reference parameter is
    // bound to that object, any other is initialised from it.
    TypeChain object = type;
    if (IsReferenceCode(object[0]))
        ++object;
    Node *source =
        MakeUnaryNode(NewNode(11), converted(MakePointerTo(object), datum(support.currentPart)));
    setObjKind(parameter, 1);
    setStorage(parameter, 1);
    SetReferenced(parameter, 1);
    Node *declaration = NewNode(56);
    SetNodeObject(declaration, parameter, true);
    MakeUnaryNode(declaration, source);
    setCellPtr(parameter, VariableInitializerCell, source);
    // A class object whose destructor does something is linked into the destructor chain.
    TypeChain value = type;
    Object cls = IsClassCode(SkipCV(&value)) ? reinterpret_cast<Object>(value[1]) : nullptr;
    Node *registration = nullptr;
    if (cls != nullptr && getForward(cls) == 0 && ClassSpecialHasBody(type))
        registration = RegisterLocalObject(parameter, type, 0);
    if (registration == nullptr) {
        insertAtStart(body, declaration);
        return;
    }
    // The hidden link and destructor words before the parameter, its linking after it, all in the
    // handler's own block (whose end destroys the parameter).
    Node *link = endOf(registration)->previous;
    InsertStatementBefore(link, declaration);
    Node *first = FirstStatement(body);
    Node *end = endOf(registration);
    for (Node *statement = registration->next; statement != end;) {
        Node *next = statement->next;
        statement->previous = statement->next = nullptr;
        InsertStatementBefore(first, statement);
        statement = next;
    }
    FreeNode(registration);
    FreeNode(end);
}

Node *MakeThrow(Node *operand) {
    if (operand == nullptr)
        return routineCall(ReThrow, {});
    Node *node = MakeUnaryNode(NewNode(ThrowKind), operand);
    node->file = operand->file;
    node->line = operand->line;
    // An instantiation in the second pass builds the sequence at once.
    if (CompilerPass == 2)
        FreeType(ThrowType(node));
    return node;
}

Node *WrapExceptionSpec(Object function, Node *body) {
    Node *specification = specificationOf(function);
    if (specification == nullptr || body == nullptr)
        return body;
    Node *declaration = DeclareJumpBuffer();
    auto *buffer = static_cast<Object>(declaration->object);
    std::string allowed = allowedTypes(specification);
    Node *test = MakeTry(buffer, body);
    setElse(test, routineCall(CheckUnexpected, {byteString(allowed)}));
    Node *registration = NewNode(RegistrationKind);
    Node *unregistration = NewNode(UnregistrationKind);
    unregistration->object = registration;
    Node *list = NewListNode();
    AppendStatement(list, declaration);
    AppendStatement(list, test);
    AppendStatement(list, registration);
    AppendStatement(list, unregistration);
    return list;
}

namespace {

// The announcements of the types a handler may catch the thrown object as, with the stores of
// the converted base pointers that some of them announce.
struct Announcements {
    std::vector<Node *> calls;
    const Node *place;
    Object thrown;               // the class of the object, for message 316
    TypeChain pointer = nullptr; // the type of a thrown pointer to the class
    bool stopped = false;
    // The words of the buffer in use: the thrown object's, then one for each pointer to a base
    // that lies elsewhere than the object it is converted from.
    int32_t words = 0;
};

void announce(Announcements &a, TypeChain type, Node *address) {
    Node *call = routineCall(AddType, {byteString(encoded(type)), toVoidPointer(address)});
    call->file = a.place->file;
    call->line = a.place->line;
    a.calls.push_back(call);
}

Node *bufferAddress() { return datum(support.throwParam); }

// The word of the buffer, as a pointer to an object of the type.
Node *bufferWord(TypeChain type, int32_t word) {
    Node *address = converted(MakePointerTo(type), bufferAddress());
    if (word == 0)
        return address;
    return MakeBinaryNode(NewNode(9), address, MakeIntConstNode(word));
}

// The address of the thrown pointer converted to a pointer to the base (of type baseType): the
// buffer itself when the base starts where the object does, else a word of the buffer behind
// the thrown pointer, which receives the converted pointer (a handler reads the pointer that the
// announced address holds).
Node *basePointer(Announcements &a, TypeChain baseType, Object base) {
    if (BaseOffset(a.thrown, base) == 0 && BaseCount(a.thrown, base, 0, 1) != 0)
        return bufferAddress();
    Node *thrown = MakeUnaryNode(NewNode(11), bufferWord(a.pointer, 0));
    Node *store = assignment(MakeUnaryNode(NewNode(11), bufferWord(baseType, a.words)),
                             converted(baseType, thrown));
    store->file = a.place->file;
    store->line = a.place->line;
    a.calls.push_back(store);
    return bufferWord(baseType, a.words++);
}

// The class as a chain of its class key, for the bases' encodings.
TypeChain classChain(Object cls) {
    TpWord key = getStorage(cls);
    if (!IsClassCode(key))
        key = tpClass;
    return tableChain({key, reinterpret_cast<TpWord>(cls)});
}

// The public bases of cls inside the thrown class, depth first in declaration order: each as the
// base type (by value) or as a pointer to it with the qualifiers (a thrown pointer).
void announceBases(Announcements &a, Object cls, TpWord qualifier, bool pointer) {
    ClassLayout *layout = static_cast<ClassLayout *>(GetClassLayout(cls));
    if (layout == nullptr)
        return;
    std::vector<const BaseListNode *> bases;
    for (const BaseListNode *b = layout->directBases; b != nullptr; b = b->next)
        bases.push_back(b);
    // The virtual bases are listed once, by the thrown class.
    if (cls == a.thrown)
        for (const BaseListNode *b = layout->virtualBases; b != nullptr; b = b->next)
            bases.push_back(b);
    for (const BaseListNode *b : bases) {
        if (a.stopped)
            return;
        if (!b->isPublic)
            continue;
        if (BaseCount(a.thrown, b->base, 1, 0) == 2) {
            SourcePlace at = placeOf(a.place);
            std::string thrown = ObjectText(a.thrown);
            thrown.resize(std::min<size_t>(thrown.size(), 39));
            std::string base = ObjectText(b->base);
            Error(316, &at, base.c_str(), thrown.c_str());
            a.stopped = true;
            return;
        }
        TypeChain baseType = classChain(b->base);
        if (pointer) {
            std::vector<TpWord> words{tpPointer};
            if (qualifier != 0)
                words.push_back(qualifier);
            words.insert(words.end(), baseType, baseType + 2);
            auto chain = static_cast<TypeChain>(TableAlloc(words.size() * sizeof(TpWord)));
            std::copy(words.begin(), words.end(), chain);
            announce(a, chain, basePointer(a, chain, b->base));
        } else {
            Node *object = converted(PointerToClassType(a.thrown, 0), bufferAddress());
            announce(a, baseType, PointerAt(object, BaseOffset(a.thrown, b->base), b->base));
        }
        announceBases(a, b->base, qualifier, pointer);
    }
}

TpWord withQualifier(TpWord existing, TpWord added) {
    bool isConst = IsConstCode(existing) || IsConstCode(added);
    bool isVolatile =
        existing == tpVolatile || existing == 17 || added == tpVolatile || added == 17;
    return isConst && isVolatile ? 17 : isConst ? tpConst : isVolatile ? tpVolatile : 0;
}

// The pointer type with the qualifier added to the pointed-to types from level k inwards (level
// 1 the pointee of the outermost pointer).
TypeChain qualifiedFrom(TypeChain type, int k, TpWord qualifier) {
    std::vector<TpWord> words;
    TypeChain t = type;
    int level = 0;
    for (;;) {
        TpWord existing = 0;
        if (IsCVCode(t[0]))
            existing = *t++;
        TpWord q = level >= k ? withQualifier(existing, qualifier) : existing;
        if (q != 0)
            words.push_back(q);
        if (t[0] != tpPointer)
            break;
        words.push_back(*t++);
        ++level;
    }
    size_t rest = TypeChainSize(t) / sizeof(TpWord);
    words.insert(words.end(), t, t + rest);
    auto chain = static_cast<TypeChain>(TableAlloc(words.size() * sizeof(TpWord)));
    std::copy(words.begin(), words.end(), chain);
    return chain;
}

int pointerLevels(TypeChain type) {
    int levels = 0;
    for (TypeChain t = type;;) {
        SkipCV(&t);
        if (t[0] != tpPointer)
            return levels;
        ++levels;
        ++t;
    }
}

void announceTypes(Announcements &a, TypeChain type) {
    announce(a, type, bufferAddress());
    TypeChain bare = type;
    SkipCV(&bare);
    if (bare[0] == tpPointer) {
        int levels = pointerLevels(bare);
        for (TpWord qualifier : {TpWord{tpConst}, TpWord{17}, TpWord{tpVolatile}})
            for (int k = levels; k >= 1; --k)
                announce(a, qualifiedFrom(type, k, qualifier), bufferAddress());
        TypeChain pointee = bare + 1;
        TpWord cv = IsCVCode(pointee[0]) ? pointee[0] : 0;
        SkipCV(&pointee);
        if (pointee[0] != tpFunction)
            announce(a, voidPointer(), bufferAddress());
        if (IsClassCode(pointee[0])) {
            a.thrown = reinterpret_cast<Object>(pointee[1]);
            a.pointer = bare;
            announceBases(a, a.thrown, cv, true);
        }
        return;
    }
    if (IsClassCode(bare[0])) {
        a.thrown = reinterpret_cast<Object>(bare[1]);
        announceBases(a, a.thrown, 0, false);
    }
}

} // namespace

Node *MakeThrowSequence(Node *operand, TypeChain type, const Node *place) {
    // The object's type: references looked through, top-level const and volatile dropped (a
    // handler of the plain type catches it), an array as a pointer to its element.
    TypeChain thrown = type;
    while (IsReferenceCode(thrown[0]))
        ++thrown;
    SkipCV(&thrown);
    if (thrown[0] == tpArray)
        thrown = MakePointerTo(thrown + 2);
    TypeChain bare = thrown;
    Object cls = IsClassCode(bare[0]) ? reinterpret_cast<Object>(bare[1]) : nullptr;
    if (cls != nullptr && CheckCompleteType(thrown, CreatePurpose, const_cast<Node *>(place))) {
        FreeTree(operand, true);
        return nullptr;
    }
    support.thrown = true;
    support.largestThrow = std::max(support.largestThrow, StorageSize(thrown, nullptr));
    std::vector<Node *> elements;
    elements.push_back(routineCall(PrepareException, {}));
    auto *layout = cls != nullptr ? static_cast<ClassLayout *>(GetClassLayout(cls)) : nullptr;
    Object copy = layout != nullptr ? layout->copyConstructor : nullptr;
    if (copy != nullptr && !IsTrivialMember(copy)) {
        MarkUsed(copy);
        elements.push_back(
            MemberCall(copy, converted(PointerToClassType(cls, 0), bufferAddress()), operand));
    } else {
        Node *object =
            MakeUnaryNode(NewNode(11), converted(MakePointerTo(thrown), bufferAddress()));
        elements.push_back(initialisation(object, operand));
    }
    Object destructor = layout != nullptr ? layout->destructor : nullptr;
    Node *destruction = MakeIntConstNode(0);
    if (destructor != nullptr && !IsTrivialMember(destructor)) {
        MarkUsed(destructor);
        FreeTree(destruction, true);
        destruction = toVoidPointer(FunctionAddress(destructor));
    }
    elements.push_back(assignment(datum(support.throwBufferDtor), destruction));
    Announcements a{{}, place, nullptr};
    a.words = StorageSize(thrown, nullptr);
    announceTypes(a, thrown);
    support.largestThrow = std::max(support.largestThrow, a.words);
    elements.insert(elements.end(), a.calls.begin(), a.calls.end());
    elements.push_back(routineCall(DestroyObjects, {}));
    for (Node *element : elements) {
        element->file = place->file;
        element->line = place->line;
    }
    return commaOf(elements);
}

TypeChain ThrowType(Node *node) {
    // The throw node keeps its kind (a conditional tells a throw operand by it) and holds its
    // sequence, typed once; its scale word marks it expanded.
    if (node->scale != 0)
        return SimpleType(tpVoid);
    Node *operand = Operand(node, 1);
    Node *sequence = nullptr;
    if (operand == nullptr) {
        sequence = routineCall(ReThrow, {});
    } else {
        TypeChain type = Tree_Type(operand);
        if (type == nullptr)
            return nullptr;
        operand = Operand(node, 1);
        node->firstChild->next = nullptr;
        operand->previous = nullptr;
        // A value that is no class object stands typed in the copy into the buffer: typed again,
        // the address of a class object (&c) would read as the object.
        TypeChain bare = type;
        while (IsReferenceCode(bare[0]))
            ++bare;
        SkipCV(&bare);
        if (!IsClassCode(bare[0])) {
            Node *typed = MakeUnaryNode(NewNode(2), operand);
            typed->valueCode = operand->valueCode;
            typed->lvalue = operand->lvalue;
            typed->file = operand->file;
            typed->line = operand->line;
            MarkTypedTree(typed, type);
            operand = typed;
        }
        sequence = MakeThrowSequence(operand, type, node);
        if (sequence == nullptr)
            return nullptr;
    }
    FreeTree(node->firstChild, true);
    node->firstChild = nullptr;
    MakeUnaryNode(node, sequence);
    node->scale = 1;
    TypeChain type = Tree_Type(sequence);
    if (type == nullptr)
        return nullptr;
    FreeType(type);
    node->valueCode = 0;
    node->lvalue = 0;
    return SimpleType(tpVoid);
}

void DefineThrowBuffer() {
    if (!support.thrown)
        return;
    PutDirective(3);
    PutDataObject(support.largestThrow, LabelName(getModName(support.throwParam)));
}

} // namespace kvfront

// Statement generation: each statement of a body replaced, in place, by its pieces of buffered
// records and the expression nodes that stay for the expression writer, with the control-flow
// checks on the way: unreachable code, jumps outside loops and switches, case and default
// placement, and jumps that bypass an initialisation.
//
// In the checking sweep the generators run over a copy of the body: they report what they find
// and the copy is dropped, so the body and the label numbers stay as they were.

#include "compiler/kvfront/driver/Driver.h"
#include "compiler/kvfront/driver/FileNames.h"
#include "compiler/kvfront/driver/MemPools.h"
#include "compiler/kvfront/driver/Messages.h"
#include "compiler/kvfront/driver/XOptions.h"
#include "compiler/kvfront/expr/OperatorTypes.h"
#include "compiler/kvfront/gen/Generation.h"
#include "compiler/kvfront/gen/Stabs.h"
#include "compiler/kvfront/lifetime/Exceptions.h"
#include "compiler/kvfront/lifetime/SupportObjects.h"
#include "compiler/kvfront/lifetime/TemporaryRewrites.h"
#include "compiler/kvfront/tables/PredefinedNames.h"
#include "compiler/kvfront/tables/TypeChains.h"
#include "compiler/kvfront/tables/TypeCompare.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kvfront {

FunctionGeneration Generating;

namespace {

// A jump waiting for its label: where it stands, the serial of the scope records at it, and its
// record in the scope records (which place its cleanups).
struct WaitingJump {
    SourcePlace at;
    int32_t serial;
    PendingJump *record;
};

// A user label: its code label, whether it is defined, the initialisation point at its
// definition, and the jumps waiting for it.
struct UserLabel {
    ScopeLabel scope{};
    Object object = nullptr;
    bool defined = false;
    Node *statement = nullptr; // the label statement, once defined
    ScopeRecord *point = nullptr;
    std::vector<WaitingJump> pending;
};

struct CaseRecord {
    Label *label;
    int32_t value;
    SourcePlace place;
};

struct SwitchRecord {
    Label *dispatch;
    Label *defaultLabel;
    std::vector<CaseRecord> cases;
    int32_t serial; // the scope serial at the switch's body
    SwitchRecord *enclosing;
};

// Owned, so that a run abandoned inside a function gives them back too.
std::map<Object, std::unique_ptr<UserLabel>> userLabels;
Label *breakTarget = nullptr;
Label *continueTarget = nullptr;
SwitchRecord *currentSwitch = nullptr;
Label checkingLabel{0, nullptr, {0, 0}};
SourcePlace lastStatement{0, 0};
// A block ended after the transfer of control: what follows is no longer checked as unreachable,
// though the transfer still counts for the return check.
bool pastBlockEnd = false;

// Generates the detached run in front of the place, with warnings as they are.
void generateRunBefore(Node *statement, Node *place);

Label *newLabel() { return Generating.checking ? &checkingLabel : NewLabel(); }

void freeLabel(Label *label) {
    if (label != nullptr && label != &checkingLabel)
        FreeLabel(label);
}

SourcePlace placeOf(const Node *node) { return NodePlace(node); }

// The line and block records of -g, which the checking sweep does not write.
bool withStabs() { return OptionG != 0 && !Generating.checking; }

void lineRecord(const Node *node) {
    SourcePlace place = placeOf(node);
    PutLineB(&place);
}

// Takes the statement out of the run it stands in; the run closes up.
void unlink(Node *node) {
    if (node->previous != nullptr && node->previous->next == node)
        node->previous->next = node->next;
    if (node->next != nullptr && node->next->previous == node)
        node->next->previous = node->previous;
    if (node->parent != nullptr && node->parent->firstChild == node)
        node->parent->firstChild = node->next;
    if (node->next != nullptr && node->parent != nullptr) {
        node->next->parent = node->parent;
    }
    node->previous = node->next = node->parent = nullptr;
}

// The statement node replaced by what was generated before it.
void dropStatement(Node *statement) {
    unlink(statement);
    FreeTree(statement, true);
}

// The operand cell's run detached from its cell.
Node *detachOperand(Node *statement, int i) {
    Node *cell = statement->firstChild;
    for (int k = 1; k < i && cell != nullptr; ++k)
        cell = cell->firstChild;
    if (cell == nullptr || cell->next == nullptr)
        return nullptr;
    Node *run = cell->next;
    cell->next = nullptr;
    run->previous = nullptr;
    return run;
}

void insertRunBefore(Node *place, Node *first) {
    Node *last = first;
    while (last->next != nullptr)
        last = last->next;
    first->previous = place->previous;
    if (place->previous != nullptr)
        place->previous->next = first;
    last->next = place;
    place->previous = last;
}

// An expression of a statement (a condition, a switch value) put before the place as it is.
void placeExpression(Node *expression, Node *place) {
    if (expression == nullptr)
        return;
    // A declared condition stands as a data reference after its declaration; a list here is
    // what a failed declaration left.
    if (expression->kind == 5 || expression->kind == 88) {
        SourcePlace at = placeOf(expression);
        UnexpectedNode(&at);
        return;
    }
    InsertBefore(place, expression);
    PrepareExpression(expression);
}

const char *labelText(Object label) {
    NameRecord *name = label != nullptr ? getObjName(label) : nullptr;
    return name != nullptr ? name->text : "";
}

void issue132(const SourcePlace *place, const std::string &text) {
    if (XOld == 1)
        Warning(132, place, text.c_str());
    else
        Error(132, place, text.c_str());
}

std::string format(const char *form, const char *a, long line, const char *file) {
    char buffer[600];
    std::snprintf(buffer, sizeof buffer, form, a, line, file);
    return buffer;
}

// "initialization of `x' in line n" with the object's file when it differs from the place's.
// What a jump bypasses: the initialisation of an object, or the entry to a try block (whose
// jump-buffer pointer is the first object its body initialises), by the jump's own wording.
enum class Bypass { Goto, PendingJump, CaseLabel };

std::string initialisation(const char *prefix, Object object, const SourcePlace &at, bool quoted,
                           Bypass jump = Bypass::Goto) {
    Node *declaration =
        getObjNode(object) != nullptr ? reinterpret_cast<Node *>(getObjNode(object)) : nullptr;
    SourcePlace there = declaration != nullptr ? placeOf(declaration) : at;
    if (getObjName(object) == PredefinedName(Pn::PBuf)) {
        const char *form = jump == Bypass::Goto        ? "enter to the try-block in line %ld"
                           : jump == Bypass::CaseLabel ? "enter to try-block in line %ld"
                                                       : "enter to the try-block";
        char text[80];
        std::snprintf(text, sizeof text, form, static_cast<long>(there.line));
        return std::string(prefix) + text;
    }
    const char *name = getObjName(object) != nullptr ? getObjName(object)->text : "";
    std::string form = std::string(prefix) + (quoted ? "initialization of `%s' in line %ld"
                                                     : "initialization of %s in line %ld");
    const char *file = FileName(there.file);
    if (there.file != at.file && file != nullptr)
        return format((form + " (%s)").c_str(), name, there.line, file);
    return format(form.c_str(), name, there.line, "");
}

UserLabel *userLabel(Object object) {
    std::unique_ptr<UserLabel> &label = userLabels[object];
    if (label == nullptr) {
        label = std::make_unique<UserLabel>();
        label->object = object;
        label->scope.label = newLabel();
    }
    return label.get();
}

void freeUserLabels() {
    for (auto &[object, label] : userLabels)
        freeLabel(label->scope.label);
    userLabels.clear();
}

// The initialised object a jump made at the serial bypasses to reach the label, or none.
Object bypassedBy(const UserLabel *label, int32_t serial) {
    if (label->scope.bypassed != nullptr)
        return label->scope.bypassed;
    ScopeRecord *point = label->point;
    if (point != nullptr && point->object != nullptr && point->serial >= serial)
        return point->object;
    return nullptr;
}

// A label of the function that some goto names.
Object gotoTarget(Node *jump) {
    auto *statement = static_cast<Node *>(jump->object);
    return statement != nullptr ? static_cast<Object>(statement->object) : nullptr;
}

// The jump's piece: its line record and &11;.
Node *jumpTo(Label *target, Node *statement) {
    lineRecord(statement);
    PutDirectiveNumberB(11, LabelNumber(target));
    return FlushPiece(statement);
}

// The place of a jump's target among the scope records.
int32_t targetPlace(const Label *label) { return label->words[0]; }
void placeHere(Label *label) { label->words[0] = TopScopeSerial(); }

void generateBreak(Node *statement, bool isBreak) {
    Label *target = isBreak ? breakTarget : continueTarget;
    SourcePlace place = placeOf(statement);
    if (target == nullptr) {
        Error(isBreak ? 30 : 29, &place);
        return;
    }
    LeaveBlocks(TopScope, targetPlace(target), jumpTo(target, statement));
}

void generateGoto(Node *statement) {
    Object object = gotoTarget(statement);
    if (object == nullptr)
        return;
    UserLabel *label = userLabel(object);
    SourcePlace place = placeOf(statement);
    if (label->defined) {
        if (Object bypassed = bypassedBy(label, NextScopeSerial()))
            issue132(&place, format("goto for %s bypasses ", labelText(object), 0, "") +
                                 initialisation("", bypassed, place, false));
        LeaveBlocks(TopScope, targetPlace(label->scope.label),
                    jumpTo(label->scope.label, statement), label->statement);
        return;
    }
    int32_t serial = NextScopeSerial();
    Node *jump = jumpTo(label->scope.label, statement);
    PendingJump *record = nullptr;
    if (TopScope != nullptr) {
        record = static_cast<PendingJump *>(MemAlloc(sizeof(PendingJump)));
        *record = PendingJump{jump, nullptr, &label->scope, nullptr};
        AddPendingJump(TopScope, record);
    }
    label->pending.push_back(WaitingJump{place, serial, record});
}

// Jumps that waited for the label and enter the scope of an object initialised since.
void checkPendingJumps(UserLabel *label, const Node *definition) {
    ScopeRecord *point = TopScope != nullptr ? TopScope->initialised : nullptr;
    for (auto &[at, serial, record] : label->pending) {
        if (record != nullptr) {
            LeaveBlocks(record->scope, TopScopeSerial(), record->jump);
            RemovePendingJump(record);
        }
        if (point == nullptr || point->object == nullptr || point->serial < serial)
            continue;
        const char *file = FileName(at.file);
        std::string head =
            at.file != definition->file && file != nullptr
                ? format("`%s' in line %ld (%s) bypasses ", labelText(label->object), at.line, file)
                : format("`%s' in line %ld bypasses ", labelText(label->object), at.line, "");
        SourcePlace here = placeOf(definition);
        issue132(&here, head + initialisation("", point->object, here, true, Bypass::PendingJump));
    }
    label->pending.clear();
}

void generateLabel(Node *statement) {
    auto *object = static_cast<Object>(statement->object);
    if (object == nullptr)
        return;
    UserLabel *label = userLabel(object);
    label->point = TopScope != nullptr ? TopScope->initialised : nullptr;
    checkPendingJumps(label, statement);
    lineRecord(statement);
    PutLabelRecord(LabelNumber(label->scope.label));
    // The debugger's record of a named user label is written with or without -g.
    if (*labelText(object) != '\0')
        PutLabelStab(labelText(object),
                     ("L" + std::to_string(LabelNumber(label->scope.label))).c_str());
    FlushPiece(statement);
    label->defined = true;
    label->statement = statement;
    placeHere(label->scope.label);
    if (TopScope != nullptr)
        AddScopeLabel(TopScope, &label->scope);
}

// A case or default label that enters the scope of an initialised local of the switch's body.
void checkSwitchBypass(Node *statement, const char *which) {
    ScopeRecord *point = TopScope != nullptr ? TopScope->initialised : nullptr;
    if (point == nullptr || point->object == nullptr || point->serial < currentSwitch->serial)
        return;
    SourcePlace place = placeOf(statement);
    issue132(&place, std::string("`") + which + "' label bypasses " +
                         initialisation("", point->object, place, true, Bypass::CaseLabel));
}

void generateCase(Node *statement) {
    SourcePlace place = placeOf(statement);
    if (currentSwitch == nullptr) {
        Error(31, &place);
        return;
    }
    const char *value = statement->object != nullptr ? static_cast<char *>(statement->object) : "0";
    Label *label = newLabel();
    currentSwitch->cases.push_back(
        CaseRecord{label, static_cast<int32_t>(std::strtol(value, nullptr, 10)), place});
    checkSwitchBypass(statement, "case");
    lineRecord(statement);
    PutLabelRecord(LabelNumber(label));
    FlushPiece(statement);
}

void generateDefault(Node *statement) {
    SourcePlace place = placeOf(statement);
    if (currentSwitch == nullptr) {
        Error(32, &place);
        return;
    }
    if (currentSwitch->defaultLabel != nullptr) {
        Error(33, &place);
        freeLabel(currentSwitch->defaultLabel);
    }
    Label *label = newLabel();
    currentSwitch->defaultLabel = label;
    checkSwitchBypass(statement, "default");
    lineRecord(statement);
    PutLabelRecord(LabelNumber(label));
    FlushPiece(statement);
}

// A class result is stored into the caller's object before the function's exit.
bool returnsClass() {
    Object function = CurrentFunction();
    TypeChain result = function != nullptr ? getType(function) : nullptr;
    return result != nullptr && IsClassCode(SkipCV(&result));
}

// A member pointer result is handed back as its words, which the value's address designates.
Node *memberPointerWords(Node *value) {
    Object function = CurrentFunction();
    TypeChain result = function != nullptr ? getType(function) : nullptr;
    if (result == nullptr || !IsMemberPointerCode(SkipCV(&result)) || value->valueCode != 24)
        return value;
    Node *load = MakeUnaryNode(NewNode(11), value);
    load->file = value->file;
    load->line = value->line;
    load->valueCode = 8;
    return load;
}

void generateReturn(Node *statement) {
    ++Generating.returns;
    Node *value = detachOperand(statement, 1);
    // The registration before the statement that its temporaries with destructors need.
    auto *temporaries = static_cast<Node *>(statement->object);
    bool cleanup =
        temporaries != nullptr || (TopScope != nullptr && TopScope->destructible != nullptr &&
                                   TopScope->destructible->object != nullptr);
    if (value != nullptr && !cleanup && !returnsClass()) {
        value = memberPointerWords(value);
        lineRecord(statement);
        PutUnaryB(120, value->valueCode);
        FlushPiece(statement);
        placeExpression(value, statement);
        PutDirectiveB(25);
        FlushPiece(statement);
        return;
    }
    // The value is kept for the return-value object (stored when the locals are laid out);
    // then every block is left on the way to the function's exit.
    if (value != nullptr) {
        lineRecord(statement);
        FlushPiece(statement);
        Node *store = MakeUnaryNode(NewNode(32), PrepareExpression(value));
        store->file = statement->file;
        store->line = statement->line;
        InsertBefore(statement, store);
    }
    // The temporaries are destroyed once the value is kept.
    if (temporaries != nullptr)
        InsertBefore(statement, ReleaseNode(temporaries, statement));
    // The checking run over an inline body has no return-value label yet.
    Label *exit = Generating.checking ? &checkingLabel : Generating.returnLabel;
    LeaveBlocks(TopScope, 0, jumpTo(exit, statement));
}

// The conditional jump around code: 109;0; condition 4;label;0;4;.
void jumpUnless(Node *condition, Label *label, Node *place) {
    PutBinaryB(109, 0);
    FlushPiece(place);
    placeExpression(condition, place);
    PutConstantB(LabelNumber(label), 4, nullptr);
}

// The registration of the temporaries with destructors of the statement's operand, which
// their typing left in front of the statement; none.
Node *takeRegistration(Node *statement, int operand) {
    for (Node *n = statement->previous; n != nullptr && (n->kind == 56 || n->kind == 108);
         n = n->previous)
        if (n->kind == 108 && n->mode == operand) {
            unlink(n);
            n->mode = 0;
            return n;
        }
    return nullptr;
}

// The operand's registration saves the destructor chain here, before each evaluation of the
// operand.
void registerHere(Node *registration, Node *statement) {
    if (registration == nullptr)
        return;
    FlushPiece(statement);
    InsertBefore(statement, registration);
}

// The operand's temporaries destroyed here, once its value is taken.
void releaseHere(Node *registration, Node *statement) {
    if (registration == nullptr)
        return;
    FlushPiece(statement);
    InsertBefore(statement, ReleaseNode(registration, statement));
}

// An expression operand of the statement with its temporaries destroyed after it: the init and
// step of a for.
void generateOperand(Node *operand, Node *registration, Node *statement) {
    registerHere(registration, statement);
    GenerateSubStatement(operand, statement);
    releaseHere(registration, statement);
}

// The jump past code when the condition is false. A condition with temporaries destroys them on
// both ways: after the jump not taken, and at the label of the false way, from where the code
// goes on to the target.
struct ConditionJump {
    Node *registration;
    Label *falseWay;
};

ConditionJump jumpUnlessTrue(Node *statement, Node *registration, Node *condition, Label *target) {
    if (registration != nullptr) {
        registerHere(registration, statement);
        lineRecord(statement);
    }
    Label *falseWay = registration != nullptr ? newLabel() : target;
    jumpUnless(condition, falseWay, statement);
    releaseHere(registration, statement);
    return {registration, falseWay};
}

// The false way of the condition, placed just before its target: its release.
void falseWay(const ConditionJump &jump, Node *statement) {
    if (jump.registration == nullptr)
        return;
    PutLabelRecord(LabelNumber(jump.falseWay));
    releaseHere(jump.registration, statement);
    freeLabel(jump.falseWay);
}

void generateIf(Node *statement) {
    Node *condition = detachOperand(statement, 1);
    Node *then = detachOperand(statement, 2);
    Node *otherwise = detachOperand(statement, 3);
    Label *elseLabel = newLabel(), *endLabel = newLabel();
    lineRecord(statement);
    ConditionJump jump =
        jumpUnlessTrue(statement, takeRegistration(statement, 1), condition, elseLabel);
    FlushPiece(statement);
    Generating.transferred = false;
    generateRunBefore(then, statement);
    bool thenTransfers = Generating.transferred;
    PutDirectiveNumberB(11, LabelNumber(endLabel));
    falseWay(jump, statement);
    PutLabelRecord(LabelNumber(elseLabel));
    FlushPiece(statement);
    Generating.transferred = false;
    generateRunBefore(otherwise, statement);
    bool elseTransfers = otherwise != nullptr && Generating.transferred;
    PutLabelRecord(LabelNumber(endLabel));
    FlushPiece(statement);
    Generating.transferred = thenTransfers && elseTransfers;
    freeLabel(elseLabel);
    freeLabel(endLabel);
}

// A loop whose condition declares an object starts every round at the top of the block that
// its declaration opened, before the object is made: the label is written there and placed with
// the block, so a jump back to it destroys the object first.
bool declaresCondition(const Node *statement) { return statement->scale == RoundDeclaration; }

void roundStart(Label *label) {
    ScopeRecord *block = TopScope;
    while (block != nullptr && block->kind != 1)
        block = block->parent;
    PutLabelRecord(LabelNumber(label));
    if (block == nullptr || block->start == nullptr || block->start->next == nullptr)
        return;
    FlushPiece(block->start->next);
    label->words[0] = block->serial;
}

// The jump back to the top of a loop, leaving what the round made when the round starts anew.
void jumpBack(Label *top, Node *statement, bool leaving) {
    if (!leaving) {
        PutDirectiveNumberB(11, LabelNumber(top));
        return;
    }
    FlushPiece(statement);
    PutDirectiveNumberB(11, LabelNumber(top));
    LeaveBlocks(TopScope, targetPlace(top), FlushPiece(statement));
}

// The loop's body with its break and continue targets; a continue target already placed at the
// round's start stays there.
void loopBody(Node *body, Label *exit, Label *next, Node *place, bool nextPlaced = false) {
    Label *savedBreak = breakTarget, *savedContinue = continueTarget;
    breakTarget = exit;
    continueTarget = next;
    placeHere(exit);
    if (!nextPlaced)
        placeHere(next);
    generateRunBefore(body, place);
    breakTarget = savedBreak;
    continueTarget = savedContinue;
}

void generateWhile(Node *statement) {
    Node *condition = detachOperand(statement, 1);
    Node *body = detachOperand(statement, 2);
    Label *next = newLabel(), *exit = newLabel();
    bool declared = declaresCondition(statement);
    if (declared)
        roundStart(next);
    lineRecord(statement);
    if (!declared)
        PutLabelRecord(LabelNumber(next));
    ConditionJump jump = jumpUnlessTrue(statement, takeRegistration(statement, 1), condition, exit);
    FlushPiece(statement);
    loopBody(body, exit, next, statement, declared);
    jumpBack(next, statement, declared);
    falseWay(jump, statement);
    PutLabelRecord(LabelNumber(exit));
    FlushPiece(statement);
    freeLabel(next);
    freeLabel(exit);
}

void generateDo(Node *statement) {
    Node *body = detachOperand(statement, 1);
    Node *condition = detachOperand(statement, 2);
    Node *registration = takeRegistration(statement, 2);
    Label *top = newLabel(), *next = newLabel(), *exit = newLabel();
    lineRecord(statement);
    PutLabelRecord(LabelNumber(top));
    FlushPiece(statement);
    loopBody(body, exit, next, statement);
    PutLabelRecord(LabelNumber(next));
    ConditionJump jump = jumpUnlessTrue(statement, registration, condition, exit);
    PutDirectiveNumberB(11, LabelNumber(top));
    falseWay(jump, statement);
    PutLabelRecord(LabelNumber(exit));
    FlushPiece(statement);
    freeLabel(top);
    freeLabel(next);
    freeLabel(exit);
}

void generateFor(Node *statement) {
    Node *init = detachOperand(statement, 1);
    Node *condition = detachOperand(statement, 2);
    Node *step = detachOperand(statement, 3);
    Node *body = detachOperand(statement, 4);
    Label *top = newLabel(), *next = newLabel(), *exit = newLabel();
    Node *initRegistration = takeRegistration(statement, 1);
    Node *conditionRegistration = takeRegistration(statement, 2);
    Node *stepRegistration = takeRegistration(statement, 3);
    bool declared = declaresCondition(statement);
    if (declared)
        roundStart(top);
    lineRecord(statement);
    FlushPiece(statement);
    generateOperand(init, initRegistration, statement);
    if (!declared)
        PutLabelRecord(LabelNumber(top));
    ConditionJump jump{nullptr, exit};
    if (condition != nullptr)
        jump = jumpUnlessTrue(statement, conditionRegistration, condition, exit);
    FlushPiece(statement);
    loopBody(body, exit, next, statement);
    PutLabelRecord(LabelNumber(next));
    FlushPiece(statement);
    generateOperand(step, stepRegistration, statement);
    jumpBack(top, statement, declared);
    falseWay(jump, statement);
    PutLabelRecord(LabelNumber(exit));
    FlushPiece(statement);
    freeLabel(top);
    freeLabel(next);
    freeLabel(exit);
}

void duplicateCase(const CaseRecord &later, const CaseRecord &earlier) {
    SourcePlace at = later.place, other = earlier.place;
    const char *file = FileName(other.file);
    char detail[300];
    if (other.file != at.file && file != nullptr)
        std::snprintf(detail, sizeof detail,
                      "another `case' with the same value is in line %ld (%s)",
                      static_cast<long>(other.line), file);
    else
        std::snprintf(detail, sizeof detail, "another `case' with the same value is in line %ld",
                      static_cast<long>(other.line));
    Error(36, &at, static_cast<long>(later.value), detail);
}

// A reading of the int object, placed like the node.
Node *intDatum(Object object, const Node *place, int32_t lvalue) {
    Node *datum = CreateDataRefNode(object);
    datum->valueCode = 4;
    datum->lvalue = lvalue;
    datum->file = place->file;
    datum->line = place->line;
    return datum;
}

// A switch value whose temporaries have destructors is kept in the switch's int temporary, and
// they are destroyed before the dispatch reads it: the reading of the kept value.
Node *keptValue(Node *value, Node *registration, Node *statement) {
    auto *kept = static_cast<Object>(statement->object);
    registerHere(registration, statement);
    lineRecord(value);
    FlushPiece(statement);
    Node *store = MakeBinaryNode(NewNode(44), intDatum(kept, value, 1), PrepareExpression(value));
    store->valueCode = 4;
    store->file = value->file;
    store->line = value->line;
    InsertBefore(statement, store);
    releaseHere(registration, statement);
    return intDatum(kept, value, 0);
}

void generateSwitch(Node *statement) {
    Node *value = detachOperand(statement, 1);
    Node *body = detachOperand(statement, 2);
    Node *registration = takeRegistration(statement, 1);
    SwitchRecord record{newLabel(), nullptr, {}, NextScopeSerial(), currentSwitch};
    Label *end = newLabel();
    currentSwitch = &record;
    lineRecord(statement);
    PutDirectiveNumberB(11, LabelNumber(record.dispatch));
    FlushPiece(statement);
    Label *savedBreak = breakTarget;
    breakTarget = end;
    placeHere(end);
    generateRunBefore(body, statement);
    breakTarget = savedBreak;
    currentSwitch = record.enclosing;
    PutDirectiveNumberB(11, LabelNumber(end));
    PutLabelRecord(LabelNumber(record.dispatch));
    if (registration != nullptr)
        value = keptValue(value, registration, statement);
    if (value != nullptr)
        lineRecord(value);
    PutUnaryB(108, 4);
    FlushPiece(statement);
    placeExpression(value, statement);
    PutDirectiveNumberB(19, static_cast<int32_t>(record.cases.size()));
    if (record.defaultLabel != nullptr)
        PutDirectiveNumberB(20, LabelNumber(record.defaultLabel));
    std::stable_sort(record.cases.begin(), record.cases.end(),
                     [](const CaseRecord &a, const CaseRecord &b) { return a.value < b.value; });
    for (size_t i = 0; i < record.cases.size(); ++i) {
        // Equal values keep the order in which their cases stand.
        if (i > 0 && record.cases[i].value == record.cases[i - 1].value)
            duplicateCase(record.cases[i], record.cases[i - 1]);
        PutCaseB(LabelNumber(record.cases[i].label), record.cases[i].value);
    }
    PutDirectiveB(22);
    PutLabelRecord(LabelNumber(end));
    FlushPiece(statement);
    for (CaseRecord &c : record.cases)
        freeLabel(c.label);
    freeLabel(record.defaultLabel);
    freeLabel(record.dispatch);
    freeLabel(end);
}

bool hasEffect(int32_t kind) {
    switch (kind) {
    case 7:
    case 44:
    case 57:
    case 58:
    case 59:
        return true;
    default:
        return (kind >= 46 && kind <= 55) || (kind >= 65 && kind <= 68) ||
               (kind >= 76 && kind <= 79);
    }
}

bool isValueExpression(int32_t kind) {
    switch (kind) {
    case 45:
    case 81:
    case 82:
    case 86:
    case 87:
    case 98: // a member pointer constant, whose data the generation walk defined
        return true;
    default:
        // 95 and 96 are the bool and wide character constants.
        return (kind >= 8 && kind <= 26) || (kind >= 40 && kind <= 43) ||
               (kind >= 60 && kind <= 62) || (kind >= 70 && kind <= 75) ||
               (kind >= 92 && kind <= 96);
    }
}

bool isVoidConversion(const Node *node) {
    if (node->kind != 62 || node->object == nullptr)
        return false;
    auto type = static_cast<TypeChain>(node->object);
    return SkipCV(&type) == tpVoid;
}

void generateExpressionStatement(Node *statement) {
    if (!hasEffect(statement->kind) && !Generating.transferred && !isVoidConversion(statement)) {
        SourcePlace place = placeOf(statement);
        Warning(37, &place);
    }
    lineRecord(statement);
    if (withStabs())
        PutLineStab(statement);
    FlushPiece(statement);
    PrepareExpression(statement);
}

void generateDeclaration(Node *statement) {
    auto *object = static_cast<Object>(statement->object);
    if (object == nullptr || objKind(object) != 1)
        return;
    int32_t storage = getStorage(object);
    // A temporary bound to a reference is destroyed with the block's objects.
    if ((storage == 1 || storage == 2) &&
        (!IsTemporaryName(getName(object)) || LivesWithBlock(object)))
        PushObjectScope(object);
}

// Warning 38 at the first statement after a transfer of control that can be reached only
// through a label.
void checkReachable(Node *statement) {
    if (!Generating.transferred || pastBlockEnd)
        return;
    switch (statement->kind) {
    case 5:
    case 56:
    case 100:
    // The marks of the destructor chain are no code of the program's.
    case 108:
    case 109:
    case 110:
        return;
    case 6:
        pastBlockEnd = true;
        return;
    case 37:
    case 38:
    case 39:
        Generating.transferred = false;
        return;
    default:
        break;
    }
    if (statement->kind == 2 && statement->mode == 2)
        return;
    SourcePlace place = placeOf(statement);
    LexWarning(38, "", place.line, place.file);
    Generating.transferred = false;
}

// Generates one statement in place; whether it transferred control.
void generateStatement(Node *statement) {
    int32_t kind = statement->kind;
    if (kind != 5 && kind != 6 && kind != 56 && kind != 100 && kind != 111 &&
        !(kind == 2 && statement->mode == 2) && kind != 3)
        lastStatement = placeOf(statement);
    switch (kind) {
    case 5:
    case 88:
        PushBlockScope(statement);
        // Every block that opens a scope, a declaration block too, is bracketed, as every end
        // closes one.
        if (withStabs()) {
            PutBlockBeginStab(statement);
            InsertAfter(statement, MakeStabPiece(FlushLines(), statement));
        }
        return;
    case 6:
        PopBlockScopes(statement);
        if (withStabs()) {
            PutBlockEndStab(statement);
            InsertBefore(statement, MakeStabPiece(FlushLines(), statement));
        }
        return;
    case 2:
        // A list cell standing as a statement: the block it holds is generated in its place.
        if (statement->mode != 2) {
            GenerateSubStatement(detachOperand(statement, 1), statement);
            dropStatement(statement);
        }
        return;
    case 3:
    case 100:
        return;
    case 56:
        generateDeclaration(statement);
        return;
    case 27:
        generateIf(statement);
        break;
    case 29:
    case 30:
        generateBreak(statement, kind == 29);
        dropStatement(statement);
        Generating.transferred = true;
        return;
    case 31:
        generateGoto(statement);
        dropStatement(statement);
        Generating.transferred = true;
        return;
    case 32:
        generateReturn(statement);
        dropStatement(statement);
        Generating.transferred = true;
        return;
    case 33:
        generateWhile(statement);
        Generating.transferred = false;
        break;
    case 34:
        generateDo(statement);
        Generating.transferred = false;
        break;
    case 35:
        generateFor(statement);
        Generating.transferred = false;
        break;
    case 36:
        generateSwitch(statement);
        Generating.transferred = false;
        break;
    case 37:
        generateCase(statement);
        break;
    case 38:
        generateDefault(statement);
        break;
    case 39:
        generateLabel(statement);
        break;
    case 84:
    case 85:
    case 111:
        // What a try or catch node holds, and what concerns the virtual bases, is generated in
        // place.
        GenerateSubStatement(detachOperand(statement, 1), statement);
        dropStatement(statement);
        return;
    case 108:
    case 110:
        // The marks of the destructor chain stay for the body's code.
        return;
    case 109:
        // The release after a statement's temporaries writes its own line record.
        FlushPiece(statement);
        return;
    default:
        if (hasEffect(kind) || isValueExpression(kind)) {
            // A throw does not come back, nor does the run time's passing on of an exception.
            bool leaves = NeverReturns(statement);
            generateExpressionStatement(statement);
            Generating.transferred = leaves;
        } else if (ErrorCount != 0) {
            // A statement that typing refused (a cast it could not make, a case label that is no
            // constant) keeps its first kind: it was reported and writes nothing.
            dropStatement(statement);
        } else {
            SourcePlace place = placeOf(statement);
            UnexpectedNode(&place);
        }
        return;
    }
    if (kind == 37 || kind == 38 || kind == 39)
        Generating.transferred = false;
    // A label statement stays in the run (it writes nothing): later gotos still name it.
    if (kind != 39)
        dropStatement(statement);
}

void generate(Node *statement) {
    checkReachable(statement);
    int32_t kind = statement->kind;
    bool bookkeeping = kind == 5 || kind == 6 || kind == 56 || kind == 100 ||
                       (kind >= 108 && kind <= 110) || (kind == 2 && statement->mode == 2);
    generateStatement(statement);
    if (!bookkeeping && Generating.transferred)
        pastBlockEnd = false;
}

} // namespace

Node *FlushPiece(Node *before) {
    char *text = FlushLines();
    if (text == nullptr)
        return nullptr;
    Node *piece = MakePiece(text, before);
    if (before != nullptr)
        InsertBefore(before, piece);
    return piece;
}

Node *MakePiece(char *text, const Node *place) {
    Node *piece = NewNode(2);
    piece->mode = 2;
    piece->object = text;
    if (place != nullptr) {
        piece->file = place->file;
        piece->line = place->line;
    }
    return piece;
}

Node *GenerateStatements(Node *first) {
    Node *last = first;
    for (Node *statement = first; statement != nullptr;) {
        Node *next = statement->next;
        Node *before = statement->previous;
        generate(statement);
        last = next != nullptr ? next->previous : (before != nullptr ? before : last);
        while (last != nullptr && last->next != nullptr && last->next != next)
            last = last->next;
        statement = next;
    }
    return last;
}

namespace {

void generateRunBefore(Node *statement, Node *place) {
    if (statement == nullptr)
        return;
    Node *anchor = NewNode(2);
    anchor->mode = 4;
    anchor->next = statement;
    statement->previous = anchor;
    GenerateStatements(statement);
    if (anchor->next != nullptr) {
        Node *run = anchor->next;
        run->previous = nullptr;
        insertRunBefore(place, run);
    }
    FreeNode(anchor);
}

} // namespace

void GenerateSubStatement(Node *statement, Node *place) {
    if (statement == nullptr)
        return;
    int32_t savedWarn = XWarn;
    XWarn = 0;
    generateRunBefore(statement, place);
    XWarn = savedWarn;
}

void BeginFunctionStatements() {
    // What an abandoned run left: its labels' records went with its pools.
    userLabels.clear();
    TopScope = nullptr;
    breakTarget = continueTarget = nullptr;
    currentSwitch = nullptr;
    Generating.transferred = false;
    pastBlockEnd = false;
    Generating.returns = 0;
    lastStatement = SourcePlace{0, 0};
}

void EndFunctionStatements() {
    while (TopScope != nullptr) {
        ScopeRecord *record = TopScope;
        TopScope = record->parent;
        FreeScopeRecord(record);
    }
    freeUserLabels();
}

// The return check of a body: error 187 when a function that must return a value has no return,
// warning 187 when its last statement is neither a return nor a jump. A body that ends in a
// transfer, a throw say, never runs off its end and needs no return.
void CheckMissingReturn(Object function, bool isMain, const Node *body) {
    TypeChain result = getType(function);
    if (isMain || result == nullptr || SkipCV(&result) == tpVoid)
        return;
    SourcePlace place = lastStatement.line != 0 ? lastStatement : NodePlace(body);
    const char *name = getName(function) != nullptr ? getName(function) : "";
    if (Generating.transferred)
        return;
    if (Generating.returns == 0) {
        if (XOld == 1)
            Warning(187, &place, name, "must");
        else
            Error(187, &place, name, "must");
    } else {
        Warning(187, &place, name, "must");
    }
}

} // namespace kvfront

// The actions of statements: statement sequences and blocks with their scopes, labels, block
// declarations, the conditions of selection and iteration statements, the classic and the
// range-based for, jumps and returns, try blocks with their handlers and exception
// declarations, and structured exception handling.
//
// A condition-controlled statement opens its scopes when its keyword is read; a block that is
// directly the body of a while, do or for reuses the scope already open (AfterCondition) and
// leaves closing it to the controlling statement. The expressions inside come from the
// expression grammar and are typed later.

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/front/lexer/Lexem.h"
#include "compiler/front/lexer/Words.h"
#include "compiler/front/parser/ExtendedLexan.h"
#include "compiler/front/parser/Parser.h"
#include "compiler/front/parser/SemanticValue.h"
#include "compiler/front/parser/TrialParsing.h"
#include "compiler/front/parser/grammar/RuleActions.h"
#include "compiler/front/semantics/Context.h"
#include "compiler/front/semantics/DeclarationServices.h"
#include "compiler/front/semantics/Declarations.h"
#include "compiler/front/semantics/Names.h"
#include "compiler/front/semantics/ParserServices.h"
#include "compiler/front/semantics/Table.h"
#include "compiler/front/semantics/Templates.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/front/semantics/TreeType.h"
#include "compiler/front/semantics/Types.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectAttributes.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"

#include <cstring>

namespace QOR::FEC {

using namespace IRI;

namespace {

// The errors counted when the last statement was appended (a new unit starts below it).
int errorsAtLastStatement = 0;

// The words of a value that no view of SemanticValue names, read and written as a whole.
template <class View> View viewOf(const SemanticValue &value) {
    static_assert(sizeof(View) <= sizeof(SemanticValue));
    View view{};
    std::memcpy(&view, &value, sizeof view);
    return view;
}
template <class View> void store(SemanticValue &value, const View &view) {
    std::memcpy(&value, &view, sizeof view);
}

// BlockOpen: the enclosing temporaries, the brace's line and column, and in word 4 whether the
// block was opened as the body of a condition-controlled statement.
struct BlockOpenValue {
    Node *temporaries;
    intptr_t line;
    intptr_t column;
    uintptr_t unused;
    uintptr_t afterCondition;
};

// DoKeyword: the do-loop's scope and the keyword's node.
struct DoKeywordValue {
    BlockTables *scope;
    Node *node;
};

// RangeForOpen: the hidden range, begin and end variables and the "for(" node.
struct RangeForValue {
    SmallObject *range;
    SmallObject *begin;
    SmallObject *end;
    Node *node;
};

// ExceptionDeclaration and ExceptionDeclBody: the handler's type and the declarator's context
// object.
struct HandlerTypeValue {
    TypeElem *type;
    SmallObject *context;
};

void blockScope() { NewScope(ObCmpd, nullptr, 0); }

void clearDeclarationFlags() {
    WasPtrToMemb = 0;
    IsClassDefined = 0;
    IsTypeDefined = 0;
}

// Appends the node of one declarator to the declaration block of a block declaration.
void appendDeclarator(SemanticValue &result, Specs specs, Node *list, intptr_t count,
                      TSP *declarator) {
    SmallObject *object = nullptr;
    Node *node = NewObject(specs, declarator, nullptr, 0, &object);
    DeclCompleted(1);
    if (list == nullptr)
        list = CreateDeclNode();
    result.specifier.specs = specs;
    result.specifier.declarations = AddNode(list, node);
    result.specifier.count = count;
    result.specifier.object = object;
    clearDeclarationFlags();
}

// A condition that declares a variable with an initialiser: a block holding its declaration.
Node *declaredCondition(Specs specs, TSP *declarator, Node *init, int32_t kind) {
    correctionForAuto(specs, declarator, true);
    SmallObject *object = nullptr;
    Node *node = NewObject(specs, declarator, init, kind, &object);
    DeclCompleted(1);
    if (node == nullptr)
        node = ObjectInitialization(object, specs.bits, init, kind);
    WasPtrToMemb = 0;
    return AddNode(CreateCmpdNode(), node);
}

// A condition that declares a variable without initialiser: error 438.
Node *uninitialisedCondition(Specs specs, TSP *declarator) {
    SmallObject *object = nullptr;
    Node *node = NewObject(specs, declarator, nullptr, 0, &object);
    const char *name = object != nullptr ? getObIdent(object) : nullptr;
    MakeError(errorConditionNotInitialized, node, name != nullptr ? name : "???");
    DeclCompleted(1);
    WasPtrToMemb = 0;
    return AddNode(CreateCmpdNode(), node);
}

// The condition of an if statement: its first operand.
Node *conditionOf(Node *statement) {
    return Right(statement) != nullptr ? Down(Right(statement)) : nullptr;
}

// A class-template specialisation named by the type gets instantiated when still incomplete.
void instantiate(TypeElem *type) {
    if (type == nullptr || !grpCLASS(type))
        return;
    SmallObject *cls = OBJ(type);
    if (cls != nullptr && isClassByTemplate(cls) && getForward(cls))
        MakeClassInstantiation(cls, false);
}

// Declares the object of an exception declaration and gives the handler's type.
void exceptionDeclaration(SemanticValue &result, Specs specs, TSP *declarator) {
    SmallObject *context = declarator->object;
    DeclCompleted(1);
    xNewObject(specs, declarator, nullptr);
    TypeElem *type = MakeTypeId(5, specs, declarator, true);
    if (type != nullptr && grpPOINTER(type))
        instantiate(skipRefs(NextCode(type, true, true)));
    else if (type != nullptr && grpREFERENCE(type))
        instantiate(skipRefs(type));
    ProcessParameters(1);
    WasPtrToMemb = 0;
    store(result, HandlerTypeValue{type, context});
}

// The keywords of structured exception handling are accepted only with the dialect's feature.
bool sehAccepted() {
    if (getFeature(63))
        return true;
    MakeError(errorSehUnsupported, nullptr);
    return false;
}

int sehKeyword(SemanticValue &result, uint64_t kind) {
    result.mask.mask = kind;
    blockScope();
    return 0;
}

// The statement appended to a sequence, checked first for parameter packs outside expansions.
// Template definitions are checked too: a function parameter pack lives only in a template, and
// its instances could not expand a use of it that has no "...". A statement is checked unless an
// error was counted since the last one was appended: one that recovery rebuilt (its "..."
// skipped) gets no second report, while an error in another function silences nothing.
Node *appendStatement(Node *sequence, Node *statement) {
    sequence = AddNode(sequence, ReturnPragmaNode());
    sequence = AddNode(sequence, ReturnDebugNode());
    if (packEncountered && ErrStatistics.errors <= errorsAtLastStatement) {
        ContextSentinel sentinel(CurrentFunction(false), getBlockContextAnyway());
        checkNoPackExpansion(statement);
    }
    packEncountered = false;
    errorsAtLastStatement = ErrStatistics.errors;
    sequence = AddNode(sequence, statement);
    if (!InEnum())
        SetState(5);
    UnlockDeclCoord();
    seqp = true;
    return sequence;
}

} // namespace

// ---- Statements and sequences ----

int Statement_508(SemanticValue &result, SemanticValue *rhs) {
    result.node = rhs[0].node;
    AfterCondition = 0;
    IsClassDefined = 0;
    IsTypeDefined = 0;
    return 0;
}

int Statement_509(SemanticValue &result, SemanticValue *rhs) { return Statement_508(result, rhs); }

int LabeledStatement_510(SemanticValue &result, SemanticValue *rhs) {
    result.node = AddNode(rhs[0].node, rhs[1].node);
    return 0;
}

int LabelSeq_511(SemanticValue &result, SemanticValue *rhs) {
    result.node = AddNode(CreateCmpdNode(), rhs[0].node);
    return 0;
}

int LabelSeq_512(SemanticValue &result, SemanticValue *rhs) {
    result.node = AddNode(rhs[0].node, rhs[1].node);
    return 0;
}

int StatementBody_514(SemanticValue &result, SemanticValue *rhs) {
    result.node = CorrectDeclNode(rhs[0].node);
    IsTypeDefined = 0;
    return 0;
}

// A statement after an attribute list: the standard attributes are applied or rejected.
int StatementBody_516(SemanticValue &result, SemanticValue *rhs) {
    lookAttributes(rhs[0].node, nullptr, 0);
    result.node = rhs[1].node;
    return 0;
}

#define KV_ATTRIBUTED_STATEMENT(rule)                                                              \
    int StatementBody_##rule(SemanticValue &result, SemanticValue *rhs) {                          \
        return StatementBody_516(result, rhs);                                                     \
    }
KV_ATTRIBUTED_STATEMENT(517)
KV_ATTRIBUTED_STATEMENT(518)
KV_ATTRIBUTED_STATEMENT(519)
KV_ATTRIBUTED_STATEMENT(520)
KV_ATTRIBUTED_STATEMENT(521)
KV_ATTRIBUTED_STATEMENT(523)
KV_ATTRIBUTED_STATEMENT(525)
KV_ATTRIBUTED_STATEMENT(527)
KV_ATTRIBUTED_STATEMENT(528)
KV_ATTRIBUTED_STATEMENT(529)
KV_ATTRIBUTED_STATEMENT(531)
#undef KV_ATTRIBUTED_STATEMENT

int StatementBody_530(SemanticValue &result, SemanticValue *rhs) {
    lookAttributes(rhs[0].node, nullptr, 0);
    result.node = ProcessReturn(rhs[1].node);
    free_nested_access_list(nullptr);
    return 0;
}

int StatementBody_535(SemanticValue &result, SemanticValue *) {
    result.node = nullptr;
    return 0;
}

int StatementBody_539(SemanticValue &result, SemanticValue *rhs) {
    result.node = rhs[0].specifier.declarations;
    return 0;
}

// ---- Block declarations ----

int BlockDeclaration_540(SemanticValue &result, SemanticValue *rhs) {
    SetTypeSpec(0, false);
    NewTypeDecl(rhs[0].specifier.specs);
    result.node = rhs[0].specifier.declarations;
    return 0;
}

int BlockDeclaration_541(SemanticValue &result, SemanticValue *rhs) {
    return BlockDeclaration_540(result, rhs);
}

int BlockDeclaration_542(SemanticValue &result, SemanticValue *rhs) {
    SetTypeSpec(0, false);
    result.node = rhs[0].specifier.declarations;
    return 0;
}

// A function defined inside a block stays only where the dialect has nested functions.
int BlockDeclaration_543(SemanticValue &result, SemanticValue *rhs) {
    result.node = getFeature(142) ? rhs[0].node : nullptr;
    return 0;
}

int BlockDeclaration_544(SemanticValue &result, SemanticValue *rhs) {
    result.node = rhs[0].node;
    FindAsmNames(rhs[0].node);
    return 0;
}

int BlockDeclaration_546(SemanticValue &result, SemanticValue *rhs) {
    return StatementBody_535(result, rhs);
}

int BlockDeclaration_547(SemanticValue &result, SemanticValue *rhs) {
    return BlockDeclaration_546(result, rhs);
}

int BlockInitDeclaratorList_548(SemanticValue &result, SemanticValue *rhs) {
    const SpecifierValue head = rhs[0].specifier;
    Node *node = ObjectInitialization(head.object, head.specs.bits, rhs[1].initializer.node,
                                      int32_t(rhs[1].initializer.kind));
    result.specifier = head;
    result.specifier.declarations = AddNode(head.declarations, node);
    return 0;
}

int BlockInitDeclaratorHead_549(SemanticValue &result, SemanticValue *rhs) {
    Specs specs = rhs[0].specifier.specs;
    correctionForAuto(specs, rhs[1].declarator, true);
    appendDeclarator(result, specs, rhs[0].specifier.declarations, 1, rhs[1].declarator);
    return 0;
}

int BlockInitDeclaratorHead_550(SemanticValue &result, SemanticValue *rhs) {
    return BlockInitDeclaratorHead_549(result, rhs);
}

int BlockInitDeclaratorHead_551(SemanticValue &result, SemanticValue *rhs) {
    const SpecifierValue list = rhs[0].specifier;
    appendDeclarator(result, list.specs, list.declarations, list.count + 1, rhs[2].declarator);
    return 0;
}

// ---- Blocks and sequences ----

int BlockStatement_552(SemanticValue &result, SemanticValue *rhs) {
    const BlockOpenValue open = viewOf<BlockOpenValue>(rhs[0]);
    Node *sequence = rhs[1].node;
    Lexem *brace = rhs[2].lexem;
    if (sequence != nullptr && brace != nullptr)
        if (auto *end = static_cast<Node *>(Semantic(sequence)))
            Pos(end) = brace->pos;
    // The statements and their COMPOUND stand at the opening brace.
    Node *statements = AddTempVar(sequence);
    if (statements != nullptr) {
        Line(statements) = int32_t(open.line);
        Col(statements) = int32_t(open.column);
    }
    Node *compound = CreateUnTree(CreateNode(N_COMPOUND), statements);
    Line(compound) = int32_t(open.line);
    Col(compound) = int32_t(open.column);
    Reserve(compound) = CurrentScope();
    result.node = compound;
    SetTempVar(open.temporaries);
    if ((open.afterCondition & 0xff) != 1)
        SaveScope();
    if (brace != nullptr)
        deleteLexem(brace);
    return 0;
}

int BlockOpen_553(SemanticValue &result, SemanticValue *rhs) {
    SetState(5);
    if (AfterCondition != 1)
        blockScope();
    Node *brace = rhs[0].node;
    BlockOpenValue open{};
    open.temporaries = GetTempVar();
    open.line = brace != nullptr ? Line(brace) : 0;
    open.column = brace != nullptr ? Col(brace) : 0;
    open.afterCondition = AfterCondition;
    store(result, open);
    AfterCondition = 0;
    SetTempVar(nullptr);
    return 0;
}

int StatementSeqOpt_554(SemanticValue &result, SemanticValue *) {
    result.node = AddNode(CreateCmpdNode(), ReturnPragmaNode());
    seqp = true;
    return 0;
}

int StatementSeqOpt_555(SemanticValue &result, SemanticValue *rhs) {
    result.node = AddNode(rhs[0].node, ReturnPragmaNode());
    seqp = true;
    return 0;
}

int StatementSeq_556(SemanticValue &result, SemanticValue *rhs) {
    result.node = appendStatement(CreateCmpdNode(), rhs[0].node);
    return 0;
}

int StatementSeq_557(SemanticValue &result, SemanticValue *rhs) {
    result.node = appendStatement(rhs[0].node, rhs[1].node);
    return 0;
}

// ---- Labels and conditions ----

int Label_558(SemanticValue &result, SemanticValue *rhs) {
    result.node = AddLabel(rhs[1].name.ident, CreateNode(N_LABEL));
    return 0;
}

int Label_559(SemanticValue &result, SemanticValue *rhs) {
    SetExprOnly(0);
    SubCondCtx();
    result.node = CreateCaseNode(rhs[1].node, rhs[2].node);
    return 0;
}

int Label_560(SemanticValue &result, SemanticValue *rhs) {
    result.node = rhs[1].node;
    return 0;
}

int ReturnKeyword_561(SemanticValue &result, SemanticValue *rhs) {
    result.node = rhs[0].node;
    SetState(5);
    return 0;
}

int Condition_562(SemanticValue &result, SemanticValue *rhs) {
    result.node = declaredCondition(rhs[0].specifier.specs, rhs[1].declarator, rhs[3].node, 0);
    return 0;
}

int Condition_563(SemanticValue &result, SemanticValue *rhs) { return Condition_562(result, rhs); }

int Condition_564(SemanticValue &result, SemanticValue *rhs) {
    result.node = declaredCondition(rhs[0].specifier.specs, rhs[1].declarator, rhs[2].node, 2);
    return 0;
}

int Condition_565(SemanticValue &result, SemanticValue *rhs) { return Condition_564(result, rhs); }

int Condition_566(SemanticValue &result, SemanticValue *rhs) {
    result.node = uninitialisedCondition(rhs[0].specifier.specs, rhs[1].declarator);
    return 0;
}

int Condition_567(SemanticValue &result, SemanticValue *rhs) { return Condition_566(result, rhs); }

int Condition_568(SemanticValue &result, SemanticValue *rhs) {
    result.node = ConvertListToComma(rhs[0].node);
    return 0;
}

int ConditionOpt_569(SemanticValue &result, SemanticValue *rhs) {
    return StatementBody_535(result, rhs);
}

// ---- Selection statements ----

int IfMark_571(SemanticValue &, SemanticValue *) {
    blockScope();
    return 0;
}

int IfStatement_572(SemanticValue &result, SemanticValue *rhs) {
    Node *ifNode = rhs[0].node;
    Node *thenPart = rhs[2].node;
    Node *elsePart = rhs[3].node;
    check_redeclaration(conditionOf(ifNode), thenPart, errorRedeclaredInIf);
    check_redeclaration(conditionOf(ifNode), elsePart, errorRedeclaredInIf);
    RestoreScope();
    result.node = CreateIfTree(ifNode, thenPart, elsePart);
    SaveScope();
    return 0;
}

int ThenStatement_573(SemanticValue &result, SemanticValue *rhs) {
    result.node = EncloseInBlock(rhs[0].node);
    SaveScope();
    PreSaveScope();
    return 0;
}

int ElseOpt_574(SemanticValue &result, SemanticValue *rhs) {
    return StatementBody_535(result, rhs);
}

int ElseMark_575(SemanticValue &, SemanticValue *) {
    RestoreScope();
    blockScope();
    return 0;
}

int ElseOpt_576(SemanticValue &result, SemanticValue *rhs) {
    result.node = EncloseInBlock(rhs[2].node);
    SaveScope();
    PreSaveScope();
    return 0;
}

// The condition becomes the if node's first operand, where the tree builder takes it from.
int IfHead_577(SemanticValue &result, SemanticValue *rhs) {
    SetExprOnly(0);
    result.node = CreateUnTree(rhs[0].node, rhs[1].node);
    return 0;
}

int IfOpen_578(SemanticValue &result, SemanticValue *rhs) { return SwitchOpen_580(result, rhs); }

int SwitchStatement_579(SemanticValue &result, SemanticValue *rhs) {
    Node *body = EncloseInBlock(rhs[2].node);
    SaveScope();
    PreSaveScope();
    check_redeclaration(rhs[1].node, body, errorRedeclaredInSwitch);
    RestoreScope();
    result.node = CreateSwitchWhileTree(rhs[0].node, rhs[1].node, body);
    SaveScope();
    return 0;
}

int SwitchOpen_580(SemanticValue &result, SemanticValue *rhs) {
    result.node = rhs[0].node;
    blockScope();
    SetState(5);
    return 0;
}

int SwitchCondition_581(SemanticValue &result, SemanticValue *rhs) {
    blockScope();
    SetExprOnly(0);
    result.node = rhs[0].node;
    return 0;
}

// ---- Iteration statements ----

int WhileStatement_582(SemanticValue &result, SemanticValue *rhs) {
    check_redeclaration(rhs[1].node, rhs[2].node, errorRedeclaredInWhile);
    result.node = CreateWhileTree(rhs[0].node, rhs[1].node, rhs[2].node);
    SaveScope();
    return 0;
}

int WhileOpen_583(SemanticValue &result, SemanticValue *rhs) { return SwitchOpen_580(result, rhs); }

int WhileCondition_584(SemanticValue &result, SemanticValue *rhs) {
    AfterCondition = 1;
    SetExprOnly(0);
    result.node = rhs[0].node;
    return 0;
}

int DoStatement_585(SemanticValue &result, SemanticValue *rhs) {
    SetExprOnly(0);
    const DoKeywordValue keyword = viewOf<DoKeywordValue>(rhs[0]);
    Node *body = rhs[1].node;
    if (body == nullptr)
        body = CreateCmpdNode();
    else if (Type(body) != N_COMPOUND)
        body = AddNode(body, CreateCmpdNode());
    Reserve(body) = keyword.scope;
    result.node =
        CreateBinTree(keyword.node, body, ExtendCondition(ConvertListToComma(rhs[3].node)));
    return 0;
}

int DoKeyword_586(SemanticValue &result, SemanticValue *rhs) {
    Node *node = rhs[0].node;
    blockScope();
    store(result, DoKeywordValue{CurrentScope(), node});
    AfterCondition = 1;
    return 0;
}

int DoBody_587(SemanticValue &result, SemanticValue *rhs) {
    result.node = rhs[0].node;
    SaveScope();
    SetState(5);
    SetExprOnly(1);
    return 0;
}

int ForStatement_588(SemanticValue &result, SemanticValue *rhs) {
    Node *init = rhs[1].node;
    Node *body = rhs[4].node;
    if (!getFeature(95))
        check_redeclaration(init, body, errorRedeclaredInFor);
    result.node = CreateForTree(rhs[0].node, init, rhs[2].node, rhs[3].node, body);
    SaveScope();
    SaveScope();
    return 0;
}

int ForOpen_589(SemanticValue &result, SemanticValue *rhs) {
    if (!getFeature(95))
        blockScope();
    SetState(5);
    result.node = rhs[0].node;
    return 0;
}

namespace {

// The for-init part is read: the scopes of the condition and body open, and the for trial is
// settled.
int forInit(SemanticValue &result, Node *init) {
    result.node = init;
    SetState(5);
    if (getFeature(95))
        blockScope();
    blockScope();
    settleTrial(forceFor());
    return 0;
}

} // namespace

int ForInitStatement_590(SemanticValue &result, SemanticValue *rhs) {
    return forInit(result, rhs[0].node);
}

int ForInitStatement_591(SemanticValue &result, SemanticValue *rhs) {
    return forInit(result, CorrectDeclNode(rhs[0].node));
}

int ForInitStatement_592(SemanticValue &result, SemanticValue *) {
    return forInit(result, nullptr);
}

// The empty expression list, as the step of a for statement without one: no expression.
int ExpressionListOpt_803(SemanticValue &result, SemanticValue *rhs) {
    return StatementBody_535(result, rhs);
}

int ForCondPart_593(SemanticValue &result, SemanticValue *rhs) {
    result.node = rhs[0].node;
    AfterCondition = 1;
    return 0;
}

int ForIterPart_594(SemanticValue &result, SemanticValue *rhs) {
    SetExprOnly(0);
    result.node = ConvertListToComma(rhs[0].node);
    return 0;
}

int RangeForStatement_595(SemanticValue &result, SemanticValue *rhs) {
    const RangeForValue open = viewOf<RangeForValue>(rhs[0]);
    auto *loopVariable = rhs[1].object.object;
    result.node = processRangeFor(open.node, open.range, open.begin, open.end, loopVariable,
                                  rhs[3].node, rhs[5].node);
    return 0;
}

int RangeForOpen_596(SemanticValue &result, SemanticValue *rhs) {
    Node *node = rhs[0].node;
    blockScope();
    SmallObject *range = AddIdPrev(NameForRange, ObVar);
    ObjectDeclaration(range, 0, 0, addRRef(createAutoType(false)), nullptr);
    setVarAuto(range, true);
    blockScope();
    TypeElem *deduced = createAutoType(true);
    SmallObject *begin = AddIdPrev(NameForBegin, ObVar);
    ObjectDeclaration(begin, 0, 0, deduced, nullptr);
    setVarAuto(begin, true);
    SmallObject *end = AddIdPrev(NameForEnd, ObVar);
    ObjectDeclaration(end, 0, 0, deduced, nullptr);
    setVarAuto(end, true);
    blockScope();
    AddCondCtx();
    store(result, RangeForValue{range, begin, end, node});
    return 0;
}

int ForRangeDecl_597(SemanticValue &result, SemanticValue *rhs) {
    Specs specs = rhs[0].specifier.specs;
    correctionForAuto(specs, nullptr, false);
    result.object.object = intNewObject(specs, rhs[1].declarator, nullptr, 0, nullptr, false, 0);
    // Only cv-qualifiers and the type's own words may come before a range declaration.
    constexpr uint64_t forbidden = 0xffddbffffcc400f3ULL;
    if ((specs.bits & forbidden) != 0)
        MakeError(errorIncorrectSpecifierUsage, nullptr);
    SubCondCtx();
    return 0;
}

// ---- Jump statements ----

int BreakStatement_600(SemanticValue &result, SemanticValue *rhs) {
    result.node = rhs[0].node;
    return 0;
}

int ContinueStatement_601(SemanticValue &result, SemanticValue *rhs) {
    return BreakStatement_600(result, rhs);
}

int GotoStatement_602(SemanticValue &result, SemanticValue *rhs) {
    return BreakStatement_600(result, rhs);
}

int ReturnStatement_603(SemanticValue &result, SemanticValue *rhs) {
    SetExprOnly(0);
    result.node = CreateUnTree(rhs[0].node, ConvertListToComma(rhs[1].node));
    return 0;
}

int ReturnStatement_604(SemanticValue &result, SemanticValue *rhs) {
    SetExprOnly(0);
    result.node = CreateUnTree(rhs[0].node, rhs[1].node);
    return 0;
}

int ReturnStatement_605(SemanticValue &result, SemanticValue *rhs) {
    SetExprOnly(0);
    result.node = rhs[0].node;
    return 0;
}

int ReturnStatement_606(SemanticValue &result, SemanticValue *rhs) {
    SetExprOnly(0);
    SetTypeSpec(0, false);
    result.node = CreateUnTree(rhs[0].node, nullptr);
    return 0;
}

int ExpressionStatement_608(SemanticValue &result, SemanticValue *rhs) {
    SetExprOnly(0);
    result.node = ConvertListToComma(rhs[0].node);
    return 0;
}

// ---- Exception handling ----

int TryBlock_609(SemanticValue &result, SemanticValue *rhs) {
    result.node = CreateTryBlock(rhs[0].node, rhs[1].node, false);
    return 0;
}

int TryBlockHead_610(SemanticValue &result, SemanticValue *rhs) {
    result.node = rhs[1].node;
    SaveScope();
    return 0;
}

int TryKeyword_611(SemanticValue &result, SemanticValue *rhs) {
    result.node = rhs[0].node;
    NewScope(ObCmpd, nullptr, N_TRY);
    return 0;
}

int TryToken_612(SemanticValue &result, SemanticValue *rhs) {
    result.node = rhs[0].node;
    return 0;
}

int HandlerSeq_613(SemanticValue &result, SemanticValue *rhs) {
    result.node = AddListNode(CreateInitList(N_LIST), rhs[0].node, false);
    return 0;
}

int HandlerSeq_614(SemanticValue &result, SemanticValue *rhs) {
    result.node = AddListNode(rhs[0].node, rhs[1].node, false);
    return 0;
}

int Handler_615(SemanticValue &result, SemanticValue *rhs) {
    const HandlerTypeValue declaration = viewOf<HandlerTypeValue>(rhs[1]);
    result.node = CreateHandlerNode(declaration.context, declaration.type, rhs[2].node);
    SaveScope();
    return 0;
}

int CatchKeyword_616(SemanticValue &, SemanticValue *) {
    NewScope(ObCmpd, nullptr, N_CATCH);
    SetState(4);
    return 0;
}

int ExceptionDeclaration_617(SemanticValue &result, SemanticValue *rhs) {
    store(result, viewOf<HandlerTypeValue>(rhs[1]));
    SetTypeSpec(0, false);
    SetState(5);
    return 0;
}

int ExceptionDeclaration_618(SemanticValue &result, SemanticValue *) {
    store(result, HandlerTypeValue{nullptr, nullptr});
    SetTypeSpec(0, false);
    SetState(5);
    return 0;
}

int ExceptionDeclaration_619(SemanticValue &result, SemanticValue *rhs) {
    return ExceptionDeclaration_618(result, rhs);
}

int ExceptionDeclBody_620(SemanticValue &result, SemanticValue *rhs) {
    exceptionDeclaration(result, rhs[0].specifier.specs, rhs[1].declarator);
    return 0;
}

int ExceptionDeclBody_621(SemanticValue &result, SemanticValue *rhs) {
    return ExceptionDeclBody_620(result, rhs);
}

int ExceptionDeclBody_622(SemanticValue &result, SemanticValue *rhs) {
    TSP *declarator = rhs[1].declarator;
    declarator->object = MakeContext(nullptr, nullptr);
    WasPtrToMemb = 0;
    exceptionDeclaration(result, rhs[0].specifier.specs, declarator);
    return 0;
}

int ExceptionDeclBody_623(SemanticValue &result, SemanticValue *rhs) {
    return ExceptionDeclBody_622(result, rhs);
}

int ExceptionDeclBody_624(SemanticValue &result, SemanticValue *rhs) {
    TSP *declarator = EmptyType();
    declarator->object = MakeContext(nullptr, nullptr);
    exceptionDeclaration(result, rhs[0].specifier.specs, declarator);
    return 0;
}

int ExceptionDeclBody_625(SemanticValue &result, SemanticValue *rhs) {
    return ExceptionDeclBody_624(result, rhs);
}

// ---- Structured exception handling ----

int LeaveStatement_626(SemanticValue &result, SemanticValue *) {
    result.node = sehAccepted() ? CreateLeaveNode(1) : nullptr;
    return 0;
}

int LeaveStatement_627(SemanticValue &result, SemanticValue *) {
    result.node = sehAccepted() ? CreateLeaveNode(2) : nullptr;
    return 0;
}

int TryFinallyStatement_628(SemanticValue &result, SemanticValue *rhs) {
    result.node = sehAccepted() ? CreateSehTryNode(rhs[0].node, rhs[1].node) : nullptr;
    return 0;
}

int TryExceptStatement_629(SemanticValue &result, SemanticValue *rhs) {
    return TryFinallyStatement_628(result, rhs);
}

int GuardedBlock_630(SemanticValue &result, SemanticValue *rhs) {
    result.node = CreateSehTryBlockNode(sehTryType(rhs[0].mask.mask), rhs[1].node);
    SaveScope();
    return 0;
}

int GuardedBlock_631(SemanticValue &result, SemanticValue *rhs) {
    RestoreScope();
    result.node = CreateSehTryBlockNode(1, rhs[0].node);
    SaveScope();
    return 0;
}

int FinallyBlock_632(SemanticValue &result, SemanticValue *rhs) {
    result.node = CreateFinallyBlockNode(finallyType(rhs[0].mask.mask), rhs[1].node);
    SaveScope();
    return 0;
}

int ExceptBlock_633(SemanticValue &result, SemanticValue *rhs) {
    result.node = CreateExceptBlockNode(exceptType(rhs[0].mask.mask), rhs[1].node, rhs[3].node);
    SaveScope();
    return 0;
}

int GuardedTryKeyword_634(SemanticValue &result, SemanticValue *) { return sehKeyword(result, 1); }
int GuardedTryKeyword_635(SemanticValue &result, SemanticValue *) { return sehKeyword(result, 2); }
int FinallyKeyword_636(SemanticValue &result, SemanticValue *) { return sehKeyword(result, 1); }
int FinallyKeyword_637(SemanticValue &result, SemanticValue *) { return sehKeyword(result, 2); }
int ExceptKeyword_638(SemanticValue &result, SemanticValue *) { return sehKeyword(result, 1); }
int ExceptKeyword_639(SemanticValue &result, SemanticValue *) { return sehKeyword(result, 2); }

void closeStatementScopesAbove(int level) {
    bool storedBody = false;
    while (CurrentLevel() > level) {
        SmallObject *top = DisplayTop();
        if (top == nullptr)
            return;
        IRI::LambdaDescriptor *lambda = currentLambdaDescriptor();
        if (top->kind == ObCmpd) {
            SaveScope();
        } else if (IRI::isFunction(top)) {
            // A stored body's header opened the classes of its function below the function
            // (their number, plus one, is the depth at its level): they close with it, as at
            // the body's end.
            const int classes = GiveSDepth() - 1;
            if (classes >= 0) {
                storedBody = true;
                ClearSDepth();
                if (IRI::isTemplate(top))
                    SwitchTemplateParameters(top, 0);
            }
            RemoveScope(false);
            for (int i = 0; i < classes && CurrentLevel() > level; ++i) {
                SmallObject *owner = DisplayTop();
                if (owner != nullptr && IRI::isTemplate(owner))
                    SwitchTemplateParameters(owner, 0);
                RemoveScope(false);
            }
        } else if (storedBody && top->kind == ObClass) {
            // Below a stored body lies the scope of the class whose definition replays it: the
            // recovery discards the rest of the definition, which closes it as its end does.
            RemoveScope(false);
            RemoveScopes();
            ResumeTemplateHeader();
            storedBody = false;
        } else if (lambda != nullptr && lambda->owner == top) {
            // A lambda whose end the recovery discards: its closure's scope and its level.
            RemoveScope(false);
            decLambdaLevel();
        } else if ((top->kind == ObClass || top->kind == ObNamsp) && GiveDepth() > 0 &&
                   CurrentLevel() - GiveDepth() >= level) {
            // The classes and namespaces a qualified declarator entered (`C::` of `C::m`): the
            // declaration that would have left them is discarded.
            RemoveScopes();
        } else {
            return;
        }
    }
}

} // namespace QOR::FEC

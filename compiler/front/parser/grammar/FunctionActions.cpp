// The actions of function definitions: the head that declares the function and enters its
// scope again for the body, with the chip's specialisations of a head (register bank, interrupt
// handler by name or number, task, priority), deleted and defaulted definitions, the compound
// statement of a body and a function try block, and the definition that closes the scope and
// runs the passes over the finished body at once.
//
// The parameter scope the declarator opened is already closed here; the function's own block
// (its parameters) is entered again by the head and closed after the body, with the
// unused-parameter check only after a parsed body.

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/base/kernel/Unavailable.h"
#include "compiler/front/lexer/Lexem.h"
#include "compiler/front/parser/ExtendedLexan.h"
#include "compiler/front/parser/Parser.h"
#include "compiler/front/parser/SemanticValue.h"
#include "compiler/front/parser/TrialParsing.h"
#include "compiler/front/parser/grammar/RuleActions.h"
#include "compiler/front/semantics/ConstExpression.h"
#include "compiler/front/semantics/Context.h"
#include "compiler/front/semantics/Declarations.h"
#include "compiler/front/semantics/ExpressionTyping.h"
#include "compiler/front/semantics/NameMangling.h"
#include "compiler/front/semantics/ParserServices.h"
#include "compiler/front/semantics/Semantics.h"
#include "compiler/front/semantics/Table.h"
#include "compiler/front/semantics/Templates.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/front/semantics/TreeType.h"
#include "compiler/front/semantics/Types2.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/NodeOps.h"

namespace QOR::FEC {

using namespace IRI;

extern int32_t WasPtrToMemb;

namespace {

// The specifiers of a declarator without declaration specifiers, with its virt-specifiers.
Specs withVirtSpecifiers(Specs specs, SemanticValue &virtSpecifiers) {
    specs.modifiers |= virtSpecifiers.mask.mask;
    return specs;
}

// Rules 321 to 323: declares the function and enters its block again for the body.
int declaratorHead(SemanticValue &result, Specs specs, TSP *declarator) {
    SetTypeSpec(0, false);
    WasPtrToMemb = 0;
    SmallObject *f = NewFunction(specs, declarator, kNoLexem);
    result.object.object = f;
    noteErrorsAtHead(result);
    suspendFBodyConditionally(f);
    if (f != nullptr)
        AddScope(f);
    SetState(4);
    return 0;
}

// Rules 298 to 300: a definition by "= delete" or "= default".
int deletedOrDefaulted(Specs specs, TSP *declarator, SemanticValue &code) {
    SetTypeSpec(0, false);
    WasPtrToMemb = 0;
    NewFunction(specs, declarator, int(code.mask.mask));
    SetState(4);
    RemoveScopes();
    return 0;
}

} // namespace

void noteErrorsAtHead(SemanticValue &head) { head.object.second = uintptr_t(ErrStatistics.errors); }

bool noErrorsSinceHead(const SemanticValue &head) {
    return head.object.second == uintptr_t(ErrStatistics.errors);
}

void runPassesOver(Node *definition) {
    // The pass number comes back also when a typing failure leaves the passes.
    GlobVarSentinel<int32_t, &PassNo> pass(2);
    for_all_depth = 0;
    for_all(definition, pass1, false);
    for_all(definition, pass1a, false);
    pass2(definition);
}

int FunctionDefinition_295(SemanticValue &result, SemanticValue *rhs) {
    SmallObject *f = rhs[0].object.object;
    if (f != nullptr)
        RemoveScope(true);
    RemoveScopes();
    Node *definition = OrdinaryFunction(f, rhs[1].node);
    result.node = definition;
    CheckParamTypes(f, rhs[1].node);
    // The passes run over the finished body at once, unless an error has been counted in this
    // definition or the function lies in a template.
    if (f != nullptr && definition != nullptr && noErrorsSinceHead(rhs[0]) && !isInTemplate(f))
        runPassesOver(definition);
    checkConstexpr(f, true, false);
    return 0;
}

int FunctionDefinition_296(SemanticValue &result, SemanticValue *rhs) {
    SmallObject *f = rhs[0].object.object;
    if (f != nullptr)
        RemoveScope(false);
    RemoveScopes();
    result.node = OrdinaryFunction(f, nullptr);
    CheckParamTypes(f, nullptr);
    return 0;
}

int FunctionDefinition_297(SemanticValue &result, SemanticValue *rhs) {
    if (rhs[0].object.object != nullptr)
        RemoveScope(false);
    RemoveScopes();
    result.node = nullptr;
    return 0;
}

int FunctionDefinition_298(SemanticValue &result, SemanticValue *rhs) {
    result.node = nullptr;
    return deletedOrDefaulted(withVirtSpecifiers(EmptySpecs(), rhs[1]), rhs[0].declarator, rhs[2]);
}

int FunctionDefinition_299(SemanticValue &result, SemanticValue *rhs) {
    correctionForAuto(rhs[0].specifier.specs, rhs[1].declarator, true);
    result.node = nullptr;
    return deletedOrDefaulted(withVirtSpecifiers(rhs[0].specifier.specs, rhs[2]), rhs[1].declarator,
                              rhs[3]);
}

int FunctionDefinition_300(SemanticValue &result, SemanticValue *rhs) {
    return FunctionDefinition_299(result, rhs);
}

int DeletedOrDefaulted_301(SemanticValue &result, SemanticValue *) {
    result.mask.mask = uint64_t(kDeleteLexem);
    return 0;
}

int DeletedOrDefaulted_302(SemanticValue &result, SemanticValue *) {
    result.mask.mask = uint64_t(kDefaultLexem);
    return 0;
}

int SuspendedBodyOrTry_305(SemanticValue &, SemanticValue *) {
    if (getFeature(featureFunctionNames))
        createFuncName(false, false);
    return 0;
}

namespace {

// Rules 309 to 315: the head of a definition, its declarator complete. Answers the function.
SmallObject *functionHead(SemanticValue &result, SemanticValue &declaratorHead) {
    SetState(4);
    SetTypeSpec(0, false);
    WasPtrToMemb = 0;
    DeclCompleted(1);
    SetExprOnly(0);
    SmallObject *f = declaratorHead.object.object;
    result.object.object = f;
    return f;
}

// The function that takes the chip's specialisation of rules 310 to 315, or null. Only a
// non-member function (kind 7) carries one; any other declared entity is an error and keeps
// nothing. A rejected declaration has had its report.
SmallObject *specialisedFunction(SmallObject *f) {
    const ObModeE kind = f != nullptr ? getObMode(f) : ObNone;
    if (kind == ObFun)
        return f;
    const bool rejected = f == nullptr || kind == ObRejectedFun || kind == ObRejectedFunMemb ||
                          kind == ObRejectedFunConv;
    if (!rejected || !wereErrors(false))
        MakeError(errorIllegalContext, nullptr);
    return nullptr;
}

// The identifier of a name token's record, null for none.
XSYM *identifierOf(SemanticValue &name) {
    return name.name.qualified != nullptr ? name.name.qualified->name : nullptr;
}

// Rules 311 to 313: an interrupt handler with its name or number and its register bank.
int interruptHead(SemanticValue &result, SemanticValue *rhs, FuncSpec spec, XSYM *name,
                  Node *number, SemanticValue &bank) {
    SmallObject *f = specialisedFunction(functionHead(result, rhs[0]));
    // The number is evaluated even for a head that keeps nothing, so that it is reported too.
    const int64_t value = number != nullptr ? vCalculateTree(number) : 0;
    if (f == nullptr)
        return 0;
    setFunSpec(f, spec);
    if (name != nullptr)
        setFunSpecId(f, name);
    if (number != nullptr)
        setFunSpecVal(f, int32_t(value));
    setFunUsingId(f, identifierOf(bank));
    return 0;
}

// Rules 314 and 315: a task or a priority with its number.
int valueHead(SemanticValue &result, SemanticValue *rhs, FuncSpec spec) {
    SmallObject *f = specialisedFunction(functionHead(result, rhs[0]));
    const int64_t value = vCalculateTree(rhs[2].node);
    if (f == nullptr)
        return 0;
    setFunSpec(f, spec);
    setFunSpecVal(f, int32_t(value));
    return 0;
}

} // namespace

int InterruptName_306(SemanticValue &result, SemanticValue *rhs) {
    XSYM *name = identifierOf(rhs[0]);
    result = {};
    result.name.ident = name;
    return 0;
}

int InterruptNumber_308(SemanticValue &result, SemanticValue *rhs) {
    result.node = rhs[0].node;
    return 0;
}

int FunctionHead_309(SemanticValue &result, SemanticValue *rhs) {
    SmallObject *f = functionHead(result, rhs[0]);
    if (f != nullptr && getObMode(f) == ObFun)
        setFunSpec(f, FS_NONE);
    return 0;
}

int FunctionHead_310(SemanticValue &result, SemanticValue *rhs) {
    SmallObject *f = specialisedFunction(functionHead(result, rhs[0]));
    if (f == nullptr)
        return 0;
    setFunSpec(f, FS_REGISTER_BANK);
    setFunSpecId(f, identifierOf(rhs[2]));
    return 0;
}

int FunctionHead_311(SemanticValue &result, SemanticValue *rhs) {
    return interruptHead(result, rhs, FS_INTERRUPT_NAME_NUMBER, rhs[2].name.ident, rhs[4].node,
                         rhs[5]);
}

int FunctionHead_312(SemanticValue &result, SemanticValue *rhs) {
    return interruptHead(result, rhs, FS_INTERRUPT_NAME, rhs[2].name.ident, nullptr, rhs[3]);
}

int FunctionHead_313(SemanticValue &result, SemanticValue *rhs) {
    return interruptHead(result, rhs, FS_INTERRUPT_NUMBER, nullptr, rhs[2].node, rhs[3]);
}

int FunctionHead_314(SemanticValue &result, SemanticValue *rhs) {
    return valueHead(result, rhs, FS_TASK);
}

int FunctionHead_315(SemanticValue &result, SemanticValue *rhs) {
    return valueHead(result, rhs, FS_PRIORITY);
}

int UsingBankOpt_316(SemanticValue &result, SemanticValue *) {
    result = {};
    result.name.qualified = nullptr;
    return 0;
}

int UsingBankOpt_317(SemanticValue &result, SemanticValue *rhs) {
    result.name.qualified = rhs[1].name.qualified;
    return 0;
}

int UsingBankKeyword_318(SemanticValue &, SemanticValue *) {
    SetTypeSpec(0, false);
    WasPtrToMemb = 0;
    SetState(4);
    return 0;
}

int FunctionDeclaratorHead_321(SemanticValue &result, SemanticValue *rhs) {
    return declaratorHead(result, withVirtSpecifiers(EmptySpecs(), rhs[1]), rhs[0].declarator);
}

int FunctionDeclaratorHead_322(SemanticValue &result, SemanticValue *rhs) {
    correctionForAuto(rhs[0].specifier.specs, rhs[1].declarator, true);
    return declaratorHead(result, withVirtSpecifiers(rhs[0].specifier.specs, rhs[2]),
                          rhs[1].declarator);
}

int FunctionDeclaratorHead_323(SemanticValue &result, SemanticValue *rhs) {
    return FunctionDeclaratorHead_322(result, rhs);
}

int CompoundStatement_324(SemanticValue &result, SemanticValue *rhs) {
    const PositionValue open = rhs[0].position;
    Node *sequence = rhs[1].node;
    Lexem *brace = rhs[2].lexem;
    if (sequence != nullptr && brace != nullptr)
        if (auto *end = static_cast<Node *>(Semantic(sequence)))
            Pos(end) = brace->pos;
    Node *statements = AddTempVar(sequence);
    if (statements != nullptr) {
        Line(statements) = int32_t(open.line);
        Col(statements) = int32_t(open.column);
        Reserve(statements) = CurrentScope();
    }
    result.node = statements;
    SetTempVar(open.temporaries);
    deleteLexem(brace);
    return 0;
}

int CompoundStatement_325(SemanticValue &result, SemanticValue *rhs) {
    // A template header begun in the block (where no template can be declared) that recovery
    // discarded closes again, so that the next header is not read as one nested in it.
    // A "template<" read ahead after the closing brace has opened its header already.
    const PositionValue open = rhs[0].position;
    const int ahead = yychar == TOK_TEMPLATE_LESS ? 1 : 0;
    while (WeAreInTemplateHeader > open.headerLevel + ahead)
        DecTemplateHeaderLevel();
    while (getTemplateDepth() > open.templateDepth + ahead)
        decTemplateDepth();
    result.node = nullptr;
    deleteLexem(rhs[2].lexem);
    return 0;
}

int CompoundOpen_326(SemanticValue &result, SemanticValue *rhs) {
    SetState(5);
    Node *brace = rhs[0].node;
    PositionValue open{};
    open.temporaries = GetTempVar();
    open.line = brace != nullptr ? Line(brace) : 0;
    open.column = brace != nullptr ? Col(brace) : 0;
    // A "template<" read ahead has opened its header already: that header is the block's.
    const int ahead = yychar == TOK_TEMPLATE_LESS ? 1 : 0;
    open.headerLevel = WeAreInTemplateHeader - ahead;
    open.templateDepth = getTemplateDepth() - ahead;
    // No postponed access check is made in this build, so no list is stored for the level.
    wasStatic() = 0;
    wasFriend() = 0;
    if (!IsExternSpecAggregate())
        TopExternSpecAggregate();
    SetTempVar(nullptr);
    if (getFeature(featureFunctionNames))
        createFuncName(false, false);
    forceDeclaration();
    result.position = open;
    return 0;
}

int OpenBrace_327(SemanticValue &result, SemanticValue *rhs) {
    SetState(5);
    result.node = rhs[0].node;
    return 0;
}

int FunctionBody_328(SemanticValue &result, SemanticValue *rhs) {
    result.node = rhs[0].node;
    return 0;
}

int FunctionBody_329(SemanticValue &result, SemanticValue *rhs) {
    result.node = EncloseTryBlock(CreateTryBlock(rhs[0].node, rhs[1].node, true));
    return 0;
}

int FunctionTryHead_330(SemanticValue &result, SemanticValue *rhs) {
    result.node = rhs[1].node;
    SaveScope();
    return 0;
}

int FunctionTryKeyword_331(SemanticValue &, SemanticValue *) {
    if (getFeature(featureFunctionNames))
        createFuncName(false, true);
    wasStatic() = 0;
    wasFriend() = 0;
    return 0;
}

// No virt-specifier: the empty mask. The specifiers themselves are the class model's.
int VirtSpecifierSeqOpt_844(SemanticValue &result, SemanticValue *) {
    result.mask.mask = 0;
    return 0;
}

} // namespace QOR::FEC

// The parse state and the token layer's settings: their storage, setters and queries, the reset
// at the start of a compilation, the syntax-error report whose wording follows the parse state,
// and the conditional suspension of a function body inside a class being defined.

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/front/lexer/Lexer.h"
#include "compiler/front/lexer/Suspended.h"
#include "compiler/front/lexer/Words.h"
#include "compiler/front/parser/ExtendedLexan.h"
#include "compiler/front/parser/Parser.h"
#include "compiler/front/parser/TrialParsing.h"
#include "compiler/front/semantics/ClassifierServices.h"
#include "compiler/front/semantics/Neighbours.h"
#include "compiler/front/semantics/ParserServices.h"
#include "compiler/front/semantics/Selectors.h"
#include "compiler/front/semantics/Semantics.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Ident.h"

#include <string>
#include <vector>

namespace QOR::FEC {

#define TOKEN_LAYER_SETTING(type, name, initial) type name = initial;
#include "compiler/front/parser/TokenLayerSettings.def"
#undef TOKEN_LAYER_SETTING

bool keepTypeSpec = false;
bool AfterOperator = false;
bool AfterUsing = false;
IRI::Node *globLeftNode = nullptr;
IRI::SmallObject *InsertedEntity = nullptr;
uint64_t InsertedValue = 0;
IRI::SmallObject *InsertedType = nullptr;
IRI::SmallObject *constructorObject = nullptr;
bool InDtorDeclaration = false;

void SetState(uint64_t value) {
    gState = value;
    if (value != stateDecl)
        StateE = value == stateEnum;
}

uint64_t GetState() { return gState; }
void NullStateE() { StateE = false; }
bool InClass() { return gState == stateClass; }
bool InClassHeader() { return gState == stateClassHeader; }
bool InDecl() { return gState == stateDecl || gState == stateClass; }
bool InCtorInit() { return gState == stateCtorInit; }
bool InExpr() { return gState == stateExpr; }
bool InTempl() { return gState == stateTempl; }
bool InEnum() { return gState == stateEnum || (gState == stateDecl && StateE); }

void SetTypeSpec(int value, bool keep) {
    WasTypeSpec = value;
    if (keep)
        keepTypeSpec = true;
}

int GetTypeSpec() { return WasTypeSpec; }
void SetExprOnly(int value) { ExpressionOnly = value; }
int ExprOnly() { return ExpressionOnly; }
void SwitchNew(int value) { WasNew = value; }
int GetNewState() { return WasNew; }
namespace {
// The template header level that each open template head entered, by its depth: a head whose
// level error recovery closes (its `template<` was discarded) is closed with it. A trial that
// restores the depth leaves the entries below it as they were written.
std::vector<int> headLevels;
} // namespace

int incTemplateDepth() {
    ++TemplateDepth;
    if (TemplateDepth >= 1) {
        if (headLevels.size() < size_t(TemplateDepth))
            headLevels.resize(TemplateDepth);
        headLevels[TemplateDepth - 1] = WeAreInTemplateHeader;
    }
    return TemplateDepth;
}
int decTemplateDepth() { return --TemplateDepth; }
int getTemplateDepth() { return TemplateDepth; }
void closeTemplateHeadsAbove(int level) {
    while (TemplateDepth > 0 && size_t(TemplateDepth) <= headLevels.size() &&
           headLevels[TemplateDepth - 1] > level)
        --TemplateDepth;
}
void AddCondCtx() { ++CondCtx; }
void SubCondCtx() { --CondCtx; }
bool InCondCtx() { return CondCtx != 0; }
int getCondCtx() { return CondCtx; }
void setCondCtx(int value) { CondCtx = value; }
void DeclCompleted(int value) { DeclaratorCompleted = value; }
IRI::SmallObject *getConstructorObject() { return constructorObject; }

void resetTokenLayerSettings() {
    // Every setting starts from its own value, so that nothing of a unit that stopped midway (in
    // a class, a friend or static declaration, a conditional expression, a pointer to member, a
    // using declaration) reaches the unit compiled after it in the same process.
#define TOKEN_LAYER_SETTING(type, name, initial) name = initial;
#include "compiler/front/parser/TokenLayerSettings.def"
#undef TOKEN_LAYER_SETTING
    AfterUsing = false;
    InsertedEntity = nullptr;
    InsertedValue = 0;
    InsertedType = nullptr;
    globLeftNode = nullptr;
    keepTypeSpec = false;
    InAsmStatment = false;
    Bundle::clearPool();
}

namespace {

TokenLayerFlags tokenLayerFlags = {
    &AfterOperator, &AfterUsing,     &TemplateBalance, &WeAreInTemplateDeclaration,
    &WasFriend,     &WasClass,       &packEncountered, &WasStatic,
    &WasPtrToMemb,  &InsertedEntity, &InsertedValue,   &InsertedType};

} // namespace

void InitExtendedLexan() {
    setSelectionLeftOperand(&globLeftNode);
    parserQueries = {InDecl,
                     InExpr,
                     registerNewSemword,
                     Step,
                     Forget,
                     Recall,
                     lastId,
                     &yylval,
                     lastLexem,
                     Del,
                     WaitDel,
                     Find,
                     InsertIdentifierInside,
                     GetState,
                     SetState,
                     GetTypeSpec,
                     SetTypeSpec,
                     ExprOnly,
                     SetExprOnly,
                     InClass,
                     InClassHeader,
                     InCtorInit,
                     InCondCtx,
                     GiveSDepth,
                     SetSDepth,
                     ClearSDepth,
                     &tokenLayerFlags,
                     postponeAccessCheck,
                     postponeTemplateCheck,
                     [] { return yychar; },
                     nullptr,
                     postponeDefaultCtorCheck};
    resetTokenLayerSettings();
    mapLengthTypes();
    resetRawFeed();
}

void AbandonTrials() {
    if (su != nullptr)
        su->abandonTrials();
}

namespace {

// The text a syntax error names: an identifier's name, else the lexem's printable name. The
// recoded braces, colon and try that mark a stored body name the token the source holds ("}",
// not "}'").
std::string spelling(Lexem *lexem, IRI::XSYM *identifier) {
    if (lexem->code == LEX_IDENTIFIER && identifier != nullptr)
        return identifier->text;
    switch (lexem->code) {
    case LEX_SUSP_LBRACE:
    case LEX_SUSP_COLON:
    case LEX_SUSP_TRY:
    case LEX_SUSP_RBRACE:
        return lexemText(lexem);
    default:
        return lexemName(lexem->code);
    }
}

} // namespace

int yyerror(int why) {
    if (why == 1)
        FatalError(errorParserStackOverflow);
    if (su->readPoint < su->highWater && su->highWater - 1 < su->lexems.size()) {
        Lexem *further = su->lexems[su->highWater - 1];
        MakeErrorLexem(
            errorSyntaxInAbandonedBranch, further,
            spelling(further, further->code == LEX_IDENTIFIER ? lexemXId(further) : nullptr)
                .c_str());
    }
    ErrorCode code = errorSyntaxBefore;
    switch (gState) {
    case stateClass:
        code = errorSyntaxInMemberDeclaration;
        break;
    case stateCtorInit:
        code = errorSyntaxInCtorInitializer;
        break;
    case stateDecl:
        code = errorSyntaxInDeclaration;
        break;
    case stateExpr:
        code = errorSyntaxInExpression;
        break;
    case stateTempl:
        code = errorSyntaxInTemplateArgument;
        break;
    default:
        break;
    }
    Lexem *at = su->lastLexem();
    if (at == nullptr) {
        const FTB::SourcePos &pos = currPos();
        at = createLexem(LEX_NO_LEXEM, pos.file, pos.line, pos.col);
    }
    MakeErrorLexem(code, at, spelling(at, su->lastId()).c_str());
    if ((code == errorSyntaxInDeclaration || code == errorSyntaxInMemberDeclaration ||
         code == errorSyntaxInExpression) &&
        at->code == TOK_LBRACE)
        su->Forget();
    if (code == errorSyntaxInDeclaration) {
        IRI::SmallObject *owner = DisplayTop();
        if (owner != nullptr && IRI::getObMode(owner) == IRI::ObFun &&
            IRI::getType(owner) == nullptr)
            RemoveScope(false);
    }
    SwitchNew(0);
    AfterOperator = false;
    // The name that a "typename" began is abandoned with the construct: a later qualified name
    // must not read as following it.
    setFromTypename(false);
    return 1;
}

void suspendFBodyConditionally(IRI::SmallObject *fn) {
    IRI::SmallObject *cls = CurrentClass();
    const bool incomplete = cls != nullptr && IRI::getForward(cls);
    const bool templateDestructor = getFeature(featureStoredTemplateBodies) &&
                                    WeAreInTemplateDeclaration != 0 && InDtorDeclaration;
    if (!incomplete && !templateDestructor)
        return;
    if (cls != nullptr) {
        for (IRI::SmallObject *owner = IRI::getMembOwner(cls);
             owner != nullptr && IRI::getObMode(owner) == IRI::ObClass &&
             IRI::getForward(IRI::getClassReal(owner));
             owner = IRI::getMembOwner(cls))
            cls = owner;
    }
    SuspendFunctionBody(cls, fn);
}

} // namespace QOR::FEC

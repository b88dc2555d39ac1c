// kvfront's extended lexer: the token layer between the source lexer and the parser engine.
//
// It keeps one token of look-ahead with a one-step push-back, folds a keyword and the
// punctuation that must follow it into one parser token, builds the first tree node of many
// tokens as their semantic value, asks the ambiguity buffer whether a type starts a declaration
// or an expression, and records the bodies of member functions defined inside a class instead of
// handing them on. The parser tells it through the parse context word what it is inside.
//
// Names, namespaces, templates, enumerations and operator names are classified by the layers
// that own them, through the services below; a service that is not installed yet fails the run
// as not available rather than invent a token.
#pragma once

#include "compiler/kvfront/lexparse/ParserEngine.h"
#include "compiler/kvfront/tables/Tables.h"

#include <cstdint>

namespace kvfront {

struct Node;

// The parse contexts.
constexpr int32_t MemberDeclarationContext = 2;
constexpr int32_t CtorInitializerContext = 3;
constexpr int32_t DeclarationContext = 4;
constexpr int32_t ExpressionContext = 5;
constexpr int32_t TemplateParameterContext = 6;
constexpr int32_t EnumeratorListContext = 7;
constexpr int32_t BaseListContext = 8;

// The parser tokens of the extended lexer that other modules name.
namespace xlxm {
constexpr int32_t MemberName = 278, PtrOperator = 279, RefOperator = 280, AsmDefinition = 282;
constexpr int32_t StandardTypeSpecifierExpr = 291, DestructorId = 293, Id = 295;
constexpr int32_t PrimaryExpression = 296, ClassSpecifier = 301, EnumSpecifier = 303;
constexpr int32_t StorageClassSpecifier = 308, Linkage = 310, ArgTerminator = 311;
constexpr int32_t EmptyParameterList = 312, UndefParameterList = 313, EmptyList = 314;
constexpr int32_t CommaEndCompound = 315, StandardTypeSpecifier = 316, Relation = 320;
constexpr int32_t TemplateTypeParameter = 336, SuspendedBody = 340, NextSuspendedBody = 341;
constexpr int32_t NamespaceDef = 342, NamespaceAlias = 343, UsingDirective = 346;
constexpr int32_t EnumConstId = 349, EmptyBrackets = 350, RightAngle = 351;
constexpr int32_t FunctionBegin = 352, ExplicitConstructorId = 353;
constexpr int32_t EndSuspended = 480;
} // namespace xlxm

// The services of later layers that the extended lexer calls. Each answers the parser token
// where it gives one, with the semantic value in value.
struct ExtendedLexerServices {
    // The qualified-name and simple-name classifiers, with the identifier current (mode 1 from
    // the current scope, 2 from the global scope after "::").
    int32_t (*classifyName)(int mode, TokenValue *value);
    // After "namespace": enters the alias named (the "=" current), or opens the namespace named
    // (none for an unnamed one).
    void (*defineNamespaceAlias)(NameRecord *alias);
    void (*openNamespace)(NameRecord *name);
    // After "using": a using-directive (the "namespace" consumed), or a using-declaration that
    // answers 344 or 345.
    void (*usingDirective)();
    int32_t (*usingDeclaration)();
    // The enumeration head after "enum": its record in extra, and the token.
    int32_t (*enumHead)(TokenValue *value);
    // The enumerator object of the name current in an enumerator list.
    Object (*enumerator)(NameRecord *name);
    // Whether a template may be declared here; a new template record; a template type parameter
    // of that name (none for an unnamed one).
    bool (*templateAllowed)();
    Object (*newTemplateRecord)();
    Object (*templateTypeParameter)(NameRecord *name);
    // Whether the scope is a member of a template ("typename" is allowed).
    bool (*inTemplateMember)();
    // After a type that depends on a template parameter, with "::" current: reads the names of
    // the dependent qualified name and puts the name that stands for it before the next token.
    void (*dependentName)(Object qualifier);
    // After "." or "->": consumes a destructor name and answers true, or answers false.
    bool (*destructorSelector)(TokenValue *value);
    // After "operator" (global after "::"): the operator-function name's token.
    int32_t (*operatorName)(bool global, TokenValue *value);
    // After "operator" in a member selector: the name record of the operator symbol read, or
    // none when a conversion type follows.
    NameRecord *(*operatorSymbol)();
    // Records the name as the declarator name and answers the qualified-name record.
    void *(*recordDeclaratorName)(NameRecord *name);
};
extern ExtendedLexerServices LexServices;

// The semantic value of the token that ExtendedLex answered last.
extern TokenValue yylval;

// Token state.
int32_t CurrentLexToken();
void SaveLexPosition();
int32_t PreviousToken();
void PushBackToken();
int AcceptToken(int32_t code);
int AcceptIdentifier();
void ExpectToken(int32_t code);
void ExpectIdentifier();
int32_t NextRawToken();
void SkipToToken(int32_t code);
void SkipBalanced(int32_t closer);
// The braces the parser was given that are still open (a "}" of ",}" closes one too).
int32_t BraceDepth();
// Reads past the "}" that closes each open brace above the depth.
void SkipBracesAbove(int32_t depth);
void SetIdentifierToken(const char *spelling);
void PushDefaultAccess(uint32_t classKey);
// The spelling of the current token (bytes as the source lexer gives them), its size, and the
// name record of a current identifier.
const char *CurrentTokenText();
size_t CurrentTokenSize();
NameRecord *CurrentTokenName();
// The identifier spelling of the previous token, or none.
const char *PreviousTokenText();
// Makes the code with the source lexer's token text the current token (the ambiguity buffer
// and the replay hand back their tokens this way).
void SetCurrentTokenFromText(int32_t code);

// The parse context.
void SetParseContext(int32_t context);
int32_t ParseContext();
bool InMemberDeclaration();
bool InBaseList();
bool InDeclarationContext();
bool InCtorInitializer();
bool InExpressionContext();
bool InEnumeratorList();

// Flags.
void SetExprExpected(int flag);
int IsExprExpected();
void SetTypeSpecSeen(int flag);
int GetTypeSpecSeen();
void SetParamListDone(int flag);
int ParamListDone();
void SetNewSeen(int flag);
int NewSeen();
void EnterCondExpr();
void LeaveCondExpr();
bool InCondExpr();
// Closes every open conditional and case value: after a syntax error, whose recovery skips the
// colon that would close them, and where a function body starts.
void ResetCondExpr();
// While a name after "typename" is classified.
bool TypenameRead();
bool TemplateArgumentsOpen();
void SetTemplateArguments(int flag);
void SetBitFieldName(int flag);
void SetCtorInitPermission(int flag);
int ClassKeyPending();
int32_t FriendCount();
// Lowers the count of friend specifiers not yet declared by one.
void DropFriendCount();
// Forgets the friend specifiers of a declaration that syntax recovery abandoned.
void ClearFriendCount();
// Ends the class head: a following "{" is no class body's.
void ClearClassHead();
int32_t StaticCount();
// Forgets a pending static specifier (the declaration that it belonged to is made).
void ClearStaticCount();
int32_t CaseCount();
void ResetSpecifierCounts();

int32_t ExtendedLex();
int32_t yylex();
void yyerror(const char *message, const char *extra);

// Defines (node kind 39) or uses (node kind 31) a label of the current function; 0 after a
// duplicate definition and outside a function.
Node *DeclareLabel(NameRecord *name, Node *node);

void SaveLinePosition();
void RestoreLinePosition();

// Called by the driver before parsing.
void LexStart();

// The tree that the token answered last carries as its value (a classifier's node), and the
// release of that tree when the parser drops the token after a syntax error.
void NoteTokenNode(Node *node);
void DiscardToken();

// The token source of the parser engine over yylex and yyerror.
TokenSource ExtendedLexerSource();

} // namespace kvfront

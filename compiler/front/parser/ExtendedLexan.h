// The parser's token layer: the raw feed over the preprocessor, the token buffer with its
// look-ahead, insertion and rewinding, the parse-state settings the classifier reads, the pragma
// and inline-assembler readers, and the parser's token source yylex.
//
// Lexems flow primary feed -> Lexan (white space dropped, literals finished, string runs joined)
// -> the current SuperLexan `su` -> classification -> yylex. The buffer keeps every lexem a trial
// parse may still return to; while no trial is open it holds only the last consumed lexem and
// the lexems peeked beyond it.

#pragma once

#include "compiler/front/lexer/Lexan.h"
#include "compiler/front/lexer/Lexem.h"
#include "compiler/front/parser/SemanticValue.h"
#include "compiler/tree/TTTContainers.h"

#include <cstdint>
#include <deque>

namespace QOR::IRI {
enum NodeTag : int32_t;
struct Node;
struct SmallObject;
struct XSYM;
} // namespace QOR::IRI

namespace QOR::FEC {

class Bundle;
struct TreeString;

// ---- The raw feed ----

// The next raw lexem: replayed from the ambiguity pre-scan or a suspended body, else from the
// preprocessor with white space dropped, literals finished, braces counted and adjacent string
// literals joined into one carrying a string object (length 0). Never null.
Lexem *Lexan();
// The next lexem of the preprocessor that is not white space, its literal or number finished.
Lexem *NonSpaceLexem();
// Joins a run of string lexems into the last one, in the result kind; the others are deleted.
Lexem *Concatenate(std::deque<Lexem *> pieces, LiteralKind kind);
// Widens a converted string lexem to the kind.
void recodeLexem(Lexem *lexem, LiteralKind kind);
// The string object of a converted string lexem (its code units, terminator included).
TreeString *MakeString(Lexem *lexem);
// Error recovery: reads and deletes raw lexems up to the closer (259, 261, 263 or 270) that
// matches at the current nesting, which is consumed; the end of input is fatal 4.
void SkipUntil(int closer);
// Reads raw lexems up to and including one with the code; the end of input is fatal 4.
void Find(int code);
// One lexem read too far by the raw feed, delivered first by its next preprocessor read.
extern Lexem *UnlexanedLexem;
// The brace level the raw feed has counted.
int32_t rawBraceLevel();
// Forgets what an earlier unit left in the raw feed: the lexems it read too far or turned back
// (they lie in that unit's tree), its brace level and the pragma operands it still awaited.
void resetRawFeed();

// ---- The token buffer ----

class SuperLexan {
public:
    SuperLexan();
    SuperLexan(const SuperLexan &) = delete;
    SuperLexan &operator=(const SuperLexan &) = delete;

    Lexem *getLexem(bool advance);
    Lexem *Step();
    void Forget();
    void Recall();
    Lexem *lastLexem();
    Lexem *lastIdLexem();
    IRI::XSYM *lastId();
    Lexem *lastStringLexem();
    void *lastString();
    void insertLexem(Lexem *lexem);
    void shiftLookahead();
    void eraseLexems(unsigned from, unsigned to);
    void cleanLexems(unsigned from, unsigned to);
    int tryDepth() const { return trialDepth; }
    // Exactly one trial is open and it is at trial point 8 (a parameter list may follow).
    bool KRCondition() const;
    bool pendingErrors() const;

    // Trial parsing (TrialParsing.cpp).
    int yynotify(short point, int value, int event, int lookahead);
    void drop_front();
    int forceFor();
    int forceDeclaration();
    void registerNewSemword(IRI::SmallObject *object, IRI::BlockTables *block);
    void registerSemwordToBeChanged(IRI::SmallObject *object, IRI::BlockTables *block);
    void postponeError(int type, int code, const char *file, long line, int col, const char *text);
    // Drops every open trial without undoing or reporting it and switches postponed mode off:
    // what remains after a fatal diagnostic unwound the parse.
    void abandonTrials();

    static Lexem ignoredLexem;

    int lastToken = 0;
    unsigned readPoint = 0;
    unsigned trialBase = 0;
    unsigned highWater = 0;
    std::deque<Lexem *> lexems;
    std::deque<Bundle *> trials;
    int trialDepth = 0;
    bool peeked = false;

private:
    void openTrial(short point, int value, int lookahead);
    void undoTrial(int lookahead);
    void commitTrial();
};

// The current token buffer.
extern SuperLexan *su;

// Creates a new token buffer in the declaration state and makes it current.
SuperLexan *StartExtLexan();

Lexem *Step();
void Forget();
void Recall();
Lexem *lastLexem();
Lexem *lastIdLexem();
IRI::XSYM *lastId();
Lexem *lastStringLexem();
void *lastString();
void InsertLexem(Lexem *lexem, bool mark);
void InsertIdentifier(const char *name);
void InsertIdentifierInside(const char *name);
void InsertAccessSpecifier(uint64_t key);
bool Del(int code);
bool WaitDel(int code);
bool ident_();
void WaitIdent();
bool checkLexem(int a, int b);

// The parser's token source: the next token, -1 at the end of input; yylval holds its value.
int yylex();
// The token classifier; 10476 asks yylex to call again, 10473 is the end of input.
int ExtendedLexan();
// The row of the classifier's table for a lexem code above 349.
constexpr int lexInfoIndex(int code) { return code > 10379 ? code - 10301 : code - 350; }
// True for the keywords that name a standard type on their own: char, short, int, long, signed,
// unsigned, float, double, wchar_t, void, bool, bit and __int64.
bool isStandardTypeKeyword(int code);
// A node of the tag at the lexem's source position.
IRI::Node *CreateNodeByLexem(IRI::NodeTag tag, Lexem *lexem);
// True for an identifier; a keyword lexem that carries its name becomes an identifier.
bool restoreIdentifier(Lexem *lexem);
// Finishes a destructor name: "(", an optional "void", ")" and the cv-qualifiers.
int LexProcessDestructor();

// ---- Pragmas and inline assembler ----

// The names a dsp or dsp_root pragma gives a scope: interned identifier records, each once.
using DspNames = IRI::TTTSmallSet<IRI::XSYM *>;

// The tree node of a pragma lexem of the kind with its text (a string object), its operand
// lexems read from the token buffer; null when nothing goes into the tree.
IRI::Node *Pragma(int kind, void *text);
// Reads the assembler text after an _asm or __asm keyword into the keyword lexem's text.
Lexem *ParseVCAsmSupLexems(Lexem *keyword);

// ---- The parse state and the token-layer settings ----

enum ParseStateCode : uint64_t {
    stateClass = 2,
    stateCtorInit = 3,
    stateDecl = 4,
    stateExpr = 5,
    stateTempl = 6,
    stateEnum = 7,
    stateClassHeader = 8,
};

#define TOKEN_LAYER_SETTING(type, name, initial) extern type name;
#include "compiler/front/parser/TokenLayerSettings.def"
#undef TOKEN_LAYER_SETTING
// The depth of template declarations, which the templates keep and a trial saves.
extern int32_t WeAreInTemplateDeclaration;

// Settings that a trial parse does not save.
extern bool keepTypeSpec;
extern bool AfterOperator;
extern bool AfterUsing;
extern IRI::Node *globLeftNode;
extern IRI::SmallObject *InsertedEntity;
extern uint64_t InsertedValue;
extern IRI::SmallObject *InsertedType;
extern IRI::SmallObject *constructorObject;

void SetState(uint64_t value);
uint64_t GetState();
void NullStateE();
bool InClass();
bool InClassHeader();
bool InDecl();
bool InCtorInit();
bool InExpr();
bool InTempl();
bool InEnum();
void SetTypeSpec(int value, bool keep);
int GetTypeSpec();
void SetExprOnly(int value);
int ExprOnly();
void SwitchNew(int value);
int GetNewState();
int incTemplateDepth();
int decTemplateDepth();
int getTemplateDepth();
// Closes the open template heads whose header level lies above the level: error recovery closed
// those levels, and the heads' `>` will never be read.
void closeTemplateHeadsAbove(int level);
void AddCondCtx();
void SubCondCtx();
bool InCondCtx();
int getCondCtx();
void setCondCtx(int value);
void DeclCompleted(int value);
IRI::SmallObject *getConstructorObject();
// The parser's syntax-error report; why 1 is a parser stack overflow (fatal 428).
int yyerror(int why);
// Resets the token layer at the start of a compilation.
void InitExtendedLexan();
// The settings part of InitExtendedLexan, without the mapping of the length-type keywords.
void resetTokenLayerSettings();
// Maps __int8 to __int64 onto the basic types (part of the token classification).
void mapLengthTypes();

} // namespace QOR::FEC

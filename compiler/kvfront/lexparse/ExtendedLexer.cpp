// kvfront's extended lexer.
//
// The token state is three slots (current, previous, pushed back), each with its code, a copy of
// its text and, for an identifier, its hash and name record; the source lexer's token text is
// set back whenever a slot becomes current, so that the buffers copy the right spelling. Keyword
// tokens are decided through the lexem table; punctuation and the words with a grammar of their
// own are decided below, one routine each.

#include "compiler/kvfront/lexparse/ExtendedLexer.h"

#include "compiler/kvfront/driver/FileNames.h"
#include "compiler/kvfront/driver/Linkage.h"
#include "compiler/kvfront/driver/MemPools.h"
#include "compiler/kvfront/driver/Messages.h"
#include "compiler/kvfront/driver/Passes.h"
#include "compiler/kvfront/driver/TokenCodes.h"
#include "compiler/kvfront/driver/Unavailable.h"
#include "compiler/kvfront/driver/XOptions.h"
#include "compiler/kvfront/lexparse/AmbiguityBuffer.h"
#include "compiler/kvfront/lexparse/Lexer.h"
#include "compiler/kvfront/lexparse/TokenBuffer.h"
#include "compiler/kvfront/tables/SyntaxTree.h"

#include <cstring>
#include <string>
#include <vector>

namespace kvfront {

using namespace tok;

// The hooks through which this lexer reaches names, templates, namespaces, enumerations and member
// selection. Each use goes through Installed with a phrase for the feature, so a new hook should
// be called the same way rather than directly.
ExtendedLexerServices LexServices{};
// Holds the value of the token answered last. It is not cleared between tokens: a token that sets
// no value leaves the earlier one standing, which DiscardToken has to allow for.
TokenValue yylval{};

namespace {

// What a table keyword turns into: the parser's token, the specifier bits put into yylval, the
// kind of node to build, and a raw token that has to come next. Zero means the column does not
// apply. A row with specifier bits gets no node, since lexemToken tests the specifier first.
struct LexemRow {
    int32_t parserToken;
    int32_t specifier;
    int32_t nodeKind;
    int32_t mustFollow;
};
constexpr int32_t firstLexem = 354, lastLexem = 461;
// Rows are found by position, code minus 354, and the macro drops the code column. The rows must
// therefore stand in code order without gaps; a swapped pair would still compile.
constexpr LexemRow lexemTable[] = {
#define LEXEM(code, token, specifier, node, follow) {token, specifier, node, follow},
#include "compiler/kvfront/lexparse/LexemTable.def"
#undef LEXEM
};
// Checks the number of rows, 461 - 354 + 1 = 108, but not their order.
static_assert(sizeof lexemTable / sizeof *lexemTable == lastLexem - firstLexem + 1);

// The bits readCV answers with. pointerOperator uses 1 and 2 for the same two words, so the two
// encodings must not be mixed.
constexpr int32_t constBit = 0x2000000, volatileBit = 0x4000000;
constexpr int32_t Const = 441, Volatile = 442, Void = 434, Bool = 380, Namespace = 385;
constexpr int32_t Using = 390, Template = 449, Extern = 438, Inline = 439, Virtual = 440;
constexpr int32_t Mutable = 384, New = 456, Delete = 468, Operator = 470, Typename = 481;
constexpr int32_t Explicit = 482, Asm = 466, Class = 467, Struct = 471, Union = 472;
constexpr int32_t Enum = 469, Try = 277, Catch = 275;

// One token with all that belongs to it. The text is a copy because the source lexer's own text
// changes with the next token read. The name record stays null until CurrentTokenName looks it up,
// and then travels with the slot.
struct TokenSlot {
    int32_t code = NoLexem;
    std::string text;
    int32_t hash = 0;
    NameRecord *name = nullptr;
};

// Everything that LexStart resets in one assignment. The parser steers the lexer through these
// flags, so the same raw token can give different parser tokens depending on what was set before
// it was read.
struct LexState {
    // A code of NoLexem marks an empty slot. An empty current slot means that the next token has
    // not been fetched yet.
    TokenSlot current, previous, pushed;
    int32_t context = DeclarationContext;
    // classHead makes the next "{" open a class body instead of a member function's body.
    // classKeyPending lasts until the next name has been classified.
    int classHead = 0, classKeyPending = 0;
    // templateArguments says that a ">" may close a template list; templateDepth counts the
    // parentheses open inside that list, and only at depth 0 does ">" close it.
    int templateArguments = 0, templateDepth = 0;
    // The parenthesis depths of the argument lists that a nested template-id's list stands in:
    // its ">" goes back to the enclosing list (W<W<int> >::n() in an expression).
    std::vector<int> enclosingTemplateDepths;
    // paramListDone starts at 1, so that "(" stays a plain parenthesis until the parser clears the
    // flag for a declarator whose parameter list is still to come.
    int newSeen = 0, typeSpecSeen = 0, paramListDone = 1, exprExpected = 0;
    int32_t friendCount = 0, staticCount = 0, caseCount = 0;
    // These two decide what ":" means inside a class body: the width of a bit-field, or the start
    // of a constructor's initializers.
    int bitField = 0, ctorPermission = 0;
    int32_t condDepth = 0;
    uint32_t savedLine = 0;
    int32_t savedFile = 0;
    // The raw token that the parser's latest token began with, and where it stood: a syntax
    // error names it, even when the parser token was decided by reading past it.
    TokenSlot met;
    uint32_t metLine = 0;
    int32_t metFile = 0;
};
LexState state;

// Setting the text and hash back in the source lexer matters as much as the slot itself:
// BufferToken stores the source lexer's current text, which would otherwise belong to a later
// token.
void makeCurrent(const TokenSlot &slot) {
    state.current = slot;
    SetTokenText(slot.text.data(), slot.text.size());
    CurrentHash = slot.hash;
}

// Fetches the current token if need be and moves past it.
int32_t consume() {
    int32_t code = CurrentLexToken();
    SaveLexPosition();
    return code;
}

// Const and volatile directly after, in either order: 0x2000000 and 0x4000000.
int32_t readCV() {
    // A repeated word ends the loop and stays current: for "const volatile const" the answer is
    // 0x6000000 and the second const is left for the parser.
    int32_t cv = 0;
    for (;;) {
        int32_t code = CurrentLexToken();
        if (code == Const && (cv & constBit) == 0)
            cv |= constBit;
        else if (code == Volatile && (cv & volatileBit) == 0)
            cv |= volatileBit;
        else
            return cv;
        SaveLexPosition();
    }
}

// The node that the token answered last carries as its value, freed if the parser drops the
// token.
Node *tokenNode = nullptr;

// The braces given to the parser and not yet closed.
int32_t braceDepth = 0;

// The node is noted in tokenNode as well as in yylval, so that DiscardToken can tell whether the
// token still owns it.
Node *newValueNode(int32_t kind) {
    Node *node = NewNode(kind);
    yylval.value = reinterpret_cast<intptr_t>(node);
    tokenNode = node;
    return node;
}

// The counted record of a string literal's token text: its length cell, then the bytes.
Cell *stringRecord(const std::string &text) {
    // The token text starts with a four-byte length. A text of 4 + 3 bytes gives three copied
    // bytes in a record of one cell plus four bytes; a text shorter than four bytes gives length 0
    // and copies nothing.
    int32_t length = 0;
    if (text.size() >= sizeof length)
        std::memcpy(&length, text.data(), sizeof length);
    size_t bytes = text.size() - (text.size() >= sizeof length ? sizeof length : text.size());
    auto *record = static_cast<Cell *>(TableAlloc(sizeof(Cell) + bytes + 1));
    record[0] = static_cast<Cell>(length);
    std::memcpy(record + 1, text.data() + sizeof length, bytes);
    return record;
}

// Drops the length prefix. The result ends at the first zero byte, and a text of four bytes or
// fewer gives an empty string.
std::string stringBytes(const std::string &text) {
    return text.size() > sizeof(int32_t) ? std::string(text.c_str() + sizeof(int32_t)) : "";
}

// The class whose scope the parse stands in: the class's own scope, or the parameter scope of a
// member function declared in it, which is still open when the "{" or the ":" after the parameter
// list is read; none elsewhere.
Object memberScopeClass() {
    int32_t level = ScopeLevel();
    Object scope = CurrentScope();
    if (InClassScope())
        return scope;
    // An unnamed scope of kind 6 directly inside a scope of kind 9 is the parameter scope of a
    // member. The level test comes before DisplayScope so that level 0 never asks for level -1.
    bool parameters = objKind(scope) == 6 && getObjName(scope) == nullptr && level >= 1 &&
                      objKind(DisplayScope(level - 1)) == 9;
    return parameters ? DisplayScope(level - 1) : nullptr;
}

// Inside the body of a class still being defined.
bool inOpenClassBody() {
    // A nonzero forward mark means that the class is not complete yet. While that lasts, member
    // bodies are recorded by RecordBody instead of being parsed on the spot.
    Object cls = memberScopeClass();
    return cls != nullptr && getForward(cls) != 0;
}

// Entered with the string after "extern" as the current token, so its text must be read before
// SaveLexPosition empties the slot. Both errors still answer the linkage token, but only an
// accepted "C" raises the linkage depth.
int32_t linkage() {
    std::string language = stringBytes(state.current.text);
    SaveLexPosition();
    yylval.value = 0;
    if (language != "C")
        Error(250, nullptr, language.c_str());
    else if (!AtOuterLevel() && !InNamespaceScope())
        Error(251, nullptr);
    else
        ChangeCLinkageDepth(1);
    return xlxm::Linkage;
}

// Decides by the token after the optional name, which is left current. "namespace A = B;" calls
// the alias hook with A, "namespace A {" opens A, and "namespace {" opens a namespace with a null
// name.
int32_t namespaceHead() {
    int32_t code = CurrentLexToken();
    if (code == Identifier) {
        NameRecord *name = CurrentTokenName();
        SaveLexPosition();
        if (CurrentLexToken() == Assign) {
            Installed(LexServices.defineNamespaceAlias, "namespace aliases")(name);
            return xlxm::NamespaceAlias;
        }
        if (CurrentLexToken() == LeftBrace) {
            Installed(LexServices.openNamespace, "namespaces")(name);
            return xlxm::NamespaceDef;
        }
    } else if (code == LeftBrace) {
        Installed(LexServices.openNamespace, "namespaces")(nullptr);
        return xlxm::NamespaceDef;
    }
    Error(117, nullptr, "namespace-definition");
    SkipToToken(Semicolon);
    return xlxm::NamespaceDef;
}

// The rest of a declaration: up to a semicolon, or the braces of a body, outside brackets.
void skipDeclaration() {
    // A ";" counts only at depth 0. For "void f(T) { g(); }" the parentheses go to 1 and back, the
    // body raises the depth to 1, its ";" is passed over, and the final "}" brings it to 0 and
    // ends the skip.
    for (int depth = 0;;) {
        int32_t next = consume();
        if (next == EndOfInput)
            Fatal(4, nullptr);
        if (next == LeftBrace || next == LeftParen || next == LeftBracket)
            ++depth;
        else if (next == RightParen || next == RightBracket)
            --depth;
        else if (next == RightBrace && --depth == 0)
            return;
        else if (next == Semicolon && depth == 0)
            return;
    }
}

int32_t templateHead() {
    // Without "<" this is no template head, and the plain keyword goes to the parser with the next
    // token unread.
    if (CurrentLexToken() != Less)
        return Template;
    SaveLexPosition();
    // A class declares no templates among its members: the member template is reported and
    // left out whole, and the class goes on after it.
    if (InClassScope()) {
        Error(225, nullptr);
        skipDeclaration();
        // The parser must still get a token for this call, so the answer is whatever follows the
        // skipped member.
        return ExtendedLex();
    }
    if (state.context == TemplateParameterContext) {
        Error(245, nullptr, "template-like template parameters");
        yylval.value = 0;
        return Template;
    }
    if (!Installed(LexServices.templateAllowed, "templates")())
        Error(225, nullptr);
    // From here the first ">" outside parentheses closes the parameter list, and "class" or
    // "typename" declares a type parameter instead of starting a type.
    state.templateArguments = 1;
    state.templateDepth = 0;
    state.context = TemplateParameterContext;
    yylval.value =
        reinterpret_cast<intptr_t>(Installed(LexServices.newTemplateRecord, "templates")());
    return 335;
}

// The name is optional: in "template <class>" the hook receives null.
int32_t templateTypeParameter() {
    NameRecord *name = nullptr;
    if (CurrentLexToken() == Identifier) {
        name = CurrentTokenName();
        SaveLexPosition();
    }
    yylval.value = reinterpret_cast<intptr_t>(
        Installed(LexServices.templateTypeParameter, "template parameters")(name));
    return xlxm::TemplateTypeParameter;
}

// The special step of a lexem-table keyword after its row was applied; the row's token unless
// the step decides another.
int32_t keywordStep(int32_t code, const LexemRow &row, Node *node, const std::string &text) {
    switch (code) {
    case 365:
        state.typeSpecSeen = 0;
        if (InDeclarationContext())
            state.paramListDone = 1;
        break;
    case 383:
    case 388:
        node->object = SaveString(code == 383 ? "0" : "1");
        break;
    case Mutable:
        // Swallows a directly repeated word, so that the pair reaches the parser as one specifier.
        AcceptToken(Mutable);
        break;
    case Namespace:
        return namespaceHead();
    case Using:
        state.context = DeclarationContext;
        if (AcceptToken(Namespace)) {
            Installed(LexServices.usingDirective, "using-directives")();
            return xlxm::UsingDirective;
        }
        return Installed(LexServices.usingDeclaration, "using-declarations")();
    case Extern:
        if (CurrentLexToken() == String)
            return linkage();
        break;
    case Inline:
        // "inline virtual" and "virtual inline" each become a single token: the second word is
        // consumed here and its bit added to the value of the first.
        if (AcceptToken(Virtual))
            yylval.value |= 2;
        break;
    case Virtual:
        if (AcceptToken(Inline))
            yylval.value |= 1;
        break;
    case 447:
        // Up to the ":" that ends it (rule label), a case value is an expression: a name that
        // the ":" follows is no label there.
        ++state.caseCount;
        EnterCondExpr();
        state.exprExpected = 1;
        break;
    case 448: {
        // The label's name was consumed when lexemToken checked the token that must follow, so it
        // is now the previous token. This must be read before the ";" is consumed, which would
        // overwrite that slot.
        NameRecord *label =
            PreviousToken() == Identifier ? FindOrAddName(PreviousTokenText()) : nullptr;
        // Without a name the node is freed and the value becomes null. DiscardToken compares the
        // value with tokenNode, so the freed node is not released a second time.
        yylval.value = reinterpret_cast<intptr_t>(label != nullptr ? DeclareLabel(label, node)
                                                                   : (FreeNode(node), nullptr));
        ExpectToken(Semicolon);
        break;
    }
    case Template:
        return templateHead();
    case New:
        state.newSeen = 1;
        break;
    case 460:
        state.context = CtorInitializerContext;
        break;
    default:
        // Numbers and characters keep their spelling as a zero-terminated string. String literals
        // need the counted record because their bytes may include zeros.
        if (code >= Integer && code <= Character)
            node->object = SaveString(text.c_str());
        else if (code >= String && code <= WideString)
            node->object = stringRecord(text);
        break;
    }
    return row.parserToken != 0 ? row.parserToken : code;
}

int32_t lexemToken(int32_t code) {
    const LexemRow &row = lexemTable[code - firstLexem];
    // Copied first, because SaveLexPosition empties the current slot and keywordStep still needs
    // the spelling of a literal.
    std::string text = state.current.text;
    SaveLexPosition();
    // In a base list an access word stands before a class name, so the token its row demands
    // elsewhere is not asked for there.
    bool access = code >= 450 && code <= 452;
    if (row.mustFollow != 0 && !(access && state.context == BaseListContext))
        ExpectToken(row.mustFollow);
    Node *node = nullptr;
    if (row.specifier != 0) {
        if (code == 356)
            ++state.friendCount;
        if (code == 437)
            ++state.staticCount;
        yylval.value = row.specifier;
        bool simple = (code >= 425 && code <= 433) || code == Bool;
        // A storage specifier's extra word names no class: mutable's is cleared as well, since
        // the specifier sequence reads it as the class of a type specifier.
        if ((code >= 425 && code <= 442) || code == 356 || code == 357 || code == 384 ||
            code == Bool)
            yylval.extra = 0;
        if (simple) {
            state.typeSpecSeen = 1;
            // Where an expression is already expected, "int(x)" can only be a conversion, so no
            // look-ahead is spent on it. Inside template arguments the same words may name a type,
            // so there the look-ahead decides.
            if (state.exprExpected && !state.templateArguments)
                return xlxm::StandardTypeSpecifierExpr;
            return ChooseDeclOrExpr(xlxm::StandardTypeSpecifier, xlxm::StandardTypeSpecifierExpr);
        }
        if (code == Void) {
            state.typeSpecSeen = 1;
            state.context = DeclarationContext;
            return xlxm::StandardTypeSpecifier;
        }
    } else if (row.nodeKind != 0) {
        node = newValueNode(row.nodeKind);
    }
    // Codes 354 to 364 and 461 have no special step and answer the row's token as it stands. From
    // 365 to 460 a row token of 0 falls back to the raw code in keywordStep.
    if (code < 365 || code > 460)
        return row.parserToken;
    return keywordStep(code, row, node, text);
}

// Joins whole empty lists into one token, so the parser need not look past the parenthesis. "()"
// gives EmptyList, "() const" gives EmptyParameterList with 0x2800000, "(void)" gives it with
// 0x800000, and "(...)" gives UndefParameterList with 0x1000000.
int32_t leftParen() {
    SaveLexPosition();
    int32_t next = CurrentLexToken();
    if (next == RightParen) {
        SaveLexPosition();
        int32_t cv = readCV();
        if (cv == 0)
            return xlxm::EmptyList;
        yylval.value = cv | 0x800000;
        return xlxm::EmptyParameterList;
    }
    if (next == Ellipsis) {
        SaveLexPosition();
        ExpectToken(RightParen);
        yylval.value = readCV() | 0x1000000;
        return xlxm::UndefParameterList;
    }
    if (next == Void) {
        // In an expression "(void" begins a cast, so void stays current and only the parenthesis
        // is answered.
        if (state.context == ExpressionContext)
            return LeftParen;
        SaveLexPosition();
        if (CurrentLexToken() == RightParen) {
            SaveLexPosition();
            yylval.value = readCV() | 0x800000;
            return xlxm::EmptyParameterList;
        }
        // For "(void *p)" the token after void has already been read. It goes to the pushed slot
        // and void becomes current again, so the parser sees both in order.
        PushBackToken();
    }
    // An empty list was consumed whole above and returned before this line, so it neither raises
    // nor lowers the depth.
    if (state.templateArguments)
        ++state.templateDepth;
    if (!InDeclarationContext() || state.paramListDone)
        return LeftParen;
    // Only the first open question of a declarator is put to the look-ahead. Setting paramListDone
    // afterwards makes the parentheses that follow plain ones until the parser clears the flag
    // again.
    int32_t answer = ClassifyParenthesis(CurrentLexToken());
    state.paramListDone = 1;
    if (answer == xlxm::FunctionBegin) {
        // The parser learns whether a type specifier came before the function's name. The flag is
        // then cleared so that the parameters do not inherit it.
        yylval.value = state.typeSpecSeen;
        state.typeSpecSeen = 0;
    }
    return answer;
}

// A cv word after "*" makes it a declarator operator in every context; without one the parse
// context decides. "* const volatile" gives PtrOperator with 3 in yylval.object, while "*" in an
// expression comes back unchanged. A reference with a cv word is reported and its bits are
// dropped.
int32_t pointerOperator(int32_t code) {
    SaveLexPosition();
    int32_t cv = 0;
    for (;;) {
        int32_t next = CurrentLexToken();
        if (next == Const && (cv & 1) == 0)
            cv |= 1;
        else if (next == Volatile && (cv & 2) == 0)
            cv |= 2;
        else
            break;
        SaveLexPosition();
    }
    bool star = code == Star;
    if (cv == 0 && !InDeclarationContext())
        return code;
    if (!star && cv != 0)
        Error(378, nullptr);
    yylval.value = 0;
    yylval.extra = star ? 18 : 26;
    yylval.object = star ? cv : 0;
    return star ? xlxm::PtrOperator : xlxm::RefOperator;
}

int32_t colon() {
    // After "try" a colon can only start the ctor-initializer of a function-try-block (a try
    // statement goes on with "{"); outside the class the constructor's scope is open by then.
    bool functionTry = PreviousToken() == Try;
    // Must come after the test above, since it replaces the previous token with the colon.
    SaveLexPosition();
    if (functionTry) {
        state.context = CtorInitializerContext;
        return Colon;
    }
    Object cls = memberScopeClass();
    if (cls == nullptr || !InDeclarationContext())
        return Colon;
    // The class is complete, so this is a constructor defined outside it and its initializers are
    // parsed at once.
    if (getForward(cls) == 0) {
        state.context = CtorInitializerContext;
        return Colon;
    }
    // In a class body still open, a colon after a bit-field name, or where no constructor may be
    // defined, introduces a width: an expression must follow.
    if (state.bitField || !state.ctorPermission) {
        state.exprExpected = 1;
        state.bitField = 0;
        return Colon;
    }
    // A constructor's initializers inside the class are recorded together with its body. The
    // permission is used up here, so that a later colon is not taken for another initializer list.
    RecordBody(1);
    state.ctorPermission = 0;
    state.context = ExpressionContext;
    return xlxm::SuspendedBody;
}

int32_t tilde() {
    SaveLexPosition();
    // Only "~" before the name of the current class is a destructor. Otherwise it is the
    // complement operator, and the token after it stays unread for the parser.
    if (CurrentLexToken() != Identifier || CurrentClassIs(CurrentTokenName()) == nullptr) {
        newValueNode(75);
        return Tilde;
    }
    // The name must be fetched while the identifier is still current. From here the whole of
    // "~X(void)", with the cv words after it, is folded into one token.
    NameRecord *name = CurrentTokenName();
    SaveLexPosition();
    void *qualified = Installed(LexServices.recordDeclaratorName, "declarator names")(name);
    ExpectToken(LeftParen);
    AcceptToken(Void);
    ExpectToken(RightParen);
    yylval.extra = readCV();
    yylval.value = reinterpret_cast<intptr_t>(qualified);
    return xlxm::DestructorId;
}

// "delete" and "::delete" after the keyword: "[" "]" gives the array form; a size between them
// is the old style, reported as code 183.
int32_t deleteExpression(int32_t plainKind, int32_t arrayKind, bool asWarning) {
    if (!AcceptToken(LeftBracket)) {
        newValueNode(plainKind);
        return 339;
    }
    // AcceptToken consumes nothing when it fails, so for "delete [10] p" the skip starts at 10 and
    // ends after the "]". The array form is still built.
    if (!AcceptToken(RightBracket)) {
        SkipToToken(RightBracket);
        if (asWarning)
            Warning(183, nullptr);
        else
            Error(183, nullptr);
    }
    newValueNode(arrayKind);
    return 339;
}

// After "::" the identifier is left current and the classification hook gets mode 2, where a name
// without "::" gets mode 1. For any other token a null primary expression is answered, so that the
// parser can go on after the error.
int32_t globalScope() {
    SaveLexPosition();
    switch (CurrentLexToken()) {
    case New:
        SaveLexPosition();
        yylval.value = 64;
        state.newSeen = 1;
        return 338;
    case Delete:
        SaveLexPosition();
        return deleteExpression(66, 68, true);
    case Operator:
        SaveLexPosition();
        return Installed(LexServices.operatorName, "operator names")(true, &yylval);
    case Identifier:
        return Installed(LexServices.classifyName, "identifier classification")(2, &yylval);
    default:
        Error(118, nullptr);
        yylval.value = 0;
        return xlxm::PrimaryExpression;
    }
}

// The definition is consumed up to its ";". If no string follows "(", the error is reported and
// the node is answered without its text being set.
int32_t asmDefinition() {
    SaveLexPosition();
    ExpectToken(LeftParen);
    Node *node = newValueNode(3);
    if (CurrentLexToken() == String) {
        node->object = stringRecord(state.current.text);
        SaveLexPosition();
    } else {
        ExpectToken(String);
    }
    ExpectToken(RightParen);
    ExpectToken(Semicolon);
    return xlxm::AsmDefinition;
}

int32_t classKey(int32_t code) {
    SaveLexPosition();
    if (code == Class && state.context == TemplateParameterContext)
        return templateTypeParameter();
    // One bit for each key; PushDefaultAccess tests the same 0x80000 to choose a class's default
    // access.
    yylval.value = code == Class ? 0x80000 : code == Struct ? 0x100000 : 0x200000;
    state.classHead = 1;
    state.classKeyPending = 1;
    return xlxm::ClassSpecifier;
}

int32_t enumKey() {
    SaveLexPosition();
    yylval.value = 0x40000;
    int32_t token = Installed(LexServices.enumHead, "enumerations")(&yylval);
    if (token == xlxm::EnumSpecifier) {
        // The extra bit marks an enumeration whose list follows. The context set next makes
        // identifier() treat the coming name as a new enumerator instead of looking it up.
        yylval.value |= 0x20000000;
        state.context = EnumeratorListContext;
    }
    return token;
}

int32_t identifier() {
    if (state.context == EnumeratorListContext) {
        // The initializer after the name is an ordinary expression, whose names must be looked up.
        // The parser therefore has to set the enumerator context again before the next enumerator.
        state.context = ExpressionContext;
        state.exprExpected = 1;
        NameRecord *name = CurrentTokenName();
        SaveLexPosition();
        yylval.value =
            reinterpret_cast<intptr_t>(Installed(LexServices.enumerator, "enumerations")(name));
        return xlxm::EnumConstId;
    }
    int32_t token = Installed(LexServices.classifyName, "identifier classification")(1, &yylval);
    // Cleared only after the hook has run, because the hook can ask ClassKeyPending whether a
    // class key stood before the name.
    state.classKeyPending = 0;
    return token;
}

// Whether the name being classified follows "typename": a dependent name is then a type.
bool typenameRead = false;

// The flag holds just for the duration of the call, where the hook can read it through
// TypenameRead.
int32_t classifyAfterTypename(int32_t (*classify)(int, TokenValue *), int mode) {
    typenameRead = true;
    int32_t token = classify(mode, &yylval);
    typenameRead = false;
    return token;
}

int32_t typenameKeyword() {
    SaveLexPosition();
    if (state.context == TemplateParameterContext)
        return templateTypeParameter();
    if (!Installed(LexServices.inTemplateMember, "templates")())
        Error(383, nullptr);
    auto classify = Installed(LexServices.classifyName, "identifier classification");
    if (AcceptToken(ColonColon))
        return classifyAfterTypename(classify, 2);
    if (CurrentLexToken() == Identifier) {
        // Looks one token past the name and then restores it, so that classification starts at the
        // name. The comparison must be made before PushBackToken, which changes the current token.
        SaveLexPosition();
        bool qualified = CurrentLexToken() == ColonColon;
        PushBackToken();
        if (!qualified)
            Error(381, nullptr);
    }
    return classifyAfterTypename(classify, 1);
}

int32_t explicitKeyword() {
    SaveLexPosition();
    if (!InClassScope()) {
        Error(71, nullptr, "explicit");
        return ExtendedLex();
    }
    NameRecord *name = CurrentLexToken() == Identifier ? CurrentTokenName() : nullptr;
    ExpectIdentifier();
    yylval.value = reinterpret_cast<intptr_t>(
        name != nullptr ? Installed(LexServices.recordDeclaratorName, "declarator names")(name)
                        : nullptr);
    return xlxm::ExplicitConstructorId;
}

int32_t punctuation(int32_t code) {
    switch (code) {
    case LeftBrace:
        // This test must come before inOpenClassBody: the "{" of a nested class also stands inside
        // an open class, and would otherwise be recorded as a function body.
        if (state.context == BaseListContext || state.classHead) {
            state.classHead = state.classKeyPending = 0;
            SaveLexPosition();
            return LeftBrace;
        }
        SaveLexPosition();
        // A body inside an open class is recorded and answered as one token, because it may use
        // members declared further down.
        if (inOpenClassBody()) {
            RecordBody(0);
            return xlxm::SuspendedBody;
        }
        return LeftBrace;
    case LeftParen:
        return leftParen();
    case RightParen:
        SaveLexPosition();
        // "f(int) const" ends in a single ArgTerminator with 0x2000000, so the parser never sees
        // cv words after a parameter list.
        if (int32_t cv = readCV()) {
            yylval.value = cv;
            return xlxm::ArgTerminator;
        }
        if (state.templateArguments)
            --state.templateDepth;
        return RightParen;
    case LeftBracket:
        SaveLexPosition();
        // After "new" the bracket holds a size expression, so "[" is not joined with a "]" there.
        if (!state.newSeen && AcceptToken(RightBracket))
            return xlxm::EmptyBrackets;
        return LeftBracket;
    case Comma:
        SaveLexPosition();
        if (AcceptToken(Ellipsis)) {
            ExpectToken(RightParen);
            yylval.value = readCV() | 0x1000000;
            return xlxm::ArgTerminator;
        }
        // A trailing comma and its "}" become one token. It closes a brace, and yylex counts it as
        // such.
        if (AcceptToken(RightBrace))
            return xlxm::CommaEndCompound;
        return Comma;
    case Colon:
        return colon();
    case Star:
    case Ampersand:
        return pointerOperator(code);
    case Greater:
        SaveLexPosition();
        // For "W<(a > b)>" in an expression, "(" raises the depth to 1, so the inner ">" is a
        // relation; ")" brings it back to 0, and the last ">" closes the list.
        if (state.templateArguments && state.templateDepth == 0) {
            state.templateArguments = 0;
            // A nested list has ended, so the enclosing one goes on with the parenthesis depth it
            // had. For "W<W<int> >" the first ">" restores the outer list and the second one ends
            // it.
            if (!state.enclosingTemplateDepths.empty()) {
                state.templateArguments = 1;
                state.templateDepth = state.enclosingTemplateDepths.back();
                state.enclosingTemplateDepths.pop_back();
            }
            state.context = DeclarationContext;
            return xlxm::RightAngle;
        }
        if (InDeclarationContext())
            return xlxm::RightAngle;
        newValueNode(17);
        return xlxm::Relation;
    case Tilde:
        return tilde();
    case Try:
        // A function-try-block inside an open class is recorded from "try" on, like any other
        // member body.
        if (inOpenClassBody() && InDeclarationContext()) {
            SaveLexPosition();
            RecordBody(2);
            return xlxm::SuspendedBody;
        }
        SaveLexPosition();
        return Try;
    case Dot:
    case Arrow: {
        SaveLexPosition();
        // The hook reports whether the selector names a destructor; the parser has a separate
        // token for that case, for "." and "->" alike.
        bool destructor = Installed(LexServices.destructorSelector, "member selection")(&yylval);
        if (code == Dot)
            return destructor ? 297 : 298;
        return destructor ? 299 : 300;
    }
    case ColonColon:
        return globalScope();
    case Ellipsis:
        SaveLexPosition();
        ExpectToken(RightParen);
        yylval.value = readCV() | 0x1000000;
        return xlxm::ArgTerminator;
    default:
        SaveLexPosition();
        return code;
    }
}

} // namespace

// Fetches only when the slot is empty, so repeated calls answer the same token. A pushed-back
// token comes before anything from the input.
int32_t CurrentLexToken() {
    if (state.current.code == NoLexem) {
        if (state.pushed.code != NoLexem) {
            makeCurrent(state.pushed);
            state.pushed = TokenSlot{};
        } else {
            NextRawToken();
        }
    }
    return state.current.code;
}

// Consumes the current token without reading the next. The text of the consumed one stays
// reachable through the previous slot.
void SaveLexPosition() {
    state.previous = state.current;
    state.current = TokenSlot{};
}

int32_t PreviousToken() { return state.previous.code; }

const char *PreviousTokenText() {
    return state.previous.code == Identifier ? state.previous.text.c_str() : nullptr;
}

// Steps back by one token: the current one waits in the pushed slot and the previous one is
// current again. There is a single pushed slot, so a second step back before the first is read
// would overwrite it.
void PushBackToken() {
    state.pushed = state.current;
    makeCurrent(state.previous);
}

int AcceptToken(int32_t code) {
    if (CurrentLexToken() != code)
        return 0;
    SaveLexPosition();
    return 1;
}

int AcceptIdentifier() { return AcceptToken(Identifier); }

// On a mismatch the error is reported but the unexpected token stays current, so the parser
// continues from it.
void ExpectToken(int32_t code) {
    if (AcceptToken(code))
        return;
    Error(406, nullptr, TokenText(code));
    SetTokenText("", 0);
}

void ExpectIdentifier() {
    if (!AcceptIdentifier())
        Error(0, nullptr, "Identifier expected");
}

int32_t NextRawToken() {
    int32_t code;
    do {
        // The order matters. Buffered tokens were read ahead of the replayed body or the source,
        // so they must be handed out before either goes on. The end mark of a recorded body is
        // dropped, and the choice is made afresh for the token after it.
        if (AmbiguityReading)
            code = ReadBufferedToken();
        else if (Replaying())
            code = NextReplayToken();
        else
            code = ScanToken();
    } while (code == xlxm::EndSuspended);
    SetCurrentTokenFromText(code);
    return code;
}

void SetCurrentTokenFromText(int32_t code) {
    TokenSlot slot;
    slot.code = code;
    // Copied by size, not up to a zero byte, because a string token carries a binary length and
    // may contain zeros.
    slot.text.assign(TokenSpelling(), TokenSpellingSize());
    if (code == Identifier)
        slot.hash = HashName(slot.text.c_str());
    state.current = slot;
}

void SkipToToken(int32_t code) {
    for (;;) {
        int32_t next = consume();
        if (next == code)
            return;
        if (next == EndOfInput)
            Fatal(4, nullptr);
    }
}

// Called with the opener already consumed. For "a { b } c }" the inner brace raises the depth to
// 1, its "}" lowers it to 0, and the last "}" finds 0 and ends the skip. A closer without a known
// opener returns without reading anything.
void SkipBalanced(int32_t closer) {
    int32_t opener;
    switch (closer) {
    case RightBrace:
        opener = LeftBrace;
        break;
    case RightParen:
        opener = LeftParen;
        break;
    case RightBracket:
        opener = LeftBracket;
        break;
    case Greater:
        opener = Less;
        break;
    default:
        return;
    }
    for (int depth = 0;;) {
        int32_t next = consume();
        if (next == EndOfInput)
            Fatal(4, nullptr);
        if (next == opener)
            ++depth;
        else if (next == closer && depth-- == 0)
            return;
    }
}

// Puts an identifier made by the caller in place of the current token; a null spelling counts as
// empty. Its name record is looked up only when asked for.
void SetIdentifierToken(const char *spelling) {
    TokenSlot slot;
    slot.code = Identifier;
    slot.text = spelling != nullptr ? spelling : "";
    slot.hash = HashName(slot.text.c_str());
    makeCurrent(slot);
}

// Makes up the access keyword that a class body starts with. It overwrites the current slot, so
// the token there must have been consumed first. Both codes lie in the table's range and take the
// same path as a written keyword.
void PushDefaultAccess(uint32_t classKey) {
    TokenSlot slot;
    slot.code = classKey == 0x80000 ? 457 : 458;
    slot.text = TokenText(slot.code);
    makeCurrent(slot);
}

const char *CurrentTokenText() {
    CurrentLexToken();
    return state.current.text.c_str();
}

size_t CurrentTokenSize() {
    CurrentLexToken();
    return state.current.text.size();
}

NameRecord *CurrentTokenName() {
    if (CurrentLexToken() != Identifier)
        return nullptr;
    // Looked up once and kept in the slot, so asking again costs no second search.
    if (state.current.name == nullptr)
        state.current.name = FindOrAddName(state.current.text.c_str());
    return state.current.name;
}

void SetParseContext(int32_t context) { state.context = context; }
int32_t ParseContext() { return state.context; }
bool InMemberDeclaration() { return state.context == MemberDeclarationContext; }
bool InBaseList() { return state.context == BaseListContext; }
bool InDeclarationContext() {
    return state.context == MemberDeclarationContext || state.context == DeclarationContext;
}
bool InCtorInitializer() { return state.context == CtorInitializerContext; }
bool InExpressionContext() { return state.context == ExpressionContext; }
bool InEnumeratorList() { return state.context == EnumeratorListContext; }

void SetExprExpected(int flag) { state.exprExpected = flag; }
int IsExprExpected() { return state.exprExpected; }
void SetTypeSpecSeen(int flag) { state.typeSpecSeen = flag; }
int GetTypeSpecSeen() { return state.typeSpecSeen; }
void SetParamListDone(int flag) { state.paramListDone = flag; }
int ParamListDone() { return state.paramListDone; }
void SetNewSeen(int flag) { state.newSeen = flag; }
int NewSeen() { return state.newSeen; }
// A count rather than a flag, so that nested conditional expressions can end one by one.
void EnterCondExpr() { ++state.condDepth; }
void LeaveCondExpr() { --state.condDepth; }
bool InCondExpr() { return state.condDepth > 0; }
void ResetCondExpr() { state.condDepth = 0; }
bool TypenameRead() { return typenameRead; }

bool TemplateArgumentsOpen() { return state.templateArguments != 0; }
// Opening a list inside an open one saves the outer parenthesis depth for the ">" that closes the
// inner one. Passing 0 abandons every enclosing list as well.
void SetTemplateArguments(int flag) {
    if (flag != 0 && state.templateArguments != 0)
        state.enclosingTemplateDepths.push_back(state.templateDepth);
    else if (flag == 0)
        state.enclosingTemplateDepths.clear();
    state.templateArguments = flag;
    state.templateDepth = 0;
}
void SetBitFieldName(int flag) { state.bitField = flag; }
void SetCtorInitPermission(int flag) { state.ctorPermission = flag; }
int ClassKeyPending() { return state.classKeyPending; }
int32_t FriendCount() { return state.friendCount; }
// Stops at zero, so a drop without a matching friend leaves the count unchanged.
void DropFriendCount() {
    if (state.friendCount > 0)
        --state.friendCount;
}
void ClearFriendCount() { state.friendCount = 0; }
void ClearClassHead() { state.classHead = 0; }
int32_t StaticCount() { return state.staticCount; }
int32_t CaseCount() { return state.caseCount; }
void ClearStaticCount() { state.staticCount = 0; }

void ResetSpecifierCounts() { state.friendCount = state.staticCount = 0; }

// Turns the raw tokens into one parser token, often consuming several of them. It calls itself
// again after skipping something, so whatever must happen once per parser token belongs in yylex.
int32_t ExtendedLex() {
    int32_t code = CurrentLexToken();
    if (code >= firstLexem && code <= lastLexem)
        return lexemToken(code);
    switch (code) {
    case Asm:
        return asmDefinition();
    case Class:
    case Struct:
    case Union:
        return classKey(code);
    case Delete:
        SaveLexPosition();
        return deleteExpression(65, 67, XOld != 0);
    case Enum:
        return enumKey();
    case Operator:
        SaveLexPosition();
        return Installed(LexServices.operatorName, "operator names")(false, &yylval);
    case Identifier:
        return identifier();
    case Typename:
        return typenameKeyword();
    case Explicit:
        return explicitKeyword();
    default:
        return punctuation(code);
    }
}

// The parser's entry point. The raw token is noted before ExtendedLex reads past it, so that
// yyerror can name where the construct began.
int32_t yylex() {
    tokenNode = nullptr;
    CurrentLexToken();
    state.met = state.current;
    state.metLine = CurrentLine();
    state.metFile = CurrentFile();
    int32_t code = ExtendedLex();
    // Only braces that the parser itself receives are counted. A recorded body arrives as
    // SuspendedBody and leaves the count unchanged. End of input becomes -1.
    if (code == LeftBrace)
        ++braceDepth;
    else if (code == RightBrace || code == xlxm::CommaEndCompound)
        --braceDepth;
    return code == EndOfInput ? -1 : code;
}

int32_t BraceDepth() { return braceDepth; }

// For error recovery. The braces skipped here do not pass through yylex, so the loop lowers the
// count itself, one closing brace at a time.
void SkipBracesAbove(int32_t depth) {
    for (; braceDepth > depth; --braceDepth)
        SkipBalanced(RightBrace);
}

void yyerror(const char *message, const char *extra) {
    static const char *const phrases[] = {
        nullptr,           nullptr,          " in member declaration", " in ctor-initializer",
        " in declaration", " in expression", " in template argument"};
    std::string text = message != nullptr ? message : "";
    // Contexts 2 to 6 have a phrase of their own, which takes the place of the caller's extra
    // text.
    if (state.context >= 2 && state.context <= 6)
        text += phrases[state.context];
    else if (extra != nullptr)
        text += extra;
    // The token the parser met; before the first token, the one the lexer holds.
    const TokenSlot *token = state.met.code != NoLexem        ? &state.met
                             : state.current.code != NoLexem  ? &state.current
                             : state.previous.code != NoLexem ? &state.previous
                                                              : nullptr;
    if (token != nullptr) {
        text += " before `";
        text += token->code == Identifier ? token->text.c_str() : TokenText(token->code);
        text += '\'';
    }
    // Only the met token has a recorded position. For it the line and file are switched while the
    // error is reported and then put back, since the lexer may have read further on.
    if (token != &state.met) {
        Error(0, nullptr, text.c_str());
        return;
    }
    uint32_t line = CurrentLine();
    int32_t file = CurrentFile();
    SetCurrentLine(state.metLine);
    SetCurrentFile(state.metFile);
    Error(0, nullptr, text.c_str());
    SetCurrentLine(line);
    SetCurrentFile(file);
}

namespace {

// A jump seen before its label was defined. The jumps form a list that hangs from the label
// object, newest first.
struct PendingJump {
    Node *jump;
    PendingJump *next;
};
constexpr int labelDefinedCell = 5, labelNodeCell = 6, labelPendingCell = 7;

} // namespace

// Serves jumps and definitions alike; a node of kind 39 is the definition. For "goto L; L:" the
// jump creates the label object and waits in its list, then the definition writes itself into the
// jump's node and empties the list. Null is answered, and the node freed, outside a function,
// without a name, or for a second definition.
Node *DeclareLabel(NameRecord *name, Node *node) {
    // Labels are entered in the function's block, not the innermost one, so a jump reaches them
    // from any nested block.
    Object function = FindFunctionScope();
    Block block = function != nullptr ? getBlock(function) : nullptr;
    if (block == nullptr || name == nullptr) {
        FreeNode(node);
        return nullptr;
    }
    // Labels have a name space of their own: a variable, type or tag of the same name declared
    // in the block does not hide the label object on the name's chain.
    Object label = LookupInTree(block, name);
    while (label != nullptr && objKind(label) != 12)
        label = cellPtr<Cell>(label, 2);
    if (label == nullptr) {
        label = NewObject(block, 12);
        setCellPtr(label, 1, name);
        InsertName(block, label);
    }
    node->object = label;
    if (node->kind != 39) {
        // The label is already defined, so a backward jump gets its target at once and no list
        // entry is needed.
        if (cellInt(label, labelDefinedCell) != 0) {
            node->object = cellPtr<Node>(label, labelNodeCell);
            return node;
        }
        auto *pending = static_cast<PendingJump *>(MemAlloc(sizeof(PendingJump)));
        *pending = {node, cellPtr<PendingJump>(label, labelPendingCell)};
        setCellPtr(label, labelPendingCell, pending);
        // The label's definition will write into the jump's node: a token discarded by error
        // recovery must not release it.
        if (node == tokenNode)
            tokenNode = nullptr;
        return node;
    }
    if (cellInt(label, labelDefinedCell) != 0) {
        Error(42, nullptr, name->text);
        FreeNode(node);
        return nullptr;
    }
    setCellInt(label, labelDefinedCell, 1);
    setCellPtr(label, labelNodeCell, node);
    for (auto *pending = cellPtr<PendingJump>(label, labelPendingCell); pending != nullptr;) {
        // Read before the entry is released, because the entry holds the link to the next one.
        PendingJump *next = pending->next;
        pending->jump->object = node;
        MemFree(pending, sizeof(PendingJump));
        pending = next;
    }
    setCellPtr<PendingJump>(label, labelPendingCell, nullptr);
    return node;
}

// There is room for one position: a second save before the restore replaces the first.
void SaveLinePosition() {
    state.savedLine = CurrentLine();
    state.savedFile = CurrentFile();
}

void RestoreLinePosition() {
    SetCurrentLine(state.savedLine);
    SetCurrentFile(state.savedFile);
}

// Returns the lexer to its starting state for a new run, including the look-ahead buffer and the
// replay, which would otherwise hand out tokens of the last run. The installed hooks stay in
// place.
void LexStart() {
    state = LexState{};
    braceDepth = 0;
    yylval = TokenValue{};
    ResetAmbiguityBuffer();
    ResetReplay();
}

void InitTokenState() { LexStart(); }

void NoteTokenNode(Node *node) { tokenNode = node; }

// Frees the node only while yylval still carries it. If the value has changed since, the node has
// been freed or has passed to another owner, and only the note is dropped.
void DiscardToken() {
    if (tokenNode != nullptr && yylval.value == reinterpret_cast<intptr_t>(tokenNode))
        FreeTree(tokenNode, true);
    tokenNode = nullptr;
}

TokenSource ExtendedLexerSource() { return TokenSource{yylex, yyerror, &yylval, DiscardToken}; }

} // namespace kvfront

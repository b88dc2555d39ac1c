// The scanner: white space, comments, punctuators, identifiers (with universal character names
// and characters of the source code page), include names, and the text services of the
// preprocessor: splitting a text, stringizing and pasting.
//
// Literals and numbers go to the readers in LexanLiteral.cpp. Identifier, comment and include
// texts are assembled in reused buffers that grow, so input of any length fits.

#include "compiler/front/lexer/ScannerState.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/base/kernel/Options.h"
#include "compiler/base/numeric/f80.h"
#include "compiler/tree/TreeMemory.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace QOR::FEC {

namespace {

enum ScanBits { whiteSpace = 1, endOfLine = 2 };

bool isBasicStart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' ||
           (c == '$' && getFeature(featureDollar));
}
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isBasicContinue(char c) { return isBasicStart(c) || isDigit(c); }
// isBasicContinue with the dollar feature read once for a run.
bool isBasicRun(char c, bool dollar) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || isDigit(c) ||
           (c == '$' && dollar);
}
struct Range {
    uint32_t first, last;
};

// C++11 Annex E.1 [charname.allowed].
constexpr Range allowedRanges[] = {
    {0xA8, 0xA8},       {0xAA, 0xAA},       {0xAD, 0xAD},       {0xAF, 0xAF},
    {0xB2, 0xB5},       {0xB7, 0xBA},       {0xBC, 0xBE},       {0xC0, 0xD6},
    {0xD8, 0xF6},       {0xF8, 0xFF},       {0x100, 0x167F},    {0x1681, 0x180D},
    {0x180F, 0x1FFF},   {0x200B, 0x200D},   {0x202A, 0x202E},   {0x203F, 0x2040},
    {0x2054, 0x2054},   {0x2060, 0x206F},   {0x2070, 0x218F},   {0x2460, 0x24FF},
    {0x2776, 0x2793},   {0x2C00, 0x2DFF},   {0x2E80, 0x2FFF},   {0x3004, 0x3007},
    {0x3021, 0x302F},   {0x3031, 0x303F},   {0x3040, 0xD7FF},   {0xF900, 0xFD3D},
    {0xFD40, 0xFDCF},   {0xFDF0, 0xFE44},   {0xFE47, 0xFFFD},   {0x10000, 0x1FFFD},
    {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD}, {0x40000, 0x4FFFD}, {0x50000, 0x5FFFD},
    {0x60000, 0x6FFFD}, {0x70000, 0x7FFFD}, {0x80000, 0x8FFFD}, {0x90000, 0x9FFFD},
    {0xA0000, 0xAFFFD}, {0xB0000, 0xBFFFD}, {0xC0000, 0xCFFFD}, {0xD0000, 0xDFFFD},
    {0xE0000, 0xEFFFD},
};
// C++11 Annex E.2 [charname.disallowed]: allowed, but not at the start.
constexpr Range initialDisallowed[] = {
    {0x300, 0x36F}, {0x1DC0, 0x1DFF}, {0x20D0, 0x20FF}, {0xFE20, 0xFE2F}};

template <size_t N> bool inRanges(uint32_t cp, const Range (&ranges)[N]) {
    for (const Range &r : ranges)
        if (cp >= r.first && cp <= r.last)
            return true;
    return false;
}

scan::ScannerState &st() { return scan::state(); }

using scan::isPlain;

// A universal character name at the current place: its length in characters (6 or 10) and its
// code point, or 0 when the backslash stands alone. Read without consuming.
int ucnAt(uint32_t *cp) {
    if (getFeature(featureBasicIdentifiers))
        return 0;
    const char *p;
    if (scan::peekAt(st().srcPtr, &p) != '\\')
        return 0;
    char kind = scan::peekAt(p, &p);
    int digits = kind == 'u' ? 4 : kind == 'U' ? 8 : 0;
    if (digits == 0)
        return 0;
    uint32_t value = 0;
    for (int i = 0; i < digits; ++i) {
        int h = IRI::xdigval(scan::peekAt(p, &p));
        if (h < 0)
            return 0;
        value = value << 4 | static_cast<uint32_t>(h);
    }
    *cp = value;
    return digits + 2;
}

// Whether the current character, or the universal character name there, may start (or
// continue) an identifier; *width receives the characters it takes, *cp its code point when it
// is not basic.
bool identifierCharHere(bool start, int *width, uint32_t *cp) {
    char c = scan::currChar();
    *cp = 0;
    *width = 1;
    if (start ? isBasicStart(c) : isBasicContinue(c))
        return true;
    if (getFeature(featureBasicIdentifiers))
        return false;
    if (c == '\\') {
        *width = ucnAt(cp);
        return *width != 0 && identifierCodePoint(*cp, start);
    }
    if (static_cast<unsigned char>(c) < 0x80)
        return false;
    *cp = sourceCodePoint(static_cast<unsigned char>(c));
    return identifierCodePoint(*cp, start);
}

void appendUcn(std::string &text, uint32_t cp) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, cp < 0x10000 ? "\\u%04X" : "\\U%08X", cp);
    text += buffer;
}

Lexem *identifier(const FTB::SourcePos &start) {
    scan::ScannerState &s = st();
    // Most identifiers are a run of basic characters, taken straight from the buffer; a splice,
    // trigraph, universal character name or other code-page character goes the long way.
    const char *begin = s.srcPtr, *end = begin;
    if (isBasicStart(*end)) {
        const bool dollar = getFeature(featureDollar);
        for (++end; isBasicRun(*end, dollar); ++end) {
        }
    }
    s.srcPtr = end;
    int width;
    uint32_t cp;
    // After the run, a plain character below 0x80 cannot continue the name.
    const bool ended = isPlain(*end) && static_cast<unsigned char>(*end) < 0x80;
    if (end != begin && (ended || !identifierCharHere(false, &width, &cp))) {
        scan::updatePos();
        Lexem *lexem = new (IRI::AllocTTT) Lexem(LEX_IDENTIFIER, start.file, start.line, start.col);
        lexem->setText(begin, static_cast<size_t>(end - begin));
        return lexem;
    }
    static std::string text;
    text.assign(begin, end);
    bool first = end == begin;
    while (identifierCharHere(first, &width, &cp)) {
        char c = scan::currChar();
        if (c == '\\') { // a universal character name as it was written
            for (int i = 0; i < width; ++i)
                text += scan::takeChar();
        } else if (cp != 0) {
            appendUcn(text, cp);
            scan::takeChar();
        } else {
            text += scan::takeChar();
        }
        first = false;
    }
    scan::updatePos();
    return new (IRI::AllocTTT)
        Lexem(LEX_IDENTIFIER, text.c_str(), start.file, start.line, start.col);
}

// A backslash: a universal character name starts an identifier or is ILLEGAL; otherwise the
// backslash lexem.
Lexem *backslash(const FTB::SourcePos &start) {
    uint32_t cp;
    int width = ucnAt(&cp);
    if (width == 0) {
        move();
        return createLexem(LEX_BACKSLASH, start.file, start.line, start.col);
    }
    if (identifierCodePoint(cp, true))
        return identifier(start);
    std::string name;
    for (int i = 0; i < width; ++i)
        name += scan::takeChar();
    scan::updatePos();
    Lexem *lexem =
        new (IRI::AllocTTT) Lexem(LEX_ILLEGAL, name.c_str(), start.file, start.line, start.col);
    lexem->len = '\\';
    if (cp >= 0xD800 && cp <= 0xDFFF)
        MakeErrorLexem(errorBadUcn, lexem);
    return lexem;
}

// Skips white space before a lexem; answers the ScanBits seen.
int Scan() {
    scan::ScannerState &s = st();
    int result = 0;
    for (;;) {
        const char *after;
        char c = scan::peekAt(s.srcPtr, &after);
        switch (c) {
        case '\0':
            if (!scan::inLineBuffer(after)) { // a line feed inside a private text
                if (*after == '\n') {
                    s.srcPtr = after + 1;
                    result |= whiteSpace;
                    continue;
                }
                return result;
            }
            if (!s.byteBeforeWasZero) {
                s.byteBeforeWasZero = true;
                return result | endOfLine;
            }
            readLine(false);
            s.byteBeforeWasZero = false;
            continue;
        case ' ':
        case '\t':
        case '\v': {
            // A run of blanks at once; lexem_ counts the position after it.
            const char *p = s.srcPtr + 1;
            while (*p == ' ' || *p == '\t' || *p == '\v')
                ++p;
            s.srcPtr = after == s.srcPtr + 1 ? p : after;
            result |= whiteSpace;
            continue;
        }
        case '\f':
            move();
            return result | whiteSpace | endOfLine;
        case '\r':
            move();
            continue;
        default:
            return result;
        }
    }
}

Lexem *punctuator(int32_t code, int length, const FTB::SourcePos &start, bool digraph = false) {
    for (int i = 0; i < length; ++i)
        scan::takeChar();
    scan::updatePos();
    Lexem *lexem = createLexem(code, start.file, start.line, start.col);
    if (digraph)
        lexem->add = ADD_DIGRAPH;
    return lexem;
}

// The current character and those after it, through the character reader, without consuming;
// the third and fourth are read only when a punctuator asks for them.
struct Ahead {
    char c[4];
    const char *after;
    Ahead() {
        const char *p = st().srcPtr;
        c[0] = scan::peekAt(p, &p);
        c[1] = scan::peekAt(p, &after);
    }
    char operator[](int i) {
        const char *p = after;
        char x = '\0';
        for (int k = 2; k <= i; ++k)
            x = scan::peekAt(p, &p);
        return x;
    }
};

// Reads a comment that starts at the current "/" (line with `line`), answers it as a COMMENT
// lexem when comments are kept, else null. A block comment that meets the end of file reports
// error 4 and gives no lexem.
Lexem *comment(bool line, const FTB::SourcePos &start) {
    static std::string text;
    text.assign(line ? "//" : "/*");
    scan::takeChar();
    scan::takeChar();
    if (line) {
        // To the line end, or to the end of file of a last line without one.
        for (char c = scan::currChar(); c != '\0' && c != scan::END_OF_FILE; c = scan::currChar()) {
            text += scan::takeChar();
            scan::takeRun(text, [](char) { return true; });
        }
    } else {
        for (;;) {
            char c = scan::currChar();
            if (c == scan::END_OF_FILE) {
                scan::updatePos();
                MakeError(errorEndOfFile);
                return nullptr;
            }
            if (c == '*' && nextSym() == '/') {
                scan::takeChar();
                scan::takeChar();
                text += "*/";
                break;
            }
            if (c != '\0') {
                text += scan::takeChar();
                scan::takeRun(text, [](char x) { return x != '*'; });
                continue;
            }
            // The end of a line: the comment goes on in the next one, whose first characters may
            // be the closing "*/".
            const char end = skipLineEnd();
            if (end == '\n')
                text += end;
            else if (end == scan::END_OF_FILE) {
                scan::updatePos();
                MakeError(errorEndOfFile);
                return nullptr;
            }
        }
    }
    scan::updatePos();
    if (!getFeature(featureMsComments))
        st().commentBefore = true;
    if (!optKeepComments() && !optTranslateComments())
        return nullptr;
    return new (IRI::AllocTTT) Lexem(LEX_COMMENT, text.c_str(), start.file, start.line, start.col);
}

// The lexem at the current character, which is not white space; null for a dropped comment.
Lexem *scanLexem(const FTB::SourcePos &at) {
    Ahead a;
    char c = a.c[0], n = a.c[1];
    auto c_ = [] { return getFeature(featureNoCppKeywords); };
    auto p = [&at](int32_t code, int length, bool digraph = false) {
        return punctuator(code, length, at, digraph);
    };
    switch (c) {
    case scan::END_OF_FILE:
        return createLexem(LEX_EOF, at.file, at.line, at.col);
    case '!':
        return n == '=' ? p(LEX_NE, 2) : p(TOK_NOT, 1);
    case '"':
    case '\'':
        return Literal();
    case '#':
        if (st().afterNewLine)
            return p(LEX_STARTING_HASH, 1);
        return n == '#' ? p(LEX_PASTE, 2) : p(LEX_INNER_HASH, 1);
    case '%':
        if (n == '=')
            return p(LEX_MOD_ASSIGN, 2);
        if (n == '>')
            return p(TOK_RBRACE, 2, true);
        if (n == ':')
            return a[2] == '%' && a[3] == ':' ? p(LEX_PASTE, 4, true) : p(LEX_INNER_HASH, 2, true);
        return p(LEX_PERCENT, 1);
    case '&':
        return n == '&' ? p(TOK_ANDAND, 2) : n == '=' ? p(LEX_AND_ASSIGN, 2) : p(TOK_AMP, 1);
    case '(':
        return p(TOK_LPAREN, 1);
    case ')':
        return p(TOK_RPAREN, 1);
    case ',':
        return p(TOK_COMMA, 1);
    case ';':
        return p(TOK_SEMICOLON, 1);
    case '?':
        return p(TOK_QUESTION, 1);
    case '[':
        return p(TOK_LBRACKET, 1);
    case ']':
        return p(TOK_RBRACKET, 1);
    case '{':
        return p(TOK_LBRACE, 1);
    case '}':
        return p(TOK_RBRACE, 1);
    case '~':
        return p(TOK_TILDE, 1);
    case '*':
        return n == '=' ? p(LEX_MUL_ASSIGN, 2) : p(TOK_STAR, 1);
    case '+':
        return n == '+' ? p(TOK_INC, 2) : n == '=' ? p(LEX_ADD_ASSIGN, 2) : p(LEX_PLUS, 1);
    case '-':
        if (n == '-')
            return p(TOK_DEC, 2);
        if (n == '=')
            return p(LEX_SUB_ASSIGN, 2);
        if (n == '>')
            return a[2] == '*' && !c_() ? p(LEX_ARROW_STAR, 3) : p(LEX_ARROW, 2);
        return p(LEX_MINUS, 1);
    case '.':
        if (isDigit(n))
            return PpNumber();
        if (n == '*' && !c_())
            return p(LEX_DOT_STAR, 2);
        if (n == '.' && a[2] == '.')
            return p(TOK_ELLIPSIS, 3);
        return p(LEX_DOT, 1);
    case '/':
        if (n == '=')
            return p(LEX_DIV_ASSIGN, 2);
        if (n == '/' || n == '*')
            return comment(n == '/', at);
        return p(LEX_SLASH, 1);
    case ':':
        if (n == ':' && !c_())
            return p(LEX_COLONCOLON, 2);
        return n == '>' ? p(TOK_RBRACKET, 2, true) : p(TOK_COLON, 1);
    case '<':
        if (n == '=')
            return p(LEX_LE, 2);
        if (n == '<')
            return a[2] == '=' ? p(LEX_SHL_ASSIGN, 3) : p(LEX_SHL, 2);
        if (n == ':')
            return p(TOK_LBRACKET, 2, true);
        if (n == '%')
            return p(TOK_LBRACE, 2, true);
        return p(LEX_LESS, 1);
    case '=':
        return n == '=' ? p(LEX_EQ, 2) : p(TOK_ASSIGN, 1);
    case '>':
        if (n == '=')
            return p(LEX_GE, 2);
        if (n == '>')
            return a[2] == '=' ? p(LEX_SHR_ASSIGN, 3) : p(LEX_SHR, 2);
        return p(TOK_GREATER, 1);
    case '^':
        return n == '=' ? p(LEX_XOR_ASSIGN, 2) : p(TOK_XOR, 1);
    case '|':
        return n == '|' ? p(TOK_OROR, 2) : n == '=' ? p(LEX_OR_ASSIGN, 2) : p(TOK_OR, 1);
    case 'L':
    case 'R':
    case 'U':
    case 'u': {
        Lexem *literal = nullptr;
        if (tryLiteral(c, &literal))
            return literal;
        return identifier(at);
    }
    case '\\':
        return backslash(at);
    default:
        break;
    }
    if (isDigit(c))
        return PpNumber();
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_')
        return identifier(at);
    int width;
    uint32_t cp;
    if (identifierCharHere(true, &width, &cp))
        return identifier(at);
    scan::takeChar();
    scan::updatePos();
    Lexem *illegal = createLexem(LEX_ILLEGAL, at.file, at.line, at.col);
    illegal->len = static_cast<unsigned char>(c);
    return illegal;
}

// Skips the rest of an include line: to its end, a block comment in it to its "*/", which may
// stand on a later line, even at its start.
void skipRestOfLine() {
    for (;;) {
        char c = scan::currChar();
        if (c == '\0' || c == scan::END_OF_FILE)
            break;
        if (c == '/' && nextSym() == '*') {
            scan::takeChar();
            scan::takeChar();
            for (c = scan::currChar(); !(c == '*' && nextSym() == '/'); c = scan::currChar()) {
                if (c == scan::END_OF_FILE || (c == '\0' && skipLineEnd() == scan::END_OF_FILE)) {
                    scan::updatePos();
                    return;
                }
                if (c != '\0')
                    scan::takeChar();
            }
            scan::takeChar();
        }
        scan::takeChar();
    }
    scan::updatePos();
}

// The name of an #include in open ... close form into name, the rest of the line skipped; false
// (after the error, if any) when the form is not there. start receives the name's position.
bool includeNameText(char open, char close, std::string &name, FTB::SourcePos &start) {
    scan::updatePos();
    start = currPos();
    for (char c = scan::currChar(); c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r';
         c = scan::currChar())
        move();
    if (scan::currChar() != open)
        return false;
    move();
    name.clear();
    for (;;) {
        scan::takeRun(name, [close](char c) { return c != close; });
        char c = scan::currChar();
        if (c == close)
            break;
        if (c == scan::END_OF_FILE) {
            MakeError(errorEndOfFileInName);
            return false;
        }
        if (c == '\0') {
            MakeError(errorUnterminatedName);
            return false;
        }
        name += scan::takeChar();
    }
    move();
    skipRestOfLine();
    return true;
}

Lexem *includeName(char open, char close) {
    static std::string name;
    FTB::SourcePos start(0, 0, 0);
    if (!includeNameText(open, close, name, start))
        return nullptr;
    return new (IRI::AllocTTT)
        Lexem(LEX_IDENTIFIER, name.c_str(), start.file, start.line, start.col);
}

// Runs the scanner over text, with the scanner's place and flags kept aside.
void scanPrivate(const std::string &text, LexemList *out) {
    scan::ScannerState &s = st();
    std::string buffer = text;
    buffer += scan::END_OF_FILE;
    const char *savedPtr = s.srcPtr;
    bool savedAfter = s.afterNewLine, savedZero = s.byteBeforeWasZero,
         savedComment = s.commentBefore;
    s.srcPtr = buffer.c_str();
    s.afterNewLine = false;
    s.byteBeforeWasZero = false;
    s.commentBefore = false;
    for (;;) {
        Lexem *lexem = lexem_();
        if (lexem->code == LEX_EOF) {
            deleteLexem(lexem);
            break;
        }
        out->push_back(lexem);
    }
    s.srcPtr = savedPtr;
    s.afterNewLine = savedAfter;
    s.byteBeforeWasZero = savedZero;
    s.commentBefore = savedComment;
}

bool isSlash(const Lexem *l) { return l->code == LEX_SLASH; }

} // namespace

bool identifierCodePoint(uint32_t cp, bool start) {
    if (!inRanges(cp, allowedRanges))
        return false;
    return !start || !inRanges(cp, initialDisallowed);
}

Lexem *lexem_() {
    scan::ScannerState &s = st();
    // White space before a dropped comment still separates the lexem after it.
    int spaced = 0;
    for (;;) {
        int bits = Scan() | spaced;
        const FTB::SourcePos at = scan::updatePos();
        if (bits & endOfLine) {
            // A comment before the line end separates nothing on the next line.
            s.afterNewLine = true;
            s.commentBefore = false;
            return createLexem(LEX_NEW_LINE, at.file, at.line, at.col);
        }
        const bool afterBefore = s.afterNewLine;
        if (scan::currChar() != '#')
            s.afterNewLine = false;
        Lexem *lexem = scanLexem(at);
        if (lexem == nullptr) { // a dropped comment
            s.afterNewLine = afterBefore;
            spaced = bits & whiteSpace;
            continue;
        }
        if (lexem->code == LEX_COMMENT)
            return lexem;
        lexem->spaces = (bits & whiteSpace) != 0 || s.commentBefore;
        s.commentBefore = false;
        return lexem;
    }
}

bool SkipPlainLine() {
    scan::ScannerState &s = st();
    const char *after;
    // Where lexem_ made the line end of a full line: at its terminator, with no line read since.
    if (!s.byteBeforeWasZero || !scan::inLineBuffer(s.srcPtr) ||
        scan::peekAt(s.srcPtr, &after) != '\0' || !scan::inLineBuffer(after))
        return false;
    readLine(false);
    s.byteBeforeWasZero = false;
    // Characters that may begin a directive, a comment, a literal, a splice, a trigraph, a line
    // end, a universal character name or a report.
    static constexpr auto risky = [] {
        std::array<bool, 256> table{};
        for (unsigned char c : std::string_view("#%/\"'?\\\f\n"))
            table[c] = true;
        table['\0'] = table[static_cast<unsigned char>(scan::END_OF_FILE)] = true;
        for (int c = 0x80; c < 256; ++c)
            table[static_cast<size_t>(c)] = true;
        return table;
    }();
    const char *end = s.srcLine + s.fill - 1; // the terminator
    if (*end != '\n')
        return false;
    for (const char *p = s.srcLine; p < end; ++p)
        if (risky[static_cast<unsigned char>(*p)])
            return false;
    // As lexem_ leaves it after the line end: at the terminator, the position counted there.
    s.srcPtr = end;
    scan::updatePos();
    s.byteBeforeWasZero = true;
    s.afterNewLine = true;
    s.commentBefore = false;
    return true;
}

Lexem *QCharSequence() { return includeName('"', '"'); }
Lexem *HCharSequence() { return includeName('<', '>'); }

bool IncludeNameText(bool system, std::string &name) {
    FTB::SourcePos start(0, 0, 0);
    return system ? includeNameText('<', '>', name, start) : includeNameText('"', '"', name, start);
}

void ParseLexems(LexemList *out, const char *text) {
    for (Lexem *lexem : *out)
        deleteLexem(lexem);
    out->clear();
    scanPrivate(text, out);
}

std::string Stringize(const char *text) {
    std::string out;
    for (; *text != '\0'; ++text) {
        if (*text == '"' || *text == '\\')
            out += '\\';
        out += *text;
    }
    return out;
}

std::string StringizedText(const LexemList &in) {
    std::string text = "\"";
    bool first = true, placeholderSpaces = false;
    for (const Lexem *lexem : in) {
        if (lexem->code == LEX_NO_LEXEM) {
            placeholderSpaces = placeholderSpaces || lexem->spaces;
            continue;
        }
        if (!first && (lexem->spaces || placeholderSpaces))
            text += ' ';
        placeholderSpaces = false;
        first = false;
        if (lexem->code == LEX_PP_STRING || lexem->code == LEX_PP_CHARACTER)
            text += Stringize(lexemId(lexem));
        else
            text += lexemText(lexem);
    }
    text += '"';
    return text;
}

void Stringize(LexemList *in, LexemList *out) { ParseLexems(out, StringizedText(*in).c_str()); }

void Concatenate(const Lexem *a, const Lexem *b, LexemList *out) {
    const bool leftEmpty = a->code == LEX_NO_LEXEM, rightEmpty = b->code == LEX_NO_LEXEM;
    if (leftEmpty || rightEmpty) {
        if (!(leftEmpty && rightEmpty))
            out->push_back(createLexem(leftEmpty ? b : a));
        return;
    }
    // "/" with "/" or "*" is no comment: with featureCommentPaste a comment introducer, else both
    // operands; with "/=" or "*=" (which would scan as a comment swallowing both) both operands.
    // Operands kept apart are spaced, so that written out they never read as a comment.
    if (isSlash(a) && (isSlash(b) || b->code == TOK_STAR || b->code == LEX_DIV_ASSIGN ||
                       b->code == LEX_MUL_ASSIGN)) {
        if (getFeature(featureCommentPaste) && (isSlash(b) || b->code == TOK_STAR)) {
            Lexem *introducer = createLexem(a);
            introducer->code = LEX_COMMENT_PASTE;
            out->push_back(introducer);
        } else {
            out->push_back(createLexem(a));
            out->push_back(createLexem(b));
            out->back()->spaces = true;
        }
        return;
    }
    std::string joined = lexemText(a);
    joined += lexemText(b);
    LexemList pasted;
    scanPrivate(joined, &pasted);
    for (Lexem *lexem : pasted) // the result stands where the left operand stood
        lexem->pos = a->pos;
    out->splice(out->end(), pasted);
}

Lexem **Concatenate(const Lexem *a, const Lexem *b, Lexem **out, int32_t capacity) {
    LexemList lexems;
    Concatenate(a, b, &lexems);
    int32_t count = 0;
    for (Lexem *lexem : lexems) {
        if (count < capacity - 1)
            out[count++] = lexem;
        else
            deleteLexem(lexem);
    }
    out[count] = nullptr;
    return out + count;
}

} // namespace QOR::FEC

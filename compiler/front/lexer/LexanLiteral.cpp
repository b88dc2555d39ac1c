// Reading character and string literals (raw ones included) and preprocessing numbers out of the
// source. The lexems keep the whole source spelling; conversion comes later (LexanConvert.cpp).

#include "compiler/front/lexer/ScannerState.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/base/numeric/f80.h"
#include "compiler/tree/TreeMemory.h"

#include <cstdio>
#include <string>

namespace QOR::FEC {

namespace {

constexpr int32_t RAW_DELIMITER_LIMIT = 16;

scan::ScannerState &st() { return scan::state(); }

char peekAfter(const char *p, const char **after) { return scan::peekAt(p, after); }

bool isAsciiAlnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

const char *kindPrefix(LiteralKind kind) {
    switch (kind) {
    case utf8Kind:
        return "u8";
    case wideKind:
        return "L";
    case utf16Kind:
        return "u";
    case utf32Kind:
        return "U";
    default:
        return "";
    }
}

// Takes one identifier character at the current place into text, as an identifier spells it:
// basic characters and universal character names as written, any other character of the source
// code page as a universal character name. False, taking nothing, for any other character.
bool takeIdentifierChar(std::string &text, bool start) {
    const char c = scan::currChar();
    const bool basic = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' ||
                       (c == '$' && getFeature(featureDollar)) || (!start && c >= '0' && c <= '9');
    if (basic) {
        text += scan::takeChar();
        return true;
    }
    if (getFeature(featureBasicIdentifiers))
        return false;
    if (c == '\\') {
        const char *p;
        peekAfter(st().srcPtr, &p);
        const char kind = peekAfter(p, &p);
        const int digits = kind == 'u' ? 4 : kind == 'U' ? 8 : 0;
        uint32_t cp = 0;
        for (int i = 0; i < digits; ++i) {
            int h = IRI::xdigval(peekAfter(p, &p));
            if (h < 0)
                return false;
            cp = cp << 4 | static_cast<uint32_t>(h);
        }
        if (digits == 0 || !identifierCodePoint(cp, start))
            return false;
        for (int i = 0; i < digits + 2; ++i)
            text += scan::takeChar();
        return true;
    }
    if (static_cast<unsigned char>(c) < 0x80)
        return false;
    const uint32_t cp = sourceCodePoint(static_cast<unsigned char>(c));
    if (!identifierCodePoint(cp, start))
        return false;
    char name[16];
    std::snprintf(name, sizeof name, cp < 0x10000 ? "\\u%04X" : "\\U%08X", cp);
    text += name;
    scan::takeChar();
    return true;
}

// Takes a user-defined suffix after a literal's closing quote into text; answers its offset in
// text, or -1.
int32_t userSuffix(std::string &text) {
    if (!getFeature(featureUserLiterals))
        return -1;
    const int32_t offset = static_cast<int32_t>(text.size());
    if (!takeIdentifierChar(text, true))
        return -1;
    while (takeIdentifierChar(text, false)) {
    }
    return offset;
}

Lexem *makeTextLexem(int32_t code, const std::string &text, const FTB::SourcePos &at,
                     int32_t suffix) {
    Lexem *lexem = new (IRI::AllocTTT) Lexem(code, text.c_str(), at.file, at.line, at.col);
    if (suffix >= 0)
        lexem->ud = static_cast<char *>(lexem->id) + suffix;
    return lexem;
}

} // namespace

LiteralKind stringKind(int code) {
    switch (code) {
    case LEX_STRING:
        return narrowKind;
    case LEX_UTF8_STRING:
        return utf8Kind;
    case LEX_WIDE_STRING:
        return wideKind;
    case LEX_UTF16_STRING:
        return utf16Kind;
    case LEX_UTF32_STRING:
        return utf32Kind;
    default:
        return noLiteral;
    }
}

bool tryLiteral(char c, Lexem **out) {
    const FTB::SourcePos start = scan::updatePos();
    const char *p;
    peekAfter(st().srcPtr, &p);
    LiteralKind kind = narrowKind;
    switch (c) {
    case 'R':
        break;
    case 'L':
        kind = wideKind;
        break;
    case 'U':
        if (!getFeature(featureUnicodeLiterals))
            return false;
        kind = utf32Kind;
        break;
    case 'u': {
        const bool utf8 = getFeature(featureUtf8Literals);
        if (!utf8 && !getFeature(featureUnicodeLiterals))
            return false;
        const char *q;
        if (utf8 && peekAfter(p, &q) == '8') {
            kind = utf8Kind;
            p = q;
        } else if (getFeature(featureUnicodeLiterals)) {
            kind = utf16Kind;
        } else {
            return false;
        }
        break;
    }
    default:
        return false;
    }
    // p is behind the prefix; for R the prefix is empty and R itself comes next.
    if (c == 'R')
        p = st().srcPtr;
    const char *q;
    const char next = peekAfter(p, &q);
    if (next == 'R') {
        const char *r;
        if (peekAfter(q, &r) != '"')
            return false;
        while (st().srcPtr < r) // the prefix, R and the opening quote
            scan::takeChar();
        *out = rawLiteral(start, kind);
        return true;
    }
    if (c == 'R')
        return false;
    if (next == '"' || (next == '\'' && kind != utf8Kind)) {
        *out = Literal();
        return true;
    }
    return false;
}

Lexem *Literal() {
    const FTB::SourcePos start = scan::updatePos();
    const char *first = st().srcPtr;
    std::string text;
    while (scan::currChar() != '"' && scan::currChar() != '\'') // the prefix
        text += scan::takeChar();
    const char quote = scan::takeChar();
    text += quote;
    const int32_t code = quote == '\'' ? LEX_PP_CHARACTER : LEX_PP_STRING;
    bool closed = false;
    if (quote != '\'' || scan::currChar() != '\'') {
        for (;;) {
            char c = scan::currChar();
            if (c == '\0' || c == scan::END_OF_FILE)
                break;
            text += scan::takeChar();
            if (c == quote) {
                closed = true;
                break;
            }
            if (c == '\\' && scan::currChar() != '\0' && scan::currChar() != scan::END_OF_FILE)
                text += scan::takeChar();
            scan::takeRun(text, [quote](char x) { return x != quote; });
        }
    }
    if (!closed) { // unterminated: give back all but the first character
        st().srcPtr = first;
        char c = scan::takeChar();
        scan::updatePos();
        if (c == 'L')
            return new (IRI::AllocTTT)
                Lexem(LEX_IDENTIFIER, "L", start.file, start.line, start.col);
        Lexem *illegal = createLexem(LEX_ILLEGAL, start.file, start.line, start.col);
        illegal->len = static_cast<unsigned char>(quote);
        return illegal;
    }
    int32_t suffix = userSuffix(text);
    scan::updatePos();
    return makeTextLexem(code, text, start, suffix);
}

Lexem *rawLiteral(FTB::SourcePos start, LiteralKind kind) {
    scan::ScannerState &s = st();
    std::string text = kindPrefix(kind);
    text += "R\"";
    // Characters straight from the buffer: no trigraphs, no splices; lines are read as needed.
    auto next = [&s]() -> int {
        while (*s.srcPtr == '\0' && scan::inLineBuffer(s.srcPtr))
            readLine(false);
        char c = *s.srcPtr;
        if (c == scan::END_OF_FILE || c == '\0')
            return -1;
        ++s.srcPtr;
        return static_cast<unsigned char>(c);
    };
    auto fail = [&s, &start]() {
        s.afterNewLine = false;
        scan::updatePos();
        Lexem *illegal = createLexem(LEX_ILLEGAL, start.file, start.line, start.col);
        MakeErrorLexem(errorBadRaw, illegal);
        return illegal;
    };
    std::string delimiter;
    bool reported = false;
    for (int c = next();; c = next()) {
        if (c < 0)
            return fail();
        if (c == '(')
            break;
        delimiter += static_cast<char>(c);
        if (delimiter.size() > RAW_DELIMITER_LIMIT && !reported) {
            scan::updatePos();
            MakeError(errorLongDelimiter);
            reported = true;
        }
    }
    text += delimiter;
    text += '(';
    const std::string closing = ")" + delimiter + "\"";
    const size_t bodyStart = text.size();
    for (;;) {
        int c = next();
        if (c < 0)
            return fail();
        text += static_cast<char>(c);
        if (text.size() >= bodyStart + closing.size() &&
            text.compare(text.size() - closing.size(), closing.size(), closing) == 0)
            break;
    }
    s.afterNewLine = false;
    scan::updatePos();
    int32_t suffix = userSuffix(text);
    scan::updatePos();
    Lexem *lexem = makeTextLexem(LEX_PP_STRING, text, start, suffix);
    lexem->add = static_cast<int32_t>(delimiter.size());
    return lexem;
}

Lexem *PpNumber() {
    const FTB::SourcePos start = scan::updatePos();
    const bool binaryExponent = getFeature(featureHexFloat);
    std::string text;
    auto exponentChar = [binaryExponent](char c) {
        return c == 'e' || c == 'E' || (binaryExponent && (c == 'p' || c == 'P'));
    };
    for (;;) {
        // A run straight from the buffer; an exponent before a character that is not plain is
        // left to the character reader, which sees the sign through splices.
        scan::ScannerState &s = st();
        const char *begin = s.srcPtr, *end = begin;
        for (char c = *end; isAsciiAlnum(c) || c == '_' || c == '.'; c = *end) {
            if (exponentChar(c)) {
                if (!scan::isPlain(end[1]))
                    break;
                end += end[1] == '+' || end[1] == '-' ? 2 : 1;
            } else {
                ++end;
            }
        }
        s.srcPtr = end;
        char c = scan::currChar();
        if (!isAsciiAlnum(c) && c != '_' && c != '.') {
            if (text.empty()) { // all of the number was one run
                scan::updatePos();
                Lexem *lexem =
                    new (IRI::AllocTTT) Lexem(LEX_PP_NUMBER, start.file, start.line, start.col);
                lexem->setText(begin, static_cast<size_t>(end - begin));
                return lexem;
            }
            text.append(begin, end);
            break;
        }
        text.append(begin, end);
        text += scan::takeChar();
        if (exponentChar(c) && (scan::currChar() == '+' || scan::currChar() == '-'))
            text += scan::takeChar();
    }
    scan::updatePos();
    return new (IRI::AllocTTT)
        Lexem(LEX_PP_NUMBER, text.c_str(), start.file, start.line, start.col);
}

} // namespace QOR::FEC

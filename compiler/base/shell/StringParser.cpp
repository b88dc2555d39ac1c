// The inline-assembly lexer.
//
// Characters are bytes, except that a line feed followed by a carriage return and a universal
// character name (\u and four hexadecimal digits, \U and eight) count as one character each.

#include "compiler/base/shell/StringParser.h"

#include <cctype>

namespace QOR::SHL {

namespace {

bool isHexDigit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// The length of the splice at p, bounded by end: a backslash with a line feed (and a carriage
// return after it), or a backslash with a carriage return; 0 when there is none.
unsigned spliceLength(const char *p, const char *end) {
    if (end - p < 2 || p[0] != '\\')
        return 0;
    if (p[1] == '\n')
        return end - p > 2 && p[2] == '\r' ? 3 : 2;
    return p[1] == '\r' ? 2 : 0;
}

} // namespace

// The length of a complete universal character name at p, or 0.
unsigned StringParser::ucnLength(const char *p) const {
    if (end_ - p < 2 || p[0] != '\\' || (p[1] != 'u' && p[1] != 'U'))
        return 0;
    unsigned length = p[1] == 'u' ? 6 : 10;
    if (end_ - p < static_cast<long>(length))
        return 0;
    for (unsigned i = 2; i < length; ++i)
        if (!isHexDigit(p[i]))
            return 0;
    return length;
}

void StringParser::skipBackSlashNewLine(const char *&p) const {
    while (unsigned length = spliceLength(p, end_))
        p += length;
}

bool StringParser::isWhiteSpace(const char *&p) const {
    skipBackSlashNewLine(p);
    if (p < end_ && (*p == '\t' || *p == '\v' || *p == ' ')) {
        ++p;
        return true;
    }
    return false;
}

bool StringParser::isNewLine(const char *&p) const {
    skipBackSlashNewLine(p);
    if (p < end_ && *p == '\n') {
        ++p;
        if (p < end_ && *p == '\r')
            ++p;
        return true;
    }
    if (p < end_ && *p == '\r') {
        ++p;
        return true;
    }
    return false;
}

bool StringParser::isDigit(const char *&p) const {
    skipBackSlashNewLine(p);
    if (p < end_ && *p >= '0' && *p <= '9') {
        ++p;
        return true;
    }
    return false;
}

bool StringParser::isAlpha(const char *&p) const {
    skipBackSlashNewLine(p);
    if (p >= end_)
        return false;
    if (std::isalpha(static_cast<unsigned char>(*p)) || *p == '_') {
        ++p;
        return true;
    }
    // A backslash before u or U starts a universal character name; without its digits the
    // backslash alone is the letter.
    if (*p == '\\' && end_ - p >= 2 && (p[1] == 'u' || p[1] == 'U')) {
        unsigned length = ucnLength(p);
        p += length ? length : 1;
        return true;
    }
    return false;
}

bool StringParser::nextChar(const char *&p) const {
    if (unsigned length = spliceLength(p, end_)) {
        p += length;
        return false;
    }
    if (p >= end_)
        return true;
    if (*p == '\n' && end_ - p >= 2 && p[1] == '\r')
        p += 2;
    else if (unsigned length = ucnLength(p))
        p += length;
    else
        ++p;
    return true;
}

StringParser::Lexem StringParser::skipLexem(LexemTag tag, const char *end) {
    Lexem lexem(tag, cursor_, static_cast<unsigned>(end - cursor_));
    cursor_ = end;
    return lexem;
}

// The end of the literal whose opening quote is at p. A line end before the closing quote leaves
// the quote alone as a single character; a text that ends first ends the literal.
const char *StringParser::quoted(const char *p, char quote, LexemTag &tag) const {
    const char *open = p++;
    while (true) {
        skipBackSlashNewLine(p);
        if (p >= end_)
            return p;
        if (*p == quote)
            return p + 1;
        if (*p == '\n' || *p == '\r') {
            tag = OtherChar;
            return open + 1;
        }
        nextChar(p);
    }
}

StringParser::Lexem StringParser::nextLexem() {
    if (cursor_ >= end_)
        return Lexem(EndOfText, nullptr, 0);
    const char *p = cursor_;
    skipBackSlashNewLine(p);
    // Splices at the very end carry no character; they still make a lexem so that the text is
    // covered, one that reads as nothing.
    if (p >= end_)
        return skipLexem(WhiteSpace, p);
    if (isNewLine(p))
        return skipLexem(NewLine, p);
    if (isWhiteSpace(p)) {
        while (p < end_ && isWhiteSpace(p))
            continue;
        return skipLexem(WhiteSpace, p);
    }
    if (isDigit(p)) {
        // A number runs over digits, letters and dots; an exponent letter takes a sign with it,
        // so 1e+5 is one number and 1+5 is three lexems.
        while (p < end_) {
            skipBackSlashNewLine(p);
            if (p < end_ && (*p == 'e' || *p == 'E')) {
                ++p;
                skipBackSlashNewLine(p);
                if (p < end_ && (*p == '+' || *p == '-'))
                    ++p;
            } else if (p < end_ && *p == '.') {
                ++p;
            } else if (!isDigit(p) && !isAlpha(p)) {
                break;
            }
        }
        return skipLexem(Number, p);
    }
    if (isAlpha(p)) {
        while (p < end_ && (isAlpha(p) || isDigit(p)))
            continue;
        return skipLexem(Identifier, p);
    }
    if (*p == '"' || *p == '\'') {
        LexemTag tag = *p == '"' ? StringLiteral : CharLiteral;
        const char *end = quoted(p, *p, tag);
        return skipLexem(tag, end);
    }
    nextChar(p);
    return skipLexem(OtherChar, p);
}

std::string StringParser::getValue(const Lexem &lexem) {
    std::string value;
    const char *p = lexem.start;
    const char *end = lexem.start + lexem.length;
    while (p < end) {
        if (unsigned length = spliceLength(p, end))
            p += length;
        else
            value += *p++;
    }
    return value;
}

} // namespace QOR::SHL

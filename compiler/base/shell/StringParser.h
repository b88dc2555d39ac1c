// The lexer of inline-assembly text.
//
// It cuts a text into white space, line ends, identifiers, numbers, quoted literals and single
// characters. The lexems cover the text without gap or overlap, in order, so joining their texts
// gives the text back; callers rely on that to copy everything but the identifiers they rewrite.
// A line splice (a backslash before a line end) is skipped wherever a character is looked at and
// stays inside the lexem it stands in; getValue() leaves it out. The text is not copied and must
// outlive the parser.

#pragma once

#include <string>

namespace QOR::SHL {

class StringParser {
public:
    enum LexemTag {
        WhiteSpace = 0,
        NewLine = 1,
        Identifier = 2,
        Number = 3,
        StringLiteral = 4,
        CharLiteral = 5,
        OtherChar = 6,
        EndOfText = 7,
    };

    struct Lexem {
        LexemTag tag;
        const char *start;
        unsigned length;

        Lexem(LexemTag tag, const char *start, unsigned length)
            : tag(tag), start(start), length(length) {}
    };

    StringParser(const char *text, unsigned length)
        : begin_(text), end_(text + length), cursor_(text) {}

    // The lexem at the cursor; the cursor moves past it. At the end of the text: (EndOfText,
    // null, 0), again on every call.
    Lexem nextLexem();
    // The lexem's characters without its line splices.
    static std::string getValue(const Lexem &lexem);

    // Character tests over a position in the text. The tests skip splices first, then test the
    // character there and move over it when it passes.
    void skipBackSlashNewLine(const char *&p) const;
    bool isWhiteSpace(const char *&p) const;
    bool isNewLine(const char *&p) const;
    bool isDigit(const char *&p) const;
    bool isAlpha(const char *&p) const;
    // Moves over one character, or over one splice and then answers false.
    bool nextChar(const char *&p) const;
    // The lexem from the cursor to end; the cursor moves there.
    Lexem skipLexem(LexemTag tag, const char *end);

private:
    unsigned ucnLength(const char *p) const;
    const char *quoted(const char *p, char quote, LexemTag &tag) const;

    const char *begin_;
    const char *end_;
    const char *cursor_;
};

} // namespace QOR::SHL

// kvfront's source lexer.
//
// A line is read whole (it grows as needed) and scanned through a position in it. At the end of
// the input the buffer holds the byte 26, after a read failure the byte 1; every scan at the end
// gives the end-of-input token again. Integer literals are converted with the x64 operations so
// that values up to 2^64 are judged exactly.

#include "compiler/kvfront/lexparse/Lexer.h"

#include "compiler/kvfront/driver/FileNames.h"
#include "compiler/kvfront/driver/Messages.h"
#include "compiler/kvfront/driver/TokenCodes.h"
#include "compiler/kvfront/lexparse/Source.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace kvfront {

using namespace tok;

// Turns the source stream into token codes on demand. ScanToken drives it: SkipWhite passes
// blanks, comments and line directives and pulls in lines through ReadLine, then scanOne picks a
// scanner by the first character. The code is returned, while the spelling goes to a shared
// buffer, an integer's value to LiteralValue and a name's hash to CurrentHash, so a caller must
// use them before the next scan. The current line and the position in it are file-wide state that
// the scanners advance, which allows one scan at a time. While recording is on, changes of file
// and line come out as tokens of their own.
int32_t CurrentToken = NoLexem;
int32_t CurrentHash = 0;
x64 LiteralValue{};

namespace {

struct Keyword {
    const char *spelling;
    int32_t code;
};

constexpr Keyword keywords[] = {
#define KEYWORD(spelling, code) {spelling, code},
#include "compiler/kvfront/lexparse/Keywords.def"
#undef KEYWORD
};
constexpr int keywordCount = sizeof keywords / sizeof *keywords;
constexpr int hashSize = 7000;

// Each character adds three bits of shift, and the top four bits are folded back so that they are
// cleared before the next shift. For "if" the steps are 105, then 105 * 8 + 102 = 942, which is
// also the slot, being below 7000.
constexpr int32_t hashOf(const char *s) {
    uint32_t h = 0;
    for (; *s != '\0'; ++s) {
        h = h * 8 + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*s)));
        uint32_t g = h & 0xF0000000u;
        if (g != 0)
            h = h ^ (h >> 24) ^ g;
    }
    return static_cast<int32_t>(h % hashSize);
}

// The keyword of each hash value, or -1.
constexpr std::array<int8_t, hashSize> makeKeywordSlots() {
    std::array<int8_t, hashSize> slots{};
    for (int8_t &s : slots)
        s = -1;
    for (int k = 0; k < keywordCount; ++k) {
        int32_t h = hashOf(keywords[k].spelling);
        // The function runs at compile time, where reaching the throw stops the build. A new
        // keyword whose hash is already taken is therefore found by the compiler, and lookup needs
        // no collision chain.
        if (slots[h] != -1)
            throw "two keywords share a hash";
        // The index is kept in a signed byte with -1 for a free slot, so the table can refer to
        // keywords 0 to 127 only.
        slots[h] = static_cast<int8_t>(k);
    }
    return slots;
}
constexpr std::array<int8_t, hashSize> keywordSlots = makeKeywordSlots();

std::string line; // the current line with its newline
size_t pos = 0;   // the scan position in it
std::string text; // the token text
bool recording = false;
bool pendingFile = false;
std::string pendingName;

// Reading past the line gives '\0' instead of failing, so scanners may look ahead without a bounds
// check. A zero byte in the source looks the same; where the difference matters, pos is compared
// with the line's size.
char at(size_t i) { return i < line.size() ? line[i] : '\0'; }
char cur() { return at(pos); }

bool isWhite(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
// Unlike isWhite this leaves out the newline, which keeps a directive's scan on its own line.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r'; }
bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

void lexError(int code, const char *detail) { LexError(code, detail, -1, LexerFile); }
void lexWarning(int code, const char *detail) { LexWarning(code, detail, -1, LexerFile); }

constexpr uint32_t kLargestLine = 2147483647;

// The size test tells the end marker from a byte 26 inside a longer line, which the scanners step
// over.
bool atEndOfInput() { return line.size() == 1 && line[0] == '\x1a'; }

void ReadLine() {
    line.clear();
    pos = 0;
    // Line numbers stop at 2147483647, the largest a line marker may set: reports print them
    // as signed numbers.
    const bool counted = CurrentLine() < kLargestLine;
    if (counted)
        SetCurrentLine(CurrentLine() + 1);
    // With no stream open the result is the same end marker as at the end of a file, but the line
    // count is not stepped back.
    FILE *in = SourceStream();
    if (in == nullptr) {
        line = "\x1a";
        return;
    }
    int c;
    while ((c = std::getc(in)) != EOF) {
        line += static_cast<char>(c);
        if (c == '\n')
            break;
    }
    if (std::ferror(in)) {
        lexError(3, "");
        // The error state is cleared so that the next ReadLine can try the stream again. Any part
        // of the line already read is replaced by the failure marker.
        std::clearerr(in);
        line = "\x01";
    } else if (line.empty()) {
        // The end of input lies on the last line read: a report there names that line.
        line = "\x1a";
        if (counted && CurrentLine() > 1)
            SetCurrentLine(CurrentLine() - 1);
    }
}

void dropLine() { pos = line.size(); }

int32_t scanNumber();

// "# N \"NAME\"" or "#line N \"NAME\"", with the position after the "#".
void LineDirective() {
    if (cur() == ' ') {
        ++pos;
    } else if (line.compare(pos, 4, "line") == 0) {
        pos += 4;
    } else {
        lexWarning(5, "");
        dropLine();
        return;
    }
    while (isBlank(cur()))
        ++pos;
    // kvpp counts lines on past 2147483647 and marks them: a number too large for an int is a
    // line too, kept at the largest. A line 0 would leave the next line without a position.
    const int32_t kind = isDigit(cur()) ? scanNumber() : 0;
    const bool integer = kind == Integer || kind == LongInteger || kind == UnsignedInteger ||
                         kind == LongUnsignedInteger;
    // scanNumber leaves the value in decimal in the token text whatever base it was written in, so
    // base 10 is right here: 010 arrives as "8". Zero also stands for a missing or non-integer
    // number, and all of these get warning 6.
    const unsigned long long number = integer ? std::strtoull(text.c_str(), nullptr, 10) : 0;
    if (number == 0) {
        lexWarning(6, "");
        dropLine();
        return;
    }
    // The number names the line after the directive, and ReadLine adds one before reading it: "#
    // 5" stores 4. Anything above 2147483647 is cut to 2147483648 and stored as 2147483647, which
    // ReadLine no longer increments.
    SetCurrentLine(
        static_cast<uint32_t>(std::min<unsigned long long>(number, kLargestLine + 1ull) - 1));
    while (isBlank(cur()))
        ++pos;
    // A directive without a name changes the line number only; the current file stays.
    if (cur() != '"') {
        dropLine();
        return;
    }
    ++pos;
    std::string name;
    for (;;) {
        char c = cur();
        if (c == '\0' || c == '\n') {
            lexWarning(7, "");
            dropLine();
            return;
        }
        ++pos;
        if (c == '"')
            break;
        // A backslash makes the next character literal, so an escaped quote does not end the name
        // and a doubled backslash gives one. Letters get no special meaning here, unlike in
        // ScanEscape.
        if (c == '\\' && cur() != '\0' && cur() != '\n')
            c = line[pos++];
        name += c;
    }
    // While recording, the name waits for ScanToken to hand it out as a NewFile token, and
    // LexerFile is left alone. If several directives come before the next token, the last name
    // wins.
    if (recording) {
        pendingFile = true;
        pendingName = name;
    } else {
        FileEntry *entry = RegisterFile(name.c_str());
        if (entry == nullptr)
            Fatal(8, "File Table");
        LexerFile = entry->number;
    }
    dropLine();
}

void blockComment() {
    pos += 2;
    for (;;) {
        size_t end = line.find("*/", pos);
        if (end != std::string::npos) {
            pos = end + 2;
            return;
        }
        size_t stop = line.find('\x1a', pos);
        if (stop != std::string::npos) {
            // The position stays on the byte 26, so the next scan returns the end-of-input token.
            pos = stop;
            lexError(4, "in long comment");
            return;
        }
        ReadLine();
        // The failure marker stays in the line for scanOne, which turns it into an Illegal token.
        if (line == "\x01")
            return;
        if (atEndOfInput()) {
            lexError(4, "in long comment");
            return;
        }
    }
}

void SkipWhite() {
    for (;;) {
        while (isWhite(cur()))
            ++pos;
        if (pos >= line.size()) {
            ReadLine();
            while (isWhite(cur()))
                ++pos;
            // A "#" starts a directive only as the first non-blank character of a line read here.
            // Anywhere else it reaches scanOne like other characters. The directive leaves the
            // position at the line's end, so the loop goes on to read the next line.
            if (cur() == '#') {
                ++pos;
                LineDirective();
            }
            continue;
        }
        if (line.compare(pos, 2, "//") == 0) {
            dropLine();
        } else if (line.compare(pos, 2, "/*") == 0) {
            blockComment();
        } else {
            return;
        }
    }
}

std::string ScanDigits() {
    std::string digits;
    while (isDigit(cur()))
        digits += line[pos++];
    return digits;
}

x64 limit64() {
    x64 limit{};
    x64bis(&limit, 64);
    return limit;
}

// Converts hexadecimal or octal digits with shifts of bits; warning 44 for each digit that
// finds the value at 2^64 or above.
void ConvertLiteral(const std::string &digits, int bits, const char *word) {
    x64 limit = limit64();
    LiteralValue = x64{};
    for (char d : digits) {
        // The shift leaves the low bits zero, and a digit fits into them, so adding it cannot
        // carry the value over the limit; testing before the addition is enough. For "1F" the
        // value goes 1, 16, 31.
        x64left(&LiteralValue, bits);
        if (x64cmp(&LiteralValue, &limit) >= 0)
            Warning(44, nullptr, word, digits.c_str());
        x64 digit{};
        char c = static_cast<char>(std::tolower(static_cast<unsigned char>(d)));
        itox64(&digit, c <= '9' ? c - '0' : c - 'a' + 10);
        x64add(&LiteralValue, &digit);
    }
}

void CheckDecimalLiteral(const std::string &digits) {
    const char *stop = atox64(&LiteralValue, digits.c_str());
    x64 limit = limit64();
    // Two signs of a value too large: the conversion stopped with digits left over, or it reached
    // 2^64. The literal is still used after the warning.
    if ((stop != nullptr && isDigit(*stop)) || x64cmp(&LiteralValue, &limit) >= 0)
        Warning(44, nullptr, "decimal", digits.c_str());
}

bool below(int bits) { return x64tst(&LiteralValue) >= 0 && x64hibit(&LiteralValue) < bits; }

// Picks the first kind that holds the value. 2147483647 is an Integer; 2147483648 is a LongInteger
// in decimal, while 0x80000000 is an UnsignedInteger, since only hexadecimal and octal literals
// try the unsigned 32-bit range. From 2^63 on both give LongUnsignedInteger.
int32_t IntegerTokenKind(bool decimal) {
    if (below(31))
        return Integer;
    if (!decimal && below(32))
        return UnsignedInteger;
    return below(63) ? LongInteger : LongUnsignedInteger;
}

int32_t integerLiteral(const std::string &digits) {
    bool decimal = digits[0] != '0';
    if (decimal) {
        CheckDecimalLiteral(digits);
    } else if (digits == "0" && (cur() == 'x' || cur() == 'X')) {
        ++pos;
        std::string hex;
        while (std::isxdigit(static_cast<unsigned char>(cur())))
            hex += line[pos++];
        ConvertLiteral(hex, 4, "hexadecimal");
    } else if (digits.size() > 1) {
        if (digits.find_first_of("89") != std::string::npos) {
            lexError(11, digits.c_str());
            LiteralValue = x64{};
            text = digits;
            return Integer;
        }
        ConvertLiteral(digits, 3, "octal");
    } else {
        LiteralValue = x64{};
    }
    char buffer[X64TOA_BUFFER_SIZE];
    // The token text becomes the decimal form of the value, so 0x1F reads "31" afterwards.
    text = x64toa(&LiteralValue, buffer);
    char s1 = static_cast<char>(std::toupper(static_cast<unsigned char>(cur())));
    char s2 = static_cast<char>(std::toupper(static_cast<unsigned char>(at(pos + 1))));
    if ((s1 == 'L' && s2 == 'U') || (s1 == 'U' && s2 == 'L')) {
        pos += 2;
        return LongUnsignedInteger;
    }
    // A suffix sets the smallest kind, and the value may still raise it: 1L is a LongInteger, but
    // an L on a value of 2^63 or more gives LongUnsignedInteger, as does a U on one of 2^32 or
    // more.
    if (s1 == 'L') {
        ++pos;
        return below(63) ? LongInteger : LongUnsignedInteger;
    }
    if (s1 == 'U') {
        ++pos;
        return below(32) ? UnsignedInteger : LongUnsignedInteger;
    }
    return IntegerTokenKind(decimal);
}

// Expects a digit, or a point followed by a digit. Floating literals are only normalised as text,
// with LiteralValue left untouched: ".5" becomes "0.5", "1." becomes "1.0" and "2e5" becomes
// "2E5".
int32_t scanNumber() {
    std::string digits = ScanDigits();
    char c = cur();
    if (!digits.empty() && c != '.' && c != 'e' && c != 'E')
        return integerLiteral(digits);
    text = digits;
    if (c == '.') {
        if (digits.empty())
            text = "0";
        text += '.';
        ++pos;
        std::string fraction = ScanDigits();
        text += fraction.empty() ? "0" : fraction;
    }
    if (cur() == 'e' || cur() == 'E') {
        ++pos;
        text += 'E';
        if (cur() == '+' || cur() == '-')
            text += line[pos++];
        text += ScanDigits();
        // Without exponent digits the text still ends in "E" or a sign, which is what this test
        // detects.
        if (!isDigit(text.back()))
            lexError(10, "");
    }
    char suffix = static_cast<char>(std::toupper(static_cast<unsigned char>(cur())));
    if (suffix == 'F') {
        ++pos;
        return FloatLiteral;
    }
    if (suffix == 'L') {
        ++pos;
        return LongDoubleLiteral;
    }
    return DoubleLiteral;
}

int hexValue(char c) {
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c <= '9' ? c - '0' : c - 'a' + 10;
}

// The value of the escape after a backslash; the low byte of a value above 255.
char ScanEscape() {
    static const char letters[] = "ntvbrfa\\?'\"";
    static const char values[] = "\n\t\v\b\r\f\a\\?'\"";
    char c = cur();
    // strchr also finds the terminating zero of its string, so a zero character must be kept away
    // from it.
    if (c != '\0') {
        if (const char *p = std::strchr(letters, c)) {
            ++pos;
            return values[p - letters];
        }
    }
    uint32_t value = 0;
    bool big = false; // the value went above 255 at some digit
    if (c == 'x') {
        ++pos;
        while (std::isxdigit(static_cast<unsigned char>(cur()))) {
            value = value * 16 + static_cast<uint32_t>(hexValue(line[pos++]));
            // The flag is remembered per digit because the 32-bit value can wrap: nine hexadecimal
            // digits such as 100000000 end at 0 again.
            big = big || value > 255;
        }
    } else if (c >= '0' && c <= '7') {
        for (int n = 0; n < 3 && cur() >= '0' && cur() <= '7'; ++n)
            value = value * 8 + static_cast<uint32_t>(line[pos++] - '0');
        big = value > 255;
    } else {
        return 0;
    }
    if (big)
        lexWarning(261, "");
    return static_cast<char>(value & 0xFF);
}

int32_t ScanCharConst() {
    ++pos;
    char value;
    if (cur() == '\\') {
        ++pos;
        value = ScanEscape();
    } else {
        value = line[pos++];
    }
    text.assign(1, value);
    if (cur() != '\'')
        lexError(9, "");
    else
        ++pos;
    return Character;
}

// The bytes of a literal up to its closing quote; false when the line ends first (error 7).
bool literalBytes(std::string &bytes, char quote) {
    for (;;) {
        char c = cur();
        if (pos >= line.size() || (c == '\n' && pos + 1 == line.size()) || atEndOfInput()) {
            lexError(7, "");
            return false;
        }
        ++pos;
        if (c == quote)
            return true;
        if (c != '\\') {
            bytes += c;
            continue;
        }
        // A backslash at the end of a line continues the literal: the next line is read and its
        // bytes follow directly, without the newline.
        if (cur() == '\n' || pos >= line.size()) {
            ReadLine();
            continue;
        }
        bytes += ScanEscape();
    }
}

void setStringText(const std::string &bytes) {
    // The text starts with a four-byte length in host byte order that counts one byte more than
    // the contents: for "ab" it holds 3, and the whole text has 6 bytes. It can contain zero
    // bytes, so readers need TokenSpellingSize.
    int32_t length = static_cast<int32_t>(bytes.size() + 1);
    text.assign(reinterpret_cast<const char *>(&length), sizeof length);
    text += bytes;
}

int32_t ScanString() {
    std::string bytes;
    ++pos;
    // Adjacent literals are joined, even across lines and comments: "ab" "cd" gives abcd. Looking
    // for the next one moves the position, and possibly the current line, up to the following
    // token.
    while (literalBytes(bytes, '"')) {
        SkipWhite();
        if (cur() != '"')
            break;
        ++pos;
    }
    setStringText(bytes);
    return String;
}

int32_t ScanWideLiteral(char quote) {
    std::string bytes;
    pos += 2;
    // Only strings go round again, and only with another L" literal; a plain string after a wide
    // one stays a separate token. A wide character keeps all its bytes in the same length-prefixed
    // form.
    while (literalBytes(bytes, quote) && quote == '"') {
        SkipWhite();
        if (cur() != 'L' || at(pos + 1) != '"')
            break;
        pos += 2;
    }
    setStringText(bytes);
    return quote == '"' ? WideString : WideCharacter;
}

int32_t ScanIdentifier() {
    text.clear();
    while (std::isalnum(static_cast<unsigned char>(cur())) || cur() == '_')
        text += line[pos++];
    int32_t code = KeywordLookup(text.c_str());
    return code != 0 ? code : Identifier;
}

struct Operator {
    const char *spelling;
    int32_t code;
};

// scanOne takes the first entry that matches, so a spelling must stand before its own prefixes:
// "<<=" before "<<", and that before "<".
const Operator operators[] = {
#define PUNCTUATOR(spelling, code) {spelling, code},
#include "compiler/kvfront/driver/Punctuators.def"
};

int32_t scanOne() {
    char c = cur();
    char next = at(pos + 1);
    if (c == '\x01') {
        ++pos;
        return Illegal;
    }
    if (c == '\x1a') {
        // At the real end the position stays put, which makes every later scan return the same
        // token.
        if (!atEndOfInput())
            ++pos;
        return EndOfInput;
    }
    if (c == '"')
        return ScanString();
    if (c == '\'')
        return ScanCharConst();
    // This must come before the identifier test, which would otherwise take the L as a name.
    if (c == 'L' && (next == '"' || next == '\''))
        return ScanWideLiteral(next);
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_')
        return ScanIdentifier();
    if (isDigit(c) || (c == '.' && isDigit(next)))
        return scanNumber();
    for (const Operator &op : operators) {
        size_t length = std::strlen(op.spelling);
        if (line.compare(pos, length, op.spelling) == 0) {
            pos += length;
            text = op.spelling;
            return op.code;
        }
    }
    char detail[8];
    // The unsigned byte keeps the octal form at three digits, for example \200 for 0x80, so it
    // fits the eight-byte buffer.
    unsigned char byte = static_cast<unsigned char>(c);
    if (std::isprint(byte))
        std::snprintf(detail, sizeof detail, "`%c'", c);
    else
        std::snprintf(detail, sizeof detail, "\\%03o", byte);
    lexError(13, detail);
    ++pos;
    return Illegal;
}

} // namespace

int32_t HashName(const char *spelling) {
    CurrentHash = hashOf(spelling);
    return CurrentHash;
}

int32_t KeywordLookup(const char *spelling) {
    // The lookup also sets CurrentHash, for ordinary names as well as keywords. A name can share a
    // keyword's slot, so the spelling is compared too; 0 means no keyword.
    int k = keywordSlots[HashName(spelling)];
    return k >= 0 && std::strcmp(keywords[k].spelling, spelling) == 0 ? keywords[k].code : 0;
}

void SetRecording(int on) { recording = on != 0; }

void ResetLexer() {
    // Emptying the line makes the next scan read a fresh one from the stream. The line number and
    // LexerFile are not reset here.
    line.clear();
    pos = 0;
    text.clear();
    recording = false;
    pendingFile = false;
    CurrentToken = NoLexem;
}

int32_t ScanToken() {
    uint32_t before = CurrentLine();
    SkipWhite();
    if (recording) {
        // The marker tokens consume nothing: the real token is still at the position and comes
        // with a later call. They also leave CurrentToken as it was.
        if (pendingFile) {
            pendingFile = false;
            text = pendingName;
            return NewFile;
        }
        if (CurrentLine() != before) {
            text = std::to_string(CurrentLine());
            return NewLine;
        }
    }
    text.clear();
    CurrentToken = scanOne();
    return CurrentToken;
}

// The pointer goes into the shared buffer and holds only until the text next changes.
const char *TokenSpelling() { return text.c_str(); }

size_t TokenSpellingSize() { return text.size(); }

void SetTokenText(const char *bytes, size_t size) { text.assign(bytes, size); }

} // namespace kvfront

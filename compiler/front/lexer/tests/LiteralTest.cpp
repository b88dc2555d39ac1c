// Reading and converting literals and preprocessing numbers.

#include "compiler/front/lexer/tests/ScannerFixture.h"

#include "compiler/front/lexer/tests/TypeWidths.h"
#include "compiler/tree/Ident.h"

#include <clocale>
#include <string>
#include <utility>

using namespace QOR::FEC;
using QOR::FEC::testing::ScannerTest;
using QOR::FEC::testing::Widths;

namespace {

// Feeds source text to the scanner and to the literal and number conversions, then checks the
// code, value, literal operator and diagnostics that result. A test loads text with source, takes
// a lexem with lexem_ and has ProcessLiteral or ProcessPpNumber convert it in place; converted
// does this in one call. Features, type widths and the source locale steer the outcome, so they
// are set before the conversion. Messages gather in host until take removes them, so one left
// untaken would show up in a later check.
class Literals : public ScannerTest {
protected:
    // The first lexem of text, converted as the token layer does.
    Lexem *converted(const std::string &text) {
        source(text + "\n");
        Lexem *l = lexem_();
        // Other codes, such as LEX_ILLEGAL for an unterminated string, come back just as the
        // scanner left them.
        if (l->code == LEX_PP_NUMBER)
            ProcessPpNumber(l);
        else if (l->code == LEX_PP_STRING || l->code == LEX_PP_CHARACTER)
            ProcessLiteral(l, false, noLiteral);
        return l;
    }
    std::string bytes(const Lexem *l) {
        // The len of a converted string counts its terminator and that of a character does not:
        // "ab" has len 3 and 'a' has len 1. Building the result by length keeps zero bytes in the
        // value.
        int32_t n = l->code == LEX_STRING ? l->len - 1 : l->len;
        return std::string(lexemId(l), static_cast<size_t>(n));
    }
    // The code units of a converted literal of any kind, its terminating unit excluded.
    std::u32string units(const Lexem *l) {
        const size_t n =
            static_cast<size_t>(stringKind(l->code) != noLiteral ? l->len - 1 : l->len);
        // Units are read at the width the code implies and widened to 32 bits. Narrow bytes go
        // through unsigned char, or 0xFF would be sign-extended where char is signed.
        std::u32string out;
        for (size_t i = 0; i < n; ++i) {
            if (l->code == LEX_UTF16_STRING || l->code == LEX_CHAR16_CHARACTER)
                out += lexemId16(l)[i];
            else if (l->code == LEX_UTF32_STRING || l->code == LEX_CHAR32_CHARACTER ||
                     l->code == LEX_WIDE_STRING || l->code == LEX_WIDE_CHARACTER)
                out += lexemId32(l)[i];
            else
                out += static_cast<unsigned char>(lexemId(l)[i]);
        }
        return out;
    }
    // The literal operator of a user-defined suffix.
    static const QOR::IRI::XSYM *literalOperator(const std::string &suffix) {
        return QOR::IRI::find_in_hash(("operator \"\" " + suffix).c_str(), false);
    }
    // Checks that said holds each of the comma-separated diagnostics, or nothing when none.
    static void expectSaid(const std::string &said, const std::string &diagnostics,
                           const std::string &context) {
        if (diagnostics.empty()) {
            EXPECT_EQ(said, "") << context;
            return;
        }
        // For "warning 1055,error 1055" the first comma is at 12, so the first piece is 12
        // characters long and the next starts at 13. When no comma is left, npos minus at is still
        // a huge count, which substr cuts to the rest of the string. The pieces may appear in said
        // in any order.
        size_t at = 0;
        for (;;) {
            const size_t comma = diagnostics.find(',', at);
            EXPECT_NE(said.find(diagnostics.substr(at, comma - at)), std::string::npos)
                << context << ": " << said;
            if (comma == std::string::npos)
                break;
            at = comma + 1;
        }
    }
};

TEST_F(Literals, NarrowEscapes) {
    const std::pair<const char *, std::string> cases[] = {
        {R"("\x41")", "A"},
        {R"("\101")", "A"},
        {R"("\1234")", "S4"},
        {R"("a\n\t\\\"")", "a\n\t\\\""},
        {R"("\u0430" "12")", "\xE0"},
        {R"("\u043012")", "\xE0"
                          "12"},
        {R"('a')", "a"},
    };
    for (auto [text, value] : cases) {
        Lexem *l = converted(text);
        EXPECT_EQ(bytes(l), value) << text;
        EXPECT_EQ(host.take(), "") << text;
    }
}

TEST_F(Literals, EscapeDiagnostics) {
    // A hex escape takes as many digits as follow; 0x141 does not fit a narrow character, so its
    // low byte 0x41, the letter A, is kept with a warning.
    EXPECT_EQ(bytes(converted(R"("\x141")")), "A");
    EXPECT_NE(host.take().find("warning 0261"), std::string::npos);
    EXPECT_EQ(bytes(converted(R"("\q")")), "q");
    EXPECT_NE(host.take().find("warning 0436"), std::string::npos);
    EXPECT_EQ(bytes(converted(R"("\e")")), "e");
    EXPECT_NE(host.take().find("warning 0436"), std::string::npos);
    // Feature 158 turns \e from an unknown escape, which merely loses its backslash, into the
    // escape character 0x1B.
    feature(158, true);
    EXPECT_EQ(bytes(converted(R"("\e")")), "\x1B");
    EXPECT_EQ(host.take(), "");
}

TEST_F(Literals, UnicodeKinds) {
    feature(210, true);
    Lexem *u = converted(R"(u"\x141")");
    EXPECT_EQ(u->code, LEX_UTF16_STRING);
    EXPECT_EQ(std::u16string(lexemId16(u), 2), std::u16string(u"\u0141\0", 2));
    EXPECT_EQ(host.take(), "");
    Lexem *raw = converted("uR\"(abc)\"");
    EXPECT_EQ(raw->len, 4);
    EXPECT_EQ(std::u16string(lexemId16(raw)), u"abc");
    Lexem *u32 = converted("U\"\xE0\"");
    EXPECT_EQ(lexemId32(u32)[0], U'\u0430');
    // Two characters between quotes are an error for the u prefix but are accepted in a plain
    // character literal.
    converted("u'ab'");
    EXPECT_NE(host.take().find("error 1063"), std::string::npos);
    converted("'ab'");
    EXPECT_EQ(host.take(), "");
}

TEST_F(Literals, RawStrings) {
    // The body ends only at a parenthesis followed by the whole delimiter and a quote. The first
    // )x is followed by another parenthesis, so it belongs to the body.
    EXPECT_EQ(bytes(converted("R\"x(a)x)x\"")), "a)x");
    EXPECT_EQ(bytes(converted("R\"(a))\"")), "a)");
    EXPECT_EQ(bytes(converted("R\"(a\nb)\"")), "a\nb");
    // Sixteen characters are the longest delimiter accepted; the next case has seventeen.
    converted("R\"0123456789abcdef(a)0123456789abcdef\"");
    EXPECT_EQ(host.take(), "");
    converted("R\"0123456789abcdefg(a)0123456789abcdefg\"");
    EXPECT_NE(host.take().find("error 1061"), std::string::npos);
    EXPECT_EQ(converted("R\"(abc")->code, LEX_ILLEGAL);
    EXPECT_NE(host.take().find("error 1062"), std::string::npos);
    // Splices and trigraphs stay in the body as written.
    EXPECT_EQ(bytes(converted("R\"(a\\\nb?\?=)\"")), "a\\\nb?\?=");
    // A long delimiter is reported once; an end of file inside it gives ILLEGAL without text.
    converted("R\"0123456789abcdefghij(a)0123456789abcdefghij\"");
    // The messages are stored because take empties them and two checks need them. Equal first and
    // last positions mean the error occurs once.
    const std::string said = host.take();
    EXPECT_NE(said.find("error 1061"), std::string::npos);
    EXPECT_EQ(said.find("error 1061"), said.rfind("error 1061"));
    Lexem *open = converted("R\"abc");
    EXPECT_EQ(open->code, LEX_ILLEGAL);
    EXPECT_EQ(open->len, 0);
    EXPECT_NE(host.take().find("error 1062"), std::string::npos);
}

TEST_F(Literals, UnterminatedAndSuffixes) {
    source("\"abc\nLx'q\n");
    Lexem *l = lexem_();
    EXPECT_EQ(l->code, LEX_ILLEGAL);
    // An unterminated literal yields just its opening quote as an illegal lexem, with the
    // character in len.
    EXPECT_EQ(l->len, '"');
    feature(211, true);
    Lexem *ud = converted(R"("ab"_km)");
    EXPECT_EQ(ud->code, LEX_STRING);
    EXPECT_EQ(ud->ud, QOR::IRI::find_in_hash("operator \"\" _km", false));
}

TEST_F(Literals, ConversionLeavesTheProcessLocaleAlone) {
    // With a null name setlocale only reports the current locale. The text is copied because a
    // later call may overwrite the returned buffer.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    // The refused name comes last so that its fallback is still in effect for the check after the
    // loop.
    for (const char *language : {"", "C.UTF-8", "no-such-locale"}) {
        options.setSourceLanguage(language);
        setOptions(&options);
        setSourceLocale();
        converted(R"(u8"\u0430")");
        EXPECT_EQ(std::setlocale(LC_ALL, nullptr), before) << language;
    }
    // A refused name falls back to code page 1251.
    EXPECT_EQ(sourceCodePoint(0xE0), 0x430u);
    options.setSourceLanguage("");
    setOptions(&options);
    setSourceLocale();
}

struct NumberCase {
    const char *text;
    int32_t code;
    const char *value;
    const char *diagnostic;
};

TEST_F(Literals, Numbers) {
    feature(56, true);
    // The same value can get different types: 0xFFFFFFFF may become unsigned int, while decimal
    // 4294967295 moves on to long long. Integers are stored as decimal text, so 010u gives 8, and
    // 64 one bits read as -1. Floating values keep their spelling without the suffix. In 08 the
    // octal digits end before the 8, which leaves the value 0 and a bad suffix.
    const NumberCase cases[] = {
        {"0x10", LEX_INTEGER_LITERAL, "16", ""},
        {"0xFFFFFFFF", LEX_UNSIGNED_INTEGER_LITERAL, "4294967295", ""},
        {"4294967295", LEX_LONG_LONG_LITERAL, "4294967295", ""},
        {"010u", LEX_UNSIGNED_INTEGER_LITERAL, "8", ""},
        {"1ull", LEX_UNSIGNED_LONG_LONG_LITERAL, "1", ""},
        {"1.5f", LEX_FLOAT_LITERAL, "1.5", ""},
        {"1e5", LEX_DOUBLE_FLOAT_LITERAL, "1e5", ""},
        {"1e+", LEX_DOUBLE_FLOAT_LITERAL, "1e+", "error 0010"},
        {"08", LEX_INTEGER_LITERAL, "0", "error 1055"},
        {"0x", LEX_INTEGER_LITERAL, "0", "error 0011"},
        {"99999999999999999999", LEX_UNSIGNED_LONG_LONG_LITERAL, "99999999999999999999",
         "warning 0044"},
        {"0xFFFFFFFFFFFFFFFF", LEX_UNSIGNED_LONG_LONG_LITERAL, "-1", ""},
    };
    for (const NumberCase &c : cases) {
        Lexem *l = converted(c.text);
        EXPECT_EQ(l->code, c.code) << c.text;
        EXPECT_STREQ(lexemId(l), c.value) << c.text;
        std::string said = host.take();
        if (*c.diagnostic == '\0')
            EXPECT_EQ(said, "") << c.text;
        else
            EXPECT_NE(said.find(c.diagnostic), std::string::npos) << c.text << ": " << said;
    }
}

TEST_F(Literals, NumberSuffixFeatures) {
    feature(56, false);
    // With feature 56 off just one l is accepted, so ul sets the type and the second l is reported
    // as a bad suffix.
    EXPECT_EQ(converted("1ull")->code, LEX_LONG_UNSIGNED_INTEGER_LITERAL);
    EXPECT_NE(host.take().find("error 1055"), std::string::npos);
    feature(76, true);
    feature(56, true);
    EXPECT_EQ(converted("1ui64")->code, LEX_UNSIGNED_LONG_LONG_LITERAL);
    Lexem *i8 = converted("1i8");
    EXPECT_EQ(i8->code, LEX_INTEGER_LITERAL);
    EXPECT_EQ(i8->add, ADD_SIZE_I8);
    feature(149, true);
    EXPECT_EQ(converted("0x1.8p1")->code, LEX_DOUBLE_FLOAT_LITERAL);
    EXPECT_EQ(host.take(), "");
    converted("0x1.8");
    EXPECT_NE(host.take().find("error 1059"), std::string::npos);
}

TEST_F(Literals, PrefixesFollowTheirFeatures) {
    struct Case {
        const char *text;
        bool utf8, unicode;
        const char *spelled;
    };
    // The blanks in the spelled column show where the scanner split the text. Feature 209 governs
    // the u8 forms and feature 210 the u and U forms, while L and R need neither. A prefix counts
    // only directly before a literal it can introduce, so u8'a' is split even with both features
    // on, and Rx stays one identifier.
    const Case cases[] = {
        {"u8\"a\"", true, false, "u8\"a\""},
        {"u8\"a\"", false, true, "u8 \"a\""},
        {"u\"a\" u'b'", true, false, "u \"a\" u 'b'"},
        {"u\"a\" u'b'", false, true, "u\"a\" u'b'"},
        {"U'a'", true, false, "U 'a'"},
        {"U'a' U\"b\"", false, true, "U'a' U\"b\""},
        {"u8'a'", true, true, "u8 'a'"},
        {"u8R\"(a)\" uR\"(b)\"", true, true, "u8R\"(a)\" uR\"(b)\""},
        {"uR\"(b)\"", true, false, "uR \"(b)\""},
        {"L'a' L\"b\" LR\"(c)\"", false, false, "L'a' L\"b\" LR\"(c)\""},
        {"Rx R'a' R\"(a)\"", false, false, "Rx R 'a' R\"(a)\""},
        {"Lx u8x Ux", true, true, "Lx u8x Ux"},
    };
    for (const Case &c : cases) {
        feature(209, c.utf8);
        feature(210, c.unicode);
        source(std::string(c.text) + "\n");
        EXPECT_EQ(spellings(), std::string(c.spelled) + " \n")
            << c.text << " " << c.utf8 << c.unicode;
    }
    // A prefixed literal starts at its prefix.
    source("  L\"x\" u8R\"(y)\"\n");
    Lexem *wide = lexem_();
    EXPECT_EQ(wide->code, LEX_PP_STRING);
    EXPECT_EQ(lexemCol(wide), 3);
    Lexem *raw = lexem_();
    EXPECT_EQ(lexemCol(raw), 8);
    EXPECT_EQ(raw->add, 0);
}

TEST_F(Literals, UnterminatedLiterals) {
    feature(209, true);
    struct Case {
        const char *text;
        int32_t first;
        const char *spelled;
    };
    // An unterminated quote stands alone and the text after it is scanned afresh, so "abc gives a
    // quote and an identifier. An empty '' is illegal too, and in 'a\' the backslash takes the
    // second quote, so nothing closes the literal.
    const Case cases[] = {
        {"\"abc", LEX_ILLEGAL, "\" abc"},   {"L'ab", LEX_IDENTIFIER, "L ' ab"},
        {"L\"", LEX_IDENTIFIER, "L \""},    {"''", LEX_ILLEGAL, "' '"},
        {"'a\\'", LEX_ILLEGAL, "' a \\ '"}, {"u8\"x", LEX_ILLEGAL, "\" 8 \" x"},
    };
    for (const Case &c : cases) {
        source(std::string(c.text) + "\n");
        std::vector<Lexem *> l = lexems();
        ASSERT_FALSE(l.empty()) << c.text;
        EXPECT_EQ(l[0]->code, c.first) << c.text;
        // Reading the lexems has used up the input, so the same text is loaded again for the
        // spelling check.
        source(std::string(c.text) + "\n");
        EXPECT_EQ(spellings(), std::string(c.spelled) + " \n") << c.text;
    }
    // At the end of a file without a line feed the end-of-file mark is never taken in.
    source("x'a\\");
    EXPECT_EQ(spellings(), "x ' a \\");
}

TEST_F(Literals, UserDefinedSuffixes) {
    feature(211, true);
    feature(156, true);
    struct Case {
        const char *text;
        int32_t code;
        const char *value;
        const char *suffix;
    };
    const Case cases[] = {
        {"\"ab\"_km", LEX_STRING, "ab", "_km"},
        {"'a'_c1", LEX_CHARACTER, "a", "_c1"},
        {"R\"x(a)x\"_s", LEX_STRING, "a", "_s"},
        {"\"a\"$x", LEX_STRING, "a", "$x"},
        {"\"a\"_\xE0", LEX_STRING, "a", "_\\u0430"},
        {"\"a\"_\\u0430b", LEX_STRING, "a", "_\\u0430b"},
        {"12_km", LEX_INTEGER_LITERAL, "12", "_km"},
        {"0x10_h", LEX_INTEGER_LITERAL, "16", "_h"},
        {"1.5_f", LEX_DOUBLE_FLOAT_LITERAL, "1.5", "_f"},
        {"1.5fx", LEX_FLOAT_LITERAL, "1.5", "x"},
        {"08", LEX_INTEGER_LITERAL, "0", "8"},
    };
    for (const Case &c : cases) {
        Lexem *l = converted(c.text);
        EXPECT_EQ(l->code, c.code) << c.text;
        if (l->code == LEX_STRING || l->code == LEX_CHARACTER)
            EXPECT_EQ(bytes(l), c.value) << c.text;
        else
            EXPECT_STREQ(lexemId(l), c.value) << c.text;
        // A missing operator must fail here, because two null pointers would pass as equal on the
        // next line.
        EXPECT_NE(literalOperator(c.suffix), nullptr) << c.text;
        EXPECT_EQ(l->ud, literalOperator(c.suffix)) << c.text;
        EXPECT_EQ(host.take(), "") << c.text;
    }
    feature(211, false);
    source("\"ab\"_km 'a'x\n");
    EXPECT_EQ(spellings(), "\"ab\" _km 'a' x \n");
}

TEST_F(Literals, DeferredStrings) {
    feature(210, true);
    source("\"a\\x141\" u\"b\" R\"(c)\"\n");
    Lexem *narrow = lexem_();
    // Deferring sets the string code but leaves the text unconverted, marked by a len of -1,
    // because the kind may depend on the strings it is joined with.
    ProcessLiteral(narrow, true, noLiteral);
    EXPECT_EQ(narrow->code, LEX_STRING);
    EXPECT_EQ(narrow->len, -1);
    // Joined with a UTF-16 string: converted with the run's kind, keeping its own code.
    ProcessLiteral(narrow, false, utf16Kind);
    EXPECT_EQ(narrow->code, LEX_STRING);
    // Two units and the terminator. As UTF-16 the escape keeps its full value 0x141, so the
    // warning given for a narrow string does not appear.
    EXPECT_EQ(narrow->len, 3);
    EXPECT_EQ(std::u16string(lexemId16(narrow)), u"a\u0141");
    EXPECT_EQ(host.take(), "");
    Lexem *utf16 = lexem_();
    ProcessLiteral(utf16, true, noLiteral);
    EXPECT_EQ(utf16->len, -1);
    ProcessLiteral(utf16, false, noLiteral); // the kind of its own code
    EXPECT_EQ(std::u16string(lexemId16(utf16)), u"b");
    Lexem *raw = lexem_();
    ProcessLiteral(raw, true, noLiteral); // a raw string is never deferred
    EXPECT_EQ(raw->code, LEX_STRING);
    EXPECT_EQ(bytes(raw), "c");
}

TEST_F(Literals, EscapesOfEveryKind) {
    feature(209, true);
    feature(210, true);
    struct Case {
        const char *text;
        std::u32string value;
        const char *diagnostics;
    };
    const Case cases[] = {
        {R"("\n\t\v\b\r\f\a\\\?\'\"")", U"\n\t\v\b\r\f\a\\?'\"", ""},
        {R"("\777")", U"\xFF", "warning 0261"},
        {R"("\8")", U"8", "warning 0436"},
        {R"(L"\x141")", U"\x141", ""},
        {R"(L'\x12345678')", U"\x12345678", ""},
        {R"(L"\x123456789")", U"\x23456789", "warning 0261"},
        {R"(L"\777\u0430\xE9")", U"\777\u0430\xE9", ""},
        {R"(u"\x10000")", std::u32string(1, U'\0'), "warning 0261"},
        {R"(U"\x10FFFF")", U"\U0010FFFF", ""},
        {R"(u"\101\xE")", U"A\xE", ""},
        {R"(u8"\u0430")", U"\xD0\xB0", ""},
        {R"(U"\u0430\U0001F600")", U"\u0430\U0001F600", ""},
        {R"(u"\U0001F600")", U"\xD83D\xDE00", ""},
        {R"("\U0001F600")", U"?", ""},
        {R"("\u12x")", U"x", "error 1064"},
        {R"("\uD800x")", U"x", "error 1064"},
        {R"(U"\U00110000x")", U"x", "error 1064"},
        {R"(U'\u0430')", U"\u0430", ""},
        {R"(U'ab')", U"ab", "error 1063"},
        {R"(L'ab')", U"ab", ""},
    };
    for (const Case &c : cases) {
        Lexem *l = converted(c.text);
        EXPECT_EQ(units(l), c.value) << c.text;
        expectSaid(host.take(), c.diagnostics, c.text);
    }
}

TEST_F(Literals, IntegerTypeChoice) {
    struct Case {
        int i, l;
        bool longLong;
        const char *text;
        int32_t code;
        const char *diagnostic;
    };
    const int32_t I = LEX_INTEGER_LITERAL, U = LEX_UNSIGNED_INTEGER_LITERAL,
                  L = LEX_LONG_INTEGER_LITERAL, UL = LEX_LONG_UNSIGNED_INTEGER_LITERAL,
                  LL = LEX_LONG_LONG_LITERAL, ULL = LEX_UNSIGNED_LONG_LONG_LITERAL;
    // The first type that fits wins. An unsuffixed decimal skips unsigned int, so with 32-bit int
    // and long 2147483648 becomes long long, while 0x80000000 may be unsigned int. Without long
    // long that decimal ends as unsigned long. Past the widest type, a decimal keeps that type
    // with warning 0044, while hex and octal fall back to int with their own warnings: 0x100000000
    // is one past 32 bits.
    const Case cases[] = {
        {32, 32, true, "2147483647", I, ""},
        {32, 32, true, "2147483648", LL, ""},
        {32, 32, true, "0x80000000", U, ""},
        {32, 32, true, "0x100000000", LL, ""},
        {32, 32, true, "9223372036854775807", LL, ""},
        {32, 32, true, "9223372036854775808", ULL, ""},
        {32, 32, true, "0x8000000000000000", ULL, ""},
        {32, 32, true, "4294967295u", U, ""},
        {32, 32, true, "4294967296u", ULL, ""},
        {32, 32, true, "1l", L, ""},
        {32, 32, true, "2147483648l", LL, ""},
        {32, 32, true, "0x80000000l", UL, ""},
        {32, 32, true, "1ul", UL, ""},
        {32, 32, true, "4294967296lu", ULL, ""},
        {32, 32, true, "1ll", LL, ""},
        {32, 32, true, "0x8000000000000000LL", ULL, ""},
        {32, 32, true, "1ull", ULL, ""},
        {32, 32, true, "1llu", ULL, ""},
        {32, 32, true, "18446744073709551616", ULL, "warning 0044"},
        {32, 32, true, "20000000000000000000", ULL, "warning 0044"},
        {32, 32, true, "0x10000000000000000", I, "warning 0508"},
        {32, 32, true, "02000000000000000000000", I, "warning 0507"},
        {32, 32, false, "2147483648", UL, ""},
        {32, 32, false, "0x80000000", U, ""},
        {32, 32, false, "0x80000000l", UL, ""},
        {32, 32, false, "4294967296", UL, "warning 0044"},
        {32, 32, false, "0x100000000", I, "warning 0508"},
        {32, 32, false, "040000000000", I, "warning 0507"},
        {16, 32, true, "32767", I, ""},
        {16, 32, true, "32768", L, ""},
        {16, 32, true, "0x8000", U, ""},
        {16, 32, true, "65536u", UL, ""},
        {16, 32, true, "0x80000000", UL, ""},
        {16, 32, true, "2147483648", LL, ""},
        {32, 64, true, "2147483648", L, ""},
        {32, 64, true, "0x8000000000000000", UL, ""},
        {32, 64, true, "9223372036854775808", ULL, ""},
        {32, 64, true, "1ll", LL, ""},
        {32, 64, false, "9223372036854775808", UL, ""},
    };
    for (const Case &c : cases) {
        // The type is chosen during conversion, so the row's widths and feature have to be in
        // place first.
        tree->setTypesDescription(new Widths(c.i, c.l), 0);
        feature(56, c.longLong);
        Lexem *l = converted(c.text);
        EXPECT_EQ(l->code, c.code) << c.text << " " << c.i << "/" << c.l << " " << c.longLong;
        expectSaid(host.take(), c.diagnostic, c.text);
    }
}

TEST_F(Literals, SizedAndBadSuffixes) {
    feature(56, true);
    feature(76, true);
    struct Case {
        const char *text;
        int32_t code;
        int32_t add;
        const char *diagnostics;
    };
    // What cannot be read as a suffix is left over and reported: 1i8x keeps its i8 size and
    // complains about the x, and 1lul is unsigned long with one l too many.
    const Case cases[] = {
        {"1i16", LEX_INTEGER_LITERAL, ADD_SIZE_I16, ""},
        {"1i32", LEX_INTEGER_LITERAL, 0, ""},
        {"1i64", LEX_LONG_LONG_LITERAL, 0, ""},
        {"1ui8", LEX_UNSIGNED_INTEGER_LITERAL, 0, ""},
        {"1ui16ll", LEX_UNSIGNED_INTEGER_LITERAL, 0, ""},
        {"1ui7", LEX_UNSIGNED_INTEGER_LITERAL, 0, "warning 1055,error 1055"},
        {"1i7", LEX_INTEGER_LITERAL, 0, "warning 1055,error 1055"},
        {"1i8x", LEX_INTEGER_LITERAL, ADD_SIZE_I8, "error 1055"},
        {"1lul", LEX_LONG_UNSIGNED_INTEGER_LITERAL, 0, "error 1055"},
    };
    for (const Case &c : cases) {
        Lexem *l = converted(c.text);
        EXPECT_EQ(l->code, c.code) << c.text;
        EXPECT_EQ(l->add, c.add) << c.text;
        EXPECT_STREQ(lexemId(l), "1") << c.text;
        expectSaid(host.take(), c.diagnostics, c.text);
    }
    // With user-defined literals a bad i-form is the suffix, from its u on.
    feature(211, true);
    Lexem *ud = converted("1ui7");
    // The u goes to the user suffix and no longer makes the literal unsigned, as it did in the
    // table above.
    EXPECT_EQ(ud->code, LEX_INTEGER_LITERAL);
    EXPECT_EQ(ud->ud, literalOperator("ui7"));
    feature(56, false);
    Lexem *l = converted("1ull");
    EXPECT_EQ(l->code, LEX_LONG_UNSIGNED_INTEGER_LITERAL);
    // The leftover l that was an error before is now a user-defined suffix, hence the empty
    // diagnostics.
    EXPECT_EQ(l->ud, literalOperator("l"));
    EXPECT_EQ(host.take(), "");
}

TEST_F(Literals, PreprocessingNumbers) {
    // Only scanning is tested here, so 1.2.3e+4_x..5 passes as one number. A sign stays in the
    // number directly after e or E, which is why the last plus of 1E+a+ is split off. After p it
    // does so only with feature 149, switched on below.
    const std::pair<const char *, const char *> cases[] = {
        {"0x1p-2 1e-2", "0x1p - 2 1e-2"},
        {"1.2.3e+4_x..5 .5e", "1.2.3e+4_x..5 .5e"},
        {"1E+a+", "1E+a +"},
    };
    for (auto [text, spelled] : cases) {
        source(std::string(text) + "\n");
        EXPECT_EQ(spellings(), std::string(spelled) + " \n") << text;
    }
    feature(149, true);
    source("0x1p-2 0x1P+2\n");
    EXPECT_EQ(spellings(), "0x1p-2 0x1P+2 \n");
    // In 0x1e5 the e is a hex digit and no exponent: 256 + 224 + 5 is 485.
    const NumberCase floats[] = {
        {"0x.8p1", LEX_DOUBLE_FLOAT_LITERAL, "0x.8p1", ""},
        {"0x1p-2L", LEX_LONG_DOUBLE_FLOAT_LITERAL, "0x1p-2", ""},
        {"0x1p", LEX_DOUBLE_FLOAT_LITERAL, "0x1p", "error 0010"},
        {"0x1e5", LEX_INTEGER_LITERAL, "485", ""},
        {".5", LEX_DOUBLE_FLOAT_LITERAL, ".5", ""},
        {"1.", LEX_DOUBLE_FLOAT_LITERAL, "1.", ""},
    };
    for (const NumberCase &c : floats) {
        Lexem *l = converted(c.text);
        EXPECT_EQ(l->code, c.code) << c.text;
        EXPECT_STREQ(lexemId(l), c.value) << c.text;
        expectSaid(host.take(), c.diagnostic, c.text);
    }
}

TEST_F(Literals, CharacterSetConversions) {
    setSourceLocale();
    struct Utf8 {
        const char *bytes;
        unsigned cp;
        int used;
    };
    // The ill-formed rows are an overlong form, a surrogate, a value above 0x10FFFF, a cut-off
    // sequence and bytes that cannot start a character. Using up one byte lets a caller move on
    // and try again at the next.
    const Utf8 decodes[] = {
        {"A", 0x41, 1},
        {"\xD0\xB0", 0x430, 2},
        {"\xE2\x82\xAC", 0x20AC, 3},
        {"\xF0\x9F\x98\x80", 0x1F600, 4},
        {"\xF4\x8F\xBF\xBF", 0x10FFFF, 4},
        // Ill-formed: one byte of its own value.
        {"\xC0\x80", 0xC0, 1},
        {"\xE0\x80\x80", 0xE0, 1},
        {"\xED\xA0\x80", 0xED, 1},
        {"\xF4\x90\x80\x80", 0xF4, 1},
        {"\xE2\x82", 0xE2, 1},
        {"\x80", 0x80, 1},
        {"\xFF", 0xFF, 1},
    };
    for (const Utf8 &d : decodes) {
        unsigned cp = 0;
        EXPECT_EQ(cnvFromUTF8(&cp, d.bytes), d.used) << std::hex << d.cp;
        EXPECT_EQ(cp, d.cp);
    }
    // The values lie on both sides of the points where UTF-8 grows by a byte; 0xFFFF and 0x10000
    // also part one UTF-16 unit from two.
    for (unsigned cp : {0x7Fu, 0x80u, 0x7FFu, 0x800u, 0xFFFFu, 0x10000u, 0x10FFFFu}) {
        char bytes[5] = {};
        const int n = cnvToUTF8(cp, bytes);
        EXPECT_EQ(n, cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4) << std::hex << cp;
        unsigned back = 0;
        EXPECT_EQ(cnvFromUTF8(&back, bytes), n);
        EXPECT_EQ(back, cp);
        // Zeroed with room for one unit more than a pair, so the text stays terminated when it is
        // read back.
        unsigned short pair[3] = {};
        EXPECT_EQ(cnvUTF32ToUTF16(cp, pair), cp < 0x10000 ? 1 : 2);
        EXPECT_EQ(cnvUTF16ToUTF32(&back, pair), cp < 0x10000 ? 1 : 2);
        EXPECT_EQ(back, cp);
    }
    unsigned short pair[2];
    cnvUTF32ToUTF16(0x1F600, pair);
    // 0x1F600 less 0x10000 is 0xF600; its upper ten bits 0x3D are added to 0xD800 and its lower
    // ten bits 0x200 to 0xDC00.
    EXPECT_EQ(pair[0], 0xD83D);
    EXPECT_EQ(pair[1], 0xDE00);
    // A lone surrogate stands for itself and never swallows the terminator.
    const char16_t lone[] = {u'a', 0xD800, 0};
    EXPECT_EQ(cnvStringUTF16ToUTF32(lone), (std::u32string{U'a', 0xD800}));
    const char16_t swapped[] = {0xDC00, 0xD800, u'b', 0};
    EXPECT_EQ(cnvStringUTF16ToUTF32(swapped), (std::u32string{0xDC00, 0xD800, U'b'}));
    // The cut-off sequence at the end turns into one unit per byte, 0xE2 and 0x82, so no input is
    // lost.
    EXPECT_EQ(cnvStringUTF8ToUTF16("\xF0\x9F\x98\x80\xE2\x82"),
              (std::u16string{0xD83D, 0xDE00, 0xE2, 0x82}));
    EXPECT_EQ(cnvStringUTF32ToUTF16(U"a\U0001F600"), u"a\U0001F600");
    // Code page 1251: 0xE0 is the Cyrillic a, 0x98 has no character.
    EXPECT_EQ(cnvStringToUTF8("\xE0\x98"), "\xD0\xB0\xC2\x98");
    EXPECT_EQ(cnvStringToUTF16("a\xE0"), u"a\u0430");
    EXPECT_EQ(cnvStringToUTF32("\x98"), U"\x98");
    EXPECT_EQ(cnvCharToUTF32("\xE0", 1), 0x430u);
    // The single-character conversion reports the same byte as 0, unlike the string conversion
    // above.
    EXPECT_EQ(cnvCharToUTF32("\x98", 1), 0u);
    char byte = 0;
    EXPECT_EQ(cnvToChar(0x430, &byte), 1);
    EXPECT_EQ(byte, '\xE0');
    // The result is the number of bytes written, so 0 means that the code page has no such
    // character.
    EXPECT_EQ(cnvToChar(0x100, &byte), 0);
    EXPECT_EQ(cnvToChar(0x10000, &byte), 0);
}

} // namespace

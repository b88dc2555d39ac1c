// Reading and converting literals and preprocessing numbers.

#include "compiler/front/lexer/tests/ScannerFixture.h"

#include "compiler/tree/Ident.h"

#include <clocale>
#include <string>

using namespace QOR::FEC;
using QOR::FEC::testing::ScannerTest;

namespace {

class Literals : public ScannerTest {
protected:
    // The first lexem of text, converted as the token layer does.
    Lexem *converted(const std::string &text) {
        source(text + "\n");
        Lexem *l = lexem_();
        if (l->code == LEX_PP_NUMBER)
            ProcessPpNumber(l);
        else if (l->code == LEX_PP_STRING || l->code == LEX_PP_CHARACTER)
            ProcessLiteral(l, false, noLiteral);
        return l;
    }
    std::string bytes(const Lexem *l) {
        int32_t n = l->code == LEX_STRING ? l->len - 1 : l->len;
        return std::string(lexemId(l), static_cast<size_t>(n));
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
    EXPECT_EQ(bytes(converted(R"("\x141")")), "A");
    EXPECT_NE(host.take().find("warning 0261"), std::string::npos);
    EXPECT_EQ(bytes(converted(R"("\q")")), "q");
    EXPECT_NE(host.take().find("warning 0436"), std::string::npos);
    EXPECT_EQ(bytes(converted(R"("\e")")), "e");
    EXPECT_NE(host.take().find("warning 0436"), std::string::npos);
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
    converted("u'ab'");
    EXPECT_NE(host.take().find("error 1063"), std::string::npos);
    converted("'ab'");
    EXPECT_EQ(host.take(), "");
}

TEST_F(Literals, RawStrings) {
    EXPECT_EQ(bytes(converted("R\"x(a)x)x\"")), "a)x");
    EXPECT_EQ(bytes(converted("R\"(a))\"")), "a)");
    EXPECT_EQ(bytes(converted("R\"(a\nb)\"")), "a\nb");
    converted("R\"0123456789abcdef(a)0123456789abcdef\"");
    EXPECT_EQ(host.take(), "");
    converted("R\"0123456789abcdefg(a)0123456789abcdefg\"");
    EXPECT_NE(host.take().find("error 1061"), std::string::npos);
    EXPECT_EQ(converted("R\"(abc")->code, LEX_ILLEGAL);
    EXPECT_NE(host.take().find("error 1062"), std::string::npos);
}

TEST_F(Literals, UnterminatedAndSuffixes) {
    source("\"abc\nLx'q\n");
    Lexem *l = lexem_();
    EXPECT_EQ(l->code, LEX_ILLEGAL);
    EXPECT_EQ(l->len, '"');
    feature(211, true);
    Lexem *ud = converted(R"("ab"_km)");
    EXPECT_EQ(ud->code, LEX_STRING);
    EXPECT_EQ(ud->ud, QOR::IRI::find_in_hash("operator \"\" _km", false));
}

TEST_F(Literals, ConversionLeavesTheProcessLocaleAlone) {
    const std::string before = std::setlocale(LC_ALL, nullptr);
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
        {"99999999999999999999", LEX_LONG_LONG_LITERAL, "99999999999999999999", "warning 0044"},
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

} // namespace

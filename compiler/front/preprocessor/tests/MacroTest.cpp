// Macro definition and replacement, with the C standard's examples (6.10.3.5) among the cases.

#include "compiler/front/preprocessor/CPP-macro.h"
#include "compiler/front/preprocessor/tests/PreprocessorFixture.h"

#include <cstring>
#include <ctime>

namespace {

using QOR::FEC::testing::PreprocessorTest;
using namespace QOR::FEC;

class Macros : public PreprocessorTest {};

TEST_F(Macros, ObjectAndFunctionLikeReplacement) {
    feature(153, true);
    define("f (x)");
    define("g(x) x");
    define("h(x) f(x)+1");
    define("c(a,b) a##b");
    define("s(x) #x");
    EXPECT_EQ(expand("f"), "(x)");
    EXPECT_EQ(expand("g(g(1))"), "1");
    EXPECT_EQ(expand("h(2)"), "(x)(2)+1");
    EXPECT_EQ(expand("c(1,2)"), "12");
    EXPECT_EQ(expand("c(x,)"), "x");
    EXPECT_EQ(expand("c(,)"), "");
    EXPECT_EQ(expand("s( a  \"b\" )"), "\"a \\\"b\\\"\"");
    EXPECT_EQ(expand("g\n\n(3) g ;"), "3 g ;");
    EXPECT_EQ(diagnostics(), "");
}

TEST_F(Macros, RecursionStopsAndThePaintStays) {
    define("f(x) f(x)+1");
    define("obj obj + 1");
    define("g f");
    EXPECT_EQ(expand("f(2)"), "f(2)+1");
    EXPECT_EQ(expand("obj"), "obj + 1");
    EXPECT_EQ(expand("g(g(0))"), "f(f(0)+1)+1");
}

// A replacement that ends inside a later invocation's argument list leaves its end marker
// among the arguments; it is applied, never copied as text.
TEST_F(Macros, MarkerInsideArgumentList) {
    define("f(x) [x]");
    define("g f(");
    EXPECT_EQ(expand("g 1)"), "[1]");
}

TEST_F(Macros, VariadicMacros) {
    feature(151, true);
    define("v(a, ...) a __VA_ARGS__");
    define("w(...) #__VA_ARGS__");
    EXPECT_EQ(expand("v(1, 2, 3)"), "1 2, 3");
    EXPECT_EQ(expand("w(x, y)"), "\"x, y\"");
    EXPECT_EQ(diagnostics(), "");
    define("bad(x) __VA_ARGS__");
    EXPECT_EQ(diagnostics(), " 1060");
    feature(151, false);
    define("u(a, ...) a");
    EXPECT_EQ(diagnostics(), " 1034 1023");
    EXPECT_EQ(expand("u(1)"), "u(1)");
}

// The example of the C standard's 6.10.3.5 paragraph 5.
TEST_F(Macros, StandardExampleOfRescanning) {
    feature(153, true);
    define("x 3");
    define("f(a) f(x * (a))");
    undef("x");
    define("x 2");
    define("g f");
    define("z z[0]");
    define("h g(~");
    define("m(a) a(w)");
    define("w 0,1");
    define("t(a) a");
    define("p() int");
    define("q(x) x");
    define("r(x,y) x ## y");
    define("str(x) # x");
    EXPECT_EQ(expand("f(y+1) + f(f(z)) % t(t(g)(0) + t)(1);"),
              "f(2 * (y+1)) + f(2 * (f(2 * (z[0])))) % f(2 * (0)) + t(1);");
    EXPECT_EQ(expand("g(x+(3,4)-w) | h 5) & m\n(f)^m(m);"),
              "f(2 * (2+(3,4)-0,1)) | f(2 * (~ 5)) & f(2 * (0,1))^m(0,1);");
    EXPECT_EQ(expand("p() i[q()] = { q(1), r(2,3), r(4,), r(,5), r(,) };"),
              "int i[] = { 1, 23, 4, 5, };");
    EXPECT_EQ(expand("char c[2][6] = { str(hello), str() };"),
              "char c[2][6] = { \"hello\", \"\" };");
}

// The example of 6.10.3.5 paragraph 7 (pasting and stringizing together).
TEST_F(Macros, StandardExampleOfPasting) {
    define("hash_hash # ## #");
    define("mkstr(a) # a");
    define("in_between(a) mkstr(a)");
    define("join(c, d) in_between(c hash_hash d)");
    EXPECT_EQ(expand("char p[] = join(x, y);"), "char p[] = \"x ## y\";");
}

TEST_F(Macros, DefinitionErrors) {
    struct Case {
        const char *definition;
        const char *codes;
        const char *use;
        const char *result;
    } cases[] = {
        {"f(x) #y", " 1036", "f(1)", "y"},
        {"f(x) ## x", " 1037", "f(1)", "1"},
        {"f(a,a) x", " 1032 1023", "f(1,2)", "f(1,2)"},
        {"3 x", " 1012 1023", "3", "3"},
        {"defined 1", " 1057 1023", "defined", "defined"},
        {"f(a b) x", " 1033 1023", "f(1)", "f(1)"},
        {"f(,) x", " 1035 1023", "f(1)", "f(1)"},
        {"o ## x", " 1030", "o", "x"},
        {"o x ##", " 1030", "o", "x"},
        {"f(x) ## x ##", " 1037 1037", "f(1)", "1"},
        {"f(x) x #", " 1036", "f(1)", "1"},
        {"f(x) # # x", " 1036", "f(1)", "\"1\""},
        {"f(a,) x", " 1034 1023", "f(1)", "f(1)"},
        {"f(", " 1035", "f(1)", "f(1)"},
        {"f(a", " 1033", "f(1)", "f(1)"},
        {"f(x) a ## ## x", "", "f(1)", "a## 1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.definition);
        pp.reset();
        define(c.definition);
        EXPECT_EQ(diagnostics(), c.codes);
        EXPECT_EQ(expand(c.use), c.result);
    }
}

TEST_F(Macros, Redefinition) {
    define("A 1");
    define("A 2");
    EXPECT_EQ(diagnostics(), " 1028");
    EXPECT_EQ(expand("A"), "1");
    define("P+1");
    define("P +1");
    define("Q 1+2");
    define("Q 1 + 2");
    EXPECT_EQ(diagnostics(), " 1028");
    define("F(a) a");
    define("F(b) b");
    EXPECT_EQ(diagnostics(), " 1029");
    define("F(a) a+");
    EXPECT_EQ(diagnostics(), " 1044");
    define("F 1");
    EXPECT_EQ(expand("F(3)"), "3");
    undef("__LINE__");
    define("__FILE__ 1");
    undef("NEVER_DEFINED");
    EXPECT_EQ(diagnostics(), " 1013 1023 1040 1039 1023");
    undef("A");
    EXPECT_EQ(expand("A"), "A");
    // The spacing of `#` counts, as that of any other lexem.
    define("S(x) a #x");
    define("S(x) a #x");
    EXPECT_EQ(diagnostics(), "");
    define("S(x) a#x");
    EXPECT_EQ(diagnostics(), " 1044");
    undef("3");
    undef("");
    EXPECT_EQ(diagnostics(), " 1014 1023 1014");
}

TEST_F(Macros, ArgumentCountsAndEmptyArguments) {
    define("g(x) x");
    define("c(a,b) a##b");
    EXPECT_EQ(expand("g()"), "");
    EXPECT_EQ(diagnostics(), " 1031");
    EXPECT_EQ(expand("c(,)"), "");
    EXPECT_EQ(diagnostics(), " 1027 1027");
    feature(65, true);
    EXPECT_EQ(expand("c(,)"), "");
    EXPECT_EQ(diagnostics(), " 1027 1031");
    EXPECT_EQ(expand("g(1"), "1");
    EXPECT_EQ(diagnostics(), " 1038");
}

TEST_F(Macros, PredefinedMacros) {
    EXPECT_EQ(expand("__STDC__ __PNCPP__ __cplusplus"), "1 200 __cplusplus");
    EXPECT_EQ(expand("__DATE__"), expand("__DATE__"));
    pp.reset();
    feature(19, false);
    feature(160, true);
    EXPECT_EQ(expand("__cplusplus x __attribute__((packed)) y"), "199711l x y");
}

TEST_F(Macros, PredefinedMacrosFollowTheOptions) {
    Options given;
    given.defines()["X"] = {"1", false};
    given.defines()["__KV__"] = {"1", true};
    given.defines()["__LINE__"] = {"5", false};
    given.undefs().insert("__STDC__");
    given.undefs().insert("X");
    setOptions(&given);
    EXPECT_EQ(expand("X __KV__ __STDC__ __PNCPP__"), "1 1 __STDC__ 200");
    define("X 2");
    EXPECT_EQ(diagnostics(), " 1028");
    EXPECT_NE(expand("__LINE__"), "5");
    Options defaults;
    setOptions(&defaults);
}

// Stringizing: every use gets its own literal, spaced like its `#`; a line end inside an
// argument list is white space, so words on two lines stay two words.
TEST_F(Macros, StringizingAndLineEndsInArguments) {
    define("s(x) #x");
    define("twice(x) (#x) #x");
    define("wide(x) L #x");
    define("f(x) [x]");
    struct Case {
        const char *use;
        const char *result;
    } cases[] = {
        {"twice(a b)", "(\"a b\") \"a b\""},
        {"wide(z)", "L \"z\""},
        {"s('\\n' \"\\\\\" x)", "\"'\\\\n' \\\"\\\\\\\\\\\" x\""},
        {"s(a\nb)", "\"a b\""},
        {"f(a\nb)", "[a b]"},
        {"f(\n(a\n)\n)", "[(a )]"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.use);
        EXPECT_EQ(expand(c.use), c.result);
    }
    EXPECT_EQ(diagnostics(), "");
}

// An argument used only with `#` is never expanded, so an invocation inside it is not checked;
// one used both plainly and with `#` is expanded once.
TEST_F(Macros, ArgumentsExpandedOnlyWhenUsedPlainly) {
    define("one(x) x");
    define("s(x) #x");
    define("both(x) x #x");
    EXPECT_EQ(expand("s(one(1,2))"), "\"one(1,2)\"");
    EXPECT_EQ(diagnostics(), "");
    EXPECT_EQ(expand("both(one(1,2))"), "1 \"one(1,2)\"");
    EXPECT_EQ(diagnostics(), " 1031");
}

TEST_F(Macros, Pasting) {
    define("c(a,b) a##b");
    define("chain(a,b,c) a ## b ## c");
    define("ab x ## y");
    define("bad + ## -");
    define("slashes / ## /");
    define("between(x,y) x ## #y ## x"); // used with y missing
    auto expandToCodes = [this](const char *text) {
        LexemList lexems;
        scanner.parseLexems(text, lexems);
        Input in(lexems);
        LexemList out;
        preprocessor().preprocess(out, &in);
        std::string rendered = render(out);
        std::vector<int32_t> result;
        for (const Lexem *lexem : out)
            result.push_back(lexem->code);
        freeLexemList(out);
        return std::make_pair(rendered, result);
    };
    // "/" with "/" or "*" is no comment: the operands stay, apart.
    struct Case {
        const char *use;
        const char *result;
        size_t lexems;
    } cases[] = {
        {"c(1,2)", "12", 1},           {"ab", "xy", 1},          {"bad", "+-", 2},
        {"c(/,/)", "/ /", 2},          {"c(/,*)", "/ *", 2},     {"slashes", "/ /", 2},
        {"c(/,=)", "/=", 1},           {"chain(1,,3)", "13", 1}, {"chain(,,)", "", 0},
        {"chain(x, ,y) z", "xy z", 2}, {"between(1)", "11", 1},  {"c(/,/=)", "/ /=", 2},
        {"c(/,*=)", "/ *=", 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.use);
        auto [rendered, result] = expandToCodes(c.use);
        EXPECT_EQ(rendered, c.result);
        EXPECT_EQ(result.size(), c.lexems);
    }
    // With feature 170 the pair makes a comment introducer, and the keep-comments option is
    // restored afterwards.
    feature(170, true);
    auto [rendered, result] = expandToCodes("c(/,/)");
    EXPECT_EQ(result, std::vector<int32_t>{LEX_COMMENT_PASTE});
    EXPECT_FALSE(optKeepComments());
}

TEST_F(Macros, ArgumentCollection) {
    feature(151, true);
    define("g(x) x");
    define("p() int");
    define("v(a, ...) [a|__VA_ARGS__]");
    define("w(...) [__VA_ARGS__]");
    struct Case {
        bool emptyArguments; // feature 153
        const char *use;
        const char *result;
        const char *codes;
    } cases[] = {
        {true, "g()", "", ""},
        {false, "g(())", "()", ""},
        {false, "p()", "int", ""},
        {false, "p(1)", "int", " 1031"},
        {false, "v(1)", "[1|]", " 1031"},
        {false, "v(1,)", "[1|]", " 1027"},
        {true, "v(1,)", "[1|]", ""},
        {false, "v(1,(2,3),4)", "[1|(2,3),4]", ""},
        {false, "w()", "[]", " 1031"},
        {true, "w()", "[]", ""},
        {false, "g(1,2)", "1", " 1031"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.use);
        feature(153, c.emptyArguments);
        EXPECT_EQ(expand(c.use), c.result);
        EXPECT_EQ(diagnostics(), c.codes);
    }
}

// Feature 66 turns the redefinition errors into warnings and lets the new definition win; a
// wrong argument count is then a warning too, when the first argument is not empty.
TEST_F(Macros, PermissiveRedefinition) {
    // The kinds and codes of the messages shown since the last call, as " warning 1028".
    auto messages = [this] {
        std::string shown = host.take();
        std::string result;
        for (const char *kind : {"warning ", "error "})
            for (size_t at = shown.find(kind); at != std::string::npos;
                 at = shown.find(kind, at + 1))
                result += " " + shown.substr(at, std::strlen(kind) + 4);
        return result;
    };
    feature(66, true);
    define("A 1");
    define("A 2");
    define("F 1");
    define("F(a) a+1");
    define("G(a) a");
    define("G 7");
    EXPECT_EQ(messages(), " warning 1028 warning 1013 warning 1013");
    EXPECT_EQ(expand("A F(2) G"), "2 2+1 7");
    define("H(a,b) a");
    EXPECT_EQ(expand("H(1)"), "1");
    EXPECT_EQ(messages(), " warning 1031");
    EXPECT_EQ(expand("H()"), "");
    EXPECT_EQ(messages(), " error 1031");
}

// A directive line inside an argument list is not executed: its lexems join the argument. An
// invocation cut off by the end of the file still gives its replacement, and the file ends.
TEST_F(Macros, InvocationsAcrossLines) {
    EXPECT_EQ(run("#define f(x) [x]\nf(1\n#define Q 3\n2) Q\n"), "\n[1 #define Q 3 2] Q\n");
    EXPECT_EQ(diagnostics(), "");
    pp.reset();
    EXPECT_EQ(run("#define f(x) [x]\nf(1\n"), "\n[1]");
    EXPECT_EQ(diagnostics(), " 1038");
}

// The result of an invocation takes the position of the lexem after it.
TEST_F(Macros, ResultTakesThePositionOfTheNextLexem) {
    define("f(x) x + 1");
    LexemList lexems;
    scanner.parseLexems("f(2) z", lexems);
    lexems.back()->pos = QOR::FTB::SourcePos(3, 7, 9);
    Input in(lexems);
    LexemList out;
    preprocessor().preprocess(out, &in);
    ASSERT_EQ(out.size(), 4u);
    for (const Lexem *lexem : out) {
        EXPECT_EQ(lexem->pos.line, 7);
        EXPECT_EQ(lexem->pos.col, 9);
    }
    freeLexemList(out);
}

TEST(MacroDate, EnglishMonthNamesWhateverTheLocale) {
    struct tm time {};
    time.tm_year = 124;
    time.tm_mon = 0;
    time.tm_mday = 5;
    time.tm_hour = 7;
    time.tm_min = 8;
    time.tm_sec = 9;
    EXPECT_EQ(formatMacroDate(time), "Jan 05 2024");
    time.tm_mon = 11;
    EXPECT_EQ(formatMacroDate(time), "Dec 05 2024");
    EXPECT_EQ(formatMacroTime(time), "07:08:09");
}

} // namespace

// A removed or replaced macro gives its definition back at once; a replacement still being
// collected keeps what it copied, and the markers of earlier replacements still name a macro
// object (the sanitizer build checks both).
TEST_F(Macros, UndefinedAndRedefinedMacrosLeaveReplacementsWhole) {
    EXPECT_EQ(run("#define f(x) [x]\nf(1\n#undef f\n)\nf(2)\n"
                  "#define g(x) <x>\ng(g(3)\n#undef g\n#define g(x) {x}\n) g(4)\n"),
              "\n[1 #undef f]\n[2]\n\n<<3> #undef g #define <x> {x}> <4>\n");
    EXPECT_EQ(diagnostics(), "");
    scanner.headers["m.h"] = "#undef M\n#define M(x) (x + N M)\n#define N __LINE__\n";
    std::string source, expected;
    for (int round = 0; round < 20; ++round) {
        source += "#include \"m.h\"\nM(" + std::to_string(round) + ")\n";
        expected += "\n\n\n\n(" + std::to_string(round) + " + 0 M)\n";
    }
    EXPECT_EQ(run(source + "#undef M\nM(1)\n"), expected + "\nM(1)\n");
    EXPECT_EQ(diagnostics(), "");
}

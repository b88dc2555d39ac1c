// Macro definition and replacement, with the C standard's examples (6.10.3.5) among the cases.

#include "compiler/front/preprocessor/CPP-macro.h"
#include "compiler/front/preprocessor/tests/PreprocessorFixture.h"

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

// The token sequences of the C standard's macro examples (6.10.3.5) and of small header systems
// compared with this machine's own preprocessor (gcc -E -P).
//
// Prescribed differences, kept out of the cases here: in C++ `#if true` is false (with warning
// 1026), `#line` reads its number in base 0 (so 010 is octal), and __STDC__ / __DATE__ /
// __TIME__ and the maker's macros have this kit's values.

#include "compiler/front/preprocessor/tests/PreprocessorFixture.h"
#include "testing/Process.h"
#include "testing/Scratch.h"

#include <cstdio>
#include <fstream>
#include <unistd.h>

namespace {

using QOR::FEC::testing::PreprocessorTest;
using namespace QOR::FEC;

class Reference : public PreprocessorTest {
protected:
    // The spellings of the lexems of a text, one space between them, line ends dropped.
    std::string tokens(const std::string &text) {
        LexemList lexems;
        scanner.parseLexems(text.c_str(), lexems);
        std::string result;
        for (const Lexem *lexem : lexems)
            if (lexem->code != LEX_NEW_LINE)
                result += std::string(result.empty() ? "" : " ") + lexemText(lexem);
        freeLexemList(lexems);
        return result;
    }

    // gcc -E -P over the source, with the headers written beside it; empty when gcc is missing.
    std::string reference(const std::string &source) {
        kvtest::ScratchDir dir("kvpp");
        for (const auto &[name, text] : scanner.headers)
            kvtest::writeBytes(dir / name, text);
        kvtest::writeBytes(dir / "main.c", source);
        kvtest::RunOptions options;
        options.dir = dir.path();
        return kvtest::shell("gcc -E -P -std=c99 -undef main.c 2>/dev/null", options).out;
    }

    void compare(const std::string &source) {
        std::string expected = reference(source);
        if (expected.empty())
            GTEST_SKIP() << "gcc is not available";
        pp.reset();
        EXPECT_EQ(tokens(run(source)), tokens(expected)) << source;
        EXPECT_EQ(diagnostics(), "");
    }
};

TEST_F(Reference, StandardExamples) {
    feature(151, true);
    feature(153, true);
    compare("#define x 3\n#define f(a) f(x * (a))\n#undef x\n#define x 2\n#define g f\n"
            "#define z z[0]\n#define h g(~\n#define m(a) a(w)\n#define w 0,1\n"
            "#define t(a) a\n#define p() int\n#define q(x) x\n#define r(x,y) x ## y\n"
            "#define str(x) # x\n"
            "f(y+1) + f(f(z)) % t(t(g)(0) + t)(1);\n"
            "g(x+(3,4)-w) | h 5) & m\n(f)^m(m);\n"
            "p() i[q()] = { q(1), r(2,3), r(4,), r(,5), r(,) };\n"
            "char c[2][6] = { str(hello), str() };\n");
    compare("#define str(s) # s\n#define xstr(s) str(s)\n"
            "#define debug(s, t) printf(\"x\" # s \"= %d, x\" # t \"= %s\", \\\n"
            " x ## s, x ## t)\n"
            "#define INCFILE(n) vers ## n\n#define glue(a, b) a ## b\n"
            "#define xglue(a, b) glue(a, b)\n#define HIGHLOW \"hello\"\n"
            "#define LOW LOW \", world\"\n"
            "debug(1, 2);\n"
            "glue(HIGH, LOW);\nxglue(HIGH, LOW)\n");
    compare("#define hash_hash # ## #\n#define mkstr(a) # a\n#define in_between(a) mkstr(a)\n"
            "#define join(c, d) in_between(c hash_hash d)\nchar p[] = join(x, y);\n");
    compare("#define t(x,y,z) x ## y ## z\n"
            "int j[] = { t(1,2,3), t(,4,5), t(6,,7), t(8,9,),\n"
            "t(10,,), t(,11,), t(,,12), t(,,) };\n");
    compare("#define debug(...) fprintf(stderr, __VA_ARGS__)\n"
            "#define showlist(...) puts(#__VA_ARGS__)\n"
            "#define report(test, ...) ((test)?puts(#test):\\\n printf(__VA_ARGS__))\n"
            "debug(\"Flag\");\ndebug(\"X = %d\\n\", x);\nshowlist(The first, second, and third "
            "items.);\n"
            "report(x>y, \"x is %d but y is %d\", x, y);\n");
}

TEST_F(Reference, HeaderSystem) {
    scanner.headers["config.h"] = "#ifndef CONFIG_H\n#define CONFIG_H\n#define WIDTH 16\n"
                                  "#define MASK ((1 << WIDTH) - 1)\n#endif\n";
    scanner.headers["api.h"] = "#include \"config.h\"\n#if WIDTH > 8 && defined(CONFIG_H)\n"
                               "typedef unsigned short word;\n#else\ntypedef unsigned char word;\n"
                               "#endif\n#define CALL(f, ...) f(__VA_ARGS__)\n";
    feature(151, true);
    compare("#include \"api.h\"\n#include \"config.h\"\n"
            "word w = MASK; int v = CALL(g, 1, 2) + CALL(h, 3);\n"
            "#if (-1 < 0u) || (0x7fffffff + 0 < 0)\nbad\n#elif '\\377' < "
            "0\nsigned\n#else\nok\n#endif\n");
}

} // namespace

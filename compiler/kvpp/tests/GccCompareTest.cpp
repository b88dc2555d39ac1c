// kvpp against this machine's gcc -E on macro examples of the C standard (6.10.3.5) and a small
// header system. Outputs are compared with all white space removed, since kvpp writes a blank
// after every token of an expansion.
//
// kvpp's own differences from the C standard (the first is one of the cases below, the third is
// in the command-line cases):
// - a function-like macro name at the end of a replacement takes no arguments from the text
//   after the call (`#define g f` then `g(1)` leaves `f (1)`);
// - "#if" accepts only "!" and "-" as unary operators ("+" and "~" are syntax errors);
// - a line marker "# N" is no directive (error 33); only "#line N" is.
#include "testing/Process.h"
#include "testing/Scratch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

std::string squeeze(const std::string &text) {
    std::string out;
    for (char c : text)
        if (c != ' ' && c != '\n' && c != '\t')
            out += c;
    return out;
}

struct Case {
    const char *what;
    const char *source;
    const char *kvppDiffers; // kvpp's output (squeezed) where it differs from C, or none
};

const Case cases[] = {
    {"example 3's object and function-like macros",
     "#define x 3\n#define f(a) f(x * (a))\n#undef x\n#define x 2\n#define z z[0]\n"
     "#define h g(~\n#define m(a) a(w)\n#define w 0,1\n"
     "f(y+1) + f(f(z)) % t(t(g)(0) + t)(1);\nm(f)(1);\n",
     nullptr},
    {"example 4: stringizing and pasting",
     "#define str(s) # s\n#define xstr(s) str(s)\n"
     "#define INCFILE(n) vers ## n\n"
     "char c[2][6] = { str(hello), str() };\nxstr(INCFILE(2).h)\n",
     nullptr},
    {"example 5: placemarkers in pasting",
     "#define t(x,y,z) x ## y ## z\nint j[] = { t(1,2,3), t(,4,5), t(6,,7), t(8,9,) };\n", nullptr},
    {"example 7's recursion stops",
     "#define OBJ_LIKE (1-1)\n#define FUNC_LIKE(a) ( a )\n#define q(x) x\n"
     "#define r(x,y) x ## y\nOBJ_LIKE FUNC_LIKE(OBJ_LIKE) q(r(a,b))\n",
     nullptr},
    {"a name at the end of a replacement takes no arguments from the text",
     "#define f(a) a*2\n#define g f\ng(1)\n", "f(1)"},
    {"a header system with guards and #if",
     "#include \"a.h\"\n#include \"a.h\"\n#if defined(A_H) && A_H + 1 == 2 && 0xFFFFFFFF > 0\n"
     "yes\n#else\nno\n#endif\n",
     nullptr},
    {"literals above 0x7FFFFFFF are not negative",
     "#if 0x80000000 < 0 || 2147483648 < 0\nnegative\n#else\npositive\n#endif\n", nullptr},
};

TEST(GccCompare, MacroExamplesOfTheStandard) {
    const char *kit = std::getenv("KORVANE");
    ASSERT_NE(kit, nullptr);
    if (kvtest::shell("command -v gcc >/dev/null").exit != 0)
        GTEST_SKIP() << "no gcc to compare with";
    for (const Case &c : cases) {
        kvtest::ScratchDir dir("kvppgcc");
        kvtest::writeBytes(dir / "in.c", c.source);
        kvtest::writeBytes(dir / "a.h", "#ifndef A_H\n#define A_H 1\nint a;\n#endif\n");
        kvtest::RunOptions options;
        options.dir = dir.path();
        kvtest::Outcome kv = kvtest::run({std::string(kit) + "/bin/kvpp", "-P", "in.c"}, options);
        kvtest::Outcome gcc = kvtest::shell("gcc -E -P -x c in.c", options);
        ASSERT_EQ(kv.exit, 0) << c.what << kv.out;
        ASSERT_EQ(gcc.exit, 0) << c.what << gcc.err;
        if (c.kvppDiffers != nullptr) {
            EXPECT_EQ(squeeze(kv.out), c.kvppDiffers) << c.what;
            EXPECT_NE(squeeze(kv.out), squeeze(gcc.out)) << c.what;
        } else {
            EXPECT_EQ(squeeze(kv.out), squeeze(gcc.out)) << c.what << "\n" << kv.out;
        }
    }
}

} // namespace

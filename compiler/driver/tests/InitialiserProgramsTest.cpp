// Initialisers and static data through the whole road (kvcpp at -OPT0, -OPT1 and -OPT2, kvasm,
// the linker, kvrun), each program's result against the host's gcc build of the same source:
// floating constants that keep every bit in static images and in automatic copies of them,
// members and elements an aggregate leaves out being zero, class compound literals at block
// scope, references bound to converted values and temporaries (C++), overloaded functions'
// addresses in aggregates (C++), tentative definitions completed by a later initialiser,
// offsetof as a constant, and designators followed by brace elision. Each program returns the
// number of its first failing check, 0 when all hold (gcc serves only as the oracle; the test is
// skipped without it). Constructs the generator does not lower stop kvcpp with a clear error,
// never an internal one.

#include "compiler/driver/tests/KitRuns.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using kvtest::quoted;

// One row of the program table, an aggregate so that a row can stop after its source and take the
// default file name. A failing check reaches the test as a process exit status, so check numbers
// have to stay within 1 to 255.
struct Program {
    const char *what;
    const char *source;
    // The name also picks the language: the test compares it with p.cpp exactly, and a row with
    // another name is built with the C99 flags of both compilers. gcc itself goes by the
    // extension, so the two have to agree.
    const char *file = "p.c"; // p.cpp is compiled as C++, p.c as C99
};

// Fills the stack below the caller with a pattern, so that a word left unwritten shows.
#define SCRIBBLE                                                                                   \
    "static void scribble(void) {\n"                                                               \
    "  volatile int junk[64]; int i;\n"                                                            \
    "  for (i = 0; i < 64; ++i) junk[i] = 0x5A5A5A5A + i;\n"                                       \
    "}\n"

// 16777217 is 2^24 + 1 and needs 25 significant bits: a double holds it (0x4170000010000000) while
// a float rounds it to 16777216 (0x4B800000), so check 3 of the first row catches a double
// constant narrowed on the way. A row with SCRIBBLE calls scribble() before the function under
// test, whose locals can then lie over the pattern, and a zero that was not stored reads as
// nonzero. In the last row { .s = 1, 2, 3, 4 } goes on from the designator: 1 to s.c, 2 and 3 to
// s.m, 4 to after.
const Program programs[] = {
    {"floating constants keep every bit in static and automatic data",
     "union D { double d; unsigned long long u; };\n"
     "union F { float f; unsigned u; };\n"
     "static unsigned long long bd(double d) { union D x; x.d = d; return x.u; }\n"
     "static unsigned bf(float f) { union F x; x.f = f; return x.u; }\n"
     "static const float cf = 3.14159265f;\n"
     "double pi = 3.14159265358979;\n"
     "double g24 = 16777216.0, g24p1 = 16777217.0;\n"
     "float f24p1 = 16777217.0f;\n"
     "double tenth = 0.1, negz = -0.0;\n"
     "double big = 1.7976931348623157e308;\n"
     "float fbig = 3.40282347e38f;\n"
     "double dmin = 4.9406564584124654e-324;\n"
     "float fmin = 1.40129846e-45f;\n"
     "long double ld = 2.718281828459045L;\n"
     "static const double tab[3] = { 0.1, 2.718281828459045, -1e-310 };\n"
     "struct M { float a; double b; } m = { 0.1f, 16777217.0 };\n"
     "int main(void) {\n"
     "  double local[2] = { 3.14159265358979, 0.1 };\n"
     "  struct M s = { 3.14159265f, 16777217.0 };\n"
     "  if (bf(cf) != 0x40490FDBu) return 1;\n"
     "  if (bd(pi) != 0x400921FB54442D11ull) return 2;\n"
     "  if (bd(g24) != 0x4170000000000000ull || bd(g24p1) != 0x4170000010000000ull) return 3;\n"
     "  if (bf(f24p1) != 0x4B800000u) return 4;\n"
     "  if (bd(tenth) != 0x3FB999999999999Aull || bd(negz) != 0x8000000000000000ull) return 5;\n"
     "  if (bd(big) != 0x7FEFFFFFFFFFFFFFull || bf(fbig) != 0x7F7FFFFFu) return 6;\n"
     "  if (bd(dmin) != 1ull || bf(fmin) != 1u) return 7;\n"
     "  if (bd((double)ld) != 0x4005BF0A8B145769ull) return 8;\n"
     "  if (bd(tab[0]) != 0x3FB999999999999Aull || bd(tab[1]) != 0x4005BF0A8B145769ull\n"
     "      || bd(tab[2]) != 0x800012688B70E62Bull) return 9;\n"
     "  if (bf(m.a) != 0x3DCCCCCDu || bd(m.b) != 0x4170000010000000ull) return 10;\n"
     "  if (bd(local[0]) != 0x400921FB54442D11ull || bd(local[1]) != 0x3FB999999999999Aull)\n"
     "    return 11;\n"
     "  if (bf(s.a) != 0x40490FDBu || bd(s.b) != 0x4170000010000000ull) return 12;\n"
     "  return 0;\n"
     "}\n"},
    {"members and elements without an initialiser are zero",
     "struct Q { int x, y; };\n"
     "union U { int i; long long l; };\n"
     "struct N { int a; struct Q q; int z[2]; union U u; };\n" SCRIBBLE
     "static int check(int k) {\n"
     "  struct Q arr[3] = { { k, 1 } };\n"
     "  struct N n = { k };\n"
     "  int d[6] = { [1] = k, [4] = 2 };\n"
     "  struct Q dq[4] = { [2] = { k, k } };\n"
     "  struct N nn[2] = { [1].q.y = k };\n"
     "  if (arr[0].x != k || arr[0].y != 1) return 1;\n"
     "  if (arr[1].x || arr[1].y || arr[2].x || arr[2].y) return 2;\n"
     "  if (n.a != k || n.q.x || n.q.y || n.z[0] || n.z[1] || n.u.l) return 3;\n"
     "  if (d[0] || d[1] != k || d[2] || d[3] || d[4] != 2 || d[5]) return 4;\n"
     "  if (dq[0].x || dq[0].y || dq[1].x || dq[2].x != k || dq[2].y != k || dq[3].y) return 5;\n"
     "  if (nn[0].a || nn[0].u.l || nn[1].a || nn[1].q.x || nn[1].q.y != k || nn[1].z[1])\n"
     "    return 6;\n"
     "  return 0;\n"
     "}\n"
     "int main(void) { scribble(); return check(3); }\n"},
    {"class compound literals at block scope are built",
     "struct Q { int x, y; };\n"
     "union V { int i; short s; };\n" SCRIBBLE
     "static int take(struct Q q) { return q.x * 10 + q.y; }\n"
     "static int diff(const struct Q *q) { return q->x - q->y; }\n"
     "static int run(int k) {\n"
     "  struct Q *q = &(struct Q){ 1, 2 };\n"
     "  union V *v = &(union V){ 7 };\n"
     "  if (q->x != 1 || q->y != 2) return 1;\n"
     "  if (take((struct Q){ k, 4 }) != k * 10 + 4) return 2;\n"
     "  if (diff(&(struct Q){ .y = k }) != -k) return 3;\n"
     "  if (v->i != 7) return 4;\n"
     "  return 0;\n"
     "}\n"
     "int main(void) { scribble(); return run(3); }\n"},
    {"references bound to converted values and temporaries",
     "static int g(const int &d) { return d; }\n"
     "static double h(const double &x) { return x; }\n"
     "const double &gd = 3;\n"
     "const int &gi = 4;\n"
     "int main() {\n"
     "  int a = 2;\n"
     "  const int &d = a + 1;\n"
     "  a = 7;\n"
     "  const int &cr = 7;\n"
     "  int x = 4;\n"
     "  const long long &e = x;\n"
     "  x = 9;\n"
     "  double dd = 1.9;\n"
     "  const int &r = dd;\n"
     "  if (d != 3) return 1;\n"
     "  if (cr != 7) return 2;\n"
     "  if (e != 4) return 3;\n"
     "  if (r != 1) return 4;\n"
     "  if (gd != 3.0 || gi != 4) return 5;\n"
     "  if (g(x + 1) != 10 || g(7) != 7) return 6;\n"
     "  if (h(3) != 3.0 || h(x) != 9.0) return 7;\n"
     "  return 0;\n"
     "}\n",
     "p.cpp"},
    {"an overloaded function's address initialises elements and members of its pointer type",
     "static int weigh(int a, int b) { return a * 3 + b; }\n"
     "static long weigh(long a) { return a + 100; }\n"
     "static int (*const table[])(int, int) = { weigh, weigh };\n"
     "struct Pick { long (*one)(long); int (*two)(int, int); };\n"
     "static const Pick pick = { weigh, &weigh };\n"
     "int main() {\n"
     "  long (*local[1])(long) = { &weigh };\n"
     "  Pick auto_pick = { weigh, weigh };\n"
     "  if (table[0](1, 2) != 5 || table[1](2, 0) != 6) return 1;\n"
     "  if (pick.one(1) != 101 || pick.two(0, 4) != 4) return 2;\n"
     "  if (local[0](5) != 105) return 3;\n"
     "  if (auto_pick.one(0) != 100 || auto_pick.two(1, 1) != 4) return 4;\n"
     "  return 0;\n"
     "}\n",
     "p.cpp"},
    {"a tentative definition takes the later initialiser",
     "int tent;\n"
     "int tent = 6;\n"
     "static int s;\n"
     "static int s = 5;\n"
     "double dt;\n"
     "double dt = 2.5;\n"
     "int main(void) { return tent * 10 + s + (int)(dt * 2) * 100 == 565 ? 0 : 1; }\n"},
    {"offsetof is a constant in constant expressions and in code",
     "#include <stddef.h>\n"
     "struct S { int a; char b; double d; int e[3]; };\n"
     "static const size_t o = offsetof(struct S, d);\n"
     "enum { E = offsetof(struct S, e) };\n"
     "static char sized[offsetof(struct S, e) + 1];\n"
     "int main(void) {\n"
     "  struct S s;\n"
     "  size_t b = offsetof(struct S, b);\n"
     "  if (o != (size_t)((char *)&s.d - (char *)&s)) return 1;\n"
     "  if (E != (int)((char *)s.e - (char *)&s)) return 2;\n"
     "  if (b != (size_t)((char *)&s.b - (char *)&s)) return 3;\n"
     "  if (sizeof sized != E + 1) return 4;\n"
     "  return 0;\n"
     "}\n"},
    {"a designator followed by brace elision",
     "struct S { int c; int m[2]; };\n"
     "struct T { int k; struct S s; int after; };\n"
     "struct S r = { .m = 5, 6 };\n"
     "struct T t = { .s = 1, 2, 3, 4 };\n"
     "int main(void) {\n"
     "  struct S l = { .m = 7, 8 };\n"
     "  if (r.c || r.m[0] != 5 || r.m[1] != 6) return 1;\n"
     "  if (t.k || t.s.c != 1 || t.s.m[0] != 2 || t.s.m[1] != 3 || t.after != 4) return 2;\n"
     "  if (l.c || l.m[0] != 7 || l.m[1] != 8) return 3;\n"
     "  return 0;\n"
     "}\n"},
};

// GccAndKit supplies the set-up over the parameterised base: without a host gcc the test is
// skipped, and without KORVANE it fails, in both cases before the body runs. The body can
// therefore use kit with its path filled in.
class InitialiserPrograms : public kvtest::GccAndKit<::testing::TestWithParam<Program>> {};

// The host's result is settled first, then each level takes the source through tools joined by
// files in the scratch folder: kvcpp writes p.asm, kvasm turns it into p.elf, the linker makes
// p.abs and kvrun runs that. The build steps are ASSERTs because after a failed one the next could
// pick up a file left by an earlier level.
TEST_P(InitialiserPrograms, RunWithGccsResult) {
    const Program &program = GetParam();
    SCOPED_TRACE(program.what);
    kvtest::ScratchDir dir("initprograms");
    const std::string source = dir / program.file;
    kvtest::writeBytes(source, program.source);
    // Neither compiler gets a language flag for C++; the .cpp extension is left to tell them. The
    // C++ rows use no library, so linking them through gcc rather than g++ is enough.
    const bool cxx = std::string(program.file) == "p.cpp";
    // The blank that ends the flag matters: gccBuild joins the flags directly to its own -o, and
    // without it gcc would be given -std=c99-o.
    ASSERT_EQ(kvtest::gccBuild(dir, source, cxx ? "" : "-std=c99 "), 0);
    const int expected = kvtest::hostResult(dir);
    // A nonzero answer from gcc's build means the program's own expectation is off, and a crash
    // gives -1; either ends the test before the kit is judged by it. From here on expected is 0.
    ASSERT_EQ(expected, 0);
    for (const char *level : {"-OPT0", "-OPT1", "-OPT2"}) {
        SCOPED_TRACE(level);
        // The shell first enters the scratch folder because the source, p.asm and messages.txt are
        // given by relative names. The -I folder holds the kit's headers, for the offsetof row's
        // stddef.h. Standard output goes to messages.txt, which is shown only when the status is
        // not 0.
        ASSERT_EQ(kvtest::status("cd " + quoted(dir.path()) + " && " + kit.env() +
                                 kit.tool("kvcpp") + " -nologo " + (cxx ? "" : "-Tc99 ") + level +
                                 " -DKV2103 -I" + quoted(kit.path + "/include") + " " +
                                 program.file + " -Op.asm >messages.txt"),
                  0)
            << kvtest::readBytes(dir / "messages.txt");
        ASSERT_EQ(kit.kvasm(dir), 0);
        ASSERT_EQ(kit.link(dir), 0);
        // A mismatch prints the number of the failing check. An EXPECT lets the remaining levels
        // run after a wrong one, which shows whether the fault goes with the level.
        EXPECT_EQ(kit.kvrun(dir, " >/dev/null 2>&1"), expected);
    }
}

// The suite takes its size from the array, so a new row is a new test with nothing else to change.
INSTANTIATE_TEST_SUITE_P(Programs, InitialiserPrograms, ::testing::ValuesIn(programs));

// One construct kvcpp must turn down. There is no file name here as in Program: the source is
// written to p.c and compiled as C99.
struct Refusal {
    const char *what;
    const char *source;
    const char *message; // a part of the message kvcpp stops with
};

// Giving a flexible array member values is an extension of gcc that standard C does not have; the
// row is held to kvcpp's message alone, with no build by gcc beside it.
const Refusal refusals[] = {
    {"a flexible array member with an initialiser",
     "struct S { int n; int a[]; } s = { 1, { 2, 3 } };\n"
     "int main(void) { return s.n; }\n",
     "error 0733: Unsized array initialization illegal"},
};

// Derived straight from the parameterised base, since no gcc build is compared: these tests run on
// a host without gcc and look up KORVANE themselves.
class Refusals : public ::testing::TestWithParam<Refusal> {};

// What the generator does not lower stops kvcpp with an error that names the construct, never
// an internal error and never an assembly file.
TEST_P(Refusals, StopWithAClearError) {
    const Refusal &refusal = GetParam();
    SCOPED_TRACE(refusal.what);
    const char *kitPath = std::getenv("KORVANE");
    // The check has to come before Kit is built, as its path is a std::string and cannot be made
    // from a null pointer.
    ASSERT_NE(kitPath, nullptr);
    kvtest::Kit kit{kitPath};
    kvtest::ScratchDir dir("refusals");
    kvtest::writeBytes(dir / "p.c", refusal.source);
    for (const char *level : {"-OPT0", "-OPT2"}) {
        SCOPED_TRACE(level);
        EXPECT_NE(kvtest::status("cd " + quoted(dir.path()) + " && " + kit.env() +
                                 kit.tool("kvcpp") + " -nologo -Tc99 " + level +
                                 " p.c -Op.asm >messages.txt"),
                  0);
        const std::string messages = kvtest::readBytes(dir / "messages.txt");
        EXPECT_NE(messages.find(refusal.message), std::string::npos) << messages;
        // The first letter is left out so that both Internal and internal match.
        EXPECT_EQ(messages.find("nternal"), std::string::npos) << messages;
        EXPECT_FALSE(std::filesystem::exists(dir / "p.asm"));
    }
}

INSTANTIATE_TEST_SUITE_P(Constructs, Refusals, ::testing::ValuesIn(refusals));

} // namespace

// Expressions that follow the rules of C or of C++ where the two differ or where a rule is easy to
// get wrong: the promotion of narrow bit-fields, enumeration bit-fields, C's increments of
// enumerations and bool, sets of overloaded functions taken by address, postfix operator functions,
// operators found by argument-dependent lookup, stores through a conditional between bit-fields,
// class rvalues bound to references, friend functions defined in their class, wide characters, C's
// comma expressions, casts to references and functional casts to names brought in by
// using-declarations. Each program runs on kvrun at the default level and at -O2 with the result of
// the host's build (gcc for C, g++ for C++; the oracle only, the test is skipped without it). A C
// program that needs C99 is compiled by kvcpp -Tc99, then assembled and linked by the kit.

#include "compiler/driver/tests/KitRuns.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using kvtest::quoted;

struct Program {
    const char *what;
    const char *file;
    const char *source;
};

const Program programs[] = {
    {"an unsigned bit-field narrower than int promotes to int", "p.c",
     "struct { unsigned u : 3; unsigned w : 32; unsigned long l : 5; } s;\n"
     "int main(void) {\n"
     "  int r = 0;\n"
     "  s.u = 1; s.w = 1; s.l = 2;\n"
     "  if ((s.u - 2) >= 0) r += 1;\n"
     "  if (s.u - 2 < 0) r += 2;\n"
     "  if ((s.w - 2) > 0) r += 4;\n"
     "  if (s.l - 3 < 0) r += 8;\n"
     "  r += (-s.u > 0) * 16 + (s.u > -1) * 32;\n"
     "  return r;\n"
     "}\n"},
    {"an enumeration bit-field holds its largest enumerator", "p.cpp",
     "enum E { A, B, C, D };\n"
     "enum N { M = -2, P = 1 };\n"
     "struct S { E e : 2; N n : 2; } s;\n"
     "int main() {\n"
     "  s.e = D; s.n = M;\n"
     "  int r = s.e != D;\n"
     "  r += (s.e == D) * 2 + (s.n == M) * 4;\n"
     "  return r + s.e * 10 + (s.n < 0) * 100;\n"
     "}\n"},
    {"C increments enumerations and decrements bool", "p.c",
     "enum E { A, B, C, X } e = A;\n"
     "_Bool b = 0, c = 1, d = 1;\n"
     "int main(void) {\n"
     "  int r, old;\n"
     "  e++; ++e; old = e--; e++;\n"
     "  b--; c--; old = old * 2 + d--;\n"
     "  r = e * 10 + b * 2 + c + old * 100 + d * 7;\n"
     "  return r % 251;\n"
     "}\n"},
    {"postfix operator functions are chosen over the prefix ones", "p.cpp",
     "enum E { A, B, C, D, F };\n"
     "E &operator++(E &e) { e = E(e + 2); return e; }\n"
     "E operator++(E &e, int) { E o = e; e = E(e + 1); return o; }\n"
     "enum G { G0, G1, G2 };\n"
     "G operator--(G &g, int) { G o = g; g = G(g - 1); return o; }\n"
     "int main() {\n"
     "  E e = A; E d = e++; ++e; G g = G2; G h = g--;\n"
     "  return e * 100 + d * 10 + g * 3 + h;\n"
     "}\n"},
    {"an operator function found in its operands' namespace", "p.cpp",
     "namespace N {\n"
     "enum X { Five = 5 };\n"
     "int operator*(X a, X b) { return int(a) * int(b) * 4 - 1; }\n"
     "}\n"
     "int main() { N::X x = N::Five; return x * x; }\n"},
    {"the address of an overloaded function taken for a given type", "p.cpp",
     "int ov(int x) { return x + 1; }\n"
     "int ov(double d) { return int(d * 2); }\n"
     "int callp(int (*p)(double)) { return p(4.0); }\n"
     "int (*pick())(int) { return &ov; }\n"
     "int main() {\n"
     "  int r = callp(&ov) + pick()(10);\n"
     "  int (*gp)(double) = ov;\n"
     "  int (*hp)(int) = &ov;\n"
     "  int (&rr)(double) = ov;\n"
     "  return r + gp(2.0) * 3 + hp(30) + rr(5.0);\n"
     "}\n"},
    {"an overloaded function's address assigned and called through a cast", "p.cpp",
     "int ov(int x) { return x + 1; }\n"
     "int ov(double d) { return int(d * 2); }\n"
     "int (*gfp)(double);\n"
     "int (*hfp)(int);\n"
     "void set() { gfp = &ov; hfp = &ov; }\n"
     "int calc(int a) { return a + static_cast<int (*)(int)>(&ov)(3); }\n"
     "int main() {\n"
     "  set();\n"
     "  int a = 5;\n"
     "  int (*fp)(double);\n"
     "  fp = &ov;\n"
     "  int r = gfp(4.0) * 10 + hfp(1) + calc(a) * 3 + fp(1.5);\n"
     "  return r + (a + static_cast<int (*)(int)>(&ov)(20));\n"
     "}\n"},
    {"a class rvalue bound to a const reference parameter", "p.cpp",
     "struct S { int v; };\n"
     "S make(int v) { S s; s.v = v; return s; }\n"
     "int get(const S &s) { return s.v; }\n"
     "int main() { S a = make(3); return get(make(7)) * 10 + get(a); }\n"},
    {"friend functions defined in their class", "p.cpp",
     "struct S {\n"
     "  int v;\n"
     "  friend int twice(S s) { return s.v * 2; }\n"
     "  friend int add(const S &a, int b) { return a.v + b; }\n"
     "};\n"
     "int main() { S s = {21}; return twice(s) + add(s, 3); }\n"},
    {"a store through a conditional between bit-fields", "p.cpp",
     "struct B { unsigned a : 3, b : 4, c : 5; } s = {1, 2, 3};\n"
     "int pick(int k) { (k ? s.a : s.b) = 5; return s.a + s.b * 8 + s.c * 128; }\n"
     "int main() { int r = pick(1); r += pick(0); return r % 251; }\n"},
    {"wide characters and strings hold 32-bit units", "p.cpp",
     "wchar_t c = L'\\x1234';\n"
     "const wchar_t *s = L\"\\x1234\" L\"ab\";\n"
     "wchar_t a[] = L\"\\x12345678z\";\n"
     "int main() {\n"
     "  wchar_t l[] = L\"x\\x4321\";\n"
     "  const wchar_t *p = L\"\\x5678q\";\n"
     "  int r = (c == 0x1234) + (s[0] == 0x1234) * 2 + (s[2] == 'b') * 4;\n"
     "  r += (a[0] == 0x12345678) * 8 + (l[1] == 0x4321) * 16 + (p[0] == 0x5678) * 32;\n"
     "  r += (sizeof(a) / sizeof(a[0]) == 3) * 64;\n"
     "  switch (p[1]) { case L'q': r += 128; }\n"
     "  return r;\n"
     "}\n"},
    {"a comma expression of C gives its last operand's value", "p.c",
     "struct P { int x, y; } s = {3, 4}, t;\n"
     "int arr[3] = {5, 6, 7};\n"
     "struct B { unsigned f : 3; } bf = {5};\n"
     "int main(void) {\n"
     "  int a = 1, b = 2, r;\n"
     "  int *p = (a, arr);\n"
     "  r = (a, b) + 10 * (a++, b);\n"
     "  t = (a, s);\n"
     "  r += (0, s).y * 100 + p[2] * 1000 + t.x * 7 + (a, bf.f) * 3;\n"
     "  return r % 251;\n"
     "}\n"},
    {"casts to references read the storage", "p.cpp",
     "float f = 1.0f;\n"
     "int main() {\n"
     "  int a = reinterpret_cast<int &>(f);\n"
     "  int b = (int &)f;\n"
     "  reinterpret_cast<int &>(f) = 0x40000000;\n"
     "  return (a == 1065353216) + (b == 1065353216) * 2 + (f == 2.0f) * 4;\n"
     "}\n"},
    {"functional casts to a typedef and an enumeration brought in by using-declarations", "p.cpp",
     "namespace N { enum E { a, b }; typedef int T; }\n"
     "using N::E;\n"
     "using N::T;\n"
     "E operator+(E x, E y) { return E(int(x) + int(y)); }\n"
     "int g(int x) { return E(x) + T(x) + (N::a + N::b); }\n"
     "int main() { return g(5) + T(E(2)) * 20; }\n"},
};

// Whether the C source needs kvcpp's C99 dialect, which kvcc does not choose for a .c file.
bool needsC99(const Program &program) {
    return std::string(program.file) == "p.c" &&
           std::string(program.source).find("_Bool") != std::string::npos;
}

// One test per program, so that the driver test's shards spread them.
class ExpressionRules : public kvtest::GccAndKit<::testing::TestWithParam<Program>> {
protected:
    // kvcpp -Tc99 at the level, then the kit's assembler and linker: the program's result.
    int runC99(const kvtest::ScratchDir &dir, const std::string &source, const char *level) {
        const int compiled = kit.run("kvcpp", std::string("-nologo -Tc99 ") + level + " -S" +
                                                  source + " -O" + quoted(dir / "p.asm"));
        if (compiled != 0 || kit.kvasm(dir) != 0 || kit.link(dir) != 0)
            return -1;
        return kit.kvrun(dir, " >/dev/null 2>&1");
    }
};

TEST_P(ExpressionRules, KitBuildsRunAsTheHostsDo) {
    const Program &program = GetParam();
    SCOPED_TRACE(program.what);
    kvtest::ScratchDir dir("expressions");
    const std::string source = dir / program.file;
    kvtest::writeBytes(source, program.source);
    if (!needsC99(program)) {
        kvtest::expectKvccRunsAsGccs(kit, dir, source, {"", " -O2"}, "", " >/dev/null 2>&1");
        return;
    }
    ASSERT_EQ(kvtest::gccBuild(dir, source, "-std=c99 "), 0);
    const int expected = kvtest::hostResult(dir);
    for (const char *level : {"", "-OPT2"}) {
        SCOPED_TRACE(level);
        EXPECT_EQ(runC99(dir, source, level), expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, ExpressionRules, ::testing::ValuesIn(programs));

} // namespace

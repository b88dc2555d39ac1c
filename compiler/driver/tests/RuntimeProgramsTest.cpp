// Whole programs that lean on the run-time library's C++ and inner-function routines, run on
// kvrun against the host compiler's build: try blocks with their handler chains, throws out of
// called and expanded functions, rethrows and throw lists, each at every optimisation level, and
// the exceptions no handler or throw list lets through, which end the program through abort.
// Inner functions (a GNU C extension kvcpp's command line does not switch on) are compiled in a
// child whose options have the extension on, then assembled, linked and run.

#include "compiler/driver/tests/FrontEndChild.h"
#include "compiler/driver/tests/KitRuns.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using kvtest::quoted;

struct Program {
    const char *what;
    const char *source;
};

const Program exceptionPrograms[] = {
    {"a thrown int taken by its handler",
     "int main() { try { throw 5; } catch (int x) { return x + 1; } return 9; }\n"},
    {"handler chains, a throw out of a called function, a rethrow, catch (...)",
     "int f(int a) { if (a > 2) throw a * 2; return a; }\n"
     "int g(int a) { try { return f(a); } catch (char c) { return 100; } }\n"
     "int main() {\n"
     "  int r = 0;\n"
     "  try { r += f(1); r += f(7); r += 1000; }\n"
     "  catch (char c) { r += 200; } catch (int x) { r += x; } catch (...) { r += 300; }\n"
     "  try { g(5); } catch (int y) { r += y * 3; }\n"
     "  try { try { throw 'a'; } catch (char c) { r += 1; throw; } } catch (char d) { r += d; }\n"
     "  try { throw 2.5; } catch (int) { r += 7; } catch (...) { r += 11; }\n"
     "  return r;\n"
     "}\n"},
    {"throw lists that let their types through, also of an expanded function",
     "int thrower(int k) throw(int, char) { if (k == 1) throw 40; if (k == 2) throw 'b';\n"
     "  return k; }\n"
     "int quiet(int k) noexcept(false) { return thrower(k); }\n"
     "static inline int inl(int k) throw(int) { if (k) throw k + 1; return 0; }\n"
     "int main() {\n"
     "  int r = 0;\n"
     "  try { r += thrower(1); } catch (int e) { r += e; }\n"
     "  try { r += quiet(2); } catch (const char &c) { r += c - 'a'; }\n"
     "  try { r += inl(5); } catch (int e) { r += e; }\n"
     "  for (int i = 0; i < 3; ++i) try { r += inl(i) + 1; } catch (int e) { r += e * 10; }\n"
     "  return r + thrower(9);\n"
     "}\n"},
    {"values that live across try blocks in a loop, throws through recursion, 64-bit and "
     "floating exceptions",
     "int depth(int n) { if (n == 0) throw 17; return depth(n - 1) + 1; }\n"
     "int pick(int k) { switch (k) { case 0: throw 'x'; case 1: throw 3LL; case 2: throw 2.0;\n"
     "  default: return k; } }\n"
     "int main() {\n"
     "  int total = 0, i;\n"
     "  for (i = 0; i < 6; ++i) {\n"
     "    int local = i * 3;\n"
     "    try { total += local; total += pick(i); total += 1; }\n"
     "    catch (char c) { total += c + local; }\n"
     "    catch (long long v) { total += (int)v * 7 + local; }\n"
     "    catch (double) { total += 100 + i; }\n"
     "  }\n"
     "  try { total += depth(5); } catch (int e) { total += e; }\n"
     "  try { try { depth(2); } catch (char) { total += 1000; } } catch (int e) { total += e * 2; "
     "}\n"
     "  return total & 255;\n"
     "}\n"},
    {"thrown pointers and string literals, a handler of a more qualified pointer, a throw out "
     "of a function taking a structure",
     "struct S { int a; int b; };\n"
     "int sum(S s) { if (s.a < 0) throw s.b; return s.a + s.b; }\n"
     "int table[5] = {0, 1, 4, 9, 16};\n"
     "int main() {\n"
     "  int r = 0;\n"
     "  S s = {1, 2}; S t = {-1, 40};\n"
     "  try { r += sum(s); r += sum(t); } catch (int e) { r += e; }\n"
     "  int *p = table;\n"
     "  try { if (p[4] == 16) throw p; } catch (int *q) { r += q[3]; }\n"
     "  try { throw \"text\"; } catch (const char *m) { r += m[1] - 'a'; }\n"
     "  try { throw &table[1]; } catch (const int *q) { r += *q * 100; } catch (int *q) { r += 7; "
     "}\n"
     "  return r;\n"
     "}\n"},
    {"object pointers caught as pointers to void: of any pointee, a class or a pointer, only at "
     "the first level, and a pointer to const only by a pointer to const void",
     "struct C { int c; };\n"
     "C obj; int cell; int *cellAt = &cell;\n"
     "int take(int k) {\n"
     "  try {\n"
     "    try {\n"
     "      switch (k) { case 0: throw &cell; case 1: throw &obj; case 2: throw &cellAt;\n"
     "        default: throw (const int *)&cell; }\n"
     "    } catch (void **) { return 7; } catch (void *p) {\n"
     "      return p == &cell ? 1 : p == &obj ? 2 : p == &cellAt ? 3 : 9;\n"
     "    }\n"
     "  } catch (const void *p) { return p == &cell ? 4 : 9; }\n"
     "  return 0;\n"
     "}\n"
     "int main() { int r = 0; for (int k = 0; k < 4; ++k) r = r * 10 + take(k);\n"
     "  return r == 1234 ? 0 : 1 + r % 200; }\n"},
};

class ExceptionPrograms : public kvtest::GccAndKit<::testing::TestWithParam<Program>> {};

TEST_P(ExceptionPrograms, KvrunGivesTheResultOfGppsBuild) {
    const Program &program = GetParam();
    SCOPED_TRACE(program.what);
    kvtest::ScratchDir dir("eh");
    kvtest::expectProgramRunsAsGccs(kit, dir, "p.cpp", program.source, false,
                                    "-std=c++14 -Wl,--no-as-needed -lstdc++ ");
}

INSTANTIATE_TEST_SUITE_P(Programs, ExceptionPrograms, ::testing::ValuesIn(exceptionPrograms));

// What gets through nothing ends the program through abort, whose result is 3: an exception
// no try block takes, one its throw list does not list, and any out of a noexcept function.
TEST(UncaughtExceptions, EndTheProgramThroughAbort) {
    const char *kitPath = std::getenv("KORVANE");
    ASSERT_NE(kitPath, nullptr);
    kvtest::Kit kit{kitPath};
    const Program cases[] = {
        {"no try block", "int one = 1;\nint main() { if (one) throw one; return 0; }\n"},
        {"not in the throw list",
         "int one = 1;\nint f(int k) throw(char) { if (k) throw k; return 0; }\n"
         "int main() { try { return f(one); } catch (...) { return 50; } }\n"},
        {"out of a noexcept function",
         "int one = 1;\nint f(int k) noexcept { if (k) throw k; return 0; }\n"
         "int main() { try { return f(one); } catch (...) { return 50; } }\n"},
        // An instance has its clause from its template, evaluated for its arguments.
        {"out of an instance of a noexcept function template",
         "int one = 1;\ntemplate <class T> T f(T k) noexcept { if (k) throw k; return 0; }\n"
         "int main() { try { return f(one); } catch (...) { return 50; } }\n"},
        {"out of an instance whose noexcept clause holds for its arguments",
         "int one = 1;\ntemplate <class T> T f(T k) noexcept(sizeof(T) > 0) {\n"
         "  if (k) throw k; return 0; }\n"
         "int main() { try { return f(one); } catch (...) { return 50; } }\n"},
        {"out of a noexcept member of a class instance",
         "int one = 1;\ntemplate <class T> struct S { T f(T k) throw() { if (k) throw k; "
         "return 0; } };\n"
         "int main() { S<int> s; try { return s.f(one); } catch (...) { return 50; } }\n"},
    };
    for (const Program &row : cases) {
        SCOPED_TRACE(row.what);
        kvtest::ScratchDir dir("eh");
        const std::string source = dir / "p.cpp";
        kvtest::writeBytes(source, row.source);
        ASSERT_EQ(kit.kvcc(dir, "", source), 0);
        EXPECT_EQ(kit.kvrun(dir), 3);
    }
}

// kvcpp in a child, as kvcc runs it for a C source, with the GNU extensions on: the status.
int compileWithGnuExtensions(const std::string &source, const std::string &output,
                             const std::string &messages, const std::string &level) {
    std::vector<std::string> arguments = {"-nologo", "-Tc", "-except", "-S" + source,
                                          "-O" + output};
    if (!level.empty())
        arguments.push_back(level);
    return kvtest::compileTreeInChild(
        arguments, [](QOR::IRI::TTT &) {}, messages,
        [](QOR::KVCppStarterApp &app) { app.frontEndOptions().setGNUExtensions(true); });
}

// Inner functions called directly, from another inner function and through their addresses
// (their stubs), with one- and two-word arguments that must keep their places behind the stub,
// and an inner function of an inner function that reaches both enclosing frames.
TEST(InnerFunctionPrograms, KvrunGivesTheResultOfGccsBuild) {
    if (!kvtest::haveGcc())
        GTEST_SKIP() << "no host gcc to compare against";
    const char *kitPath = std::getenv("KORVANE");
    ASSERT_NE(kitPath, nullptr);
    kvtest::Kit kit{kitPath};
    kvtest::ScratchDir dir("inner");
    const std::string source = dir / "n.c";
    kvtest::writeBytes(source,
                       "int apply(int (*f)(int), int v) { return f(v); }\n"
                       "long long wide(long long (*f)(int, long long, int)) {\n"
                       "  return f(1, 0x500000003LL, 7); }\n"
                       "int outer(int base) {\n"
                       "  int calls = 0;\n"
                       "  int add(int x) { calls++; return x + base; }\n"
                       "  int twice(int x) { return add(add(x)); }\n"
                       "  long long mix(int a, long long b, int c) {\n"
                       "    return a + (b >> 32) * 100 + (b & 0xff) * 10 + c + base; }\n"
                       "  int (*p)(int) = add;\n"
                       "  int deep(int x) {\n"
                       "    int inner(int y) { return y * base + calls + x; }\n"
                       "    return apply(inner, x) + inner(1); }\n"
                       "  int r = add(1) + twice(2) + apply(add, 10) + apply(twice, 20) + p(4);\n"
                       "  r += deep(5);\n"
                       "  return r + (int)wide(mix) + calls * 1000;\n"
                       "}\n"
                       "int main(void) { return outer(3) % 251; }\n");
    ASSERT_EQ(kvtest::gccBuild(dir, source), 0);
    const int expected = kvtest::hostResult(dir);
    for (const char *level : {"", "-OPT1", "-OPT2"}) {
        SCOPED_TRACE(level);
        ASSERT_EQ(compileWithGnuExtensions(source, dir / "n.asm", dir / "messages.txt", level), 0)
            << kvtest::readBytes(dir / "messages.txt");
        EXPECT_NE(kvtest::readBytes(dir / "n.asm").find("__initInnerFunctionStub"),
                  std::string::npos);
        ASSERT_EQ(kvtest::status("cd " + quoted(dir.path()) + " && " + kit.env() +
                                 kit.tool("kvcc") + " -2103 -o" + quoted(dir / "p.abs") + " " +
                                 quoted(dir / "n.asm") + " kvcrt.lib"),
                  0);
        EXPECT_EQ(kit.kvrun(dir), expected);
    }
}

} // namespace

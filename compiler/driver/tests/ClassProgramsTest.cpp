// C++ programs with classes through the installed kit: each program checks itself (main answers
// 0, or the number of the check that failed), the host's g++ builds and runs it as the oracle,
// and kvcc builds it at the default level and the optimising ones for kvrun, which must give
// g++'s result. The programs are freestanding (no library headers) and record the order of
// constructor and destructor runs in a global array, which they compare with the order the
// language gives. The test is skipped without a host g++.

#include "compiler/driver/tests/KitRuns.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Program {
    const char *what;
    const char *source;
    // The levels kvcc builds it at.
    std::vector<const char *> levels = {"", " -O1", " -O2"};
};

const Program programs[] = {
    {"default constructors, member functions and destructors at the ends of blocks and returns",
     "int log[16]; int n;\n"
     "struct A { int id; A() { id = 1; log[n++] = 10; } ~A() { log[n++] = 20 + id; }\n"
     "  void set(int v) { id = v; } int get() const { return id; } };\n"
     "int f(int k) { A t; t.set(k); if (k > 2) return t.get(); return 0; }\n"
     "int main() {\n"
     "  { A x; x.set(2); { A y; y.set(3); } A z; z.set(4); }\n"
     "  if (f(5) != 5) return 1;\n"
     "  f(1);\n"
     "  const int want[] = {10, 10, 23, 10, 24, 22, 10, 25, 10, 21};\n"
     "  if (n != 10) return 2;\n"
     "  for (int i = 0; i < 10; i++) if (log[i] != want[i]) return 10 + i;\n"
     "  return 0;\n"
     "}\n"},
    {"an array of objects built first to last and destroyed last to first",
     "int log[16]; int n;\n"
     "struct A { int id; A() { id = n; log[n++] = 1; } ~A() { log[n++] = 100 + id; } };\n"
     "int main() {\n"
     "  { A arr[3]; if (arr[2].id != 2) return 1; }\n"
     "  const int want[] = {1, 1, 1, 102, 101, 100};\n"
     "  if (n != 6) return 2;\n"
     "  for (int i = 0; i < 6; i++) if (log[i] != want[i]) return 10 + i;\n"
     "  return 0;\n"
     "}\n"},
    {"new and delete of an object and of an array of objects, and of an array of ints",
     "int log[16]; int n;\n"
     "struct A { int id; A() { id = 5; log[n++] = 1; } ~A() { log[n++] = 2; } };\n"
     "int main() {\n"
     "  A *p = new A; if (p->id != 5) return 1; delete p;\n"
     "  A *q = new A[3]; if (q[2].id != 5) return 2; delete[] q;\n"
     "  if (n != 8) return 3;\n"
     "  const int want[] = {1, 2, 1, 1, 1, 2, 2, 2};\n"
     "  for (int i = 0; i < 8; i++) if (log[i] != want[i]) return 10 + i;\n"
     "  int *r = new int[4]; r[3] = 9; int v = r[3]; delete[] r; if (v != 9) return 4;\n"
     "  return 0;\n"
     "}\n"},
};

// Programs with virtual functions, built through kvcpp without run-time type information (its
// default), kvasm and the linker: the class information then needs no std::type_info.
const Program virtualPrograms[] = {
    {"virtual calls through pointers and references to bases, and a non-virtual caller",
     "struct Shape { virtual int area() const { return 0; } virtual int sides() const { return 0; "
     "}\n"
     "  int twice() const { return 2 * area(); } };\n"
     "struct Square : Shape { int s; int area() const { return s * s; }\n"
     "  int sides() const { return 4; } };\n"
     "struct Tri : Shape { int b, h; int area() const { return b * h / 2; }\n"
     "  int sides() const { return 3; } };\n"
     "int total(const Shape *const *v, int n) { int t = 0;\n"
     "  for (int i = 0; i < n; i++) t += v[i]->area() + v[i]->sides(); return t; }\n"
     "int main() {\n"
     "  Square sq; sq.s = 3; Tri tr; tr.b = 4; tr.h = 5; Shape plain;\n"
     "  const Shape *v[3] = {&sq, &tr, &plain};\n"
     "  if (total(v, 3) != 9 + 4 + 10 + 3) return 1;\n"
     "  if (sq.twice() != 18) return 2;\n"
     "  Shape &r = tr; if (r.area() != 10) return 3;\n"
     "  if (plain.area() != 0) return 4;\n"
     "  return 0;\n"
     "}\n",
     {" -OPT0", " -OPT1", " -OPT2"}},
    {"an abstract base, an override of an override and a qualified call of a base's version",
     "struct A { virtual int f() const = 0; virtual int g() const { return f() + 1; } };\n"
     "struct B : A { int f() const { return 10; } };\n"
     "struct C : B { int f() const { return 20; } int g() const { return B::g() * 2; } };\n"
     "int call(const A &a) { return a.g(); }\n"
     "int main() { B b; C c; if (call(b) != 11) return 1; if (call(c) != 42) return 2;\n"
     "  A *p = &c; if (p->f() != 20) return 3; return 0; }\n",
     {" -OPT0", " -OPT1", " -OPT2"}},
    {"delete through a base with a virtual destructor runs the derived destructor first",
     "int log[16]; int n;\n"
     "struct Base { virtual ~Base() { log[n++] = 1; } virtual int id() const { return 1; } };\n"
     "struct Derived : Base { int k; ~Derived() { log[n++] = 2; } int id() const { return 2; } };\n"
     "int main() {\n"
     "  Base *p = new Derived; if (p->id() != 2) return 1; delete p;\n"
     "  if (n != 2 || log[0] != 2 || log[1] != 1) return 2;\n"
     "  Base *q = new Base; if (q->id() != 1) return 3; delete q;\n"
     "  if (n != 3 || log[2] != 1) return 4;\n"
     "  return 0;\n"
     "}\n",
     {" -OPT1", " -OPT2"}},
};

class ClassPrograms : public kvtest::GccAndKit<::testing::TestWithParam<Program>> {};

TEST_P(ClassPrograms, KvccBuildsThemWithGxxsResult) {
    const Program &program = GetParam();
    SCOPED_TRACE(program.what);
    kvtest::ScratchDir dir("classprograms");
    const std::string source = dir / "p.cpp";
    kvtest::writeBytes(source, program.source);
    kvtest::expectCxxProgramRunsAsGxxs(kit, dir, source, program.levels);
}

INSTANTIATE_TEST_SUITE_P(Programs, ClassPrograms, ::testing::ValuesIn(programs));

class VirtualPrograms : public kvtest::GccAndKit<::testing::TestWithParam<Program>> {};

TEST_P(VirtualPrograms, KvcppBuildsThemWithGxxsResult) {
    const Program &program = GetParam();
    SCOPED_TRACE(program.what);
    kvtest::ScratchDir dir("virtualprograms");
    const std::string source = dir / "p.cpp";
    kvtest::writeBytes(source, program.source);
    ASSERT_EQ(
        kvtest::status("g++ -w -o " + kvtest::quoted(dir / "host") + " " + kvtest::quoted(source)),
        0);
    ASSERT_EQ(kvtest::hostResult(dir), 0);
    for (const char *level : program.levels) {
        SCOPED_TRACE(level);
        ASSERT_EQ(kvtest::status("cd " + kvtest::quoted(dir.path()) + " && " + kit.env() +
                                 kit.tool("kvcpp") + " -nologo" + level +
                                 " p.cpp -Op.asm >/dev/null"),
                  0);
        ASSERT_EQ(kit.kvasm(dir), 0);
        ASSERT_EQ(kit.link(dir), 0);
        EXPECT_EQ(kit.kvrun(dir), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, VirtualPrograms, ::testing::ValuesIn(virtualPrograms));

} // namespace

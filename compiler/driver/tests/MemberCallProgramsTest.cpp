// Calls of member functions built by kvcc at every level and run on kvrun, each program's result
// against the host's g++ build of the same source: an overloaded member chosen by its arguments
// through `.`, `->`, `this` and a base's qualifier, by the object's constness and among virtual
// overriders; a class object's call operators, also with default arguments; default arguments of
// member functions and constructors declared in the class, one naming a member declared after it,
// one of an overloaded member and one of a member defined outside the class; a base's member called
// through the implicit object as a block's last statement. Each program returns the number of its
// first failing check, 0 when all hold (g++ serves only as the oracle; the test is skipped without
// it).

#include "compiler/driver/tests/KitRuns.h"

#include <gtest/gtest.h>

namespace {

using Program = kvtest::CxxProgram;

const Program programs[] = {
    {"an overloaded member is chosen by the arguments",
     "struct F {\n"
     "  int m(int a) { return a; }\n"
     "  int m(int a, int b) { return a + b; }\n"
     "  int m(int a, double b, int c) { return a * c + (int)b; }\n"
     "};\n"
     "int main() {\n"
     "  F f; F *p = &f;\n"
     "  if (f.m(4) != 4 || f.m(1, 2) != 3) return 1;\n"
     "  if (p->m(2, 1.5, 3) != 7 || p->m(9) != 9) return 2;\n"
     "  return 0;\n"
     "}\n"},
    {"overloads across a base, the object's constness and virtual overriders",
     "struct B { int m(int a) { return a; } int m(double) { return 100; } };\n"
     "struct D : B {\n"
     "  int m(int a, int b) { return a * b; }\n"
     "  int g() { return m(2, 3) + B::m(1) + this->m(4, 5); }\n"
     "};\n"
     "struct C { int m(int a) const { return a; } int m(int a) { return a + 10; } };\n"
     "struct V { virtual int m(int a) { return a; } virtual int m(int a, int b) { return a + b; } "
     "};\n"
     "struct W : V { int m(int a) { return a * 10; } int m(int a, int b) { return a * b; } };\n"
     "int main() {\n"
     "  D d;\n"
     "  if (d.g() != 27 || d.B::m(2.0) != 100) return 1;\n"
     "  C c; const C &k = c;\n"
     "  if (c.m(1) != 11 || k.m(1) != 1) return 2;\n"
     "  W w; V *v = &w;\n"
     "  if (v->m(2) != 20 || v->m(2, 3) != 6) return 3;\n"
     "  return 0;\n"
     "}\n"},
    {"a class object's call operators take their arguments converted",
     "struct F {\n"
     "  int operator()(int x) { return x; }\n"
     "  int operator()(double, int y) { return y * 10; }\n"
     "  long operator()(long x) const { return x + 100; }\n"
     "};\n"
     "int main() {\n"
     "  F f; const F &c = f; int i = 3; short s = 2;\n"
     "  if (f(i + 1) != 4 || f(s) != 2 || f(1.5, 2) != 20) return 1;\n"
     "  if (c(4L) != 104 || c(i) != 103) return 2;\n"
     "  return 0;\n"
     "}\n"},
    {"a class object's call operators leave trailing parameters to their default arguments",
     "struct S {\n"
     "  int operator()(int v = 4, int o = 1) const { return v * 10 + o; }\n"
     "  int operator()(double, int, int) const { return 0; }\n"
     "};\n"
     "struct T { int operator()(int a, int b = 2) { return a - b; } };\n"
     "template <class F> int use(F f) { return f(7); }\n"
     "int main() {\n"
     "  S s; const S &c = s; T t;\n"
     "  if (s() != 41 || s(2) != 21 || c(3, 5) != 35 || s(1.5, 1, 1) != 0) return 1;\n"
     "  if (use(s) != 71 || use(t) != 5 || t(9, 9) != 0) return 2;\n"
     "  return 0;\n"
     "}\n"},
    {"default arguments of members and constructors defined in the class",
     "struct F {\n"
     "  F(const short *c, int g = 1) : v(c[0] * g) {}\n"
     "  int m(int a = 1, int b = 2) { return a * 10 + b; }\n"
     "  int later(int a, int b = K) { return a + b; }\n"
     "  int pick(int a, double b = 2) { return a + (int)b; }\n"
     "  int pick(int, int, int) { return 0; }\n"
     "  int outside(int a, int b = 7);\n"
     "  enum { K = 5 };\n"
     "  int v;\n"
     "};\n"
     "int F::outside(int a, int b) { return a - b; }\n"
     "int main() {\n"
     "  const short c[2] = {3, 4};\n"
     "  F f(c, 2), g(c);\n"
     "  F *h = new F(c);\n"
     "  if (f.v != 6 || g.v != 3 || h->v != 3) return 1;\n"
     "  if (f.m() != 12 || f.m(3) != 32 || f.m(3, 4) != 34) return 2;\n"
     "  if (f.later(1) != 6 || f.pick(1) != 3 || f.pick(1, 2, 3) != 0) return 3;\n"
     "  if (f.outside(9) != 2 || f.outside(9, 1) != 8) return 4;\n"
     "  delete h;\n"
     "  return 0;\n"
     "}\n"},
    {"a base's member called through the implicit this as a block's last statement keeps the "
     "statements after it: the locals' and the bases' destructors still run",
     "static int at;\n"
     "struct Count { ~Count() { at += 1000; } };\n"
     "struct B {\n"
     "  ~B() { at += 100; }\n"
     "  void bump() const { at += 10; }\n"
     "};\n"
     "struct D : B {\n"
     "  ~D() { bump(); }\n"
     "  void local() { Count c; bump(); }\n"
     "  void qualified() { Count c; B::bump(); }\n"
     "};\n"
     "int main() {\n"
     "  { D d; }\n"
     "  if (at != 110) return 1;\n"
     "  D e; at = 0; e.local();\n"
     "  if (at != 1010) return 2;\n"
     "  at = 0; e.qualified();\n"
     "  if (at != 1010) return 3;\n"
     "  return 0;\n"
     "}\n"},
};

class MemberCallPrograms : public kvtest::CxxProgramTable {};

TEST_P(MemberCallPrograms, KvccBuildsThemWithGxxsResult) { expectRunsAsGxxs("membercalls"); }

INSTANTIATE_TEST_SUITE_P(Programs, MemberCallPrograms, ::testing::ValuesIn(programs));

} // namespace

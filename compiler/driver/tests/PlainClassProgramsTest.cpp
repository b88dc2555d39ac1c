// C programs whose structures, unions and bit-fields are C++ classes: kvcc compiles a .c source
// as C++, where a class with no bases, no virtual functions and no member functions, holding only
// scalars, arrays and such classes, has trivial implicit members only. Each program builds
// through kvcc at the default level and the optimising ones and runs on kvrun with the result the
// host's gcc build of the same source gives (gcc serves only as the oracle; the test is skipped
// without it). g++ must accept each source too, so that it is also a valid C++ program.

#include "compiler/driver/tests/KitRuns.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

struct Program {
    const char *what;
    const char *source;
};

const Program programs[] = {
    {"structures, a union and bit-fields initialised, assigned, passed, returned and nested",
     "struct P { int a; int b; };\n"
     "struct Q { struct P p[2]; int c; };\n"
     "union U { int i; unsigned char c[4]; };\n"
     "struct B { unsigned a : 3; signed b : 5; unsigned : 0; unsigned c : 7; };\n"
     "struct P g = { 1, 2 };\n"
     "struct P mk(int a, int b) { struct P r; r.a = a; r.b = b; return r; }\n"
     "int sum(struct P p) { return p.a + p.b; }\n"
     "int main(void) {\n"
     "  struct P s = { 3, 4 };\n"
     "  struct P t = s;\n"
     "  struct Q q = { { { 1, 2 }, { 5, 6 } }, 7 };\n"
     "  union U u; struct B bf = { 5, -3, 100 };\n"
     "  t.b = 10; g = t;\n"
     "  u.i = 0x01020304;\n"
     "  bf.a += 1;\n"
     "  q.p[1] = mk(8, 9);\n"
     "  return sum(t) + s.b + q.p[1].a + g.b + (u.i & 0xff) + bf.a + bf.b + bf.c;\n"
     "}\n"},
    {"unions passed and returned, structures of arrays returned, arrays of structures",
     "union U { int i; short s[2]; };\n"
     "struct In { int x; int y; };\n"
     "struct N { struct In in; union U u; int k; };\n"
     "struct R { int a[3]; };\n"
     "union U mku(int v) { union U u; u.i = v; return u; }\n"
     "struct R rev(struct R r) { struct R o; o.a[0] = r.a[2]; o.a[1] = r.a[1]; o.a[2] = r.a[0]; "
     "return o; }\n"
     "int use(union U u) { return u.i + 1; }\n"
     "struct N gn = { { 1, 2 }, { 3 }, 4 };\n"
     "int main(void) {\n"
     "  struct R r = { { 1, 2, 3 } };\n"
     "  struct R arr[3];\n"
     "  struct N n;\n"
     "  struct In in = { 5, 6 };\n"
     "  struct R q;\n"
     "  arr[0] = r; arr[1] = rev(r); arr[2] = rev(arr[1]);\n"
     "  n = gn; n.in = in; n.u = mku(40);\n"
     "  q = rev(rev(r));\n"
     "  return arr[1].a[0] * 100 + arr[2].a[0] * 10 + use(n.u) + n.in.y + gn.k + q.a[2];\n"
     "}\n"},
    {"bit-fields across a zero width, copied through a call and shifted in place",
     "struct F { unsigned lo : 4; unsigned hi : 4; int neg : 3; unsigned : 0; unsigned w : 20; };\n"
     "struct F bump(struct F f) { f.lo++; f.hi = f.lo + 2; f.neg = -2; f.w = 0xABCDE; return f; }\n"
     "int main(void) {\n"
     "  struct F a = { 1, 2, 1, 5 };\n"
     "  struct F b;\n"
     "  struct F *p = &b;\n"
     "  b = bump(a);\n"
     "  p->w >>= 4;\n"
     "  return (b.lo + b.hi + b.neg + (int)(p->w & 0xff)) & 0xff;\n"
     "}\n"},
    {"typedef names of structures, a self-referential list and an enumeration member",
     "typedef struct { int x, y; } Pt;\n"
     "typedef struct List { int v; struct List *next; } List;\n"
     "enum E { A = 1, B = 5 };\n"
     "struct W { Pt p; union { int i; char c; } u; enum E e; };\n"
     "static Pt add(Pt a, Pt b) { Pt r = { a.x + b.x, a.y + b.y }; return r; }\n"
     "int walk(List *l) { int s = 0; for (; l; l = l->next) s += l->v; return s; }\n"
     "int main(void) {\n"
     "  List c = { 3, 0 }, b = { 2, &c }, a = { 1, &b };\n"
     "  Pt p = { 1, 2 }, q = { 10, 20 };\n"
     "  struct W w;\n"
     "  w.p = add(p, q); w.u.i = 7; w.e = B;\n"
     "  return walk(&a) + w.p.x + w.p.y + w.u.i + w.e;\n"
     "}\n"},
    {"a constant global structure of nested arrays of structures returned through a pointer",
     "struct V { int tag; union { int i; unsigned u; } w; };\n"
     "struct O { struct Inner { int x; int y; } in[2]; int n; };\n"
     "static const struct O co = { { { 1, 2 }, { 3, 4 } }, 5 };\n"
     "struct O copyo(const struct O *p) { return *p; }\n"
     "int main(void) {\n"
     "  struct V v; struct O o; struct O *po = &o;\n"
     "  v.tag = 1; v.w.i = 9; v.w.u += 1;\n"
     "  o = copyo(&co);\n"
     "  po->in[1].y += v.w.i;\n"
     "  return o.in[1].y + o.in[0].x + co.n + v.tag;\n"
     "}\n"},
};

class PlainClassPrograms : public kvtest::GccAndKit<::testing::TestWithParam<Program>> {};

TEST_P(PlainClassPrograms, KvccBuildsThemAsCxxWithGccsResult) {
    const Program &program = GetParam();
    SCOPED_TRACE(program.what);
    kvtest::ScratchDir dir("plainclasses");
    kvtest::expectProgramRunsAsGccs(kit, dir, "p.c", program.source, true);
}

INSTANTIATE_TEST_SUITE_P(Programs, PlainClassPrograms, ::testing::ValuesIn(programs));

} // namespace

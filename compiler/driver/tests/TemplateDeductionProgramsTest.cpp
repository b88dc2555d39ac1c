// C++ programs whose function templates are called without their template arguments: the
// arguments are deduced from the call's argument types (values, pointers, references, arrays
// with their bounds, function types, pointers to members, template-ids and the bases of a
// class), and overloads of templates and non-templates are resolved by partial ordering; member
// function templates are deduced as well, named through an object, a pointer or the class. Through
// the installed kit: each program checks itself (main answers 0, or the number of the check that
// failed), the host's g++ builds and runs it as the oracle, and kvcc builds it at the default
// level and the optimising ones for kvrun, which must give g++'s result. The programs are
// freestanding (no library headers). The test is skipped without a host g++.
//
// Variables declared auto take their types by the same deduction where the dialect deduces auto
// (a switch that no dialect table of kvcpp's command line turns on): those programs are compiled
// in a child with the switch on, then assembled and linked by kvcc for kvrun.

#include "compiler/driver/tests/FeaturePrograms.h"
#include "compiler/driver/tests/KitRuns.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using Program = kvtest::CxxProgram;

// Each row pairs a description with a whole translation unit. Overloads answer distinct constants,
// so a wrong choice changes main's result: in the second row which('a') must take the T template
// and give 1, because which(int) would need a promotion. relay makes the deduced type visible as a
// value: for the lvalue x, T is int &, so y aliases z and reads 7 after the assignment; for 3, T
// is int and y keeps the copied 5. Within a row the return numbers must stay nonzero and distinct,
// or a failure no longer points at one check.
const Program programs[] = {
    {"function templates called without template arguments: values, pointers, references to "
     "const, arrays by reference with their bound, a class derived from an instance, function "
     "pointers and pointers to members, a template beside a non-template",
     "template<class T> T twice(T x) { return x + x; }\n"
     "template<class T> T maxOf(T a, T b) { return a < b ? b : a; }\n"
     "template<class T> int size(T *p) { return sizeof(*p); }\n"
     "template<class T> T get(const T &r) { return r; }\n"
     "template<class T, int N> int count(T (&)[N]) { return N; }\n"
     "template<class T> struct B { T v; };\n"
     "struct D : B<int> { };\n"
     "template<class T> T base(const B<T> &b) { return b.v; }\n"
     "template<class R, class A> R call(R (*f)(A), A a) { return f(a); }\n"
     "int inc(int x) { return x + 1; }\n"
     "struct S { int m; int f(int k) { return m + k; } };\n"
     "template<class C, class M> int member(C &c, M C::*p) { return c.*p; }\n"
     "int f(int) { return 1; }\n"
     "template<class T> int f(T) { return 2; }\n"
     "template<class T> int g(T) { return 1; }\n"
     "template<class T> int g(T *) { return 2; }\n"
     "template<class T> int h(T &) { return 1; }\n"
     "template<class T> int h(const T &) { return 2; }\n"
     "int main() {\n"
     "  if (twice(3) != 6 || twice(2L) != 4L) return 1;\n"
     "  if (maxOf(3, 7) != 7 || maxOf('a', 'c') != 'c') return 2;\n"
     "  long l = 0; char c = 0;\n"
     "  if (size(&l) != sizeof(long) || size(&c) != 1) return 3;\n"
     "  const int k = 5;\n"
     "  if (get(k) != 5) return 4;\n"
     "  int a[7];\n"
     "  if (count(a) != 7) return 5;\n"
     "  D d; d.v = 9;\n"
     "  if (base(d) != 9) return 6;\n"
     "  if (call(inc, 4) != 5) return 7;\n"
     "  S s; s.m = 3;\n"
     "  if (member(s, &S::m) != 3) return 8;\n"
     "  if (f(1) != 1 || f(1L) != 2) return 9;\n"
     "  int x = 0;\n"
     "  if (g(x) != 1 || g(&x) != 2) return 10;\n"
     "  if (h(x) != 1 || h(k) != 2) return 11;\n"
     "  return 0;\n"
     "}\n"},
    {"CRTP through a reference to the base instance, a forwarding reference bound to an lvalue "
     "and an rvalue, partial ordering of T, T* and const T*, template-ids of two parameters, a "
     "reference to a const array, a pointer to pointer",
     "template<class D> struct Base {\n"
     "  int run() { return static_cast<D *>(this)->step() * 2; }\n"
     "};\n"
     "struct Impl : Base<Impl> { int step() { return 21; } };\n"
     "template<class D> int twiceOf(Base<D> &b) { return b.run(); }\n"
     "template<class T> int relay(T &&) { int z = 5; T y = z; z = 7; return y; }\n"
     "template<class T> int which(T) { return 1; }\n"
     "template<class T> int which(T *) { return 2; }\n"
     "template<class T> int which(const T *) { return 3; }\n"
     "int which(int) { return 4; }\n"
     "template<class T> int cr(T &) { return 1; }\n"
     "template<class T> int cr(const T &) { return 2; }\n"
     "template<class T, class U> struct Pair { T a; U b; };\n"
     "template<class T, class U> U second(const Pair<T, U> &p) { return p.b; }\n"
     "template<class T, int N> int sumArr(const T (&a)[N]) { int s = 0; for (int i = 0; i < N; "
     "++i) s += a[i]; return s; }\n"
     "template<class T> int deref(T **pp) { return **pp; }\n"
     "int main() {\n"
     "  Impl i;\n"
     "  if (twiceOf(i) != 42) return 1;\n"
     "  int x = 3;\n"
     "  if (relay(x) != 7 || relay(3) != 5) return 2;\n"
     "  const int c = 1;\n"
     "  if (which(x) != 4 || which(&x) != 2 || which(&c) != 3 || which('a') != 1) return 3;\n"
     "  if (cr(x) != 1 || cr(c) != 2) return 4;\n"
     "  Pair<int, long> p; p.a = 1; p.b = 8;\n"
     "  if (second(p) != 8) return 5;\n"
     "  int arr[3] = {1, 2, 3};\n"
     "  if (sumArr(arr) != 6) return 6;\n"
     "  int *px = &x;\n"
     "  if (deref(&px) != 3) return 7;\n"
     "  return 0;\n"
     "}\n"},
    {"overloads of templates and non-templates resolved as g++ resolves them: T& against const "
     "T& against a non-template by value, a template that converts less beating a "
     "non-template, a pointer to member deducing both its class and its member type",
     "template<class T> int f(T &) { return 1; }\n"
     "template<class T> int f(const T &) { return 2; }\n"
     "int f(int) { return 3; }\n"
     "template<class T> int g(T) { return 1; }\n"
     "template<class T> int g(T *) { return 2; }\n"
     "template<class T> int g(const T *) { return 3; }\n"
     "int g(int) { return 4; }\n"
     "template<class T> int h(T, int) { return 1; }\n"
     "int h(long, long) { return 2; }\n"
     "struct S { int v; };\n"
     "template<class T, class C> T m(C &c, T C::*p) { return c.*p; }\n"
     "int main() {\n"
     "  const int c = 1; long l = 2; int x = 0;\n"
     "  if (f(c) != 3 || f(l) != 1 || f(4) != 3) return 1;\n"
     "  long const cl = 1;\n"
     "  if (f(cl) != 2) return 5;\n"
     "  if (g(x) != 4 || g(&x) != 2 || g(&c) != 3 || g('a') != 1 || g(2L) != 1) return 2;\n"
     "  if (h(1L, 2) != 1 || h(1L, 2L) != 2) return 3;\n"
     "  S s; s.v = 6;\n"
     "  if (m(s, &S::v) != 6) return 4;\n"
     "  return 0;\n"
     "}\n"},
    {"function templates named where a function type is wanted: initialising pointers to "
     "functions and passing an argument make the instance of that type, the most specialised of "
     "two templates and a non-template of the exact type winning",
     "template<class T> T twice(T x) { return x + x; }\n"
     "template<class T> T pick(T x) { return x; }\n"
     "template<class T> T pick(T *x) { return *x; }\n"
     "long pick(long x) { return x + 100; }\n"
     "int apply(int (*f)(int), int v) { return f(v); }\n"
     "int main() {\n"
     "  int (*p)(int) = twice;\n"
     "  long (*q)(long) = &twice;\n"
     "  if (p(3) != 6 || q(4) != 8) return 1;\n"
     "  if (apply(twice, 5) != 10) return 2;\n"
     "  int (*r)(int *) = pick;\n"
     "  int x = 7;\n"
     "  if (r(&x) != 7) return 3;\n"
     "  long (*s)(long) = pick;\n"
     "  if (s(1) != 101) return 4;\n"
     "  int (*t)(int) = pick;\n"
     "  if (t(9) != 9) return 5;\n"
     "  return 0;\n"
     "}\n"},
    {"member function templates called without template arguments: through an object, a const "
     "object, a pointer and the class name (a static one defined outside the class), beside a "
     "non-template of the name, with two deduced parameters, inherited from a base, as a member "
     "of a class template, with a pack, constructors that are templates, and conversion function "
     "templates deduced from the type they convert to",
     "struct M {\n"
     "  int base;\n"
     "  template<class T> int one(T t) const { return (int)t + base; }\n"
     "  int one(int t) { return t + 100; }\n"
     "  template<class T> static T two(T t);\n"
     "  template<class T, class U> int pair(T t, U u) { return (int)t * 10 + (int)u; }\n"
     "  template<class... T> int n(T... xs) { return sizeof...(xs); }\n"
     "};\n"
     "template<class T> T M::two(T t) { return t * 2; }\n"
     "struct Base { template<class T> T *self(T *p) { return p; } };\n"
     "struct Derived : Base { };\n"
     "template<class T> struct A {\n"
     "  T v;\n"
     "  template<class U> U get(U u) { return u + v; }\n"
     "  template<class... U> int count(U... us) { return sizeof...(us) + v; }\n"
     "};\n"
     "struct C { int v; template<class U> C(U u) : v((int)u * 2) {} };\n"
     "struct P { int v; template<class T> operator T *() { return (T *)&v; } };\n"
     "struct W { long w; template<class T> operator T() const { return (T)(w * 2); } };\n"
     "long take(long x) { return x; }\n"
     "int main() {\n"
     "  M m; m.base = 1;\n"
     "  const M &cm = m;\n"
     "  M *pm = &m;\n"
     "  const M *pc = &m;\n"
     "  if (m.one(2) != 102 || cm.one(2) != 3 || cm.one('a') != 98 || pc->one(2L) != 3) return "
     "1;\n"
     "  if (M::two(3) != 6 || m.two(2L) != 4L || m.one<long>(1L) != 2) return 2;\n"
     "  if (m.pair(1, 2L) != 12 || m.n(1, 'a', 2L) != 3 || pm->n() != 0) return 3;\n"
     "  Derived d; int x;\n"
     "  if (d.self(&x) != &x) return 4;\n"
     "  A<long> a; a.v = 5;\n"
     "  A<long> *pa = &a;\n"
     "  if (a.get(1) != 6 || pa->get(2) != 7 || a.count(1, 2) != 7) return 5;\n"
     "  C c(5), e('a');\n"
     "  if (c.v != 10 || e.v != 194) return 6;\n"
     "  P p; p.v = 4;\n"
     "  int *ip = p;\n"
     "  const W w = {3};\n"
     "  long l = w;\n"
     "  char ch = w;\n"
     "  if (*ip != 4 || l != 6 || take(w) != 6 || ch != 6) return 7;\n"
     "  return 0;\n"
     "}\n"},
    {"partial ordering of member function templates called through an object, of operator "
     "templates that are members against non-members, explicit arguments that choose between a "
     "template of a type parameter and one of a value parameter, and a bound deduced twice "
     "from the two bounds of an array",
     "struct M {\n"
     "  template<class T> int f(T) { return 1; }\n"
     "  template<class T> int f(T *) { return 2; }\n"
     "  template<class T> int g(T, int) { return 1; }\n"
     "  template<class T> int g(T *, int) { return 2; }\n"
     "};\n"
     "struct O {\n"
     "  template<class T> int operator-(T *) { return 1; }\n"
     "  template<class T> int operator%(T) const { return 4; }\n"
     "};\n"
     "template<class T> int operator-(O &, T) { return 2; }\n"
     "template<class T> int operator%(const O &, T *) { return 5; }\n"
     "template<int N> int k() { return N; }\n"
     "template<class T> int k() { return sizeof(T) + 10; }\n"
     "template<long N> long h(long x) { return N + x; }\n"
     "template<class T, int N> int square(T (&)[N][N]) { return N; }\n"
     "int main() {\n"
     "  M m; O o; int x = 0;\n"
     "  if (m.f(x) != 1 || m.f(&x) != 2 || m.g(x, 1) != 1 || m.g(&x, 1) != 2) return 1;\n"
     "  if (o - x != 2 || o - &x != 1 || o % x != 4 || o % &x != 5) return 2;\n"
     "  if (k<int>() != sizeof(int) + 10 || k<3>() != 3 || h<'a'>(1) != 'a' + 1) return 3;\n"
     "  int a[3][3];\n"
     "  if (square(a) != 3) return 4;\n"
     "  return 0;\n"
     "}\n"},
    {"templates beside non-templates: an exact template match against promotions and "
     "conversions, T* against void*, const T& against const int&, a conversion on one argument "
     "against two deductions, T& against const int& for an lvalue, a const lvalue and an "
     "rvalue, a derived class by value against its base, and an ellipsis as the last choice",
     "template<class T> int f(T) { return 1; }\n"
     "int f(int) { return 2; }\n"
     "int f(long) { return 3; }\n"
     "template<class T> int g(T *) { return 1; }\n"
     "int g(void *) { return 2; }\n"
     "template<class T> int h(const T &) { return 1; }\n"
     "int h(const int &) { return 2; }\n"
     "template<class T> int k(T, T) { return 1; }\n"
     "int k(int, long) { return 2; }\n"
     "template<class T> int c(T) { return 1; }\n"
     "int c(char) { return 2; }\n"
     "template<class T> int u(T &) { return 1; }\n"
     "int u(const int &) { return 2; }\n"
     "struct B {}; struct D : B {};\n"
     "template<class T> int b(T) { return 1; }\n"
     "int b(B) { return 2; }\n"
     "template<class T> int e(T *) { return 1; }\n"
     "template<class T> int e(T) { return 2; }\n"
     "int e(...) { return 3; }\n"
     "int main() {\n"
     "  int x = 0; const int cx = 0; long l = 0; D d; B bb;\n"
     "  if (f(1) != 2 || f(1L) != 3 || f('a') != 1 || f(1.0) != 1) return 1;\n"
     "  if (g(&x) != 1 || g((void *)0) != 2) return 2;\n"
     "  if (h(x) != 2 || h(l) != 1) return 3;\n"
     "  if (k(1, 2) != 1 || k(1, 2L) != 2 || k(1, 'a') != 2) return 4;\n"
     "  if (c('a') != 2 || c(1) != 1) return 5;\n"
     "  if (u(x) != 1 || u(cx) != 2 || u(3) != 2) return 6;\n"
     "  if (b(d) != 1 || b(bb) != 2) return 7;\n"
     "  if (e(&x) != 1 || e(x) != 2) return 8;\n"
     "  return 0;\n"
     "}\n"},
    {"partial ordering where only the parameters that the call's arguments reach count (a "
     "default argument, an ellipsis), of T& against T&& for lvalues and rvalues (the lvalue "
     "reference is the more specialised), of const T& against T&& and of member templates "
     "alike, and of two parameters against one deduced twice",
     "template<class T> int f(T, int = 0) { return 1; }\n"
     "template<class T> int f(T *) { return 2; }\n"
     "template<class T> int g(T, ...) { return 1; }\n"
     "template<class T> int g(T *, ...) { return 2; }\n"
     "template<class T> int h(T &) { return 1; }\n"
     "template<class T> int h(T &&) { return 2; }\n"
     "template<class T> int q(const T &) { return 1; }\n"
     "template<class T> int q(T &&) { return 2; }\n"
     "template<class T, class U> int two(T, U) { return 1; }\n"
     "template<class T> int two(T, T) { return 2; }\n"
     "struct S {\n"
     "  template<class T> int m(T &) { return 1; }\n"
     "  template<class T> int m(T &&) { return 2; }\n"
     "};\n"
     "int main() {\n"
     "  int x = 0; const int c = 0; S s;\n"
     "  if (f(&x) != 2 || f(x) != 1) return 1;\n"
     "  if (g(&x) != 2 || g(&x, 1) != 2 || g(x, 1) != 1) return 2;\n"
     "  if (h(x) != 1 || h(c) != 1 || h(3) != 2) return 3;\n"
     "  if (q(x) != 2 || q(c) != 1 || q(3) != 2) return 4;\n"
     "  if (two(1, 2) != 2 || two(1, 'a') != 1) return 5;\n"
     "  if (s.m(x) != 1 || s.m(4) != 2) return 6;\n"
     "  return 0;\n"
     "}\n"},
    {"class templates given explicitly for template template parameters, beside their "
     "defaults and deduced parameters, passed on by a function template and by a member "
     "template of a class template",
     "template<class T> struct W { T x; };\n"
     "template<class T> struct V { T x[2]; };\n"
     "template<template<class> class C = W, class T = long> int f() { C<T> c; return sizeof(c); }\n"
     "template<class T, template<class> class C = V> int g(T) { C<T> c; return sizeof(c); }\n"
     "template<template<class> class C> int relay() { return f<C, char>() + f<C>(); }\n"
     "template<class T> struct Holder { template<template<class> class C> int get() { return f<C, "
     "T>(); } };\n"
     "int main() {\n"
     "  if (f() != sizeof(long) || f<V>() != 2 * sizeof(long) || f<W, char>() != 1) return 1;\n"
     "  if (g('a') != 2 || g<char, W>('a') != 1) return 2;\n"
     "  if (relay<V>() != 2 + 2 * sizeof(long)) return 3;\n"
     "  Holder<char> h;\n"
     "  if (h.get<W>() != 1 || h.get<V>() != 2) return 4;\n"
     "  return 0;\n"
     "}\n"},
};

// The body is empty because the class is needed for its name: TEST_P and INSTANTIATE_TEST_SUITE_P
// find each other through the fixture class, and a class of its own keeps these rows apart from
// those of other suites on the same base. The parameter type and expectRunsAsGxxs are both
// inherited, so the elements of the table must convert to the parameter type that the base
// declares.
class TemplateDeductionPrograms : public kvtest::CxxProgramTable {};

// The body runs once per row and passes only a name; the program itself reaches expectRunsAsGxxs
// as the fixture's current parameter. The name differs from the ones the auto tests below use, and
// a new suite should keep to that. A row reports through main's return value, and a POSIX host
// keeps only the low eight bits of an exit status, so a check numbered 256 would read as 0, which
// means success. Check numbers therefore have to stay from 1 to 255.
TEST_P(TemplateDeductionPrograms, KvccBuildsThemWithGxxsResult) {
    expectRunsAsGxxs("templatedeductionprograms");
}

// ValuesIn takes the array with its bound, so a row added to the table becomes a test without any
// count to update. No name generator is given, so googletest numbers the tests by position: the
// nine rows run as Programs/TemplateDeductionPrograms.KvccBuildsThemWithGxxsResult/0 to /8.
// Inserting a row in the middle renumbers those after it, which matters to a filter that selects a
// test by number; appending at the end leaves the existing numbers alone.
INSTANTIATE_TEST_SUITE_P(Programs, TemplateDeductionPrograms, ::testing::ValuesIn(programs));

// The order of statements carries the checks. In the first row a copies x while it is 3; then r =
// 5 and f = 6 write through references to x, so at the end a is still 3 while x and *p are 6. b =
// 9 compiles only if auto drops the const of c. The sizeof tests look at the type where the value
// cannot: m equals 6 as an int or as a long. In the second row sizeof tells the decayed d, a
// pointer, from ra, which keeps the array type, and cr still reads 8 because the reference extends
// the temporary's life.
const Program autoPrograms[] = {
    {"auto, auto&, const auto&, auto* and auto&& for lvalues and rvalues of int, const int and "
     "long, the result of a member of a class instance and a function name decaying to a pointer",
     "template<class T> struct Box { T v; T get() const { return v; } };\n"
     "int twice(int x) { return 2 * x; }\n"
     "int main() {\n"
     "  int y = 1;\n"
     "  auto &&h = y + 1;\n"
     "  if (sizeof(h) != sizeof(int)) return 4;\n"
     "  int x = 3;\n"
     "  const int c = 4;\n"
     "  auto a = x;\n"
     "  auto b = c;\n"
     "  b = 9;\n"
     "  auto &r = x;\n"
     "  r = 5;\n"
     "  const auto &cr = c;\n"
     "  auto *p = &x;\n"
     "  auto &&f = x;\n"
     "  f = 6;\n"
     "  long l = 2;\n"
     "  auto m = l * 3;\n"
     "  Box<long> box; box.v = 11;\n"
     "  auto v = box.get();\n"
     "  auto fp = twice;\n"
     "  if (a != 3 || b != 9 || x != 6 || cr != 4 || *p != 6) return 1;\n"
     "  if (sizeof(m) != sizeof(long) || m != 6 || sizeof(v) != sizeof(long) || v != 11) return "
     "2;\n"
     "  if (fp(4) != 8) return 3;\n"
     "  return 0;\n"
     "}\n"},
    {"auto from the results of function templates (a value and an instance of a class template), "
     "from the address of an instance and from a function name, from an array (decayed, and kept "
     "by reference), const auto*, const auto& bound to a temporary and auto&& to an "
     "element",
     "template<class T> T twice(T x) { return x + x; }\n"
     "template<class T> struct Box { T v; };\n"
     "template<class T> Box<T> box(T v) { Box<T> b; b.v = v; return b; }\n"
     "int once(int x) { return x; }\n"
     "int main() {\n"
     "  auto a = twice(3L);\n"
     "  if (sizeof(a) != sizeof(long) || a != 6) return 1;\n"
     "  auto b = box('c');\n"
     "  if (sizeof(b.v) != 1 || b.v != 'c') return 2;\n"
     "  auto p = &twice<int>;\n"
     "  auto q = once;\n"
     "  if (p(2) != 4 || q(5) != 5) return 3;\n"
     "  int arr[4] = {1, 2, 3, 4};\n"
     "  auto d = arr;\n"
     "  auto &ra = arr;\n"
     "  const auto *cp = &arr[1];\n"
     "  if (sizeof(d) != sizeof(int *) || sizeof(ra) != sizeof(arr) || *cp != 2 || d[3] != 4) "
     "return 4;\n"
     "  const auto &cr = twice(4);\n"
     "  auto &&fr = arr[0];\n"
     "  fr = 9;\n"
     "  if (cr != 8 || arr[0] != 9) return 6;\n"
     "  return 0;\n"
     "}\n"},
};

// The rows have the same type as those of the first table, but the fixture has another base, and
// the test below calls its expectRunsAsGxxs with a second argument. The base therefore decides how
// a program is built: a row that declares auto variables belongs in this suite, and moving it to
// the first table would send it down the path that does not turn auto deduction on.
class AutoDeductionPrograms : public kvtest::FeatureProgramTable {};

// As in the first suite, the row is not passed on but taken from the fixture's parameter. The
// second argument is a list with a single entry, where the call of the first suite passes the name
// alone. The 8-bit limit on check numbers holds for these programs too, since they answer through
// main in the same way.
TEST_P(AutoDeductionPrograms, RunAsGxxsBuild) { expectRunsAsGxxs("autodeductionprograms", {""}); }

// The prefix Programs can be used again because googletest joins it to the fixture's name, giving
// Programs/AutoDeductionPrograms beside Programs/TemplateDeductionPrograms; it has to be unique
// only among the instantiations of one suite. The two rows run as /0 and /1. Without this line the
// TEST_P above would have no parameters, and its body would not run for any row.
INSTANTIATE_TEST_SUITE_P(Programs, AutoDeductionPrograms, ::testing::ValuesIn(autoPrograms));

// A second declarator whose initialiser deduces another type than the first gives 775, and an
// overloaded function name deduces nothing (774), as g++ rejects both.
TEST(AutoDeduction, ConflictsAndOverloadedNamesAreErrors) {
    // This is a plain TEST, since nothing is run here: the source is meant to fail, and the
    // expected messages are spelled out below instead of being taken from g++. The directory
    // object is declared first because the source file and messages.txt both live under it, so it
    // must last until the messages have been read.
    kvtest::ScratchDir dir("autodeductionerrors");
    const std::string source = dir / "t.cpp";
    // The layout of this text is part of the test, because the expected messages carry line and
    // column. Counting from 1, the 2 of 2L on the fourth line is column 19, and the semicolon on
    // the fifth line is column 13, so the position 14 expected there lies just past it. An added
    // space or line has to be matched in the strings below. Both declarations of f are needed:
    // with one alone, auto c = f would deduce a pointer to function, as auto q = once does in the
    // table above.
    kvtest::writeBytes(source, "int f(int);\n"
                               "int f(long);\n"
                               "int g() {\n"
                               "  auto a = 1, b = 2L;\n"
                               "  auto c = f;\n"
                               "  return a + b;\n"
                               "}\n");
    // The compile has to come before the read, as nothing else in this test produces messages.txt.
    // EXPECT_NE rather than ASSERT_NE lets the test go on when the compiler wrongly answers 0, so
    // the message checks still run and print what it did say.
    EXPECT_NE(kvtest::compileWithAuto(dir, source), 0);
    const std::string messages = kvtest::readBytes(dir / "messages.txt");
    // For a, 1 deduces int; for b, 2L deduces long, and the error is placed at that second
    // initialiser, not at the name b. The search is for a substring, so text before the position,
    // such as a file name, and further messages do not matter. The whole output is streamed into
    // the failure, which shows whether the number, the position or the wording differs.
    EXPECT_NE(messages.find("(4, 19): error 0775: deduced 'auto' type doesn't match the type "
                            "deduced previously"),
              std::string::npos)
        << messages;
    // This error comes from the line after the first one, so the compiler must carry on past 775
    // within the same compile; stopping at the first error would fail here even with the right
    // message above. c is the only declarator on its line, so there is no earlier deduction to
    // conflict with, and the failure lies in f alone: int(int) and int(long) fit equally, and auto
    // gives no target type to choose between them.
    EXPECT_NE(messages.find("(5, 14): error 0774: cannot deduce 'auto' type"), std::string::npos)
        << messages;
}

} // namespace

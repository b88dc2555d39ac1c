// C++ programs that name function templates with their template arguments where a function is
// wanted (the address of an instance, a pointer initialised with one, an argument), that pass
// overloaded sets and template names to function templates, which deduce from the one function
// that fits, and that convert instances of class templates through their conversion functions.
// Through the installed kit: each program checks itself (main answers 0, or the number of the
// check that failed), the host's g++ builds and runs it as the oracle, and kvcc builds it at the
// default level and the optimising ones for kvrun, which must give g++'s result. The programs
// are freestanding (no library headers). The test is skipped without a host g++.
//
// Programs that declare variables auto inside templates are compiled in a child with auto
// deduction on, at each of kvcpp's levels, then assembled and linked by kvcc for kvrun; so are the
// sources whose auto variables deduce from braced lists, whose verdicts are checked against
// g++'s.

#include "compiler/driver/tests/FeaturePrograms.h"
#include "compiler/driver/tests/KitRuns.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Program = kvtest::CxxProgram;

const Program programs[] = {
    {"function templates named with their template arguments: the address of the instance, a "
     "pointer to function initialised and assigned with one, an argument to a function and to a "
     "function template, the instance of one template of two overloads",
     "template<class T> T twice(T x) { return x + x; }\n"
     "template<class T> T pick(T x) { return x; }\n"
     "template<class T> T pick(T *x) { return *x; }\n"
     "template<class T, int N> T add(T x) { return x + N; }\n"
     "int apply(int (*f)(int), int v) { return f(v); }\n"
     "template<class F> int ap(F f) { return f(2); }\n"
     "int main() {\n"
     "  int (*p)(int) = twice<int>;\n"
     "  long (*q)(long) = &twice<long>;\n"
     "  if (p(3) != 6 || q(4) != 8) return 1;\n"
     "  if (apply(twice<int>, 5) != 10 || apply(&add<int, 3>, 1) != 4) return 2;\n"
     "  int (*r)(int *) = pick<int>;\n"
     "  int x = 7;\n"
     "  if (r(&x) != 7) return 3;\n"
     "  if (ap(twice<int>) != 4 || ap(&twice<char>) != 4 || ap(add<long, 5>) != 7) return 4;\n"
     "  p = &add<int, 10>;\n"
     "  if (p(1) != 11) return 5;\n"
     "  return 0;\n"
     "}\n"},
    {"overloaded sets and template names passed to function templates: a parameter of any type "
     "takes the one function named, a function type deduces from the one overload that fits it, "
     "a pointer to member from the one member of the class that fits, a set holding a template "
     "deduces nothing and the other argument decides",
     "int inc(int x) { return x + 1; }\n"
     "int one(int x) { return x * 2; }\n"
     "long one(long x, long y) { return x + y; }\n"
     "template<class T> T dec(T x) { return x - 1; }\n"
     "template<class F> int ap(F f) { return f(2); }\n"
     "template<class F> int apRef(F &f) { return f(3); }\n"
     "template<class T> T only(T (*f)(T)) { return f(4); }\n"
     "template<class T> T callT(T (*f)(T), T v) { return f(v); }\n"
     "template<class R, class A> R call(R (*f)(A), A a) { return f(a); }\n"
     "struct S {\n"
     "  long n(int k) { return k + 40; }\n"
     "  int n(long k) { return k + 50; }\n"
     "  static int st(int k) { return k + 30; }\n"
     "};\n"
     "template<class C, class T> int callM(int (C::*p)(T), C &c) { return (c.*p)(1); }\n"
     "int main() {\n"
     "  if (ap(inc) != 3 || ap(S::st) != 32 || ap(&S::st) != 32) return 1;\n"
     "  if (apRef(dec<int>) != 2) return 2;\n"
     "  if (only(one) != 8) return 3;\n"
     "  if (callT(dec, 5) != 4 || call(dec<long>, 5L) != 4) return 4;\n"
     "  S s;\n"
     "  if (callM(&S::n, s) != 51) return 5;\n"
     "  return 0;\n"
     "}\n"},
    {"conversion functions of class template instances used implicitly: an initialisation, an "
     "argument, an operand and a return value, of a member and of a conversion to the template's "
     "own parameter",
     "template<class T> struct B { operator int() const { return 3; } T v; };\n"
     "template<class T> struct C { C(T) {} operator T() const { return 4; } };\n"
     "int f(int x) { return x; }\n"
     "long g(const C<long> &c) { return c; }\n"
     "int main() {\n"
     "  B<char> b;\n"
     "  int i = b;\n"
     "  if (i != 3 || f(b) != 3 || b + 1 != 4) return 1;\n"
     "  C<long> c(1);\n"
     "  long l = c;\n"
     "  if (l != 4 || g(c) != 4) return 2;\n"
     "  return 0;\n"
     "}\n"},
    {"addresses of members of class template instances and of member templates' instances: "
     "pointers to members and to static members, and an argument, each with its body made",
     "template<class T> struct B {\n"
     "  T v;\n"
     "  T get() const { return v; }\n"
     "  static T make(T x) { return x * 2; }\n"
     "};\n"
     "struct S {\n"
     "  int k;\n"
     "  template<class T> static T st(T x) { return x + 1; }\n"
     "  template<class T> T m(T x) { return x + k; }\n"
     "};\n"
     "template<class F> int ap(F f) { return f(2); }\n"
     "int main() {\n"
     "  char (B<char>::*g)() const = &B<char>::get;\n"
     "  B<char> b; b.v = 4;\n"
     "  if ((b.*g)() != 4) return 1;\n"
     "  long (*mk)(long) = &B<long>::make;\n"
     "  if (mk(3) != 6) return 2;\n"
     "  int (*p)(int) = &S::st<int>;\n"
     "  int (S::*q)(int) = &S::m<int>;\n"
     "  S s; s.k = 5;\n"
     "  if (p(1) != 2 || (s.*q)(1) != 6) return 3;\n"
     "  if (ap(&S::st<long>) != 3 || ap(&B<int>::make) != 4) return 4;\n"
     "  return 0;\n"
     "}\n"},
};

class TemplateAddressPrograms : public kvtest::CxxProgramTable {};

TEST_P(TemplateAddressPrograms, KvccBuildsThemWithGxxsResult) {
    expectRunsAsGxxs("templateaddressprograms");
}

INSTANTIATE_TEST_SUITE_P(Programs, TemplateAddressPrograms, ::testing::ValuesIn(programs));

const Program autoPrograms[] = {
    {"auto variables in function templates and in members of class templates: a value of the "
     "parameter's type, a reference to it, a const one from sizeof, a pointer; an instance's "
     "address taken into an auto variable",
     "template<class T> T scale(T t) { auto x = t * 2; auto &r = x; r += 1; return x; }\n"
     "template<class T> int sized(T t) {\n"
     "  const auto n = sizeof(t);\n"
     "  auto p = &t;\n"
     "  return n + (*p == t ? 0 : 100);\n"
     "}\n"
     "template<class T> struct W { T v; int get() const { auto k = v + 1; return k; } };\n"
     "template<class T> T twice(T x) { return x + x; }\n"
     "int main() {\n"
     "  if (scale(3) != 7 || scale(2L) != 5L) return 1;\n"
     "  if (sized('a') != 1 || sized(1L) != sizeof(long)) return 2;\n"
     "  W<char> w; w.v = 4;\n"
     "  if (w.get() != 5) return 3;\n"
     "  auto a = &twice<char>;\n"
     "  if (a(3) != 6) return 4;\n"
     "  return 0;\n"
     "}\n"},
    {"constexpr locals in function templates: of a literal class type with a constexpr "
     "constructor and member, and of int from the parameter's size as an array bound",
     "struct P {\n"
     "  int x, y;\n"
     "  constexpr P(int a, int b) : x(a), y(b) {}\n"
     "  constexpr int sum() const { return x + y; }\n"
     "};\n"
     "template<class T> int pt(T a) { constexpr P p(3, sizeof(T)); return p.sum() + a; }\n"
     "template<class T> int arr(T t) {\n"
     "  constexpr int n = sizeof(T);\n"
     "  int a[n];\n"
     "  a[n - 1] = t;\n"
     "  return a[n - 1] + n;\n"
     "}\n"
     "int main() {\n"
     "  if (pt(1) != 3 + sizeof(int) + 1 || pt('a') != 4 + 'a') return 1;\n"
     "  if (arr(3) != 3 + sizeof(int)) return 2;\n"
     "  return 0;\n"
     "}\n"},
};

class TemplateAutoPrograms : public kvtest::FeatureProgramTable {};

TEST_P(TemplateAutoPrograms, RunAsGxxsBuild) {
    expectRunsAsGxxs("templateautoprograms", {"-OPT0", "-OPT1", "-OPT2"});
}

INSTANTIATE_TEST_SUITE_P(Programs, TemplateAutoPrograms, ::testing::ValuesIn(autoPrograms));

// A freestanding declaration of std::initializer_list of the form g++ accepts.
const char *const initializerList =
    "namespace std {\n"
    "template<class E> class initializer_list {\n"
    "  const E *a_; unsigned long n_;\n"
    "  constexpr initializer_list(const E *a, unsigned long n) : a_(a), n_(n) {}\n"
    "public:\n"
    "  constexpr initializer_list() : a_(0), n_(0) {}\n"
    "  constexpr unsigned long size() const { return n_; }\n"
    "};\n"
    "}\n";

struct BracedAuto {
    const char *what;
    bool declared;       // the source starts with the declaration of std::initializer_list
    const char *source;  // the rest
    bool gxxAccepts;     // g++ -std=c++17 -fsyntax-only's verdict
    const char *message; // what kvcpp reports, after the file name
};

// auto from a braced list: 859 without std::initializer_list, 774 for elements of two types; a
// list of one type deduces std::initializer_list of it, which no list constructor can make from
// the list: 846.
const BracedAuto bracedAutos[] = {
    {"without std::initializer_list", false, "int f() { auto x = {1, 2}; return 0; }\n", false,
     " (1, 20): error 0859: 'std::initializer_list' is not defined"},
    {"elements of two types", true, "int f() { auto x = {1, 2L}; return 0; }\n", false,
     " (10, 20): error 0774: cannot deduce 'auto' type"},
    {"elements of one type", true, "int f() { auto x = {1, 2}; return x.size(); }\n", true,
     " (10, 20): error 0846: don't know how to work with 'std::initializer_list': no appropriate "
     "constructor"},
};

class BracedAutoVerdicts : public ::testing::TestWithParam<BracedAuto> {};

TEST_P(BracedAutoVerdicts, AsTheRowSays) {
    const BracedAuto &row = GetParam();
    SCOPED_TRACE(row.what);
    kvtest::expectRefusedWithFeature("bracedauto",
                                     std::string(row.declared ? initializerList : "") + row.source,
                                     row.gxxAccepts, row.message);
}

INSTANTIATE_TEST_SUITE_P(Lists, BracedAutoVerdicts, ::testing::ValuesIn(bracedAutos));

} // namespace

// C++ programs with the parts of templates that are made when they are first used: default
// arguments, enumerations and members (constructors and destructors too) defined outside the
// class of class templates, function templates called with their template arguments written, and
// the blocks of their bodies. Through the installed kit: each program checks itself (main answers
// 0, or the number of the check that failed), the host's g++ builds and runs it as the oracle, and
// kvcc builds it at the default level and the optimising ones for kvrun, which must give g++'s
// result. The programs are freestanding (no library headers) and compare sizes only with sizes,
// since the chip's differ from the host's. The test is skipped without a host g++.

#include "compiler/driver/tests/KitRuns.h"

#include <gtest/gtest.h>

namespace {

using Program = kvtest::CxxProgram;

// Each entry is a description and then a whole program, split by the one comma between runs of
// adjacent literals; drop that comma and the description joins the source. In the entry on
// constructors and destructors, D<int> d(4, &n) brings n to 4; at the closing brace ~D adds 100 to
// n and makes trail 1, the member m with id 3 makes it 13 and the base makes it 139. A destructor
// left out or run out of turn changes the digits. Failure numbers must stay within 1 to 255, as a
// POSIX host keeps eight bits of main's answer.
const Program programs[] = {
    {"default arguments of member functions, written with the template's parameter and without, "
     "made for each instance that a call leaves them out of",
     "template<class T> struct A {\n"
     "  T v;\n"
     "  A() : v(3) {}\n"
     "  T add(T a, T b = T(7)) { return a + b; }\n"
     "  int size(int k = sizeof(T) * 2) { return k; }\n"
     "  int plain(int k = 4) { return k + 1; }\n"
     "};\n"
     "int main() {\n"
     "  A<int> a; A<char> c;\n"
     "  if (a.add(1) != 8 || a.add(1, 2) != 3) return 1;\n"
     "  if (c.add(1) != 8) return 2;\n"
     "  if (a.size() != int(sizeof(int)) * 2 || c.size() != int(sizeof(char)) * 2) return 3;\n"
     "  if (a.size(5) != 5 || a.plain() != 5 || c.plain(1) != 2) return 4;\n"
     "  return 0;\n"
     "}\n"},
    {"default arguments of member templates of a class, of its nested class and of a class "
     "template: dependent and fixed ones, converted to their parameters, naming a function, a "
     "class temporary and a static member, of a static member template, one used by the class's "
     "own members and one of a member defined outside; and a default of a nested class's member",
     "int glob() { return 9; }\n"
     "struct P { int x; P(int a = 2) : x(a) {} ~P() {} };\n"
     "struct S {\n"
     "  static const int N = 4;\n"
     "  template<class T> T add(T a, T b = T(5)) { return a + b; }\n"
     "  template<class T> long wide(T a, long k = N) { return a + k; }\n"
     "  template<class T> double half(T a, double k = 1) { return a + k / 2; }\n"
     "  template<class T> int call(T a, int k = glob()) { return a + k; }\n"
     "  template<class T> int obj(T a, const P &p = P(3)) { return a + p.x; }\n"
     "  template<class T> static int twice(T a, int k = 2) { return a * k; }\n"
     "  template<class T> int size(int a = 2) { return a + int(sizeof(T)); }\n"
     "  template<class T> int later(T a, int k = 3);\n"
     "  int use() { return add(1) + twice(3); }\n"
     "  struct In {\n"
     "    template<class T> int f(T a, int k = 2) { return a + k; }\n"
     "    int g(int a, int k = 7) { return a + k; }\n"
     "  };\n"
     "};\n"
     "template<class T> int S::later(T a, int k) { return a * k; }\n"
     "template<class U> struct C {\n"
     "  U u;\n"
     "  template<class T> T mix(T a, T k = T(2) * sizeof(U)) { return a + k + u; }\n"
     "  template<class T> U own(T a, U k = U(7)) { return a + k; }\n"
     "  template<class T> int out(T a, U k = U(3));\n"
     "  int use() { return mix(1) + own('a' - 'a'); }\n"
     "};\n"
     "template<class U> template<class T> int C<U>::out(T a, U k) { return a + k; }\n"
     "int main() {\n"
     "  S s;\n"
     "  if (s.add(1) != 6 || s.add(1, 2) != 3 || s.add<long>(1) != 6) return 1;\n"
     "  if (s.wide(1) != 5 || s.half(1) != 1.5 || s.call(1) != 10) return 2;\n"
     "  if (s.obj(1) != 4 || S::twice(4) != 8 || s.size<char>() != 3 || s.later(2) != 6) return "
     "3;\n"
     "  if (s.use() != 12) return 4;\n"
     "  S::In in;\n"
     "  if (in.f(1) != 3 || in.g(1) != 8) return 5;\n"
     "  C<int> c; c.u = 1;\n"
     "  if (c.mix(2) != 2 + 2 * int(sizeof(int)) + 1 || c.own('a') != 'a' + 7) return 6;\n"
     "  if (c.out(1) != 4 || c.use() != 1 + 2 * int(sizeof(int)) + 1 + 7) return 7;\n"
     "  return 0;\n"
     "}\n"},
    {"enumerations of a class template: values that depend on the parameter, values that follow, "
     "fixed ones and a fixed underlying type, used as types of members and through the instance",
     "template<class T> struct A {\n"
     "  enum E { x = sizeof(T), y, z = 10 };\n"
     "  enum S : short { s1 = sizeof(T) * 3, s2 };\n"
     "  E e;\n"
     "  E next() const { return e == x ? y : z; }\n"
     "};\n"
     "int main() {\n"
     "  A<int> a; A<char> c;\n"
     "  if (A<int>::y != sizeof(int) + 1 || A<char>::y != 2 || A<char>::z != 10) return 1;\n"
     "  a.e = A<int>::x;\n"
     "  if (a.next() != A<int>::y) return 2;\n"
     "  c.e = A<char>::z;\n"
     "  if (c.next() != A<char>::z) return 3;\n"
     "  if (A<int>::s2 != 3 * sizeof(int) + 1 || sizeof(A<int>::S) != sizeof(short)) return 4;\n"
     "  if (A<char>::x + A<char>::y != 3) return 5;\n"
     "  return 0;\n"
     "}\n"},
    {"function templates called with their template arguments written: types and values, "
     "one instance per argument list, a template used before its definition, instances calling "
     "instances with arguments made of the caller's parameters",
     "template<class T> T twice(T x) { return x * 2; }\n"
     "template<class T, int N> T scale(T x) { T s = 0; for (int i = 0; i < N; ++i) s += x; "
     "return s; }\n"
     "template<class T> T later(T x);\n"
     "template<int N> int tens() { return N * 10; }\n"
     "template<int N> int digits() { return tens<N + 1>() + tens<N + 2>() / 10; }\n"
     "template<class T> T four(T x) { return twice<T>(twice<T>(x)); }\n"
     "int main() {\n"
     "  if (twice<int>(3) != 6 || twice<long>(4) != 8 || twice<int>(5) != 10) return 1;\n"
     "  if (scale<int, 3>(2) != 6 || scale<char, 2>(4) != 8) return 2;\n"
     "  if (later<int>(7) != 8) return 3;\n"
     "  if (digits<1>() != 23 || digits<2>() != 34) return 4;\n"
     "  if (four<int>(3) != 12) return 5;\n"
     "  return 0;\n"
     "}\n"
     "template<class T> T later(T x) { return x + 1; }\n"},
    {"functions declared in the blocks of function templates: of a fixed type, naming a function "
     "declared before or after the template, and of the parameter's type, standing in each "
     "instance for the function of the instance's type",
     "int h(int x) { return x + 1; }\n"
     "long h(long x) { return x + 2; }\n"
     "template<class T> T f(T x) { T h(T); return h(x); }\n"
     "template<class T> T g(T x) { int k(int); T later(T); return k(int(x)) + later(x); }\n"
     "int k(int x) { return x * 5; }\n"
     "long later(long x) { return x * 100; }\n"
     "int later(int x) { return x * 1000; }\n"
     "int main() {\n"
     "  if (f<int>(1) != 2 || f<long>(1) != 3) return 1;\n"
     "  if (g<int>(2) != 2010 || g<long>(1) != 105) return 2;\n"
     "  return 0;\n"
     "}\n"},
    {"local classes of function templates, made for each instance with a base, members of the "
     "parameter's type, a constructor, a destructor, a static member function and member bodies "
     "that use the parameter, also for an instance made while the unit is parsed",
     "int trail = 0;\n"
     "struct Base { int b; int base() const { return b * 10; } };\n"
     "template<class T> T f(T x) {\n"
     "  struct L : Base {\n"
     "    T v;\n"
     "    L(T a) : v(a) { b = 2; }\n"
     "    ~L() { trail += int(v); }\n"
     "    T twice() const { T t = v; return t + v; }\n"
     "    static T three() { return T(3); }\n"
     "  };\n"
     "  L l(x);\n"
     "  return l.twice() + L::three() + l.base();\n"
     "}\n"
     "int early = f<int>(1);\n"
     "int main() {\n"
     "  if (early != 2 + 3 + 20 || trail != 1) return 1;\n"
     "  if (f<long>(4) != 8 + 3 + 20 || trail != 5) return 2;\n"
     "  return 0;\n"
     "}\n"},
    {"const and constexpr integral locals of function templates whose values depend on the "
     "parameter, bounding an array, beside a const local of no constant value and a static one",
     "template<class T> T f(T x) {\n"
     "  const int n = sizeof(T) * 2;\n"
     "  constexpr int m = n + 1;\n"
     "  const T k = x * 2;\n"
     "  T a[m];\n"
     "  for (int i = 0; i < m; ++i) a[i] = k + i;\n"
     "  static const int s = m * 10;\n"
     "  return a[m - 1] + s - 10 * m - (m - 1);\n"
     "}\n"
     "int main() { return f<int>(3) == 6 && f<long>(5) == 10 ? 0 : 1; }\n"},
    {"the blocks of an instantiated function body: nested blocks with locals of the parameter's "
     "type, a local enumeration and a loop",
     "template<class T> T sum(T n) {\n"
     "  enum { base = 1, step };\n"
     "  T s = 0;\n"
     "  for (T i = 0; i < n; ++i) { T k = i + base; { T twice = k * step; s += twice; } }\n"
     "  return s;\n"
     "}\n"
     "int main() { return sum<int>(4) == 20 && sum<long>(3) == 12 ? 0 : 1; }\n"},
    {"members of class templates defined outside the class: member functions that use the "
     "members and call each other, a const one, and static data members defined after the "
     "class and named through an object and through the class",
     "template<class T> struct A { T v; int f(); T get() const; int g(int k); static int s; "
     "static T t; };\n"
     "template<class T> int A<T>::f() { return v + 1; }\n"
     "template<class T> T A<T>::get() const { return v; }\n"
     "template<class T> int A<T>::g(int k) { return k * f(); }\n"
     "template<class T> int A<T>::s = 4;\n"
     "template<class T> T A<T>::t = T(6) * 2;\n"
     "int main() {\n"
     "  A<int> a; a.v = 1;\n"
     "  if (a.f() != 2 || a.get() != 1) return 1;\n"
     "  A<char> c; c.v = 2;\n"
     "  if (c.g(3) != 9) return 2;\n"
     "  if (a.s != 4 || A<char>::s != 4 || A<long>::t != 12) return 3;\n"
     "  A<int>::s = 5;\n"
     "  if (a.s != 5 || A<char>::s != 4) return 4;\n"
     "  return 0;\n"
     "}\n"},
    {"static members of a class template initialised in the class with the parameter's type: "
     "const and constexpr ones, one naming another, one bounding an array, used through the "
     "class, through an object and by a member function",
     "template<class T> struct S {\n"
     "  static const T one = T(1);\n"
     "  static constexpr T three = T(3) * one;\n"
     "  static constexpr int size = sizeof(T) + 1;\n"
     "  T scaled(T x) const { return x * three + one; }\n"
     "};\n"
     "int main() {\n"
     "  if (S<int>::three != 3 || S<char>::one != 1) return 1;\n"
     "  int a[S<char>::size];\n"
     "  if (sizeof(a) != 2 * sizeof(int)) return 3;\n"
     "  S<long> s;\n"
     "  if (s.scaled(2) != 7 || s.three != 3) return 4;\n"
     "  return 0;\n"
     "}\n"},
    {"static assertions in the bodies of a function template, of one over a value and of a "
     "member function of a class template, decided in each instance",
     "struct Yes { static const bool value = true; };\n"
     "template<class T> int f(T x) { static_assert(sizeof(T) >= 1, \"empty\"); return x + 1; }\n"
     "template<int N> int g() { static_assert(N > 0 && N < 100, \"range\"); return N * 2; }\n"
     "template<class T, class Tr> struct S {\n"
     "  T v;\n"
     "  T get() const { static_assert(Tr::value, \"traits\"); static_assert(sizeof(T) >= "
     "sizeof(char), \"wide\"); return v * 2; }\n"
     "};\n"
     "int main() { S<int, Yes> s; s.v = 3; return f(1) + g<5>() + s.get() == 2 + 10 + 6 ? 0 : 1; "
     "}\n"},
    {"members of class templates defined outside the class whose results name the class with "
     "its parameters: an assignment returning A<T>&, a pointer and a value, beside the copy "
     "constructor and destructor that the implicit members of a class holding an instance call",
     "int trail = 0;\n"
     "template<class T> struct A {\n"
     "  T v; A(); A(const A &o); ~A(); A &operator=(const A &o);\n"
     "  A *self();\n"
     "};\n"
     "template<class T> struct B { T v; B<T> doubled() const; };\n"
     "template<class T> A<T>::A() : v(3) { trail += 1; }\n"
     "template<class T> A<T>::A(const A &o) : v(o.v + 1) { trail += 10; }\n"
     "template<class T> A<T>::~A() { trail += 100; }\n"
     "template<class T> A<T> &A<T>::operator=(const A<T> &o) { v = o.v * 2; trail += 1000; return "
     "*this; }\n"
     "template<class T> A<T> *A<T>::self() { return this; }\n"
     "template<class T> B<T> B<T>::doubled() const { B<T> r; r.v = v * 2; return r; }\n"
     "struct Outer { A<int> a; int n; };\n"
     "int main() {\n"
     "  {\n"
     "    Outer o; o.n = 1;\n"
     "    Outer p = o;\n"
     "    Outer q; q = p;\n"
     "    if (o.a.v != 3 || p.a.v != 4 || q.a.v != 8) return 1;\n"
     "    if (q.a.self() != &q.a || q.a.self()->v != 8) return 2;\n"
     "  }\n"
     "  if (trail != 1 + 10 + 1 + 1000 + 300) return 3;\n"
     "  B<long> l; l.v = 5;\n"
     "  if (l.doubled().v != 10) return 4;\n"
     "  return 0;\n"
     "}\n"},
    {"bit-fields of a class template whose widths come from its parameters, and an anonymous "
     "union whose members are used through instances, by a constructor and by member functions",
     "template<class T, int W> struct Bits { unsigned a : W; unsigned b : sizeof(T) * 2; T c; };\n"
     "template<class T> struct Var {\n"
     "  union { T t; int i; };\n"
     "  int tag;\n"
     "  Var(T v) : t(v), tag(7) {}\n"
     "  T get() const { return t; }\n"
     "  void setInt(int k) { i = k; }\n"
     "};\n"
     "int main() {\n"
     "  Bits<char, 3> x; x.a = 7; x.b = 3; x.c = 'q';\n"
     "  if (x.a != 7 || x.b != 3 || x.c != 'q') return 1;\n"
     "  x.a = 9;\n"
     "  if (x.a != 1) return 2;\n"
     "  Var<char> v('q');\n"
     "  if (v.t != 'q' || v.get() != 'q' || v.tag != 7) return 3;\n"
     "  Var<int> w(3); w.setInt(42);\n"
     "  if (w.i != 42 || w.get() != 42) return 4;\n"
     "  Var<long> z(5L);\n"
     "  if (sizeof(z) < sizeof(long) + sizeof(int) || z.t != 5) return 5;\n"
     "  return 0;\n"
     "}\n"},
    {"static data members of a class template defined outside it with types named through the "
     "class: its enumeration, its typedef and a pointer to that typedef",
     "template<class T> struct A { enum Kind { K1 = sizeof(T), K2 }; static Kind kind; typedef T "
     "value; static value zero; static const value *none; };\n"
     "template<class T> typename A<T>::Kind A<T>::kind = A<T>::K2;\n"
     "template<class T> typename A<T>::value A<T>::zero = T();\n"
     "template<class T> const typename A<T>::value *A<T>::none = 0;\n"
     "int main() {\n"
     "  if (A<char>::kind != A<char>::K2 || A<char>::K2 != 2) return 1;\n"
     "  A<int>::kind = A<int>::K1;\n"
     "  if (A<int>::kind != A<int>::K1 || A<long>::zero != 0 || A<int>::none != 0) return 2;\n"
     "  return 0;\n"
     "}\n"},
    {"constructors and destructors of class templates defined outside the class: initialiser "
     "lists with a dependent base, a member of class type and the parameter's type, and "
     "destructors that run before those of their members and bases",
     "int trail = 0;\n"
     "struct M { int id; M(int i) : id(i) {} ~M() { trail = trail * 10 + id; } };\n"
     "template<class T> struct B { T b; B(T x); ~B(); };\n"
     "template<class T> B<T>::B(T x) : b(x) {}\n"
     "template<class T> B<T>::~B() { trail = trail * 10 + 9; }\n"
     "template<class T> struct D : B<T> { M m; T v; T *p; D(T x, T *q); D(T *q); ~D(); };\n"
     "template<class T> D<T>::D(T x, T *q) : B<T>(x * 2), m(3), v(x), p(q) { *p += v; }\n"
     "template<class T> D<T>::D(T *q) : B<T>(1), m(2), v(0), p(q) {}\n"
     "template<class T> D<T>::~D() { *p += 100; trail = trail * 10 + 1; }\n"
     "int main() {\n"
     "  int n = 0;\n"
     "  { D<int> d(4, &n); if (d.v != 4 || d.b != 8 || d.m.id != 3 || n != 4) return 1; }\n"
     "  if (n != 104 || trail != 139) return 2;\n"
     "  long k = 0; trail = 0;\n"
     "  { D<long> e(&k); if (e.b != 1 || e.v != 0) return 3; }\n"
     "  if (k != 100 || trail != 129) return 4;\n"
     "  return 0;\n"
     "}\n"},
    {"using-declarations of class templates, through the parameter and through a base made "
     "from a template, joined by the class's own overloads and making a protected member "
     "public, beside static assertions that hold in every instance",
     "struct B { int f() { return 1; } int f(int x) { return x; } protected: int g() { return 3; } "
     "};\n"
     "template<class T> struct C { int h() { return sizeof(T) * 0 + 7; } int h(int k) { return k "
     "* 2; } };\n"
     "template<class T> struct D : T { using T::f; int f(long) { return 9; } using T::g; };\n"
     "template<class T, int N> struct E : C<T> {\n"
     "  static_assert(N > 1 && sizeof(T) >= sizeof(char), \"N is too small\");\n"
     "  using C<T>::h; int h(char) { return N; }\n"
     "};\n"
     "int main() {\n"
     "  D<B> d;\n"
     "  if (d.f() != 1 || d.f(4) != 4 || d.f(4L) != 9) return 1;\n"
     "  if (d.g() != 3) return 2;\n"
     "  E<long, 5> e; E<char, 2> c;\n"
     "  if (e.h() != 7 || e.h(3) != 6 || e.h('a') != 5 || c.h('a') != 2) return 3;\n"
     "  return 0;\n"
     "}\n"},
};

// Adds no state or method of its own: expectRunsAsGxxs and the handling of the parameter come from
// the base. Its name ties the parts below together, as googletest's TEST_P derives the test from
// it and INSTANTIATE_TEST_SUITE_P finds the suite by it, so a rename must reach all three places.
// The name is also part of each reported test name, which filters match. googletest makes a new
// fixture object for each program, so ordinary members added here would not carry a value from one
// program to the next.
class TemplateEntityPrograms : public kvtest::CxxProgramTable {};

// Runs once per element of programs, though nothing in the body picks the element: the fixture
// holds it as googletest's parameter. The programs are therefore separate tests, and an ordinary
// failed expectation in one leaves the others to run. Because the body is shared, a new case needs
// only a new entry in the table, as long as it is one self-contained unit with its own main. A
// case that needs two units linked together belongs with the TEST_F tests further down, which pass
// their sources directly.
TEST_P(TemplateEntityPrograms, KvccBuildsThemWithGxxsResult) {
    // The argument is the same for every program in the table, so it cannot by itself tell one
    // program's run from another's; only the fixture's parameter differs between runs. It is
    // distinct from the names that the two-unit tests below pass to their helper, so no two test
    // bodies here share one. A body copied for a new test needs its own name to keep that true.
    expectRunsAsGxxs("templateentityprograms");
}

// ValuesIn takes the array's length from its type, so a new entry is picked up with no count to
// change. No name generator is given, so googletest numbers the tests by position from zero:
// Programs/TemplateEntityPrograms.KvccBuildsThemWithGxxsResult/0 is the first entry, on default
// arguments of member functions, and /3 is the one on function templates called with written
// arguments. An entry put in the middle moves the number of each one after it, and a filter that
// names a number then picks another program; adding at the end keeps the old numbers. Without this
// line the suite has no programs to run.
INSTANTIATE_TEST_SUITE_P(Programs, TemplateEntityPrograms, ::testing::ValuesIn(programs));

} // namespace

using kvtest::expectTwoUnitsRunAsGxxs;

// Every unit that uses an instance makes it: two units using the same function template
// instance, member function and static data member link into one program, which sees one
// static data member.
class TemplateInstancesOfTwoUnits : public kvtest::GccAndKit<> {};

// Both units need f<int>, Box<int>::g and Box<int>::s, so the same definitions reach the linker
// twice and must be emitted in a form it can merge. As ordinary strong symbols they would collide
// as duplicates; as symbols local to a unit they would link, yet leave each unit with its own s.
// The write to s in main, read back through other, is what exposes the second case. The sources
// are passed as the text both units share, then the unit with main, then the unit with other.
TEST_F(TemplateInstancesOfTwoUnits, LinkIntoOneProgram) {
    // main sets Box<int>::s to 2 before the sum, so each call of g has to see 2. f<int>(2) gives
    // 6, b.g() gives 4 + 2 = 6 and other gives 9 + 0 + 2 = 11, so the total is 23 and main answers
    // 0. With a separate s in the second unit, other would read the initial 1 and give 10, the
    // total would be 22 and main would answer 1. The order in which the operands are evaluated
    // does not matter, since none of the calls writes to s.
    expectTwoUnitsRunAsGxxs(
        kit, "templateinstancesoftwounits",
        "template<class T> T f(T x) { return x * 3; }\n"
        "template<class T> struct Box { T v; static int s; T g() const { return v + s; } };\n"
        "template<class T> int Box<T>::s = 1;\n",
        "int other();\n"
        "int main() {\n"
        "  Box<int> b; b.v = 4; Box<int>::s = 2;\n"
        "  return f<int>(2) + b.g() + other() == 6 + 6 + 11 ? 0 : 1;\n"
        "}\n",
        "int other() { Box<int> b; b.v = 0; return f<int>(3) + b.g(); }\n");
}

// A member function defined in its class is inline: two units that include the class, its
// virtual functions too, link into one program.
TEST_F(TemplateInstancesOfTwoUnits, ClassesDefinedInBothLinkToo) {
    // The virtual functions are all defined in their classes, so g++ has no single unit to put the
    // virtual tables of C and D in and emits them wherever they are needed, for the linker to
    // merge like the inline functions. The sum also checks dispatch. In main, d.get() is 5 and
    // p->k() reaches D's k through a C pointer for 12; C's own k would give 8. In other, r.k() is
    // 6 through a reference, while the plain C object gives c.get() = 2 and c.k() = 2, so other
    // returns 10 and the total is 27.
    expectTwoUnitsRunAsGxxs(kit, "classesoftwounits",
                            "struct C { int v; int get() const { return v + 1; }\n"
                            "  virtual int k() const { return v * 2; } };\n"
                            "struct D : C { int k() const { return v * 3; } };\n",
                            "int other();\n"
                            "int main() { D d; d.v = 4; C *p = &d;\n"
                            "  return d.get() + p->k() + other() == 5 + 12 + 10 ? 0 : 1; }\n",
                            "int other() { D d; d.v = 2; C &r = d; C c; c.v = 1;\n"
                            "  return r.k() + c.get() + c.k(); }\n");
}

// Specialisations of a function template and of a static data member declared in the shared
// text and defined in one unit are linked once: the other unit uses them and makes no instance
// of its own from the template. The unit that only uses them comes first.
TEST_F(TemplateInstancesOfTwoUnits, ExplicitSpecialisationsDefinedInOneUnit) {
    // Without an initialiser, the shared line for A<int>::s is a declaration and not a definition,
    // which lets both units contain it. An explicit specialisation of a function is not inline by
    // itself, so giving g<int> its body in the shared text would define it twice. The declarations
    // must also come before the first use. other returns 20 + 2 + 9 + 4 = 35 and main adds g(2) =
    // 20, making 55. Had the first unit used the templates for int, g(2) would be 3 and A<int>::s
    // would be 4 there. g(1L) and A<long>::s still come from the templates.
    expectTwoUnitsRunAsGxxs(kit, "specialisationsoftwounits",
                            "template<class T> int g(T v) { return v + 1; }\n"
                            "template<> int g<int>(int);\n"
                            "template<class T> struct A { static int s; };\n"
                            "template<class T> int A<T>::s = 4;\n"
                            "template<> int A<int>::s;\n",
                            "int other() { return g(2) + g(1L) + A<int>::s + A<long>::s; }\n",
                            "int other();\n"
                            "int main() { return g(2) + other() == 20 + 22 + 9 + 4 ? 0 : 1; }\n"
                            "template<> int g<int>(int v) { return v * 10; }\n"
                            "template<> int A<int>::s = 9;\n");
}

// Members defined outside a class template that return the class, an instance of a member
// template made through its default argument and a static data member they use are linked once
// from the two units that make them; a recursion over a value parameter is a constant in both.
TEST_F(TemplateInstancesOfTwoUnits, OutOfClassMembersAndMemberTemplatesLinkToo) {
    // The chained call shows that add returns the object itself: a.v goes from 1 to 1 + 2 + 1 = 4,
    // then to 4 + 3 + 1 = 8, whereas a returned copy would leave it at 4. scaled<int>() then gives
    // 8 * 2 = 16; U has to be written, since it cannot be deduced from a default argument. other
    // gives 5 * 2 + 2 + 1 = 13, and F<3>::value - 6 adds 0, for a total of 37. F<0> ends the
    // recursion and, as a class definition, may stand in both units, unlike a function
    // specialisation that is not inline.
    expectTwoUnitsRunAsGxxs(
        kit, "outofclassmembersoftwounits",
        "template<class T> struct A { T v; A &add(T k);\n"
        "  template<class U> T scaled(U f = U(2)) const { return v * f; } static T base; };\n"
        "template<class T> A<T> &A<T>::add(T k) { v += k + base; return *this; }\n"
        "template<class T> T A<T>::base = 1;\n"
        "template<int N> struct F { static const int value = N * F<N - 1>::value; };\n"
        "template<> struct F<0> { static const int value = 1; };\n",
        "int other();\n"
        "int main() { A<int> a; a.v = 1; a.add(2).add(3);\n"
        "  return a.v + a.scaled<int>() + other() == 8 + 16 + 13 + F<3>::value - 6 ? 0 : 1; }\n",
        "int other() { A<int> b; b.v = 0; b.add(4); return b.scaled<int>() + F<2>::value + 1; }\n");
}

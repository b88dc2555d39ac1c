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
};

class TemplateEntityPrograms : public kvtest::CxxProgramTable {};

TEST_P(TemplateEntityPrograms, KvccBuildsThemWithGxxsResult) {
    expectRunsAsGxxs("templateentityprograms");
}

INSTANTIATE_TEST_SUITE_P(Programs, TemplateEntityPrograms, ::testing::ValuesIn(programs));

} // namespace

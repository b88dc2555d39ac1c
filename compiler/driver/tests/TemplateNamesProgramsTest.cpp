// C++ programs whose class templates use names that depend on their parameters: qualified names
// into a parameter or another template (`T::type`, `A<T>::f`), members of objects of a
// parameter's type (`t.x`, `p->f()`), members of dependent bases named through the base,
// destructor names through a parameter, and member templates of class instances
// (`a.template f<U>()`, `A<T>::template B<U>`). Each program checks itself (main answers 0, or the
// number of the check that failed); the host's g++ builds and runs it as the oracle, and kvcc
// builds it at the default level and the optimising ones for kvrun, which must give g++'s
// result. The test is skipped without a host g++.

#include "compiler/driver/tests/KitRuns.h"

#include <gtest/gtest.h>

namespace {

using Program = kvtest::CxxProgram;

// Each entry is a pair: first a sentence saying what the program covers, then its whole source.
// Adjacent literals join with nothing between them, so the comma is what ends the sentence and
// starts the source, and a source line split over two literals must carry its own space. Instances
// differ in their numbers so that a name bound to the wrong type shows: in the first program
// Holder<IntTraits> gives 4 + 3 + 1 = 8, while Holder<CharTraits> gives 2 + 40 + 0 = 42. Checks
// that share a global counter depend on their order: the dependent-qualifier destructors take
// count through 6, 106, 306 and 1306.
const Program programs[] = {
    {"a typedef, a named constant and an enumerator of a traits class named through the parameter",
     "struct IntTraits { typedef int type; static const int value = 3; enum { bonus = 1 }; };\n"
     "struct CharTraits { typedef char type; static const int value = 40; enum { bonus = 0 }; };\n"
     "template<class T> struct Holder {\n"
     "  typename T::type x;\n"
     "  int get() const { return x + T::value + T::bonus; }\n"
     "  int size() const { return sizeof(typename T::type); }\n"
     "};\n"
     "int main() {\n"
     "  Holder<IntTraits> h; h.x = 4;\n"
     "  if (h.get() != 8 || h.size() != int(sizeof(int))) return 1;\n"
     "  Holder<CharTraits> c; c.x = 2;\n"
     "  if (c.get() != 42 || c.size() != 1) return 2;\n"
     "  return 0;\n"
     "}\n"},
    {"a member typedef and a static member function of another class template's instance",
     "template<class T> struct Box {\n"
     "  typedef T value_type;\n"
     "  static T twice(T v) { return v + v; }\n"
     "  static const int tag = 5;\n"
     "};\n"
     "template<class T> struct User {\n"
     "  typename Box<T>::value_type v;\n"
     "  T run() const { return Box<T>::twice(v) + Box<T>::tag; }\n"
     "};\n"
     "int main() {\n"
     "  User<int> u; u.v = 10;\n"
     "  if (u.run() != 25) return 1;\n"
     "  User<long> l; l.v = 100;\n"
     "  if (l.run() != 205) return 2;\n"
     "  return 0;\n"
     "}\n"},
    {"data members and member functions of objects, references and pointers of the parameter's "
     "type",
     "struct P { int x; int f() const { return x * 2; } int g(int k) { return x + k; } };\n"
     "struct Q { int x; int f() const { return x - 1; } int g(int k) { return k; } };\n"
     "template<class T> struct W {\n"
     "  T t; T *p;\n"
     "  int sum() { return t.x + t.f() + p->x + p->g(100); }\n"
     "  int viaRef(T &r) { r.x += 1; return r.f(); }\n"
     "};\n"
     "int main() {\n"
     "  P a = {5};\n"
     "  W<P> w; w.t.x = 3; w.p = &a;\n"
     "  if (w.sum() != 3 + 6 + 5 + 105) return 1;\n"
     "  if (w.viaRef(a) != 12 || a.x != 6) return 2;\n"
     "  Q b = {9};\n"
     "  W<Q> v; v.t.x = 2; v.p = &b;\n"
     "  if (v.sum() != 2 + 1 + 9 + 100) return 3;\n"
     "  return 0;\n"
     "}\n"},
    {"a data member and a member function of a dependent base named through the base",
     "template<class T> struct B { T m; T twice() const { return m + m; } };\n"
     "template<class T> struct D : B<T> {\n"
     "  T get() const { return B<T>::m; }\n"
     "  void set(T v) { B<T>::m = v; }\n"
     "  T both() const { return B<T>::twice() + this->m; }\n"
     "};\n"
     "int main() {\n"
     "  D<int> d; d.set(21);\n"
     "  if (d.get() != 21 || d.m != 21) return 1;\n"
     "  if (d.both() != 63) return 2;\n"
     "  return 0;\n"
     "}\n"},
    {"an object of a nested class of the parameter and a static data member through it",
     "struct Outer { struct Inner { int v; }; static int count; };\n"
     "int Outer::count = 11;\n"
     "template<class T> struct U {\n"
     "  typename T::Inner in;\n"
     "  int total() { in.v = 4; return in.v + T::count; }\n"
     "};\n"
     "int main() { U<Outer> u; return u.total() == 15 ? 0 : 1; }\n"},
    {"destructors named through the parameter on class and scalar objects, and an arrow through "
     "a class's operator->",
     "int count = 0;\n"
     "struct K { int k; ~K() { count += k; } };\n"
     "struct P { int x; };\n"
     "template<class T> struct Ptr { T *p; T *operator->() { return p; } };\n"
     "template<class T> struct D {\n"
     "  void kill(T *p) { p->~T(); }\n"
     "  void kill2(T &r) { r.~T(); }\n"
     "};\n"
     "template<class T> struct S { void kill(int *p) { p->~T(); } };\n"
     "template<class T> struct Use { Ptr<T> q; int f() { return q->x; } };\n"
     "int main() {\n"
     "  K *a = new K; a->k = 2;\n"
     "  K *b = new K; b->k = 5;\n"
     "  D<K> d; d.kill(a); d.kill2(*b);\n"
     "  if (count != 7) return 1;\n"
     "  ::operator delete(a); ::operator delete(b);\n"
     "  int i = 3; D<int> e; e.kill(&i); S<int> s; s.kill(&i);\n"
     "  if (i != 3) return 2;\n"
     "  P p = {9}; Use<P> u; u.q.p = &p;\n"
     "  if (u.f() != 9) return 3;\n"
     "  return 0;\n"
     "}\n"},
    {"member function templates of class instances called with their arguments written: on an "
     "object, through a pointer, static, with a value parameter, and after 'template' inside "
     "another template",
     "template<class T> struct A {\n"
     "  T base;\n"
     "  template<class U> U conv(U add) const { return U(base) + add; }\n"
     "  template<class U> static U twice(U v) { return v + v; }\n"
     "  template<int N> T times() const { return base * N; }\n"
     "};\n"
     "template<class T> struct C {\n"
     "  T run(A<T> &a, A<T> *p) {\n"
     "    return a.template conv<T>(3) + p->template times<4>() + A<T>::template twice<T>(5);\n"
     "  }\n"
     "};\n"
     "int main() {\n"
     "  A<int> a; a.base = 10; A<long> l; l.base = 7;\n"
     "  if (a.conv<long>(1) != 11 || l.conv<int>(2) != 9) return 1;\n"
     "  A<int> *p = &a;\n"
     "  if (p->times<3>() != 30 || A<char>::twice<int>(21) != 42) return 2;\n"
     "  C<int> c;\n"
     "  if (c.run(a, &a) != 13 + 40 + 10) return 3;\n"
     "  return 0;\n"
     "}\n"},
    {"member function templates called on the implicit object, named through a base class and "
     "static, in a class and in a class template",
     "struct B {\n"
     "  int b;\n"
     "  template<class U> U g() const { return U(b); }\n"
     "  template<class U> static U s(U u) { return u * 2; }\n"
     "};\n"
     "struct D : B {\n"
     "  template<class U> U g() const { return U(100); }\n"
     "  int h() const { return B::g<int>() + g<int>() + B::s<int>(3) + s<int>(4); }\n"
     "};\n"
     "template<class T> struct E : B {\n"
     "  T h() const { return B::g<T>() + B::template s<T>(5) + g<T>(); }\n"
     "};\n"
     "int main() {\n"
     "  D d; d.b = 1;\n"
     "  if (d.h() != 1 + 100 + 6 + 8) return 1;\n"
     "  E<int> e; e.b = 2;\n"
     "  if (e.h() != 2 + 10 + 2) return 2;\n"
     "  return 0;\n"
     "}\n"},
    {"members of class instances named after '.' and '->' through a template-id, in a namespace "
     "too, beside a data member named like a class template and compared with '<'",
     "template<class T> struct B { T k; T f() const { return k; } };\n"
     "template<class T> struct D : B<T> { T f() const { return 100; } };\n"
     "namespace N { template<class T> struct C { int v; int f() const { return v; } }; }\n"
     "template<class T> struct vec { T t; };\n"
     "struct P { int x; int vec; };\n"
     "int main() {\n"
     "  D<int> d; d.k = 4;\n"
     "  if (d.B<int>::f() != 4 || d.f() != 100 || d.D<int>::f() != 100) return 1;\n"
     "  N::C<int> c; c.v = 7; N::C<int> *pc = &c;\n"
     "  if (c.C<int>::f() != 7 || pc->N::C<int>::f() != 7) return 2;\n"
     "  P p; p.x = 2; p.vec = 1; int C = 3;\n"
     "  if (!(p.x < C) || p.x > 5 || !(p.vec < 2)) return 3;\n"
     "  return 0;\n"
     "}\n"},
    {"member class templates of class instances, named directly and as A<T>::template B<U>",
     "template<class T> struct A {\n"
     "  template<class U> struct B { T t; U u; T sum() const { return t + T(u); } };\n"
     "};\n"
     "template<class T, class U> struct C {\n"
     "  typename A<T>::template B<U> b;\n"
     "  T run() { b.t = 1; b.u = 2; return b.sum(); }\n"
     "};\n"
     "int main() {\n"
     "  A<long>::B<int> x; x.t = 5; x.u = 6;\n"
     "  if (x.sum() != 11 || sizeof(x.t) != sizeof(long)) return 1;\n"
     "  C<int, char> c;\n"
     "  if (c.run() != 3 || sizeof(c.b.u) != 1) return 2;\n"
     "  return 0;\n"
     "}\n"},
    {"destructors named through dependent qualifiers: T::B::~B() and T::~T() on the current "
     "object, p->T::B::~B(), p->T::~T() and x.T::~T() on class objects, and the same on scalars",
     "int count = 0;\n"
     "struct K { int k; ~K() { count += k; } };\n"
     "struct Outer { struct B { int b; ~B() { count += 100 * b; } }; };\n"
     "template<class T> struct D {\n"
     "  void kill(T *p) { p->T::~T(); }\n"
     "  void kill2(T &x) { x.~T(); }\n"
     "  void kill3(T &x) { x.T::~T(); }\n"
     "};\n"
     "template<class T> struct E { void kill(typename T::B *p) { p->T::B::~B(); } };\n"
     "template<class T> struct F : T::B { void reset() { T::B::~B(); } };\n"
     "template<class T> struct G : T { void reset() { T::~T(); } };\n"
     "template<class T> void zap(T *p) { p->~T(); p->T::~T(); }\n"
     "int main() {\n"
     "  K *a = new K; a->k = 2;\n"
     "  D<K> d; d.kill(a); d.kill2(*a); d.kill3(*a);\n"
     "  if (count != 6) return 1;\n"
     "  ::operator delete(a);\n"
     "  Outer::B *b = new Outer::B; b->b = 1;\n"
     "  E<Outer> e; e.kill(b);\n"
     "  if (count != 106) return 2;\n"
     "  ::operator delete(b);\n"
     "  F<Outer> *f = (F<Outer> *)::operator new(sizeof(F<Outer>));\n"
     "  f->b = 2; f->reset();\n"
     "  if (count != 306) return 3;\n"
     "  ::operator delete(f);\n"
     "  G<K> *g = (G<K> *)::operator new(sizeof(G<K>));\n"
     "  g->k = 1000; g->reset();\n"
     "  if (count != 1306) return 4;\n"
     "  ::operator delete(g);\n"
     "  int i = 3; zap<int>(&i);\n"
     "  double x = 1; zap<double>(&x);\n"
     "  D<int> di; di.kill(&i); di.kill2(i); di.kill3(i);\n"
     "  return i == 3 ? 0 : 5;\n"
     "}\n"},
    {"members of a dependent base named after '.' and '->' through the base's template-id: "
     "this->B<T>::f(), p->B<T>::m, (*p).B<T>::m and a static member function",
     "template<class T> struct B { T m; T f() const { return m + 1; } static T s() { return 7; } "
     "};\n"
     "template<class T> struct D : B<T> {\n"
     "  T g() const { return this->B<T>::f() + this->B<T>::m; }\n"
     "  T h() { D *p = this; p->B<T>::m += 1; return p->B<T>::f() + (*p).B<T>::m + "
     "this->B<T>::s(); }\n"
     "};\n"
     "int main() {\n"
     "  D<int> d; d.m = 4;\n"
     "  if (d.g() != 9) return 1;\n"
     "  if (d.h() != 18 || d.m != 5) return 2;\n"
     "  D<long> e; e.m = 1;\n"
     "  return e.g() == 3 ? 0 : 3;\n"
     "}\n"},
    {"a using-declaration of a base's overloaded member functions written after, or before, a "
     "member of the same name: called after '.' and '->', in a class and in class templates",
     "struct A { int f(int a) { return a; } int f(int a, int b) { return a + b; } };\n"
     "struct B : A { int f() { return 100; } using A::f; int g() { return this->f(1) + f(); } "
     "};\n"
     "template<class T> struct TA { T f(T a) { return a; } T f(T a, T b) { return a + b; } };\n"
     "template<class T> struct TB : TA<T> { T f() { return 100; } using TA<T>::f; };\n"
     "template<class T> struct TC : TA<T> { using TA<T>::f; T f() { return 50; } };\n"
     "struct C : private A { using A::f; };\n"
     "int main() {\n"
     "  C e; C *q = &e;\n"
     "  if (e.f(1) != 1 || q->f(1, 2) != 3) return 5;\n"
     "  B b; B *p = &b;\n"
     "  if (b.f() != 100 || b.f(2) != 2 || b.f(2, 3) != 5) return 1;\n"
     "  if (p->f() != 100 || p->f(4) != 4 || p->f(4, 5) != 9 || b.g() != 101) return 2;\n"
     "  TB<int> t;\n"
     "  if (t.f() != 100 || t.f(2) != 2 || t.f(2, 3) != 5) return 3;\n"
     "  TC<long> c;\n"
     "  if (c.f() != 50 || c.f(2) != 2 || c.f(2, 3) != 5) return 4;\n"
     "  return 0;\n"
     "}\n"},
    {"operator functions named after '.' and '->' on objects of the parameter's type",
     "struct P { int v; int operator+(int k) const { return v + k; } "
     "int operator()(int k) { return v * k; } };\n"
     "template<class T> struct X {\n"
     "  int f(T t) { return t.operator+(2) + t.operator()(3); }\n"
     "  int g(T *p) { return p->operator+(1); }\n"
     "};\n"
     "int main() { X<P> x; P p; p.v = 5; return x.f(p) == 22 && x.g(&p) == 6 ? 0 : 1; }\n"},
};

// The fixture adds nothing to its base; it exists to give this table a suite name of its own.
// GoogleTest ties the test body and the instantiation below together by this class name, so
// renaming it means changing all three places. The base has to be a parameterised fixture whose
// parameter can be made from a Program, because the entries of the table are handed over as they
// stand. Being in the unnamed namespace, the class, the alias and the table stay local to this
// source file, which lets another test file use the same names for its own table.
class TemplateNamesPrograms : public kvtest::CxxProgramTable {};

// One body serves the whole table: GoogleTest runs it once per entry, and since only a string is
// passed here, the program itself comes from the test's parameter. A wrong lookup shows as a
// different answer. If kvcc took d.B<int>::f() for the derived class's f(), the call would give
// 100 in place of 4, and that program would answer 1 where g++'s answers 0. Member functions of a
// class template are instantiated only when used, so one added to a program tests little until
// main, or something main calls, calls it.
TEST_P(TemplateNamesPrograms, KvccBuildsThemWithGxxsResult) {
    expectRunsAsGxxs("templatenamesprograms");
}

// ValuesIn takes its length from the array, so a new program needs only a new entry. With no name
// generator given, GoogleTest names the tests by position, from
// Programs/TemplateNamesPrograms.KvccBuildsThemWithGxxsResult/0 for the traits program to /13 for
// the operator functions. An entry put in the middle therefore renumbers those after it, and a
// filter that names a test by its index then picks another program; adding at the end keeps the
// old numbers. Without this line the body above would be compiled but run for no program.
INSTANTIATE_TEST_SUITE_P(Programs, TemplateNamesPrograms, ::testing::ValuesIn(programs));

} // namespace

// Constructors kvcpp makes from the ones the user wrote, in whole programs on kvrun against the
// host's g++ builds: forwarding constructors, through which a constructor with default
// arguments serves as default constructor and as one-argument (converting) constructor, and
// the inheriting constructors of `using B::B;`, which a switch that no dialect table of kvcpp's
// command line turns on accepts (those programs are compiled in a child with the switch on).
// Each program checks itself: main answers 0, or the number of the check that failed. Beside
// them, the verdicts kvcpp gives where such a constructor makes a program wrong. The tests are
// skipped without a host g++.

#include "compiler/driver/tests/FeaturePrograms.h"
#include "compiler/driver/tests/KitRuns.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Program = kvtest::CxxProgram;

// Every row pairs a description with a whole program whose checks return different numbers, so the
// exit code alone names the check that failed. The expected values show which defaults were filled
// in: take(3) builds C(3, 10, 100) and gives 113, and S c(b, 5) copies a depth of 1 and adds 5,
// giving 6. In the row about declared signatures, S s; and P p(1); are absent because two
// constructors would match equally well. Q q; is allowed there, since only the constructor with
// two defaults takes no argument, and it gives 2 * 3 = 6.
const Program forwardingPrograms[] = {
    {"a constructor whose parameters all have defaults serves for no, one and two arguments, "
     "for an array's elements, for new and for a member and a base initialised by default",
     "struct S { int x, y; S(int a = 1, int b = 2) : x(a), y(b) {} };\n"
     "struct M { S s; int k; M() : k(3) {} };\n"
     "struct Dv : S { int z; Dv() : z(9) {} };\n"
     "int main() {\n"
     "  S s; S t(5); S u(5, 6);\n"
     "  if (s.x != 1 || s.y != 2) return 1;\n"
     "  if (t.x != 5 || t.y != 2) return 2;\n"
     "  if (u.x != 5 || u.y != 6) return 3;\n"
     "  S arr[3];\n"
     "  if (arr[2].x != 1 || arr[2].y != 2) return 4;\n"
     "  S *p = new S; S *q = new S(7);\n"
     "  if (p->x != 1 || q->x != 7 || q->y != 2) return 5;\n"
     "  delete p; delete q;\n"
     "  M m;\n"
     "  if (m.s.x != 1 || m.s.y != 2 || m.k != 3) return 6;\n"
     "  Dv d;\n"
     "  if (d.x != 1 || d.y != 2 || d.z != 9) return 7;\n"
     "  S w = S();\n"
     "  if (w.y != 2) return 8;\n"
     "  return 0;\n"
     "}\n"},
    {"a converting constructor with a defaulted second and third parameter converts an "
     "argument, initialises by copy and converts a returned value; the defaults are "
     "expressions of other constants and functions",
     "int base() { return 100; }\n"
     "const int ten = 10;\n"
     "struct C { int v; C(int a, int b = ten, int c = base()) : v(a + b + c) {} };\n"
     "int take(C c) { return c.v; }\n"
     "int takeRef(const C &c) { return c.v; }\n"
     "C make(int a) { return a; }\n"
     "int main() {\n"
     "  if (take(3) != 113) return 1;\n"
     "  if (takeRef(4) != 114) return 2;\n"
     "  C c = 5;\n"
     "  if (c.v != 115) return 3;\n"
     "  if (make(6).v != 116) return 4;\n"
     "  C d(1, 2);\n"
     "  if (d.v != 103) return 5;\n"
     "  C e(1, 2, 3);\n"
     "  if (e.v != 6) return 6;\n"
     "  return 0;\n"
     "}\n"},
    {"defaults that are added by a redeclaration outside the class, a class with a virtual "
     "function and a virtual base whose forwarding constructors build the whole object, and a "
     "class template whose instances forward",
     "struct R { int x, y; R(int a, int b); };\n"
     "R::R(int a = 4, int b = 5) : x(a), y(b) {}\n"
     "struct V { int v; V() : v(8) {} };\n"
     "struct P : virtual V {\n"
     "  int w;\n"
     "  P(int a = 2) : w(a) {}\n"
     "  virtual int get() { return w + v; }\n"
     "};\n"
     "struct Q : P { int get() { return 1000 + w; } };\n"
     "template<class T> struct Pair { T a, b; Pair(T x = T(1), T y = T(2)) : a(x), b(y) {} };\n"
     "int main() {\n"
     "  R r;\n"
     "  if (r.x != 4 || r.y != 5) return 1;\n"
     "  R r2(7);\n"
     "  if (r2.x != 7 || r2.y != 5) return 2;\n"
     "  P p;\n"
     "  if (p.get() != 10 || p.v != 8) return 3;\n"
     "  Q q;\n"
     "  P *pp = &q;\n"
     "  if (pp->get() != 1002 || q.v != 8) return 4;\n"
     "  Pair<int> i; Pair<long> l(7L);\n"
     "  if (i.a != 1 || i.b != 2 || l.a != 7 || l.b != 2) return 5;\n"
     "  return 0;\n"
     "}\n"},
    {"a copy constructor with a defaulted second parameter copies through its forwarding "
     "copy constructor; defaults in a nested and a local class, one naming a static member, "
     "and a class template with an unnamed defaulted parameter",
     "struct S { int v; int depth; S(int a) : v(a), depth(0) {}\n"
     "  S(const S &o, int d = 1) : v(o.v), depth(o.depth + d) {} };\n"
     "struct O { struct I { int v; I(int a = 3) : v(a) {} }; I i; int w; O() : w(1) {} };\n"
     "struct T { static const int d = 5; int v; T(int a = d) : v(a) {} };\n"
     "int loc() { struct L { int v; L(int a = 2) : v(a) {} }; L l; return l.v; }\n"
     "template<class X> struct W { X x; W(X a = X(), int = 0) : x(a) {} };\n"
     "int main() {\n"
     "  S a(4); S b(a); S c(b, 5);\n"
     "  if (b.v != 4 || b.depth != 1 || c.depth != 6) return 1;\n"
     "  S d = a;\n"
     "  if (d.depth != 1) return 2;\n"
     "  O o;\n"
     "  if (o.i.v != 3 || o.w != 1) return 3;\n"
     "  T t;\n"
     "  if (t.v != 5) return 4;\n"
     "  if (loc() != 2) return 5;\n"
     "  W<int> w; W<S> ws(a);\n"
     "  if (w.x != 0 || ws.x.v != 4) return 6;\n"
     "  return 0;\n"
     "}\n"},
    {"a class that declares the signature a forwarding constructor would have keeps its own "
     "constructor, and the constructor with defaults keeps the defaults that it would have "
     "given up",
     "struct S { int v; S() : v(1) {} S(int a = 5) : v(a) {} };\n"
     "struct P { int v; P(int a) : v(a) {} P(int a, int b = 3) : v(a + b) {} };\n"
     "struct Q { int v; Q(int a) : v(a) {} Q(int a = 2, int b = 3) : v(a * b) {} };\n"
     "int main() {\n"
     "  S s2(7);\n"
     "  if (s2.v != 7) return 1;\n"
     "  P p(1, 1);\n"
     "  if (p.v != 2) return 2;\n"
     "  Q q;\n"
     "  if (q.v != 6) return 3;\n"
     "  Q q2(4, 5);\n"
     "  if (q2.v != 20) return 4;\n"
     "  return 0;\n"
     "}\n"},
    {"constexpr constructors with defaults make constexpr objects through their forwarding "
     "constructors, also where a default is no constant expression, and objects from values "
     "known only when the program runs",
     "int g() { return 9; }\n"
     "struct K { int x, y; constexpr K(int a = 3, int b = 4) : x(a), y(b) {} };\n"
     "struct G { int x; constexpr G(int a = g()) : x(a) {} };\n"
     "constexpr K k;\n"
     "constexpr K k1(5);\n"
     "volatile int seven = 7;\n"
     "int main() {\n"
     "  G gg;\n"
     "  if (gg.x != 9) return 1;\n"
     "  if (k.x != 3 || k.y != 4) return 2;\n"
     "  if (k1.x != 5 || k1.y != 4) return 3;\n"
     "  K r;\n"
     "  if (r.y != 4) return 4;\n"
     "  K at(seven);\n"
     "  if (at.x != 7 || at.y != 4) return 5;\n"
     "  return 0;\n"
     "}\n"},
};

// Adds nothing to its base. The separate type gives these rows a suite name of their own, so the
// TEST_P and the instantiation below bind to this table and not to another user of the same base.
class ForwardingCtorPrograms : public kvtest::CxxProgramTable {};

// Runs once per row. Only a label is passed, with no option list and no feature constant, unlike
// the inheriting suite further down: these programs hold no inheriting using-declaration, so they
// need no switch.
TEST_P(ForwardingCtorPrograms, KvccBuildsThemWithGxxsResult) {
    expectRunsAsGxxs("forwardingctorprograms");
}

// ValuesIn turns each array element into one test, named by its index, such as
// Programs/ForwardingCtorPrograms.KvccBuildsThemWithGxxsResult/0. A new row needs no other change,
// but one inserted in the middle renumbers the tests after it, which matters to anyone filtering
// by name.
INSTANTIATE_TEST_SUITE_P(Programs, ForwardingCtorPrograms, ::testing::ValuesIn(forwardingPrograms));

// The arithmetic tells apart the constructors that could have run. With B(int a, int b = 1)
// storing a * 10 + b, D d(3) gives 31, and copying it gives 1031 because D's implicit copy
// constructor calls B's, which adds 1000. In the second row D e(2) must give 25 through D's own
// constructor; the inherited one would give 21. D e3(6, n, 1L) compiles only if the 6 is passed on
// as an r-value, since a named parameter is an l-value and cannot bind to int &&, while n must
// arrive as the caller's object for the 9 to reach it.
const Program inheritingPrograms[] = {
    {"using B::B gives a constructor per base constructor and per shorter parameter list the "
     "defaults allow; the class's other bases and members are initialised by default, and its "
     "copy constructor is its own",
     "struct Counter { int n; Counter() : n(7) {} };\n"
     "struct B { int v; B(int a, int b = 1) : v(a * 10 + b) {} B(const char *) : v(-1) {}\n"
     "  B(const B &o) : v(o.v + 1000) {} };\n"
     "struct Other { int o; Other() : o(40) {} };\n"
     "struct D : Other, B { using B::B; Counter extra; };\n"
     "int main() {\n"
     "  D d(3);\n"
     "  if (d.v != 31 || d.extra.n != 7 || d.o != 40) return 1;\n"
     "  D d2(3, 4);\n"
     "  if (d2.v != 34 || d2.extra.n != 7) return 2;\n"
     "  D d3(\"x\");\n"
     "  if (d3.v != -1) return 3;\n"
     "  D copy(d);\n"
     "  if (copy.v != 1031 || copy.extra.n != 7) return 4;\n"
     "  return 0;\n"
     "}\n"},
    {"a class that declares its own D(int) beside using B::B keeps its own; arguments are "
     "forwarded as r-values, a reference parameter stays an l-value, and an inherited "
     "converting constructor converts",
     "struct B { int v;\n"
     "  B(int a, int b = 1) : v(a * 10 + b) {}\n"
     "  B(int &&a, int &r, long) : v(a) { r = 9; } };\n"
     "struct D : B { using B::B; D(int a) : B(a, 5) {} };\n"
     "struct E : B { using B::B; };\n"
     "int get(E e) { return e.v; }\n"
     "int main() {\n"
     "  D e(2);\n"
     "  if (e.v != 25) return 1;\n"
     "  D e2(2, 3);\n"
     "  if (e2.v != 23) return 2;\n"
     "  int n = 0;\n"
     "  D e3(6, n, 1L);\n"
     "  if (e3.v != 6 || n != 9) return 3;\n"
     "  if (get(4) != 41) return 4;\n"
     "  return 0;\n"
     "}\n"},
    {"a class template inheriting its base's constructors, and a base class template's "
     "constructors inherited by a class",
     "template<class T> struct Base { T v; Base(T a, T b = T(2)) : v(a + b) {} };\n"
     "template<class T> struct Der : Base<T> { using Base<T>::Base; int w; };\n"
     "struct Plain : Base<long> { using Base<long>::Base; };\n"
     "int main() {\n"
     "  Der<int> d(1);\n"
     "  if (d.v != 3) return 1;\n"
     "  Der<long> e(1, 1);\n"
     "  if (e.v != 2) return 2;\n"
     "  Plain p(10);\n"
     "  if (p.v != 12) return 3;\n"
     "  return 0;\n"
     "}\n"},
};

// Uses a different base from the forwarding suite because its check also takes a list of option
// strings and the feature constant that these sources depend on.
class InheritingCtorPrograms : public kvtest::FeatureProgramTable {};

// The feature constant has to go with every row, since each source contains a using-declaration
// that names a base's constructors. The three option strings have the generated constructors
// checked under more than one compiler setting, where forwarded arguments and member
// initialisation could be treated differently.
TEST_P(InheritingCtorPrograms, RunAsGxxsBuild) {
    expectRunsAsGxxs("inheritingctorprograms", {"", "-OPT1", "-OPT2"},
                     QOR::FEC::featureInheritingConstructors);
}

// The prefix Programs is used twice in this file. That is allowed because googletest combines it
// with the suite name, and the two suites differ.
INSTANTIATE_TEST_SUITE_P(Programs, InheritingCtorPrograms, ::testing::ValuesIn(inheritingPrograms));

// A program kvcpp rejects where g++ does, with the message kvcpp gives (after the file name).
struct Verdict {
    // Describes the rule under test and is used only as trace text when a check fails. The rows
    // are filled by position and all three members have the same type, so swapping two strings
    // would still compile.
    const char *what;
    // The complete source, with explicit \n line ends. Those decide the line numbers in the
    // expected message, so rewrapping or respacing the text can shift the position.
    const char *source;
    // Starts with the space and the (line, column) pair that follow the file name. Columns count
    // from 1: in "int main() { Q q;" the type name Q stands at column 14, hence (2, 14).
    const char *message;
};

const Verdict verdicts[] = {
    {"a forwarding default constructor made when a redeclaration adds a default, beside a "
     "default constructor, makes default construction ambiguous",
     "struct S { S(); S(int a); };\n"
     "S::S() {}\n"
     "S::S(int a = 1) {}\n"
     "struct T { S s; T() {} };\n"
     "int main() { T t; return 0; }\n",
     " (4, 22): error 0770: S has more than one default constructor"},
    {"a forwarding constructor is as private as the constructor it stands for",
     "class Q { int v; Q(int a = 1) : v(a) {} public: int get() { return v; } };\n"
     "int main() { Q q; return q.get(); }\n",
     " (2, 14): error 0268: private member 'Q' is not accessible"},
    {"an inheriting constructor is as protected as the base constructor",
     "struct B { protected: B(int) {} };\n"
     "struct D : B { using B::B; };\n"
     "int main() { D d(1); return 0; }\n",
     " (3, 14): error 0268: protected member 'D' is not accessible"},
    {"no default constructor is inherited from a constructor whose parameters all have "
     "defaults after the first",
     "struct B { B(int, int = 0) {} };\n"
     "struct D : B { using B::B; };\n"
     "int main() { D d; return 0; }\n",
     " (3, 14): error 0829: use of deleted function 'D::D() noexcept'"},
    {"two using-declarations inheriting the same signature from two bases",
     "struct A { A(int) {} };\n"
     "struct B { B(int) {} };\n"
     "struct D : A, B { using A::A; using B::B; };\n"
     "int main() { D d(1); return 0; }\n",
     " (3, 18): error 0864: two using-declarations declare inheriting constructors with the "
     "same signatures: from 'B' and 'A'"},
};

// Takes Verdict directly as its parameter and uses no program table, because these sources are
// meant to be refused and there is no result of a run to compare.
class InheritingCtorVerdicts : public ::testing::TestWithParam<Verdict> {};

// The trace stays active until the body ends, so a failure reported inside the helper also carries
// the row's description. The feature is on for all rows, including the first two, which contain no
// using-declaration; their errors must therefore appear with the switch on as well.
TEST_P(InheritingCtorVerdicts, AsGxxRejectsThem) {
    const Verdict &row = GetParam();
    SCOPED_TRACE(row.what);
    kvtest::expectRefusedWithFeature("inheritingctorverdicts", row.source, false, row.message,
                                     QOR::FEC::featureInheritingConstructors);
}

// The copies googletest makes of the rows hold only pointers to string literals, which live as
// long as the program. Since Verdict has no print operator, the parameter itself reads poorly in a
// failure report, and the trace text is what identifies the row.
INSTANTIATE_TEST_SUITE_P(Rows, InheritingCtorVerdicts, ::testing::ValuesIn(verdicts));

} // namespace

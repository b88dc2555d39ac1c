// C++ programs with variadic templates: function templates whose parameter packs are deduced
// from a call and counted with sizeof..., packs after fixed parameters and empty packs, class
// templates over type lists, member functions of class templates with a pack parameter, and a
// pack expansion among the bases of a class template. Through the installed kit: each program
// checks itself (main answers 0, or the number of the check that failed), the host's g++ builds
// and runs it as the oracle, and kvcc builds it at the default level and the optimising ones for
// kvrun, which must give g++'s result. The programs are freestanding (no library headers). The
// test is skipped without a host g++.
//
// Pack expansions in call arguments and braced lists ("f(xs...)", "{xs...}") are accepted where
// the dialect accepts them (a switch that no dialect table of kvcpp's command line turns on):
// those programs are compiled in a child with the switch on, then assembled and linked by kvcc
// for kvrun.

#include "compiler/driver/tests/FeaturePrograms.h"
#include "compiler/driver/tests/KitRuns.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Program = kvtest::CxxProgram;

const Program programs[] = {
    {"sizeof... of a deduced type pack and of a function parameter pack, a pack after a fixed "
     "parameter, an empty pack, explicit pack arguments, a class type list counted, and a pack "
     "deduced from a class instance's arguments",
     "template<class... T> int count(T... xs) { return sizeof...(xs); }\n"
     "template<class... T> int types(T...) { return sizeof...(T); }\n"
     "template<class... T> int after(int first, T... rest) { return first * 10 + "
     "sizeof...(rest); }\n"
     "template<class... T> int given() { return sizeof...(T); }\n"
     "template<class... T> struct List { static const int n = sizeof...(T); };\n"
     "template<class... T> int length(List<T...>) { return sizeof...(T) + List<T...>::n; }\n"
     "struct S { int v; };\n"
     "int main() {\n"
     "  if (count(1, 2, 3) != 3 || count() != 0) return 1;\n"
     "  S s; s.v = 1;\n"
     "  if (types('a', 2L, s, &s) != 4) return 2;\n"
     "  if (after(5) != 50 || after(5, 'a', 1.0) != 52) return 3;\n"
     "  if (given<int, char>() != 2 || given<>() != 0) return 4;\n"
     "  if (List<>::n != 0 || List<int, long, S>::n != 3) return 5;\n"
     "  List<char, int> l;\n"
     "  if (length(l) != 4) return 6;\n"
     "  return 0;\n"
     "}\n"},
    {"a member function of a class template with the class's pack as its parameters, called "
     "with conversions, and a class template derived from each class of its pack",
     "template<class... T> struct Holder {\n"
     "  int get(T... xs) { return sizeof...(xs); }\n"
     "};\n"
     "struct A { int a; A() : a(1) {} };\n"
     "struct B { int b; B() : b(20) {} int twice() { return 2 * b; } };\n"
     "template<class... Bases> struct D : Bases... { int n() { return sizeof...(Bases); } };\n"
     "int main() {\n"
     "  Holder<int, char, long> h;\n"
     "  if (h.get(1, 'a', 2) != 3) return 1;\n"
     "  Holder<> none;\n"
     "  if (none.get() != 0) return 2;\n"
     "  D<A, B> d;\n"
     "  if (d.a != 1 || d.b != 20 || d.twice() != 40 || d.n() != 2) return 3;\n"
     "  if (sizeof(D<A, B>) != sizeof(A) + sizeof(B)) return 4;\n"
     "  D<> e;\n"
     "  if (e.n() != 0) return 5;\n"
     "  A *pa = &d;\n"
     "  if (pa->a != 1) return 6;\n"
     "  return 0;\n"
     "}\n"},
    {"a tuple over a type pack whose element a function template reaches by a position given as "
     "an explicit template argument, through partial specialisations whose arguments are "
     "template-ids ending in an expansion of the pack",
     "struct Zero {};\n"
     "template<class N> struct Succ {};\n"
     "template<class... T> struct Tuple;\n"
     "template<> struct Tuple<> {};\n"
     "template<class H, class... T> struct Tuple<H, T...> { H head; Tuple<T...> tail; };\n"
     "template<class I, class Tup> struct Elem;\n"
     "template<class H, class... T> struct Elem<Zero, Tuple<H, T...> > {\n"
     "  typedef H type;\n"
     "  static H &get(Tuple<H, T...> &t) { return t.head; }\n"
     "};\n"
     "template<class N, class H, class... T> struct Elem<Succ<N>, Tuple<H, T...> > {\n"
     "  typedef typename Elem<N, Tuple<T...> >::type type;\n"
     "  static type &get(Tuple<H, T...> &t) { return Elem<N, Tuple<T...> >::get(t.tail); }\n"
     "};\n"
     "template<class I, class... T> typename Elem<I, Tuple<T...> >::type &get(Tuple<T...> &t) {\n"
     "  return Elem<I, Tuple<T...> >::get(t);\n"
     "}\n"
     "template<class... T> int size(const Tuple<T...> &) { return sizeof...(T); }\n"
     "typedef Succ<Zero> One;\n"
     "typedef Succ<One> Two;\n"
     "int main() {\n"
     "  Tuple<char, int, long> t;\n"
     "  get<Zero>(t) = 'a';\n"
     "  get<One>(t) = 20;\n"
     "  get<Two>(t) = 300L;\n"
     "  if (t.head != 'a' || t.tail.head != 20 || t.tail.tail.head != 300L) return 1;\n"
     "  if (get<One>(t) + get<Two>(t) != 320) return 2;\n"
     "  if (sizeof(get<Two>(t)) != sizeof(long) || sizeof(get<Zero>(t)) != 1) return 3;\n"
     "  Tuple<> e;\n"
     "  if (size(t) != 3 || size(e) != 0) return 4;\n"
     "  return 0;\n"
     "}\n"},
    {"partial ordering among templates with packs: f(T...) against f(T, U...) against f(T, long) "
     "against f(T*, long), and k(T*...) against k(T...)",
     "template<class... T> int f(T...) { return 1; }\n"
     "template<class T, class... U> int f(T, U...) { return 2; }\n"
     "template<class T> int f(T, long) { return 3; }\n"
     "template<class T> int f(T *, long) { return 4; }\n"
     "template<class... T> int k(T *...) { return 1; }\n"
     "template<class... T> int k(T...) { return 2; }\n"
     "int main() {\n"
     "  int x = 0;\n"
     "  if (f() != 1 || f(1) != 2 || f(1, 'a') != 2 || f(1, 2L) != 3 || f(&x, 2L) != 4) return "
     "1;\n"
     "  if (k(&x, &x) != 1 || k(1, &x) != 2) return 2;\n"
     "  return 0;\n"
     "}\n"},
    {"a tuple over a type pack whose element get<I> reaches by an int position, through partial "
     "specialisations for position 0 and for I that ask for position I - 1 of the tail",
     "template<class... T> struct Tuple;\n"
     "template<> struct Tuple<> {};\n"
     "template<class H, class... T> struct Tuple<H, T...> { H head; Tuple<T...> tail; };\n"
     "template<int I, class Tup> struct Elem;\n"
     "template<class H, class... T> struct Elem<0, Tuple<H, T...> > {\n"
     "  typedef H type;\n"
     "  static H &get(Tuple<H, T...> &t) { return t.head; }\n"
     "};\n"
     "template<int I, class H, class... T> struct Elem<I, Tuple<H, T...> > {\n"
     "  typedef typename Elem<I - 1, Tuple<T...> >::type type;\n"
     "  static type &get(Tuple<H, T...> &t) { return Elem<I - 1, Tuple<T...> >::get(t.tail); }\n"
     "};\n"
     "template<int I, class... T> typename Elem<I, Tuple<T...> >::type &get(Tuple<T...> &t) {\n"
     "  return Elem<I, Tuple<T...> >::get(t);\n"
     "}\n"
     "template<class... T> int size(const Tuple<T...> &) { return sizeof...(T); }\n"
     "int main() {\n"
     "  Tuple<char, int, long> t;\n"
     "  get<0>(t) = 'a';\n"
     "  get<1>(t) = 20;\n"
     "  get<2>(t) = 300L;\n"
     "  if (t.head != 'a' || t.tail.head != 20 || t.tail.tail.head != 300L) return 1;\n"
     "  if (get<1>(t) + get<2>(t) != 320) return 2;\n"
     "  if (sizeof(get<2>(t)) != sizeof(long) || sizeof(get<0>(t)) != 1) return 3;\n"
     "  if (size(t) != 3) return 4;\n"
     "  return 0;\n"
     "}\n"},
    {"members of variadic class templates defined outside the class: static data members of a "
     "value pack and of a type pack, one an array sized by sizeof... (the bound compared with "
     "the class's, its conversion included), and member functions of a partial specialisation",
     "template<int... N> struct Values { static int count; static int slots[sizeof...(N) + 1]; "
     "int sum() const; };\n"
     "template<int... N> int Values<N...>::count = sizeof...(N);\n"
     "template<int... N> int Values<N...>::slots[sizeof...(N) + 1];\n"
     "template<int... N> int Values<N...>::sum() const { return sizeof...(N) * 10; }\n"
     "template<class... T> struct Types { static int size; };\n"
     "template<class... T> int Types<T...>::size = sizeof...(T);\n"
     "template<class... T> struct Chain;\n"
     "template<class H, class... T> struct Chain<H, T...> { int depth() const; };\n"
     "template<class H, class... T> int Chain<H, T...>::depth() const { return 1 + "
     "sizeof...(T); }\n"
     "int main() {\n"
     "  if (Values<1, 2, 3>::count != 3 || Values<>::count != 0) return 1;\n"
     "  if (sizeof(Values<4, 5>::slots) != 3 * sizeof(int)) return 2;\n"
     "  Values<7, 8> v;\n"
     "  if (v.sum() != 20 || Types<int, char>::size != 2) return 3;\n"
     "  Chain<int, char, long> c;\n"
     "  if (c.depth() != 3) return 4;\n"
     "  return 0;\n"
     "}\n"},
};

// The empty body is enough because the parameter and the helper that runs a program are inherited.
// The class has to exist as a type of its own all the same: GoogleTest groups parameterised tests
// by fixture, so a name separate from PackExpansionPrograms is what keeps this table from also
// being run through the other suite's body, which passes different options and a feature.
class TemplateVariadicPrograms : public kvtest::CxxProgramTable {};

// The body runs once for each row handed over by the instantiation below, with a fresh fixture
// object each time. A program that fails therefore doesn't keep the later rows from being tried,
// and a new row needs no change here. Nothing in the body depends on which program is current, so
// no state has to be reset between rows.
TEST_P(TemplateVariadicPrograms, KvccBuildsThemWithGxxsResult) {
    // The program isn't an argument: the helper belongs to the fixture and takes the current row
    // from its test parameter, which is why the call has to be made inside a TEST_P body. Neither
    // options nor a feature are named, in contrast to the call for expansionPrograms, so these
    // sources must compile with the dialect as kvcc's command line sets it.
    expectRunsAsGxxs("templatevariadicprograms");
}

// Without an instantiation the TEST_P body would never run. ValuesIn takes the length from the
// array itself, so no count needs updating when a row is added. No name generator is given, so
// GoogleTest names the cases by index: the tuple reached by an int position is the fifth row and
// appears as Programs/TemplateVariadicPrograms.KvccBuildsThemWithGxxsResult/4. A row inserted in
// the middle renumbers those after it, which matters to anyone who filters by number; appending
// keeps the existing names.
INSTANTIATE_TEST_SUITE_P(Programs, TemplateVariadicPrograms, ::testing::ValuesIn(programs));

// The expected values follow from the expansions. sumTwice(1, 2, 3) passes 2, 4 and 6 to sum,
// giving 12, and diff(8, 2) fills P with 1, 8, 2, giving 1 + 8 - 2 = 7. In relay(x, 5) the pack is
// int &, int, so the casts yield an lvalue and an rvalue, just what take() asks for. The
// non-template sum() stands before the recursive one because it ends the recursion on an empty
// pack. last() and count() need at least one argument, as their arrays would otherwise have no
// elements; the array in the second sum() has two fixed ones, so sum() gives 30.
const Program expansionPrograms[] = {
    {"a sum by recursion over the pack with a non-template end, an expansion of a call pattern "
     "h(xs)..., arguments forwarded by T&&... with static_cast<T&&>, a pack bound to explicit "
     "arguments, and an expansion in a template argument list",
     "int sum() { return 0; }\n"
     "template<class H, class... T> int sum(H h, T... t) { return h + sum(t...); }\n"
     "int twice(int x) { return 2 * x; }\n"
     "template<class... T> int sumTwice(T... t) { return sum(twice(t)...); }\n"
     "int take(int &a, int &&b) { a = 9; return b; }\n"
     "template<class... T> int relay(T &&... xs) { return take(static_cast<T &&>(xs)...); }\n"
     "template<class... T> struct List { static const int n = sizeof...(T); };\n"
     "template<class... T> int listOf(T...) { return List<T..., char>::n; }\n"
     "int main() {\n"
     "  if (sum(1, 2, 3) != 6 || sum(4) != 4 || sum() != 0) return 1;\n"
     "  if (sum(1, 2L, 'a') != 100) return 2;\n"
     "  if (sumTwice(1, 2, 3) != 12) return 3;\n"
     "  int x = 4;\n"
     "  if (relay(x, 5) != 5 || x != 9) return 4;\n"
     "  if (sum<int, int>(3, 4) != 7) return 5;\n"
     "  if (listOf(1, 2) != 3 || listOf() != 1) return 6;\n"
     "  return 0;\n"
     "}\n"},
    {"a perfect-forwarding factory: forward<A>(a)... through a variadic template reaches the "
     "constructor that takes lvalues, const lvalues or rvalues as given, with forward and move "
     "written as static_cast to an rvalue reference of an lvalue, also of a reference variable",
     "template<class T> struct RemoveRef { typedef T type; };\n"
     "template<class T> struct RemoveRef<T &> { typedef T type; };\n"
     "template<class T> T &&forward(typename RemoveRef<T>::type &t) { return static_cast<T "
     "&&>(t); }\n"
     "template<class T> typename RemoveRef<T>::type &&move(T &&t) {\n"
     "  return static_cast<typename RemoveRef<T>::type &&>(t);\n"
     "}\n"
     "struct Item {\n"
     "  int v;\n"
     "  Item(int a) : v(a) {}\n"
     "  Item(const Item &o) : v(o.v) {}\n"
     "  Item(Item &&o) : v(o.v) { o.v = -1; }\n"
     "};\n"
     "struct Made {\n"
     "  int how, sum;\n"
     "  Made() : how(0), sum(0) {}\n"
     "  Made(const Item &a) : how(1), sum(a.v) {}\n"
     "  Made(Item &&a) : how(2), sum(a.v) { a.v = -1; }\n"
     "  Made(Item &a, int &&b, const int &c) : how(3), sum(a.v + b + c) { a.v = 0; }\n"
     "};\n"
     "template<class T, class... A> T make(A &&... a) { return T(forward<A>(a)...); }\n"
     "int main() {\n"
     "  Item i(5); const Item ci(6); int n = 7;\n"
     "  Made m0 = make<Made>();\n"
     "  Made m1 = make<Made>(i);\n"
     "  Made m2 = make<Made>(ci);\n"
     "  if (m0.how != 0 || m1.how != 1 || m2.how != 1 || m2.sum != 6 || i.v != 5) return 1;\n"
     "  Made m3 = make<Made>(move(i));\n"
     "  if (m3.how != 2 || m3.sum != 5 || i.v != -1) return 2;\n"
     "  Made m4 = make<Made>(Item(8));\n"
     "  if (m4.how != 2 || m4.sum != 8) return 3;\n"
     "  Item j(1);\n"
     "  Made m5 = make<Made>(j, 2, n);\n"
     "  if (m5.how != 3 || m5.sum != 10 || j.v != 0) return 4;\n"
     "  int &r = n;\n"
     "  int &&x = static_cast<int &&>(r);\n"
     "  const int &&y = static_cast<const int &&>(n);\n"
     "  x = 9;\n"
     "  if (n != 9 || y != 9) return 5;\n"
     "  return 0;\n"
     "}\n"},
    {"braced lists of a pack: an array bounded by sizeof... and an aggregate, and an expansion "
     "after fixed elements",
     "template<class... T> int last(T... xs) {\n"
     "  int a[sizeof...(T)] = {xs...};\n"
     "  return a[sizeof...(T) - 1];\n"
     "}\n"
     "struct P { int a; int b; int c; };\n"
     "template<class... T> int diff(T... xs) { P p = {1, xs...}; return p.a + p.b - p.c; }\n"
     "int main() {\n"
     "  if (last(1, 2, 7) != 7 || last(5) != 5) return 1;\n"
     "  if (diff(8, 2) != 7) return 2;\n"
     "  return 0;\n"
     "}\n"},
    {"arrays without a bound whose braced list expands a pack: the bound is the pack's length "
     "(and the fixed elements'), measured by sizeof in the template",
     "template<class... T> int count(T... xs) {\n"
     "  int a[] = {xs...};\n"
     "  return sizeof(a) / sizeof(a[0]);\n"
     "}\n"
     "template<class... T> int sum(T... xs) {\n"
     "  long a[] = {10, xs..., 20};\n"
     "  long s = 0;\n"
     "  for (unsigned i = 0; i < sizeof(a) / sizeof(long); ++i) s += a[i];\n"
     "  return (int)s;\n"
     "}\n"
     "int main() {\n"
     "  if (count(1, 2, 3) != 3 || count(4) != 1) return 1;\n"
     "  if (sum(1, 2) != 33 || sum() != 30) return 2;\n"
     "  return 0;\n"
     "}\n"},
};

// The base differs from that of TemplateVariadicPrograms because these programs can't be built by
// running kvcc on the source alone: its helper also accepts the feature under which the source is
// compiled. Both tables hold the same row type, so a program can be moved between them without
// being rewritten; what decides its place is whether it expands a pack in call arguments or a
// braced list.
class PackExpansionPrograms : public kvtest::FeatureProgramTable {};

// As in the other suite, one row is one test case, so a failure points to a single program. The
// optimisation options are not part of the parameter: they go to the helper inside the case, so a
// program doesn't get a separate test name for each of them, and the option in use has to be
// learnt from the failure's own output.
TEST_P(PackExpansionPrograms, RunAsGxxsBuild) {
    // The options are spelled out here, where the first suite leaves them to its helper, so a
    // change to one suite's levels has to be considered for the other as well. The feature is
    // named for this call instead of being set by the test, and the rows depend on it: with it
    // off, calls such as sum(t...) and lists such as {10, xs..., 20} would not be accepted, and
    // the programs would stop at compilation before any result could be compared.
    expectRunsAsGxxs("packexpansionprograms", {"", "-OPT1", "-OPT2"},
                     QOR::FEC::featurePackExpansions);
}

// The prefix Programs can be used again because GoogleTest puts the fixture's name after it, so
// the two sets of cases stay distinct. The array named here must be expansionPrograms: handing
// over the first table would also compile, since the element type is the same, but would run those
// programs with the feature on and leave the expansions untested. The four rows become the cases
// /0 to /3, the last being the arrays without a bound.
INSTANTIATE_TEST_SUITE_P(Programs, PackExpansionPrograms, ::testing::ValuesIn(expansionPrograms));

} // namespace

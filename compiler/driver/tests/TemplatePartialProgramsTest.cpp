// C++ programs that choose among partial specialisations of class templates: traits, type lists
// and a tuple by recursion over partial specialisations, explicit specialisations beside partial
// ones, and partial specialisations of member class templates. Through the installed kit: each
// program checks itself (main answers 0, or the number of the check that failed), the host's g++
// builds and runs it as the oracle, and kvcc builds it at the default level and the optimising
// ones for kvrun, which must give g++'s result. The programs are freestanding (no library
// headers). The test is skipped without a host g++.

#include "compiler/driver/tests/KitRuns.h"

#include <gtest/gtest.h>

namespace {

using Program = kvtest::CxxProgram;

// The answers of main must stay distinct within a program. In the first one check0 answers up to
// 10 and main passes that on unchanged, while check1's answers are raised by 10, so 11 and 12
// belong to check1 and an eleventh check in check0 would collide with them. Several arguments
// match more than one specialisation on purpose: const int* fits both T* and const T*, and the
// more specialised second gives 2. In the last program Outer<int>::Same<int, int> would fit both
// partial forms with neither more specialised, which is ambiguous, so only Same<char, ...> is used
// there.
const Program programs[] = {
    {"traits chosen by partial specialisation: is_pointer with a const pointer, remove_const, "
     "is_same, a bool and an int argument specialised, T* against const T* against T[N], and a "
     "class whose specialisation for pointers has members of its own",
     "template<class T> struct is_pointer { enum { value = 0 }; };\n"
     "template<class T> struct is_pointer<T*> { enum { value = 1 }; };\n"
     "template<class T> struct is_pointer<T* const> { enum { value = 1 }; };\n"
     "template<class T> struct remove_const { typedef T type; };\n"
     "template<class T> struct remove_const<const T> { typedef T type; };\n"
     "template<class A, class B> struct is_same { static const bool value = false; };\n"
     "template<class A> struct is_same<A, A> { static const bool value = true; };\n"
     "template<class T> struct X { enum { v = 0 }; };\n"
     "template<class T> struct X<T*> { enum { v = 1 }; };\n"
     "template<class T> struct X<const T*> { enum { v = 2 }; };\n"
     "template<class T, int N> struct X<T[N]> { enum { v = 3 + N }; };\n"
     "template<class T> struct Box { T value; T get() const { return value; } };\n"
     "template<class T> struct Box<T*> { T *ptr; T get() const { return *ptr; } int isPtr() const "
     "{ return 1; } };\n"
     "int check0() {\n"
     "  if (is_pointer<int>::value != 0) return 1;\n"
     "  if (is_pointer<int*>::value != 1) return 2;\n"
     "  if (is_pointer<char* const>::value != 1) return 3;\n"
     "  if (!is_same<remove_const<const int>::type, int>::value) return 4;\n"
     "  if (is_same<remove_const<const int>::type, const int>::value) return 5;\n"
     "  if (!is_same<remove_const<long>::type, long>::value) return 6;\n"
     "  if (X<int>::v != 0 || X<int*>::v != 1 || X<const int*>::v != 2) return 7;\n"
     "  if (X<char[4]>::v != 7) return 8;\n"
     "  Box<int> b; b.value = 4;\n"
     "  int k = 9; Box<int*> p; p.ptr = &k;\n"
     "  if (b.get() != 4 || p.get() != 9 || p.isPtr() != 1) return 9;\n"
     "  remove_const<const short>::type s = 3; s = 5;\n"
     "  if (s != 5) return 10;\n"
     "  return 0;\n"
     "}\n"
     "template<bool B, class T, class F> struct If { typedef T type; };\n"
     "template<class T, class F> struct If<false, T, F> { typedef F type; };\n"
     "template<class T, int N> struct Count { enum { value = N }; };\n"
     "template<class T> struct Count<T, 0> { enum { value = 100 }; };\n"
     "int check1() {\n"
     "  If<true, char, long>::type a = 0;\n"
     "  If<false, char, long>::type b = 0;\n"
     "  if (sizeof(a) != 1 || sizeof(b) != sizeof(long)) return 1;\n"
     "  if (Count<int, 3>::value != 3 || Count<int, 0>::value != 100) return 2;\n"
     "  return 0;\n"
     "}\n"
     "int main() {\n"
     "  if (int r = check0()) return 0 + r;\n"
     "  if (int r = check1()) return 10 + r;\n"
     "  return 0;\n"
     "}\n"},
    {"a type list with its length, its element at a position counted by types and the sum of the "
     "sizes of its elements, each by recursion over partial specialisations ended by an explicit "
     "one",
     "struct Nil {};\n"
     "template<class H, class T> struct List {};\n"
     "struct Zero {};\n"
     "template<class N> struct Succ {};\n"
     "template<class L> struct Length { typedef Zero type; enum { value = 0 }; };\n"
     "template<class H, class T> struct Length<List<H, T> > { enum { value = 1 + Length<T>::value "
     "}; };\n"
     "template<class L, class N> struct At;\n"
     "template<class H, class T> struct At<List<H, T>, Zero> { typedef H type; };\n"
     "template<class H, class T, class N> struct At<List<H, T>, Succ<N> > { typedef typename At<T, "
     "N>::type type; };\n"
     "template<class A, class B> struct Same { enum { value = 0 }; };\n"
     "template<class A> struct Same<A, A> { enum { value = 1 }; };\n"
     "template<class L> struct Sum;\n"
     "template<> struct Sum<Nil> { static int get() { return 0; } };\n"
     "template<class H, class T> struct Sum<List<H, T> > { static int get() { return sizeof(H) + "
     "Sum<T>::get(); } };\n"
     "typedef List<char, List<short, List<long, Nil> > > L3;\n"
     "int main() {\n"
     "  if (Length<Nil>::value != 0) return 1;\n"
     "  if (Length<L3>::value != 3) return 2;\n"
     "  if (!Same<At<L3, Zero>::type, char>::value) return 3;\n"
     "  if (!Same<At<L3, Succ<Succ<Zero> > >::type, long>::value) return 4;\n"
     "  if (Same<At<L3, Succ<Zero> >::type, long>::value) return 5;\n"
     "  if (Sum<L3>::get() != int(sizeof(char) + sizeof(short) + sizeof(long))) return 6;\n"
     "  At<L3, Succ<Zero> >::type s = 7;\n"
     "  if (sizeof(s) != sizeof(short)) return 7;\n"
     "  return 0;\n"
     "}\n"},
    {"a fixed-arity tuple of nested pairs whose elements a function template reaches by a position "
     "given as an explicit template argument",
     "struct Nil {};\n"
     "struct Zero {};\n"
     "template<class N> struct Succ {};\n"
     "template<class H, class T> struct Cons { H head; T tail; };\n"
     "template<class N, class C> struct Get;\n"
     "template<class H, class T> struct Get<Zero, Cons<H, T> > {\n"
     "  typedef H type;\n"
     "  static H &from(Cons<H, T> &c) { return c.head; }\n"
     "};\n"
     "template<class N, class H, class T> struct Get<Succ<N>, Cons<H, T> > {\n"
     "  typedef typename Get<N, T>::type type;\n"
     "  static type &from(Cons<H, T> &c) { return Get<N, T>::from(c.tail); }\n"
     "};\n"
     "template<class N, class H, class T>\n"
     "typename Get<N, Cons<H, T> >::type &get(Cons<H, T> &c) { return Get<N, Cons<H, T> "
     ">::from(c); }\n"
     "typedef Succ<Zero> One;\n"
     "typedef Succ<One> Two;\n"
     "int main() {\n"
     "  Cons<char, Cons<int, Cons<long, Nil> > > t;\n"
     "  Get<Zero, Cons<char, Cons<int, Cons<long, Nil> > > >::from(t) = 'a';\n"
     "  Get<One, Cons<char, Cons<int, Cons<long, Nil> > > >::from(t) = 20;\n"
     "  get<Two>(t) = 300L;\n"
     "  if (t.head != 'a' || t.tail.head != 20 || t.tail.tail.head != 300L) return 1;\n"
     "  if (get<One>(t) + get<Two>(t) != 320) return 2;\n"
     "  if (sizeof(Get<Two, Cons<char, Cons<int, Cons<long, Nil> > > >::type) != sizeof(long)) "
     "return 3;\n"
     "  return 0;\n"
     "}\n"},
    {"explicit specialisations beside partial ones, and a member function of an explicit "
     "specialisation",
     "template<class T> struct P { enum { v = 0 }; int f() { return 10; } };\n"
     "template<class T> struct P<T*> { enum { v = 1 }; int f() { return 11; } };\n"
     "template<> struct P<int> { enum { v = 2 }; int f() { return 12; } int g(int k) { return k * "
     "2; } };\n"
     "template<> struct P<char*> { enum { v = 3 }; int f() { return 13; } };\n"
     "template<class T> struct Q;\n"
     "template<class T> struct Q<T*> { int w; };\n"
     "template<> struct Q<int> { long w; };\n"
     "int main() {\n"
     "  if (P<char>::v != 0 || P<long*>::v != 1 || P<int>::v != 2 || P<char*>::v != 3) return 1;\n"
     "  P<char> a; P<long*> b; P<int> c; P<char*> d;\n"
     "  if (a.f() != 10 || b.f() != 11 || c.f() != 12 || d.f() != 13) return 2;\n"
     "  if (c.g(4) != 8) return 3;\n"
     "  Q<int> q; Q<int*> r; q.w = 5; r.w = 6;\n"
     "  if (sizeof(q.w) != sizeof(long) || q.w + r.w != 11) return 4;\n"
     "  return 0;\n"
     "}\n"},
    {"partial specialisations of member class templates of class templates, one depending on the "
     "enclosing template's parameter",
     "template<class T> struct A {\n"
     "  template<class U> struct B { enum { v = 0 }; };\n"
     "  template<class U> struct B<U*> { enum { v = 1 }; };\n"
     "  template<class U> struct B<const U*> { enum { v = 2 }; };\n"
     "};\n"
     "template<class T> struct Outer {\n"
     "  template<class U, class V> struct Same { enum { value = 0 }; };\n"
     "  template<class U> struct Same<U, U> { enum { value = 1 }; };\n"
     "  template<class U> struct Same<U, T> { enum { value = 2 }; };\n"
     "};\n"
     "int main() {\n"
     "  if (A<int>::B<char>::v != 0) return 1;\n"
     "  if (A<int>::B<char*>::v != 1) return 2;\n"
     "  if (A<long>::B<const char*>::v != 2) return 3;\n"
     "  if (Outer<int>::Same<char, char>::value != 1) return 4;\n"
     "  if (Outer<int>::Same<char, int>::value != 2) return 5;\n"
     "  if (Outer<int>::Same<char, long>::value != 0) return 6;\n"
     "  return 0;\n"
     "}\n"},
};

// A fixture of its own keeps these programs in a separate suite, so they can be selected or listed
// apart from other tables built on the same base class. It needs no set-up or state here: what
// differs from one test to the next is the parameter, a Program from the array above, and the work
// is done by the call in the body below. GoogleTest requires the tests of one suite to share one
// fixture class, so another table run in the same test binary needs a differently named class, not
// a second one with this name.
class TemplatePartialPrograms : public kvtest::CxxProgramTable {};

// The number a program answers points at the choice that went wrong. If kvcc took the T* form of X
// for const int*, v would be 1 and not 2, check0 would answer 7 and so would main; if it took the
// primary If for false, b would be a char, and main would answer 10 + 1 = 11. Recursive choices
// fail in the same way: Length<L3> is 1 + 1 + 1 + 0 = 3, with the primary template ending it at
// Nil, and a wrong step there makes that program answer 2. The string passed differs from the one
// the names table passes.
TEST_P(TemplatePartialPrograms, KvccBuildsThemWithGxxsResult) {
    expectRunsAsGxxs("templatepartialprograms");
}

// The suite name given here must be the fixture's, and the array must be defined above it. Each
// entry becomes a test of its own, so one failing program does not keep the others from running.
// Tests are numbered by position: /0 is the traits program, /1 the type list, /2 the tuple, /3 the
// explicit specialisations and /4 the member class templates. Reordering the array changes which
// program a number means, so a failure reported by index has to be read against the array as it
// stood in that build.
INSTANTIATE_TEST_SUITE_P(Programs, TemplatePartialPrograms, ::testing::ValuesIn(programs));

} // namespace

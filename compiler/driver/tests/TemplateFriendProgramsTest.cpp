// The friends of class template instances, through the installed kit. Programs check themselves
// (main answers 0, or the number of the check that failed): the host's g++ builds and runs each as
// the oracle, and kvcc builds it at the default level and the optimising ones for kvrun, which
// must give g++'s result. Verdict rows compile a source with kvcpp and with g++ -fsyntax-only:
// where both refuse it, kvcpp's message is the one the row names; where the row says kvcpp
// differs from g++ on purpose, it says why. The programs are freestanding (no library headers).

#include "compiler/driver/tests/KitRuns.h"

#include <gtest/gtest.h>

namespace {

using Program = kvtest::CxxProgram;

// Most friends here take the instance as a parameter, which does two jobs: argument-dependent
// lookup can find them, and A<int> and A<char> yield overloads, not one function defined twice.
// Declaration order is again part of a case, as where `int get(A<int>)` precedes the instance and
// `int get(A<char>)` follows its use. In Box<int, 3> the fourth put finds n equal to N and stores
// nothing, so count is 3 and sum 1 + 2 + 3 = 6. In A<T, char> the `friend F` names char, which is
// no class, and such a friend declaration has no effect.
const Program programs[] = {
    {"a friend defined in a class template, one function per instance, found through its "
     "argument and reading the instance's private member",
     "template<class T> class A { T v; public: A(T x) : v(x) {}\n"
     "  friend int get(A a) { return (int)a.v; } };\n"
     "int main() { A<int> a(3); A<char> b(4);\n"
     "  if (get(a) != 3) return 1;\n"
     "  if (get(b) != 4) return 2;\n"
     "  return get(a) + get(b) == 7 ? 0 : 3; }\n"},
    {"friend operators of a class template, the commonest use: == and != per instance, one "
     "calling the other",
     "template<class T> class V { T x; public: V(T a) : x(a) {}\n"
     "  friend bool operator==(const V &l, const V &r) { return l.x == r.x; }\n"
     "  friend bool operator!=(const V &l, const V &r) { return !(l == r); }\n"
     "  friend V operator+(V l, V r) { return V(l.x + r.x); } };\n"
     "int main() { V<int> a(1), b(1), c(2); V<char> d('x'), e('y');\n"
     "  if (!(a == b) || a == c) return 1;\n"
     "  if (!(a != c) || a != b) return 2;\n"
     "  if (!(d != e) || !(d == d)) return 3;\n"
     "  if (!(a + b == c)) return 4;\n"
     "  return 0; }\n"},
    {"a declaration at namespace scope before the instance becomes the friend and takes its body; "
     "a later declaration redeclares it",
     "template<class T> class A { T v; public: A(T x) : v(x) {}\n"
     "  friend int get(A a) { return (int)a.v * 2; } };\n"
     "int get(A<int>);\n"
     "int use(A<int> a) { return get(a); }\n"
     "int get(A<char>);\n"
     "int main() { A<int> a(3); A<char> c(5);\n"
     "  if (use(a) != 6) return 1;\n"
     "  if (get(c) != 10) return 2;\n"
     "  return 0; }\n"},
    {"a friend class named in a class template, declared in the namespace by the first instance "
     "and found by the next, and one declared before the template",
     "class Early;\n"
     "template<class T> class A { T p; friend class B; friend class Early;\n"
     "  public: A() : p(1) {} };\n"
     "class B { public: int f() { A<int> a; A<char> c; a.p = 2; return a.p + c.p; } };\n"
     "class Early { public: static int g(A<long> &a) { return (int)a.p; } };\n"
     "int main() { B b; if (b.f() != 3) return 1;\n"
     "  A<long> l; if (Early::g(l) != 1) return 2;\n"
     "  return 0; }\n"},
    {"friend functions that take the instance by pointer and by reference, defined in a class "
     "template with two parameters, and a friend that is not defined in the class",
     "template<class K, int N> class Box { K items[N]; int n;\n"
     "  public: Box() : n(0) {}\n"
     "  friend void put(Box &b, K k) { if (b.n < N) b.items[b.n++] = k; }\n"
     "  friend int count(const Box *b) { return b->n; }\n"
     "  friend K sum(const Box &b) { K s = 0; for (int i = 0; i < b.n; ++i) s += b.items[i];\n"
     "    return s; } };\n"
     "int main() { Box<int, 3> b; put(b, 1); put(b, 2); put(b, 3); put(b, 4);\n"
     "  if (count(&b) != 3 || sum(b) != 6) return 1;\n"
     "  Box<char, 2> c; put(c, 'a');\n"
     "  if (count(&c) != 1 || sum(c) != 'a') return 2;\n"
     "  return 0; }\n"},
    {"friend classes named by template-ids of the template's parameter, by a template-id with "
     "fixed arguments outside templates, and by a type parameter",
     "template<class T> struct C;\n"
     "template<class T, class F> class A { int p; friend struct C<T>; friend F;\n"
     "  public: A() : p(5) {} };\n"
     "class X { int q; friend struct C<int>; public: X() : q(7) {} };\n"
     "template<class T> struct C { int f() { A<T, char> a; a.p = 2; return a.p; }\n"
     "  int g() { X x; return x.q; } };\n"
     "struct G { static int g(A<long, G> &a) { return a.p; } };\n"
     "int main() { C<int> b; if (b.f() != 2) return 1;\n"
     "  if (b.g() != 7) return 2;\n"
     "  A<long, G> l; if (G::g(l) != 5) return 3;\n"
     "  return 0; }\n"},
    {"a member of another class template befriended through a qualification of the parameter, "
     "and a member of a plain class",
     "template<class T> struct B { int g(); };\n"
     "struct X { int h(); };\n"
     "template<class T> class A { T p; friend int B<T>::g(); friend int X::h();\n"
     "  public: A() : p(4) {} };\n"
     "template<class T> int B<T>::g() { A<T> a; return (int)a.p + 1; }\n"
     "int X::h() { A<char> a; return a.p; }\n"
     "int main() { B<int> b; if (b.g() != 5) return 1;\n"
     "  X x; if (x.h() != 4) return 2;\n"
     "  return 0; }\n"},
    {"a specialisation of a function template befriended with explicit arguments, each instance "
     "befriending its own",
     "template<class T> int peek(T);\n"
     "template<class T> class A { T p; friend int peek<>(A<T>);\n"
     "  public: A(T x) : p(x) {} };\n"
     "template<class T> int peek(T a) { return (int)a.p; }\n"
     "int main() { A<int> a(6); A<char> c(2);\n"
     "  if (peek(a) != 6 || peek(c) != 2) return 1;\n"
     "  return 0; }\n"},
    {"a friend function template defined in a class template, instantiated for several "
     "arguments of each instance",
     "template<class T> class A { T p; public: A(T x) : p(x) {}\n"
     "  template<class U> friend U conv(const A &a, U) { return (U)a.p; } };\n"
     "int main() { A<int> a(3); A<char> c(4);\n"
     "  if (conv(a, 1L) != 3L) return 1;\n"
     "  if (conv(c, 2) != 4) return 2;\n"
     "  if (conv(a, 'x') != 3) return 3;\n"
     "  return 0; }\n"},
    {"a function template declared before the class template that a friend template of its "
     "instance defines",
     "template<class T> class A;\n"
     "template<class U> U conv(const A<int> &, U);\n"
     "template<class T> class A { T p; public: A(T x) : p(x) {}\n"
     "  template<class U> friend U conv(const A &a, U) { return (U)a.p; } };\n"
     "int main() { A<int> a(3); if (conv(a, 1L) != 3L) return 1;\n"
     "  if (conv(a, 'c') != 3) return 2;\n"
     "  return 0; }\n"},
    {"friends of a class template in a namespace, declared there, with default arguments fixed "
     "and depending on the parameter, made for each instance",
     "namespace N { template<class T> class A { T v; public: A(T x) : v(x) {}\n"
     "  friend int get(A a, int k = 2) { return (int)a.v * k; }\n"
     "  friend T scale(A a, T k = T(sizeof(T))) { return a.v * k; } }; }\n"
     "int main() { N::A<int> a(3); if (get(a) != 6) return 1; if (get(a, 3) != 9) return 2;\n"
     "  if (scale(a) != 3 * (int)sizeof(int)) return 3;\n"
     "  N::A<short> s(2); if (scale(s) != 2 * (short)sizeof(short) || scale(s, 5) != 10) "
     "return 4;\n"
     "  return 0; }\n"},
    {"a friend class template that the instance declares and a later definition defines",
     "template<class T> class A { int p; template<class U> friend class B;\n"
     "  public: A() : p(8) {} };\n"
     "A<int> a;\n"
     "template<class U> class B { public: int f(A<int> &x) { return x.p + (int)sizeof(U); } };\n"
     "int main() { B<char> b; return b.f(a) == 8 + (int)sizeof(char) ? 0 : 1; }\n"},
    {"a friend of a member class of a class template, and a friend only declared in a class "
     "template and defined for each instance outside, as overloads of one name",
     "template<class T> struct O { struct I { T p; I(T x) : p(x) {}\n"
     "  friend int get(I i) { return (int)i.p; } }; };\n"
     "template<class T> class A { T v; public: A(T x) : v(x) {} friend int f(A); };\n"
     "int f(A<int> a) { return a.v + 1; }\n"
     "int f(A<char> a) { return a.v + 2; }\n"
     "int main() { O<int>::I i(4); if (get(i) != 4) return 1;\n"
     "  O<char>::I j(5); if (get(j) != 5) return 2;\n"
     "  A<int> a(1); if (f(a) != 2) return 3;\n"
     "  A<char> c(1); if (f(c) != 3) return 4;\n"
     "  return 0; }\n"},
    {"friends of plain classes defined one after the other's definition stay overloads",
     "struct A { int v; friend int f(A); };\n"
     "int f(A a) { return a.v + 1; }\n"
     "struct C { int v; friend int f(C); };\n"
     "int f(C a) { return a.v + 2; }\n"
     "int main() { A a; a.v = 1; if (f(a) != 2) return 1;\n"
     "  C c; c.v = 1; if (f(c) != 3) return 2;\n"
     "  return 0; }\n"},
};

// Empty for the same reason as any table suite: gtest needs a distinct class per suite, and the
// work is in the base.
class TemplateFriendPrograms : public kvtest::CxxProgramTable {};

// The row arrives as the test's parameter. The name passed on differs from the one other suites
// use, which keeps the two tables' runs apart wherever it is used.
TEST_P(TemplateFriendPrograms, KvccBuildsThemWithGxxsResult) {
    expectRunsAsGxxs("templatefriendprograms");
}

// One test per program, numbered from 0 in table order. A program's own exit code tells which
// check inside it failed, the number here which program it was.
INSTANTIATE_TEST_SUITE_P(Programs, TemplateFriendPrograms, ::testing::ValuesIn(programs));

// The unnamed namespace matters here: another test source has a type of the same name with
// different fields, and with external linkage the two would clash in one test program.
struct Verdict {
    // Goes into the failure trace, as gtest itself has no readable way to print this type.
    const char *what;
    const char *source;
    // Serves as the expected verdict too: null means kvcpp must accept the source, and a text
    // means it must refuse it and print that text right after the path.
    const char *message;   // kvcpp's diagnostic after the file name; null when it accepts
    // Not just a remark: a non-null text turns the comparison with g++ round, so the row then
    // passes only while the two compilers disagree.
    const char *deviation; // why kvcpp's verdict differs from g++'s, null when it agrees
};

const Verdict verdicts[] = {
    {"two instances defining the same non-template friend",
     "template<class T> struct A { friend int f() { return 1; } };\n"
     "A<int> a;\nA<char> b;\n",
     " (3, 11): error 0087: Function 'int ::f()' is defined twice; the first definition is at "
     "line 1",
     nullptr},
    {"a friend defined in the class after the namespace's definition of it",
     "template<class T> struct A { friend int f(A *) { return 1; } };\n"
     "int f(A<int> *) { return 2; }\nA<int> a;\n",
     " (3, 10): error 0087: Function 'int ::f(class A<int> *)' is defined twice; the first "
     "definition is at line 2",
     nullptr},
    {"the namespace's definition of a function a friend of an instance defined before",
     "template<class T> struct A { friend int f(A *) { return 1; } };\n"
     "A<int> a;\nint f(A<int> *) { return 2; }\n",
     " (3, 18): error 0087: Function 'int ::f(class A<int> *)' is defined twice; the first "
     "definition is at line 1",
     nullptr},
    {"a friend union against the class of that name declared after the template",
     "template<class T> struct A { friend union B; };\nclass B {};\nA<int> a;\n",
     " (3, 10): error 0200: Type mismatch in redeclaration of 'class B'", nullptr},
    {"a friend found only through its argument: ordinary lookup does not see it",
     "template<class T> struct A { friend int f() { return 1; } };\n"
     "A<int> a;\nint g() { return f(); }\n",
     " (3, 20): error 0019: Identifier 'f' is undefined", nullptr},
    {"a declaration whose return type differs from an instance's friend",
     "template<class T> struct A { friend int f(A) { return 1; } };\n"
     "long f(A<int>);\nA<int> a;\n",
     " (2, 16): error 0200: Type mismatch in redeclaration of 'int ::f(class A<int>)'", nullptr},
    {"a qualified friend naming a member the instance's class lacks",
     "template<class T> struct B { void g(); };\n"
     "template<class T> class A { friend void B<T>::g(int); };\nA<int> a;\n",
     " (3, 10): error 0710: matching function not found for friend declaration'", nullptr},
    {"explicit arguments that name no specialisation of the template",
     "template<class T> void f(T, T);\n"
     "template<class T> class A { friend void f<>(A<T>); };\nA<int> a;\n",
     " (3, 10): error 0710: matching function not found for friend declaration'", nullptr},
    {"a friend class template against the class of that name declared after the template",
     "template<class T> struct A { template<class U> friend class B; };\nclass B {};\n"
     "A<int> a;\n",
     " (3, 10): error 0683: class B has a conflicting declaration", nullptr},
    {"a friend that adds a default argument to the namespace's declaration",
     "template<class T> struct A { friend int f(A *, int = 1) { return 1; } };\n"
     "int f(A<int> *, int);\nA<int> a;\n",
     " (1, 54): error 0789: friend declaration cannot add default arguments to previous "
     "declaration",
     nullptr},
    {"a friend union naming the class of that name declared before the template",
     "class B {};\ntemplate<class T> struct A { friend union B; };\n",
     " (2, 45): error 0200: Type mismatch in redeclaration of 'B'", nullptr},
    {"a friend union naming a class of that name in a plain class",
     "class B {};\nstruct A { friend union B; };\n",
     " (2, 27): error 0200: Type mismatch in redeclaration of 'B'", nullptr},
};

// GccAndKit is wrapped round TestWithParam here, so one fixture gives both `kit` and GetParam().
// The body runs g++ without asking whether it is there, since each row is judged against it; that
// question has to be settled by the fixture.
class TemplateFriendVerdicts : public kvtest::GccAndKit<::testing::TestWithParam<Verdict>> {};

// Three things must agree: g++'s verdict, kvcpp's verdict and the row. g++ is asked afresh on each
// run, so a row that misstates what g++ does fails even if kvcpp does what the row says.
TEST_P(TemplateFriendVerdicts, KvcppGivesGxxsVerdictWithItsMessage) {
    const Verdict &row = GetParam();
    SCOPED_TRACE(row.what);
    kvtest::ScratchDir dir("templatefriendverdicts");
    const std::string source = dir / "t.cpp";
    kvtest::writeBytes(source, row.source);
    // A shell status of 0 is taken as acceptance, so warnings do not count as refusal. Both
    // streams are discarded, as only the verdict is compared and g++'s wording is not.
    const bool gxxAccepts =
        kvtest::status("g++ -fsyntax-only " + kvtest::quoted(source) + " >/dev/null 2>&1") == 0;
    // The code is kept, not checked at once, because 0 and 1 are both legitimate here, depending
    // on the row. The assembly is directed into the scratch directory, so a source that is
    // accepted leaves nothing elsewhere, and stdout is saved for the message check below.
    const int code = kit.run("kvcpp", "-nologo " + kvtest::quoted(source) + " -O" +
                                          kvtest::quoted(dir / "t.asm") + " >" +
                                          kvtest::quoted(dir / "messages.txt"));
    // 0 is acceptance and 1 a refusal with diagnostics. Any other code, from a crash for instance,
    // is no verdict; without this stop it would count as a refusal below and could agree with g++
    // by accident.
    ASSERT_TRUE(code == 0 || code == 1) << code;
    const bool accepts = code == 0;
    // With a null deviation the verdicts must be equal: g++ refuses, so `accepts` must be false.
    // With a deviation they must be opposite, so if kvcpp later comes to agree with g++ the row
    // fails and prints its reason, a sign that the deviation no longer holds.
    EXPECT_EQ(accepts, row.deviation == nullptr ? gxxAccepts : !gxxAccepts)
        << (row.deviation != nullptr ? row.deviation : "");
    // Ties the row's own fields to the result, independently of g++: a row with a message whose
    // source kvcpp accepts fails here even if g++ accepts it as well.
    EXPECT_EQ(accepts, row.message == nullptr);
    if (row.message != nullptr) {
        // Read only when a message is expected. The file exists in either case, since the shell
        // creates it before kvcpp starts.
        const std::string messages = kvtest::readBytes(dir / "messages.txt");
        // Path and message are searched as one piece, so the right text at another line or column
        // does not pass. The full output is printed on failure, which shows what kvcpp said
        // instead and where.
        EXPECT_NE(messages.find(source + row.message), std::string::npos) << messages;
    }
}

// The prefix and the table may share names with other suites' as long as the suite name differs;
// together they form the name a filter sees, such as
// Verdicts/TemplateFriendVerdicts.KvcppGivesGxxsVerdictWithItsMessage/0 for the first row.
INSTANTIATE_TEST_SUITE_P(Verdicts, TemplateFriendVerdicts, ::testing::ValuesIn(verdicts));

} // namespace

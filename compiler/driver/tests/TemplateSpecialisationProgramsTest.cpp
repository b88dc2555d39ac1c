// C++ programs with explicit specialisations of function templates and member templates (named
// with their template arguments or with the arguments deduced, chosen among overloaded templates
// by partial ordering), of member functions and static data members of class instances, and with
// default arguments of function templates used by calls. Through the installed kit: each program
// checks itself (main answers 0, or the number of the check that failed), the host's g++ builds
// and runs it as the oracle, and kvcc builds it at the default level and the optimising ones for
// kvrun, which must give g++'s result. The programs are freestanding (no library headers). The
// test is skipped without a host g++. An explicit specialisation is one definition of the
// program, unlike an instance: two units of one program see it defined once, and a second
// definition in another unit stops the link.

#include "compiler/driver/tests/KitRuns.h"

#include <gtest/gtest.h>

namespace {

using Program = kvtest::CxxProgram;
using kvtest::quoted;

const Program programs[] = {
    {"function template specialisations: with explicit and deduced arguments, declared before a "
     "use and defined after it, chosen among T and T* by partial ordering, deleted, in a "
     "namespace, for a class argument by reference",
     "template<class T> int h(T) { return 1; }\n"
     "template<class T> int h(T *) { return 2; }\n"
     "template<> int h(int *) { return 3; }\n"
     "template<> int h<long>(long) { return 4; }\n"
     "template<class T> T k(T v) { return v; }\n"
     "template<> char k<char>(char);\n"
     "int useK() { return k('a'); }\n"
     "template<> char k<char>(char c) { return c + 1; }\n"
     "template<class T> int sq(T v) { return v * v; }\n"
     "template<> int sq<double>(double) = delete;\n"
     "namespace N { template<class T> int w(T) { return 10; }\n"
     "  template<> int w(short) { return 11; } }\n"
     "struct P { int v; };\n"
     "template<class T> int val(const T &t) { return t; }\n"
     "template<> int val<P>(const P &p) { return p.v * 2; }\n"
     "int main() {\n"
     "  int i = 0; long l = 0;\n"
     "  if (h(i) != 1 || h(&i) != 3 || h(l) != 4 || h(&l) != 2) return 1;\n"
     "  if (useK() != 'b' || k(3) != 3) return 2;\n"
     "  if (sq(3) != 9) return 3;\n"
     "  short s = 1;\n"
     "  if (N::w(s) != 11 || N::w(1) != 10) return 4;\n"
     "  P p; p.v = 4;\n"
     "  if (val(p) != 8 || val(5) != 5) return 5;\n"
     "  return 0;\n"
     "}\n"},
    {"member functions and static data members specialised for one instance of a class "
     "template, the other instances keeping the template's; two of them declared before a use "
     "and defined after it",
     "template<class T> struct A { int f() { return 1; } int g() { return 3; } static int s;\n"
     "  static int t; };\n"
     "template<class T> int A<T>::s = 4;\n"
     "template<class T> int A<T>::t = 5;\n"
     "template<> int A<int>::f() { return 2; }\n"
     "template<> int A<int>::s = 7;\n"
     "template<> int A<int>::g();\n"
     "template<> int A<int>::t;\n"
     "int main() {\n"
     "  A<int> a; A<long> b;\n"
     "  if (a.f() != 2 || b.f() != 1) return 1;\n"
     "  if (A<int>::s != 7 || A<long>::s != 4) return 2;\n"
     "  if (a.g() != 6 || b.g() != 3 || A<int>::t != 8 || A<long>::t != 5) return 3;\n"
     "  return 0;\n"
     "}\n"
     "template<> int A<int>::g() { return 6; }\n"
     "template<> int A<int>::t = 8;\n"},
    {"member templates specialised in a class and in a class instance, with explicit and "
     "deduced arguments, called with their template arguments",
     "struct S { template<class U> int m(U) { return 1; } int v; };\n"
     "template<> int S::m<int>(int k) { return v + k; }\n"
     "template<> int S::m(long) { return 5; }\n"
     "template<class T> struct A { template<class U> int f(U) { return 1; } };\n"
     "template<> template<> int A<int>::f<int>(int) { return 2; }\n"
     "int main() {\n"
     "  S s; s.v = 3;\n"
     "  if (s.m<int>(4) != 7 || s.m<long>(4L) != 5 || s.m<char>('a') != 1) return 1;\n"
     "  A<int> a; A<long> b;\n"
     "  if (a.f<int>(1) != 2 || a.f<long>(1L) != 1 || b.f<int>(1) != 1) return 2;\n"
     "  return 0;\n"
     "}\n"},
    {"default arguments of function templates: a literal converted to T, sizeof(T), T(5) with "
     "the template argument given, a call of another function template, a default naming a "
     "non-type template parameter",
     "template<class T> T f(T a, T b = 2) { return a + b; }\n"
     "template<class T> int sz(T, int n = sizeof(T)) { return n; }\n"
     "template<class T> T mk(T v = T(5)) { return v; }\n"
     "template<class T> T twice(T x) { return x + x; }\n"
     "template<class T> T tw(T a, T b = twice(T(3))) { return a + b; }\n"
     "template<class T, int N = 4> int cnt(T, int k = N * 2) { return k; }\n"
     "int plain(int a = twice(4)) { return a; }\n"
     "int main() {\n"
     "  if (f(1) != 3 || f(1L, 5L) != 6) return 1;\n"
     "  if (sz('a') != 1 || sz(1L) != sizeof(long) || sz(1, 9) != 9) return 2;\n"
     "  if (mk<int>() != 5 || mk<long>(3) != 3) return 3;\n"
     "  if (tw(1) != 7) return 4;\n"
     "  if (cnt(1) != 8 || cnt<int, 2>(1) != 4) return 5;\n"
     "  if (plain() != 8) return 6;\n"
     "  return 0;\n"
     "}\n"},
};

class TemplateSpecialisationPrograms : public kvtest::CxxProgramTable {};

TEST_P(TemplateSpecialisationPrograms, KvccBuildsThemWithGxxsResult) {
    expectRunsAsGxxs("templatespecialisationprograms");
}

INSTANTIATE_TEST_SUITE_P(Programs, TemplateSpecialisationPrograms, ::testing::ValuesIn(programs));

const char sharedTemplates[] = "template <class T> int f(T) { return 1; }\n"
                               "template <class T> struct S { static int v; };\n"
                               "template <class T> int S<T>::v = 0;\n";

class SpecialisationsOfTwoUnits : public kvtest::GccAndKit<> {};

// One unit defines the specialisations, the other declares and uses them; the instances for
// char both units make are one.
TEST_F(SpecialisationsOfTwoUnits, OneUnitDefinesWhatTheOtherUses) {
    kvtest::expectTwoUnitsRunAsGxxs(
        kit, "specialisationsoftwounits", sharedTemplates,
        "template <> int f<int>(int) { return 2; }\n"
        "template <> int S<int>::v = 5;\n"
        "int other();\n"
        "int main() { return f(1) + S<int>::v + f('c') + other() == 2 + 5 + 1 + 8 ? 0 : 1; }\n",
        "template <> int f<int>(int);\n"
        "template <> int S<int>::v;\n"
        "int other() { return f(4) + S<int>::v + f('c') + S<char>::v; }\n");
}

// The same specialisation defined in two units is defined twice: g++'s link and kvcc's fail.
TEST_F(SpecialisationsOfTwoUnits, ASecondDefinitionStopsTheLink) {
    const struct {
        const char *what, *definition;
    } rows[] = {
        {"function template", "template <> int f<int>(int) { return 2; }\n"},
        {"static data member", "template <> int S<int>::v = 5;\n"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        kvtest::ScratchDir dir("specialisedtwice");
        const std::string a = dir / "a.cpp";
        const std::string b = dir / "b.cpp";
        const std::string use = "int use() { return f(1) + S<int>::v; }\n";
        kvtest::writeBytes(a, std::string(sharedTemplates) + row.definition + use +
                                  "int main() { return use(); }\n");
        kvtest::writeBytes(b, std::string(sharedTemplates) + row.definition);
        const std::string sources = quoted(a) + " " + quoted(b);
        EXPECT_NE(kvtest::status("g++ -w -o " + quoted(dir / "host") + " " + sources +
                                 " >/dev/null 2>&1"),
                  0);
        const std::string link = dir / "link.txt";
        EXPECT_NE(kvtest::status("cd " + quoted(dir.path()) + " && " + kit.env() +
                                 kit.tool("kvcc") + " -2103 -o" + quoted(dir / "p.abs") + " " +
                                 sources + " >" + quoted(link) + " 2>&1"),
                  0);
        EXPECT_NE(kvtest::readBytes(link).find("duplicate symbol"), std::string::npos)
            << kvtest::readBytes(link);
    }
}

} // namespace

// Explicit instantiations of class templates, function templates, member functions and static
// data members, and `extern template`, which leaves the instance's member bodies to another
// unit. Through the installed kit: each program checks itself (main answers 0, or the number of
// the check that failed), the host's g++ builds and runs it as the oracle, and kvcc builds it at
// the default level and the optimising ones for kvrun, which must give g++'s result; two units
// with the declaration in one and the definition in the other link into one program. The
// assembly of a unit of explicit instantiations alone defines what they name and nothing of the
// member templates and members they leave out. The misplaced forms get g++ -fsyntax-only's
// verdict with kvcpp's message. The programs are freestanding (no library headers); the tests that
// compare with g++ are skipped without it.

#include "compiler/driver/tests/KitRuns.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Program = kvtest::CxxProgram;
using kvtest::quoted;

// A row is a description and a source, and the order of declarations inside a source is part of
// the case. `early()` uses E<int> before `template struct E<int>`, and `before()` calls g(3)
// before `template int g(int)`; with the instantiation moved up, main would still answer 0 but the
// case would be gone. `trail` checks the destructors: when the inner block ends, k and then c are
// destroyed, so it becomes 4 + 3 = 7, and a destructor left out or run twice changes the sum. In
// `early()` get() gives 1 + 1 and s adds 3, hence 5.
const Program programs[] = {
    {"classes instantiated with `template struct` and `template class`: members defined in the "
     "class and outside it, a conversion function, a constructor and destructor, static data "
     "members, a virtual function, a nested class with its own members, a partial specialisation "
     "chosen by the arguments, and an instance used before its explicit instantiation",
     "int trail = 0;\n"
     "template<class T> class C {\n"
     "  T v;\n"
     "public:\n"
     "  C(T a) : v(a) {}\n"
     "  ~C() { trail += int(v); }\n"
     "  T get() const { return v; }\n"
     "  T twice() const;\n"
     "  operator long() const { return v + 1; }\n"
     "  virtual T virt() const { return v + 100; }\n"
     "  static T n;\n"
     "  struct In { T w; T three() const { return w * 3; } static T m; };\n"
     "};\n"
     "template<class T> T C<T>::twice() const { return v * 2; }\n"
     "template<class T> T C<T>::n = 5;\n"
     "template<class T> T C<T>::In::m = sizeof(T);\n"
     "template class C<int>;\n"
     "template struct C<char>;\n"
     "template<class T> struct P { T p; int kind() const { return 1; } };\n"
     "template<class T> struct P<T *> { T q; int kind() const { return 2; } };\n"
     "template struct P<int *>;\n"
     "template struct P<long>;\n"
     "template<class T> struct E { T e; T get() const { return e + 1; } static T s; };\n"
     "template<class T> T E<T>::s = 3;\n"
     "int early() { E<int> x; x.e = 1; return x.get() + E<int>::s; }\n"
     "template struct E<int>;\n"
     "int main() {\n"
     "  {\n"
     "    C<int> c(3);\n"
     "    if (c.get() != 3 || c.twice() != 6 || long(c) != 4 || C<int>::n != 5) return 1;\n"
     "    const C<int> &r = c;\n"
     "    if (r.virt() != 103) return 2;\n"
     "    C<int>::In in; in.w = 2;\n"
     "    if (in.three() != 6 || C<int>::In::m != sizeof(int)) return 3;\n"
     "    C<char> k(4);\n"
     "    if (k.twice() != 8 || C<char>::In::m != 1) return 4;\n"
     "  }\n"
     "  if (trail != 3 + 4) return 5;\n"
     "  P<int *> pp; P<long> pl;\n"
     "  if (pp.kind() != 2 || pl.kind() != 1) return 6;\n"
     "  if (early() != 5) return 7;\n"
     "  return 0;\n"
     "}\n"},
    {"function templates instantiated with their arguments written and deduced, chosen among "
     "overloads by partial ordering, in a namespace and in its inline namespace, member templates "
     "of a class and of a class instance, and an instance called before its explicit "
     "instantiation",
     "template<class T> T f(T x) { return x + 1; }\n"
     "template<class T> T g(T x) { return x * 10; }\n"
     "int before() { return g(3); }\n"
     "template int f<int>(int);\n"
     "template long f(long);\n"
     "template int g(int);\n"
     "template<class T> int k(T) { return 1; }\n"
     "template<class T> int k(T *) { return 2; }\n"
     "template int k(int *);\n"
     "template int k<long>(long);\n"
     "namespace N {\n"
     "template<class T> T h(T x) { return x * 3; }\n"
     "inline namespace V { template<class T> T w(T x) { return x - 1; } }\n"
     "template int w(int);\n"
     "}\n"
     "template int N::h<int>(int);\n"
     "template long N::w<long>(long);\n"
     "struct S { template<class T> T add(T t) const { return t + 10; } };\n"
     "template int S::add<int>(int) const;\n"
     "template long S::add(long) const;\n"
     "template<class U> struct M {\n"
     "  U m;\n"
     "  template<class T> T conv(T t) const { return t + m; }\n"
     "};\n"
     "template long M<int>::conv<long>(long) const;\n"
     "int main() {\n"
     "  if (f(1) != 2 || f(2L) != 3 || g(2) != 20 || before() != 30) return 1;\n"
     "  int i = 0;\n"
     "  if (k(&i) != 2 || k(1L) != 1) return 2;\n"
     "  if (N::h(2) != 6 || N::w(5) != 4 || N::w(5L) != 4) return 3;\n"
     "  S s;\n"
     "  if (s.add(1) != 11 || s.add(2L) != 12) return 4;\n"
     "  M<int> m; m.m = 4;\n"
     "  if (m.conv(1L) != 5) return 5;\n"
     "  return 0;\n"
     "}\n"},
    {"single members instantiated: a member function and a static data member of an instance "
     "whose class is otherwise made on use, an extern template followed by the definition in the "
     "same unit, and a class whose deleted, pure virtual and only declared members have no body "
     "to make",
     "template<class T> struct D { T d; T dd() { return d + 4; } T other() { return d; }\n"
     "  static T s; static T t; };\n"
     "template<class T> T D<T>::s = 11;\n"
     "template<class T> T D<T>::t = 12;\n"
     "template int D<int>::dd();\n"
     "template int D<int>::s;\n"
     "template<class T> struct E { T e; T get() const { return e * 2; } static T s; };\n"
     "template<class T> T E<T>::s = 6;\n"
     "extern template struct E<long>;\n"
     "template struct E<long>;\n"
     "template<class T> struct B {\n"
     "  T b;\n"
     "  virtual int pure() const = 0;\n"
     "  int declared() const;\n"
     "  int deleted() const = delete;\n"
     "  int plain() const { return b + pure(); }\n"
     "};\n"
     "template struct B<int>;\n"
     "struct Q : B<int> { int pure() const { return 7; } };\n"
     "int main() {\n"
     "  D<int> d; d.d = 1;\n"
     "  if (d.dd() != 5 || d.other() != 1 || D<int>::s != 11 || D<int>::t != 12) return 1;\n"
     "  E<long> e; e.e = 3;\n"
     "  if (e.get() != 6 || E<long>::s != 6) return 2;\n"
     "  Q q; q.b = 1;\n"
     "  if (q.plain() != 8) return 3;\n"
     "  return 0;\n"
     "}\n"},
};

// Adds nothing to its base, but the suite needs a fixture type of its own: gtest ties the suite's
// name, its tests and its instantiated rows to that class.
class TemplateExplicitPrograms : public kvtest::CxxProgramTable {};

// Runs once per row. The row is the test's parameter, so the body hands the inherited helper
// nothing but a name.
TEST_P(TemplateExplicitPrograms, KvccBuildsThemWithGxxsResult) {
    expectRunsAsGxxs("templateexplicitprograms");
}

// ValuesIn copies the rows and, with no name generator given, numbers the tests by position: the
// first row runs as Programs/TemplateExplicitPrograms.KvccBuildsThemWithGxxsResult/0. A row
// inserted in the middle therefore renames the tests after it, which matters to any filter that
// picks one by number.
INSTANTIATE_TEST_SUITE_P(Programs, TemplateExplicitPrograms, ::testing::ValuesIn(programs));

// The templates both units see: members defined outside the class, one in it, a static data
// member, a nested class, a virtual function and a function template.
const char *const sharedTemplates =
    "template<class T> struct C {\n"
    "  T v;\n"
    "  T get() const { return v + 1; }\n"
    "  T twice() const;\n"
    "  static T n;\n"
    "  struct In { T w; T three() const; };\n"
    "  virtual T virt() const;\n"
    "};\n"
    "template<class T> T C<T>::twice() const { return v * 2; }\n"
    "template<class T> T C<T>::n = 5;\n"
    "template<class T> T C<T>::In::three() const { return w * 3; }\n"
    "template<class T> T C<T>::virt() const { return v + 100; }\n"
    "template<class T> T f(T x) { return x + 7; }\n";

// The unit that declares the instances extern and uses every member.
const char *const externUnit = "extern template struct C<int>;\n"
                               "extern template int f<int>(int);\n"
                               "int other();\n"
                               "int main() {\n"
                               "  C<int> c; c.v = 3;\n"
                               "  if (c.get() != 4 || c.twice() != 6 || C<int>::n != 5) return 1;\n"
                               "  C<int>::In in; in.w = 2;\n"
                               "  if (in.three() != 6) return 2;\n"
                               "  C<int> *p = &c;\n"
                               "  if (p->virt() != 103 || f(1) != 8) return 3;\n"
                               "  return other() == 11 ? 0 : 4;\n"
                               "}\n";

// Supplies the `kit` that both tests use. The second test runs no g++ itself, yet shares the
// fixture and so the fixture's conditions for running.
class ExplicitInstantiationOfTwoUnits : public kvtest::GccAndKit<> {};

// The unit with `template struct C<int>;` defines what the unit with `extern template` only
// uses.
TEST_F(ExplicitInstantiationOfTwoUnits, TheDefinitionServesTheExternUnit) {
    // The extern unit's main answers 0 only if each value comes out right: with v = 3, get() is 4,
    // twice() 6 and virt() 103, In::three() on 2 is 6, f(1) is 8. `other()` lives in the second
    // unit, so its 11 also shows that this unit was linked in and called.
    kvtest::expectTwoUnitsRunAsGxxs(kit, "explicitoftwounits", sharedTemplates, externUnit,
                                    "template struct C<int>;\n"
                                    "template int f<int>(int);\n"
                                    "int other() { return 11; }\n");
}

// Without the unit that instantiates them, the extern unit's uses of the members defined
// outside the class, of the static data member and of the function instance are undefined.
TEST_F(ExplicitInstantiationOfTwoUnits, TheExternUnitMakesNoBodies) {
    // The directory holds the sources, the output and the captured messages, and has to outlive
    // the command and the reading of link.txt, so it is declared before them.
    kvtest::ScratchDir dir("externalone");
    const std::string a = dir / "a.cpp";
    const std::string b = dir / "b.cpp";
    // `sharedTemplates` and `externUnit` are both plain char pointers, which `+` cannot join,
    // hence the std::string around the first. The templates come first because the extern
    // declarations name C and f.
    kvtest::writeBytes(a, std::string(sharedTemplates) + externUnit);
    // `other()` is still defined here, so its absence cannot be what makes the build fail. What
    // stays undefined is the template instances, as neither unit holds a `template struct C<int>`
    // or a `template int f<int>(int)`.
    kvtest::writeBytes(b, "int other() { return 11; }\n");
    const std::string link = dir / "link.txt";
    // Both units go into one kvcc command that must end with a nonzero status. The redirection
    // order matters: stdout goes to the file first and stderr then follows it, so the messages are
    // caught whichever stream they use. `kit.env()` stands directly in front of the tool's path,
    // so the text it returns has to bring its own separator.
    EXPECT_NE(kvtest::status("cd " + quoted(dir.path()) + " && " + kit.env() + kit.tool("kvcc") +
                             " -2103 -o" + quoted(dir / "p.abs") + " " + quoted(a) + " " +
                             quoted(b) + " >" + quoted(link) + " 2>&1"),
              0);
    // A nonzero status alone would also come from a source that does not compile. Looking for the
    // members' names in the output ties the failure to the instances that were left undefined.
    const std::string messages = kvtest::readBytes(link);
    // Long names are searched as they are, but a bare `n` or `f` would match almost any message,
    // so those two carry the characters that surround them in the symbol or the message. `get` is
    // not in the list: it is defined inside the class and so is inline, and `extern template` does
    // not stop a unit from instantiating an inline function.
    for (const char *member : {"twice", "three", "virt", "8.8n'", "8.8f."})
        EXPECT_NE(messages.find(member), std::string::npos) << member << "\n" << messages;
}

// The symbols a unit's assembly defines (weak or global labels and data) and those it names
// without defining them (extern).
struct AsmSymbols {
    // Sets, so a symbol the assembly names several times counts once; the test below can then
    // expect a count of exactly 1 for each defined name.
    std::set<std::string> defined, external;
};

// Reads the assembly as text, one directive per line, and looks at the first two words only. A
// line `weak X` puts X among the defined symbols and `extern X` puts it among the external ones;
// lines that begin with any other word, instructions included, are passed over.
AsmSymbols symbolsOf(const std::string &assembly) {
    AsmSymbols symbols;
    std::istringstream in(assembly);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        // Fresh for each line: on a blank line the extraction stores nothing, and strings kept
        // from the line before would still hold that line's words.
        std::string binding, name;
        // `>>` skips leading blanks, so an indented directive is recognised too, and the name ends
        // at the next blank.
        words >> binding >> name;
        if (binding == "weak" || binding == "global")
            symbols.defined.insert(name);
        else if (binding == "extern")
            symbols.external.insert(name);
    }
    return symbols;
}

// A unit of explicit instantiations alone, the symbols its assembly must define and the texts
// that no symbol it names may hold.
struct AsmCase {
    // Shown as the trace of a failure, so it should say what the row proves, not merely what the
    // source contains.
    const char *what;
    const char *source;
    // Whole symbol names as kvcpp spells them, looked up exactly: a change in how names are
    // mangled has to be carried into these rows.
    std::vector<const char *> defined;
    // Fragments, not whole names, searched inside each symbol. A fragment must be narrow enough to
    // miss the wanted symbols: `f.3int` rules out an int instance of f, while the short instance
    // the same row requires does not contain it.
    std::vector<const char *> absent;
};

// No source has a main or calls anything, so a body in the assembly comes from the explicit
// instantiations and not from a use. In the first row that reaches `In::three` and `In::m`, since
// instantiating a class takes its nested classes along, but not `conv` or `Tm`, which would need
// template arguments of their own. The second row names its members one at a time: `conv<long>` is
// asked for and must appear, whereas `other`, though defined in the class, is named by nothing and
// must not. `template short f(short)` deduces T as short.
const AsmCase asmCases[] = {
    {"the instantiation of a class defines each of its non-template member functions (those "
     "defined in the class too), its static data members and those of its nested class, and "
     "nothing of its member function template or its member class template",
     "template<class T> struct C {\n"
     "  T v;\n"
     "  C() : v(1) {}\n"
     "  ~C() {}\n"
     "  T get() const { return v; }\n"
     "  T out() const;\n"
     "  operator long() const { return v; }\n"
     "  static T n;\n"
     "  struct In { T w; T three() const { return w * 3; } static T m; };\n"
     "  template<class U> U conv(U u) const { return u + v; }\n"
     "  template<class U> struct Tm { U u; U tm() const { return u; } };\n"
     "};\n"
     "template<class T> T C<T>::out() const { return v * 2; }\n"
     "template<class T> T C<T>::n = 5;\n"
     "template<class T> T C<T>::In::m = 9;\n"
     "template struct C<int>;\n",
     {"_C.3int.4.8.8C.1.2", "_C.3int.4.8.8.aC.1.2", "_int._C.3int.4.8.8get.1.2._const",
      "_int._C.3int.4.8.8out.1.2._const", "_C.3int.4.8.8operator._long._.1.2._const",
      "_int._C.3int.4.8.8n", "_int._C.3int.4.8.8In.8.8three.1.2._const",
      "_int._C.3int.4.8.8In.8.8m"},
     {"conv", "Tm"}},
    {"the instantiations of single members define a constructor, a conversion function, a "
     "nested class's member, a static data member, a member template's instance and a function "
     "template's deduced instance, and nothing of the members they do not name",
     "template<class T> struct C {\n"
     "  T v;\n"
     "  C(T a);\n"
     "  operator long() const;\n"
     "  T other() const { return v; }\n"
     "  static T n;\n"
     "  struct In { T w; T three() const; };\n"
     "  template<class U> U conv(U u) const { return u + v; }\n"
     "};\n"
     "template<class T> C<T>::C(T a) : v(a) {}\n"
     "template<class T> C<T>::operator long() const { return v + 1; }\n"
     "template<class T> T C<T>::In::three() const { return w * 3; }\n"
     "template<class T> T C<T>::n = 4;\n"
     "template<class T> T f(T x) { return x; }\n"
     "template C<int>::C(int);\n"
     "template C<int>::operator long() const;\n"
     "template struct C<int>::In;\n"
     "template int C<int>::n;\n"
     "template long C<int>::conv<long>(long) const;\n"
     "template short f(short);\n",
     {"_C.3int.4.8.8C.1int.2", "_C.3int.4.8.8operator._long._.1.2._const",
      "_int._C.3int.4.8.8In.8.8three.1.2._const", "_int._C.3int.4.8.8n",
      "_long._C.3int.4.8.8conv.3long.4.1long.2._const", "_short._.8.8f.3short.4.1short.2"},
     {"other", "f.3int"}},
};

// Derives from gtest's own class, not from the fixture that involves g++: these rows compare
// kvcpp's assembly with fixed names and need the kit alone.
class ExplicitInstantiationAssembly : public ::testing::TestWithParam<AsmCase> {};

TEST_P(ExplicitInstantiationAssembly, DefinesWhatItNames) {
    const AsmCase &row = GetParam();
    // AsmCase has no printer, so gtest would show a failing row's parameter as raw bytes; the
    // trace puts the description beside each failure instead.
    SCOPED_TRACE(row.what);
    const char *kitPath = std::getenv("KORVANE");
    // ASSERT leaves the test here, so the kit is never built from a null pointer. An unset KORVANE
    // makes the row fail; it does not skip it.
    ASSERT_NE(kitPath, nullptr);
    const kvtest::Kit kit{kitPath};
    kvtest::ScratchDir dir("explicitasm");
    const std::string source = dir / "c.cpp";
    kvtest::writeBytes(source, row.source);
    const std::string assembly = dir / "c.asm";
    // An ASSERT because the next step reads the file this command writes; after a failed
    // compilation the symbol checks would only add noise. kvcpp is called by itself, without
    // linking, as a unit without main cannot become a program.
    ASSERT_EQ(kit.run("kvcpp", "-nologo " + quoted(source) + " -O" + quoted(assembly)), 0);
    const AsmSymbols symbols = symbolsOf(kvtest::readBytes(assembly));
    // Weak and global symbols both satisfy this, so a row does not fix which of the two bindings
    // an instance gets.
    for (const char *name : row.defined)
        EXPECT_EQ(symbols.defined.count(name), 1u) << name;
    // The external symbols are searched as well: a reference to an instance of a left-out member
    // would show that the unit used it, even with no body made. The list holds pointers, which
    // spares copying the two sets.
    for (const auto *set : {&symbols.defined, &symbols.external})
        for (const std::string &name : *set)
            for (const char *text : row.absent)
                EXPECT_EQ(name.find(text), std::string::npos) << name;
}

// Each row becomes a test of its own, so one failing source does not hide the result of the other.
INSTANTIATE_TEST_SUITE_P(Units, ExplicitInstantiationAssembly, ::testing::ValuesIn(asmCases));

// A misplaced explicit instantiation or template header, with g++ -fsyntax-only's verdict and
// the message kvcpp reports after the file name.
struct Verdict {
    const char *what;
    const char *source;
    // Looked at only on a host with g++. It is false in every row below, and the test requires
    // kvcpp to refuse the source whatever this says.
    bool gxxAccepts;
    // Begins with a blank and the position because the test appends it to the source's path to
    // form the text it searches for.
    const char *message;
};

// Messages are matched character for character, so their spelling changes only together with
// kvcpp's own. The position is line and column, and in these rows the column is the one after the
// token that ends or opens the declaration: in `template struct N;` the semicolon is column 18 and
// the row says 19, in `template<> struct Q {` the brace is column 21 and the row says 22. A
// reworded source therefore needs its position counted again.
const Verdict verdicts[] = {
    {"a member template destructor", "struct S { template<class T> ~S(); };\n", false,
     " (1, 35): error 0648: Destructor 'S::~S()' shall not be a template"},
    {"a member template destructor of a class template",
     "template<class T> struct S { template<class U> ~S(); };\n", false,
     " (1, 53): error 0648: Destructor 'S::~S()' shall not be a template"},
    {"template<> in front of a new class", "template<> struct Q { int y; };\n", false,
     " (1, 22): error 0830: 'Q' is not a specialization"},
    {"template<> in front of a class declared before",
     "struct D;\ntemplate<> struct D { int y; };\n", false,
     " (2, 22): error 0830: 'class D' is not a specialization"},
    {"a default argument of a friend class template",
     "template<class T> struct X { template<class U = int> friend class F; };\n", false,
     " (1, 69): error 0794: template class friend declaration cannot have template default "
     "arguments (specified for 'typedef U')"},
    {"a class that is no template", "struct N {};\ntemplate struct N;\n", false,
     " (2, 19): error 0782: a class template specialization must be specified in the expliit "
     "instantiation directive"},
    {"a class template without arguments", "template<class T> struct C {};\ntemplate struct C;\n",
     false,
     " (2, 19): error 0782: a class template specialization must be specified in the expliit "
     "instantiation directive"},
    {"a class instance with a body",
     "template<class T> struct C { T v; };\ntemplate struct C<int> { int w; };\n", false,
     " (2, 25): error 0783: illegal usage of explicit instantiation directive"},
    {"a static data member with an initialiser",
     "template<class T> struct D { static T s; };\ntemplate<class T> T D<T>::s = 1;\n"
     "template int D<int>::s = 3;\n",
     false, " (3, 28): error 0720: initializer is not allowed with an explicit instantiation"},
    {"a class template only declared", "template<class T> struct A;\ntemplate struct A<int>;\n",
     false,
     " (2, 24): error 0780: explicit instantiation specified for class A<int> which is not "
     "defined"},
    {"a static data member without definition",
     "template<class T> struct E { static int s; };\ntemplate int E<int>::s;\n", false,
     " (2, 24): error 0780: explicit instantiation specified for int E<int>::s which is not "
     "defined"},
    {"a function with a body",
     "template<class T> T f(T x) { return x; }\ntemplate int f<int>(int) { return 1; }\n", false,
     " (2, 27): error 0781: explicit instantiation shall not have a body"},
    {"a function that no template fits",
     "template<class T> T f(T x) { return x; }\ntemplate int f<int>(long);\n", false,
     " (2, 27): error 0690: The explicit template specialization 'int ::f(long)' doesn't match "
     "any template"},
};

// Without the g++ fixture, so that kvcpp's half of each row also runs on a host that has no g++.
class ExplicitInstantiationVerdicts : public ::testing::TestWithParam<Verdict> {};

TEST_P(ExplicitInstantiationVerdicts, AsTheRowSays) {
    const Verdict &row = GetParam();
    SCOPED_TRACE(row.what);
    const char *kitPath = std::getenv("KORVANE");
    // Checked before the kit is made from it, and fatal to this test alone.
    ASSERT_NE(kitPath, nullptr);
    const kvtest::Kit kit{kitPath};
    kvtest::ScratchDir dir("explicitverdicts");
    const std::string source = dir / "t.cpp";
    kvtest::writeBytes(source, row.source);
    // Without g++ this half is left out silently and the row still checks kvcpp's message. The
    // exit status is the whole verdict, so the output is thrown away and `-w` turns warnings off.
    if (kvtest::haveGcc()) {
        EXPECT_EQ(kvtest::status("g++ -fsyntax-only -w " + quoted(source) + " >/dev/null 2>&1") ==
                      0,
                  row.gxxAccepts);
    }
    const std::string output = dir / "out.txt";
    // Exactly 1 is expected, not merely a nonzero status, so a kvcpp that ends in some other way
    // does not pass for one that refused the source. Being an EXPECT, it lets the message check
    // run and print the output anyway. Only stdout is captured, so the message has to arrive
    // there.
    EXPECT_EQ(kit.run("kvcpp", "-nologo -P0 " + quoted(source) + " >" + quoted(output)), 1);
    const std::string messages = kvtest::readBytes(output);
    // The path is the one given on the command line, so the search also proves that the message
    // names this file. Searching, not comparing the whole output, leaves room for further messages
    // around it.
    EXPECT_NE(messages.find(source + row.message), std::string::npos) << messages;
}

// As with the tables above, a row's position is its test's number, so new rows at the end leave
// the existing names alone.
INSTANTIATE_TEST_SUITE_P(Rows, ExplicitInstantiationVerdicts, ::testing::ValuesIn(verdicts));

} // namespace

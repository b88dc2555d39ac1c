// C++ programs with the parts of templates that are made when they are first used: default
// arguments and enumerations of class templates, function templates called with their template
// arguments written, and the blocks of their bodies. Through the installed kit: each program
// checks itself (main answers 0, or the number of the check that failed), the host's g++ builds
// and runs it as the oracle, and kvcc builds it at the default level and the optimising ones for
// kvrun, which must give g++'s result. The programs are freestanding (no library headers) and
// compare sizes only with sizes, since the chip's differ from the host's. The test is skipped
// without a host g++.

#include "compiler/driver/tests/KitRuns.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Program {
    const char *what;
    const char *source;
};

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
};

class TemplateEntityPrograms : public kvtest::GccAndKit<::testing::TestWithParam<Program>> {};

TEST_P(TemplateEntityPrograms, KvccBuildsThemWithGxxsResult) {
    const Program &program = GetParam();
    SCOPED_TRACE(program.what);
    kvtest::ScratchDir dir("templateentityprograms");
    const std::string source = dir / "p.cpp";
    kvtest::writeBytes(source, program.source);
    kvtest::expectCxxProgramRunsAsGxxs(kit, dir, source, {"", " -O1", " -O2"});
}

INSTANTIATE_TEST_SUITE_P(Programs, TemplateEntityPrograms, ::testing::ValuesIn(programs));

} // namespace

// Programs whose static pointers are initialised with the addresses of members and elements of
// structures, unions and arrays of them (&g.b, &t.arr[2], &sa[2].b, &(&sa[1])->a). Each builds
// through kvcc (as C++) at the default level and the optimising ones and runs on kvrun with the
// result of the host's gcc build of the same source (gcc serves only as the oracle; the test is
// skipped without it). Each initialiser must be a constant: kvcpp's high-code dump of the unit,
// in C++ and in C, holds no dynamic initialisation function.

#include "compiler/app/driver/tests/KitRuns.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

struct Program {
    const char *what;
    const char *source;
};

const Program programs[] = {
    {"members, nested members, elements of member arrays and members of array elements",
     "struct S { int a, b; };\n"
     "struct T { int x; struct S inner; int arr[4]; char c; long long ll; };\n"
     "union U { int i; short s[2]; };\n"
     "struct W { int k; union U u; struct S two[2]; };\n"
     "struct S g = { 1, 2 };\n"
     "struct T t = { 3, { 4, 5 }, { 6, 7, 8, 9 }, 10, 11 };\n"
     "struct S sa[3] = { { 12, 13 }, { 14, 15 }, { 16, 17 } };\n"
     "struct W w = { 18, { 19 }, { { 20, 21 }, { 22, 23 } } };\n"
     "int *p = &g.b;\n"
     "int *q = &t.arr[2];\n"
     "int *r = &t.inner.b;\n"
     "int *u = &sa[2].b;\n"
     "int *v = &(&sa[1])->a;\n"
     "int *x = &(sa + 2)->b;\n"
     "struct S *ps[2] = { &sa[0], &sa[1] };\n"
     "int *y[3] = { &t.x, &w.two[1].b, &w.u.i };\n"
     "char *pc = &t.c;\n"
     "long long *pl = &t.ll;\n"
     "struct S *pin = &t.inner;\n"
     "int *z = t.arr + 3;\n"
     "static int *loc(void) { static int *s = &sa[1].b; return s; }\n"
     "int main(void) {\n"
     "  return *p + *q * 2 + *r * 3 + *u * 5 + *v * 7 + *x + ps[1]->b + *y[0] + *y[1] * 11\n"
     "    + *y[2] + *pc + (int)*pl + pin->a + *z + *loc();\n"
     "}\n"},
};

using kvtest::quoted;

std::string text(const std::string &path) {
    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

class StaticAddressPrograms : public kvtest::GccAndKit<::testing::TestWithParam<Program>> {};

TEST_P(StaticAddressPrograms, AreConstantsAndRunWithGccsResult) {
    const Program &program = GetParam();
    SCOPED_TRACE(program.what);
    kvtest::ScratchDir dir("staticaddresses");
    const std::string source = dir / "p.c";
    kvtest::writeBytes(source, program.source);
    ASSERT_EQ(kvtest::status("g++ -fsyntax-only -x c++ " + quoted(source)), 0);
    for (const char *dialect : {"", "-Tc "}) {
        SCOPED_TRACE(dialect);
        ASSERT_EQ(kvtest::status("cd " + quoted(dir.path()) + " && " + kit.env() +
                                 kit.tool("kvcpp") + " -nologo " + dialect + "-P1 p.c"),
                  0);
        const std::string dump = text(dir / "p.hcd");
        EXPECT_NE(dump.find("Variable: "), std::string::npos);
        EXPECT_EQ(dump.find("__init"), std::string::npos);
    }
    kvtest::expectKvccRunsAsGccs(kit, dir, source, {"", " -O1", " -O2"});
}

INSTANTIATE_TEST_SUITE_P(Programs, StaticAddressPrograms, ::testing::ValuesIn(programs));

} // namespace

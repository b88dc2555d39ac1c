// Programs whose static data comes from constant initialisers: pointers initialised with the
// addresses of members and elements of structures, unions and arrays of them (&g.b, &t.arr[2],
// &sa[2].b, &(&sa[1])->a), constexpr objects of plain classes, and C99 designators naming
// members of anonymous unions and structures. A C or C++ program builds through kvcc (as C++)
// at the default level and the optimising ones; a C99 program through kvcpp -Tc99, kvasm and the
// linker. Each runs on kvrun with the result of the host's gcc build of the same source (gcc
// serves only as the oracle; the test is skipped without it). Each initialiser must be a
// constant: kvcpp's high-code dump of the unit holds no dynamic initialisation function.

#include "compiler/driver/tests/KitRuns.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

struct Program {
    const char *what;
    const char *source;
    const char *file = "p.c"; // a C++ source is not compiled as C
    bool c99 = false;         // built with C99's designators, as C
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
    {"constexpr objects of plain classes, arrays of them and a union, emitted from their images",
     "struct S { int a, b; };\n"
     "struct T { int x; S in; int arr[3]; };\n"
     "union U { int i; short s; };\n"
     "struct B { unsigned lo : 3; int neg : 4; };\n"
     "constexpr S s = {1, 2};\n"
     "constexpr T t = {5, {6, 7}, {8, 9}};\n"
     "constexpr S arr[2] = {{1, 2}, {3, -4}};\n"
     "constexpr U u = {3};\n"
     "constexpr B b = {5, -3};\n"
     "const int *pa = &t.arr[1];\n"
     "int main() { return s.b + t.in.b * 2 + t.arr[1] * 3 + arr[1].a * 5 - arr[1].b + u.i * 7\n"
     "  + t.x + b.lo * 11 + b.neg + *pa; }\n",
     "p.cpp"},
    {"C99 designators naming members of anonymous unions and structures",
     "struct S { int k; union { int i; short h[2]; }; struct { int x, y; }; int last; };\n"
     "struct S s = { .i = 3, .y = 5, .last = 7 };\n"
     "struct S s2 = { 1, { 2 }, { 3, 4 }, 5 };\n"
     "struct S s3 = { .k = 1, .h[1] = 9, .x = 2, 6 };\n"
     "struct S s4 = { .x = 1, .i = 8, .k = 4 };\n"
     "int main(void) {\n"
     "  return s.i + s.y * 2 + s.last * 3 + s.k + s2.i + s2.y + s2.last + s3.h[1] + s3.x\n"
     "    + s3.y * 5 + s3.k + s.x + s4.x * 7 + s4.i + s4.k;\n"
     "}\n",
     "p.c", true},
};

using kvtest::quoted;

std::string text(const std::string &path) {
    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// kvcpp in the folder on its source, with the options: its status.
int kvcpp(const kvtest::Kit &kit, const kvtest::ScratchDir &dir, const std::string &options) {
    return kvtest::status("cd " + quoted(dir.path()) + " && " + kit.env() + kit.tool("kvcpp") +
                          " -nologo " + options);
}

class ConstantDataPrograms : public kvtest::GccAndKit<::testing::TestWithParam<Program>> {};

TEST_P(ConstantDataPrograms, AreConstantsAndRunWithGccsResult) {
    const Program &program = GetParam();
    SCOPED_TRACE(program.what);
    kvtest::ScratchDir dir("constantdata");
    const std::string source = dir / program.file;
    kvtest::writeBytes(source, program.source);
    if (program.c99) {
        ASSERT_EQ(kvcpp(kit, dir, std::string("-Tc99 -P1 ") + program.file), 0);
        EXPECT_EQ(text(dir / "p.hcd").find("__init"), std::string::npos);
        ASSERT_EQ(kvtest::gccBuild(dir, source, "-std=c99 "), 0);
        ASSERT_EQ(
            kvcpp(kit, dir, "-Tc99 -DKV2103 -I" + quoted(kit.path + "/include") + " p.c -Op.asm"),
            0);
        ASSERT_EQ(kit.kvasm(dir), 0);
        ASSERT_EQ(kit.link(dir), 0);
        EXPECT_EQ(kit.kvrun(dir, " >/dev/null 2>&1"), kvtest::hostResult(dir));
        return;
    }
    ASSERT_EQ(kvtest::status("g++ -fsyntax-only -x c++ " + quoted(source)), 0);
    const bool c = std::string(program.file) == "p.c";
    for (const char *dialect : {"", "-Tc "}) {
        SCOPED_TRACE(dialect);
        if (*dialect != '\0' && !c)
            continue;
        ASSERT_EQ(kvtest::status("cd " + quoted(dir.path()) + " && " + kit.env() +
                                 kit.tool("kvcpp") + " -nologo " + dialect + "-P1 " + program.file),
                  0);
        const std::string dump = text(dir / "p.hcd");
        EXPECT_NE(dump.find("Variable: "), std::string::npos);
        EXPECT_EQ(dump.find("__init"), std::string::npos);
    }
    kvtest::expectKvccRunsAsGccs(kit, dir, source, {"", " -O1", " -O2"});
}

INSTANTIATE_TEST_SUITE_P(Programs, ConstantDataPrograms, ::testing::ValuesIn(programs));

} // namespace

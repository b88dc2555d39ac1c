// C99 programs whose array bounds are computed at run time without any variable-length array
// being laid out: the bounds of variably modified parameters, computed on entry to the function
// in parameter order, and the bound of a typedef of a variable-length array type, computed where
// the typedef stands. Each builds through kvcpp -Tc99, kvasm and the linker and runs on kvrun
// with the result of the host's gcc build of the same source (gcc serves only as the oracle; the
// test is skipped without it). The bounds have side effects, so a bound left uncomputed changes
// the result.

#include "compiler/driver/tests/KitRuns.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using kvtest::quoted;

struct Program {
    const char *what;
    const char *source;
};

const Program programs[] = {
    {"bounds of parameters: an increment, a call, and a bound over an earlier bound's result",
     "static int calls;\n"
     "static int next(void) { return ++calls; }\n"
     "static int f(int n, int (*a)[n++], int (*b)[next()], int (*c)[n * 2]) {\n"
     "  return n * 100 + calls * 10 + (a == 0) + (b == 0) + (c == 0);\n"
     "}\n"
     "int main(void) { int m[2][4]; return f(3, 0, 0, 0) + f(1, &m[0], 0, 0) - 400; }\n"},
    {"a typedef of a variable-length array type computes its bound once, where it stands",
     "static int bump(int *p) { return *p += 5; }\n"
     "int main(void) {\n"
     "  int n = 1;\n"
     "  for (int i = 0; i < 3; i++) { typedef int T[n++]; }\n"
     "  typedef int U[bump(&n)];\n"
     "  return n;\n"
     "}\n"},
};

class VariableBoundsPrograms : public kvtest::GccAndKit<::testing::TestWithParam<Program>> {};

TEST_P(VariableBoundsPrograms, RunWithGccsResult) {
    const Program &program = GetParam();
    SCOPED_TRACE(program.what);
    kvtest::ScratchDir dir("variablebounds");
    const std::string source = dir / "p.c";
    kvtest::writeBytes(source, program.source);
    ASSERT_EQ(kvtest::gccBuild(dir, source, "-std=c99 "), 0);
    ASSERT_EQ(kvtest::status("cd " + quoted(dir.path()) + " && " + kit.env() + kit.tool("kvcpp") +
                             " -nologo -Tc99 -DKV2103 -I" + quoted(kit.path + "/include") +
                             " p.c -Op.asm"),
              0);
    ASSERT_EQ(kit.kvasm(dir), 0);
    ASSERT_EQ(kit.link(dir), 0);
    EXPECT_EQ(kit.kvrun(dir), kvtest::hostResult(dir));
}

INSTANTIATE_TEST_SUITE_P(Programs, VariableBoundsPrograms, ::testing::ValuesIn(programs));

} // namespace

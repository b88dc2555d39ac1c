// Reduced programs from the differential runs against gcc (scripts/difftest): each row is a fault
// a generated program showed, shrunk to the few lines that show it. kvcc builds each source (as
// C++, as it compiles every .c file) at the default level and the optimising ones, and kvrun's
// result must be the one the host's gcc build of the same source gives (gcc serves only as the
// oracle; the test is skipped without it). g++ must accept each source too.

#include "compiler/app/driver/tests/KitRuns.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Program {
    const char *what;
    const char *source;
};

const Program programs[] = {
    {"conditions that are literals: if (1), if (0), while (0), for (; 0;) and do ... while (0)",
     "int n;\n"
     "int main(void) {\n"
     "  int r = 0;\n"
     "  if (1) { n++; } else (void)0;\n"
     "  if (0) { r += 100; }\n"
     "  while (0) r += 1000;\n"
     "  for (; 0;) r += 10000;\n"
     "  do { r += 3; if (++n == 2) break; } while (1);\n"
     "  do { r += 5; } while (0);\n"
     "  if ('\\0') r += 50;\n"
     "  return r + n * 20;\n"
     "}\n"},
};

class DiffRegression : public kvtest::GccAndKit<::testing::TestWithParam<Program>> {};

TEST_P(DiffRegression, KvccBuildsItWithGccsResult) {
    const Program &program = GetParam();
    SCOPED_TRACE(program.what);
    kvtest::ScratchDir dir("diffregression");
    kvtest::expectProgramRunsAsGccs(kit, dir, "p.c", program.source, true);
}

INSTANTIATE_TEST_SUITE_P(Programs, DiffRegression, ::testing::ValuesIn(programs));

} // namespace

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
    {"seed 7323: an or-assignment through a pointer inside a long condition, where a value "
     "written beside a copy took the register of the copy's source",
     "typedef signed char int8_t;\n"
     "typedef short int16_t;\n"
     "typedef long long int64_t;\n"
     "typedef unsigned char uint8_t;\n"
     "typedef unsigned int uint32_t;\n"
     "static int8_t add8(int8_t a, int8_t b) { return a + b; }\n"
     "static int8_t sub8(int8_t a, int8_t b) { return a - b; }\n"
     "static int8_t mod8(int8_t a, int8_t b) { return b == 0 || (a == -128 && b == -1) ? a : a % "
     "b; }\n"
     "static int16_t mod16(int16_t a, int16_t b) { return b == 0 || (a == -32768 && b == -1) ? a : "
     "a % b; }\n"
     "static uint8_t subu8(uint8_t a, uint8_t b) { return a - b; }\n"
     "static uint8_t mulu8(uint8_t a, uint8_t b) { return (unsigned)a * (unsigned)b; }\n"
     "struct S { unsigned f : 19; };\n"
     "static int g_10 = 5;\n"
     "static uint32_t g_98 = 0x2AD619F2;\n"
     "static int g_140 = -1;\n"
     "static int64_t g_196 = 0x2728A352BA2A9D10LL;\n"
     "static int8_t g_303 = 7;\n"
     "static uint32_t *g_461 = &g_98;\n"
     "static struct S g_567 = {1};\n"
     "static struct S *const g_566 = &g_567;\n"
     "static struct S *const *g_565 = &g_566;\n"
     "static int16_t f(int64_t p) {\n"
     "  int8_t a = 0x12;\n"
     "  uint32_t b = 3;\n"
     "  int k;\n"
     "  for (k = 0; k <= 20; k += 7) {\n"
     "    int8_t *q = &g_303;\n"
     "    if (mod16(k, p && mulu8(!((a | ((mod8(sub8(add8(g_140, subu8(p, ((*q) |= (0 == g_565)) "
     "<= p) ^ p), g_196), b) <= *g_461) < 0x77EF40C75A16EFD6LL)) >= 0x1DC02B4F), -1)))\n"
     "      g_10++;\n"
     "  }\n"
     "  return p;\n"
     "}\n"
     "int main(void) {\n"
     "  f(0x6ABA2F2E681A9B78LL);\n"
     "  return (uint8_t)g_303 + g_10;\n"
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

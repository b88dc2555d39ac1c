// Reduced programs from the differential runs against gcc (scripts/difftest): each row is a fault
// a generated program showed, shrunk to the few lines that show it. kvcc builds each source (as
// C++, as it compiles every .c file) at the default level and the optimising ones, and kvrun's
// result must be the one the host's gcc build of the same source gives (gcc serves only as the
// oracle; the test is skipped without it). g++ must accept each source too.

#include "compiler/driver/tests/KitRuns.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Feeds a fixed table of complete programs to one parameterised test, so that a row is an
// independent test case and a failure in one leaves the others to run. The table is plain constant
// data; the test body takes one row, attaches its description to any failure and hands the source
// text to the shared helper with the inherited kit and a scratch folder. No expected result is
// stored with a row, since the host's build supplies it at run time. Extending the coverage
// therefore takes just another pair of strings.
struct Program {
    // Shown only when a check fails. Both members are bare pointers, so copying a row copies no
    // text; they must point at storage that outlives the tests, as string literals do.
    const char *what;
    // A whole translation unit with its own main and no includes: the fixed-width typedefs a row
    // uses are spelled out in it. What main returns is all a row reports, as none prints anything.
    // Keep that value within 0 to 255, because a POSIX exit status keeps the low eight bits and
    // 256 would read as 0. Avoid undefined behaviour as well, or two correct compilers may
    // disagree; hence the guards in the shift and remainder helpers.
    const char *source;
};

// Worked results, useful when a row fails. First row: n ends at 2 and r at 3 + 5 = 8, giving 8 + 2
// * 20 = 48; a dead branch wrongly taken would add 50, 100 or more. Second: each of the five
// passes XORs g_144 with 0, the outcome of comparing an address with itself, so 255 comes back
// unchanged. Third: the OR leaves g_303 at 7, and the long condition reduces to mod16(k, 1), which
// is 0 for k = 0, 7 and 14, so g_10 stays 5 and the sum is 12.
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
    {"seed 7202 (-O1, -O2): the high word of a widened uint8_t result, written beside the copy "
     "of its low word, took the low word's register before the low word was stored",
     "typedef signed char int8_t;\n"
     "typedef short int16_t;\n"
     "typedef int int32_t;\n"
     "typedef long long int64_t;\n"
     "typedef unsigned char uint8_t;\n"
     "typedef unsigned short uint16_t;\n"
     "typedef unsigned int uint32_t;\n"
     "typedef unsigned long long uint64_t;\n"
     "static uint8_t(safe_rshift_func_uint8_t_u_u)(uint8_t left, unsigned int right) {\n"
     "  return (((unsigned int)right) >= 32) ? ((left)) : (left >> ((unsigned int)right));\n"
     "}\n"
     "static uint16_t(safe_rshift_func_uint16_t_u_u)(uint16_t left, unsigned int right) {\n"
     "  return (((unsigned int)right) >= 32) ? ((left)) : (left >> ((unsigned int)right));\n"
     "}\n"
     "static uint64_t(safe_sub_func_uint64_t_u_u)(uint64_t ui1, uint64_t ui2) {\n"
     "  return ui1 - ui2;\n"
     "}\n"
     "struct S0 {\n"
     "  unsigned f0 : 23;\n"
     "  int32_t f1;\n"
     "};\n"
     "static uint16_t g_22 = 65535UL;\n"
     "static uint16_t g_35[4] = {0x712CL, 0x712CL, 0x712CL, 0x712CL};\n"
     "static uint16_t *g_34 = &g_35[1];\n"
     "static uint8_t g_45 = 2UL;\n"
     "static uint8_t *g_72 = &g_45;\n"
     "static int64_t g_82 = 0x3FF50EDC67586E02LL;\n"
     "static uint32_t g_98 = 0x8E6A276DL;\n"
     "static int32_t g_106 = 1L;\n"
     "static int32_t *g_105[5] = {&g_106, &g_106, &g_106, &g_106, &g_106};\n"
     "static uint64_t g_143 = 18446744073709551614UL;\n"
     "static uint8_t g_144 = 255UL;\n"
     "static uint16_t g_146 = 0xE809L;\n"
     "static int8_t g_217 = 0L;\n"
     "static int16_t func_4(struct S0 p_5, uint16_t p_6, int8_t p_7, int64_t p_8,\n"
     "                      uint32_t p_9) {\n"
     "  int16_t l_149[6] = {8L, 8L, 8L, 8L, 8L, 8L};\n"
     "  struct S0 l_150 = {2384, 6L};\n"
     "  uint32_t *l_204[2];\n"
     "  int32_t **l_212 = &g_105[1];\n"
     "  int32_t ***l_213[4][1] = {{&l_212}, {0}, {&l_212}, {0}};\n"
     "  int64_t *l_220[3];\n"
     "  int i, j;\n"
     "  for (i = 0; i < 2; i++)\n"
     "    l_204[i] = &g_98;\n"
     "  for (i = 0; i < 3; i++)\n"
     "    l_220[i] = &g_82;\n"
     "  for (p_7 = 0; (p_7 <= 4); p_7 += 1) {\n"
     "    uint64_t *l_142 = &g_143;\n"
     "    uint16_t *const l_145[1][1][1] = {{{&g_146}}};\n"
     "    struct S0 *l_151 = &l_150;\n"
     "    uint8_t l_154[6] = {0x6FL, 0x6FL, 0x6FL, 0x6FL, 0x6FL, 0x6FL};\n"
     "    uint8_t **l_178 = &g_72;\n"
     "    uint8_t ***l_177 = &l_178;\n"
     "    int32_t l_193 = (-9L);\n"
     "    int32_t l_195 = 1L;\n"
     "    g_105[p_7] = 0;\n"
     "    if ((safe_sub_func_uint64_t_u_u(\n"
     "            (safe_sub_func_uint64_t_u_u(\n"
     "                (g_144 ^= ((*l_142) = (&g_105[p_7] != &g_105[p_7]))),\n"
     "                (((&p_6 == l_145[0][0][0]) >\n"
     "                  (((((safe_rshift_func_uint16_t_u_u(\n"
     "                          l_149[0], ((((((((*l_151) = l_150),\n"
     "                                          (safe_rshift_func_uint8_t_u_u(\n"
     "                                              l_150.f1, ((0x99L != (p_8 >= 0L)) ==\n"
     "                                                         0xDA0ACF185629ED7CLL)))) >=\n"
     "                                         0x4218ACB78397DF8BLL) ^\n"
     "                                        0x5BL),\n"
     "                                       g_22) &\n"
     "                                      l_149[0]) |\n"
     "                                     l_149[3]))) &&\n"
     "                      0UL),\n"
     "                     (-1L)) &&\n"
     "                    255UL) &&\n"
     "                   l_154[3])) ^\n"
     "                 p_7))),\n"
     "            g_106))) {\n"
     "      g_146 = 1;\n"
     "    }\n"
     "  }\n"
     "  return 0;\n"
     "}\n"
     "int main(void) {\n"
     "  struct S0 s = {0, 0};\n"
     "  func_4(s, 0, 0, 0, 0);\n"
     "  return g_144;\n"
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

// The body is empty because the base brings both the kit member the test uses and gtest's
// parameter support. The parameter type has to match the table's element type for the
// instantiation below to compile.
class DiffRegression : public kvtest::GccAndKit<::testing::TestWithParam<Program>> {};

TEST_P(DiffRegression, KvccBuildsItWithGccsResult) {
    const Program &program = GetParam();
    // Must precede the helper call: the trace covers failures raised while it is in scope,
    // including those inside called functions. Without it a failure would identify its row by
    // index alone.
    SCOPED_TRACE(program.what);
    kvtest::ScratchDir dir("diffregression");
    // The .c name matters, since the text is compiled as C by gcc and as C++ by kvcc. A row must
    // stay within what both languages accept and treat alike; assigning a void pointer to an int
    // pointer without a cast, for instance, is valid C that C++ rejects.
    kvtest::expectProgramRunsAsGccs(kit, dir, "p.c", program.source, true);
}

// No name generator is given, so gtest numbers the cases from 0 in table order: the seed 7323 row
// is Programs/DiffRegression.KvccBuildsItWithGccsResult/2. Add new rows at the end, as inserting
// one earlier renumbers those after it and changes what an existing test filter selects.
INSTANTIATE_TEST_SUITE_P(Programs, DiffRegression, ::testing::ValuesIn(programs));

} // namespace

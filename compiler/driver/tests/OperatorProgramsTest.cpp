// C programs whose expressions lean on the comma and the other operators, through the installed
// kit: kvcc compiles each (a .c source as C++, so every operator passes the overloaded-operator
// resolution), assembles and links it, kvrun runs it, and its result is the exit status of the
// host's gcc build of the same source (gcc serves only as the oracle; the test is skipped
// without it).

#include "compiler/driver/tests/KitRuns.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

struct Program {
    const char *what;
    const char *source;
};

const Program programs[] = {
    {"comma expressions in loops, conditions, arguments and returns",
     "int g;\n"
     "int side(int x) { g += x; return g; }\n"
     "int pick(int a, int b) { return a * 3 + b; }\n"
     "int main(void) {\n"
     "  int i, j, s = 0;\n"
     "  int *p = &s;\n"
     "  for (i = 0, j = 10; i < j; i++, j--) s += (side(i), j - i);\n"
     "  s = (g = 3, g * 2) + s;\n"
     "  if ((side(1), g) > 3) s += 100;\n"
     "  s += pick((i = 2, i + 1), (side(2), g));\n"
     "  *p += 1, g += 2;\n"
     "  return (side(0), s & 0xff);\n"
     "}\n"},
    {"comma expressions over long long, pointers and unsigned chars",
     "unsigned char c = 200;\n"
     "long long w;\n"
     "int a[4] = {1, 2, 3, 4};\n"
     "int main(void) {\n"
     "  int *q = a;\n"
     "  long long r = (w = 0x100000000LL, w >> 30);\n"
     "  int v = *(q++, q + 1);\n"
     "  unsigned char u = (c += 100, c);\n"
     "  int k = c ? (w++, 1) : (w--, 2);\n"
     "  return (int)r + v * 5 + u + k + (int)(w & 7);\n"
     "}\n"},
    {"the results of assignments, increments and commas on a narrow unsigned bit-field compared "
     "with a negative int: the field's int promotion makes each comparison signed",
     "struct S { unsigned f : 5; int n; } s = {31, -5};\n"
     "int main(void) {\n"
     "  int z = 0, r = 0;\n"
     "  r |= ((s.f = 6u) <= s.n) << 0;\n"
     "  r |= ((s.f += 27u) - 2 < 0) << 1;\n"
     "  r |= ((s.f |= 1u) <= s.n) << 2;\n"
     "  r |= ((s.f <<= 1) < s.n) << 3;\n"
     "  r |= (s.f++ < s.n) << 4;\n"
     "  r |= (--s.f <= s.n) << 5;\n"
     "  r |= ((z, s.f) <= s.n) << 6;\n"
     "  return r + s.f;\n"
     "}\n"},
};

class OperatorPrograms : public kvtest::GccAndKit<> {};

TEST_F(OperatorPrograms, KvccBuildsRunAsGccsBuildDoes) {
    for (const Program &program : programs) {
        SCOPED_TRACE(program.what);
        kvtest::ScratchDir dir("operators");
        kvtest::writeBytes(dir / "p.c", program.source);
        kvtest::expectKvccRunsAsGccs(kit, dir, dir / "p.c", {"", " -O2"}, "", " >/dev/null 2>&1");
    }
}

} // namespace

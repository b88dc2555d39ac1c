// Whole C programs through the installed kit: kvcc compiles, assembles and links each, at the
// default level and at -O1 and -O2 (programs with old-style definitions through kvcpp -Tc, kvasm
// and the linker), kvrun runs it, and its result is the exit status the host's gcc build of the
// same source gives (gcc serves only as the oracle; the test is skipped without it).

#include "compiler/driver/tests/KitRuns.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// A row that leaves out the last member gets p.c from its default initialiser, and the row of
// dynamic initialisers names p.cpp to be built as C++. PlainClassProgramsTest.cpp has its own
// Program with two members, and the unnamed namespaces keep the two types distinct if both files
// are linked into one test program.
struct Program {
    // Printed through SCOPED_TRACE when a check fails. The instantiation gives no name generator,
    // so the case's own name holds just its index in the table.
    const char *what;
    // The complete text of the source, with its own main, whose return value is what gets
    // compared. It points at a string literal, so copying a Program copies the pointer and the
    // text stays valid for the whole run.
    const char *source;
    // The source's name: a .cpp source is C++ (for gcc too).
    const char *file = "p.c";
};

// A host exit status keeps the low eight bits of what main returns, so a miscompiled value has to
// show there, and several sources mask with 0xff. In the row of dynamic initialisers, next returns
// ten times the running total: a is 10, b is 30, 5 and 60, c is 100 + 10, and once() runs next(5)
// on its first call only, giving 150 twice. With calls at 15 the sum is 500, which reaches the
// shell as 244. An initialiser run out of order or twice changes these numbers.
const Program programs[] = {
    {"recursion", "int fact(int n) { if (n <= 1) return 1; return n * fact(n - 1); }\n"
                  "int main(void) { return fact(5) - 100; }\n"},
    {"a for loop with a compound assignment",
     "int main(void) { int s = 0; int i; for (i = 0; i < 10; i++) s += i; return s; }\n"},
    {"global scalars and arrays", "int g = 3;\nint a[4];\n"
                                  "int main(void) { int i; for (i = 0; i < 4; i++) a[i] = i * g;\n"
                                  "  return a[3] + a[1]; }\n"},
    {"signed and unsigned division and remainder",
     "unsigned d(unsigned a, unsigned b) { return a / b + a % b; }\n"
     "int s(int a, int b) { return a / b - a % b; }\n"
     "int main(void) { return d(100u, 7u) + s(-100, 7) + 50; }\n"},
    {"pointers to locals",
     "int swap(int *p, int *q) { int t = *p; *p = *q; *q = t; return *p - *q; }\n"
     "int main(void) { int x = 5, y = 9; int r = swap(&x, &y); return r + x * 2; }\n"},
    {"while, continue and remainder",
     "int main(void) { int i = 0, n = 0; while (i < 100) { i += 7; if (i % 3 == 0) continue;\n"
     "  n++; } return n; }\n"},
    {"initialised globals: scalars, padded arrays, strings and addresses",
     "int g = 7;\nint a[5] = {1, 2, 3};\nchar s[] = \"hello\";\nint *pg = &g;\n"
     "const char *msg = \"abc\";\n"
     "int main(void) { return g + a[2] + a[4] + s[1] + *pg + msg[2]; }\n"},
    {"shifts and bitwise operators",
     "int main(void) { int x = 0x1234; return ((x >> 4) & 0xff) ^ (x << 2 & 0x30) | 1; }\n"},
    {"ordered comparisons as values, signed and unsigned, int and long long",
     "int lt(int a, int b) { int r = a < b; return r + 1; }\n"
     "int sum2(int a, int b, int c, int d) { return (a <= b) + (c > d); }\n"
     "unsigned ucmp(unsigned a, unsigned b) { return (a < b) * 2 + (a >= b) * 4 + (a > b) * 8 + (a "
     "<= b) * 16; }\n"
     "int llcmp(long long a, long long b) { int r = a < b; int s = a >= b; return r + s * 2 + (a > "
     "b) * 4 + (a <= b) * 8; }\n"
     "int ullcmp(unsigned long long a, unsigned long long b) { return (a < b) + (a >= b) * 2 + (a "
     "> b) * 4 + (a <= b) * 8; }\n"
     "int id(int x) { return x; }\n"
     "int main(void) {\n"
     "  int t = lt(1, 2) + lt(3, 2) * 3 + sum2(1, 1, 3, 2) * 5 + sum2(2, 1, 2, 3) * 7;\n"
     "  t += ucmp(1u, 0xffffffffu) + ucmp(0xffffffffu, 1u) + ucmp(5u, 5u);\n"
     "  t += llcmp(-5, 3) + llcmp(0x100000000LL, 1) * 3 + llcmp(-0x100000000LL, -0x100000000LL) * "
     "5;\n"
     "  t += ullcmp(0xffffffff00000000ULL, 1) + ullcmp(1, 0x100000000ULL) * 3;\n"
     "  t += id(t > 40) + id(-1 < 0) * 2 + ((signed char)-1 < (unsigned char)1) * 4;\n"
     "  return t & 0xff;\n"
     "}\n"},
    {"char, short and long long arithmetic wraps at its width",
     "signed char sc(signed char a, signed char b) { return a + b; }\n"
     "unsigned char uc(unsigned char a, unsigned char b) { return a * b; }\n"
     "short ss(short a, short b) { return a - b; }\n"
     "unsigned short us(unsigned short a, unsigned short b) { return a * b; }\n"
     "long long mul64(long long a, long long b) { return a * b; }\n"
     "unsigned long long add64(unsigned long long a, unsigned long long b) { return a + b; }\n"
     "int main(void) {\n"
     "  int t = sc(100, 100);             /* wraps */\n"
     "  t += uc(20, 20);                  /* 400 & 255 */\n"
     "  t += ss(-30000, 10000);           /* wraps */\n"
     "  t += us(300, 300) >> 8;           /* 90000 & 0xffff */\n"
     "  long long m = mul64(123456789LL, 1000LL);\n"
     "  t += (int)(m % 1000003);\n"
     "  t += (int)(add64(0xffffffffULL, 1ULL) >> 32);\n"
     "  t += (int)(m >> 20);\n"
     "  return t & 0xff;\n"
     "}\n"},
    {"signed and unsigned division and shifts of 32 and 64 bits",
     "int sdiv(int a, int b) { return a / b; }\n"
     "int smod(int a, int b) { return a % b; }\n"
     "unsigned udiv(unsigned a, unsigned b) { return a / b; }\n"
     "unsigned umod(unsigned a, unsigned b) { return a % b; }\n"
     "int sar(int a, int n) { return a >> n; }\n"
     "unsigned shr(unsigned a, int n) { return a >> n; }\n"
     "int shl(int a, int n) { return a << n; }\n"
     "long long sdiv64(long long a, long long b) { return a / b; }\n"
     "unsigned long long udiv64(unsigned long long a, unsigned long long b) { return a % b; }\n"
     "long long sar64(long long a, int n) { return a >> n; }\n"
     "unsigned long long shl64(unsigned long long a, int n) { return a << n; }\n"
     "int main(void) {\n"
     "  int t = sdiv(-17, 5) + smod(-17, 5) * 3 + sdiv(17, -5) * 7 + smod(17, -5) * 11;\n"
     "  t += (int)udiv(0xfffffff0u, 16u) >> 24;\n"
     "  t += umod(0xffffffffu, 10u);\n"
     "  t += sar(-256, 4) + (int)(shr(0x80000000u, 28)) + shl(3, 5);\n"
     "  t += (int)sdiv64(-10000000000LL, 3LL) % 100;\n"
     "  t += (int)udiv64(0xffffffffffffffffULL, 1000ULL);\n"
     "  t += (int)(sar64(-0x100000000LL, 30));\n"
     "  t += (int)(shl64(1ULL, 40) >> 36);\n"
     "  return t & 0xff;\n"
     "}\n"},
    {"float and double arithmetic and conversions through the helpers",
     "float fadd(float a, float b) { return a + b; }\n"
     "float fmul(float a, float b) { return a * b; }\n"
     "double dsub(double a, double b) { return a - b; }\n"
     "double ddiv(double a, double b) { return a / b; }\n"
     "int main(void) {\n"
     "  float f = fadd(1.5f, 2.25f);\n"
     "  double d = ddiv(10.0, 4.0);\n"
     "  int t = (int)(f * 4.0f);\n"
     "  t += (int)(fmul(f, 2.0f));\n"
     "  t += (int)(dsub(d, 0.5) * 10.0);\n"
     "  t += (int)(double)(f);\n"
     "  t += (f < 4.0f) + (d > 2.0) * 2;\n"
     "  int i = -7; unsigned u = 3000000000u;\n"
     "  double di = i; float fu = (float)u;\n"
     "  t += (int)(di * 2.0) + (int)(fu / 1e8f);\n"
     "  long long ll = (long long)(d * 1e10);\n"
     "  t += (int)(ll % 97);\n"
     "  return t & 0xff;\n"
     "}\n"},
    {"arrays of several dimensions and pointer arithmetic",
     "int sum(int *p, int n) { int s = 0; while (n--) s += *p++; return s; }\n"
     "int main(void) {\n"
     "  int a[10]; int i; char c[5] = {1, 2, 3, 4, 5}; short m[2][3];\n"
     "  for (i = 0; i < 10; i++) a[i] = i * i;\n"
     "  for (i = 0; i < 6; i++) m[i / 3][i % 3] = (short)(i - 3);\n"
     "  int *p = &a[2]; int *q = a + 7;\n"
     "  return sum(a, 10) - 200 + (q - p) + *(p + 1) + c[4] + m[1][2] + m[0][0];\n"
     "}\n"},
    {"switch with fall-through and default, and goto",
     "int classify(int x) {\n"
     "  switch (x) {\n"
     "  case 0: return 10;\n"
     "  case 1: case 2: return 20;\n"
     "  case 5: x += 3; /* fall through */\n"
     "  case 6: return x;\n"
     "  case 100: return 7;\n"
     "  case -3: return 9;\n"
     "  default: return 1;\n"
     "  }\n"
     "}\n"
     "int gt(int n) { int s = 0; again: s += n; if (--n > 0) goto again; return s; }\n"
     "int main(void) {\n"
     "  int t = 0, i;\n"
     "  for (i = -4; i < 8; i++) t += classify(i);\n"
     "  t += classify(100) + classify(1000);\n"
     "  return t + gt(6);\n"
     "}\n"},
    {"deep and mutual recursion",
     "int fib(int n) { return n < 2 ? n : fib(n - 1) + fib(n - 2); }\n"
     "int ack(int m, int n) { if (m == 0) return n + 1; if (n == 0) return ack(m - 1, 1); return "
     "ack(m - 1, ack(m, n - 1)); }\n"
     "int even(int n); int odd(int n) { return n == 0 ? 0 : even(n - 1); } int even(int n) { "
     "return n == 0 ? 1 : odd(n - 1); }\n"
     "int main(void) { return fib(12) - 100 + ack(2, 3) + even(11) * 3 + odd(7) * 5; }\n"},
    {"global and static initialisers",
     "int g = 7;\n"
     "int arr[5] = {1, 2, 3};\n"
     "static int s = -4;\n"
     "char str[] = \"hello\";\n"
     "long long big = 0x123456789LL;\n"
     "unsigned short us = 65535;\n"
     "int *pg = &g;\n"
     "int counter(void) { static int n = 10; return n++; }\n"
     "int main(void) {\n"
     "  int t = g + arr[0] + arr[2] + arr[4] + s + str[1] + (int)(big >> 32) + (us == 65535);\n"
     "  counter(); counter();\n"
     "  t += counter() + *pg;\n"
     "  return t & 0xff;\n"
     "}\n"},
    {"variable arguments of one and two words, after one- and two-word named ones",
     "#include <stdarg.h>\n"
     "int sum(int n, ...) { va_list ap; int s = 0, i; va_start(ap, n);\n"
     "  for (i = 0; i < n; i++) s += va_arg(ap, int); va_end(ap); return s; }\n"
     "long long sumll(long long n, ...) { va_list ap; long long s = 0; int i; va_start(ap, n);\n"
     "  for (i = 0; i < n; i++) s += va_arg(ap, long long); va_end(ap); return s; }\n"
     "int mixed(int n, ...) { va_list ap; int a, c; long long b; va_start(ap, n);\n"
     "  a = va_arg(ap, int); b = va_arg(ap, long long); c = va_arg(ap, int); va_end(ap);\n"
     "  return n + a * 3 + (int)(b >> 32) + (int)(b & 0xff) + c * 5; }\n"
     "double avg(int n, ...) { va_list ap; double s = 0; int i; va_start(ap, n);\n"
     "  for (i = 0; i < n; i++) s += va_arg(ap, double); va_end(ap); return s / n; }\n"
     "int main(void) { return sum(4, 1, 2, 3, 4) + (int)(sumll(3LL, 10LL, 20LL, 0x100000000LL)\n"
     "  >> 32) * 7 + (int)sumll(2LL, 5LL, 6LL) + mixed(1, 2, 0x300000011LL, 4) + mixed(2, 7, 9LL, "
     "8)\n"
     "  + (int)(avg(3, 1.5, 2.5, 5.0) * 10) - (int)avg(2, 7.0f, 9.0); }\n"},
    {"dynamic initialisers of globals, an array, a static and a static local",
     "int calls = 0;\n"
     "int next(int step) { calls += step; return calls * 10; }\n"
     "int a = next(1);\n"
     "int b[3] = {next(2), 5, next(3)};\n"
     "static int c = next(4) + a;\n"
     "int once() { static int s = next(5); return s; }\n"
     "int main() { int x = once(); int y = once();\n"
     "  return a + b[0] + b[1] + b[2] + c + x + y - calls; }\n",
     "p.cpp"},
    {"static 64-bit values from hexadecimal and octal literals above the signed range",
     "unsigned long long g = 0x8000000000000001ULL;\n"
     "static long long h = 0xA4CB52C22A6657A9LL;\n"
     "unsigned long long o = 01000000000000000000003ULL;\n"
     "int main(void) { static unsigned long long s = 0xFFFFFFFF00000005ULL;\n"
     "  return (int)(g + (h & 0xff) + (o & 0xf) + (g >> 60) + s + (s >> 60)); }\n"},
    {"a value written beside a copy whose source is read later (reduced from a generated program)",
     "typedef signed char int8_t; typedef short int16_t; typedef int int32_t;\n"
     "typedef long long int64_t; typedef unsigned char uint8_t;\n"
     "typedef unsigned short uint16_t; typedef unsigned int uint32_t;\n"
     "typedef unsigned long long uint64_t; static int8_t (safe_sub_func_int8_t_s_s) ;\n"
     "int8_t safe_mul_func_int8_t_s_s_si2;\n"
     "static int8_t (safe_mul_func_int8_t_s_s)(int8_t si1) {\n"
     "return si1 * safe_mul_func_int8_t_s_s_si2; }\n"
     "static int8_t (safe_rshift_func_int8_t_s_u) ;\n"
     "static int16_t (safe_lshift_func_int16_t_s_u) ;\n"
     "static int32_t (safe_add_func_int32_t_s_s) ;\n"
     "static uint8_t (safe_sub_func_uint8_t_u_u) ;\n"
     "static uint8_t (safe_mul_func_uint8_t_u_u) ;\n"
     "static uint8_t (safe_mod_func_uint8_t_u_u) ;\n"
     "unsigned int safe_lshift_func_uint8_t_u_u_right;\n"
     "static uint8_t (safe_lshift_func_uint8_t_u_u)(uint8_t left) { return 0 ? 0 : 0; }\n"
     "int safe_rshift_func_uint8_t_u_s_right;\n"
     "static uint8_t (safe_rshift_func_uint8_t_u_s)(uint8_t left) { return 0 ? 0 : 0; }\n"
     "uint16_t safe_add_func_uint16_t_u_u_ui2;\n"
     "void (safe_add_func_uint16_t_u_u)(uint16_t ui1) { ui1 + safe_add_func_uint16_t_u_u_ui2;\n"
     "} static uint16_t (safe_rshift_func_uint16_t_u_u) ;\n"
     "static uint32_t (safe_sub_func_uint32_t_u_u) ;\n"
     "static uint64_t (safe_sub_func_uint64_t_u_u) ;\n"
     "static uint64_t (safe_div_func_uint64_t_u_u) ; static uint32_t g_63[4] ;\n"
     "static uint32_t g_63_3; static int32_t g_71 = 0L; static int8_t g_121 = 0;\n"
     "static uint16_t g_126[3] ; static uint16_t g_126_1; static int32_t g_129[4] ;\n"
     "static int32_t g_129_2 = -1; static uint32_t g_139 = 4294967295UL;\n"
     "static uint32_t g_141 = 0x945A8A01L; static int16_t g_202 = 1L;\n"
     "static int8_t g_223 = 0; int32_t func_17_p_18 = 1; int64_t func_17_p_19;\n"
     "int32_t func_17_p_20; uint64_t func_17_p_21; uint32_t func_17_p_22 = 7;\n"
     "void func_17(void) { lbl_390: if (g_126) { uint32_t *l_142 = 0;\n"
     "int32_t l_181 = 0xD4BFA962L; uint32_t *l_210 = 0; int32_t l_246[4]; int32_t l_246_0;\n"
     "int i; i = 0; for (i; i < 4; i++) l_246_0 = 1L; if ((0 , func_17_p_18)) {\n"
     "uint16_t l_166 = 0UL; uint32_t l_251[3]; uint32_t l_251_0; i = 0; for (i; i < 3;\n"
     "i++) l_251_0 = 0xA865AC17L; if ((0 >= 0UL)) { uint32_t *l_203[5] ;\n"
     "uint32_t *l_203_3 = 0; int32_t *l_204 = &g_129_2;\n"
     "(*l_204) &= ((func_17_p_22 | g_63_3) & (((safe_add_func_uint16_t_u_u(((!((0 <= (((- "
     "(safe_lshift_func_uint8_t_u_u((safe_rshift_func_uint8_t_u_s(((safe_mul_func_int8_t_s_s(((g_"
     "126_1 = l_181) <= 0x3CA1L))) >= func_17_p_21))))))) , 0)) < 0x09L)) >= func_17_p_22))) , "
     "l_203_3) == l_142));\n"
     "} if (((0 ? 0 : 0))) { uint8_t ***l_257; i = 0; for (i; i < 1; i++) l_257 = 0;\n"
     "func_17_p_19; } } } } int main(void) { func_17();\n"
     "return (int)(g_129_2 + g_126_1 + g_71) & 0xff; }\n"},
};

// One case per program, so that the shards of the test share them out.
class ProgramResults : public kvtest::GccAndKit<::testing::TestWithParam<Program>> {};

// The body hands the row over and leaves the building, running and comparing to
// expectProgramRunsAsGccs, while kit comes from the fixture. The file name travels with the source
// because its extension picks the language, so a C++ row such as the one with int a = next(1) must
// not be stored under p.c, where C rejects a call in a global's initialiser.
TEST_P(ProgramResults, KvrunGivesTheResultOfGccsBuild) {
    const Program &program = GetParam();
    SCOPED_TRACE(program.what);
    // Source names repeat from row to row, so the directory, not the name, is what keeps the files
    // of different cases apart.
    kvtest::ScratchDir dir("programs");
    // The last argument holds an option of gcc's. Without it, gcc guards the first initialisation
    // of a static local, as in once(), with calls into the C++ runtime library, which the plain
    // gcc driver does not link by default.
    kvtest::expectProgramRunsAsGccs(kit, dir, program.file, program.source, false,
                                    "-fno-threadsafe-statics ");
}

// Cases are numbered by position from 0, so the recursion row is
// Programs/ProgramResults.KvrunGivesTheResultOfGccsBuild/0. A row inserted in the middle renumbers
// those after it, which matters to a filter that selects by number and to how shards divide the
// cases.
INSTANTIATE_TEST_SUITE_P(Programs, ProgramResults, ::testing::ValuesIn(programs));

// C programs with old-style definitions, which only the C dialect takes: kvcpp -Tc at each level,
// kvasm and the linker build each, and kvrun must give the result of gcc's build.
const Program oldStylePrograms[] = {
    {"old-style parameter declarations with a storage class or qualifier before a typedef name "
     "or a tag, and a register variable with a computed initialiser",
     "typedef double D;\nstruct s { int v; };\n"
     "int f(x) const D x; { return x * 2 > 4.5; }\n"
     "int g(p) register struct s *p; { return p->v; }\n"
     "int h(n) register int n; { register int k = n + 1; return k; }\n"
     "int main(void) { struct s t; t.v = 5; return f(2.5) + g(&t) * 10 + h(3) * 100 - 400; }\n"},
    {"an old-style float parameter arrives as a double from an unprototyped call",
     "float fx();\nint fy();\nint fw();\n"
     "int main(void) { float fx(); return (int)(fx(1.5f) * 4.0f) + fy(2.5f, 3.0f) + fw(); }\n"
     "float fx(x) float x; { return x * 3; }\n"
     "int fy(a, b) register float a; const float b; { return (int)(a * b + 0.5f); }\n"
     "int fw(void) { float fx(); return (int)fx(2.0f) * 10; }\n"},
};

// Its own fixture type lets the steps be written out in the test body, since these sources go to
// kvcpp directly instead of through kvcc.
class OldStylePrograms : public kvtest::GccAndKit<::testing::TestWithParam<Program>> {};

// The host's result is taken once and then compared with a fresh compile, assembly, link and run
// at each level. By hand, the first row gives 51: f(2.5) compares 5 with 4.5 and yields 1, g(&t) *
// 10 is 50, and h(3) * 100 is the 400 taken off again. The second gives 86: fx(1.5f) * 4 is 18, fy
// rounds 7.5 to 8, and fw returns 60. There the unprototyped call passes a double that fx must
// narrow to float before using it.
TEST_P(OldStylePrograms, KvrunGivesTheResultOfGccsBuild) {
    const Program &program = GetParam();
    SCOPED_TRACE(program.what);
    kvtest::ScratchDir dir("oldstyle");
    // The kvcpp command below spells out p.c, so a row added to oldStylePrograms has to keep the
    // default file name.
    const std::string source = dir / program.file;
    kvtest::writeBytes(source, program.source);
    // The build must succeed before hostResult is asked for a result, because that call gets just
    // the directory and depends on the program left there. The assertion ends the case if gcc
    // refuses the source.
    ASSERT_EQ(kvtest::gccBuild(dir, source, ""), 0);
    const int expected = kvtest::hostResult(dir);
    // These are kvcpp's own spellings of the levels, unlike the -O1 and -O2 given to kvcc. All
    // three share one directory, so each pass replaces the p.asm of the pass before.
    for (const char *level : {"-OPT0", "-OPT1", "-OPT2"}) {
        // Nests inside the trace of program.what, so a failure reports both the program and the
        // level.
        SCOPED_TRACE(level);
        // The cd comes first because p.c and the output p.asm are relative names. Paths are quoted
        // since the text goes through a shell. Only standard output is discarded, so anything
        // written to the error stream still reaches the test's log.
        ASSERT_EQ(kvtest::status("cd " + kvtest::quoted(dir.path()) + " && " + kit.env() +
                                 kit.tool("kvcpp") + " -nologo -Tc " + level + " -DKV2103 -I" +
                                 kvtest::quoted(kit.path + "/include") + " p.c -Op.asm >/dev/null"),
                  0);
        // The order is fixed: the assembler needs kvcpp's p.asm, the linker needs the assembler's
        // output, and kvrun needs the linked program. Each step is an ASSERT because the calls
        // name only the directory: going on after a failed step at -OPT1 could run what -OPT0 left
        // behind and report a match.
        ASSERT_EQ(kit.kvasm(dir), 0);
        ASSERT_EQ(kit.link(dir), 0);
        // A mismatch is recorded without leaving the loop, so one run shows which of the levels
        // disagree.
        EXPECT_EQ(kit.kvrun(dir), expected);
    }
}

// The prefix Programs can be used again because the full name also contains the fixture's name.
// The two rows become cases 0 and 1.
INSTANTIATE_TEST_SUITE_P(Programs, OldStylePrograms, ::testing::ValuesIn(oldStylePrograms));

// A structure named only by a typedef links by that name: one unit declares other unnamed
// structures before it, the other none, and kvcc's build of the two runs as g++'s does.
class TypedefNamedStructures : public kvtest::GccAndKit<> {};

// The link is the real check. S is the third unnamed structure or union in main.cpp and the first
// in get.cpp, so a symbol for get(S *) built from a count of unnamed types would differ between
// the units and stay unresolved. With the typedef's name in the symbol, the call reaches get,
// which returns 5 + 1, and the program's result is 6.
TEST_F(TypedefNamedStructures, LinkAcrossUnitsByTheTypedefsName) {
    kvtest::ScratchDir dir("typedefnamed");
    // Pasted into both units as text, so each defines S for itself with the same tokens, just as
    // including a shared header would.
    const char *header = "typedef struct { int a; } S;\nint get(S *p);\n";
    // The two unnamed types have to stand before the header text, since they are what shifts the
    // position of S in this unit. The first literal is wrapped in std::string because two
    // character pointers cannot be added.
    kvtest::writeBytes(dir / "main.cpp", std::string("struct { int z; } first;\n"
                                                     "union { int u; } second;\n") +
                                             header +
                                             "int main() { S s; s.a = 5; return get(&s); }\n");
    // Nothing unnamed precedes the header here, which makes this unit the counterpart of main.cpp.
    // Adding such a declaration would weaken the contrast between the two.
    kvtest::writeBytes(dir / "get.cpp",
                       std::string(header) + "int get(S *p) { return p->a + 1; }\n");
    // One string serves both compilers, so g++ and kvcc get the same files in the same order.
    const std::string sources =
        kvtest::quoted(dir / "main.cpp") + " " + kvtest::quoted(dir / "get.cpp");
    // The output is called host because hostResult receives only the directory and must find the
    // program there. The -w option keeps warnings out of the log.
    ASSERT_EQ(kvtest::status("g++ -w -o " + kvtest::quoted(dir / "host") + " " + sources), 0);
    const int expected = kvtest::hostResult(dir);
    // A function name that differs between the units would make this command fail at its link
    // step, so the test would stop here and not at the comparison below. The program is named
    // p.abs inside dir because kvrun is given the directory alone. The cd keeps files that kvcc
    // writes under relative names in the scratch directory.
    ASSERT_EQ(kvtest::status("cd " + kvtest::quoted(dir.path()) + " && " + kit.env() +
                             kit.tool("kvcc") + " -2103 -o" + kvtest::quoted(dir / "p.abs") + " " +
                             sources + " >/dev/null"),
              0);
    // Linking alone would not show that both units agree on the layout of S; reading s.a back
    // through the pointer does.
    EXPECT_EQ(kit.kvrun(dir), expected);
}

// Debug information through the whole kit: two sources built with -g at every level run as
// gcc's build does, kvdump prints their debug entries, and the host's llvm-dwarfdump accepts
// the program's DWARF.
class ProgramDebugInfo : public kvtest::GccAndKit<> {};

// For each level the program is built, run, dumped and, where possible, verified, in that order,
// all from the same p.abs. The expected result is 131: the squares of 1 to 4 add up to 30, 'a'
// adds 97, scale converted to int adds 1, and w adds 3.
TEST_F(ProgramDebugInfo, KvdumpPrintsItAndLlvmDwarfdumpVerifiesIt) {
    // The verifier is optional. If the command is missing, the shell returns a non-zero status and
    // just the last check is left out, while the builds, runs and dumps still count. Both streams
    // are dropped so that the probe leaves no trace in the log.
    const bool haveVerifier = kvtest::status("llvm-dwarfdump --version >/dev/null 2>&1") == 0;
    kvtest::ScratchDir dir("debuginfo");
    // This unit supplies a static function, an array, and locals of char, int and long long. As
    // square is static and small, an optimiser may inline it, yet its name is still required in
    // the dump at each level.
    kvtest::writeBytes(dir / "main.c", "extern int add(int a, int b);\n"
                                       "int table[4] = {1, 2, 3, 4};\n"
                                       "static int square(int x) { int y = x * x; return y; }\n"
                                       "int main(void) {\n"
                                       "  char c = 'a'; long long w = 3; int s = 0, i;\n"
                                       "  for (i = 0; i < 4; i++) s += square(table[i]);\n"
                                       "  return add(s, c) + (int)w;\n"
                                       "}\n");
    // A second unit makes the linker combine the debug sections of two objects. Its double and its
    // pointer add types that main.c does not use, and scale also enters the result as 1.
    kvtest::writeBytes(dir / "add.c", "double scale = 1.5;\nint *first = 0;\n"
                                      "int add(int a, int b) { return a + b + (int)scale; }\n");
    const std::string sources =
        kvtest::quoted(dir / "main.c") + " " + kvtest::quoted(dir / "add.c");
    ASSERT_EQ(kvtest::status("gcc -w -o " + kvtest::quoted(dir / "host") + " " + sources), 0);
    // Taken once, outside the loop: neither debug information nor the level may change what the
    // program returns.
    const int expected = kvtest::hostResult(dir);
    // Already quoted for the shell, so it belongs in command lines only. Calls that open files
    // directly, such as readBytes, take the unquoted dir / name form.
    const std::string program = kvtest::quoted(dir / "p.abs");
    // The empty string stands for the default level. The others carry their own leading blank
    // because the level is appended straight after -g: " -O1" gives "-g -O1", and without the
    // blank it would run into the -g option.
    for (const char *level : {"", " -O1", " -O2"}) {
        SCOPED_TRACE(level);
        ASSERT_EQ(kvtest::status("cd " + kvtest::quoted(dir.path()) + " && " + kit.env() +
                                 kit.tool("kvcc") + " -2103 -g" + level + " -o" + program + " " +
                                 sources),
                  0);
        EXPECT_EQ(kit.kvrun(dir), expected);
        // The redirection is part of the argument text, and dump.txt is overwritten at each level.
        // The ASSERT keeps the searches below from reading the dump of an earlier level after a
        // failed kvdump.
        ASSERT_EQ(kit.run("kvdump", program + " >" + kvtest::quoted(dir / "dump.txt")), 0);
        const std::string dump = kvtest::readBytes(dir / "dump.txt");
        // Each text may occur anywhere in the dump, in any order. The last two are function names
        // from different sources, square from main.c and add from add.c, so both units have to
        // contribute entries. A missing text is printed with the failure, and the remaining ones
        // are still looked up.
        for (const char *text : {"Section .debug_info", "DW_TAG_compile_unit", "DW_TAG_subprogram",
                                 "DW_TAG_formal_parameter", "square", "add"})
            EXPECT_NE(dump.find(text), std::string::npos) << text;
        if (haveVerifier) {
            // The file redirection has to precede 2>&1, so that the error stream follows standard
            // output into verify.txt. The file is read back only when the check fails, because the
            // operands streamed into a gtest assertion are evaluated only then.
            EXPECT_EQ(kvtest::status("llvm-dwarfdump --verify " + program + " >" +
                                     kvtest::quoted(dir / "verify.txt") + " 2>&1"),
                      0)
                << kvtest::readBytes(dir / "verify.txt");
        }
    }
}

} // namespace

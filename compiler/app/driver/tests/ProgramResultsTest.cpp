// Whole C programs through the installed kit: kvcc compiles, assembles and links each, kvrun runs
// it, and its result is the exit status the host's gcc build of the same source gives (gcc serves
// only as the oracle; the test is skipped without it).

#include "testing/Scratch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/wait.h>

namespace {

struct Program {
    const char *what;
    const char *source;
    // The source's name: a .cpp source is C++ (for gcc too).
    const char *file = "p.c";
};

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
    {"shifts and bitwise operators",
     "int main(void) { int x = 0x1234; return ((x >> 4) & 0xff) ^ (x << 2 & 0x30) | 1; }\n"},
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
};

std::string quoted(const std::string &text) { return "'" + text + "'"; }

// The exit status of a shell command, -1 when it did not exit normally.
int status(const std::string &command) {
    const int raw = std::system(command.c_str());
    return raw != -1 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

TEST(ProgramResults, KvrunGivesTheResultOfGccsBuild) {
    if (status("gcc --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no host gcc to compare against";
    const char *kit = std::getenv("KORVANE");
    ASSERT_NE(kit, nullptr);
    const std::string env = "KORVANE=" + quoted(kit) + " ";
    for (const Program &program : programs) {
        SCOPED_TRACE(program.what);
        kvtest::ScratchDir dir("programs");
        const std::string source = dir / program.file;
        kvtest::writeBytes(source, program.source);
        ASSERT_EQ(status("gcc -w -fno-threadsafe-statics -o " + quoted(dir / "host") + " " +
                         quoted(source)),
                  0);
        const int expected = status(quoted(dir / "host"));
        // kvcc leaves the object file in the current folder: run it in the scratch folder.
        ASSERT_EQ(status("cd " + quoted(dir.path()) + " && " + env +
                         quoted(std::string(kit) + "/bin/kvcc") + " -2103 -o" +
                         quoted(dir / "p.abs") + " " + quoted(source)),
                  0);
        EXPECT_EQ(status(env + quoted(std::string(kit) + "/bin/kvrun") + " " +
                         quoted(dir / "p.abs") + " >/dev/null"),
                  expected);
    }
}

} // namespace

// Whole C programs through the installed kit: kvcc compiles, assembles and links each, kvrun runs
// it, and its result is the exit status the host's gcc build of the same source gives (gcc serves
// only as the oracle; the test is skipped without it).

#include "testing/Scratch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/wait.h>

namespace {

// Both compilers get the same source text; what only labels a failure through SCOPED_TRACE.
struct Program {
    const char *what;
    const char *source;
};

// A program reports through main's return value, of which the exit status keeps the low 8 bits, so
// a new row should return 0 to 255. The division row gives d = 14 + 2 = 16 and s = -14 - (-2) =
// -12, so 16 - 12 + 50 = 54.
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
};

// Keeps the shell from splitting or expanding a path; the text itself must hold no single quote,
// which would end the quoting.
std::string quoted(const std::string &text) { return "'" + text + "'"; }

// The exit status of a shell command, -1 when it did not exit normally.
int status(const std::string &command) {
    // std::system returns a wait status, not an exit code, hence the macros below; -1 means that
    // no child could be started.
    const int raw = std::system(command.c_str());
    // WEXITSTATUS yields 0 to 255, so -1 cannot be mistaken for a program's own result.
    return raw != -1 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

TEST(ProgramResults, KvrunGivesTheResultOfGccsBuild) {
    // The shell itself exits with 127 when it finds no gcc, so a missing compiler also ends in the
    // skip.
    if (status("gcc --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no host gcc to compare against";
    // The null check must come before the strings below are built from kit.
    const char *kit = std::getenv("KORVANE");
    ASSERT_NE(kit, nullptr);
    // An assignment before a command sets the variable for that command alone; the trailing space
    // separates the two.
    const std::string env = "KORVANE=" + quoted(kit) + " ";
    for (const Program &program : programs) {
        SCOPED_TRACE(program.what);
        kvtest::ScratchDir dir("programs");
        kvtest::writeBytes(dir / "p.c", program.source);
        // A failed build ends the whole test here, whereas a wrong result below is recorded and
        // the next program still runs.
        ASSERT_EQ(status("gcc -w -o " + quoted(dir / "host") + " " + quoted(dir / "p.c")), 0);
        const int expected = status(quoted(dir / "host"));
        ASSERT_EQ(status(env + quoted(std::string(kit) + "/bin/kvcc") + " -2103 -o" +
                         quoted(dir / "p.abs") + " " + quoted(dir / "p.c")),
                  0);
        // Only the exit status is compared; standard output is dropped.
        EXPECT_EQ(status(env + quoted(std::string(kit) + "/bin/kvrun") + " " +
                         quoted(dir / "p.abs") + " >/dev/null"),
                  expected);
    }
}

} // namespace

// C programs with structures through the installed kit: kvcpp compiles each as C, kvasm and the
// linker build it against the run-time libraries, kvrun runs it, and its result is the exit status
// the host's gcc build of the same source gives (gcc serves only as the oracle; the test is
// skipped without it). kvcc is not used: it compiles .c sources as C++.

#include "testing/Scratch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/wait.h>

namespace {

struct Program {
    const char *what;
    const char *source;
};

const Program programs[] = {
    {"members through pointers, structure copies and a structure argument",
     "struct P { int a; int b; };\n"
     "struct Q { struct P p[2]; int c; };\n"
     "struct P g;\n"
     "int sum(struct P p) { return p.a + p.b; }\n"
     "int f(struct Q *q) { q->p[1] = q->p[0]; q->p[1].a += q->c;\n"
     "  return q->p[1].a * 10 + q->p[0].b; }\n"
     "int main(void) { struct P s; struct P t; struct Q q; struct P *p = &s;\n"
     "  s.a = 3; p->b = 4; t = s; t.b = 10; g = t;\n"
     "  q.p[0].a = 1; q.p[0].b = 2; q.c = 5;\n"
     "  return sum(t) + p->b + f(&q) + g.b; }\n"},
    {"structures laid over an int array, copied by subscript",
     "int buf[8];\n"
     "struct P { int a; int b; };\n"
     "int main(void) { struct P *p = (struct P *)buf; p->a = 3; p->b = 4;\n"
     "  p[1] = p[0]; p[1].b = 10; *(p + 2) = p[1];\n"
     "  return buf[2] + buf[3] * 2 + buf[5] + p[2].a; }\n"},
};

std::string quoted(const std::string &text) { return "'" + text + "'"; }

// The exit status of a shell command, -1 when it did not exit normally.
int status(const std::string &command) {
    const int raw = std::system(command.c_str());
    return raw != -1 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

TEST(StructPrograms, KvrunGivesTheResultOfGccsBuild) {
    if (status("gcc --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no host gcc to compare against";
    const char *kitPath = std::getenv("KORVANE");
    ASSERT_NE(kitPath, nullptr);
    const std::string kit = kitPath;
    const std::string env = "KORVANE=" + quoted(kit) + " ";
    const std::string bin = kit + "/bin/";
    for (const Program &program : programs) {
        SCOPED_TRACE(program.what);
        kvtest::ScratchDir dir("structs");
        kvtest::writeBytes(dir / "p.c", program.source);
        ASSERT_EQ(status("gcc -w -o " + quoted(dir / "host") + " " + quoted(dir / "p.c")), 0);
        const int expected = status(quoted(dir / "host"));
        ASSERT_EQ(status(env + quoted(bin + "kvcpp") + " -nologo -Tc -DKV2103 -I" +
                         quoted(kit + "/include") + " " + quoted(dir / "p.c") + " -O" +
                         quoted(dir / "p.asm")),
                  0);
        ASSERT_EQ(status(env + quoted(bin + "kvasm") + " -q " + quoted(dir / "p.asm") + " -o" +
                         quoted(dir / "p.elf")),
                  0);
        ASSERT_EQ(status(env + quoted(bin + "linker") + " -q -o" + quoted(dir / "p.abs") + " -l" +
                         quoted(kit + "/lib") + " " + quoted(dir / "p.elf") +
                         " cxxrt.lib kvcrt.lib"),
                  0);
        EXPECT_EQ(
            status(env + quoted(bin + "kvrun") + " " + quoted(dir / "p.abs") + " >/dev/null 2>&1"),
            expected);
    }
}

} // namespace

// C programs with structures through the installed kit: kvcpp compiles each as C, kvasm and the
// linker build it against the run-time libraries, kvrun runs it, and its result is the exit status
// the host's gcc build of the same source gives (gcc serves only as the oracle; the test is
// skipped without it). kvcc is not used: it compiles .c sources as C++.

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

using kvtest::quoted;

class StructPrograms : public kvtest::GccAndKit<> {};

TEST_F(StructPrograms, KvrunGivesTheResultOfGccsBuild) {
    for (const Program &program : programs) {
        SCOPED_TRACE(program.what);
        kvtest::ScratchDir dir("structs");
        kvtest::writeBytes(dir / "p.c", program.source);
        ASSERT_EQ(kvtest::gccBuild(dir, dir / "p.c"), 0);
        const int expected = kvtest::hostResult(dir);
        ASSERT_EQ(kit.run("kvcpp", "-nologo -Tc -DKV2103 -I" + quoted(kit.path + "/include") + " " +
                                       quoted(dir / "p.c") + " -O" + quoted(dir / "p.asm")),
                  0);
        ASSERT_EQ(kit.kvasm(dir), 0);
        ASSERT_EQ(kit.link(dir), 0);
        EXPECT_EQ(kit.kvrun(dir, " >/dev/null 2>&1"), expected);
    }
}

} // namespace

// dbgcli over the symbol fixture: a stop in nested calls on the emulator with locals, globals,
// values, a typed write and the call chain's signatures; the same program stood at a PC over a
// memory image through the test chip; and a C program built by the installed kvcc -g (KORVANE
// names the kit), stopped in a function and run to its end, at -O0 and -O2, one whose
// bit-fields are read and written, and ones whose variable-length arrays and over-aligned local
// are read and written.
#include "debugger/kvdbg/tests/RunCli.h"
#include "debugger/kvdbg/tests/Symbols.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

using namespace kvdbgtest;

TEST(Dbgcli, StopInNestedCalls) {
    kvtest::ScratchDir dir("dbgcli");
    std::string program = dir / "p.abs";
    writeProgram(program, symbolProgram(dir.path()));
    std::string out = runCli(program,
                             "break f.c:22\nrun\nwhere\nlocals\nprint 0x1F\nset m = 0x55\n"
                             "print m\nset p = 0x1234\nprint p\nprint nothing\nprint m+1\n",
                             dir);
    for (const char *expected : {
             "breakpoint at 0x304\n",
             "stopped at 0x304 line 22\n",
             // The emulator fills memory nobody wrote with 0xbbbbbbbb.
             "#0 0x304 int g( int * p = 0xbbbbbbbb, int m = 0x00000777 ) at f.c:22\n",
             "#1 0x206 void f( int n = 0xbbbbbbbb ) at f.c:12\n",
             "#2 0x116 int main(  void ) at main.c:6\n",
             "#3 0x106 ??\n",
             "int * p = 0xbbbbbbbb\nint m = 0x00000777\n",
             "0x1F = 0x0000001f\n",
             "> print m\nm = 0x00000055\n",
             "> print p\np = 0x00001234\n",
             "error: this path not yet realised\n",
             "error: can't find variable 'nothing'\n",
         })
        EXPECT_NE(out.find(expected), std::string::npos) << expected << "\n--- output:\n" << out;
}

TEST(Dbgcli, StandsAtAPcOverAnImage) {
    kvtest::ScratchDir dir("dbgcli");
    std::string program = dir / "p.abs";
    writeProgram(program, symbolProgram(dir.path()));
    // Words from 0: gi (0x1000) = 7, gs.a = 5, gs's second word holds the bit-fields.
    Bytes image;
    for (uint32_t at = 0; at < 0x1012; ++at)
        image.u32(at == 0x1000 ? 7 : at == 0x1010 ? 5 : at == 0x1011 ? 0xA0000ABC : 0);
    kvtest::writeBytes(dir / "image.bin", image.data());
    std::string out =
        runCli(program + " --image " + (dir / "image.bin") + " --pc 0x116 --reg AR7=0x8002",
               "globals\nprint gs.mid\nprint gs.neg\nset gs.lo = 3\nprint gs.mid\n"
               "where\n",
               dir);
    for (const char *expected : {
             "int gi = 0x00000007\n",
             "S gs = {...}\n",
             "float gf = 0.00000000e+00 (0x00000000)\n",
             "gs.mid = 0x000000ab\n",
             "gs.neg = 0xfffffffa\n",
             "gs.lo = 0x00000003\n",
             "#0 0x116 int main(  void ) at main.c:6\n",
         })
        EXPECT_NE(out.find(expected), std::string::npos) << expected << "\n--- output:\n" << out;
    EXPECT_NE(out.find("gs.mid = 0x000000ab\n> where"), std::string::npos) << out;
}

// work(5) is called through a pointer, so that -O2 keeps it apart from main; at line 18 every
// value below is in place. The program's result is 65.
const char kWork[] = R"(struct P { int x; int y; };
struct T { int a; struct P u; };
int g = 7;
int arr[3] = {10, 20, 30};
struct T gt = {1, {2, 3}};

int keep(struct T *s, int *v) { return s->u.y + v[1]; }

int work(int n) {
    int t = n + 1;
    int v[2];
    struct T s;
    v[0] = t;
    v[1] = t * 2;
    s.a = n;
    s.u.x = t;
    s.u.y = v[1] + 1;
    g = keep(&s, v) + g;
    return g + arr[2] + gt.u.y;
}

int (*volatile call)(int) = work;

int main(void) { return call(5); }
)";

TEST(Dbgcli, ShowsTheValuesOfAKvccProgram) {
    const char *kit = std::getenv("KORVANE");
    ASSERT_NE(kit, nullptr);
    for (const char *level : {"-O0", "-O2"}) {
        SCOPED_TRACE(level);
        kvtest::ScratchDir dir("dbgcli-kvcc");
        kvtest::writeBytes(dir / "w.c", kWork);
        std::string build = "cd '" + dir.path() + "' && KORVANE='" + kit + "' '" + kit +
                            "/bin/kvcc' -2103 -g " + level + " -ow.abs w.c >/dev/null 2>&1";
        ASSERT_EQ(std::system(build.c_str()), 0) << build;
        std::string out = runCli(dir / "w.abs",
                                 "break w.c:18\nrun\nwhere\nlocals\nprint s.a\nprint s.u.x\n"
                                 "print s.u.y\nprint v[0]\nprint v[1]\nprint arr[2]\n"
                                 "print gt.u.y\nprint g\nrun\n",
                                 dir);
        for (const char *expected : {
                 " line 18\n",
                 "int work( int n = 0x00000005 ) at w.c:18\n",
                 "int main(  void ) at w.c:24\n",
                 "int n = 0x00000005\n",
                 "int t = 0x00000006\n",
                 "s.a = 0x00000005\n",
                 "s.u.x = 0x00000006\n",
                 "s.u.y = 0x0000000d\n",
                 "v[0] = 0x00000006\n",
                 "v[1] = 0x0000000c\n",
                 "arr[2] = 0x0000001e\n",
                 "gt.u.y = 0x00000003\n",
                 "g = 0x00000007\n",
                 // The end-of-program breakpoint six words after the entry ends the second run.
                 ", result 65\n",
             })
            EXPECT_NE(out.find(expected), std::string::npos) << expected << "\n--- output:\n"
                                                             << out;
        EXPECT_EQ(out.find("error"), std::string::npos) << out;
    }
}

// Three bit-fields share a word with their neighbours: each reads as its own bits (a signed one
// sign-extended), and a write changes only the field's bits, cut to its width. The result shows
// the writes in the program: (1 - 1 + 300 + 9) + (5 - 3 + 1000 + 77).
const char kFlags[] = R"(struct Flags { unsigned a : 3; int b : 5; unsigned c : 12; int whole; };
struct Flags g = {5, -3, 1000, 77};

int use(struct Flags *f) { return f->a + f->b + f->c + f->whole; }

int main(void) {
    struct Flags local = {2, 7, 300, 9};
    return use(&local) + use(&g);
}
)";

TEST(Dbgcli, ReadsAndWritesTheBitFieldsOfAKvccProgram) {
    const char *kit = std::getenv("KORVANE");
    ASSERT_NE(kit, nullptr);
    kvtest::ScratchDir dir("dbgcli-bits");
    kvtest::writeBytes(dir / "b.c", kFlags);
    std::string build = "cd '" + dir.path() + "' && KORVANE='" + kit + "' '" + kit +
                        "/bin/kvcc' -2103 -g -O0 -ob.abs b.c >/dev/null 2>&1";
    ASSERT_EQ(std::system(build.c_str()), 0) << build;
    std::string out = runCli(dir / "b.abs",
                             "break b.c:8\nrun\nprint local.a\nprint local.b\nprint local.c\n"
                             "print g.b\nprint g.c\nset local.b = -1\nset local.a = 9\n"
                             "print local.a\nprint local.b\nprint local.c\nprint local.whole\n"
                             "run\n",
                             dir);
    for (const char *expected : {
             " line 8\n",
             "> print local.a\nlocal.a = 0x00000002\n",
             "> print local.b\nlocal.b = 0x00000007\n",
             "> print local.c\nlocal.c = 0x0000012c\n",
             "> print g.b\ng.b = 0xfffffffd\n",
             "> print g.c\ng.c = 0x000003e8\n",
             "> print local.a\nlocal.a = 0x00000001\n",
             "> print local.b\nlocal.b = 0xffffffff\n",
             "> print local.c\nlocal.c = 0x0000012c\n> print local.whole\nlocal.whole = "
             "0x00000009\n",
             ", result 1388\n",
         })
        EXPECT_NE(out.find(expected), std::string::npos) << expected << "\n--- output:\n" << out;
    EXPECT_EQ(out.find("error"), std::string::npos) << out;
}

// A variable-length array and one whose rows are: their slots hold where they start on the
// stack. Elements are read and written through that address; the program's result shows the
// write: 5 + (11 + 7 + 33 + 44).
const char kVariableArrays[] = R"(int sum(int n, int m) {
    int a[n];
    for (int i = 0; i < n; i++)
        a[i] = (i + 1) * 11;
    double d[m][2];
    d[m - 1][1] = 2.5;
    int total = (int)(d[m - 1][1] * 2);
    for (int i = 0; i < n; i++)
        total += a[i];
    return total;
}
int (*volatile call)(int, int) = sum;
int main(void) { return call(4, 3); }
)";

TEST(Dbgcli, ReadsAndWritesTheElementsOfVariableLengthArrays) {
    const char *kit = std::getenv("KORVANE");
    ASSERT_NE(kit, nullptr);
    for (const char *level : {"-OPT0", "-OPT2"}) {
        SCOPED_TRACE(level);
        kvtest::ScratchDir dir("dbgcli-vla");
        kvtest::writeBytes(dir / "v.c", kVariableArrays);
        const std::string bin = std::string(kit) + "/bin/";
        const std::string include = " -I'" + std::string(kit) + "/include'";
        std::string build = "cd '" + dir.path() + "' && export KORVANE='" + kit + "' && '" + bin +
                            "kvcpp' -nologo -Tc99 -DKV2103 -debug " + level + include +
                            " v.c -Ov.asm && '" + bin + "kvasm' -q" + include +
                            " v.asm -ov.elf && '" + bin + "linker' -q -d1 -ov.abs -l'" + kit +
                            "/lib' v.elf cxxrt.lib kvcrt.lib >/dev/null 2>&1";
        ASSERT_EQ(std::system(build.c_str()), 0) << build;
        std::string out = runCli(dir / "v.abs",
                                 "break v.c:8\nrun\nlocals\nprint a[0]\nprint a[3]\n"
                                 "set a[1] = 7\nprint a[1]\nprint d[2][1]\nrun\n",
                                 dir);
        for (const char *expected : {
                 " line 8\n",
                 "int[] a = { (array) }\n",
                 "> print a[0]\na[0] = 0x0000000b\n",
                 "> print a[3]\na[3] = 0x0000002c\n",
                 "> print a[1]\na[1] = 0x00000007\n",
                 "d[2][1] = 2.5000000000000000e+00",
                 ", result 100\n",
             })
            EXPECT_NE(out.find(expected), std::string::npos) << expected << "\n--- output:\n"
                                                             << out;
        EXPECT_EQ(out.find("error"), std::string::npos) << out;
    }
}

// An array aligned above the frame's two words lies at the slot's first multiple of eight, not
// at the slot's start: it is read there, and a write reaches the program (11 + (40 + 6 + 1)).
const char kAligned[] = R"(int use(int *p, int n) { return p[0] + p[1] + n; }
int (*volatile call)(int *, int) = use;
int main() {
    int pad = 1;
    alignas(8) int pair[2] = {5, 6};
    int r = call(pair, 0);
    return r + call(pair, pad);
}
)";

TEST(Dbgcli, ReadsAndWritesAnOverAlignedLocal) {
    const char *kit = std::getenv("KORVANE");
    ASSERT_NE(kit, nullptr);
    for (const char *level : {"-O0", "-O2"}) {
        SCOPED_TRACE(level);
        kvtest::ScratchDir dir("dbgcli-aligned");
        kvtest::writeBytes(dir / "al.cpp", kAligned);
        std::string build = "cd '" + dir.path() + "' && KORVANE='" + kit + "' '" + kit +
                            "/bin/kvcc' -2103 -g " + level + " -oal.abs al.cpp >/dev/null 2>&1";
        ASSERT_EQ(std::system(build.c_str()), 0) << build;
        std::string out = runCli(dir / "al.abs",
                                 "break al.cpp:7\nrun\nprint pair[0]\nprint pair[1]\n"
                                 "set pair[0] = 40\nrun\n",
                                 dir);
        for (const char *expected : {
                 " line 7\n",
                 "> print pair[0]\npair[0] = 0x00000005\n",
                 "> print pair[1]\npair[1] = 0x00000006\n",
                 ", result 58\n",
             })
            EXPECT_NE(out.find(expected), std::string::npos) << expected << "\n--- output:\n"
                                                             << out;
        EXPECT_EQ(out.find("error"), std::string::npos) << out;
    }
}

} // namespace

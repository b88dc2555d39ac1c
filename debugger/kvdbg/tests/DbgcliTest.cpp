// dbgcli over the symbol fixture: a stop in nested calls on the emulator with locals, globals,
// values, a typed write and the call chain's signatures; and the same program stood at a PC
// over a memory image through the test chip.
#include "debugger/kvdbg/tests/RunCli.h"
#include "debugger/kvdbg/tests/Symbols.h"

#include <gtest/gtest.h>

#include <cstdio>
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

} // namespace

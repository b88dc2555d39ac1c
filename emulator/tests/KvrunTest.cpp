// kvrun on programs written with the object-file library: results, exit codes, options and
// messages. The tool runs from the kit's bin directory, as a user runs it.
#include "emulator/tests/Encode.h"
#include "emulator/tests/ProgramFile.h"
#include "testing/Process.h"
#include "testing/Scratch.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

using namespace enc;
namespace fs = std::filesystem;

using Outcome = kvtest::Outcome;

// GoogleTest builds a new fixture for each test, so each one gets its own scratch directory.
// scratch must stay declared before dir, whose initialiser reads its path.
struct Kvrun : ::testing::Test {
    kvtest::ScratchDir scratch{"kvrun"};
    fs::path dir = scratch.path();

    // Runs kvrun in the test directory with the arguments (a shell word list), its standard
    // error mixed into its output.
    Outcome run(const std::string &args) {
        const char *kit = std::getenv("KORVANE");
        kvtest::RunOptions options;
        options.dir = dir.string();
        // The tool's path is quoted so that spaces in it survive, while args stays outside the
        // quotes for the shell to split into options and file name.
        return kvtest::shell("'" + std::string(kit ? kit : ".") + "/bin/kvrun' " + args + " 2>&1",
                             options);
    }
    // Takes a bare name inside the test directory. run() uses the same name, which is why the
    // expected messages start with it and not with a full path.
    void write(const char *name, const ProgramSpec &spec) {
        writeProgram((dir / name).string(), spec);
    }
};

// A zero result is silent and exits with 0. Otherwise the exit code is the low byte of the result,
// as with 0x101 giving 1, unless that byte is zero: 256 and 0x12345600 give 255, so a failing
// program never looks successful to the shell. The message shows the result as a signed number and
// in hex.
TEST_F(Kvrun, ResultsAndExitCodes) {
    struct Case {
        uint32_t result;
        int exit;
        std::string out;
    };
    const Case cases[] = {
        {0, 0, ""},
        {5, 5, "p.abs: : WARNING: return 5 = 0x5\n"},
        {0xFFFFFFFF, 255, "p.abs: : WARNING: return -1 = 0xffffffff\n"},
        {256, 255, "p.abs: : WARNING: return 256 = 0x100\n"},
        {0x12345600, 255, "p.abs: : WARNING: return 305419776 = 0x12345600\n"},
        {0x101, 1, "p.abs: : WARNING: return 257 = 0x101\n"},
    };
    for (const Case &k : cases) {
        write("p.abs", returning(k.result));
        Outcome r = run("p.abs");
        EXPECT_EQ(r.out, k.out) << k.result;
        EXPECT_EQ(r.exit, k.exit) << k.result;
    }
}

TEST_F(Kvrun, RegistersArePresetAndTheStackChecked) {
    // gr0 := ar7, which kvrun presets.
    ProgramSpec spec;
    spec.entry = 0x100;
    spec.segments = {{0x100, {move(16, 7), skip(), skip(), skip(), skip(), skip(), 0}}};
    write("p.abs", spec);
    Outcome plain = run("p.abs");
    EXPECT_EQ(plain.out, "p.abs: : WARNING: return -36844084 = 0xfdcdcdcc\n");
    // The exit code is again the low byte, here of the preset 0xFDCDCDCC.
    EXPECT_EQ(plain.exit, 0xCC);
    // ar7 := 0x41; with -S every later instruction warns of the odd stack pointer.
    spec.segments = {{0x100, {loadConst(16), 0x41, move(7, 16), skip(), skip(), skip(), 0}}};
    write("p.abs", spec);
    Outcome checked = run("-S p.abs");
    EXPECT_EQ(checked.out, "p.abs: 0x00000103 : WARNING: odd stack aligment\n"
                           "p.abs: 0x00000104 : WARNING: odd stack aligment\n"
                           "p.abs: 0x00000105 : WARNING: odd stack aligment\n"
                           "p.abs: : WARNING: return 65 = 0x41\n");
    EXPECT_EQ(checked.exit, 65);
}

TEST_F(Kvrun, BankSizeOption) {
    // gr0 := [0x1FFFF], beyond the default banks of 64000 words.
    ProgramSpec spec;
    spec.entry = 0;
    spec.segments = {
        {0, {loadStoreLong(0, 0, 16, false), 0x1FFFF, skip(), skip(), skip(), skip()}}};
    write("p.abs", spec);
    // Options are accepted after the file name as well as before it, and the size may be decimal
    // or hex.
    Outcome small = run("p.abs -m1000");
    EXPECT_EQ(small.out, "p.abs: 0: ERROR: Bad instruction reading instruction is out of bounds "
                         "for this model\n");
    EXPECT_EQ(small.exit, 1);
    // A bank of 0x20000 words has 0x1FFFF as its last address, so the load now succeeds. The
    // program never wrote that word; the result shows the 0xBBBBBBBB it holds at the start.
    Outcome large = run("-m0x20000 p.abs");
    EXPECT_EQ(large.out, "p.abs: : WARNING: return -1145324613 = 0xbbbbbbbb\n");
    EXPECT_EQ(large.exit, 0xBB);
}

TEST_F(Kvrun, SiliconBugCheckAndKV2104) {
    // A load followed by address arithmetic.
    ProgramSpec spec;
    spec.entry = 0;
    // The load fills words 0 and 1, so the arithmetic that triggers the warning is at 2. Setting
    // gr0 to 0 afterwards keeps the return warning out of the compared output.
    spec.segments = {{0,
                      {loadStoreLong(0, 0, 17, false), 0x10, addrArith(0, 1, 2), loadConst(16), 0,
                       skip(), skip()}}};
    write("p.abs", spec);
    EXPECT_EQ(run("-B p.abs").out,
              "p.abs: 0x00000002 : WARNING:  possible silicon bug 4 - (commands 3.1, 3.2)\n");
    // KV2104 mode silences this check, and giving -4 twice is accepted.
    EXPECT_EQ(run("-B -4 p.abs").out, "");
    EXPECT_EQ(run("-4 -4 p.abs").exit, 0);
}

// Failures before the start are reported as FATAL without an address and failures of an
// instruction as ERROR with one. Both exit with 1.
TEST_F(Kvrun, FailuresWhileLoadingAndRunning) {
    ProgramSpec other = returning(0);
    other.machine = 18;
    write("core3.abs", other);
    Outcome r = run("core3.abs");
    EXPECT_EQ(r.out, "core3.abs: : FATAL: DBG_UNI_EMULATOR: target and file have different "
                     "target machines\n");
    EXPECT_EQ(r.exit, 1);

    ProgramSpec far = returning(0);
    // The entry moves together with the segment, so the address beyond the 64000-word bank is the
    // only thing wrong.
    far.segments[0].address = 70000;
    far.entry = 70000;
    write("far.abs", far);
    EXPECT_EQ(run("far.abs").out,
              "far.abs: : FATAL: DBG_UNI_EMULATOR: program can not fit in memory\n");

    ProgramSpec cut = returning(0);
    cut.tweak = [](Elf32_Phdr *p) {
        // The segment now claims 0x1000 bytes, far more than the small file contains. The memory
        // size is raised with it so that it does not fall below the file size.
        p[0].p_filesz = 0x1000;
        p[0].p_memsz = 0x1000;
    };
    write("cut.abs", cut);
    EXPECT_EQ(run("cut.abs").out, "cut.abs: : FATAL: Elf Error - can not load program segment\n");

    ProgramSpec bad = returning(0);
    // Word 2 is the first skip after the two-word constant load, so the fault is at 0x100 + 2,
    // printed as hex without a prefix.
    bad.segments[0].words[2] = 0x10200000u;
    write("bad.abs", bad);
    r = run("bad.abs");
    EXPECT_EQ(r.out, "bad.abs: 102: ERROR: Bad instruction emulator error: illegal instruction( "
                     "reserved/prohibited bit combination &etc. )\n\n");
    EXPECT_EQ(r.exit, 1);
}

TEST_F(Kvrun, RefusesProgramHeadersItCannotTrust) {
    // A program header table whose entries are not the 32 bytes of an ELF32 program header.
    for (unsigned size : {0u, 8u, 33u}) {
        write("p.abs", returning(0));
        // Opening for both input and output keeps the existing contents, so only the two patched
        // bytes change.
        std::fstream file(dir / "p.abs", std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(42); // e_phentsize, little-endian
        file.put(char(size)).put(0);
        // Closing flushes the patch to disk before the tool reads the file.
        file.close();
        Outcome r = run("p.abs");
        EXPECT_EQ(r.out, "p.abs: : FATAL: DBG_UNI_EMULATOR: common error in debugger\n") << size;
        EXPECT_EQ(r.exit, 1) << size;
    }

    // A later loadable segment over the start code is refused; one right after it is loaded.
    ProgramSpec overlap = returning(7);
    // The start code is eight words, 0x100 to 0x107, so this segment shares just the last of them.
    // Starting at 0x108 instead, it touches nothing and the program returns 7 as usual.
    overlap.segments.push_back({0x107, {0, 0}});
    write("p.abs", overlap);
    Outcome r = run("p.abs");
    EXPECT_EQ(r.out, "p.abs: : FATAL: DBG_UNI_EMULATOR: common error in debugger\n");
    EXPECT_EQ(r.exit, 1);
    ProgramSpec after = returning(7);
    after.segments.push_back({0x108, {0, 0}});
    write("p.abs", after);
    EXPECT_EQ(run("p.abs").out, "p.abs: : WARNING: return 7 = 0x7\n");
}

} // namespace

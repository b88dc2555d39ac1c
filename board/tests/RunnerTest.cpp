// pb8810run on the simulated board: results and exit codes, messages, dumps and the options.
#include "board/tests/Scratch.h"
#include "emulator/tests/ProgramFile.h"
#include "testing/PlantedNode.h"
#include "testing/Scratch.h"

#include <gtest/gtest.h>

namespace {

class Runner : public ::testing::Test {
protected:
    Outcome run(const std::string &arguments, const char *boards = "1") {
        const char *kit = std::getenv("KORVANE");
        return runIn(scratch.dir, std::string("PB8810SIM=") + boards + " " + kit +
                                      "/bin/pb8810run " + arguments);
    }
    void program(const std::string &name, uint32_t result) {
        ProgramSpec spec = returning(result, 0x1000);
        spec.machine = EM_KV_GEN2;
        writeProgram(scratch.path(name), spec);
    }
    Scratch scratch;
};

const char kStart[] = "Start user program on processor...\n";

TEST_F(Runner, ResultsAndExitCodes) {
    struct Case {
        uint32_t result;
        int exit;
        const char *warning;
    } cases[] = {
        {0, 0, ""},
        {55, 55, "p.abs: : WARNING: return 55 = 0x37\n"},
        {0x100, 255, "p.abs: : WARNING: return 256 = 0x100\n"},
        {0xFFFFFFFFu, 255, "p.abs: : WARNING: return 4294967295 = 0xffffffff\n"},
    };
    for (const Case &c : cases) {
        program("p.abs", c.result);
        const Outcome o = run("p.abs");
        EXPECT_EQ(o.exit, c.exit) << c.result;
        EXPECT_EQ(o.out, std::string(kStart) + c.warning) << c.result;
    }
}

TEST_F(Runner, BoardFailures) {
    program("p.abs", 1);
    Outcome o = run("p.abs -b7");
    EXPECT_EQ(o.exit, 1);
    EXPECT_EQ(o.out, "ERROR: Invalid board number.\n");
    o = runIn(scratch.dir,
              std::string("env -u PB8810SIM ") + std::getenv("KORVANE") + "/bin/pb8810run p.abs");
    EXPECT_EQ(o.exit, 1);
    EXPECT_EQ(o.out, "ERROR: Can't open driver.\n");
    o = run("missing.abs");
    EXPECT_EQ(o.exit, 1);
    EXPECT_EQ(o.out, "missing.abs: : ERROR: Can't load program into board.\n");
    o = run("p.abs -b1", "2"); // the second board works as well
    EXPECT_EQ(o.exit, 1);
    EXPECT_EQ(o.out, std::string(kStart) + "p.abs: : WARNING: return 1 = 0x1\n");
}

TEST_F(Runner, TimeoutOfAProgramThatNeverEnds) {
    ProgramSpec spec;
    spec.machine = EM_KV_GEN2;
    spec.entry = 0x1000;
    // goto 0x1000 with its delay slots: the exit word at 0x1006 is never reached.
    spec.segments = {{0x1000,
                      {0x48270000, 0x1000, 0x50100000, 0x50100000, 0x50100000, 0x50100000,
                       0x50100000, 0x50100000}}};
    writeProgram(scratch.path("loop.abs"), spec);
    const Outcome o = run("loop.abs -t1");
    EXPECT_EQ(o.exit, 1);
    EXPECT_EQ(o.out, std::string(kStart) + "loop.abs: : ERROR: timeout for program 1 seconds.\n");
}

TEST_F(Runner, Dumps) {
    program("p.abs", 0);
    Outcome o = run("-c100 -e64 -s p.abs");
    EXPECT_EQ(o.exit, 0);
    EXPECT_EQ(o.out, std::string("Start Dump of shared Bank 0.\n") + kStart +
                         "Start Dump of shared Bank 0.\n");
    const std::string dms = readFile(scratch.path("p.dms"));
    EXPECT_EQ(dms.rfind("================================= Shared memory "
                        "=================================\n\n10000000: ",
                        0),
              0u);
    EXPECT_EQ(std::count(dms.begin(), dms.end(), '\n'), 14); // heading, empty line, 13 lines
    EXPECT_NE(dms.find("\n10000060: 0000000000000000 "), std::string::npos);
    EXPECT_EQ(dms.back(), ' ');
    EXPECT_EQ(readFile(scratch.path("p.dme")).size(), dms.size());

    o = run("-c2000000 -r -e p.abs");
    EXPECT_EQ(o.exit, 1);
    EXPECT_EQ(o.out, "Invalid dump size 2000000. Use default\nStart Dump of shared Bank 0.\n");
    const std::string dme = readFile(scratch.path("p.dme"));
    EXPECT_EQ(std::count(dme.begin(), dme.end(), '\n'), 0x100000 / 8 + 1);
    // 32-bit lines: eight words.
    EXPECT_NE(dme.find("\n10000008: 00000000 00000000 00000000 00000000 00000000 00000000 "
                       "00000000 00000000 \n"),
              std::string::npos);
}

TEST_F(Runner, DumpNames) {
    std::filesystem::create_directories(scratch.dir / "a.dir");
    program("plain", 0);
    program("a.dir/prog", 0);
    EXPECT_EQ(run("-c8 -r -s plain").exit, 1);
    EXPECT_TRUE(std::filesystem::exists(scratch.dir / "plain.dms"));
    EXPECT_EQ(run("-c8 -r -s a.dir/prog").exit, 1);
    EXPECT_TRUE(std::filesystem::exists(scratch.dir / "a.dir/prog.dms"));
}

// A dump file that names a node the run did not create is written in place and left there, and
// a dump that cannot be written is reported; it goes only when the run created its file.
TEST_F(Runner, DumpFilesAreNeverRemovedUnlessTheRunMadeThem) {
    using kvtest::NodeKind;
    program("p.abs", 0);
    for (NodeKind kind : {NodeKind::Device, NodeKind::Fifo, NodeKind::Link, NodeKind::ReadOnly})
        for (const char *limit : {"", "ulimit -f 1; "}) {
            SCOPED_TRACE(std::to_string(int(kind)) + limit);
            kvtest::ScratchDir outside;
            std::filesystem::remove(scratch.dir / "p.dms");
            kvtest::PlantedNode node(kind, scratch.path("p.dms"), outside.path());
            if (node.skipped())
                continue;
            runIn(scratch.dir, std::string("trap '' XFSZ; ") + limit + "PB8810SIM=1 timeout 20 " +
                                   std::getenv("KORVANE") + "/bin/pb8810run -c2000 -r -s p.abs");
            EXPECT_EQ(node.check(), "");
        }
    std::filesystem::remove(scratch.dir / "p.dms");
    const Outcome o =
        runIn(scratch.dir, std::string("trap '' XFSZ; ulimit -f 1; PB8810SIM=1 timeout 20 ") +
                               std::getenv("KORVANE") + "/bin/pb8810run -c2000 -r -s p.abs");
    EXPECT_EQ(o.exit, 1);
    EXPECT_EQ(o.out, "Start Dump of shared Bank 0.\nERROR: Can't write dump file p.dms.\n");
    EXPECT_FALSE(std::filesystem::exists(scratch.dir / "p.dms"));
}

} // namespace

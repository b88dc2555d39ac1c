// kvcc's tool runs, read back from stand-in tools that record their argument vectors.
//
// Each test gets a work directory with the stand-ins in bin/ (first and only kit entry of PATH),
// an empty fake kit root, and TMPDIR pointing at an empty directory, so that the private
// directory of temporary files can be seen and shown to be gone at the end. kvcc itself is the
// installed program of the kit under test.
#include "testing/PlantedNode.h"
#include "testing/Process.h"
#include "testing/Scratch.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

namespace kvcc::test {
namespace {

namespace fs = std::filesystem;

using Args = std::vector<std::string>;
using Outcome = kvtest::Outcome;
// Environment changes: a value sets the variable, nullopt removes it.
using EnvChanges = std::map<std::string, std::optional<std::string>>;

struct ToolRun {
    std::string path; // the program that ran
    std::string tool; // its name
    Args args;
};

const char *const tools[] = {"kvcpp", "kvpp", "kvfront", "kvgen", "kvasm", "linker"};

// A file's bytes; a file that is not there reads as empty (no tool ran).
std::string readFile(const fs::path &path) {
    return fs::exists(path) ? kvtest::readBytes(path) : std::string();
}

void writeFile(const fs::path &path, const std::string &text) {
    fs::create_directories(path.parent_path());
    kvtest::writeBytes(path, text);
}

class KvccTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char *kit = std::getenv("KORVANE");
        ASSERT_NE(kit, nullptr) << "the tests run with KORVANE naming the kit under test";
        realKit = kit;
        kvccProgram = realKit + "/bin/kvcc";
        work = scratch.path();
        fs::create_directories(work / "bin");
        fs::create_directories(work / "kit" / "bin");
        fs::create_directories(work / "tmp");
        for (const char *tool : tools)
            plant(work / "bin" / tool);
        env = {{"KORVANE", (work / "kit").string()},
               {"PATH", (work / "bin").string() + ":/usr/bin:/bin"},
               {"TMPDIR", (work / "tmp").string()},
               {"TMP", std::nullopt},
               {"TEMP", std::nullopt},
               {"KVCC_RECORD", (work / "record").string()},
               {"KVCC_FAIL", std::nullopt},
               {"KVCC_SLEEP", std::nullopt},
               {"KVCC_KILL", std::nullopt}};
    }

    // A copy of the stand-in under the name of the tool it stands for.
    void plant(const fs::path &path) {
        fs::copy_file(KVCC_STANDIN, path, fs::copy_options::overwrite_existing);
        fs::permissions(path, fs::perms::owner_all);
    }

    // kvcc run in the work directory with `env`; its standard output and error as one text.
    Outcome kvcc(const Args &args) {
        Args argv{kvccProgram};
        argv.insert(argv.end(), args.begin(), args.end());
        return kvtest::run(argv, options());
    }

    kvtest::RunOptions options() const {
        kvtest::RunOptions o;
        o.dir = work.string();
        o.joinErr = true;
        for (const auto &[name, value] : env)
            o.env.push_back(value ? name + "=" + *value : name);
        return o;
    }

    // The tool runs in order, with the private directory shown as "<tmp>".
    std::vector<ToolRun> runs() const {
        std::vector<ToolRun> result;
        std::istringstream in(hideTemp(readFile(work / "record")));
        std::string line;
        while (std::getline(in, line)) {
            if (line.rfind("== ", 0) == 0)
                result.push_back({line.substr(3), fs::path(line.substr(3)).filename(), {}});
            else if (!result.empty())
                result.back().args.push_back(line);
        }
        return result;
    }

    std::vector<std::string> toolSequence() const {
        std::vector<std::string> result;
        for (const ToolRun &run : runs())
            result.push_back(run.tool);
        return result;
    }

    std::string hideTemp(std::string text) const {
        std::string prefix = (work / "tmp").string() + "/kvcc-";
        for (size_t at; (at = text.find(prefix)) != std::string::npos;)
            text.replace(at, prefix.size() + 6, "<tmp>");
        return text;
    }

    bool tmpIsEmpty() const { return fs::is_empty(work / "tmp"); }

    kvtest::ScratchDir scratch{"kvcc-test"};
    std::string realKit;
    std::string kvccProgram;
    fs::path work;
    EnvChanges env;
};

TEST_F(KvccTest, DisplaysTheBuildOfACAndAnAssemblerSource) {
    env["KORVANE"] = "/k";
    Outcome o = kvcc({"-Snoexec", "a.c", "b.asm"});
    EXPECT_EQ(o.exit, 0);
    EXPECT_EQ(hideTemp(o.out), "kvcpp -nologo -except -rtti -inline -DKV2103 -I/k/include a.c "
                               "-O<tmp>/a.asm\n"
                               "kvasm -q -I/k/include <tmp>/a.asm -oa.elf\n"
                               "kvcpp -p -DKV2103 -I/k/include -c b.asm -O<tmp>/b.ac -p -u -pl\n"
                               "kvasm -q -I/k/include <tmp>/b.ac -ob.elf\n"
                               "linker -q -l/k/lib a.elf b.elf cxxrt.lib kvcrt.lib\n");
    EXPECT_TRUE(tmpIsEmpty());
    EXPECT_FALSE(fs::exists(work / "record"));
}

TEST_F(KvccTest, RunsEachToolInOrderWithItsArguments) {
    Outcome o = kvcc({"-g", "a.c", "b.asm", "lib.lib"});
    EXPECT_EQ(o.exit, 0) << o.out;
    EXPECT_EQ(o.out, "");
    std::string inc = "-I" + (work / "kit").string() + "/include";
    std::string lib = "-l" + (work / "kit").string() + "/lib";
    std::vector<ToolRun> r = runs();
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r[0].tool, "kvcpp");
    EXPECT_EQ(r[0].args, (Args{"-nologo", "-except", "-rtti", "-inline", "-DKV2103", inc, "-debug",
                               "a.c", "-O<tmp>/a.asm"}));
    EXPECT_EQ(r[1].tool, "kvasm");
    EXPECT_EQ(r[1].args, (Args{"-q", inc, "<tmp>/a.asm", "-oa.elf"}));
    EXPECT_EQ(r[2].tool, "kvcpp");
    EXPECT_EQ(r[2].args,
              (Args{"-p", "-DKV2103", inc, "-c", "b.asm", "-O<tmp>/b.ac", "-p", "-u", "-pl"}));
    EXPECT_EQ(r[3].tool, "kvasm");
    EXPECT_EQ(r[3].args, (Args{"-q", inc, "-ga", "<tmp>/b.ac", "-ob.elf"}));
    EXPECT_EQ(r[4].tool, "linker");
    EXPECT_EQ(r[4].args,
              (Args{"-q", lib, "-d1", "a.elf", "b.elf", "lib.lib", "cxxrt.lib", "kvcrt.lib"}));
    EXPECT_EQ(r[0].path, (work / "bin" / "kvcpp").string());
    EXPECT_TRUE(fs::exists(work / "a.elf"));
    EXPECT_TRUE(fs::exists(work / "b.elf"));
    EXPECT_TRUE(tmpIsEmpty());
}

// A failed run removes its output and drops its file from the later steps; every other file
// goes on, the link is skipped, and the exit status counts the failures.
TEST_F(KvccTest, FailedRunsAreCountedAndTheirOutputsRemoved) {
    struct Case {
        const char *fail;
        std::vector<std::string> sequence;
        int exitCode;
        std::vector<const char *> kept, removed;
    };
    const Case cases[] = {
        {"kvcpp@a.c", {"kvcpp", "kvcpp", "kvasm"}, 1, {"b.elf"}, {"a.elf"}},
        {"kvcpp@b.asm", {"kvcpp", "kvasm", "kvcpp"}, 1, {"a.elf"}, {"b.elf"}},
        {"kvasm@b.ac", {"kvcpp", "kvasm", "kvcpp", "kvasm"}, 1, {"a.elf"}, {"b.elf"}},
        {"kvasm", {"kvcpp", "kvasm", "kvcpp", "kvasm"}, 2, {}, {"a.elf", "b.elf"}},
        {"kvcpp", {"kvcpp", "kvcpp"}, 2, {}, {"a.elf", "b.elf"}},
        {"linker", {"kvcpp", "kvasm", "kvcpp", "kvasm", "linker"}, 1, {"a.elf", "b.elf"}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fail);
        fs::remove(work / "record");
        fs::remove(work / "a.elf");
        fs::remove(work / "b.elf");
        env["KVCC_FAIL"] = c.fail;
        Outcome o = kvcc({"a.c", "b.asm"});
        EXPECT_EQ(o.exit, c.exitCode);
        EXPECT_EQ(o.out, "");
        EXPECT_EQ(toolSequence(), c.sequence);
        for (const char *name : c.kept)
            EXPECT_TRUE(fs::exists(work / name)) << name;
        for (const char *name : c.removed)
            EXPECT_FALSE(fs::exists(work / name)) << name;
        EXPECT_TRUE(tmpIsEmpty());
    }
}

// The object of a failed step is a node that was there: kvcc leaves it, whatever it is.
TEST_F(KvccTest, AFailedStepLeavesTheNodeAtItsOutput) {
    using kvtest::NodeKind;
    for (NodeKind kind : {NodeKind::Device, NodeKind::Fifo, NodeKind::Link, NodeKind::ReadOnly})
        for (const char *fail : {"kvasm", "kvcpp"}) {
            SCOPED_TRACE(std::to_string(int(kind)) + fail);
            kvtest::ScratchDir outside;
            fs::remove(work / "b.elf");
            kvtest::PlantedNode node(kind, (work / "b.elf").string(), outside.path());
            if (node.skipped())
                continue;
            env["KVCC_FAIL"] = fail;
            Outcome o = kvcc({"-c", "b.asm"});
            EXPECT_EQ(o.exit, 1);
            EXPECT_EQ(node.check(), "");
        }
}

// A tool killed by a signal cannot report it: kvcc names the tool and the signal, and the run
// fails as any other, its output removed.
TEST_F(KvccTest, ToolKilledByASignalIsNamedAndCountedAsFailed) {
    for (const char *tool : {"kvcpp", "kvasm", "linker"}) {
        SCOPED_TRACE(tool);
        fs::remove(work / "record");
        fs::remove(work / "a.elf");
        env["KVCC_KILL"] = tool;
        Outcome o = kvcc({"a.c"});
        EXPECT_EQ(o.exit, 1);
        EXPECT_EQ(o.out, "kvcc: error: Tool '" + std::string(tool) + "' was killed by signal " +
                             std::to_string(SIGSEGV) + " (" + strsignal(SIGSEGV) + ")\n");
        EXPECT_EQ(fs::exists(work / "a.elf"), std::string(tool) == "linker");
        EXPECT_TRUE(tmpIsEmpty());
    }
}

TEST_F(KvccTest, FailureCountIsCappedAt255) {
    env["KVCC_FAIL"] = "kvcpp";
    Args sources;
    for (int i = 0; i < 256; ++i)
        sources.push_back(std::to_string(i) + "s.c");
    Outcome o = kvcc(sources);
    EXPECT_EQ(o.exit, 255);
    EXPECT_EQ(runs().size(), 256u);
}

TEST_F(KvccTest, OlderPathWritesEveryTemporaryApartFromItsInput) {
    writeFile(work / "x.cc", "int x;\n");
    Outcome o = kvcc({"-Ox", "x.cc"});
    EXPECT_EQ(o.exit, 0) << o.out;
    std::vector<ToolRun> r = runs();
    ASSERT_EQ(toolSequence(), (Args{"kvpp", "kvfront", "kvgen", "kvasm", "linker"}));
    EXPECT_EQ(r[0].args.end()[-2], "x.cc");
    EXPECT_EQ(r[0].args.back(), "<tmp>/x.cc");
    EXPECT_EQ(r[1].args.end()[-3], "-o");
    EXPECT_EQ(r[1].args.end()[-2], "<tmp>/x.ic");
    EXPECT_EQ(r[1].args.back(), "<tmp>/x.cc");
    EXPECT_EQ(r[2].args.end()[-2], "<tmp>/x.ic");
    EXPECT_EQ(r[2].args.back(), "-o<tmp>/x.asm");
    EXPECT_EQ(r[4].args.back(), "kvcrt.lib");
    EXPECT_EQ(readFile(work / "x.cc"), "int x;\n");
    EXPECT_TRUE(tmpIsEmpty());
}

TEST_F(KvccTest, HandWrittenAssemblyBesideTheSourceSurvives) {
    writeFile(work / "x.asm", "hand-written\n");
    Outcome o = kvcc({"x.c"});
    EXPECT_EQ(o.exit, 0) << o.out;
    EXPECT_EQ(readFile(work / "x.asm"), "hand-written\n");
    EXPECT_TRUE(fs::exists(work / "x.elf"));
}

TEST_F(KvccTest, RefusedCommandLineRunsNothing) {
    writeFile(work / "x.elf", "old\n");
    Outcome o = kvcc({"x.c", "x.elf"});
    EXPECT_EQ(o.exit, 255);
    EXPECT_EQ(o.out, "kvcc: error: Output file 'x.elf' would overwrite input file 'x.elf'.\n");
    EXPECT_FALSE(fs::exists(work / "record"));
    EXPECT_EQ(readFile(work / "x.elf"), "old\n");
    EXPECT_TRUE(tmpIsEmpty());
}

TEST_F(KvccTest, KeptTemporariesStayInTheirDirectory) {
    fs::create_directories(work / "kept");
    Outcome o = kvcc({"-Stmp=kept", "a.c", "b.asm"});
    EXPECT_EQ(o.exit, 0) << o.out;
    EXPECT_TRUE(fs::exists(work / "kept" / "a.asm"));
    EXPECT_TRUE(fs::exists(work / "kept" / "b.ac"));
    EXPECT_TRUE(tmpIsEmpty());
}

// Every path is one argument, unquoted, whatever spaces it holds and wherever it lies.
TEST_F(KvccTest, PathsWithSpacesAndAbsolutePathsAreSingleArguments) {
    fs::create_directories(work / "tmp" / "t d");
    env["TMPDIR"] = (work / "tmp" / "t d").string();
    std::string source = (work / "my src" / "a b.c").string();
    Outcome o = kvcc({"-Sc", "-Imy inc", source});
    EXPECT_EQ(o.exit, 0) << o.out;
    std::vector<ToolRun> r = runs();
    ASSERT_EQ(r.size(), 2u);
    std::string asmName = r[0].args.back();
    EXPECT_EQ(r[0].args.end()[-2], "-S" + source);
    EXPECT_EQ(r[0].args[1], "-Imy inc");
    EXPECT_EQ(asmName.rfind("-O" + (work / "tmp" / "t d").string() + "/kvcc-", 0), 0u);
    EXPECT_EQ(asmName.substr(asmName.size() - 8), "/a b.asm");
    EXPECT_EQ(r[1].args[1], "-Imy inc");
    EXPECT_EQ(r[1].args.end()[-2], asmName.substr(2));
    EXPECT_EQ(r[1].args.back(), "-oa b.elf");
    EXPECT_TRUE(fs::exists(work / "a b.elf"));
    EXPECT_TRUE(fs::is_empty(work / "tmp" / "t d"));
}

// kvcpp of the kit under test preprocesses an assembler source given by an absolute path with
// a space, into a temporary in a directory with a space; the kit's kvasm assembles it and the
// kit's linker links it into a.abs (no -o), with no fake tool run.
TEST_F(KvccTest, RealKvcppPreprocessesAnAbsoluteAssemblerSource) {
    if (access((realKit + "/bin/kvcpp").c_str(), X_OK) != 0)
        GTEST_SKIP() << "kvcpp is not built";
    fs::remove(work / "bin" / "kvcpp");
    env["KORVANE"] = realKit;
    fs::create_directories(work / "tmp" / "t d");
    env["TMPDIR"] = (work / "tmp" / "t d").string();
    fs::path source = work / "my src" / "b.asm";
    writeFile(source, "#define WORDS 7\ndata \".data\"\n\tlocal w : word = (WORDS);\n"
                      "end \".data\";\nglobal _start : label;\nbegin \".text\"\n<_start>\n"
                      "\tgoto _start;\nend \".text\";\n");
    Outcome o = kvcc({source.string()});
    EXPECT_EQ(o.exit, 0) << o.out;
    EXPECT_EQ(toolSequence(), Args{});
    EXPECT_TRUE(fs::exists(work / "a.abs"));
    std::string object = readFile(work / "b.elf");
    EXPECT_EQ(object.substr(0, 4), "\177ELF");
    EXPECT_NE(object.find(std::string("\7\0\0\0", 4)), std::string::npos);
    EXPECT_TRUE(fs::is_empty(work / "tmp" / "t d"));
}

TEST_F(KvccTest, ToolsComeFromTheKitThenFromAbsoluteSearchPathEntries) {
    writeFile(work / "kvasm", "#!/bin/sh\n: > PLANTED\n");
    fs::permissions(work / "kvasm", fs::perms::owner_all);
    plant(work / "kit" / "bin" / "linker");
    env["PATH"] = "::.:" + (work / "bin").string() + ":/usr/bin:/bin";
    Outcome o = kvcc({"-Snoasmpp", "a.asm"});
    EXPECT_EQ(o.exit, 0) << o.out;
    EXPECT_FALSE(fs::exists(work / "PLANTED"));
    std::vector<ToolRun> r = runs();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].path, (work / "bin" / "kvasm").string());
    EXPECT_EQ(r[1].path, (work / "kit" / "bin" / "linker").string());
}

TEST_F(KvccTest, ToolThatCannotBeFoundIsAFailedRun) {
    fs::remove(work / "bin" / "linker");
    Outcome o = kvcc({"a.c"});
    EXPECT_EQ(o.exit, 1);
    EXPECT_TRUE(fs::exists(work / "a.elf"));
    EXPECT_TRUE(tmpIsEmpty());
}

// A build stopped by a signal passes it to the running tool, removes its temporaries and ends
// by the same signal.
TEST_F(KvccTest, TerminatedBuildRemovesItsTemporaries) {
    env["KVCC_SLEEP"] = "kvasm";
    kvtest::RunOptions shellOptions = options();
    shellOptions.joinErr = false;
    // The shell starts kvcc, waits until the stand-in assembler runs, stops kvcc and prints
    // the status it ended with (128 + the signal's number when a signal ended it).
    Outcome o = kvtest::shell("'" + kvccProgram +
                                  "' a.c >out 2>&1 & kvcc=$!; n=0;"
                                  " while [ ! -e record.started ] && [ $n -lt 1000 ]; do"
                                  " sleep 0.01; n=$((n+1)); done;"
                                  " ls tmp | wc -l; kill -TERM $kvcc; wait $kvcc; echo $?",
                              shellOptions);
    EXPECT_TRUE(fs::exists(work / "record.started"));
    EXPECT_EQ(o.out, "1\n" + std::to_string(128 + SIGTERM) + "\n");
    EXPECT_TRUE(tmpIsEmpty());
    EXPECT_EQ(toolSequence(), (Args{"kvcpp", "kvasm"}));
}

TEST_F(KvccTest, HelpAndUsageExitWithOne) {
    struct Case {
        Args args;
        bool fullHelp;
    };
    const Case cases[] = {{{}, false},    {{"-g"}, false}, {{"a.c"}, false},
                          {{"-h"}, true}, {{"-?"}, true},  {{"-help"}, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0]);
        Outcome o = kvcc(c.args);
        if (c.args == Args{"a.c"}) {
            EXPECT_EQ(o.exit, 0); // a single input file is a build
            continue;
        }
        EXPECT_EQ(o.exit, 1);
        EXPECT_EQ(o.out.rfind("Compiler Driver, Version 3.1 for Arventa Korvane\nbuilt on ", 0),
                  0u);
        if (c.fullHelp) {
            EXPECT_NE(o.out.find("\nList of available options:\nMiscellaneous options:\n"),
                      std::string::npos);
            EXPECT_EQ(o.out.substr(o.out.size() - 43),
                      "\n -full_names -kv2ms, etc. see the manuals.");
        } else {
            EXPECT_NE(o.out.find("\nusage: kvcc [options] files...\n"), std::string::npos);
            EXPECT_EQ(o.out.find("List of available options"), std::string::npos);
        }
    }
    EXPECT_FALSE(fs::exists(work / "record.started"));
}

TEST_F(KvccTest, MissingKitRootIsWarnedFirst) {
    env["KORVANE"] = std::nullopt;
    Outcome o = kvcc({"-h"});
    EXPECT_EQ(o.exit, 1);
    EXPECT_EQ(o.out.rfind("kvcc: warning: KORVANE environment variable not found.\n"
                          "Compiler Driver",
                          0),
              0u);
    o = kvcc({"-Snoexec", "-Snoasmpp", "a.asm"});
    EXPECT_EQ(o.exit, 0);
    EXPECT_EQ(o.out, "kvcc: warning: KORVANE environment variable not found.\n"
                     "kvasm -q a.asm -oa.elf\n"
                     "linker -q a.elf\n");
}

} // namespace
} // namespace kvcc::test

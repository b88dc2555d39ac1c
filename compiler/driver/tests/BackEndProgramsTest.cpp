// The chip back end, kvasm, the linker and the run-time library through the whole road: programs
// that once failed to assemble or link, stopped the compiler, lost the sign of a zero or ran
// wrong on the KV2104 run at every level, on the KV2103 and the KV2104 alike, with the result of
// the host's gcc build (gcc serves only as the oracle; the tests are skipped without it). The
// debug information of programs with nested loops and blocks passes llvm-dwarfdump --verify,
// and the epilogues' frame rows fall on the words kvasm laid out.

#include "compiler/driver/tests/KitRuns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using kvtest::quoted;
using kvtest::status;

template <class Base> class ChipRuns : public kvtest::GccAndKit<Base> {
protected:
    // kvcc for the target (-2103 or -2104) with the options, from the source to p.abs.
    int build(const kvtest::ScratchDir &dir, const std::string &target, const std::string &options,
              const std::string &source) const {
        return status("cd " + quoted(dir.path()) + " && " + this->kit.env() +
                      this->kit.tool("kvcc") + " " + target + options + " -o" +
                      quoted(dir / "p.abs") + " " + quoted(source) + " >" +
                      quoted(dir / "kvcc.log") + " 2>&1");
    }
    // kvrun on p.abs, in the KV2104 mode for that target.
    int run(const kvtest::ScratchDir &dir, const std::string &target) const {
        return this->kit.run("kvrun", std::string(target == "-2104" ? "-4 " : "") +
                                          quoted(dir / "p.abs") + " >/dev/null 2>&1");
    }
};

using BackEndPrograms = ChipRuns<::testing::Test>;

struct Program {
    const char *what;
    const char *source;
};

// Writes the program's text to the source and builds it with the host's gcc: expected is the
// result of that build.
void hostBuild(const kvtest::ScratchDir &dir, const std::string &source, const char *text,
               int &expected) {
    kvtest::writeBytes(source, text);
    ASSERT_EQ(kvtest::gccBuild(dir, source), 0);
    expected = kvtest::hostResult(dir);
}

const Program programs[] = {
    {"a pointer less a global array's address",
     "int a[10];\nint *p = &a[7];\nint main(void) { int *q = p; return (int)(q - a) + (int)(&a[9] "
     "- q) * 16; }\n"},
    {"negative zeros", "int main(void) { double z = -0.0; float y = -0.0f; double m = -z;\n"
                       "  return (1 / z < 0) + (1 / y < 0) * 2 + (1 / m > 0) * 4; }\n"},
    {"double arithmetic, 64-bit division, memcpy and strlen",
     "#include <string.h>\n"
     "double mix(double a, double b) { return a * b - a / b + 1.5; }\n"
     "long long q(long long a, long long b) { return a / b + a % b; }\n"
     "int main(void) { char buf[8]; memcpy(buf, \"hello\", 6);\n"
     "  return (int)mix(6.0, 4.0) + (int)q(-1000000000000LL, 7777) % 50 + (int)strlen(buf); }\n"},
    {"a frame beyond the linker's default stack, with a larger stack",
     "int use(int *a, int n) { int s = 0; int i; for (i = 0; i < n; i++) s += a[i]; return s; }\n"
     "int big(void) { int a[5000]; int i; for (i = 0; i < 5000; i++) a[i] = i & 3;\n"
     "  return use(a, 5000) & 0x7f; }\nint main(void) { return big(); }\n"},
};

// One program per test, so that the runs spread over the test program's shards.
class BackEndProgramRuns : public ChipRuns<::testing::TestWithParam<std::size_t>> {};

TEST_P(BackEndProgramRuns, RunAsGccsAtEveryLevelOnBothChips) {
    const Program &program = programs[GetParam()];
    SCOPED_TRACE(program.what);
    kvtest::ScratchDir dir("backend");
    const std::string source = dir / "p.c";
    int expected = 0;
    ASSERT_NO_FATAL_FAILURE(hostBuild(dir, source, program.source, expected));
    // Every level on the KV2103; the KV2104 at the ends, with the same library.
    for (const char *target : {"-2103", "-2104"})
        for (const char *level : {"", " -O1", " -O2 -Xinline"}) {
            if (std::string(target) == "-2104" && std::string(level) == " -O1")
                continue;
            SCOPED_TRACE(std::string(target) + level);
            ASSERT_EQ(build(dir, target, std::string(level) + " -stack0x4000", source), 0)
                << kvtest::readBytes(dir / "kvcc.log");
            EXPECT_EQ(run(dir, target), expected);
        }
}

INSTANTIATE_TEST_SUITE_P(Programs, BackEndProgramRuns,
                         ::testing::Range(std::size_t(0), std::size(programs)));

// C only (a function without its return, hexadecimal floating constants): kvcpp in C99 at each
// level, then kvasm and the linker.
const Program cPrograms[] = {
    {"a double and a long long function without a return, inlined",
     "double f(void) { }\ndouble h(void) { return f(); }\nlong long g(void) { }\n"
     "long long k(void) { return g(); }\nint main(void) { h(); k(); return 5; }\n"},
    {"negative zeros and hexadecimal floating constants",
     "int main(void) { double z = -0.0; float y = -0.0f; double h = 0x1.8p1; float e = 0x1p-2f;\n"
     "  return (1 / z < 0) + (1 / y < 0) * 2 + (h == 3.0) * 4 + (e == 0.25f) * 8; }\n"},
};

TEST_F(BackEndPrograms, CProgramsRunAsGccsAtEveryLevel) {
    for (const Program &program : cPrograms) {
        SCOPED_TRACE(program.what);
        kvtest::ScratchDir dir("backend");
        const std::string source = dir / "p.c";
        int expected = 0;
        ASSERT_NO_FATAL_FAILURE(hostBuild(dir, source, program.source, expected));
        for (const char *level : {"", " -OPT1", " -OPT2 -inline"}) {
            SCOPED_TRACE(level);
            ASSERT_EQ(status(kit.env() + kit.tool("kvcpp") + " -Tc99" + level + " " +
                             quoted(source) + " -O" + quoted(dir / "p.asm")),
                      0);
            ASSERT_EQ(kit.kvasm(dir), 0);
            ASSERT_EQ(kit.link(dir), 0);
            EXPECT_EQ(kit.kvrun(dir), expected);
        }
    }
}

// A pseudo-register variable of C is a chip register: its reads and writes are copies, and
// nothing declares it for the linker to find.
TEST_F(BackEndPrograms, APseudoRegisterVariableLinks) {
    kvtest::ScratchDir dir("backend");
    const std::string source = dir / "p.c";
    kvtest::writeBytes(source,
                       "extern unsigned __sp;\n"
                       "int main(void) { unsigned s = __sp; return s != 0 && s % 2 == 0; }\n");
    for (const char *level : {"", " -OPT1", " -OPT2"}) {
        SCOPED_TRACE(level);
        ASSERT_EQ(status(kit.env() + kit.tool("kvcpp") + " -Tc" + level + " " + quoted(source) +
                         " -O" + quoted(dir / "p.asm")),
                  0);
        EXPECT_EQ(kvtest::readBytes(dir / "p.asm").find("__sp :"), std::string::npos);
        ASSERT_EQ(kit.kvasm(dir), 0);
        ASSERT_EQ(kit.link(dir), 0);
        EXPECT_EQ(kit.kvrun(dir), 1);
    }
}

// The linker's stack is 0x1000 words unless -stack sets it; the map states where it lies.
TEST_F(BackEndPrograms, TheStackSizeComesFromTheCommandLineAndShowsInTheMap) {
    kvtest::ScratchDir dir("backend");
    const std::string source = dir / "p.c";
    kvtest::writeBytes(source, "int main(void) { return 3; }\n");
    ASSERT_EQ(build(dir, "-2103", " -stack0x2000 -mp.map", source), 0)
        << kvtest::readBytes(dir / "kvcc.log");
    EXPECT_EQ(run(dir, "-2103"), 3);
    const std::string map = kvtest::readBytes(dir / "p.map");
    EXPECT_NE(map.find("\nStack 0x0000d9fe 0x00002000 "), std::string::npos) << map;
    ASSERT_EQ(build(dir, "-2103", " -mp.map", source), 0);
    EXPECT_NE(kvtest::readBytes(dir / "p.map").find("\nStack 0x0000e9fe 0x00001000 "),
              std::string::npos);
    EXPECT_EQ(build(dir, "-2103", " -stack0x10000", source), 1);
    EXPECT_NE(kvtest::readBytes(dir / "kvcc.log").find("does not fit"), std::string::npos)
        << kvtest::readBytes(dir / "kvcc.log");
}

// The line opening the section in which the first line holding what stands.
std::string sectionOf(const std::string &text, const std::string &what) {
    const std::size_t found = text.find(what);
    if (found == std::string::npos)
        return "";
    std::size_t open = std::string::npos;
    for (const char *start : {"\nbegin \"", "\ndata \""})
        if (const std::size_t at = text.rfind(start, found); at != std::string::npos)
            open = open == std::string::npos ? at : std::max(open, at);
    if (open == std::string::npos)
        return "";
    return text.substr(open + 1, text.find('\n', open + 1) - open - 1);
}

// A section pragma sends the functions and data that follow into its section, and the default
// pragmas send them back.
TEST_F(BackEndPrograms, SectionPragmasChooseTheSections) {
    kvtest::ScratchDir dir("backend");
    const std::string source = dir / "p.c";
    kvtest::writeBytes(source, "#pragma code_section(fast)\nint f(void) { return 1; }\n"
                               "#pragma data_section(\".mydata\")\nint d = 4;\n"
                               "#pragma default_code_section\n#pragma default_data_section\n"
                               "int e = 2;\nint main(void) { return f() + d + e; }\n");
    ASSERT_EQ(status("cd " + quoted(dir.path()) + " && " + kit.env() + kit.tool("kvcpp") + " -Tc " +
                     quoted(source) + " >" + quoted(dir / "kvcpp.log") + " 2>&1"),
              0);
    EXPECT_EQ(kvtest::readBytes(dir / "kvcpp.log"), "");
    const std::string text = kvtest::readBytes(dir / "p.asm");
    EXPECT_EQ(sectionOf(text, "<_f>"), "begin \".fast\"") << text;
    EXPECT_EQ(sectionOf(text, "global _d :"), "data \".mydata\"") << text;
    EXPECT_EQ(sectionOf(text, "global _e :"), "data \".data\"") << text;
    EXPECT_EQ(sectionOf(text, "<__main>"), "begin \".text\"") << text;
    ASSERT_EQ(build(dir, "-2103", "", source), 0) << kvtest::readBytes(dir / "kvcc.log");
    EXPECT_EQ(run(dir, "-2103"), 7);
}

// Loops, nested blocks and several returns: the debug information verifies at every level.
const char *const blockSources[] = {
    "int f(int n) { int s = 0; int i; for (i = 0; i < n; i++) { if (i & 1) { int t = i; s += "
    "t; } } return s; }\nint main(void) { return f(9); }\n",
    "int g(int n) { int s = 0; int i, j; for (i = 0; i < n; i++) { int k = i * 2;\n"
    "  for (j = 0; j < i; j++) { int m = j + k; while (m > 3) { int r = m; m -= 2; s += r; }"
    " } }\n  { int w = s; if (w > 100) return w - 100; } return s; }\n"
    "int main(void) { return g(6) & 0x7f; }\n",
    "int h(int n) { int s = 0; do { int a = n; switch (a & 3) { case 0: { int b = a; s += b; "
    "break; }\n  default: { int c = 1; s -= c; } } n--; } while (n > 0); return s; }\n"
    "int main(void) { return h(10) & 0x7f; }\n",
};

class LexicalBlocks : public ChipRuns<::testing::TestWithParam<std::size_t>> {};

TEST_P(LexicalBlocks, OfLoopsVerify) {
    if (status("llvm-dwarfdump --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no llvm-dwarfdump";
    const char *text = blockSources[GetParam()];
    kvtest::ScratchDir dir("backend");
    const std::string source = dir / "p.c";
    kvtest::writeBytes(source, text);
    for (const char *level : {"", " -O1", " -O2"}) {
        SCOPED_TRACE(std::string(text) + level);
        ASSERT_EQ(build(dir, "-2103", std::string(level) + " -g", source), 0)
            << kvtest::readBytes(dir / "kvcc.log");
        EXPECT_EQ(status("llvm-dwarfdump --verify " + quoted(dir / "p.abs") + " >" +
                         quoted(dir / "verify.log") + " 2>&1"),
                  0)
            << kvtest::readBytes(dir / "verify.log");
    }
}

INSTANTIATE_TEST_SUITE_P(Sources, LexicalBlocks,
                         ::testing::Range(std::size_t(0), std::size(blockSources)));

// Every epilogue's frame rows fall on kvasm's words: the row that takes the frame pointer back
// (CFA on ar7, ar6 its own again) stands at a return, and the row after it where the return's
// delay slots end.
TEST_F(BackEndPrograms, EpilogueFrameRowsFallOnTheReturns) {
    if (status("llvm-dwarfdump --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no llvm-dwarfdump";
    kvtest::ScratchDir dir("backend");
    const std::string source = dir / "p.c";
    kvtest::writeBytes(source,
                       "int g(int *p, int n) { int a[3]; int i, s = 0; for (i = 0; i < n; i++) {\n"
                       "  a[i % 3] = p[i]; s += a[i % 3] * p[i]; if (s > 1000) return s; }\n"
                       "  return s + a[0]; }\nint z(void) { return 0; }\n"
                       "long long w(long long x) { if (x > 5) return x * 3; return x - 1; }\n"
                       "int main(void) { int v[4] = {1, 2, 3, 4}; return g(v, 4) + z() + "
                       "(int)w(2); }\n");
    for (const char *level : {"", " -O2"}) {
        SCOPED_TRACE(level);
        ASSERT_EQ(build(dir, "-2103", std::string(level) + " -g", source), 0)
            << kvtest::readBytes(dir / "kvcc.log");
        ASSERT_EQ(status(kit.env() + kit.tool("kvdump") + " " + quoted(dir / "p.abs") + " >" +
                         quoted(dir / "dump.txt") + " 2>&1"),
                  0);
        ASSERT_EQ(status("llvm-dwarfdump --debug-frame " + quoted(dir / "p.abs") + " >" +
                         quoted(dir / "frame.txt") + " 2>/dev/null"),
                  0);
        // kvdump's disassembly: "0000029e: b9e40000   text".
        std::map<unsigned long, std::string> code;
        std::istringstream dump(kvtest::readBytes(dir / "dump.txt"));
        for (std::string line; std::getline(dump, line);)
            if (line.size() > 10 && line[8] == ':' &&
                line.find_first_not_of("0123456789abcdef") == 8)
                code[std::stoul(line.substr(0, 8), nullptr, 16)] = line.substr(10);
        // llvm-dwarfdump's rows: "  0x2a7: CFA=reg7: ...".
        std::vector<std::pair<unsigned long, std::string>> rows;
        std::istringstream frame(kvtest::readBytes(dir / "frame.txt"));
        for (std::string line; std::getline(frame, line);)
            if (line.rfind("  0x", 0) == 0 && line.find(": CFA=") != std::string::npos)
                rows.emplace_back(std::stoul(line.substr(4), nullptr, 16),
                                  line.substr(line.find("CFA=")));
        int returns = 0;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const auto &[at, state] = rows[i];
            if (state.rfind("CFA=reg7: ", 0) != 0 || state.find("reg6=same,") == std::string::npos)
                continue;
            ++returns;
            EXPECT_NE(code[at].find(" return"), std::string::npos)
                << std::hex << at << ": " << code[at];
            ASSERT_LT(i + 1, rows.size());
            EXPECT_EQ(rows[i + 1].first, (at & ~1ul) + 4) << std::hex << at;
            EXPECT_EQ(rows[i + 1].second.rfind("CFA=reg7+3: ", 0), 0u) << rows[i + 1].second;
        }
        EXPECT_GE(returns, 5) << kvtest::readBytes(dir / "frame.txt");
    }
}

} // namespace

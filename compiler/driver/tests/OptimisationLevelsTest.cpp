// kvcpp at levels 1 and 2 on C sources, each compilation in a process of its own as kvcpp runs:
// level 2 turns self tail calls into jumps and leaves other calls alone; the scheduling run after
// allocation only reorders the instructions of each block (compared with the same level without
// that run);
// the same source gives the same text twice; and programs built at both levels give gcc's
// results on kvrun.

#include "compiler/chip/BackendFactory_KV2103.h"
#include "compiler/chip/BackendKV2103.h"
#include "compiler/driver/KVCppStarterApp.h"
#include "compiler/driver/tests/KitRuns.h"
#include "testing/Scratch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace QOR;

// The chip's back end without the scheduling run after allocation, and its factory.
class NotAfterAllocation : public LCG::KV::BackendKV2103 {
public:
    using BackendKV2103::BackendKV2103;
    unsigned getSchedulerFlags(bool beforeAllocation) override {
        return beforeAllocation ? BackendKV2103::getSchedulerFlags(true) : 0u;
    }
};

class NotAfterAllocationFactory : public LCG::KV::BackendFactory_KV2103 {
public:
    LCG::Backend *createBackend(MMF::ChunkPool &pool, ICI::ProcessorSpecific *processor,
                                ICI::InstGenerator *highCode, ICI::InstGenerator_LowCode *lowCode,
                                const char *outputFile, SHL::ReportMessage &sink,
                                HCG::Mangler *mangler) override {
        return new NotAfterAllocation(pool, processor, highCode, lowCode, outputFile, sink,
                                      mangler);
    }
};

// The assembly text kvcpp writes for the source at the level, without the scheduling run after
// allocation when asked; empty when kvcpp failed.
std::string compile(const kvtest::ScratchDir &dir, const std::string &source, int level,
                    bool scheduling = true) {
    kvtest::writeBytes(dir / "t.c", source);
    const std::string out = dir / "t.asm";
    std::remove(out.c_str());
    pid_t child = fork();
    if (child == 0) {
        LCG::KV::BackendFactory_KV2103 chip;
        NotAfterAllocationFactory unscheduled;
        KVCppStarterApp app(scheduling ? &chip : &unscheduled);
        std::string opt = "-OPT" + std::to_string(level), output = "-O" + out, input = dir / "t.c";
        std::vector<char *> args = {const_cast<char *>("kvcpp"),
                                    const_cast<char *>("-Tc"),
                                    opt.data(),
                                    output.data(),
                                    input.data(),
                                    nullptr};
        int code = 3;
        if (app.parse(int(args.size()) - 1, args.data()))
            code = app.run(nullptr);
        std::fflush(nullptr);
        _exit(code);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "";
    return kvtest::readBytes(out);
}

bool has(const std::string &text, const std::string &part) {
    return text.find(part) != std::string::npos;
}

const char kTail[] = "int sum(int n, int acc) { if (!n) return acc; return sum(n - 1, acc + n); }\n"
                     "long long twice(long long a, int n) { if (n == 0) return a;\n"
                     "  return twice(a * 2, n - 1); }\n"
                     "void g(void);\n"
                     "void f(int n) { if (n) f(n - 1); g(); }\n"
                     "int h(int n) { if (n > 0) return h(n - 1) + 1; return 0; }\n"
                     "int k(int n, int *p) { if (n == 0) return *p; return k(n - 1, &n); }\n";

TEST(OptimisationLevels, LevelTwoTurnsSelfTailCallsIntoJumps) {
    kvtest::ScratchDir dir("levels");
    const std::string one = compile(dir, kTail, 1), two = compile(dir, kTail, 2);
    ASSERT_NE(one, "");
    ASSERT_NE(two, "");
    for (const char *call : {"call _sum", "call _twice", "call _f", "call _h"})
        EXPECT_TRUE(has(one, call)) << call;
    EXPECT_FALSE(has(two, "call _sum"));
    EXPECT_FALSE(has(two, "call _twice"));
    // f's self call is followed by g's call at the join, h's result is worked on.
    EXPECT_TRUE(has(two, "call _f"));
    EXPECT_TRUE(has(two, "call _g"));
    EXPECT_TRUE(has(two, "call _h"));
    // The callee reads the caller's parameter through the address passed.
    EXPECT_TRUE(has(two, "call _k"));
}

// The lines of each labelled stretch of the text, sorted.
std::map<std::string, std::vector<std::string>> stretches(const std::string &text) {
    std::map<std::string, std::vector<std::string>> result;
    std::istringstream in(text);
    std::string line, label = "(top)";
    int count = 0;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] == '<')
            label = line + "#" + std::to_string(++count);
        else
            result[label].push_back(line);
    }
    for (auto &[name, lines] : result)
        std::sort(lines.begin(), lines.end());
    return result;
}

const char kWork[] = "int a[16];\n"
                     "int mix(int x, int y) { int s = x * 3 + y; int t = y - x; int u = s ^ t;\n"
                     "  a[x & 15] = u; a[y & 15] = s + t; return a[(x + y) & 15] + u; }\n"
                     "int loop(int n) { int i, s = 0, p = 1; for (i = 0; i < n; i++) {\n"
                     "  s += a[i & 15] * i; p = p * 3 + s; if (p > 1000) p -= 999; }\n"
                     "  return s + p; }\n"
                     "long long wide(long long x, int k) { long long y = x << k;\n"
                     "  return y + (x >> 3) - mix(k, (int)x); }\n";

TEST(OptimisationLevels, SchedulingAfterAllocationOnlyReordersEachBlock) {
    kvtest::ScratchDir dir("scheduling");
    int reordered = 0;
    for (int level : {1, 2}) {
        const std::string on = compile(dir, kWork, level), off = compile(dir, kWork, level, false);
        reordered += on != off;
        ASSERT_NE(on, "") << level;
        ASSERT_NE(off, "") << level;
        EXPECT_EQ(stretches(on), stretches(off)) << level;
        EXPECT_FALSE(has(on, " with "));
        EXPECT_EQ(std::count(on.begin(), on.end(), '\n'), std::count(off.begin(), off.end(), '\n'));
    }
    // The run does move instructions here.
    EXPECT_GT(reordered, 0);
}

TEST(OptimisationLevels, TheSameSourceGivesTheSameTextTwice) {
    kvtest::ScratchDir dir("twice");
    for (int level : {1, 2}) {
        const std::string first = compile(dir, std::string(kWork) + kTail, level);
        ASSERT_NE(first, "");
        EXPECT_EQ(compile(dir, std::string(kWork) + kTail, level), first) << level;
    }
}

TEST(OptimisationLevels, TailCallsRunAsGccsBuildDoes) {
    if (!kvtest::haveGcc())
        GTEST_SKIP() << "no host gcc to compare against";
    const char *kitPath = std::getenv("KORVANE");
    ASSERT_NE(kitPath, nullptr);
    const kvtest::Kit kit{kitPath};
    kvtest::ScratchDir dir("tailruns");
    kvtest::writeBytes(dir / "p.c",
                       std::string(kTail) +
                           "int calls;\nvoid g(void) { calls++; }\n"
                           "int main(void) { long long v = twice(3, 40); int x = 7; f(4);\n"
                           "  return sum(10, 0) + (int)(v >> 38) + calls + h(6) +\n"
                           "    k(3, &x); }\n");
    kvtest::expectKvccRunsAsGccs(kit, dir, dir / "p.c", {" -O1", " -O2"});
}

} // namespace

// Tests of the driver's state that the command line cannot show: -g and inline expansion, the
// extern "C" depth, and a fresh state for every run.
#include "compiler/kvfront/driver/Driver.h"
#include "compiler/kvfront/driver/Messages.h"
#include "compiler/kvfront/driver/XOptions.h"
#include "compiler/kvfront/driver/tests/QuietRun.h"
#include "testing/Scratch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace kvfront;

using testing_output::RunQuietly;

TEST(Driver, DashGTurnsInlineExpansionOffWhateverXSays) {
    for (auto words : {std::vector<std::string>{"kvfront", "-g", "-Xinline=1", "-m"},
                       std::vector<std::string>{"kvfront", "-Xinline=1", "-g", "-m"}}) {
        EXPECT_EQ(RunQuietly(words), 1);
        EXPECT_EQ(XInline, 0);
        EXPECT_EQ(OptionG, 1);
    }
    EXPECT_EQ(RunQuietly({"kvfront", "-Xinline=5", "-p", "-m"}), 1);
    EXPECT_EQ(XInline, 5);
    EXPECT_EQ(OptionP, 1);
}

TEST(Driver, EveryRunStartsAfresh) {
    EXPECT_EQ(RunQuietly({"kvfront", "-m", "-Xwarn=0", "-Xold=1"}), 1);
    EXPECT_EQ(ErrorCount, 1);
    EXPECT_EQ(RunQuietly({"kvfront", "-z"}), 1);
    EXPECT_EQ(ErrorCount, 1);
    EXPECT_EQ(WarningCount, 1);
    EXPECT_EQ(XOld, 0);
    EXPECT_EQ(OptionG, 0);
}

// A unit refused after its first pass leaves its definitions behind in no table: the next run
// in the same process writes what it writes alone.
TEST(Driver, ARefusedUnitLeavesNothingForTheNextRun) {
    kvtest::ScratchDir dir{"fresh-runs"};
    std::string good = dir / "good.i", bad = dir / "bad.i";
    kvtest::writeBytes(good, "int h(int x) { return x + 2; }\n");
    kvtest::writeBytes(bad, "int f(int x) { return x; }\nint g(void) { return nowhere; }\n");
    ASSERT_EQ(RunQuietly({"kvfront", "-o", dir / "alone.ic", good}), 0);
    EXPECT_EQ(RunQuietly({"kvfront", "-o", dir / "bad.ic", bad}), 1);
    ASSERT_EQ(RunQuietly({"kvfront", "-o", dir / "after.ic", good}), 0);
    EXPECT_EQ(kvtest::readBytes(dir / "after.ic"), kvtest::readBytes(dir / "alone.ic"));
}

TEST(Driver, TheExternCDepthNests) {
    EXPECT_FALSE(InCLinkage());
    ChangeCLinkageDepth(1);
    ChangeCLinkageDepth(7);
    ChangeCLinkageDepth(0);
    EXPECT_TRUE(InCLinkage());
    ChangeCLinkageDepth(0);
    EXPECT_FALSE(InCLinkage());
}

} // namespace

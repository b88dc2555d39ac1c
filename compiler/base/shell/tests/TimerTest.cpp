// Tests of the processor-time stopwatch.

#include "compiler/base/shell/Timer.h"

#include <gtest/gtest.h>

#include <ctime>
#include <sstream>
#include <string>

namespace {

using QOR::SHL::Timer;

// Half a tenth of a second of processor time.
constexpr double kBusy = 0.05;

void burnProcessorTime() {
    std::clock_t start = std::clock();
    volatile unsigned sink = 0;
    while (static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC < kBusy)
        sink = sink + 1;
}

double dumpSeconds(Timer &timer) {
    std::ostringstream out;
    timer.dump(out, "%f");
    return std::stod(out.str());
}

class TimerTest : public ::testing::Test {
protected:
    void SetUp() override { Timer::print = true; }
    void TearDown() override { Timer::print = false; }
};

TEST(TimerOff, PrintsNothingFromProgramStart) {
    EXPECT_FALSE(Timer::canPrint());
    Timer timer;
    std::ostringstream out;
    timer.dump(out, "%f seconds\n");
    // No length check either while printing is off.
    timer.dump(out, std::string(300, 'x').c_str());
    EXPECT_EQ(out.str(), "");
}

TEST_F(TimerTest, EachDumpMeasuresFromTheLastOne) {
    Timer timer;
    burnProcessorTime();
    EXPECT_GE(dumpSeconds(timer), kBusy);
    EXPECT_LT(dumpSeconds(timer), kBusy);
}

TEST_F(TimerTest, DumpWithPrintingOffStillRestarts) {
    Timer timer;
    burnProcessorTime();
    Timer::print = false;
    std::ostringstream out;
    timer.dump(out, "%f");
    EXPECT_EQ(out.str(), "");
    Timer::print = true;
    EXPECT_LT(dumpSeconds(timer), kBusy);
}

TEST_F(TimerTest, FormatOf236CharactersIsTheLongest) {
    Timer timer;
    std::string longest = std::string(232, 'x') + "%.0f";
    ASSERT_EQ(longest.size(), 236u);
    std::ostringstream out;
    timer.dump(out, longest.c_str());
    EXPECT_EQ(out.str(), std::string(232, 'x') + "0");

    std::ostringstream none;
    std::string tooLong = "y" + longest;
    try {
        timer.dump(none, tooLong.c_str());
        FAIL() << "accepted a format of 237 characters";
    } catch (int code) {
        EXPECT_EQ(code, 0);
    }
    EXPECT_EQ(none.str(), "");
}

TEST_F(TimerTest, OutputIsBoundedByTheBuffer) {
    // A format within the limit whose text passes 255 characters: cut, not overrun.
    Timer timer;
    std::string wide = std::string(220, 'x') + "%0100.0f";
    std::ostringstream out;
    timer.dump(out, wide.c_str());
    EXPECT_EQ(out.str().size(), 255u);
}

} // namespace

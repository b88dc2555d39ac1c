// The workspace layout in a scratch registry: what is stored and read back, the geometry text,
// the maximized-becomes-normal rule, and which windows come back with the next program.
#include "debugger/kvdbg/Settings.h"
#include "debugger/kvdbg/ui/DebuggerSettings.h"
#include "debugger/kvdbg/ui/WorkspaceLayout.h"
#include "testing/Scratch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>

namespace {

using namespace kvdbg;

// Fixture that gives each test an empty settings store of its own. Google Test builds a new
// fixture object per test, so the scratch directory member already exists when SetUp points the
// configuration path at it. The helpers write and read registry values directly, without going
// through WorkspaceLayout, so a test can plant a value before a layout is constructed and inspect
// what is stored after it is gone.
class Layout : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
        SetSettingsKeys("Software\\Arventa\\Zolvar", "Software\\Arventa\\Zolvar\\1.2");
    }
    static void number(const char *name, uint32_t value) {
        writeValue(1, name, &value, 4, w32::REG_DWORD);
    }
    static void text(const char *name, const char *value) {
        // The size counts the terminating zero, because readText builds its string up to the first
        // zero byte.
        writeValue(1, name, value, w32::DWORD(std::strlen(value) + 1), w32::REG_SZ);
    }
    static std::string readText(const char *name) {
        unsigned char *data = nullptr;
        w32::DWORD size = 0;
        // A failed read gives a marker instead of an empty string, so a missing value can be told
        // from a stored empty one.
        if (readValue(1, name, data, size, w32::REG_SZ) != w32::ERROR_SUCCESS)
            return "<none>";
        std::string value(reinterpret_cast<char *>(data));
        delete[] data;
        return value;
    }
    kvtest::ScratchDir dir{"kvdbg-layout"};
};

struct Windows : LayoutWindows {
    bool isOpen(int kind) override { return open_.count(kind) != 0; }
    void open(int kind) override { opened.push_back(kind), open_.insert(kind); }
    void closeAll(int kind) override { closed.push_back(kind), open_.erase(kind); }
    bool hasDebugInfo() override { return debugInfo; }
    std::set<int> open_;
    std::vector<int> opened, closed;
    bool debugInfo = true;
};

TEST_F(Layout, WithoutPreservePlacementNothingIsReadOrWritten) {
    text("layout\\memory\\geometry", "300x200+5+6");
    {
        WorkspaceLayout layout;
        EXPECT_EQ(layout.entry(kKindMemory).valid, 0);
        // With placement not preserved, even a well-formed rectangle must leave the entry invalid.
        layout.StorePlacement({0, 0, 10, 10, 1}, kKindMemory);
        EXPECT_EQ(layout.entry(kKindMemory).valid, 0);
    }
    EXPECT_EQ(readText("layout\\memory\\geometry"), "300x200+5+6");
    EXPECT_EQ(readText("layout\\recentDebugged\\geometry"), "<none>");
}

TEST_F(Layout, PlacementsSurviveARestart) {
    number("layout\\preservePlacement", 1);
    {
        WorkspaceLayout layout;
        // The first four numbers are left, top, right and bottom, the fifth the state. Here the
        // width is 810 - 10 = 800 and the height 596 - (-4) = 600, giving "800x600+10-4": a
        // negative offset brings its own sign in place of the plus.
        layout.StorePlacement({10, -4, 810, 596, 1}, kKindMainFrame);
        layout.StorePlacement({20, 30, 320, 230, 3}, kKindProtocol);
        // Set on the entry with no store call, so it reaches the registry only if the layout saves
        // itself at the end of this scope.
        layout.entry(kKindMemory).show = 1;
    }
    EXPECT_EQ(readText("layout\\recentDebugged\\geometry"), "800x600+10-4");
    EXPECT_EQ(readText("layout\\protocol\\geometry"), "300x200+20+30");
    WorkspaceLayout again;
    const LayoutEntry &frame = again.entry(kKindMainFrame);
    EXPECT_EQ(frame.valid, 1);
    EXPECT_EQ(frame.x, 10);
    EXPECT_EQ(frame.y, -4);
    EXPECT_EQ(frame.width, 800);
    EXPECT_EQ(frame.height, 600);
    EXPECT_EQ(again.entry(kKindProtocol).state, 3);
    EXPECT_EQ(again.entry(kKindMemory).show, 1);
}

TEST_F(Layout, GeometryTexts) {
    number("layout\\preservePlacement", 1);
    const struct {
        const char *text;
        int valid;
    } cases[] = {{"640x480+1+2", 1}, {"640x480-7-9", 1}, {"640x480", 0}, {"garbage", 0}, {"", 0}};
    for (const auto &c : cases) {
        text("layout\\registers\\geometry", c.text);
        number("layout\\registers\\state", 2);
        WorkspaceLayout layout;
        EXPECT_EQ(layout.entry(kKindRegisters).valid, c.valid) << c.text;
        // A rejected geometry discards the stored state too: the 2 written above is ignored and
        // the entry keeps 1.
        EXPECT_EQ(layout.entry(kKindRegisters).state, c.valid ? 2 : 1) << c.text;
        layout.preservePlacement = 0; // leave the stored text alone
    }
}

TEST_F(Layout, MaximizedBecomesNormalWhenAsked) {
    number("layout\\preservePlacement", 1);
    number("layout\\maximizedBecamesNormal", 1);
    WorkspaceLayout layout;
    // The state is converted as the placement is stored, 3 becoming 1; state 2 below passes
    // through unchanged.
    layout.StorePlacement({0, 0, 100, 100, 3}, kKindMainFrame);
    EXPECT_EQ(layout.entry(kKindMainFrame).state, 1);
    layout.StorePlacement({0, 0, 100, 100, 2}, kKindMainFrame);
    EXPECT_EQ(layout.entry(kKindMainFrame).state, 2);
}

TEST_F(Layout, DebugWindowsComeBackWithTheNextProgram) {
    number("layout\\preservePlacement", 1);
    WorkspaceLayout layout;
    Windows windows;
    layout.ReopenWindows(windows); // nothing remembered yet
    EXPECT_TRUE(windows.opened.empty());
    windows.open_ = {kKindDisassembler, kKindCallStack, kKindProtocol};
    // Remembering has to come before closing, or the disassembler and call stack would be recorded
    // as closed.
    layout.RememberOpenWindows(windows);
    layout.CloseDebugWindows(windows);
    EXPECT_EQ(windows.open_, std::set<int>{kKindProtocol});
    // A program without debug information keeps the symbolic windows' remembered values...
    windows.debugInfo = false;
    layout.ReopenWindows(windows);
    // Only one window opens: the protocol is still open and is skipped, and the call stack needs
    // debug information.
    EXPECT_EQ(windows.opened, std::vector<int>{kKindDisassembler});
    layout.RememberOpenWindows(windows);
    EXPECT_EQ(layout.entry(kKindCallStack).show, 1);
    // ...and with debug information the call stack returns.
    windows.debugInfo = true;
    windows.opened.clear();
    // Emptied so that the protocol, open until now, is reopened as well; the comparison below also
    // fixes the order of opening.
    windows.open_.clear();
    layout.ReopenWindows(windows);
    EXPECT_EQ(windows.opened, (std::vector<int>{kKindDisassembler, kKindCallStack, kKindProtocol}));
    EXPECT_STREQ(windowKindKey(kKindMain2105), "main");
    EXPECT_STREQ(windowKindKey(kKindMainFrame), "recentDebugged");
}

TEST_F(Layout, SettingsAreReadWithTheirTypes) {
    number("protocolSizeLimit", 7);
    text("protocolFile", "copy.log");
    // Stored as a string where a number is expected, so loading must leave the default of 5000.
    text("stopTimeout", "not a number"); // the wrong type keeps the default
    DebuggerSettings settings;
    LoadSettings(settings);
    EXPECT_EQ(settings.protocolSizeLimit, 7u);
    EXPECT_EQ(settings.protocolFile, "copy.log");
    EXPECT_EQ(settings.stopTimeout, 5000u);
    settings.memoryDisplayedDataType = 3;
    SaveSettingsAtExit(settings);
    DebuggerSettings again;
    LoadSettings(again);
    EXPECT_EQ(again.memoryDisplayedDataType, 3u);
}

} // namespace

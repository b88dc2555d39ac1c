// The recent-program list: order, duplicates, the limit of six, the shortened menu texts and
// the values it leaves in the registry store.
#include "debugger/kvdbg/Settings.h"
#include "debugger/kvdbg/ui/RecentPrograms.h"
#include "testing/Scratch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

// One list is followed through adding, saving, loading again and menu texts, so each part builds
// on the entries left by the one before.
TEST(RecentPrograms, TheNewestFirstAtMostSixKeptBetweenRuns) {
    kvtest::ScratchDir dir("kvdbg-recent");
    // Points the settings at the scratch directory, so that the list starts empty and the user's
    // own configuration is not touched. It has to come before the first Load.
    setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
    SetSettingsKeys("Software\\Arventa\\Zolvar", "Software\\Arventa\\Zolvar\\1.2");
    kvdbg::RecentPrograms recent;
    recent.Load();
    EXPECT_TRUE(recent.paths().empty());
    for (int i = 1; i <= 7; ++i)
        recent.Add("/p/" + std::to_string(i) + ".abs");
    recent.Add("/p/5.abs");
    // Seven additions push out /p/1.abs and leave 7 to 2. Adding 5 again moves it to the front
    // instead of storing it twice, so nothing further is lost.
    EXPECT_EQ(recent.paths(), (std::vector<std::string>{"/p/5.abs", "/p/7.abs", "/p/6.abs",
                                                        "/p/4.abs", "/p/3.abs", "/p/2.abs"}));
    recent.Save();
    kvdbg::RecentPrograms again;
    again.Load();
    EXPECT_EQ(again.paths(), recent.paths());
    unsigned char *data = nullptr;
    w32::DWORD size = 0;
    // The stored names count from 1, so file1 is the newest entry. The buffer comes from readValue
    // and is released here with delete[].
    ASSERT_EQ(readValue(1, "recentDebugged\\file1", data, size, w32::REG_SZ), 0);
    EXPECT_STREQ(reinterpret_cast<char *>(data), "/p/5.abs");
    delete[] data;

    again.Add("/a/very/long/directory/name/for/the/program.abs");
    // A long path keeps its end, where the file name is: three dots and the last 27 characters
    // make 30, after the 3 characters of "&1 ".
    EXPECT_EQ(again.menuText(0), "&1 ...ry/name/for/the/program.abs");
    EXPECT_EQ(again.menuText(0).size(), 3u + 30u);
    EXPECT_EQ(again.menuText(1), "&2 /p/5.abs");
    // An index past the end of the list gives an empty text.
    EXPECT_EQ(again.menuText(9), "");

    // A file named relative to the working directory, or through "..", is the same entry.
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::create_directories(dir / "work");
    std::filesystem::current_path(dir / "work");
    again.Add("prog.abs");
    again.Add(dir / "work/prog.abs");
    again.Add("../work/./prog.abs");
    // The working directory belongs to the whole process, so it is put back before the checks and
    // before the scratch directory goes.
    std::filesystem::current_path(before);
    EXPECT_EQ(again.paths()[0], dir / "work/prog.abs");
    // The long path in second place shows that the three spellings made one entry, not three.
    EXPECT_EQ(again.paths()[1], "/a/very/long/directory/name/for/the/program.abs");
}

} // namespace

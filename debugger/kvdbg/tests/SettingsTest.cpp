// The settings store over the registry in a scratch configuration directory: the cursor's
// moves, value names with key paths, values read only as the type they are stored as, value
// lists, and the copy of a key tree, which reports a value it could not write.
#include "debugger/kvdbg/Settings.h"
#include "testing/Scratch.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <sys/resource.h>

using namespace w32;

namespace {

class Settings : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
        SetSettingsKeys("Software\\Arventa\\Zolvar", "Software\\Arventa\\Zolvar\\1.2");
    }
    static LONG setNumber(Prefs &p, const char *name, uint32_t value) {
        return p.write(name, &value, 4, REG_DWORD);
    }
    kvtest::ScratchDir dir{"settings"};
};

TEST_F(Settings, TheCursorMovesWithinItsBase) {
    Prefs p(1);
    EXPECT_EQ(p.path(), "Software\\Arventa\\Zolvar");
    p.cd("..");
    EXPECT_EQ(p.path(), "Software\\Arventa\\Zolvar");
    p.cd("layout");
    p.cd("frame");
    EXPECT_EQ(p.path(), "Software\\Arventa\\Zolvar\\layout\\frame");
    p.cd("..");
    EXPECT_EQ(p.path(), "Software\\Arventa\\Zolvar\\layout");
    p.cd("");
    EXPECT_EQ(p.path(), "Software\\Arventa\\Zolvar\\layout");
    p.cd("\\targetPrefs");
    EXPECT_EQ(p.path(), "Software\\Arventa\\Zolvar\\targetPrefs");
    p.cd("\\");
    EXPECT_EQ(p.path(), "Software\\Arventa\\Zolvar");
    Prefs machine(0);
    EXPECT_EQ(machine.path(), "Software\\Arventa\\Zolvar\\1.2");
}

TEST_F(Settings, ValueNamesWithKeyPaths) {
    Prefs p(1);
    ASSERT_EQ(setNumber(p, "layout\\show", 3), ERROR_SUCCESS); // creates the key on the way
    EXPECT_EQ(p.path(), "Software\\Arventa\\Zolvar");
    p.cd("\\");
    p.cd("layout");
    uint32_t value = 0;
    EXPECT_EQ(p.readNumber("show", value), ERROR_SUCCESS);
    EXPECT_EQ(value, 3u);
    p.cd("deeper");
    EXPECT_EQ(p.readNumber("\\layout\\show", value), ERROR_SUCCESS); // from the base
    EXPECT_EQ(p.path(), "Software\\Arventa\\Zolvar\\layout\\deeper");
    unsigned char *data = nullptr;
    DWORD size = 0;
    EXPECT_EQ(readValue(1, "layout\\show", data, size, REG_DWORD), ERROR_SUCCESS);
    EXPECT_EQ(size, 4u);
    delete[] data;
    EXPECT_TRUE(keyExists(1, "Software\\Arventa\\Zolvar\\layout"));
    EXPECT_FALSE(keyExists(0, "Software\\Arventa\\Zolvar\\1.2"));
}

TEST_F(Settings, AValueIsReadOnlyAsTheTypeItIsStoredAs) {
    Prefs p(1);
    ASSERT_EQ(p.write("name", "abc", 4, REG_SZ), ERROR_SUCCESS);
    ASSERT_EQ(writeValue(1, "short", "ab", 2, REG_NONE), ERROR_SUCCESS);
    uint32_t value = 99;
    EXPECT_EQ(p.readNumber("name", value), ERROR_INVALID_DATA);
    EXPECT_EQ(p.readNumber("short", value), ERROR_INVALID_DATA);
    EXPECT_EQ(p.readNumber("missing", value), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(value, 99u);
    unsigned char *data = nullptr;
    DWORD size = 0;
    ASSERT_EQ(p.read("name", data, size, REG_SZ), ERROR_SUCCESS);
    EXPECT_EQ(size, 4u);
    EXPECT_STREQ(reinterpret_cast<char *>(data), "abc");
    delete[] data;
}

TEST_F(Settings, ValueLists) {
    Prefs p(1);
    ASSERT_EQ(p.write("mblkdlgPatterns\\pattern0", "a.bin", 6, REG_SZ), ERROR_SUCCESS);
    ASSERT_EQ(p.write("mblkdlgPatterns\\pattern1", "block%d.bin", 12, REG_SZ), ERROR_SUCCESS);
    auto list = p.values("mblkdlgPatterns");
    EXPECT_EQ(list->count, 2u);
    EXPECT_EQ(list->nameSize, 9u);
    EXPECT_EQ(list->dataSize, 12u);
    EXPECT_EQ(p.path(), "Software\\Arventa\\Zolvar");
    try {
        p.values("missing");
        FAIL() << "a missing key has no list";
    } catch (LONG code) {
        EXPECT_EQ(code, ERROR_FILE_NOT_FOUND);
    }
}

class CopyKeyTree : public Settings {
protected:
    void SetUp() override {
        Settings::SetUp();
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKey(HKEY_LOCAL_MACHINE,
                               "Software\\Arventa\\Zolvar\\1.1\\targetLibraries", KEY_ALL_ACCESS,
                               &key, nullptr),
                  ERROR_SUCCESS);
        RegSetValue(key, "/kit/lib/libkv2105sim.so", REG_SZ, "", 1);
        RegSetValue(key, "/kit/lib/libkv2106pb8810.so", REG_SZ, "", 1);
        RegCloseKey(key);
        ASSERT_EQ(RegCreateKey(HKEY_LOCAL_MACHINE, "Software\\Arventa\\Zolvar\\1.1", KEY_READ,
                               &source, nullptr),
                  ERROR_SUCCESS);
        const uint32_t one = 1;
        HKEY writable = nullptr;
        RegOpenKey(HKEY_LOCAL_MACHINE, "Software\\Arventa\\Zolvar\\1.1", KEY_ALL_ACCESS, &writable);
        RegSetValue(writable, "flag", REG_DWORD, &one, 4);
        RegCloseKey(writable);
    }
    void TearDown() override { RegCloseKey(source); }
    HKEY source = nullptr;
};

TEST_F(CopyKeyTree, CopiesValuesAndSubkeys) {
    ASSERT_EQ(copyKeyTree(source, HKEY_LOCAL_MACHINE, "Software\\Arventa\\Zolvar\\1.2"),
              ERROR_SUCCESS);
    Prefs p(0);
    uint32_t flag = 0;
    EXPECT_EQ(p.readNumber("flag", flag), ERROR_SUCCESS);
    EXPECT_EQ(flag, 1u);
    EXPECT_EQ(p.values("targetLibraries")->count, 2u);
}

TEST_F(CopyKeyTree, AValueThatCannotBeWrittenIsReported) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 0; // nothing more can be written to the store
    setrlimit(RLIMIT_FSIZE, &small);
    const LONG result = copyKeyTree(source, HKEY_LOCAL_MACHINE, "Software\\Arventa\\Zolvar\\1.1");
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_EQ(result, ERROR_WRITE_FAULT);
}

} // namespace

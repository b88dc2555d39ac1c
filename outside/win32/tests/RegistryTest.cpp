// The registry store against its files in a scratch configuration directory: keys and values,
// names without regard to case, enumeration and key information, access rights, reading what
// another process wrote, a store file that is not one, and a change the file cannot take.
#include "outside/win32/Registry.h"
#include "testing/Scratch.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sys/resource.h>

using namespace w32;

namespace {

class Registry : public ::testing::Test {
protected:
    void SetUp() override { setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1); }
    std::string userFile() const { return dir / "korvane/registry-user"; }

    HKEY create(const char *path, DWORD access = KEY_ALL_ACCESS) {
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKey(HKEY_CURRENT_USER, path, access, &key, nullptr), ERROR_SUCCESS);
        return key;
    }
    static LONG setNumber(HKEY key, const char *name, DWORD value) {
        return RegSetValue(key, name, REG_DWORD, &value, 4);
    }
    static LONG setText(HKEY key, const char *name, const std::string &text) {
        return RegSetValue(key, name, REG_SZ, text.c_str(), DWORD(text.size() + 1));
    }

    kvtest::ScratchDir dir{"registry"};
};

TEST_F(Registry, KeysAndValuesPersistAndCompareWithoutCase) {
    bool created = false;
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKey(HKEY_CURRENT_USER, "Software\\Arventa\\Zolvar", KEY_ALL_ACCESS, &key,
                           &created),
              ERROR_SUCCESS);
    EXPECT_TRUE(created);
    EXPECT_EQ(setNumber(key, "memoryBanksSize", 0x80000), ERROR_SUCCESS);
    EXPECT_EQ(setText(key, "defaultTarget", "lib.so,0"), ERROR_SUCCESS);
    RegCloseKey(key);

    // The file holds it: a fresh read of the store (the file changed under the same path).
    ASSERT_EQ(
        RegCreateKey(HKEY_CURRENT_USER, "software\\ARVENTA\\zolvar", KEY_READ, &key, &created),
        ERROR_SUCCESS);
    EXPECT_FALSE(created);
    DWORD type = 0, value = 0, size = 4;
    EXPECT_EQ(RegQueryValue(key, "MEMORYBANKSSIZE", &type, &value, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(value, 0x80000u);
    char text[4];
    size = sizeof text;
    EXPECT_EQ(RegQueryValue(key, "defaultTarget", &type, text, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 9u); // the terminator counts
    EXPECT_EQ(RegQueryValue(key, "missing", &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
    // A key opened for reading takes no change.
    EXPECT_EQ(setNumber(key, "other", 1), ERROR_ACCESS_DENIED);
    RegCloseKey(key);
    EXPECT_EQ(RegOpenKey(HKEY_CURRENT_USER, "Software\\None", KEY_READ, &key),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegOpenKey(HKEY_CURRENT_USER, "Software\\\\Arventa", KEY_READ, &key),
              ERROR_INVALID_PARAMETER);
}

TEST_F(Registry, EnumerationAndKeyInformation) {
    HKEY key = create("list");
    EXPECT_EQ(setText(key, "second", ""), ERROR_SUCCESS);
    EXPECT_EQ(setText(key, "first value", "abc"), ERROR_SUCCESS);
    EXPECT_EQ(setText(key, "SECOND", "x"), ERROR_SUCCESS); // replaces, keeps its place
    HKEY sub = create("list\\b");
    RegCloseKey(sub);
    sub = create("list\\A");
    RegCloseKey(sub);

    DWORD subKeys = 0, longestKey = 0, values = 0, longestName = 0, longestData = 0;
    ASSERT_EQ(RegQueryInfoKey(key, &subKeys, &longestKey, &values, &longestName, &longestData),
              ERROR_SUCCESS);
    EXPECT_EQ(subKeys, 2u);
    EXPECT_EQ(longestKey, 1u);
    EXPECT_EQ(values, 2u);
    EXPECT_EQ(longestName, 11u);
    EXPECT_EQ(longestData, 4u);

    char name[32];
    DWORD nameSize = sizeof name, type = 0, dataSize = 0;
    ASSERT_EQ(RegEnumValue(key, 0, name, &nameSize, &type, nullptr, &dataSize), ERROR_SUCCESS);
    EXPECT_STREQ(name, "second");
    EXPECT_EQ(dataSize, 2u);
    nameSize = 5;
    EXPECT_EQ(RegEnumValue(key, 1, name, &nameSize, &type, nullptr, nullptr), ERROR_MORE_DATA);
    nameSize = sizeof name;
    EXPECT_EQ(RegEnumValue(key, 2, name, &nameSize, &type, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
    nameSize = sizeof name;
    ASSERT_EQ(RegEnumKey(key, 0, name, &nameSize), ERROR_SUCCESS);
    EXPECT_STREQ(name, "A");
    nameSize = sizeof name;
    EXPECT_EQ(RegEnumKey(key, 2, name, &nameSize), ERROR_NO_MORE_ITEMS);

    EXPECT_EQ(RegDeleteValue(key, "Second"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValue(key, "second"), ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
}

TEST_F(Registry, AnotherWritersFileIsReadAgain) {
    HKEY key = create("k");
    EXPECT_EQ(setNumber(key, "n", 1), ERROR_SUCCESS);
    // What another process leaves: the same store with a different value.
    std::string text = kvtest::readBytes(userFile());
    const std::string one = "= 4 6e 01000000";
    ASSERT_NE(text.find(one), std::string::npos);
    text.replace(text.find(one), one.size(), "= 4 6e 07000000\n");
    kvtest::writeBytes(userFile(), text + "\n");
    DWORD value = 0, size = 4;
    EXPECT_EQ(RegQueryValue(key, "n", nullptr, &value, &size), ERROR_SUCCESS);
    EXPECT_EQ(value, 7u);
    RegCloseKey(key);
}

TEST_F(Registry, AFileThatIsNoStoreIsLeftAlone) {
    HKEY key = create("k");
    RegCloseKey(key);
    kvtest::writeBytes(userFile(), "my notes\n");
    EXPECT_EQ(RegCreateKey(HKEY_CURRENT_USER, "k2", KEY_ALL_ACCESS, &key, nullptr),
              ERROR_REGISTRY_CORRUPT);
    EXPECT_EQ(kvtest::readBytes(userFile()), "my notes\n");
    // The other root is a file of its own.
    EXPECT_EQ(RegCreateKey(HKEY_LOCAL_MACHINE, "k2", KEY_ALL_ACCESS, &key, nullptr), ERROR_SUCCESS);
    RegCloseKey(key);
}

TEST_F(Registry, AChangeTheFileCannotTakeIsRefusedAndForgotten) {
    HKEY key = create("k");
    ASSERT_EQ(setNumber(key, "kept", 1), ERROR_SUCCESS);
    const std::string before = kvtest::readBytes(userFile());
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = before.size() + 4;
    setrlimit(RLIMIT_FSIZE, &small);
    const LONG result = setText(key, "big", std::string(200, 'x'));
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_EQ(result, ERROR_WRITE_FAULT);
    DWORD size = 0;
    EXPECT_EQ(RegQueryValue(key, "big", nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegQueryValue(key, "kept", nullptr, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(kvtest::readBytes(userFile()), before);
    EXPECT_EQ(dir.entries().size(), 1u); // no temporary file stays behind
    RegCloseKey(key);
}

} // namespace

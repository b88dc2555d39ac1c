// The target-library manager over a fake target library and the registry in a scratch
// configuration directory: listing with the questions about libraries that fail, duplicates,
// the live target objects and the library's load count, a target's settings key, and the
// default target.
#include "debugger/kvdbg/TargetManager.h"
#include "debugger/kvdbg/Settings.h"
#include "testing/Scratch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using namespace w32;

namespace {

// Exercises the manager of target libraries: listing, adding and removing libraries, creating and
// destroying targets, and remembering a default one. The recording host replaces the user, giving
// one preset answer to every question and keeping the texts for comparison. The fixture redirects
// the settings to a scratch directory before a manager exists, and its helpers write or read the
// registry directly, so what the manager finds and leaves behind can be checked independently.
// Since the manager lists the registered libraries while it is constructed, a test must register
// them and set the answer beforehand.
class Answers : public TargetManagerHost {
public:
    void inform(const std::string &text) override { informed.push_back(text); }
    bool ask(const std::string &text) override {
        asked.push_back(text);
        return answer;
    }
    void protocol(const std::string &text) override { lines.push_back(text); }
    bool answer = true;
    std::vector<std::string> informed, asked, lines;
};

void noOutput(int, const char *) {}
const DBG_UI_ARCHDATA kServices = {noOutput, nullptr};

// googletest creates a new fixture object for each test, so the scratch directory and the recorded
// texts start out empty every time.
class Manager : public ::testing::Test {
protected:
    void SetUp() override {
        // This has to precede any registry access, because the keys are kept under this directory.
        // The last argument replaces a value that is already set, such as that of the previous
        // test.
        setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
        SetSettingsKeys("Software\\Arventa\\Zolvar", "Software\\Arventa\\Zolvar\\1.2");
    }
    // Registers the paths in order, as earlier runs would have.
    void registerLibraries(const std::vector<std::string> &paths) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKey(HKEY_LOCAL_MACHINE,
                               "Software\\Arventa\\Zolvar\\1.2\\targetLibraries", KEY_ALL_ACCESS,
                               &key, nullptr),
                  ERROR_SUCCESS);
        // The path is the name of the value, not its data, so a library can be registered once at
        // most.
        for (const std::string &path : paths)
            RegSetValue(key, path.c_str(), REG_SZ, "", 1);
        RegCloseKey(key);
    }
    std::vector<std::string> registered() {
        std::vector<std::string> names;
        HKEY key = nullptr;
        // A key that does not exist yet counts as an empty list, not as a failure.
        if (RegOpenKey(HKEY_LOCAL_MACHINE, "Software\\Arventa\\Zolvar\\1.2\\targetLibraries",
                       KEY_READ, &key) != ERROR_SUCCESS)
            return names;
        char name[300];
        for (DWORD i = 0;; ++i) {
            // The call overwrites size with the length of the name it found, so the full buffer
            // size must be restored before each call; otherwise a longer name after a short one
            // would not fit.
            DWORD size = sizeof name;
            if (RegEnumValue(key, i, name, &size, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
                break;
            names.push_back(name);
        }
        RegCloseKey(key);
        return names;
    }
    static int liveFakes() {
        // Loading the library again merely adds a reference if it is already in use, and the
        // FreeLibrary below gives it back, so the probe leaves the load count as it was.
        HMODULE probe = LoadLibrary(KV_FAKE_TARGET);
        const int live = reinterpret_cast<int (*)()>(GetProcAddress(probe, "fakeLiveTargets"))();
        FreeLibrary(probe);
        return live;
    }
    // Writes the record behind the manager's back. A well-formed one is the library's path, a
    // comma and the target's index.
    void setDefault(const std::string &text) {
        HKEY key = nullptr;
        RegCreateKey(HKEY_CURRENT_USER, "Software\\Arventa\\Zolvar\\targetPrefs", KEY_ALL_ACCESS,
                     &key, nullptr);
        // The size of a REG_SZ value includes the terminating NUL, hence the 1 added to the
        // length.
        RegSetValue(key, "defaultTarget", REG_SZ, text.c_str(), DWORD(text.size() + 1));
        RegCloseKey(key);
    }

    kvtest::ScratchDir dir{"manager"};
    Answers host;
};

TEST_F(Manager, ListingAsksAboutLibrariesThatFail) {
    // The two failures differ: the first file opens but is no target library, the second cannot be
    // opened. The good one comes last, so it is reached only if the listing carries on after both.
    registerLibraries({KV_NO_EXPORT, "/nonexistent/libgone.so", KV_FAKE_TARGET});
    host.answer = true;
    DBG_TARGET_MANAGER manager(kServices, host);
    ASSERT_EQ(host.asked.size(), 2u);
    EXPECT_EQ(host.asked[0], std::string("\"") + KV_NO_EXPORT +
                                 "\" не является файлом библиотеки отладочных целей."
                                 "\n\nУдалить его из списка библиотек?");
    EXPECT_EQ(host.asked[1], "Не получается открыть файл /nonexistent/libgone.so"
                             "\n\nУдалить его из списка библиотек?");
    // The value after each deleted one was still listed.
    ASSERT_EQ(manager.libraries().size(), 1u);
    const LIB_INFO &fake = *manager.libraries()[0];
    EXPECT_EQ(fake.name, "Fake targets (libkvdbg_fake_target.so)");
    ASSERT_EQ(fake.targets.size(), 1u);
    EXPECT_EQ(fake.targets[0]->name, "Fake target");
    EXPECT_EQ(registered(), std::vector<std::string>{KV_FAKE_TARGET});
    EXPECT_EQ(liveFakes(), 0); // the listing deleted its target objects
}

TEST_F(Manager, AFailingLibraryKeptOnNoAndDuplicatesRefused) {
    registerLibraries({"/nonexistent/libgone.so"});
    // Refusing the deletion keeps the value in the registry, but the library still does not appear
    // in the manager's list.
    host.answer = false;
    DBG_TARGET_MANAGER manager(kServices, host);
    EXPECT_TRUE(manager.libraries().empty());
    manager.addLibrary(KV_FAKE_TARGET);
    // Adding reports its failures by exceptions and not by questions, and neither refused path
    // reaches the registry, as the comparison below shows.
    EXPECT_THROW(manager.addLibrary(KV_FAKE_TARGET), DBG_UI_ERROR_DUPLICATE_TLIB);
    EXPECT_THROW(manager.addLibrary(KV_NO_EXPORT), DBG_UI_ERROR_INVALID_TLIB);
    EXPECT_EQ(registered(), (std::vector<std::string>{"/nonexistent/libgone.so", KV_FAKE_TARGET}));
    EXPECT_EQ(manager.targets().size(), 1u);
    // Removal takes away the library's targets and its registry value together, and leaves the
    // failing entry alone.
    manager.removeLibrary(manager.findLibrary(KV_FAKE_TARGET));
    EXPECT_TRUE(manager.targets().empty());
    EXPECT_THROW(manager.findLibrary(KV_FAKE_TARGET), DBG_UI_NO_ENTRY);
    EXPECT_EQ(registered(), std::vector<std::string>{"/nonexistent/libgone.so"});
}

TEST_F(Manager, LiveTargetsHoldTheirLibraryAndGetTheirSettingsKey) {
    DBG_TARGET_MANAGER manager(kServices, host);
    manager.addLibrary(KV_FAKE_TARGET);
    TARGET_INFO *record = manager.findTarget(KV_FAKE_TARGET, 0);
    EXPECT_THROW(manager.findTarget(KV_FAKE_TARGET, 1), DBG_UI_NO_ENTRY);
    // The settings are changed through a live target object, so a record without one is refused.
    EXPECT_THROW(manager.changeTargetSettings(record), DBG_UI_ERROR_NOTACTIVE_TARGET);

    // The pointer remains valid until it is handed to destroyTarget, which must be called once for
    // each created object.
    DBG_UI_TARGET *first = manager.createTarget(record);
    EXPECT_EQ(manager.findByTarget(first), record);
    EXPECT_EQ(ModuleLoadCount(record->module), 1);
    // The first connection wrote the target's defaults into its new key.
    Prefs p(1);
    // The target's key is made of its index and the library's file name without the directory:
    // 0:libkvdbg_fake_target.so.
    uint32_t setting = 0;
    EXPECT_EQ(p.readNumber("targetPrefs\\0:libkvdbg_fake_target.so\\fakeSetting", setting),
              ERROR_SUCCESS);
    EXPECT_EQ(setting, 7u);
    manager.changeTargetSettings(record);
    EXPECT_EQ(p.readNumber("targetPrefs\\0:libkvdbg_fake_target.so\\fakeSetting", setting),
              ERROR_SUCCESS);
    EXPECT_EQ(setting, 8u);

    // A second object of the live target takes no second load; the old one goes on its own.
    DBG_UI_TARGET *second = manager.createTarget(record);
    EXPECT_EQ(ModuleLoadCount(record->module), 1);
    EXPECT_EQ(liveFakes(), 2);
    // The second object still needs the library's code, so the library must stay loaded here.
    manager.destroyTarget(first);
    EXPECT_EQ(ModuleLoadCount(record->module), 1);
    // The handle is copied first because destroying the last object resets the record, and the
    // load count has to be asked for afterwards.
    HMODULE module = record->module;
    manager.destroyTarget(second);
    EXPECT_EQ(record->target, nullptr);
    EXPECT_EQ(ModuleLoadCount(module), 0);
    // The pointer is dead by now and serves merely as a key to search for; it must not be
    // dereferenced.
    EXPECT_THROW(manager.findByTarget(second), DBG_UI_NO_ENTRY);
}

TEST_F(Manager, DefaultTarget) {
    DBG_TARGET_MANAGER manager(kServices, host);
    EXPECT_THROW(manager.getDefaultTarget(), DBG_UI_NO_ENTRY); // no key yet
    manager.addLibrary(KV_FAKE_TARGET);
    TARGET_INFO *record = manager.findTarget(KV_FAKE_TARGET, 0);
    manager.setDefaultTarget(record);
    EXPECT_EQ(manager.getDefaultTarget(), record);
    // Passing null clears the default, and asking for it then throws just as it did before one was
    // set.
    manager.setDefaultTarget(nullptr);
    EXPECT_THROW(manager.getDefaultTarget(), DBG_UI_NO_ENTRY);

    // A record naming a target beyond the library's becomes "none".
    setDefault(std::string(KV_FAKE_TARGET) + ",3");
    EXPECT_THROW(manager.getDefaultTarget(), DBG_UI_NO_ENTRY);
    unsigned char *data = nullptr;
    DWORD size = 0;
    Prefs p(1);
    // The value is read past the manager to show that the stale record was rewritten and not just
    // ignored. read allocates the buffer, and the caller releases it with delete[].
    ASSERT_EQ(p.read("targetPrefs\\defaultTarget", data, size, REG_SZ), ERROR_SUCCESS);
    EXPECT_STREQ(reinterpret_cast<char *>(data), "none");
    delete[] data;

    setDefault("no comma here");
    EXPECT_THROW(manager.getDefaultTarget(), DBG_UI_NO_ENTRY);
    // The single line also proves that the earlier failures, a missing key, a cleared default and
    // an index out of range, were not reported to the protocol.
    EXPECT_EQ(host.lines, std::vector<std::string>{"Default target registry record format error"});
    // A value of another type is no record.
    const uint32_t number = 5;
    p.write("targetPrefs\\defaultTarget", &number, 4, REG_DWORD);
    EXPECT_THROW(manager.getDefaultTarget(), DBG_UI_NO_ENTRY);
}

} // namespace

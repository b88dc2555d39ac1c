// The target selection dialog and the preferences sheet through their models, on a manager
// with real target libraries: the inert item without targets, the default target set and
// cleared at once, settings of a target that is not connected and the release of its object,
// the library of the connected target that cannot be removed, removing the default target's
// library, adding three files of which one is no target library, and the general page's values.
#include "debugger/kvdbg/Settings.h"
#include "debugger/kvdbg/tests/QuietHost.h"
#include "debugger/kvdbg/ui/DebuggerSettings.h"
#include "debugger/kvdbg/ui/PrefsSheet.h"
#include "debugger/kvdbg/ui/TargetsDialog.h"
#include "debugger/kvdbg/ui/WorkspaceLayout.h"
#include "testing/Scratch.h"

#include <gtest/gtest.h>

using namespace kvdbg;

namespace {

class TargetChoice : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
        SetSettingsKeys("Software\\Arventa\\Zolvar", "Software\\Arventa\\Zolvar\\1.2");
        manager = std::make_unique<DBG_TARGET_MANAGER>(services, host);
    }
    DBG_UI_ARCHDATA services = kvtest::quietServices();
    kvtest::QuietHost host;
    kvtest::ScratchDir dir{"kvdbg-targets"};
    std::unique_ptr<DBG_TARGET_MANAGER> manager;
    const std::string emulator = std::string(KV_KIT_LIB) + "/libkv2105sim.so";
    const std::string board = std::string(KV_KIT_LIB) + "/libkv2106pb8810.so";
};

TEST_F(TargetChoice, NoLibrariesGiveOneInertItem) {
    TargetsDialogModel dialog(*manager, nullptr);
    dialog.fill();
    ASSERT_EQ(dialog.items.size(), 1u);
    EXPECT_EQ(dialog.items[0], nullptr);
    EXPECT_FALSE(dialog.connectEnabled);
    EXPECT_FALSE(dialog.parametersEnabled);
    EXPECT_FALSE(dialog.defaultEnabled);
    EXPECT_EQ(dialog.close(true), nullptr);
}

TEST_F(TargetChoice, TheDefaultIsSetAndClearedAtOnceAndSettingsObjectsGo) {
    manager->addLibrary(KV_FAKE_TARGET);
    manager->addLibrary(emulator);
    TARGET_INFO *fake = manager->targets()[0].get();
    TARGET_INFO *emu = manager->targets()[1].get();
    manager->setDefaultTarget(emu);
    TargetsDialogModel dialog(*manager, nullptr);
    dialog.fill();
    ASSERT_EQ(dialog.items.size(), 2u);
    EXPECT_EQ(dialog.selection, 1); // the default's item
    EXPECT_TRUE(dialog.isDefault(1));
    EXPECT_EQ(dialog.defaultText, 61304);
    dialog.select(0);
    EXPECT_EQ(dialog.defaultText, 61303);
    EXPECT_TRUE(dialog.defaultEnabled && dialog.connectEnabled && dialog.parametersEnabled);
    dialog.select(1);
    dialog.toggleDefault(); // clears the default, in the registry already
    EXPECT_EQ(dialog.defaultText, 61303);
    EXPECT_THROW(manager->getDefaultTarget(), DBG_UI_NO_ENTRY);

    // Parameters of a target that is not connected make its object (and its preferences key)
    // and the dialog releases it; the fake target counts its settings dialogs.
    dialog.select(0);
    std::string error;
    ASSERT_TRUE(dialog.parameters(error)) << error;
    ASSERT_NE(fake->target, nullptr);
    dialog.toggleDefault();
    EXPECT_EQ(manager->getDefaultTarget(), fake);
    EXPECT_EQ(dialog.close(false), nullptr);
    EXPECT_EQ(fake->target, nullptr);

    // The current target stays when the dialog closes; OK gives the chosen record.
    DBG_UI_TARGET *current = manager->createTarget(emu);
    TargetsDialogModel again(*manager, current);
    again.fill();
    EXPECT_EQ(again.selection, 0);
    again.select(1);
    EXPECT_EQ(again.close(true), emu);
    EXPECT_EQ(emu->target, current);
    manager->destroyTarget(current);
}

TEST_F(TargetChoice, TheLibrariesPage) {
    manager->addLibrary(emulator);
    TargetLibrariesPageModel page(*manager, nullptr);
    // Three files, the second no target library: the first and the third are added.
    const std::vector<std::string> messages = page.add({KV_FAKE_TARGET, KV_NO_EXPORT, board});
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "\"" + std::string(KV_NO_EXPORT) +
                               "\" не является файлом библиотеки отладочных целей.");
    ASSERT_EQ(page.libraries.size(), 3u);
    ASSERT_EQ(page.targets.size(), 3u);
    EXPECT_TRUE(page.changed);
    EXPECT_NE(page.add({emulator}).at(0).find("уже существует"), std::string::npos);

    // The default target, set on the remembered line after the list lost the focus.
    page.selectTarget(2);
    EXPECT_EQ(page.defaultText, 61303);
    page.targetFocusLost();
    EXPECT_FALSE(page.defaultEnabled);
    page.toggleDefault();
    EXPECT_EQ(page.defaultText, 61304);
    EXPECT_EQ(manager->getDefaultTarget(), page.targets[2]);
    EXPECT_TRUE(page.isDefault(2));
    page.selectLibrary(0);
    EXPECT_TRUE(page.grayed(2));
    EXPECT_FALSE(page.grayed(0));

    // The connected target's library cannot be removed.
    DBG_UI_TARGET *connected = manager->createTarget(page.targets[0]);
    TargetLibrariesPageModel live(*manager, connected);
    live.selectLibrary(0);
    EXPECT_FALSE(live.removeEnabled);
    live.selectLibrary(1);
    EXPECT_TRUE(live.removeEnabled);
    // Removing the default target's library asks; Cancel keeps it, OK leaves no default.
    live.selectLibrary(2);
    live.libraryFocusLost();
    EXPECT_FALSE(live.remove([](const std::string &) { return false; }));
    EXPECT_EQ(live.libraries.size(), 3u);
    std::string asked;
    EXPECT_TRUE(live.remove([&](const std::string &text) {
        asked = text;
        return true;
    }));
    EXPECT_NE(asked.find("цель по-умолчанию"), std::string::npos);
    EXPECT_EQ(live.libraries.size(), 2u);
    EXPECT_EQ(live.targets.size(), 2u);
    EXPECT_EQ(live.defaultTarget, nullptr);
    EXPECT_THROW(manager->getDefaultTarget(), DBG_UI_NO_ENTRY);
    manager->destroyTarget(connected);
}

TEST_F(TargetChoice, TheGeneralPageShowsAndWritesTheSettings) {
    Settings() = DebuggerSettings();
    Settings().protocolAutoInterval = 5000;
    WorkspaceLayout layout;
    GeneralPageModel page(&layout);
    EXPECT_EQ(page.intervalSeconds, 5u);
    EXPECT_TRUE(page.hideEnabled());
    page.autoOpen = false;
    EXPECT_FALSE(page.hideEnabled());
    page.intervalSeconds = 7;
    page.preservePlacement = true;
    page.file = "other.log";
    page.apply(&layout);
    EXPECT_EQ(Settings().protocolAutoInterval, 7000u);
    EXPECT_EQ(Settings().protocolAutoOpen, 0u);
    EXPECT_EQ(layout.preservePlacement, 1u);
    DebuggerSettings read;
    LoadSettings(read);
    EXPECT_EQ(read.protocolAutoInterval, 7000u);
    EXPECT_EQ(read.protocolFile, "other.log");
    uint32_t preserve = 0;
    Prefs prefs(1);
    prefs.cd("layout");
    EXPECT_EQ(prefs.readNumber("preservePlacement", preserve), 0);
    EXPECT_EQ(preserve, 1u);
}

} // namespace

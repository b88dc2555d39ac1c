// Switching targets through the application's session commands, on a manager with the kit's
// emulator target library and a test library whose target never connects: a failed switch to
// a target of another library leaves the working target, its chip and its program as they were,
// asks nothing about the program and says that the new target failed; a switch that succeeds
// offers the program for unloading only once the new target is up.
#include "debugger/kvdbg/Engine.h"
#include "debugger/kvdbg/Settings.h"
#include "debugger/kvdbg/TargetManager.h"
#include "debugger/kvdbg/tests/QuietHost.h"
#include "debugger/kvdbg/ui/AppSession.h"
#include "debugger/kvdbg/ui/DebugSession.h"
#include "debugger/kvdbg/ui/DebuggerSettings.h"
#include "debugger/kvdbg/ui/Protocol.h"
#include "debugger/kvdbg/ui/Strings.h"
#include "debugger/kvdbg/ui/tests/RecordingHost.h"
#include "debugger/targets/TargetInterface.h"
#include "testing/Scratch.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using namespace kvdbg;

TEST(TargetSwitch, AFailedConnectKeepsTheWorkingTargetAndItsProgram) {
    kvtest::ScratchDir dir("kvdbg-switch");
    setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
    SetSettingsKeys("Software\\Arventa\\Zolvar", "Software\\Arventa\\Zolvar\\1.2");
    CLineArray store{1000, "", false};
    SetProtocolStore(&store, nullptr);
    SetProtocolUiThread();
    DBG_UI_ARCHDATA services = kvtest::quietServices();
    kvtest::QuietHost managerHost;
    DBG_TARGET_MANAGER manager(services, managerHost);
    manager.addLibrary(std::string(KV_KIT_LIB) + "/libkv2105sim.so");
    manager.addLibrary(KV_FAKE_TARGET);
    ASSERT_EQ(manager.targets().size(), 2u);
    TARGET_INFO *emulator = manager.targets()[0].get();
    TARGET_INFO *failing = manager.targets()[1].get();

    kvdbgtest::RecordingHost host;
    DBG_ENGINE engine;
    DebugSession session{engine, host};
    AppSession app{session, host};
    app.manager = &manager;
    ASSERT_EQ(app.connectListedTarget(emulator), 1);
    ASSERT_EQ(app.openProgram(KV_SUM_PROGRAM), 1);
    DBG_UI_TARGET *working = session.state.currentTarget;
    DBG_UNICHIP *chip = working->chip;
    host.messages.clear();

    EXPECT_EQ(app.connectListedTarget(failing), 0);
    EXPECT_EQ(session.state.currentTarget, working);
    EXPECT_EQ(engine.chip, chip);
    EXPECT_TRUE(engine.hasProcess());
    EXPECT_TRUE(host.questions.empty()); // the program was never offered for unloading
    EXPECT_EQ(host.messages, std::vector<std::string>{LoadString(61281)});
    EXPECT_EQ(failing->target, nullptr); // the failed object went through the manager

    // The simulated board connects: only then is the program offered for unloading and the
    // emulator target goes.
    setenv("PB8810SIM", "1", 1);
    manager.addLibrary(std::string(KV_KIT_LIB) + "/libkv2106pb8810.so");
    ASSERT_EQ(manager.targets().size(), 3u);
    host.answers.push_back(kAnswerNo);
    EXPECT_EQ(app.connectListedTarget(manager.targets()[2].get()), 1);
    EXPECT_EQ(host.questions, std::vector<std::string>{LoadString(61250)});
    ASSERT_NE(session.state.currentTarget, nullptr);
    EXPECT_EQ(session.state.currentTarget, manager.targets()[2]->target);
    EXPECT_EQ(engine.chip, session.state.currentTarget->chip);
    EXPECT_EQ(emulator->target, nullptr);
    unsetenv("PB8810SIM");

    DBG_UI_TARGET *board = session.state.currentTarget;
    session.detachTarget();
    manager.destroyTarget(board);
    SetProtocolStore(nullptr, nullptr);
}

} // namespace

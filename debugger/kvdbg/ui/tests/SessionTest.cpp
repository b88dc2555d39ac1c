// The debug session over the first-generation emulator behind a test target: loading with the
// program-end breakpoint, the worker's runs, steps and stops with their completion messages,
// failures of every kind reported without ending the worker, pending actions while the
// program runs, restart with the user breakpoints, and the end of a session while the
// program still runs.
#include "debugger/kvdbg/tests/Program.h"
#include "debugger/kvdbg/ui/AppSession.h"
#include "debugger/kvdbg/ui/DebugSession.h"
#include "debugger/kvdbg/ui/DebuggerSettings.h"
#include "debugger/kvdbg/ui/Protocol.h"
#include "debugger/kvdbg/ui/Strings.h"
#include "debugger/kvdbg/ui/tests/EmulatorTarget.h"
#include "debugger/kvdbg/ui/tests/RecordingHost.h"
#include "debugger/targets/TargetInterface.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>

namespace {

using namespace kvdbg;
using kvdbgtest::Posted;
using kvdbgtest::RecordingHost;

using kvdbgtest::EmulatorTarget;
using kvdbgtest::FaultyChip;
using kvdbgtest::TestLibrary;

// The test plays the main frame: an action is started on the session, the worker posts its outcome
// to the host's queue, and complete() takes it from there and hands it back. Until then the
// session counts as busy, so a test that starts an action normally calls complete() before the
// next one.
class Session : public ::testing::Test {
protected:
    void SetUp() override {
        kvdbgtest::writeSources(dir);
        program = dir / "p.abs";
        dwarfbuild::writeProgram(program, kvdbgtest::nestedCalls(dir.path()));
        dwarfbuild::Program loop = kvdbgtest::nestedCalls("");
        // The jump at 0x100 has 0x100 as its address word, so the program jumps to itself and runs
        // until it is stopped.
        loop.code = {{0x100, {enc::jumpLong(2, 0), 0x100, enc::skip(), enc::skip()}}};
        loop.withDebugInfo = false;
        looping = dir / "loop.abs";
        dwarfbuild::writeProgram(looping, loop);
        // The protocol store is a global pointer. It is set for each test, since every fixture has
        // a store of its own.
        SetProtocolStore(&store, nullptr);
        SetProtocolUiThread();
        Settings().alertAboutProgramFilesChange = 1;
        ASSERT_EQ(session.connectTarget(&target), 1);
    }
    // The fixture's members are destroyed after TearDown, so the global pointer is cleared while
    // the store still exists.
    void TearDown() override { SetProtocolStore(nullptr, nullptr); }

    // The main frame's handling of the completion message, as far as the session is concerned.
    Posted complete(int milliseconds = 20000) {
        // When nothing arrives in time, the message is 0: neither branch runs, idle stays as it
        // is, and the caller sees the 0 in what is returned.
        Posted p = host.next(milliseconds);
        if (p.message == kMsgActionDone) {
            // The result is taken in before the pending action runs, because a pending load
            // replaces the program that the result belongs to.
            session.processActionResult();
            app.runPendingAction();
            session.state.idle = 1;
        } else if (p.message == kMsgActionFailed) {
            // A failed action has no result to process, and the pending action is not run here.
            // The session only becomes idle again, and the worker's text goes to the protocol.
            session.state.idle = 1;
            ProtocolPrint(0, p.text.c_str(), true);
        }
        return p;
    }
    bool protocolHas(const std::string &text) {
        for (size_t i = 0; i < store.size(); ++i)
            if (store.line(i).find(text) != std::string::npos)
                return true;
        return false;
    }
    // Starting an action returns before the worker has the program running, and a stop sent while
    // nothing runs has no effect. Waiting for state 2 makes sure that the stop, load or close that
    // follows meets a running program.
    void waitRunning() {
        while (engine.state != 2)
            std::this_thread::yield();
    }

    // The order of the members matters, since they are destroyed from the last to the first. The
    // session refers to the engine, the host and the target, and its end may still have to stop
    // the worker, so all of these are declared before it.
    kvtest::ScratchDir dir{"kvdbg-session"};
    std::string program, looping;
    CLineArray store{1000, "", false};
    RecordingHost host;
    TestLibrary library;
    EmulatorTarget target{library};
    DBG_ENGINE engine;
    DebugSession session{engine, host};
    AppSession app{session, host};
};

TEST_F(Session, LoadingSetsTheProgramEndBreakpointAndWatchesTheFile) {
    ASSERT_EQ(session.loadDebuggedProgram(program), 1);
    EXPECT_TRUE(engine.hasProcess());
    ASSERT_EQ(engine.breakpoints.count, 1u);
    // The one breakpoint after a load is the program end, at 0x106, and it is in the table without
    // the user having set it.
    EXPECT_TRUE(engine.breakpoints.contains(0x106));
    EXPECT_EQ(session.state.sourceFileCount, 4); // main.c, f.c and two headers
    EXPECT_EQ(host.watched, std::vector<std::string>{program});
}

TEST_F(Session, FilesThatAreNoProgramLeaveTheEngineAlone) {
    ASSERT_EQ(session.loadDebuggedProgram(program), 1);
    kvtest::writeBytes(dir / "text.abs", "not an ELF file at all, only text");
    // Each failure has its own text: one for a file that exists but is not ELF, another for a file
    // that is missing.
    const struct {
        std::string path;
        int message;
    } cases[] = {{dir / "text.abs", 61230}, {dir / "missing.abs", 61225}};
    for (const auto &c : cases) {
        // Cleared for each case, so that the count of one below belongs to this load alone.
        host.messages.clear();
        EXPECT_EQ(session.loadDebuggedProgram(c.path), 0);
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0], FormatString(c.message, c.path.c_str()));
        EXPECT_TRUE(protocolHas(host.messages[0]));
        EXPECT_TRUE(engine.hasProcess()); // the earlier program stays loaded
        EXPECT_EQ(engine.chip, target.chip);
    }
    // Through the application's command the loading text does not outlast the load.
    for (const std::string &path : {dir / "text.abs", program}) {
        host.statuses.clear();
        app.openDocumentFile(path);
        ASSERT_FALSE(host.statuses.empty());
        EXPECT_EQ(host.statuses.front(), 61301);
        EXPECT_EQ(host.statuses.back(), 57345);
    }
}

TEST_F(Session, RunToTheEndThenRunAgain) {
    ASSERT_EQ(session.loadDebuggedProgram(program), 1);
    // The value shows both forms in the result text: -7 as a signed number and 0xfffffff9 as the
    // same 32 bits.
    target.chip->setRegister(16, uint32_t(-7)); // GR0, which the program leaves alone
    session.startDebugAction(kActionRun, 0, 0);
    // The session is marked busy as soon as the action is handed over, before the worker has
    // answered.
    EXPECT_EQ(session.state.idle, 0);
    const Posted done = complete();
    EXPECT_EQ(done.message, kMsgActionDone);
    EXPECT_EQ(done.wParam, 0u);
    EXPECT_EQ(session.state.runnable, 0);
    EXPECT_EQ(session.state.finished, 1);
    // The end is reported with what the program returned.
    EXPECT_EQ(session.finishedText(), "Выполнение программы завершено, результат -7 (0xfffffff9)");
    EXPECT_TRUE(protocolHas(session.finishedText()));
    // A finished program is not runnable, so this run is refused with a message box. No action
    // reaches the worker, and the short wait confirms that no completion follows.
    session.startDebugAction(kActionRun, 0, 0);
    EXPECT_EQ(host.messages.back(), LoadString(61219));
    EXPECT_EQ(host.next(200).message, 0);
}

TEST_F(Session, ASecondStepWhileTheFirstRunsIsIgnored) {
    ASSERT_EQ(session.loadDebuggedProgram(program), 1);
    session.startDebugAction(kActionStepInto, 0, 0);
    // The first step has not been completed yet, as complete() was not called, so this call is
    // dropped and not queued. One completion message and a PC of 0x102, one step on, show it.
    session.startDebugAction(kActionStepInto, 0, 0);
    EXPECT_EQ(complete().message, kMsgActionDone);
    EXPECT_EQ(host.next(200).message, 0);
    EXPECT_EQ(engine.currentPC(), 0x102u);
}

TEST_F(Session, AStopEndsARunningProgram) {
    ASSERT_EQ(session.loadDebuggedProgram(looping), 1);
    EXPECT_EQ(session.startDebugAction(kActionStop, 0, 0), 0); // nothing runs yet
    session.startDebugAction(kActionRun, 0, 0);
    waitRunning();
    session.startDebugAction(kActionStop, 0, 0);
    const Posted done = complete();
    EXPECT_EQ(done.message, kMsgActionDone);
    // A stop on request carries 1 here, where a run to the program's end carries 0. The program
    // also stays runnable, so it could be continued.
    EXPECT_EQ(done.wParam, 1u);
    EXPECT_EQ(engine.lastEvent->kind, 4);
    EXPECT_EQ(session.state.runnable, 1);
}

TEST_F(Session, FailuresOfEveryKindAreReportedAndTheWorkerGoesOn) {
    ASSERT_EQ(session.loadDebuggedProgram(program), 1);
    // The faults are thrown inside the target while the worker is stepping. They cover the
    // debugger's own error types, a standard exception and a value that is no exception class,
    // which can only be reported as unknown.
    const struct {
        std::function<void()> fault;
        const char *what;
    } cases[] = {
        {[] { throw DEBUG_ERROR_UNIC_MEMORY(); }, "program can not fit in memory"},
        {[] { throw std::bad_alloc(); }, "std::bad_alloc"},
        {[] { throw ELF_ERROR("Elf error - ", "broken"); }, "Elf error - broken"},
        {[] { throw 42; }, "unknown exception"},
    };
    for (const auto &c : cases) {
        target.faulty->fault = c.fault;
        session.state.stepMode = 1;
        session.startDebugAction(kActionStepOver, 0, 0);
        const Posted failed = complete();
        EXPECT_EQ(failed.message, kMsgActionFailed) << c.what;
        EXPECT_NE(failed.text.find(c.what), std::string::npos) << failed.text;
        EXPECT_NE(failed.text.find("-\n\twhile doing StepOver action\n\ton target test emulator."),
                  std::string::npos)
            << failed.text;
        // The engine must be back in state 1 after a failure, or the next case could not start its
        // step.
        EXPECT_EQ(engine.state, 1);
    }
    // With the fault removed, the same worker completes a step, so the four failures did not end
    // its thread.
    target.faulty->fault = nullptr;
    session.startDebugAction(kActionStepOver, 0, 0);
    EXPECT_EQ(complete().message, kMsgActionDone);
}

TEST_F(Session, ErrorTextsNameTheAction) {
    const char file[] = "a.c";
    // The third argument tells how the fourth is read. With 1 it is an address, printed in hex, so
    // 0x1A2B becomes 1a2b; with 0 it is a pointer to a file name, and the fifth argument is the
    // line.
    EXPECT_EQ(
        workerErrorText("bad", kActionStepTo, 1, 0x1A2B, 0, "emu"),
        "Debugger error - bad -\n\twhile doing StepTo(address 1a2b) action\n\ton target emu.");
    EXPECT_EQ(workerErrorText("bad", kActionStepTo, 0, uintptr_t(file), 12, "emu"),
              "Debugger error - bad -\n\twhile doing StepTo(file a.c, line 12) action\n\ton target "
              "emu.");
    // An action number without a name leaves its place empty, hence the two spaces after "doing".
    EXPECT_EQ(workerErrorText("x", 9, 0, 0, 0, "t"),
              "Debugger error - x -\n\twhile doing  action\n\ton target t.");
}

TEST_F(Session, ALoadWhileTheProgramRunsWaitsForTheStop) {
    app.manager = nullptr;
    ASSERT_EQ(app.openProgram(looping), 1);
    // Opening through the application posts a message of its own. It is taken from the queue here,
    // or the complete() below would receive it instead of the stop's completion.
    EXPECT_EQ(host.next().message, kMsgProgramLoaded);
    session.startDebugAction(kActionRun, 0, 0);
    waitRunning();
    app.loadCommand(program);
    EXPECT_EQ(app.pendingType(), kPendingLoad);
    // The load is only noted and a stop requested without waiting. The host merely records that
    // request, so the test sends the stop itself.
    EXPECT_EQ(host.stops, std::vector<bool>{false});
    EXPECT_EQ(engine.executableName.get(), looping); // not loaded yet
    session.startDebugAction(kActionStop, 0, 0);     // what the frame's stop does
    // The pending load runs inside complete(), once the stopped action's result has been
    // processed.
    EXPECT_EQ(complete().message, kMsgActionDone);
    EXPECT_EQ(app.pendingType(), kPendingNone);
    EXPECT_EQ(std::string(engine.executableName.get()), program);
    EXPECT_EQ(host.windowSet, 2);
}

TEST_F(Session, RestartKeepsTheUserBreakpointsAndOneProgramEnd) {
    ASSERT_EQ(session.loadDebuggedProgram(program), 1);
    auto *user = new DBG_BREAKPOINT_UNCONDITIONAL(0x200, 6);
    engine.breakpoints.insert(user);
    ASSERT_EQ(session.restartProgram(), 1);
    // The user's breakpoint and one program end make two. If the restart added its own program end
    // beside the old one, there would be three.
    EXPECT_EQ(engine.breakpoints.count, 2u);
    int ends = 0;
    for (auto it = engine.breakpoints.first(); it.valid(); it.next())
        ends += it.get()->kind == 3;
    EXPECT_EQ(ends, 1);
    session.startDebugAction(kActionRun, 0, 0);
    EXPECT_EQ(complete().message, kMsgActionDone);
    // The run halts at the user's address before the program end, so the breakpoint is also in
    // effect in the restarted program and not just listed in the table.
    EXPECT_EQ(engine.currentPC(), 0x200u);
}

TEST_F(Session, EndingTheSessionWhileTheProgramRuns) {
    ASSERT_EQ(session.loadDebuggedProgram(looping), 1);
    session.startDebugAction(kActionRun, 0, 0);
    waitRunning();
    // The frame's stop wait timed out (its request never went to the target): the session
    // still stops the worker before the target goes under it.
    EXPECT_EQ(app.closeSession(), 1);
    EXPECT_EQ(session.state.currentTarget, nullptr);
    EXPECT_EQ(target.chip, nullptr);
    EXPECT_FALSE(session.worker().busy());
}

TEST_F(Session, ExitWhileTheProgramRunsAsksWhetherToLeaveItRunning) {
    ASSERT_EQ(session.loadDebuggedProgram(looping), 1);
    session.startDebugAction(kActionRun, 0, 0);
    waitRunning();
    // The frame's stop sequence while closing: the stop, then the completion message.
    host.onRequestStop = [&](bool) {
        // This runs while closeSession is still under way. The completion has to be taken here, as
        // no message loop would deliver it before the session goes on closing.
        session.startDebugAction(kActionStop, 0, 0);
        EXPECT_EQ(complete().message, kMsgActionDone);
    };
    // Yes is the host's default answer too; it is queued to make the choice plain. The program
    // then runs on without the debugger.
    host.answers = {kAnswerYes};
    EXPECT_EQ(app.closeSession(), 1);
    EXPECT_EQ(host.questions, std::vector<std::string>{LoadString(61250)});
    EXPECT_EQ(session.state.currentTarget, nullptr); // run on and detached
    EXPECT_EQ(target.chip, nullptr);
    EXPECT_FALSE(engine.hasProcess());
}

TEST_F(Session, AnAnimationStepsUntilABreakpoint) {
    ASSERT_EQ(session.loadDebuggedProgram(program), 1);
    engine.breakpoints.insert(new DBG_BREAKPOINT_UNCONDITIONAL(0x200, 6));
    session.startAnimation();
    EXPECT_EQ(session.state.animating, 1);
    // The first tick gives the worker a step. The tick after it finds that step unfinished and
    // must not add another, so a single completion arrives.
    session.animationTick();
    session.animationTick(); // the step is still with the worker: nothing more
    EXPECT_EQ(complete().message, kMsgActionDone);
    EXPECT_EQ(host.next(200).message, 0);
    EXPECT_EQ(engine.currentPC(), 0x102u);
    EXPECT_EQ(session.state.animating, 1);
    // A stop at a breakpoint ends the animation; the next tick only kills the timer.
    session.startDebugAction(kActionRun, 0, 0);
    EXPECT_EQ(complete().message, kMsgActionDone);
    EXPECT_EQ(engine.currentPC(), 0x200u);
    EXPECT_EQ(session.state.animating, 0);
    session.animationTick();
    EXPECT_FALSE(host.timerRunning);
    EXPECT_EQ(host.next(200).message, 0);
    // Makes the host refuse the timer, as when none is free. The animation then cannot start, and
    // the user is told so.
    host.timerFree = false;
    session.startAnimation();
    EXPECT_EQ(host.messages.back(), LoadString(61244));
}

TEST_F(Session, AStopAtABreakpointTheTableDoesNotKnow) {
    ASSERT_EQ(session.loadDebuggedProgram(program), 1);
    // Set directly on the chip, past the engine's table. The program does stop at 0x200, but no
    // entry matches, so the address is reported as unknown, with eight hex digits in the protocol.
    target.chip->setBreakpoint(0x200);
    session.startDebugAction(kActionRun, 0, 0);
    EXPECT_EQ(complete().message, kMsgActionDone);
    ASSERT_FALSE(host.messages.empty());
    EXPECT_EQ(host.messages.back(), FormatString(61223, 0x200u));
    EXPECT_TRUE(protocolHas("Неизвестная точка останова по  адресу \"0x00000200\""));
}

TEST(SessionWorker, ShutdownWhileAnActionRuns) {
    // Destroying the session while the program runs stops and joins the worker first.
    kvtest::ScratchDir dir{"kvdbg-session"};
    dwarfbuild::Program loop = kvdbgtest::nestedCalls("");
    loop.code = {{0x100, {enc::jumpLong(2, 0), 0x100, enc::skip(), enc::skip()}}};
    loop.withDebugInfo = false;
    dwarfbuild::writeProgram(dir / "loop.abs", loop);
    RecordingHost host;
    TestLibrary library;
    EmulatorTarget target{library};
    DBG_ENGINE engine;
    {
        // Only the session is in the inner scope. Its destructor has to stop and join a worker
        // that is still using the engine, the target and the host, so these must outlive it.
        DebugSession session{engine, host};
        ASSERT_EQ(session.connectTarget(&target), 1);
        ASSERT_EQ(session.loadDebuggedProgram(dir / "loop.abs"), 1);
        session.startDebugAction(kActionRun, 0, 0);
        while (engine.state != 2)
            std::this_thread::yield();
    }
    // The engine can still be asked after the session is gone: state 1 shows that the program was
    // stopped and not left running.
    EXPECT_EQ(engine.state, 1);
    // Detached by hand while the target still exists, as there is no session left to close the
    // connection.
    engine.detach();
}

} // namespace

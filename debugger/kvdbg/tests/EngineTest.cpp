// The debug engine on the emulator: attach and detach, the program's end, breakpoints by
// address and line, run and step actions, stop from another thread, line <-> address lookups
// and the failures that leave the engine.
#include "debugger/kvdbg/tests/Program.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using namespace kvdbgtest;

// A breakpoint that declines its first `skips` hits.
struct Counting : DBG_BREAKPOINT {
    Counting(uint32_t address, int skips) : DBG_BREAKPOINT(6, address), skips(skips) {}
    int shouldStop(uint32_t) override { return skips-- <= 0; }
    int skips;
};

void finish(DBG_ENGINE &engine) {
    engine.breakpoints.insert(new DBG_BREAKPOINT_FINISH(engine.currentPC() + 6));
}

TEST(Engine, AttachAndDetach) {
    Session<> s;
    DBG_ENGINE &e = s.engine;
    EXPECT_EQ(e.state, 1);
    EXPECT_EQ(e.hasDebugInfo, 1);
    EXPECT_EQ(e.currentPC(), 0x100u);
    EXPECT_THROW(e.attach(&s.chip), DEBUG_ERROR);
    // The file tables of both units, each full path once.
    DBG_SRCFILE_LIST *files = e.getSourceFiles();
    ASSERT_EQ(files->count, 4);
    EXPECT_EQ(files->indexOfPath(s.file("main.c").c_str()), 0);
    EXPECT_EQ(files->indexOfPath(s.file("f.c").c_str()), 1);
    EXPECT_EQ(files->indexOfPath(s.file("inc/inc.h").c_str()), 2);
    EXPECT_EQ(files->indexOfPath("/nonexistent/kvdbg/abs.h"), 3);
    EXPECT_TRUE(files->isValid(1));
    EXPECT_FALSE(files->isValid(2));
    finish(e);
    EXPECT_EQ(e.detach(), &s.chip);
    EXPECT_FALSE(e.hasProcess());
    EXPECT_EQ(e.breakpoints.count, 0u);
    EXPECT_THROW(s.chip.clearBreakpoint(0x106), DEBUG_ERROR); // cleared on the chip
    EXPECT_THROW(e.detach(), DEBUG_ERROR);
    EXPECT_THROW(e.currentPC(), DEBUG_ERROR_NOPROCESS);
    EXPECT_THROW(e.attach(nullptr), DEBUG_ERROR_NULLPARAMETER);
    // Attaching clears what the chip still held.
    s.chip.setBreakpoint(0x200);
    e.attach(&s.chip);
    EXPECT_THROW(s.chip.clearBreakpoint(0x200), DEBUG_ERROR);
    // A chip without a process: no program.
    e.detach();
    s.chip.closeProcess();
    e.attach(&s.chip);
    EXPECT_EQ(e.state, 0);
    EXPECT_THROW(e.run(), DEBUG_ERROR_NOPROCESS);
}

TEST(Engine, RunsToTheProgramEnd) {
    Session<> s;
    finish(s.engine);
    EXPECT_EQ(s.engine.run(), 0x106u);
    ASSERT_TRUE(s.engine.lastEvent);
    EXPECT_EQ(s.engine.lastEvent->kind, 1);
    auto *hit = static_cast<DEBUG_PROG_BREAK *>(s.engine.lastEvent.get());
    ASSERT_NE(hit->breakpoint, nullptr);
    EXPECT_EQ(hit->breakpoint->kind, 3);
    EXPECT_EQ(s.engine.state, 1);
}

TEST(Engine, BreakpointsByAddressAndLine) {
    Session<> s;
    DBG_ENGINE &e = s.engine;
    finish(e);
    std::unique_ptr<DBG_ADDRESS_LIST> at(e.lineAddresses(s.file("f.c").c_str(), 21, 0));
    ASSERT_EQ(at->count, 1);
    EXPECT_EQ(at->head->address, 0x302u);
    EXPECT_EQ(at->head->fileIndex, 1);
    e.breakpoints.insert(new DBG_BREAKPOINT_UNCONDITIONAL(at->head->address));
    e.breakpoints.insert(new DBG_BREAKPOINT_UNCONDITIONAL(0x200));
    EXPECT_EQ(e.run(), 0x200u);
    EXPECT_EQ(e.currentLine(), 10u);
    EXPECT_STREQ(e.currentSourceFile()->getLine(10), "f line 10");
    EXPECT_EQ(e.run(), 0x302u);
    EXPECT_EQ(e.currentLine(), 21u);
    EXPECT_EQ(e.run(), 0x106u);
}

TEST(Engine, StepsByLineAndOut) {
    Session<> s;
    DBG_ENGINE &e = s.engine;
    finish(e);
    // From the start-up, which has no lines, a line step goes on into main and over the row
    // of its prologue.
    EXPECT_EQ(e.stepIntoLine(), 0x112u);
    EXPECT_EQ(e.lastEvent->kind, 3);
    EXPECT_EQ(e.currentLine(), 4u);
    EXPECT_EQ(e.stepIntoLine(), 0x202u); // into f, past its entry's row at 0x200
    EXPECT_EQ(e.currentLine(), 11u);
    EXPECT_EQ(e.stepOverLine(), 0x206u); // over the call of g
    EXPECT_EQ(e.currentLine(), 12u);
    EXPECT_TRUE(e.canStepOut());
    EXPECT_EQ(e.stepOut(), 0x116u);
    EXPECT_EQ(e.lastEvent->kind, 3);
    EXPECT_EQ(e.currentLine(), 6u);
    EXPECT_EQ(e.breakpoints.count, 1u); // only the program end
    EXPECT_EQ(e.stepIntoInstruction(), 0x117u);
    EXPECT_EQ(e.stepOverInstruction(), 0x118u);
    EXPECT_EQ(e.stepOut(), 0x106u); // out of main into the start-up
    // The start-up is the outermost frame.
    EXPECT_FALSE(e.canStepOut());
    EXPECT_THROW(e.stepOut(), DEBUG_ERROR);
    EXPECT_EQ(e.state, 1);
}

TEST(Engine, RunsToAnAddressAndALine) {
    Session<> s;
    DBG_ENGINE &e = s.engine;
    finish(e);
    // Line 5 has no code: the run stops where the code steps over it.
    EXPECT_TRUE(e.canRunToLine(s.file("main.c").c_str(), 5));
    EXPECT_EQ(e.runToLine(s.file("main.c").c_str(), 5), 0x116u);
    EXPECT_EQ(e.lastEvent->kind, 3);
    EXPECT_EQ(e.breakpoints.count, 1u);
    // Beyond the text, an unreadable file, an unknown path: no address.
    for (auto [file, line] : std::vector<std::pair<std::string, uint32_t>>{
             {s.file("main.c"), 9}, {s.file("inc/inc.h"), 1}, {"/no/such.c", 1}}) {
        EXPECT_FALSE(e.canRunToLine(file.c_str(), line)) << file;
        EXPECT_THROW(e.runToLine(file.c_str(), line), DEBUG_NO_ENTRY) << file;
        EXPECT_EQ(e.state, 1);
    }
    EXPECT_EQ(e.runToAddress(0x118), 0x118u);
    EXPECT_EQ(e.lastEvent->kind, 3);
    EXPECT_EQ(e.breakpoints.count, 1u);
    EXPECT_THROW(s.chip.clearBreakpoint(0x118), DEBUG_ERROR);
}

TEST(Engine, TemporaryAndUserBreakpointAtOneAddress) {
    for (int skips : {0, 1}) {
        Session<> s;
        DBG_ENGINE &e = s.engine;
        finish(e);
        auto *user = new Counting(0x300, skips);
        e.breakpoints.insert(user);
        EXPECT_EQ(e.runToAddress(0x300), 0x300u);
        if (skips == 0) {
            ASSERT_EQ(e.lastEvent->kind, 1);
            EXPECT_EQ(static_cast<DEBUG_PROG_BREAK *>(e.lastEvent.get())->breakpoint, user);
        } else {
            EXPECT_EQ(e.lastEvent->kind, 3);
        }
        EXPECT_EQ(e.breakpoints.count, 2u); // the user's stays
        uint32_t index = 0;
        EXPECT_EQ(e.breakpoints.find(0x300, index)->item, user);
    }
}

TEST(Engine, DecliningBreakpointsLetTheRunGoOn) {
    Session<> s;
    DBG_ENGINE &e = s.engine;
    finish(e);
    e.breakpoints.insert(new Counting(0x200, 1));
    EXPECT_EQ(e.run(), 0x106u);
    EXPECT_EQ(static_cast<DEBUG_PROG_BREAK *>(e.lastEvent.get())->breakpoint->kind, 3);
}

// Breakpoints of one address are kept and asked in the order they were inserted, A B C, each
// until one of them stops.
TEST(Engine, ThreeBreakpointsAtOneAddressInInsertionOrder) {
    Session<> s;
    DBG_ENGINE &e = s.engine;
    finish(e);
    std::string asked;
    struct Recording : DBG_BREAKPOINT {
        Recording(char name, int stops, std::string &asked)
            : DBG_BREAKPOINT(6, 0x200), name(name), stops(stops), asked(asked) {}
        int shouldStop(uint32_t) override {
            asked += name;
            return stops;
        }
        char name;
        int stops;
        std::string &asked;
    };
    auto *a = new Recording('A', 0, asked);
    auto *b = new Recording('B', 0, asked);
    auto *c = new Recording('C', 1, asked);
    for (DBG_BREAKPOINT *x : {static_cast<DBG_BREAKPOINT *>(a), static_cast<DBG_BREAKPOINT *>(b),
                              static_cast<DBG_BREAKPOINT *>(c)})
        e.breakpoints.insert(x);
    uint32_t index = 0;
    DBG_BREAKPOINT_TABLE::Node *node = e.breakpoints.find(0x200, index);
    ASSERT_EQ(node->item, a);
    ASSERT_EQ(node->next->item, b);
    ASSERT_EQ(node->next->next->item, c);
    EXPECT_EQ(e.run(), 0x200u);
    EXPECT_EQ(asked, "ABC");
    EXPECT_EQ(static_cast<DEBUG_PROG_BREAK *>(e.lastEvent.get())->breakpoint, c);
}

TEST(Engine, TemporariesGoWhenTheStopNamesNoBreakpoint) {
    Session<> s;
    DBG_ENGINE &e = s.engine;
    finish(e);
    s.chip.setBreakpoint(0x200); // behind the table's back
    testing::internal::CaptureStdout();
    EXPECT_THROW(e.runToAddress(0x300), DEBUG_NO_ENTRY);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Stopped by unknown reason at address:200\n");
    EXPECT_EQ(e.state, 1);
    EXPECT_EQ(e.breakpoints.count, 1u);
    EXPECT_FALSE(e.breakpoints.contains(0x300));
    EXPECT_THROW(s.chip.clearBreakpoint(0x300), DEBUG_ERROR);
    s.chip.setBreakpoint(0x202);
    EXPECT_THROW(e.runToLine(s.file("f.c").c_str(), 21), DEBUG_NO_ENTRY);
    EXPECT_FALSE(e.breakpoints.contains(0x302));
}

TEST(Engine, LinesAndAddresses) {
    Session<> s;
    DBG_ENGINE &e = s.engine;
    char *path = nullptr;
    int index = -1, exact = -1;
    uint32_t line = 0;
    EXPECT_EQ(e.addressToSource(0x303, path, index, line, exact), 0);
    std::unique_ptr<char[]> owned(path);
    EXPECT_EQ(path, s.file("f.c"));
    EXPECT_EQ(index, 1);
    EXPECT_EQ(line, 21u);
    EXPECT_EQ(e.addressToSource(0x116, path, index, line, exact), 1);
    owned.reset(path);
    EXPECT_EQ(line, 6u);
    EXPECT_EQ(index, 0);
    EXPECT_THROW(e.addressToSource(0x5000, path, index, line, exact), DEBUG_ERROR_NOLINES);
    EXPECT_THROW(e.compilationUnitOf(0x5000), DEBUG_NO_ENTRY);
    EXPECT_EQ(e.compilationUnitOf(0x301), e.dwarf->next_cu(e.dwarf->next_cu(nullptr)));
    DBG_ADDRESS_LOOKUP lookup = e.makeAddressLookup();
    lookup.lookup(0x113);
    EXPECT_EQ(lookup.valid, 1);
    EXPECT_EQ(lookup.exact, 0);
    EXPECT_EQ(lookup.entry->line, 4);
    lookup.lookup(0x5000);
    EXPECT_EQ(lookup.valid, 0);
    // Every address of a line, in every unit. Line 7 also stands on main's end-of-sequence row
    // at 0x11C, the first address past main's code: that row is no address of the line.
    Dwarf_Line_Tab *rows = e.dwarf->next_cu(nullptr)->get_lineinfo();
    Dwarf_Line *end = rows->getnext(nullptr);
    while (!end->end_sequence)
        end = rows->getnext(end);
    EXPECT_EQ(end->address, 0x11Cu);
    EXPECT_EQ(end->line, 7);
    for (int exactOnly : {1, 0}) {
        std::unique_ptr<DBG_ADDRESS_LIST> all(
            e.lineAddresses(s.file("main.c").c_str(), 7, exactOnly));
        ASSERT_EQ(all->count, 1) << exactOnly;
        EXPECT_EQ(all->head->address, 0x118u);
    }
    EXPECT_THROW(e.lineAddresses(s.file("main.c").c_str(), 5, 1), DEBUG_NO_ENTRY);
}

TEST(Engine, LinesWithoutArangesAndWithoutDebugInfo) {
    {
        Program p = nestedCalls("");
        for (Unit &u : p.units)
            u.inAranges = false;
        Session<> s(p, false);
        Program withDir = nestedCalls(s.dir.path());
        for (Unit &u : withDir.units)
            u.inAranges = false;
        writeProgram(s.path, withDir);
        s.engine.attach(&s.chip);
        // main's unit has rows below 0x302 too, the nearest of them its end of sequence: the
        // unit passed over, f.c's holds the address.
        EXPECT_EQ(s.engine.runToAddress(0x302), 0x302u);
        EXPECT_EQ(s.engine.currentLine(), 21u);
        EXPECT_STREQ(s.engine.currentSourceFile()->getLine(21), "f line 21");
        EXPECT_EQ(s.engine.compilationUnitOf(0x302),
                  s.engine.dwarf->next_cu(s.engine.dwarf->next_cu(nullptr)));
        EXPECT_EQ(s.engine.compilationUnitOf(0x112), s.engine.dwarf->next_cu(nullptr));
    }
    Program bare = nestedCalls("");
    bare.withDebugInfo = false;
    Session<> s(bare);
    EXPECT_EQ(s.engine.hasDebugInfo, 0);
    EXPECT_THROW(s.engine.stepIntoLine(), DEBUG_NO_DEBUGINFO);
    EXPECT_THROW(s.engine.getSourceFiles(), DEBUG_NO_DEBUGINFO);
    EXPECT_EQ(s.engine.stepIntoInstruction(), 0x102u);
    EXPECT_EQ(s.engine.runToAddress(0x300), 0x300u);
    EXPECT_EQ(s.engine.location->caller, nullptr);
}

TEST(Engine, StopFromAnotherThread) {
    Program loop = nestedCalls("");
    loop.code = {{0x100, {jumpLong(2, 0), 0x100, skip(), skip()}}};
    loop.withDebugInfo = false;
    Session<> s(loop);
    std::thread stopper([&] {
        while (s.engine.state != 2)
            std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        s.engine.stop(0);
    });
    uint32_t pc = s.engine.run();
    stopper.join();
    EXPECT_LT(pc, 0x104u);
    ASSERT_TRUE(s.engine.lastEvent);
    EXPECT_EQ(s.engine.lastEvent->kind, 4);
    EXPECT_STREQ(s.engine.lastEvent->what(), "user break");
    EXPECT_EQ(s.engine.stopRequested, 0);
}

// A chip that receives a stop request right after each step, as if from another thread.
struct StoppedWhileStepping : DBG_UNI_EMULATOR {
    using DBG_UNI_EMULATOR::DBG_UNI_EMULATOR;
    DEBUG_UNIC_EVENT *step() override {
        DEBUG_UNIC_EVENT *event = DBG_UNI_EMULATOR::step();
        ++steps;
        engine->stop(0);
        return event;
    }
    DBG_ENGINE *engine = nullptr;
    int steps = 0;
};

TEST(Engine, StopRequestDuringALineStep) {
    // Without the request the step would go on from the start-up into main at 0x110. The chip's
    // own event (a step stop, then a breakpoint) does not matter: the step ends as a user break.
    for (bool breakpoint : {false, true}) {
        Session<StoppedWhileStepping> s;
        s.chip.engine = &s.engine;
        if (breakpoint)
            s.engine.breakpoints.insert(new DBG_BREAKPOINT_UNCONDITIONAL(0x102));
        EXPECT_EQ(s.engine.stepIntoLine(), 0x102u) << breakpoint;
        EXPECT_EQ(s.chip.steps, 1) << breakpoint;
        ASSERT_TRUE(s.engine.lastEvent);
        EXPECT_EQ(s.engine.lastEvent->kind, 4) << breakpoint;
        EXPECT_EQ(s.engine.stopRequested, 0);
        EXPECT_EQ(s.engine.state, 1);
        EXPECT_EQ(s.engine.location->pc, 0x102u);
    }
}

// A chip that notes, when it is released, whether it still held the engine's breakpoint.
struct ReleasedChip : DBG_UNI_EMULATOR {
    using DBG_UNI_EMULATOR::DBG_UNI_EMULATOR;
    void release() override {
        ++releases;
        try {
            setBreakpoint(0x200);
            clearBreakpoint(0x200);
        } catch (const DEBUG_ERROR &) {
            heldBreakpoint = true;
        }
    }
    int releases = 0;
    bool heldBreakpoint = false;
};

TEST(Engine, ReleaseLetsGoThenLetsTheProgramRunOn) {
    Session<ReleasedChip> s;
    DBG_ENGINE &e = s.engine;
    finish(e);
    e.breakpoints.insert(new DBG_BREAKPOINT_UNCONDITIONAL(0x200));
    EXPECT_EQ(e.release(), &s.chip);
    EXPECT_EQ(s.chip.releases, 1);
    EXPECT_FALSE(s.chip.heldBreakpoint); // cleared on the chip before it was released
    EXPECT_FALSE(e.hasProcess());
    EXPECT_EQ(e.breakpoints.count, 0u);
    EXPECT_EQ(e.location, nullptr);
    EXPECT_EQ(e.hasDebugInfo, 0);
    EXPECT_THROW(e.getChip(), DEBUG_NO_ENTRY);
    EXPECT_THROW(e.release(), DEBUG_ERROR);
    EXPECT_EQ(s.chip.releases, 1);
    e.attach(&s.chip); // the chip can be attached again
    EXPECT_EQ(e.state, 1);
}

// Chips that fail inside an action.
struct ThrowingChip : DBG_UNI_EMULATOR {
    using DBG_UNI_EMULATOR::DBG_UNI_EMULATOR;
    void run() override { throw XILLEGAL_ACTION("emulator: broken run\n"); }
};
struct TimeoutChip : DBG_UNI_EMULATOR {
    using DBG_UNI_EMULATOR::DBG_UNI_EMULATOR;
    DEBUG_UNIC_EVENT *getEvent() override { return &timeout; }
    DEBUG_UNIC_TIMEOUT_STOP timeout;
};

TEST(Engine, FailuresLeaveAsDebugErrors) {
    Session<ThrowingChip> s;
    try {
        s.engine.run();
        FAIL();
    } catch (const DEBUG_ERROR &error) {
        EXPECT_STREQ(error.what(), "emulator: broken run\n");
    }
    EXPECT_EQ(s.engine.state, 1);
    EXPECT_EQ(s.engine.stopRequested, 0);

    Session<TimeoutChip> t;
    EXPECT_EQ(t.engine.stepIntoInstruction(), 0xFFFFFFFFu);
    EXPECT_FALSE(t.engine.hasProcess());
    EXPECT_THROW(t.engine.getChip(), DEBUG_NO_ENTRY);
}

} // namespace

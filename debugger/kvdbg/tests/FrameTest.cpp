// Call frames unwound through .debug_frame on the nested-call program: the caller chain, each
// frame's line and registers, and register writes into a caller's saved places.
#include "debugger/kvdbg/tests/Program.h"

#include <gtest/gtest.h>

namespace {

using namespace kvdbgtest;

TEST(Frames, NestedCallsUnwind) {
    Session<> s;
    DBG_ENGINE &e = s.engine;
    e.runToAddress(0x304); // inside g, AR3 saved and changed
    DBG_LOCATION *g = e.location.get();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(e.currentLocation, g);
    struct Expected {
        uint32_t pc;
        int hasLine;
        uint32_t line;
        uint32_t ar3;
        uint32_t ar7;
    };
    const Expected chain[] = {
        {0x304, 1, 22, 0x777, 0x8007},
        {0x206, 1, 12, 0x1234, 0x8004},
        {0x116, 1, 6, 0x1234, 0x8002},
        {0x106, 0, 0, 0x1234, 0x8000},
    };
    DBG_LOCATION *frame = g;
    for (const Expected &x : chain) {
        ASSERT_NE(frame, nullptr) << std::hex << x.pc;
        EXPECT_EQ(frame->pc, x.pc);
        EXPECT_EQ(frame->hasLine, x.hasLine) << std::hex << x.pc;
        if (x.hasLine) {
            EXPECT_EQ(frame->line, x.line);
        }
        EXPECT_EQ(frame->readRegister(3), x.ar3) << std::hex << x.pc;
        EXPECT_EQ(frame->readRegister(7), x.ar7) << std::hex << x.pc;
        frame = frame->caller;
    }
    EXPECT_EQ(frame, nullptr); // the start-up has no FDE: the outermost frame
    DBG_LOCATION *f = g->caller;
    EXPECT_EQ(f->callee, g);
    // GAR3 of a caller: that frame's GR3 high, its AR3 low.
    s.chip.setRegister(19, 0xABC);
    uint32_t high = 0, low = 0;
    f->readRegister64(35, high, low);
    EXPECT_EQ(low, 0x1234u);
    EXPECT_THROW(f->readRegister(35), DEBUG_ERROR);
    EXPECT_THROW(f->readRegister64(3, high, low), DEBUG_ERROR);
    EXPECT_EQ(f->readRegister(15), s.chip.getRegister(15)); // not recorded: the chip's
    // Writing AR3 in f writes the word g saved it in; the chip's AR3 stays.
    f->writeRegister(3, 0x4321);
    EXPECT_EQ(s.chip.getRegister(3), 0x777u);
    EXPECT_EQ(s.chip.readWord(0x8006), 0x4321u);
    // GR3 is the same value in g: writing it in f writes the chip's register.
    f->writeRegister(19, 0x55);
    EXPECT_EQ(s.chip.getRegister(19), 0x55u);
    g->writeRegister(2, 0x66);
    EXPECT_EQ(s.chip.getRegister(2), 0x66u);
    // g restores the written value on its way out.
    EXPECT_EQ(e.stepOut(), 0x206u);
    EXPECT_EQ(s.chip.getRegister(3), 0x4321u);
    EXPECT_EQ(e.location->caller->pc, 0x116u);
}

TEST(Frames, EqualFrameAddressesEndTheChain) {
    // f's frame rules claim its CFA is where g's is: unwinding makes no progress past f.
    Session<> probe({}, false);
    Program p = nestedCalls(probe.dir.path());
    p.units[1].functions[0].frameInstructions = Bytes().add(cfa::defCfaOffset(0));
    writeProgram(probe.path, p);
    probe.engine.attach(&probe.chip);
    probe.engine.runToAddress(0x304);
    DBG_LOCATION *g = probe.engine.location.get();
    ASSERT_NE(g->caller, nullptr);
    EXPECT_EQ(g->caller->pc, 0x206u);
    EXPECT_EQ(g->caller->caller, nullptr);
}

TEST(Frames, FrameAddressValidWhateverItsRegister) {
    // The CIE leaves AR7 undefined in every caller. f's CFA is still a frame address (AR7's
    // recorded 0 less 2), so f's return address is read there and one more frame follows.
    Session<> probe({}, false);
    Program p = nestedCalls(probe.dir.path());
    p.cieInstructions =
        Bytes().add(cfa::defCfa(7, -2)).add(cfa::offset(16, 0)).add(cfa::undefined(7));
    writeProgram(probe.path, p);
    probe.engine.attach(&probe.chip);
    testing::internal::CaptureStderr();
    probe.engine.runToAddress(0x304);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    DBG_LOCATION *f = probe.engine.location->caller;
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->pc, 0x206u);
    EXPECT_THROW(f->readRegister(7), DEBUG_ERROR_UNDEFINED);
    EXPECT_EQ(f->registers->valid[17], 1);
    EXPECT_EQ(f->registers->value[17], 0xFFFFFFFEu);
    ASSERT_NE(f->caller, nullptr);
    EXPECT_EQ(f->caller->pc, probe.chip.readWord(0xFFFFFFFE) + 2);
}

TEST(Frames, AtMostAThousandCallers) {
    // Inside g, with every stack word a return into g: each caller is g again, 3 words further
    // down the stack, and only the depth limit ends the chain.
    Session<> s({}, false);
    s.chip.setPC(0x302);
    s.chip.setRegister(7, 0x8000);
    s.chip.fillBlock(0x7000, 0x1000, 0x300);
    s.engine.attach(&s.chip);
    int callers = 0;
    DBG_LOCATION *outermost = s.engine.location.get();
    for (DBG_LOCATION *frame = outermost->caller; frame; frame = frame->caller) {
        ++callers;
        outermost = frame;
    }
    EXPECT_EQ(callers, DBG_LOCATION::kMaxDepth);
    EXPECT_EQ(outermost->pc, 0x302u);
    EXPECT_EQ(outermost->readRegister(7), 0x8000u - 3 * DBG_LOCATION::kMaxDepth);
}

} // namespace

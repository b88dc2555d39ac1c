// Prologues and epilogues by frame size, used register pairs, gr5, the chip mode and the
// return's uses, with the frame rules they add, and the completion of pending epilogue rules.

#include "compiler/chip/FrameRules.h"
#include "compiler/chip/Control.h"
#include "compiler/chip/tests/ChipTest.h"

#include <gtest/gtest.h>

namespace QOR::ICI::KV::Testing {
namespace {

// Checks the prologue and epilogue text that a FrameWriter produces and the frame rules it
// collects on the way. Tests set the fixture's fields for register use, chip kind and stub, then
// call run(), which writes one prologue and one epilogue and leaves both texts behind. The rules
// of an epilogue stay pending until a label or the function's end is known, and completeAtLabel or
// completeAtEnd then finishes them. The constants continue a numbering in which ar0 is 1 and gr0
// is 9.
constexpr Reg ar1 = 2, ar7 = 8, gr3 = 12, gr5 = 14, gr7 = 16;
constexpr Type typeInt = 1;
constexpr BankType bankAny = 6;

class FrameRules : public ChipTest, public ::testing::Test {
protected:
    // Indexed by register number; a count in either half of a pair is enough to have the pair
    // saved.
    std::vector<int> usage = std::vector<int>(61, 0);
    int kind = 2;
    bool stub = false;
    bool usedRegisters = true;
    std::string prologueText, epilogueText;

    // The frame writer after the prologue of a frame of n words and one return.
    LCG::KV::FrameWriter run(int n, Reg secondReturn = 0) {
        // The writer is made from the fields as they stand now, so a test has to change them
        // before it calls run().
        LCG::KV::FrameWriter frame(usage, usedRegisters, kind, stub);
        Entry entry(arena, table.installNumber(n), 0, 0);
        Return ret(arena, typeInt, bankAny, gr7, secondReturn, 0, 0);
        std::ostringstream prologue, epilogue;
        frame.prologue(prologue, entry, table, "_f");
        frame.epilogue(epilogue, ret, &processor, table);
        prologueText = prologue.str();
        epilogueText = epilogue.str();
        return frame;
    }
};

TEST_F(FrameRules, SmallestFrame) {
    // A frame of 0 words needs no change of ar7, nor the nul that precedes its release in a larger
    // frame.
    run(0);
    EXPECT_EQ(prologueText, "\tpush ar6, gr6;\n\tar6 = ar7;\n");
    EXPECT_EQ(epilogueText, "\tpop ar6,gr6;\nreturn;");
}

TEST_F(FrameRules, KV2103ClearsTheConveyorBeforeReleasingTheFrame) {
    run(5);
    EXPECT_EQ(prologueText, "\tpush ar6, gr6;\n\tar6 = ar7;\n\tar7 += 5;\n");
    EXPECT_EQ(epilogueText, "\tnul;\n\tar7 -= 5;\n\tpop ar6,gr6;\nreturn;");
    for (int other : {3, 4}) {
        kind = other;
        run(5);
        EXPECT_EQ(epilogueText, "\tar7 -= 5;\n\tpop ar6,gr6;\nreturn;") << other;
    }
}

TEST_F(FrameRules, PairsAreSavedUpwardsAndRestoredDownwards) {
    // The saved pairs lie above the frame: its 5 words are 0 to 4, ar1 and gr1 get 5 and 6, ar3
    // and gr3 get 7 and 8. Restoring starts with ar3, the pair pushed last, because the stack
    // unwinds in reverse.
    usage[ar1] = 2;
    usage[gr3] = 1;
    const LCG::KV::FrameWriter frame = run(5);
    EXPECT_EQ(prologueText,
              "\tpush ar6, gr6;\n\tar6 = ar7;\n\tar7 += 5;\n\tpush ar1,gr1;\n\tpush ar3,gr3;\n");
    EXPECT_EQ(epilogueText, "\tpop ar3,gr3;\n\tpop ar1,gr1;\n\tnul;\n\tar7 -= 5;\n"
                            "\tpop ar6,gr6;\nreturn;");
    const std::string &rules = frame.rules();
    EXPECT_NE(rules.find("//\tpush ar1,gr1;\n"
                         "\t{DW_CFA_offset,        DW_FRAME_AR1, 5},\n"
                         "\t{DW_CFA_offset,        DW_FRAME_GR1, 6},\n"
                         "\t{DW_CFA_advance_loc,   1,            0},\n"
                         "//\tpush ar3,gr3;\n"
                         "\t{DW_CFA_offset,        DW_FRAME_AR3, 7},\n"
                         "\t{DW_CFA_offset,        DW_FRAME_GR3, 8},\n"
                         "\t{DW_CFA_remember_state, 0, 0},\n"),
              std::string::npos)
        << rules;
}

TEST_F(FrameRules, Gr5IsKeptInBothWordsOfItsPair) {
    // A stub saves gr5 even with a count of 0. The copy into ar5 puts the value in the lower word
    // of the pair too; the epilogue's ar7 -= 2 drops both words and reads that lower one, which is
    // the word at offset 0 in the rule.
    for (bool isStub : {false, true}) {
        usage[gr5] = isStub ? 0 : 1;
        stub = isStub;
        LCG::KV::FrameWriter frame = run(0);
        EXPECT_EQ(prologueText, "\tpush ar6, gr6;\n\tar6 = ar7;\n\tar5 = gr5;\n\tpush ar5,gr5;\n");
        EXPECT_EQ(epilogueText, "\tgr5 = [ar7 -= 2];\n\tpop ar6,gr6;\nreturn;");
        EXPECT_NE(frame.rules().find("//\tpush ar5,gr5;\n"
                                     "\t{DW_CFA_offset,        DW_FRAME_GR5, 0},\n"
                                     "\t{DW_CFA_remember_state, 0, 0},\n"),
                  std::string::npos)
            << frame.rules();
    }
}

TEST_F(FrameRules, ReturnOfFourUsesRestoresOnlyTheFramePointer) {
    LCG::KV::FrameWriter frame = run(0, ar7);
    EXPECT_EQ(epilogueText, "\tar6 = [ar7 -= 2];\nreturn;");
    frame.completeAtEnd("_f");
    // The prologue's rule for gr6 ends in -1 and does not match this search, so just a restore of
    // gr6 would.
    EXPECT_EQ(frame.rules().find("DW_FRAME_GR6,0"), std::string::npos) << frame.rules();
}

TEST_F(FrameRules, FixedFrameWithoutRegisterCounts) {
    // Without counts all six pairs are saved, even ar7 += 0 is written, and no frame rules are
    // left to complete.
    usedRegisters = false;
    const LCG::KV::FrameWriter frame = run(0);
    EXPECT_EQ(prologueText, "\tpush ar6, gr6;\n\tar6 = ar7;\n\tar7 += 0;\n\tar5 = gr5;\n"
                            "\tpush ar0,gr0;\n\tpush ar1,gr1;\n\tpush ar2,gr2;\n\tpush ar3,gr3;\n"
                            "\tpush ar4,gr4;\n\tpush ar5,gr5;\n");
    EXPECT_EQ(epilogueText, "\tgr5 = [ar7 -= 2];\n\tpop ar4,gr4;\n\tpop ar3,gr3;\n"
                            "\tpop ar2,gr2;\n\tpop ar1,gr1;\n\tpop ar0,gr0;\n\tar7 -= 0;\n"
                            "\tpop ar6,gr6;\nreturn;");
    EXPECT_TRUE(frame.rules().empty());
    EXPECT_FALSE(frame.pending());
}

// Two returns: the first epilogue's rules are completed at the label written after it, with
// the saved state restored and remembered again; the second at the function's end.
TEST_F(FrameRules, EpiloguesAreCompletedAtTheNextLabelAndAtTheEnd) {
    LCG::KV::FrameWriter frame(usage, true, 2, false);
    Entry entry(arena, table.installNumber(0), 0, 0);
    Return ret(arena, typeInt, bankAny, gr7, 0, 0, 0);
    std::ostringstream out;
    frame.prologue(out, entry, table, "_f");
    frame.epilogue(out, ret, &processor, table);
    ASSERT_TRUE(frame.pending());
    frame.completeAtLabel("L3");
    EXPECT_FALSE(frame.pending());
    frame.epilogue(out, ret, &processor, table);
    frame.completeAtEnd("_f");
    // The prologue takes 2 words and an epilogue 5, one for the pop and four for the return. The
    // first epilogue therefore starts at L3 - 5, which is L3 - _f - 7 past the prologue; the
    // second starts 5 words before _f_debug_end, counted from L3.
    const std::string epilogue = ", 0},\n"
                                 "\t{DW_CFA_advance_loc,   1,            0},\n"
                                 "//\tpop ar6,gr6;\n"
                                 "\t{DW_CFA_def_cfa,       DW_FRAME_SP, 0},\n"
                                 "\t{DW_CFA_restore,       DW_FRAME_GR6,0},\n"
                                 "\t{DW_CFA_restore,       DW_FRAME_FP, 0},\n"
                                 "\t{DW_CFA_advance_loc,   4,            0},\n"
                                 "//\treturn;\n"
                                 "\t{DW_CFA_def_cfa,       DW_FRAME_SP, 3},\n";
    // In the prologue the frame address stays put while its rule changes: ar7 plus 2 before the
    // push, ar7 plus 0 after it, then ar6 plus 0.
    EXPECT_EQ(frame.rules(), "//\t Setup frame pointer\n"
                             "\t{DW_CFA_def_cfa,       DW_FRAME_SP,  2},\n"
                             "\t{DW_CFA_advance_loc,   1,            0},\n"
                             "//\tpush ar6, gr6;\n"
                             "\t{DW_CFA_def_cfa,       DW_FRAME_SP,  0},\n"
                             "\t{DW_CFA_offset,        DW_FRAME_FP, -2},\n"
                             "\t{DW_CFA_offset,        DW_FRAME_GR6,-1},\n"
                             "\t{DW_CFA_advance_loc,   1,            0},\n"
                             "//\tar6 = ar7;\n"
                             "\t{DW_CFA_def_cfa,       DW_FRAME_FP,  0},\n"
                             "\t{DW_CFA_remember_state, 0, 0},\n"
                             "\t{DW_CFA_advance_loc,   L3 - _f - 7" +
                                 epilogue +
                                 "\t{DW_CFA_restore_state, 0, 0},\n"
                                 "\t{DW_CFA_remember_state, 0, 0},\n"
                                 "\t{DW_CFA_advance_loc,   _f_debug_end - L3 - 5" +
                                 epilogue);
}

} // namespace
} // namespace QOR::ICI::KV::Testing

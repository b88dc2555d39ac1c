// The generator's comparisons, branches, jumps and switch dispatch, its block copy and zeroing and
// its inline assembly, as exact instruction lists; a switch without a default target is an
// internal error.

#include "compiler/chip/Control.h"
#include "compiler/chip/tests/GeneratedCode.h"
#include "compiler/tree/Fatal.h"

#include <gtest/gtest.h>

#include <functional>

namespace QOR::ICI::KV::Testing {
namespace {

// Runs the branch generator on small inputs and compares the instructions it makes, in order, with
// exact lists. A Case pairs a call with its expected listing, and runCases gives each one a fresh
// Generated, so neither flags nor temporaries carry over. In the listings u: names the registers
// read, d: those written and c: constants or labels; 25 holds the flags that a comparison writes
// and a conditional branch reads, and numbers from 101 up are temporaries. A two-way branch comes
// as a conditional jump to the first label and a plain jump to the second.
struct Case {
    std::function<void(Generated &)> run;
    Lines expected;
};

void runCases(const std::vector<Case> &cases) {
    int i = 0;
    for (const Case &c : cases) {
        Generated g;
        c.run(g);
        // The index tells which case failed, since the entries have no names.
        EXPECT_EQ(g.listing(), c.expected) << "case " << i;
        ++i;
    }
}

TEST(ChipBranchGenerator, Comparisons) {
    // Equality of two-word values needs no subtraction: each half is xored without touching the
    // flags, and the or of both results is zero just when both halves agree. Pointer operands in
    // ar registers are first copied to temporaries.
    runCases({
        {[](Generated &g) { g.generator.compare(tInt, gr0, gr1, gr2, 0, 0); },
         {"TSTSUB u:10,11 d:25 | gr1 - gr2"}},
        // The low words first, the high words with the carry.
        {[](Generated &g) { g.generator.compare(tLongLong, ar0gr0, ar1gr1, ar2gr2, 0, 0); },
         {"TSTSUB u:2,3 d:25 | ar1 - ar2", "TSTSUB u:10,11,25 d:25 | gr1 - gr2 - 1 + carry"}},
        {[](Generated &g) { g.generator.compare(tPointer, gr0, ar1, ar2, 0, 0); },
         {"COPYs u:2 d:101 | error_unknown_reg = ar1 set",
          "COPYs u:3 d:102 | error_unknown_reg = ar2 set",
          "TSTSUB u:101,102 d:25 | error_unknown_reg - error_unknown_reg"}},
        {[](Generated &g) { g.generator.compareEQ(tULongLong, ar0gr0, ar1gr1, ar2gr2, 0, 0); },
         {"XOR u:2,3 d:1 | ar0 = ar1 xor ar2 noflags",
          "XOR u:10,11 d:9 | gr0 = gr1 xor gr2 noflags", "TSTOR u:1,9 d:25 | ar0 or gr0"}},
        // An ordered comparison that reaches the generator sets the flags, and the branch on
        // its result tests them with its condition; unsigned and two-word greater and
        // less-or-equal compare the swapped operands.
        {[](Generated &g) {
             g.generator.compareLT(tInt, gr0, gr1, gr2, 0, 0);
             g.generator.branch(gr0, g.lab("L1"), g.lab("L2"), 0, 0);
         },
         {"TSTSUB u:10,11 d:25 | gr1 - gr2", "BLE c:L1 u:25 | if v< goto L1",
          "JMP c:L2 | goto L2"}},
        {[](Generated &g) {
             // gr1 > gr2 is tested as gr2 < gr1, hence the uses 11,10 and the condition u<.
             g.generator.compareGT(tUnsigned, gr0, gr1, gr2, 0, 0);
             g.generator.branch(gr0, g.lab("L1"), g.lab("L2"), 0, 0);
         },
         {"TSTSUB u:11,10 d:25 | gr2 - gr1", "BuLE c:L1 u:25 | if u< goto L1",
          "JMP c:L2 | goto L2"}},
        {[](Generated &g) {
             // One signed word needs no swap: v<= is tested on gr1 - gr2 as it stands.
             g.generator.compareLE(tInt, gr0, gr1, gr2, 0, 0);
             g.generator.branch(gr0, g.lab("L1"), g.lab("L2"), 0, 0);
         },
         {"TSTSUB u:10,11 d:25 | gr1 - gr2", "BNGR c:L1 u:25 | if v<= goto L1",
          "JMP c:L2 | goto L2"}},
        {[](Generated &g) {
             // ar1gr1 <= ar2gr2 turns into ar2gr2 >= ar1gr1: the low words first, then the high
             // words with the carry, and v>= on the last result.
             g.generator.compareLE(tLongLong, ar0gr0, ar1gr1, ar2gr2, 0, 0);
             g.generator.branch(ar0gr0, g.lab("L1"), g.lab("L2"), 0, 0);
         },
         {"TSTSUB u:3,2 d:25 | ar2 - ar1", "TSTSUB u:11,10,25 d:25 | gr2 - gr1 - 1 + carry",
          "BNLE c:L1 u:25 | if v>= goto L1", "JMP c:L2 | goto L2"}},
        // A branch on another register, or after newer flags, tests "not zero".
        {[](Generated &g) {
             g.generator.compareLT(tInt, gr0, gr1, gr2, 0, 0);
             // This comparison has no result register but writes the flags, so those of compareLT
             // are gone when the branch comes.
             g.generator.compare(tInt, 0, gr2, gr1, 0, 0);
             g.generator.branch(gr0, g.lab("L1"), g.lab("L2"), 0, 0);
         },
         {"TSTSUB u:10,11 d:25 | gr1 - gr2", "TSTSUB u:11,10 d:25 | gr2 - gr1",
          "BNEQ c:L1 u:25 | if <>0 goto L1", "JMP c:L2 | goto L2"}},
        {[](Generated &g) {
             // The result went to gr0 but the branch asks for gr1, so the condition of the
             // comparison does not apply.
             g.generator.compareGE(tUnsigned, gr0, gr1, gr2, 0, 0);
             g.generator.branch(gr1, g.lab("L1"), g.lab("L2"), 0, 0);
         },
         {"TSTSUB u:10,11 d:25 | gr1 - gr2", "BNEQ c:L1 u:25 | if <>0 goto L1",
          "JMP c:L2 | goto L2"}},
    });
    // Floating comparisons call their routines, whose result sets the flags.
    Generated f;
    // For the floating types just the last instruction is compared, the test of the routine's
    // result in gr7; the routines themselves are looked for among the externs.
    f.generator.compare(tFloat, gr0, gr1, gr2, 0, 0);
    Lines lines = f.listing();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "TST u:16 d:25 | gr7");
    Generated d;
    d.generator.compare(tDouble, gr0, ar1gr1, ar2gr2, 0, 0);
    EXPECT_EQ(d.listing().back(), "TST u:16 d:25 | gr7");
    EXPECT_NE(f.externs().find("FCmp"), std::string::npos);
    EXPECT_NE(d.externs().find("DCmp"), std::string::npos);
}

TEST(ChipBranchGenerator, ConditionsByType) {
    struct Row {
        InstIterator (InstGenerator_KV2103::*branch)(Type, Reg, Expr, Expr, Expr, unsigned) const;
        Type type;
        const char *condition;
    };
    const Row rows[] = {
        {&InstGenerator_KV2103::branchLT, tUnsigned, "if u< "},
        {&InstGenerator_KV2103::branchLT, tPointer, "if u< "},
        {&InstGenerator_KV2103::branchLT, tInt, "if v< "},
        {&InstGenerator_KV2103::branchLT, tFloat, "if v< "},
        {&InstGenerator_KV2103::branchLT, tDouble, "if v< "},
        {&InstGenerator_KV2103::branchGE, tULongLong, "if u>= "},
        {&InstGenerator_KV2103::branchGE, tLongLong, "if v>= "},
        {&InstGenerator_KV2103::branchGT, tUnsigned, "if v> "},
        {&InstGenerator_KV2103::branchLE, tInt, "if v<= "},
        {&InstGenerator_KV2103::branchEQ, tInt, "if =0 "},
        {&InstGenerator_KV2103::branchNE, tUnsigned, "if <>0 "},
    };
    for (const Row &row : rows) {
        Generated g;
        (g.generator.*row.branch)(row.type, gr0, g.lab("L1"), g.lab("L2"), 0, 0);
        Lines lines = g.listing();
        ASSERT_EQ(lines.size(), 2u);
        // Starting at c: leaves out the mnemonic and compares the label, the flags register and
        // the condition.
        EXPECT_EQ(lines[0].substr(lines[0].find(" c:")),
                  std::string(" c:L1 u:25 | ") + row.condition + "goto L1")
            << row.type;
        EXPECT_EQ(lines[1], "JMP c:L2 | goto L2") << row.type << " " << row.condition;
    }
}

// The register of `branch` is not read: the flags of the instruction before decide.
TEST(ChipBranchGenerator, JumpsAndPlainBranch) {
    Generated g;
    g.generator.branch(gr0, g.lab("L1"), g.lab("L2"), 0, 0);
    // The call hands back the generator's own position and not the jump; the result of inlineAsm
    // below lies one before that position.
    EXPECT_EQ(g.generator.jumpToLabel(g.lab("L3"), 0, 0), g.generator.getIter());
    EXPECT_EQ(g.listing(), (Lines{"BNEQ c:L1 u:25 | if <>0 goto L1", "JMP c:L2 | goto L2",
                                  "JMP c:L3 | goto L3"}));
}

// Builds the list for jumpToTable. A negative value marks the default and becomes a null
// expression, whereas 0 goes through num() and stays a real case value; negative case values
// cannot be given this way.
JumpTargetList targets(Generated &g, std::initializer_list<std::pair<int, const char *>> cases) {
    JumpTargetList list;
    for (const auto &[value, label] : cases)
        list.emplace_back(value < 0 ? 0 : g.num(value), g.lab(label));
    return list;
}

TEST(ChipBranchGenerator, SwitchDispatch) {
    runCases({
        {[](Generated &g) {
             // The default stands in the middle of the list but its jump comes last, after the
             // comparisons for 1 and 2; any earlier and C2 could not be reached.
             g.generator.jumpToTable(tInt, gr0, targets(g, {{1, "C1"}, {-1, "D"}, {2, "C2"}}), 0,
                                     0);
         },
         {"LDIs c:1 d:101 p0 | error_unknown_reg = 1 set",
          "TSTSUB u:9,101 d:25 | gr0 - error_unknown_reg", "BEQ c:C1 u:25 | if =0 goto C1",
          "LDIs c:2 d:101 p0 | error_unknown_reg = 2 set",
          "TSTSUB u:9,101 d:25 | gr0 - error_unknown_reg", "BEQ c:C2 u:25 | if =0 goto C2",
          "JMP c:D | goto D"}},
        {[](Generated &g) {
             // With nothing to compare, the selector is not read at all.
             g.generator.jumpToTable(tInt, gr0, targets(g, {{-1, "D"}}), 0, 0);
         },
         {"JMP c:D | goto D"}},
        // The case value 0 is a number like any other; the last default wins.
        {[](Generated &g) {
             g.generator.jumpToTable(tUnsigned, gr0,
                                     targets(g, {{-1, "D1"}, {0, "C0"}, {-1, "D2"}}), 0, 0);
         },
         {"LDIs c:0 d:101 p0 | error_unknown_reg = 0 set",
          "TSTSUB u:9,101 d:25 | gr0 - error_unknown_reg", "BEQ c:C0 u:25 | if =0 goto C0",
          "JMP c:D2 | goto D2"}},
    });
    // Two-word selectors compare both words through a temporary pair.
    Generated g;
    // The table is told which registers make up ar0gr0 before the dispatch takes the pair apart:
    // ar0 is xored with the low word of 7 and gr0 with the high one.
    g.useRegTable();
    g.regTable->addRegMap(ar0gr0, ar0);
    g.regTable->addRegMap(ar0gr0, gr0);
    g.generator.jumpToTable(tLongLong, ar0gr0, targets(g, {{7, "C7"}, {-1, "D"}}), 0, 0);
    EXPECT_EQ(g.listing(), (Lines{"LDIs c:7 d:101 p2 | error_unknown_reg = loword( 7l ) set",
                                  "LDIs c:7 d:102 p1 | error_unknown_reg = hiword( 7l ) set",
                                  "XOR u:101,1 d:101 | error_unknown_reg = error_unknown_reg xor "
                                  "ar0 noflags",
                                  "XOR u:102,9 d:102 | error_unknown_reg = error_unknown_reg xor "
                                  "gr0 noflags",
                                  "TSTOR u:101,102 d:25 | error_unknown_reg or error_unknown_reg",
                                  "BEQ c:C7 u:25 | if =0 goto C7", "JMP c:D | goto D"}));
}

// High code always supplies a default; a list without one is not dispatched to nowhere.
TEST(ChipBranchGenerator, SwitchWithoutDefaultIsAnInternalError) {
    Generated g;
    // Caught by hand and not with EXPECT_THROW, because the code of the error is checked too.
    try {
        g.generator.jumpToTable(tInt, gr0, targets(g, {{1, "C1"}, {2, "C2"}}), 0, 0);
        ADD_FAILURE() << "a switch without default generated";
    } catch (const IRI::Fatal &fatal) {
        EXPECT_EQ(fatal.GetCode(), 253);
    }
    // Nothing may have been generated before the error, not even the comparisons for 1 and 2.
    EXPECT_TRUE(g.listing().empty());
}

TEST(ChipBranchGenerator, BlockCopyAndZeroing) {
    // The copy moves its source and destination addresses to temporaries 102 and 103, so the
    // increments leave ar1 and ar0 unchanged. Three words become three load and store pairs
    // through 101. Zeroing 0 words still makes the zero and the address copy, but no store.
    runCases({
        // The first load is from the source address itself; each word is stored before the next
        // is loaded.
        {[](Generated &g) { g.generator.memoryCopy(ar0, ar1, g.num(3), 0, 0); },
         {"COPYs u:2 d:102 | error_unknown_reg = ar1 set",
          "COPYs u:1 d:103 | error_unknown_reg = ar0 set",
          "LDR++ u:102 d:101,102 | error_unknown_reg = [error_unknown_reg++]",
          "STR++ u:101,103 d:103 | [error_unknown_reg++] = error_unknown_reg",
          "LDR++ u:102 d:101,102 | error_unknown_reg = [error_unknown_reg++]",
          "STR++ u:101,103 d:103 | [error_unknown_reg++] = error_unknown_reg",
          "LDR++ u:102 d:101,102 | error_unknown_reg = [error_unknown_reg++]",
          "STR++ u:101,103 d:103 | [error_unknown_reg++] = error_unknown_reg"}},
        {[](Generated &g) { g.generator.memoryZero(ar0, g.num(0), 0, 0); },
         {"SET0 d:101 | error_unknown_reg = false noflags",
          "COPYs u:1 d:102 | error_unknown_reg = ar0 set"}},
        {[](Generated &g) { g.generator.memoryZero(ar0, g.num(2), 0, 0); },
         {"SET0 d:101 | error_unknown_reg = false noflags",
          "COPYs u:1 d:102 | error_unknown_reg = ar0 set",
          "STR++ u:101,102 d:102 | [error_unknown_reg++] = error_unknown_reg",
          "STR++ u:101,102 d:102 | [error_unknown_reg++] = error_unknown_reg"}},
    });
    Generated g;
    // A negative count is refused before the first instruction is made.
    EXPECT_THROW(g.generator.memoryCopy(ar0, ar1, g.num(-1), 0, 0), IRI::Fatal);
    EXPECT_TRUE(g.listing().empty());
}

TEST(ChipBranchGenerator, InlineAssemblyIsOneInstruction) {
    Generated g;
    const std::vector<InlineAsmSubst> substitutions{{"x", g.lab("_x")}};
    // The text keeps %x as written, and the substitution appears as the operand _x. The flags
    // count as written too, so a condition set before the assembly does not hold after it.
    InstIterator made = g.generator.inlineAsm("gr0 = [%x]", substitutions, 0, 4);
    EXPECT_EQ(std::next(made), g.generator.getIter());
    EXPECT_EQ(g.listing(), Lines{"ASMINLINE c:_x d:25 | gr0 = [%x]"});
    // The 4 passed last is the comment number, which has to reach the operation.
    EXPECT_EQ((*made)->firstOperation()->getComment(), 4u);
}

} // namespace
} // namespace QOR::ICI::KV::Testing

// The chip's peepholes and normalisation, and the substitution of inline-assembly operands: each
// pass runs over one block of a small function and the block's operations are compared as text.

#include "compiler/chip/ChipPeepholes.h"
#include "compiler/base/memory/Memory.h"
#include "compiler/base/shell/ReportMessage.h"
#include "compiler/chip/AsmSubstitution.h"
#include "compiler/chip/BackendFactory_KV2103.h"
#include "compiler/chip/Control.h"
#include "compiler/chip/Copies.h"
#include "compiler/chip/KV2103Operation.h"
#include "compiler/chip/LoadStore.h"
#include "compiler/chip/tests/ChipFunction.h"
#include "compiler/ici/CompilationUnit.h"
#include "compiler/ici/ExprTab.h"
#include "compiler/ici/HighCode.h"
#include "compiler/ici/ProcessorSpecific.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace QOR::LCG::KV {
namespace {

using ICI::Block;
using ICI::Operation;
using ICI::Reg;
using ICI::Type;

// arN is numbered N + 1 and grN N + 9, so gr4 is 13.
constexpr Reg ar0 = 1, ar1 = 2, ar2 = 3, ar4 = 5, gr0 = 9, gr4 = 13;
constexpr Type tInt = 1, tUnsigned = 2, tLongLong = 5, tPointer = 10;

// One function of one block between the start and the end block, built by the chip's low-code
// or high-code generator.
class ChipPasses : public ::testing::Test, public Testing::ChipFunction {
public:
    ChipPasses() { highCode.reset(factory.createHighCodeInstGenerator()); }
    // Makes the function with its body block B and the targets T and F, and answers B.
    Block *body(ICI::InstGenerator &generator) {
        makeFunction(generator);
        ICI::CFG &g = graph();
        Block *b = labelled(generator, "B");
        g.addEdge(g.getStartBlock(), b, ICI::edgeNormal);
        // T and F are real blocks that hold just a return, so a branch at the end of B has both
        // its targets bound to blocks and both its edges in the graph.
        for (const char *name : {"T", "F"}) {
            Block *target = labelled(generator, name);
            g.addEdge(b, target, ICI::edgeNormal);
            generator.setParameters(g.getArena(), *target, target->instructionList().end());
            generator.makeReturn(0, 0, 0, 0);
            g.addEdge(target, g.getEndBlock(), ICI::edgeNormal);
        }
        // The loop left the generator writing into F; this points it back at the end of B, where
        // the calls a test makes next are to land.
        generator.setParameters(g.getArena(), *b, b->instructionList().end());
        return b;
    }
    // Binds the name to the block in the expression table, then puts that expression on the block.
    // label() later asks for the same name with no block, and listing() counts on getting this
    // same expression back.
    Block *labelled(ICI::InstGenerator &generator, const char *name) {
        Block *b = graph().createEmptyBlock(generator);
        b->addBlockLabel(function->exprTable()->installLabel(name, b));
        return b;
    }
    // Loads a and b, registers 200 and 201, from two words of memory, so that nothing is known of
    // them.
    void loadOperands(Type type) {
        // Register 199 holds the address of _data and both loads go through it. afterLoads() drops
        // a fixed three lines, so adding or removing an operation here means changing its count.
        highCode->loadConst(0, tPointer, 199, label("_data"), 0, 0);
        highCode->loadRegOffset(0, type, 200, tPointer, 199, num("0"), 0, false, 0);
        highCode->loadRegOffset(0, type, 201, tPointer, 199, num("4"), 0, false, 0);
    }
    // The listing after those loads.
    std::vector<std::string> afterLoads() {
        std::vector<std::string> lines = listing();
        // Erases the smaller of 3 and the line count, so a listing of two lines becomes empty and
        // fails the comparison instead of being erased past its end.
        lines.erase(lines.begin(), lines.begin() + std::min<std::ptrdiff_t>(3, lines.size()));
        return lines;
    }
    ICI::ExprTab &exprs() { return *function->exprTable(); }
    ICI::Expr num(const char *text) { return exprs().installNumber(text); }
    ICI::Expr label(const char *name) { return exprs().installLabel(name, nullptr); }
    MMF::Arena &arena() { return graph().getArena(); }
    // Appends a made operation to B in an instruction of its own.
    void add(Block *b, Operation *op) {
        auto *in = new (arena()) ICI::Instruction(arena());
        in->operationList().push_back(op);
        b->instructionList().push_back(in);
    }
    // The operations of the block labelled B after the passes, one line each.
    std::vector<std::string> listing() {
        std::vector<std::string> lines;
        ICI::Expr b = label("B");
        // Block numbers start at 1, hence the inclusive bound. If no block carries the label the
        // result is empty, the same as for a block whose operations were all removed.
        for (int i = 1; i <= graph().blocksCount(); ++i) {
            Block *each = graph().getBlockByNum(i);
            bool named = false;
            for (ICI::Expr l : each->getLabels())
                named = named || l == b;
            if (!named)
                continue;
            // The block's opening no-operation is left out.
            bool first = true;
            // std::exchange answers true once and false from then on, so one operation is skipped,
            // whatever it is: if a pass removed the opening no-operation, the first real one would
            // vanish from the result.
            for (ICI::Instruction *in : each->instructionList())
                for (Operation *op : in->operationList())
                    if (!std::exchange(first, false))
                        lines.push_back(line(*op));
        }
        return lines;
    }
    // High code prints its opcode and the registers it reads, so a compare of 200 with 201 into
    // 202 gives "CMP u:200,201"; the written register is not shown. Low code prints the opcode, a
    // bar and the assembler text, as in "AR++ | ar1++".
    std::string line(const Operation &op) {
        std::string out = op.details()->getOpcode();
        if (!op.isHighCode()) {
            std::ostringstream text;
            static_cast<const ICI::AsmOperation &>(op).outString(text, processor.get(), exprs());
            return out + " | " + text.str();
        }
        for (int i = 0; i < op.numUses(); ++i)
            out += (i == 0 ? " u:" : ",") + std::to_string(op.useReg(i));
        return out;
    }

    std::unique_ptr<ICI::InstGenerator> highCode;
    Testing::SilentSink reporter;
};

// --- the high-code peephole ---

TEST_F(ChipPasses, CompareAndBranchBecomeTheChipsBranch) {
    struct Row {
        const char *name;
        ICI::InstIterator (ICI::InstGenerator::*compare)(Type, Reg, Reg, Reg, ICI::Expr,
                                                         unsigned) const;
        Type type;
        // a <= b holds exactly when b >= a, so where the unsigned and two-word rows swap the
        // operands, the branch turns too: with a = 3 and b = 5, CMP reads 5 and then 3, and BRge
        // is taken, as 3 <= 5 requires. Changing one without the other would alter the condition
        // tested.
        std::vector<std::string> expected;
    };
    // a is register 200, b 201; the compare's result 202.
    const Row rows[] = {
        {"signed le", &ICI::InstGenerator::compareLE, tInt, {"CMP u:200,201", "BRle u:202"}},
        {"unsigned le", &ICI::InstGenerator::compareLE, tUnsigned, {"CMP u:201,200", "BRge u:202"}},
        {"wide le", &ICI::InstGenerator::compareLE, tLongLong, {"CMP u:201,200", "BRge u:202"}},
        {"unsigned gt", &ICI::InstGenerator::compareGT, tUnsigned, {"CMP u:201,200", "BRlt u:202"}},
        {"signed gt", &ICI::InstGenerator::compareGT, tInt, {"CMP u:200,201", "BRgt u:202"}},
        {"unsigned ge", &ICI::InstGenerator::compareGE, tUnsigned, {"CMP u:200,201", "BRge u:202"}},
        {"lt", &ICI::InstGenerator::compareLT, tInt, {"CMP u:200,201", "BRlt u:202"}},
        {"ne", &ICI::InstGenerator::compareNE, tInt, {"CMP u:200,201", "BRne u:202"}},
        // A two-word equality keeps its compare; only the branch changes.
        {"wide eq", &ICI::InstGenerator::compareEQ, tLongLong, {"CMPeq u:200,201", "BReq u:202"}},
        {"wide ne", &ICI::InstGenerator::compareNE, tLongLong, {"CMPne u:200,201", "BRne u:202"}},
    };
    for (const Row &row : rows) {
        unit = ICI::CompilationUnit::CreateCU(pool());
        body(*highCode);
        graph().setRegisterBase(199);
        loadOperands(row.type);
        (highCode.get()->*row.compare)(row.type, 202, 200, 201, 0, 0);
        highCode->branch(202, label("T"), label("F"), 0, 0);
        KV2103HighCodePeephole(unit, highCode.get(), reporter, processor.get()).doOptimization();
        EXPECT_EQ(afterLoads(), row.expected) << row.name;
        // The row's graph is discarded and function cleared, so that nothing reaches the old graph
        // before body() builds the next one.
        ICI::CFG::discard(function->getCFG());
        function = nullptr;
    }
}

// Two compares go in and one comes out: 203 has no reader, while 202 is read by the branch.
// Removing a compare without looking at its readers would leave the branch testing a register that
// nothing sets.
TEST_F(ChipPasses, OnlyUnreadComparesAreRemoved) {
    body(*highCode);
    graph().setRegisterBase(199);
    loadOperands(tInt);
    highCode->compareLT(tInt, 203, 200, 201, 0, 0); // nothing reads 203
    highCode->compareEQ(tInt, 202, 200, 201, 0, 0);
    highCode->branch(202, label("T"), label("F"), 0, 0);
    KV2103HighCodePeephole(unit, highCode.get(), reporter, processor.get()).doOptimization();
    // The branch's compare becomes "CMP" and so stays.
    EXPECT_EQ(afterLoads(), (std::vector<std::string>{"CMP u:200,201", "BReq u:202"}));
}

// --- after allocation ---

TEST_F(ChipPasses, FinalPeepholeRewritesStepsOfZeroAndOne) {
    using namespace ICI::KV;
    struct Row {
        // A function and not a ready operation, because the operation needs the arena and the
        // expression table of a function that body() makes only inside the loop.
        std::function<Operation *(ChipPasses &)> make;
        std::vector<std::string> expected;
    };
    const Row rows[] = {
        {[](ChipPasses &t) {
             return new (t.arena())
                 LoadRegOffsetIncr(t.arena(), ar1, ar1, t.num("0"), gr0, tInt, 6, 0, 0);
         },
         {"LDR | gr0 = [ar1]"}},
        {[](ChipPasses &t) {
             // A step of -1 fits the form that decrements the address register before the access,
             // so the constant disappears from the operation.
             return new (t.arena())
                 LoadRegOffsetIncr(t.arena(), ar1, ar1, t.num("-1"), gr0, tInt, 6, 0, 0);
         },
         {"--LDR | gr0 = [--ar1]"}},
        {[](ChipPasses &t) {
             return new (t.arena())
                 StoreRegOffsetIncr(t.arena(), ar1, ar1, t.num("0"), gr0, tInt, 6, 0, 0);
         },
         {"STR | [ar1] = gr0"}},
        {[](ChipPasses &t) {
             return new (t.arena())
                 StoreRegOffsetIncr(t.arena(), ar1, ar1, t.num("-1"), gr0, tInt, 6, 0, 0);
         },
         {"--STR | [--ar1] = gr0"}},
        {[](ChipPasses &t) {
             return new (t.arena()) LoadRegOffset05(t.arena(), ar1, t.num("0"), gr0, tInt, 6, 0, 0);
         },
         {"LDR | gr0 = [ar1]"}},
        {[](ChipPasses &t) {
             return new (t.arena())
                 StoreRegOffset05(t.arena(), ar1, t.num("0"), gr0, tInt, 6, 0, 0);
         },
         {"STR | [ar1] = gr0"}},
        {[](ChipPasses &t) {
             // Source and destination differ, so the value still has to move and a copy must
             // remain.
             return new (t.arena()) AddConst(t.arena(), ar1, ar2, t.num("0"), 0, 0);
         },
         {"COPYs | ar1 = ar2 set"}},
        // Adding 0 in place leaves no self-copy.
        {[](ChipPasses &t) {
             return new (t.arena()) SubConst(t.arena(), ar4, ar4, t.num("0"), 0, 0);
         },
         {}},
        {[](ChipPasses &t) {
             // Subtracting 1 in place is a decrement, and the next row, subtracting -1, is an
             // increment; together they check that the constant's sign is reversed for a
             // subtraction.
             return new (t.arena()) SubConst(t.arena(), ar1, ar1, t.num("1"), 0, 0);
         },
         {"--AR | ar1--"}},
        {[](ChipPasses &t) {
             return new (t.arena()) SubConst(t.arena(), ar1, ar1, t.num("-1"), 0, 0);
         },
         {"AR++ | ar1++"}},
        // Any other step stays.
        {[](ChipPasses &t) {
             return new (t.arena()) AddConst(t.arena(), ar1, ar1, t.num("2"), 0, 0);
         },
         {"ADDC | ar1 = ar1 + 2"}},
    };
    int i = 0;
    for (const Row &row : rows) {
        unit = ICI::CompilationUnit::CreateCU(pool());
        Block *b = body(*lowCode);
        add(b, row.make(*this));
        KV2103LowCodePeephole(unit, lowCode.get(), processor.get()).doOptimization();
        EXPECT_EQ(listing(), row.expected) << "case " << i;
        ++i;
        ICI::CFG::discard(function->getCFG());
        function = nullptr;
    }
}

// The final peephole and then the normalisation, as the pipeline runs them.
TEST_F(ChipPasses, NormalisationCopiesIntoTheDestinationFirst) {
    using namespace ICI::KV;
    struct Row {
        Reg dst, src;
        const char *constant;
        std::vector<std::string> expected;
    };
    // A sum whose destination and source differ is split when the registers lie in different
    // groups or the constant is 1 or -1, whose short forms work in place. For ar1 = ar2 + 1 the
    // copy sets ar1 and the increment then changes ar1 alone, so ar2 keeps its value; stepping
    // first would change ar2. With the same register on both sides there is nothing to copy.
    const Row rows[] = {
        {ar1, ar2, "1", {"COPYs | ar1 = ar2 set", "AR++ | ar1++"}},
        {ar1, ar2, "-1", {"COPYs | ar1 = ar2 set", "--AR | ar1--"}},
        {gr4, ar1, "8", {"COPYs | gr4 = ar1 set", "ADDC | gr4 = gr4 + 8"}},
        // ar0 and ar4 lie in different groups of four.
        {ar4, ar0, "3", {"COPYs | ar4 = ar0 set", "ADDC | ar4 = ar4 + 3"}},
        // Within a group nothing changes.
        {ar1, ar2, "8", {"ADDC | ar1 = ar2 + 8"}},
        {ar2, ar2, "1", {"AR++ | ar2++"}},
    };
    for (const Row &row : rows) {
        unit = ICI::CompilationUnit::CreateCU(pool());
        Block *b = body(*lowCode);
        add(b, new (arena()) AddConst(arena(), row.dst, row.src, num(row.constant), 0, 0));
        KV2103LowCodePeephole(unit, lowCode.get(), processor.get()).doOptimization();
        KV2103LowCodeNormalize(unit, lowCode.get(), processor.get()).doOptimization();
        EXPECT_EQ(listing(), row.expected) << row.dst << " " << row.src << " " << row.constant;
        ICI::CFG::discard(function->getCFG());
        function = nullptr;
    }
}

// --- inline assembly ---

TEST_F(ChipPasses, AsmOperandsAreSubstitutedButKeywordsStay) {
    struct Row {
        const char *text;
        // A list of pairs and not a map, since the order counts: the last row enters "a" twice and
        // the first operand wins.
        std::vector<std::pair<const char *, const char *>> table; // name, operand text
        const char *expected;
    };
    // Replacement goes by whole word: v is replaced, but v2, the string and the character literal
    // are left alone. Keywords such as ar0 and return stay even when the table has an entry for
    // them, and a word with no entry, such as y, stays too.
    const Row rows[] = {
        {"ar0 = x;\n gr7 = y",
         {{"ar0", "ar5"}, {"gr7", "gr1"}, {"x", "[ar6+2]"}},
         "ar0 = [ar6+2];\n gr7 = y"},
        {"x = x + x; return x", {{"x", "gr2"}, {"return", "no"}}, "gr2 = gr2 + gr2; return gr2"},
        {"v = v2 + \"v\" + 'v' + 12", {{"v", "gr3"}}, "gr3 = v2 + \"v\" + 'v' + 12"},
        {"a = b", {{"a", "ar1"}, {"a", "ar2"}, {"b", "gr0"}}, "ar1 = gr0"},
    };
    for (const Row &row : rows) {
        unit = ICI::CompilationUnit::CreateCU(pool());
        Block *b = body(*lowCode);
        std::vector<ICI::InlineAsmSubst> table;
        // The operand text is installed as a label so that it is printed as it stands, even when
        // it is not a name, as with "[ar6+2]".
        for (const auto &[name, operand] : row.table)
            table.emplace_back(name, exprs().installLabel(operand, nullptr));
        add(b, new (arena()) ICI::KV::KVAsmInline(arena(), row.text, table, 0, 0));
        AsmSubstitution<ICI::KV::KVAsmInline>(unit, lowCode.get(), processor.get(),
                                              kvAsmKeywordCount, kvAsmKeywords)
            .doOptimization();
        std::vector<std::string> lines = listing();
        // front() needs at least one line. A failure here leaves the test at once, so the
        // remaining rows are not run.
        ASSERT_FALSE(lines.empty()) << row.text;
        EXPECT_EQ(lines.front().substr(lines.front().find("| ") + 2), row.expected) << row.text;
        ICI::CFG::discard(function->getCFG());
        function = nullptr;
    }
}

// Each keyword must be strictly less than the next, so a repeated keyword fails as well as one out
// of place. std::string compares bytes as unsigned values, which in ASCII puts capitals before
// small letters.
TEST_F(ChipPasses, AsmKeywordTableIsInByteOrder) {
    for (int i = 1; i < kvAsmKeywordCount; ++i)
        EXPECT_LT(std::string(kvAsmKeywords[i - 1]), std::string(kvAsmKeywords[i])) << i;
}

} // namespace
} // namespace QOR::LCG::KV

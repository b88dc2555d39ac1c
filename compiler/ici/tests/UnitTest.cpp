// The compilation unit and what it holds: labels, external references kept unique by a hashed
// index in first-added order, frame-slot variables, variables' elements and flags, platform data
// with bit 31 set, and debug entries numbered by linking, dumped however deep the tree.

#include "compiler/ici/CompilationUnit.h"
#include "compiler/ici/InstGeneratorHighCode.h"
#include "compiler/ici/tests/TestProcessor.h"

#include <gtest/gtest.h>

#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

namespace QOR::ICI::Testing {
namespace {

TEST(Unit, LabelsBelongToTheUnit) {
    CompilationUnit *first = CompilationUnit::CreateCU(runChunks());
    EXPECT_EQ(first->createNewLabel(), "L1");
    EXPECT_EQ(first->createNewLabel(), "L2");
    EXPECT_EQ(CompilationUnit::CreateCU(runChunks())->createNewLabel(), "L1");
}

TEST(Unit, ExternalReferencesAreUniqueInFirstOrder) {
    CompilationUnit &unit = *CompilationUnit::CreateCU(runChunks());
    const int count = 50000;
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < count; ++i)
            unit.addExternRefs(ExternalReference("_r" + std::to_string(i), round == 0, round));
    ASSERT_EQ(unit.externalRefs().size(), std::size_t(count));
    for (int i = 0; i < count; i += 997) {
        const ExternalReference &ref = unit.externalRefs()[std::size_t(i)];
        EXPECT_EQ(ref.name, "_r" + std::to_string(i));
        EXPECT_TRUE(ref.isLabel);
        EXPECT_EQ(ref.platformData, 0);
    }
    ExternalReference defaults;
    EXPECT_TRUE(defaults.isLabel);
    EXPECT_TRUE(defaults.name.empty());
}

// Bit 31 of the platform word must come back as the same 32-bit value, not sign-extended.
TEST(Unit, PlatformDataKeepsBitThirtyOne) {
    CompilationUnit &unit = *CompilationUnit::CreateCU(runChunks());
    HC::InstGenerator_HighCode generator;
    MMF::Arena &arena = unit.getArena();
    Function &f = *new (arena) Function(arena, "_f", fbGlobal, generator);
    f.setPlatformData(0x80000003u);
    uint64_t wide = f.getPlatformData();
    EXPECT_EQ(wide, 0x80000003ull);
    Variable &v = *new (arena) Variable(arena, "_v", vbGlobal, 1, 1);
    v.setPlatformData(0x80000001u);
    wide = v.getPlatformData();
    EXPECT_EQ(wide, 0x80000001ull);
    CFG::discard(f.getCFG());
}

// Labels of a shared log and of the variable's own come back in the order they were added, as
// if each had been appended to the variable's list.
TEST(Unit, DefinedBlocksKeepTheirOrderThroughTheSharedLog) {
    CompilationUnit &unit = *CompilationUnit::CreateCU(runChunks());
    MMF::Arena &arena = unit.getArena();
    DefinedBlockLog log(arena);
    DefinedBlockLog other(arena);
    Variable &v = *new (arena) Variable(arena, "v", vbLocal, 1, 1);
    std::vector<Expr> expected;
    auto own = [&](Expr label) {
        v.addDefinedBlock(label);
        expected.push_back(label);
    };
    auto entered = [&](DefinedBlockLog &into, Expr label, bool shared) {
        into.push_back(label);
        if (shared)
            expected.push_back(label);
    };
    own(1);
    entered(log, 2, false);
    v.shareDefinedBlocks(&log);
    v.shareDefinedBlocks(&log);
    own(3);
    own(3);
    entered(log, 4, true);
    entered(log, 5, true);
    own(6);
    entered(log, 7, true);
    EXPECT_EQ(v.getDefinedBlocks(), expected);
    EXPECT_EQ(v.definedBlockCount(), expected.size());
    // Moving to another log keeps what the first gave.
    entered(other, 8, false);
    v.shareDefinedBlocks(&other);
    entered(log, 9, false);
    entered(other, 10, true);
    own(11);
    EXPECT_EQ(v.getDefinedBlocks(), expected);
    EXPECT_EQ(v.definedBlockCount(), expected.size());
}

TEST(Unit, FrameSlotsNameVariables) {
    CompilationUnit &unit = *CompilationUnit::CreateCU(runChunks());
    HC::InstGenerator_HighCode generator;
    MMF::Arena &arena = unit.getArena();
    Function &f = *new (arena) Function(arena, "_f", fbGlobal, generator);
    Variable *p1 = new (arena) Variable(arena, "a", vbLocal, 1, 1);
    Variable *p2 = new (arena) Variable(arena, "b", vbLocal, 1, 1);
    Variable *l1 = new (arena) Variable(arena, "x", vbLocal, 1, 1);
    EXPECT_EQ(f.paramVarTable()->numVariables(), 0);
    EXPECT_EQ(f.paramVarTable()->getVariable(0), nullptr);
    EXPECT_EQ(f.paramVarTable()->newVariable(p1), 1);
    EXPECT_EQ(f.paramVarTable()->newVariable(p2), 2);
    EXPECT_EQ(f.localVarTable()->newVariable(l1), 1);
    ExprTab &table = *f.exprTable();
    EXPECT_EQ(f.getVariable(0), nullptr);
    EXPECT_EQ(f.getVariable(table.installNumber(3)), nullptr);
    EXPECT_EQ(f.getVariable(table.installLocalOffset(0, nullptr)), nullptr);
    EXPECT_EQ(f.getVariable(table.installLocalOffset(-2, nullptr)), p2);
    EXPECT_EQ(f.getVariable(table.installLocalOffset(1, nullptr)), l1);
    CFG::discard(f.getCFG());
}

TEST(Unit, VariableElementsAppend) {
    CompilationUnit &unit = *CompilationUnit::CreateCU(runChunks());
    MMF::Arena &arena = unit.getArena();
    Variable &v = *new (arena) Variable(arena, "_v", vbStatic, 4, 1);
    std::vector<InitElement> two{InitElement("1", 1, 0, ikData), InitElement("2", 1, 0, ikData)};
    std::vector<InitElement> more{InitElement("3", 1, 0, ikData),
                                  InitElement("4", 10, 0, ikReference, "_x", true)};
    v.setInit(two);
    v.setInit(more);
    ASSERT_EQ(v.getInit().size(), 4u);
    EXPECT_EQ(v.getInit().front().getValue(), "1");
    EXPECT_TRUE(v.getInit().back().getFlag());
    EXPECT_TRUE(v.isRegister());
    std::ostringstream out;
    v.dump(out);
    EXPECT_EQ(out.str(), "Variable: _v, STATIC, size:4, align:1, inReg, reg: 0,offset: 0,"
                         "offsetHint: 0\n"
                         "\tDATA, 1, type: 1, memSpec: 0\n"
                         "\tDATA, 2, type: 1, memSpec: 0\n"
                         "\tDATA, 3, type: 1, memSpec: 0\n"
                         "\tREFERENCE, _x, value: , 4, type: 10, memSpec: 0\n");
    EXPECT_FALSE(v.isPart());
    EXPECT_TRUE(Variable(arena, "p", vbPart, 1, 1).isPart());
}

// An element keeps its texts whether they sit in place (up to 21 characters, no target) or
// outside, through copies, moves and assignments either way.
TEST(Unit, ElementsKeepTheirTextsInPlaceAndOutside) {
    struct Case {
        std::string value;
        std::string target;
    };
    const Case cases[] = {{"", ""},
                          {"5", ""},
                          {std::string(21, '7'), ""},
                          {std::string(22, '8'), ""},
                          {"12", "_target"},
                          {std::string(300, 'x'), std::string(40, 't')}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value.size());
        const InitElement original(c.value, 7, 3, ikReference, c.target, true);
        InitElement copy(original);
        InitElement assigned("old", 1, 0, ikData, std::string(50, 'o'), false);
        assigned = copy;
        InitElement moved(std::move(copy));
        InitElement moveAssigned(std::string(30, 'q'), 1, 0, ikData);
        moveAssigned = std::move(assigned);
        for (const InitElement *e : {&original, static_cast<const InitElement *>(&moved),
                                     static_cast<const InitElement *>(&moveAssigned)}) {
            EXPECT_EQ(e->getValue(), c.value);
            EXPECT_EQ(e->getTarget(), c.target);
            EXPECT_EQ(e->getType(), 7u);
            EXPECT_EQ(e->getSpec(), 3u);
            EXPECT_EQ(e->getKind(), ikReference);
            EXPECT_TRUE(e->getFlag());
        }
    }
}

// A long image spans many of the list's blocks and comes back whole and in order.
TEST(Unit, LongImagesKeepTheirOrder) {
    CompilationUnit &unit = *CompilationUnit::CreateCU(runChunks());
    MMF::Arena &arena = unit.getArena();
    Variable &v = *new (arena) Variable(arena, "_a", vbGlobal, 5000, 1);
    const int count = 5000;
    for (int i = 0; i < count; ++i)
        v.addInit(InitElement(std::to_string(i), 1, 0, ikData));
    ASSERT_EQ(v.getInit().size(), std::size_t(count));
    int expected = 0;
    for (const InitElement &e : v.getInit())
        EXPECT_EQ(e.getValue(), std::to_string(expected++));
    EXPECT_EQ(expected, count);
    EXPECT_EQ(v.getInit().back().getValue(), std::to_string(count - 1));
}

// An image cut back keeps its first elements, takes new ones after them in the storage it gave
// up, and never shows a cut element again, wherever the cut falls among the blocks.
TEST(Unit, TruncatedImagesTakeNewElementsAfterTheKeptOnes) {
    CompilationUnit &unit = *CompilationUnit::CreateCU(runChunks());
    MMF::Arena &arena = unit.getArena();
    // 0: everything; 5: inside the first block; 8 and 24: at the ends of the first two blocks;
    // 1000: deep in the list; 3000: all of it.
    for (std::size_t cut : {0u, 5u, 8u, 24u, 1000u, 3000u}) {
        SCOPED_TRACE(cut);
        Variable &v = *new (arena) Variable(arena, "_a", vbGlobal, 3000, 1);
        for (int i = 0; i < 3000; ++i)
            v.addInit(InitElement(std::to_string(i), 1, 0, ikData));
        const InitElement *first = &v.getInit().front();
        v.truncateInit(cut);
        ASSERT_EQ(v.getInit().size(), cut);
        EXPECT_EQ(v.getInit().empty(), cut == 0);
        EXPECT_EQ(v.getInit().begin() == v.getInit().end(), cut == 0);
        for (int i = 0; i < 2000; ++i)
            v.addInit(InitElement("n" + std::to_string(i), 2, 0, ikData));
        EXPECT_EQ(&v.getInit().front(), first);
        std::size_t index = 0;
        for (const InitElement &e : v.getInit()) {
            EXPECT_EQ(e.getValue(),
                      index < cut ? std::to_string(index) : "n" + std::to_string(index - cut));
            ++index;
        }
        EXPECT_EQ(index, cut + 2000);
        EXPECT_EQ(v.getInit().size(), cut + 2000);
        EXPECT_EQ(v.getInit().back().getValue(), "n1999");
    }
}

// Counts what is written and keeps nothing. The stream writes single characters, among them
// every line end, through overflow, and runs of text through xsputn.
class CountingBuffer : public std::streambuf {
public:
    std::size_t characters = 0, lines = 0;

protected:
    int overflow(int c) override {
        ++characters;
        lines += c == '\n';
        return c;
    }
    std::streamsize xsputn(const char *, std::streamsize n) override {
        characters += std::size_t(n);
        return n;
    }
};

TEST(DebugEntries, NumberedByLinkingAndKeptWhenLinkedAgain) {
    CompilationUnit &unit = *CompilationUnit::CreateCU(runChunks());
    MMF::Arena &arena = unit.getArena();
    GlobalDebugInfo &info = *unit.getDebugInfo();
    DebugCompileUnit &root = *new (arena) DebugCompileUnit();
    info.setDebugEntryRoot(&root);
    auto *a = new (arena) DebugNamespace("a");
    auto *b = new (arena) DebugNamespace("b");
    auto *c = new (arena) DebugNamespace("c");
    info.addDebugEntryChild(&root, a);
    info.addDebugEntrySibling(a, b);
    info.addDebugEntrySibling(b, c);
    EXPECT_EQ(a->number, 1u);
    EXPECT_EQ(c->number, 3u);
    EXPECT_EQ(c->parent, &root);
    info.addDebugEntryChild(a, c);
    EXPECT_EQ(c->number, 3u);
    EXPECT_EQ(info.getNextDebugIndex(), 4u);
    EXPECT_EQ(root.number, 0u);
    DebugLexicalBlock &block = *new (arena) DebugLexicalBlock(arena);
    block.lowPC = 100;
    block.highPC = 104;
    std::ostringstream out;
    block.dump(out, 1);
    EXPECT_EQ(out.str(), "\tEntry 0, dkLexicalBlock, \n\tlowPC: 100, highPC: 104\n");
}

// A chain of 100,000 entries, each the only child of the one before.
TEST(DebugEntries, ADeepTreeDumpsWithoutRecursion) {
    CompilationUnit &unit = *CompilationUnit::CreateCU(runChunks());
    MMF::Arena &arena = unit.getArena();
    GlobalDebugInfo &info = *unit.getDebugInfo();
    DebugEntry *parent = new (arena) DebugCompileUnit();
    info.setDebugEntryRoot(parent);
    const unsigned depth = 100000;
    for (unsigned i = 0; i < depth; ++i) {
        DebugEntry *child = new (arena) DebugNamespace("");
        info.addDebugEntryChild(parent, child);
        parent = child;
    }
    CountingBuffer buffer;
    std::ostream out(&buffer);
    info.dumpDebugInfo(out);
    EXPECT_EQ(buffer.lines, depth + 1);
    // Entry i is indented by i tabs.
    EXPECT_GT(buffer.characters, std::size_t(depth) * (depth + 1) / 2);
    EXPECT_EQ(parent->number, depth);
}

} // namespace
} // namespace QOR::ICI::Testing

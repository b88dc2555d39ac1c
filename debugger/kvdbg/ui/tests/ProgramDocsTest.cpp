// The program documents over the debug tests' program in the emulator: the text ring, the
// source file's marks through a stop and a toggle, the disassembly's lines, fills, scrolls and
// marks, the call stack's lines and frame choice, and the user breakpoint's hit counting,
// condition and missing address.
#include "debugger/kvdbg/ui/ProgramDocs.h"
#include "debugger/kvdbg/tests/Program.h"
#include "debugger/kvdbg/ui/BreakpointsDialog.h"
#include "debugger/kvdbg/ui/DebugSession.h"
#include "debugger/kvdbg/ui/MemoryDump.h"
#include "debugger/kvdbg/ui/NameValues.h"
#include "debugger/kvdbg/ui/Protocol.h"
#include "debugger/kvdbg/ui/RegisterForm.h"
#include "debugger/kvdbg/ui/Strings.h"
#include "debugger/kvdbg/ui/tests/EmulatorTarget.h"
#include "debugger/kvdbg/ui/tests/RecordingHost.h"
#include "isa/Decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace {

using namespace kvdbg;

TEST(TextDoc, LongLinesGoOnAsTheNextLineAndAnEmptyDocumentServesAPlaceholder) {
    CMvDoc doc;
    EXPECT_STREQ(doc.GetLine(5).text, "");
    std::istringstream in("one\n" + std::string(250, 'x') + "\n\nlast");
    doc.LoadText(in);
    ASSERT_EQ(doc.ring.size(), 5u);
    EXPECT_EQ(doc.lastLine, 4u);
    EXPECT_EQ(std::string(doc.GetLine(1).text), std::string(199, 'x'));
    EXPECT_EQ(std::string(doc.GetLine(2).text), std::string(51, 'x'));
    EXPECT_STREQ(doc.GetLine(3).text, "");
    EXPECT_STREQ(doc.GetLine(4).text, "last");
}

// A document that records what the kit asks of it.
struct VirtualDoc : CMvDoc {
    VirtualDoc() {
        ring.resize(10);
        first = 100;
        last = 109;
        lastLine = 0xFFFFFFFFu;
    }
    bool IsVirtual() const override { return true; }
    void Refill(uint32_t n) override {
        refills.push_back(n);
        first = n - 5;
        last = first + 9;
    }
    void Scroll(int64_t d) override {
        scrolls.push_back(d);
        first += uint32_t(d);
        last += uint32_t(d);
    }
    std::vector<uint32_t> refills;
    std::vector<int64_t> scrolls;
};

TEST(TextDoc, AVirtualDocumentScrollsByTheDistanceAndRefillsBeyondTheRing) {
    VirtualDoc doc;
    doc.GetLine(105);
    doc.GetLine(112);
    doc.GetLine(97);
    doc.GetLine(500);
    EXPECT_EQ(doc.scrolls, (std::vector<int64_t>{3, -6}));
    EXPECT_EQ(doc.refills, std::vector<uint32_t>{500});
}

class ProgramDocs : public ::testing::Test {
protected:
    void SetUp() override {
        kvdbgtest::writeSources(dir);
        program = dir / "p.abs";
        dwarfbuild::writeProgram(program, kvdbgtest::nestedCalls(dir.path()));
        SetProtocolStore(&store, nullptr);
        SetProtocolUiThread();
        ASSERT_EQ(session.connectTarget(&target), 1);
        ASSERT_EQ(session.loadDebuggedProgram(program), 1);
        session.state.idle = 1;
        // The broadcast remembers the last hint across tests: a test that ended while running
        // would hold back this one's hints.
        broadcastRefresh(kHintAll);
        mainPath = std::string(dir / "main.c");
        fPath = std::string(dir / "f.c");
    }
    void TearDown() override { SetProtocolStore(nullptr, nullptr); }

    static std::vector<uint32_t> marked(CMvDoc &doc, uint32_t mark) {
        std::vector<uint32_t> lines;
        for (uint32_t i = doc.first; i <= doc.last; ++i)
            if (doc.GetLine(i).flags & mark)
                lines.push_back(i);
        return lines;
    }
    void broadcast(int hint) {
        if (engine.state != 2)
            broadcastRefresh(hint);
    }

    kvtest::ScratchDir dir{"kvdbg-docs"};
    std::string program, mainPath, fPath;
    CLineArray store{1000, "", false};
    kvdbgtest::RecordingHost host;
    kvdbgtest::TestLibrary library;
    kvdbgtest::EmulatorTarget target{library};
    DBG_ENGINE engine;
    DebugSession session{engine, host};
};

TEST_F(ProgramDocs, ASourceFileFollowsTheStopAndItsBreakpoints) {
    CSourceDoc f(session, fPath), main(session, mainPath);
    ASSERT_TRUE(f.open());
    ASSERT_TRUE(main.open());
    EXPECT_EQ(f.lastLine, 24u);
    EXPECT_FALSE(CSourceDoc(session, dir / "other.c").open());

    f.ToggleBreakpoint(20); // line 21: g's 0x302
    EXPECT_EQ(marked(f, kMarkBreakpoint), std::vector<uint32_t>{20});
    EXPECT_FALSE(f.ownChange); // its own hint came back and was passed over
    engine.run();
    broadcast(kHintAll);
    EXPECT_EQ(engine.currentPC(), 0x302u);
    EXPECT_EQ(marked(f, kMarkCurrent), std::vector<uint32_t>{20});
    // The calling frames' lines are those of their return addresses: f.c 12, main.c 6.
    EXPECT_EQ(marked(f, kMarkCaller), std::vector<uint32_t>{11});
    EXPECT_EQ(marked(main, kMarkCaller), std::vector<uint32_t>{5});
    EXPECT_TRUE(marked(main, kMarkCurrent).empty());
    EXPECT_EQ(f.lineToShow, 20u);

    // A document opened now shows the same marks.
    CSourceDoc again(session, fPath);
    ASSERT_TRUE(again.open());
    EXPECT_EQ(marked(again, kMarkBreakpoint), std::vector<uint32_t>{20});
    EXPECT_EQ(marked(again, kMarkCurrent), std::vector<uint32_t>{20});

    // A line without code answers with a message and changes nothing.
    main.ToggleBreakpoint(7);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], LoadString(61235));

    // Toggling again removes the user breakpoint only; the program-end one stays.
    f.ToggleBreakpoint(20);
    EXPECT_TRUE(marked(f, kMarkBreakpoint).empty());
    EXPECT_FALSE(f.hasUserBreakpoint(0x302));
    EXPECT_TRUE(engine.breakpoints.contains(0x106));
}

TEST_F(ProgramDocs, F9TogglesOnlyTheUsersBreakpoint) {
    CInstrDoc instr(session);
    // The engine's own breakpoint at an address: F9 adds the user's beside it and takes only
    // that away again.
    engine.breakpoints.insert(new DBG_BREAKPOINT_UNCONDITIONAL(0x116));
    const uint32_t at = instr.findLine(0x116);
    EXPECT_EQ(instr.GetLine(at).flags & kMarkBreakpoint, 0u);
    instr.ToggleBreakpoint(at);
    EXPECT_EQ(instr.GetLine(at).flags & kMarkBreakpoint, uint32_t(kMarkBreakpoint));
    EXPECT_EQ(engine.breakpoints.count, 3u);
    instr.ToggleBreakpoint(at);
    EXPECT_EQ(instr.GetLine(at).flags & kMarkBreakpoint, 0u);
    ASSERT_EQ(engine.breakpoints.count, 2u);
    uint32_t index = 0;
    EXPECT_EQ(engine.breakpoints.find(0x116, index)->item->kind, 1);
    // The start-up lies in no compilation unit: no breakpoint, and the program end stays.
    instr.ToggleBreakpoint(instr.findLine(0x106));
    EXPECT_EQ(host.messages, std::vector<std::string>{LoadString(61242)});
    EXPECT_EQ(engine.breakpoints.find(0x106, index)->item->kind, 3);
    EXPECT_EQ(engine.breakpoints.count, 2u);
}

TEST_F(ProgramDocs, DisassemblyLinesAroundTheProgramCounter) {
    CInstrDoc instr(session);
    EXPECT_EQ(instr.first, 0x100u - 64);
    EXPECT_EQ(instr.last, 0x100u + 63);
    EXPECT_EQ(instr.lineToShow, 0x100u);
    const LINEINFO &entry = instr.GetLine(0x100);
    EXPECT_EQ(entry.extra, 0x100u);
    EXPECT_EQ(entry.flags, uint32_t(kMarkCurrent));
    // loadConst and its constant are one line of two words.
    const uint32_t w0 = enc::loadConst(7);
    char decoded[mnmBufferSize];
    mnmPut(decoded, w0, 0x8000, 0);
    char expected[200];
    std::snprintf(expected, sizeof expected, "00000100  %08x 00008000\t%s", w0, decoded);
    EXPECT_STREQ(entry.text, expected);
    EXPECT_EQ(instr.GetLine(0x101).extra, 0x102u);
    // Two one-word instructions: two lines.
    mnmPut(decoded, enc::skip(), enc::skip(), 0);
    std::snprintf(expected, sizeof expected, "00000104  %08x \t\t\t%s", enc::skip(), decoded);
    EXPECT_STREQ(instr.GetLine(0x102).text, expected);
    EXPECT_EQ(instr.GetLine(0x103).extra, 0x105u);

    // Centred on the odd half of a call, the call's first word stands alone and says so.
    instr.GoToLine(0x103);
    EXPECT_EQ(instr.GetLine(0x102).extra, 0x102u);
    EXPECT_NE(std::string(instr.GetLine(0x102).text).find(LoadString(61229)), std::string::npos);
    EXPECT_EQ(instr.GetLine(0x103).extra, 0x103u);

    // Scrolling up past the kept lines keeps the rest and reads only what it needs.
    instr.GoToLine(0x200);
    const uint32_t firstBefore = instr.first;
    const uint32_t lastAddress = instr.GetLine(instr.last - 3).extra;
    const uint32_t up = instr.GetLine(firstBefore - 3).extra;
    EXPECT_EQ(instr.first, firstBefore - 3);
    EXPECT_EQ(up, instr.GetLine(firstBefore - 2).extra - 1);
    EXPECT_EQ(instr.GetLine(instr.last).extra, lastAddress);
}

// The decoder's generation follows the chip's machine code: the first generation for 17 only,
// so that the second-generation board (0xFA32) decodes as the model (18) and kvdump do.
TEST_F(ProgramDocs, DisassemblyDecodesForTheChipsGeneration) {
    const uint32_t w0 = enc::loadConst(7);
    char first[mnmBufferSize], second[mnmBufferSize];
    mnmPut(first, w0, 0x8000, 0);
    mnmPut(second, w0, 0x8000, 1);
    ASSERT_STRNE(first, second);
    for (const auto &[machine, decoded] :
         {std::pair<uint16_t, const char *>{17, first}, {18, second}, {0xFA32, second}}) {
        target.faulty->machine = machine;
        CInstrDoc instr(session);
        const std::string text = instr.GetLine(0x100).text;
        EXPECT_EQ(text.substr(text.find('\t') + 1), decoded) << machine;
    }
}

TEST_F(ProgramDocs, TheDisassemblyMarksFollowTheStopAndTheChosenFrame) {
    CInstrDoc instr(session);
    CCallStackDoc stack(session);
    engine.runToAddress(0x302);
    broadcast(kHintAll);
    EXPECT_EQ(instr.first, 0x302u - 64); // outside the kept lines: refilled
    EXPECT_EQ(marked(instr, kMarkCurrent), std::vector<uint32_t>{0x302});
    engine.stepIntoInstruction();
    broadcast(kHintAll);
    EXPECT_EQ(instr.first, 0x302u - 64); // the next instruction: no refill
    ASSERT_EQ(marked(instr, kMarkCurrent).size(), 1u);
    EXPECT_EQ(instr.GetLine(marked(instr, kMarkCurrent)[0]).extra, engine.currentPC());

    ASSERT_EQ(stack.ring.size(), 4u); // g, f, main and the start-up without debug information
    EXPECT_EQ(stack.GetLine(0).flags & kMarkCurrent, uint32_t(kMarkCurrent));
    EXPECT_EQ(std::string(stack.GetLine(0).text).find("g"),
              std::string(stack.GetLine(0).text).find("g("));
    EXPECT_EQ(std::string(stack.GetLine(3).text), FormatString(61232, stack.GetLine(3).extra));
    ASSERT_TRUE(stack.chooseFrame(1));
    broadcast(kHintFrame);
    EXPECT_EQ(stack.GetLine(0).flags & kMarkCurrent, 0u);
    EXPECT_EQ(stack.GetLine(1).flags & kMarkCaller, uint32_t(kMarkCaller));
    EXPECT_EQ(instr.GetLine(instr.lineToShow).extra, stack.GetLine(1).extra);

    broadcast(kHintRunning);
    session.state.idle = 0;
    EXPECT_FALSE(stack.chooseFrame(0));
    // The running hint is held back from the other documents but this one hears it first.
    stack.update(kHintRunning);
    ASSERT_EQ(stack.ring.size(), 1u);
    EXPECT_STREQ(stack.GetLine(0).text, LoadString(61245));
}

TEST_F(ProgramDocs, UserBreakpointsCountHitsAndEvaluateTheirCondition) {
    DBG_GD_BREAKPOINT counted(0x302, nullptr, 0, 2, "");
    std::vector<int> stops;
    for (int hit = 1; hit <= 7; ++hit)
        if (counted.shouldStop(0x302))
            stops.push_back(hit);
    EXPECT_EQ(stops, (std::vector<int>{1, 4, 7}));
    counted.enabled = 0;
    EXPECT_EQ(counted.shouldStop(0x302), 0);

    // A condition that cannot be evaluated stops the program and keeps the reason.
    DBG_GD_BREAKPOINT b(0x302, nullptr, 0, 0, "no_such_name");
    b.engine = &engine;
    engine.runToAddress(0x302);
    EXPECT_EQ(b.shouldStop(0x302), 1);
    EXPECT_FALSE(b.conditionError.empty());
}

TEST_F(ProgramDocs, ABreakpointWithoutAddressIsNeverSetOnTheChip) {
    auto *b = new DBG_GD_BREAKPOINT(0xFFFFFFFFu, nullptr, 0, 0, "x");
    engine.breakpoints.insert(b);
    const auto &set = target.faulty->chipBreakpoints;
    EXPECT_EQ(std::count(set.begin(), set.end(), 0xFFFFFFFFu), 0);
    engine.breakpoints.removeObject(b);
    EXPECT_EQ(engine.breakpoints.count, 1u);
    EXPECT_EQ(engine.run(), 0x106u); // the program still ends at its end
}

} // namespace

namespace {

using namespace kvdbg;

TEST(ListKit, ChildrenGoUnderTheirParentAndCollapseAway) {
    CMListCtrl list;
    std::vector<void *> deleted;
    std::vector<int> asked;
    list.onDelete = [&](void *object) { deleted.push_back(object); };
    list.onExpand = [&](int row, void *) { asked.push_back(row); };
    int objects[6];
    EXPECT_EQ(list.InsertTreeItem(-1, true, &objects[0]), 0);
    EXPECT_EQ(list.InsertTreeItem(-1, false, &objects[1]), 1);
    for (int i = 2; i < 5; ++i)
        EXPECT_EQ(list.InsertTreeItem(0, false, &objects[i]), i - 1);
    EXPECT_EQ(list.row(0).expanded, 1);
    EXPECT_EQ(list.row(0).children, 3);
    EXPECT_EQ(list.row(1).object, &objects[2]);
    EXPECT_EQ(list.row(3).object, &objects[4]);
    EXPECT_EQ(list.row(4).object, &objects[1]);
    EXPECT_EQ(list.row(2).indent, list.indentStep);
    EXPECT_EQ(list.row(0).next, &list.row(4));
    // A leaf takes no children and does not toggle.
    EXPECT_EQ(list.InsertTreeItem(4, false, &objects[5]), -1);
    list.ToggleExpand(4);
    EXPECT_TRUE(asked.empty());

    list.ToggleExpand(0);
    EXPECT_EQ(list.count(), 2);
    EXPECT_EQ(deleted.size(), 3u);
    EXPECT_EQ(list.row(0).children, 0);
    list.ToggleExpand(0);
    EXPECT_EQ(asked, std::vector<int>{0});
    list.DeleteAllItems();
    EXPECT_EQ(deleted.size(), 5u);
}

} // namespace

namespace {

using namespace kvdbg;

class Breaks : public ProgramDocs {};

TEST_F(Breaks, ALocationTypedOnTheEmptyRowMakesABreakpointAndTheSameAddressReplacesIt) {
    BreakpointsDialog dialog(session);
    ASSERT_EQ(dialog.rows.size(), 1u); // the program-end breakpoint is not listed
    dialog.location = "main.c:4";
    dialog.locationModified = true;
    ASSERT_TRUE(dialog.change());
    ASSERT_EQ(dialog.rows.size(), 2u);
    ASSERT_NE(dialog.current, nullptr);
    EXPECT_EQ(BreakpointsDialog::textOf(*dialog.current), "00000112 (main.c:4)");
    dialog.address = "112";
    dialog.addressModified = true;
    ASSERT_TRUE(dialog.change());
    EXPECT_EQ(dialog.rows.size(), 2u);
    EXPECT_EQ(engine.breakpoints.count, 2u); // the new one and the program end
    dialog.setSkipCount("2");
    EXPECT_EQ(BreakpointsDialog::textOf(*dialog.current),
              "00000112 (main.c:4)" + FormatString(61236, 2));
    dialog.deleteRows({0, 1});
    EXPECT_EQ(dialog.rows.size(), 1u);
    EXPECT_EQ(engine.breakpoints.count, 1u);
}

TEST_F(Breaks, BadLocationsAreRefusedWithTheirMessage) {
    const struct {
        const char *location;
        std::string message;
    } cases[] = {
        {"main.c:0x10", LoadString(61240)},
        {"main.c", LoadString(61240)},
        {"main.c:5000", LoadString(61234)},
        {"other.c:3", FormatString(61239, "other.c")},
        {"main.c:5", ""}, // no code on line 5: the next line's address
    };
    for (const auto &c : cases) {
        BreakpointsDialog dialog(session);
        host.messages.clear();
        dialog.location = c.location;
        dialog.locationModified = true;
        EXPECT_EQ(dialog.change(), c.message.empty()) << c.location;
        EXPECT_EQ(host.messages, c.message.empty() ? std::vector<std::string>{}
                                                   : std::vector<std::string>{c.message})
            << c.location;
    }
}

TEST_F(Breaks, AConditionAloneIsKeptOffTheChipAndSaysItIsNotEvaluated) {
    BreakpointsDialog dialog(session);
    dialog.setCondition("x > 1");
    ASSERT_EQ(dialog.rows.size(), 2u);
    ASSERT_NE(dialog.current, nullptr);
    EXPECT_EQ(BreakpointsDialog::textOf(*dialog.current),
              " " + FormatString(61237, "x > 1").substr(1) + " (не вычисляется)");
    const auto &set = target.faulty->chipBreakpoints;
    EXPECT_EQ(std::count(set.begin(), set.end(), 0xFFFFFFFFu), 0);
    dialog.setCondition("");
    EXPECT_EQ(dialog.rows.size(), 1u);
    EXPECT_EQ(engine.breakpoints.count, 1u);
}

TEST_F(Breaks, ARefusedBreakpointIsShownAndTheListStaysAsTheTable) {
    BreakpointsDialog dialog(session);
    target.faulty->refuseBreakpoints = true;
    dialog.address = "204";
    dialog.addressModified = true;
    EXPECT_FALSE(dialog.change());
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].rfind(FormatString(61288, 0x204u), 0), 0u);
    EXPECT_EQ(dialog.rows.size(), 1u);
    EXPECT_EQ(engine.breakpoints.count, 1u);
    // F9 in the source window says so as well.
    CSourceDoc f(session, fPath);
    ASSERT_TRUE(f.open());
    f.ToggleBreakpoint(20);
    EXPECT_EQ(host.messages.size(), 2u);
    EXPECT_EQ(f.GetLine(20).flags & kMarkBreakpoint, 0u);
}

TEST(BreaksList, ClicksSelectByShiftCtrlAndPlainRules) {
    // Each click: the row, Shift, Ctrl, and the selection after it.
    const struct {
        int row;
        bool shift, ctrl;
        const char *after;
    } clicks[] = {
        {2, false, false, "..x..."}, // plain: that row alone
        {4, true, false, "..xxx."},  // Shift: from the anchor (the one selected row) to it
        {0, true, false, "xxx..."},  // Shift again: the other side of the same anchor
        {4, false, true, "xxx.x."},  // Ctrl: flips that row alone
        {1, false, true, "x.x.x."},  // and again
        {5, false, false, ".....x"}, // plain: all others go
        {5, false, true, ".....x"},  // Ctrl on the only selected row keeps it
    };
    std::vector<bool> selected(6);
    for (const auto &c : clicks) {
        CheckListClicks::click(selected, c.row, c.shift, c.ctrl);
        std::string shown;
        for (bool on : selected)
            shown += on ? 'x' : '.';
        EXPECT_EQ(shown, c.after) << c.row << c.shift << c.ctrl;
    }
}

TEST(BreaksList, TheLayoutMovesTheRightSideAndGrowsTheList) {
    BreaksDialogLayout layout;
    const BreaksDialogLayout start = layout;
    layout.resize(628, 308); // the first size is only remembered
    EXPECT_EQ(layout.controls, start.controls);
    layout.resize(700, 350);
    const auto moved = [&](int id, int dx, int dy) {
        const ControlRect was = start.controls.at(id);
        return ControlRect{was.left + dx, was.top + dy, was.right + dx, was.bottom + dy};
    };
    EXPECT_EQ(layout.controls.at(1111), moved(1111, 72, 0));
    EXPECT_EQ(layout.controls.at(3), moved(3, 72, 0));
    EXPECT_EQ(layout.controls.at(8), moved(8, 72, 42));
    const ControlRect list = start.controls.at(1110);
    EXPECT_EQ(layout.controls.at(1110),
              (ControlRect{list.left, list.top, list.right + 72, list.bottom + 42}));
    int width = 0, height = 0;
    BreaksDialogLayout::minimumSize(56, 628, 288, 290, width, height);
    EXPECT_EQ(width, 56 + 136 + 628 - 300);
    EXPECT_EQ(height, 39 + 290);
}

TEST_F(Breaks, TheLocationButtonOffersTheSourceFiles) {
    BreakpointsDialog dialog(session);
    const std::vector<std::string> files = dialog.sourceFiles();
    const auto f = std::find(files.begin(), files.end(), fPath);
    ASSERT_NE(f, files.end());
    EXPECT_FALSE(dialog.skipEnabled);
    EXPECT_FALSE(dialog.sourceFileCommand(60020 + int(files.size())));
    EXPECT_FALSE(dialog.sourceFileCommand(60019));
    ASSERT_TRUE(dialog.sourceFileCommand(60020 + int(f - files.begin())));
    EXPECT_EQ(dialog.location, fPath);
    EXPECT_TRUE(dialog.locationModified);
    EXPECT_TRUE(dialog.skipEnabled);
    // The path and a line make a breakpoint.
    dialog.location += ":21";
    ASSERT_TRUE(dialog.change());
    ASSERT_NE(dialog.current, nullptr);
    EXPECT_EQ(std::string(dialog.current->file.get()), fPath);
}

} // namespace

namespace {

using namespace kvdbg;

class Memory : public ProgramDocs {};

TEST_F(Memory, TheCacheReadsOnlyWhatScrollingExposes) {
    CMemoryDumpDoc doc(session);
    doc.reload(0x100, 0x10F); // below the minimum: 0x100 to 0x110
    EXPECT_EQ(doc.reads, 1u);
    EXPECT_EQ(doc.lastCached, 0x110u);
    doc.setTop(0x104); // inside: nothing read
    EXPECT_EQ(doc.reads, 1u);
    doc.ensure(0x110, 0x113); // one line down: one fragment of 16 at the high end
    EXPECT_EQ(doc.reads, 2u);
    ASSERT_EQ(doc.fragments.size(), 2u);
    EXPECT_EQ(doc.fragments.back().start, 0x111u);
    EXPECT_EQ(doc.fragments.back().count(), 16u);
    EXPECT_EQ(doc.headSkip, 3u); // three words scrolled past, the fragment kept
    EXPECT_EQ(doc.firstCached, 0x100u);
    for (int i = 0; i < 3; ++i)
        doc.ensure(doc.lastCached + 1, doc.lastCached + 4);
    EXPECT_EQ(doc.fragments.front().start, 0x100u);
    doc.ensure(doc.lastCached + 1, doc.lastCached + 4);
    // Its 17 words were skipped: the first fragment went as a whole.
    EXPECT_EQ(doc.fragments.front().start, 0x111u);
    EXPECT_EQ(doc.headSkip, 2u);
    // Far away: one fragment of the same size.
    const uint32_t span = doc.lastCached - doc.firstCached;
    doc.setTop(0x5000);
    ASSERT_EQ(doc.fragments.size(), 1u);
    EXPECT_EQ(doc.firstCached, 0x5000u);
    EXPECT_EQ(doc.lastCached - doc.firstCached, span);
}

TEST_F(Memory, LinesInUnitsAndADigitTypedIntoAWord) {
    CMemoryDumpDoc doc(session);
    MemoryLayout layout{target.machineSpecifics, target.unitIndexTables, 0, 4};
    doc.setTop(0x100);
    const uint32_t w0 = enc::loadConst(7);
    char expected[80];
    std::snprintf(expected, sizeof expected, "00000100  %08x 00008000 %08x 00000110", w0,
                  kvdbgtest::call());
    EXPECT_EQ(layout.line(doc, 0x100), expected);
    EXPECT_EQ(layout.line(doc, 0x101).substr(0, 8), "00000104");
    EXPECT_EQ(layout.unitsFor(45), 4u);
    MemoryLayout wide = layout;
    wide.unit = 1;
    EXPECT_EQ(wide.unitsFor(45), 2u);
    // A 64-bit unit shows its higher-addressed word first.
    std::snprintf(expected, sizeof expected, "00000100  00008000%08x", w0);
    wide.unitsPerLine = 1;
    EXPECT_EQ(wide.line(doc, 0x100), expected);

    // The third digit from the right of the word at 0x101: bits 8-11.
    const int column = 9 + 1 + 9 + 5;
    ASSERT_TRUE(layout.typeDigit(doc, 0x100, column, 'A'));
    EXPECT_EQ(target.korchip ? engine.chip->readWord(0x101) : 0u, 0x8A00u);
    EXPECT_FALSE(layout.typeDigit(doc, 0x100, 3, 'A')); // the address field
}

TEST_F(Memory, TheUnitMenuAndResizesKeepTheFirstVisibleAddress) {
    CMemoryDumpDoc doc(session);
    MemoryLayout layout{target.machineSpecifics, target.unitIndexTables, 0, 4};
    const std::vector<std::pair<int, std::string>> menu = {
        {60000, "32-битные слова"}, {60001, "64-битные слова"}, {0, ""}, {32824, "Перейти к ..."}};
    std::vector<std::pair<int, std::string>> items;
    for (const MemoryMenuItem &item : layout.contextMenu())
        items.emplace_back(item.id, item.text);
    EXPECT_EQ(items, menu);

    // The window's first line is the document's second, 0x104; the caret stands on its third row.
    doc.setTop(0x100);
    MemoryRows rows{0x101, 0x103, 8};
    layout.switchUnit(doc, 1, 45, rows);
    EXPECT_EQ(layout.unitsPerLine, 2u);
    EXPECT_EQ(doc.top, 0x104u);
    EXPECT_EQ(rows.top, 0x104u);
    EXPECT_EQ(rows.caret, 0x106u);
    EXPECT_EQ(layout.line(doc, rows.top).substr(0, 8), "00000104");
    EXPECT_GE(doc.lastCached - doc.firstCached + 1, layout.windowWords(rows));
    layout.switchUnit(doc, 2, 45, rows); // no such unit
    EXPECT_EQ(layout.unit, 1u);

    // Narrower while the program runs: re-anchored at once, nothing read until the stop.
    rows.top = 0x105; // shows 0x108
    layout.resized(doc, 27, rows, true);
    EXPECT_EQ(layout.unitsPerLine, 1u);
    EXPECT_TRUE(layout.resizePending);
    EXPECT_EQ(doc.top, 0x108u);
    EXPECT_EQ(rows.top, 0x108u);
    const uint32_t reads = doc.reads;
    layout.resized(doc, 27, rows, true); // the same width: nothing changes
    EXPECT_EQ(doc.reads, reads);
    layout.fitPending(doc, rows);
    EXPECT_FALSE(layout.resizePending);
    EXPECT_EQ(layout.line(doc, rows.top).substr(0, 8), "00000108");
}

} // namespace

namespace {

using namespace kvdbg;

TEST_F(ProgramDocs, RegisterFieldsReadTheChipAndWriteWhatIsTyped) {
    EXPECT_EQ(RegisterForm::flagsText(0xA), "N = 1, Z = 0, V = 1, C = 0");
    RegisterForm form(session), other(session);
    form.load();
    ASSERT_EQ(form.fields.size(), 30u);
    EXPECT_EQ(form.fields[0].name, std::string("PC"));
    EXPECT_EQ(form.fields[0].text, "00000100");
    EXPECT_FALSE(form.accepts(2, "123456789")); // a ninth digit
    EXPECT_FALSE(form.accepts(2, "12g"));
    ASSERT_TRUE(form.store(2, "1234abcd")); // GR0
    other.load();
    EXPECT_EQ(other.fields[2].text, "1234abcd");
    EXPECT_EQ(engine.chip->getRegister(16), 0x1234ABCDu);
    session.state.animating = 1;
    EXPECT_FALSE(form.accepts(2, "1"));
    EXPECT_FALSE(form.store(2, "1"));
}

} // namespace

// A source-level session end to end on a real display (Xvfb): a C and a C++ program built by
// kvcc with debug information at -O0 and -O2, loaded on the emulator target and on the
// simulated board, stopped at a breakpoint in a function, stepped by line, with the call stack,
// locals, globals, memory and registers holding the program's values; a memory block is saved
// and a changed one loaded back, and the run to the end gives the result that follows it. The
// windows open from the menus, conditions and skip counts stop where they should, a step into a
// function shows its parameters, and the end is reported with the result. A C++ program with a
// class template and an exception stops in the template's member with its call stack and locals.
// With KVDBG_SHOTS naming a directory, the main window's pictures are saved there.
#include "debugger/kvdbg/Settings.h"
#include "debugger/kvdbg/Variables.h"
#include "debugger/kvdbg/app/KvDbgApp.h"
#include "debugger/kvdbg/app/MainFrame.h"
#include "debugger/kvdbg/app/MemblockDialog.h"
#include "debugger/kvdbg/app/ProgramWindows.h"
#include "debugger/kvdbg/app/RegisterWindows.h"
#include "debugger/kvdbg/app/TargetSpecsWindow.h"
#include "debugger/kvdbg/app/VariableWindows.h"
#include "debugger/kvdbg/app/tests/Harness.h"
#include "debugger/kvdbg/tests/QuietHost.h"
#include "debugger/kvdbg/ui/BreakpointsDialog.h"
#include "debugger/kvdbg/ui/DebuggerSettings.h"
#include "debugger/kvdbg/ui/ProgramDocs.h"
#include "debugger/kvdbg/ui/Strings.h"
#include "outside/ui/Dialogs.h"
#include "testing/Process.h"
#include "testing/Scratch.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

using kvtest::Answers;
using kvtest::application;
using kvtest::waitFor;
using kvtest::waitIdle;

struct Program {
    const char *name;    // for the pictures
    const char *library; // in the kit's lib
    const char *path;
    bool cpp, optimized;
};

const uint32_t kTable[4] = {1000003, 2000003, 3000005, 4000037};
const uint32_t kChanged[4] = {11, 22, 33, 44};

// What main returns for a table, the first word having been passed before the change.
uint32_t result(const uint32_t *table, uint32_t first) {
    uint32_t total = 0;
    for (uint32_t i = 0; i < 4; ++i)
        total += (i ? table[i] : first) * 3 - (i + 1);
    return int32_t(total) % 1000;
}

std::string testName(const ::testing::TestParamInfo<Program> &info) {
    std::string name = info.param.name;
    for (char &c : name)
        if (c == '-')
            c = '_';
    return name;
}

class Session : public ::testing::TestWithParam<Program> {
protected:
    void SetUp() override {
        application();
        setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
        setenv("PB8810SIM", "1", 1);
        program = dir / (std::string(GetParam().name) + ".abs");
        std::filesystem::copy_file(GetParam().path, program);
        SetSettingsKeys("Software\\Arventa\\Zolvar", "Software\\Arventa\\Zolvar\\1.2");
        DBG_UI_ARCHDATA services = kvtest::quietServices();
        kvtest::QuietHost host;
        DBG_TARGET_MANAGER manager(services, host);
        manager.addLibrary(std::string(std::getenv("KORVANE")) + "/lib/" + GetParam().library);
        manager.setDefaultTarget(manager.targets().at(0).get());
        kvdbg::Settings() = kvdbg::DebuggerSettings();
    }

    void shot(CMainFrame *frame, const std::string &what) {
        const char *shots = std::getenv("KVDBG_SHOTS");
        if (!shots)
            return;
        frame->mdiArea()->tileSubWindows();
        QTest::qWait(100);
        frame->grab().save(QString::fromStdString(std::string(shots) + "/kvdbg-" + GetParam().name +
                                                  "-" + what + ".png"));
    }

    // The row of the name, -1 when none; a namespace's rows are opened to find its members.
    static int row(kvdbg::NameValueList &rows, const std::string &name) {
        for (int i = 0; i < rows.list.count(); ++i) {
            if (rows.text(i, 0) == name)
                return i;
            auto *object = static_cast<kvdbg::OBJINFO *>(rows.list.row(i).object);
            if (object && object->kind == 2 && !rows.list.row(i).expanded)
                rows.list.ToggleExpand(i);
        }
        return -1;
    }
    static kvdbg::NameValueList &rowsOf(CKvDbgApp &app, int kind) {
        auto *child = app.frameOfKind(kind);
        EXPECT_NE(child, nullptr);
        return static_cast<CNameValueDoc *>(static_cast<ui::View *>(child->widget())->document())
            ->rows;
    }
    static std::string hex(uint32_t v) {
        char text[16];
        std::snprintf(text, sizeof text, "0x%08x", v);
        return text;
    }
    // The table's address, from its row of the globals window (opened when it is not).
    static uint32_t tableAddress(CKvDbgApp &app) {
        app.frame()->runCommand(32828);
        kvdbg::NameValueList &globals = rowsOf(app, kvdbg::kKindGlobals);
        const int table = row(globals, "table");
        if (table < 0)
            return 0;
        auto *info = dynamic_cast<kvdbg::VARINFO *>(
            static_cast<kvdbg::OBJINFO *>(globals.list.row(table).object));
        return info && info->variable ? info->variable->address() : 0;
    }
    // Saves the table's four words through the save dialog, changes them in the file and loads
    // them back through the load dialog; both dialogs end by themselves.
    void exchangeTable(CKvDbgApp &app, uint32_t address) {
        const std::string block = dir / "table.bin";
        const auto transfer = [&](bool load) {
            CLoadStoreMemblockDialog dialog(load, app, app.frame());
            dialog.fileName()->setText(QString::fromStdString(block));
            dialog.model().setStart(address);
            dialog.model().setSize(4);
            dialog.startTransfer();
            ASSERT_TRUE(waitFor([&] { return !dialog.model().transferRunning(); }, 10000));
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
        };
        transfer(false);
        std::string bytes = kvtest::readBytes(block);
        ASSERT_EQ(bytes.size(), 16u);
        EXPECT_EQ(uint8_t(bytes[4]), uint8_t(kTable[1]));
        for (int i = 0; i < 16; ++i)
            bytes[size_t(i)] = char(kChanged[i / 4] >> (8 * (i % 4)));
        kvtest::writeBytes(block, bytes);
        transfer(true);
    }

    // Starts kvdbg with the program: the default target connected, the program loaded and
    // stepped to its first source line.
    void start(CKvDbgApp &app) {
        SetApp(&app);
        ASSERT_TRUE(app.InitInstance({program}));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app.frame()));
        ASSERT_NE(app.session.state.currentTarget, nullptr);
        ASSERT_TRUE(app.engine.hasProcess()) << protocolText(app);
        ASSERT_TRUE(waitIdle(app));
        app.frame()->setGeometry(20, 20, 1200, 900);
    }

    // As start, with the main window active, so that keys reach it.
    void startActive(CKvDbgApp &app) {
        ASSERT_NO_FATAL_FAILURE(start(app));
        app.frame()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(app.frame()));
    }

    // A breakpoint on the first line with code from the one holding the text, and a run to it.
    static void stopAt(CKvDbgApp &app, const char *text, CSourceDocument *&doc, uint32_t &line) {
        doc = app.sourceDocument(app.engine.currentSourceFile()->path.get());
        ASSERT_NE(doc, nullptr);
        for (line = 0; line < doc->lastLine; ++line)
            if (std::string(doc->GetLine(line).text).find(text) != std::string::npos)
                break;
        while (line < doc->lastLine && !doc->lineHasCode(line))
            ++line;
        ASSERT_LT(line, doc->lastLine);
        doc->ToggleBreakpoint(line);
        QTest::keyClick(app.frame(), Qt::Key_F5);
        ASSERT_TRUE(waitIdle(app));
        ASSERT_TRUE(app.engine.lastEvent) << protocolText(app);
        EXPECT_EQ(app.engine.currentLine(), line + 1);
    }

    // Opens the call stack, locals, globals, memory and registers windows.
    static void openWindows(CKvDbgApp &app, CCallStackDocument *&stack) {
        for (int command : {32775, 32827, 32828, 32820, 32772})
            app.frame()->runCommand(command);
        auto *stackFrame = app.frameOfKind(kvdbg::kKindCallStack);
        ASSERT_NE(stackFrame, nullptr);
        stack = dynamic_cast<CCallStackDocument *>(
            static_cast<ui::View *>(stackFrame->widget())->document());
        ASSERT_NE(stack, nullptr);
    }

    static std::string protocolText(CKvDbgApp &app) {
        std::string all;
        for (size_t i = 0; i < app.protocolStore->size(); ++i)
            all += app.protocolStore->line(i) + "\n";
        return all;
    }

    kvtest::ScratchDir dir{"kvdbg-session"};
    std::string program;
};

class BoardSession : public Session {};
class TemplateSession : public Session {};

TEST_P(Session, BreakStepInspectTransferAndFinish) {
    const Program &p = GetParam();
    Answers answers;
    const bool inlined = p.optimized; // the optimiser may put weigh into main
    CKvDbgApp app;
    ASSERT_NO_FATAL_FAILURE(startActive(app));
    CMainFrame *frame = app.frame();

    // The breakpoint: the first line with code in weigh's body.
    CSourceDocument *doc = nullptr;
    uint32_t line = 0;
    ASSERT_NO_FATAL_FAILURE(stopAt(app, "weighted = value * factor", doc, line));
    CCallStackDocument *stack = nullptr;
    ASSERT_NO_FATAL_FAILURE(openWindows(app, stack));
    kvdbg::NameValueList &locals = rowsOf(app, kvdbg::kKindLocals);
    ASSERT_GE(stack->ring.size(), inlined ? 1u : 2u);
    if (!inlined || std::string(stack->GetLine(0).text).find("weigh(") != std::string::npos) {
        EXPECT_NE(std::string(stack->GetLine(0).text).find("weigh("), std::string::npos)
            << stack->GetLine(0).text;
        EXPECT_NE(std::string(stack->GetLine(1).text).find("main("), std::string::npos)
            << stack->GetLine(1).text;
        ASSERT_GE(row(locals, "value"), 0);
        EXPECT_EQ(locals.text(row(locals, "value"), 1), hex(kTable[0]));
        EXPECT_EQ(locals.text(row(locals, "factor"), 1), hex(3));
    }
    kvdbg::NameValueList &globals = rowsOf(app, kvdbg::kKindGlobals);
    ASSERT_GE(row(globals, "calls"), 0);
    EXPECT_EQ(globals.text(row(globals, "calls"), 1), hex(0));
    const int table = row(globals, "table");
    ASSERT_GE(table, 0);
    globals.list.ToggleExpand(table);
    EXPECT_EQ(globals.text(table + 2, 1), hex(kTable[1]));

    DBG_UNICHIP &chip = *app.engine.chip;
    auto *memory = static_cast<CMemoryDumpView *>(app.frameOfKind(kvdbg::kKindMemory)->widget());
    uint32_t flags = 0;
    char first[40];
    std::snprintf(first, sizeof first, "00000000  %08x", chip.readWord(0));
    EXPECT_EQ(memory->lines().lineText(0, flags).rfind(first, 0), 0u);
    auto *registersFrame = app.frameOfKind(kvdbg::kKindMain2105)
                               ? app.frameOfKind(kvdbg::kKindMain2105)
                               : app.frameOfKind(kvdbg::kKindRegisters);
    ASSERT_NE(registersFrame, nullptr);
    char pc[16];
    std::snprintf(pc, sizeof pc, "%08x", app.engine.currentPC());
    EXPECT_EQ(
        static_cast<CRegistersView *>(registersFrame->widget())->field(0)->text().toStdString(),
        pc);
    shot(frame, "stopped");

    // A step by line: the multiplication is done and the stop is further on.
    app.session.state.stepMode = 0;
    QTest::keyClick(frame, Qt::Key_F10);
    ASSERT_TRUE(waitIdle(app));
    EXPECT_GT(app.engine.currentLine(), line + 1);
    if (!p.optimized && row(locals, "weighted") >= 0) {
        EXPECT_EQ(locals.text(row(locals, "weighted"), 1), hex(kTable[0] * 3));
    }

    // The table saved as a memory block, changed in its file and loaded back.
    const uint32_t address = tableAddress(app);
    ASSERT_NE(address, 0u);
    exchangeTable(app, address);
    EXPECT_EQ(chip.readWord(address + 3), kChanged[3]);
    frame->RefreshWithHint(kvdbg::kHintAll);
    const int tableNow = row(globals, "table");
    ASSERT_GE(tableNow, 0);
    if (!globals.list.row(tableNow).expanded)
        globals.list.ToggleExpand(tableNow);
    EXPECT_EQ(globals.text(tableNow + 2, 1), hex(kChanged[1]));

    // The target's own pages.
    frame->runCommand(32815);
    auto *specsFrame = app.frameOfKind(kvdbg::kKindTargetSpecs);
    ASSERT_NE(specsFrame, nullptr);
    shot(frame, "block");

    // Without the breakpoint the run goes to the end, with the result of the changed table.
    doc->ToggleBreakpoint(line);
    QTest::keyClick(frame, Qt::Key_F5);
    ASSERT_TRUE(waitIdle(app));
    EXPECT_TRUE(app.session.state.finished);
    // At every level each word is read when it is weighed, after the change: a call of weigh
    // stands between the reads, and weigh writes the program's memory.
    EXPECT_EQ(chip.getRegister(16), result(kChanged, kTable[0]));
    shot(frame, "finished");

    frame->close();
    app.ExitInstance();
    SetApp(nullptr);
}

// What the user reaches with the menus and keys alone: every window from its menu command, the
// disassembly as kvdump decodes the same words, a save that will not replace the program, a
// conditional breakpoint on the loop variable and a step into the function it calls (at -O0,
// where the variables live in memory), a skip count, and the end with the program's result.
TEST_P(Session, MenusConditionsSkipCountsAndTheResult) {
    const Program &p = GetParam();
    Answers answers;
    CKvDbgApp app;
    ASSERT_NO_FATAL_FAILURE(startActive(app));
    CMainFrame *frame = app.frame();

    // Every window from its item in a menu of the menu bar.
    const int registersKind =
        app.engine.chip->getMachine() == 18 ? kvdbg::kKindMain2105 : kvdbg::kKindRegisters;
    const std::pair<int, int> windows[] = {
        {32775, kvdbg::kKindCallStack},   {32771, kvdbg::kKindDisassembler},
        {32772, registersKind},           {32820, kvdbg::kKindMemory},
        {32827, kvdbg::kKindLocals},      {32828, kvdbg::kKindGlobals},
        {32815, kvdbg::kKindTargetSpecs}, {32835, kvdbg::kKindProtocol}};
    for (const auto &[id, kind] : windows) {
        QAction *item = frame->action(id);
        ASSERT_NE(item, nullptr) << id;
        bool shown = false;
        for (QAction *bar : frame->menuBar()->actions())
            if (bar->isVisible() && bar->menu() && bar->menu()->actions().contains(item))
                shown = true;
        EXPECT_TRUE(shown) << id;
        item->trigger();
        EXPECT_NE(app.frameOfKind(kind), nullptr) << id;
    }
    shot(frame, "windows");

    // The instructions window decodes the program's words as kvdump does.
    auto *instr = dynamic_cast<kvdbg::CInstrDoc *>(
        static_cast<ui::View *>(app.frameOfKind(kvdbg::kKindDisassembler)->widget())->document());
    ASSERT_NE(instr, nullptr);
    const kvtest::Outcome dump = kvtest::run({std::string(std::getenv("KORVANE")) + "/bin/kvdump",
                                              "-h", "-e", "-p", "-s", "-a", program});
    ASSERT_EQ(dump.exit, 0) << dump.err;
    const auto trimmed = [](const std::string &text) {
        const size_t first = text.find_first_not_of(" \t");
        return first == std::string::npos
                   ? std::string()
                   : text.substr(first, text.find_last_not_of(" \t\n") - first + 1);
    };
    int compared = 0;
    for (uint32_t n = instr->lineToShow; n < instr->lineToShow + 16; ++n) {
        const kvdbg::LINEINFO &line = instr->GetLine(n);
        const std::string text = line.text;
        if (text.find(kvdbg::LoadString(61229)) != std::string::npos)
            continue;
        char head[16];
        std::snprintf(head, sizeof head, "\n%08x: ", line.extra);
        const size_t at = dump.out.find(head);
        ASSERT_NE(at, std::string::npos) << head;
        const size_t words = at + std::strlen(head);
        std::string dumped = dump.out.substr(words, dump.out.find('\n', words) - words);
        // kvdump's word columns take 21 characters; the decoder's marker comes next.
        EXPECT_EQ(trimmed(text.substr(text.rfind('\t') + 1)), trimmed(dumped.substr(21))) << text;
        ++compared;
    }
    EXPECT_GT(compared, 8);

    // The breakpoints dialog gives the keyboard focus back to the window that had it: the
    // next key goes there, not nowhere.
    QWidget *focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTimer closer;
    closer.setSingleShot(true);
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    closer.start(0);
    frame->runCommand(32774);
    EXPECT_TRUE(waitFor([&] { return QApplication::focusWidget() == focus; }, 5000));
    EXPECT_EQ(QApplication::activeWindow(), frame);

    // Ctrl+S offers the program's own name; saving over it asks, and No keeps it whole.
    EXPECT_EQ(frame->action(32838)->shortcut(), QKeySequence("Ctrl+S"));
    {
        const std::string before = kvtest::readBytes(program);
        CLoadStoreMemblockDialog save(false, app, frame);
        EXPECT_EQ(save.fileName()->text().toStdString(), program);
        save.model().setSize(4);
        save.startTransfer();
        ASSERT_FALSE(answers.questions.empty());
        EXPECT_EQ(answers.questions.back(), kvdbg::FormatString(61325, program.c_str()));
        EXPECT_FALSE(save.model().transferRunning());
        EXPECT_EQ(kvtest::readBytes(program), before);
    }

    const std::string source = app.engine.currentSourceFile()->path.get();
    CSourceDocument *doc = app.sourceDocument(source);
    ASSERT_NE(doc, nullptr);
    // The first line with code from the one that holds the text.
    const auto lineOf = [&](const char *text) {
        uint32_t line = 0;
        while (line < doc->lastLine &&
               std::string(doc->GetLine(line).text).find(text) == std::string::npos)
            ++line;
        while (line < doc->lastLine && !doc->lineHasCode(line))
            ++line;
        return line;
    };
    const uint32_t loop = lineOf("total = total +");
    ASSERT_LT(loop, doc->lastLine);
    doc->ToggleBreakpoint(loop);
    // The breakpoints dialog gives each breakpoint of the line (one per address) the condition or
    // the skip count; its last row is the empty one.
    kvdbg::BreakpointsDialog breaks(app.session);
    const auto everyBreakpoint = [&](auto change) {
        breaks.fill();
        ASSERT_GE(breaks.rows.size(), 2u);
        for (size_t i = 0; i + 1 < breaks.rows.size(); ++i) {
            breaks.select(int(i));
            change();
        }
    };
    const auto deleteAll = [&] {
        breaks.fill();
        std::vector<int> all;
        for (size_t i = 0; i + 1 < breaks.rows.size(); ++i)
            all.push_back(int(i));
        breaks.deleteRows(all);
    };
    kvdbg::NameValueList &globals = rowsOf(app, kvdbg::kKindGlobals);
    kvdbg::NameValueList &locals = rowsOf(app, kvdbg::kKindLocals);
    if (!p.optimized) {
        // The loop stops where its variable is 1, once weigh has been called once.
        everyBreakpoint([&] { breaks.setCondition("i == 1"); });
        const int table = row(globals, "table");
        ASSERT_GE(table, 0);
        globals.list.ToggleExpand(table);
        QTest::keyClick(frame, Qt::Key_F5);
        ASSERT_TRUE(waitIdle(app));
        EXPECT_EQ(app.engine.currentLine(), loop + 1);
        ASSERT_GE(row(globals, "calls"), 0);
        EXPECT_EQ(globals.text(row(globals, "calls"), 1), hex(1));
        // The table opened before the run is still open at the stop.
        const int tableNow = row(globals, "table");
        ASSERT_GE(tableNow, 0);
        EXPECT_TRUE(globals.list.row(tableNow).expanded);
        EXPECT_EQ(globals.text(tableNow + 2, 1), hex(kTable[1]));

        // A step into weigh stops in its body, where its parameters hold their values.
        app.session.state.stepMode = 0;
        QTest::keyClick(frame, Qt::Key_F11);
        ASSERT_TRUE(waitIdle(app));
        ASSERT_GE(row(locals, "value"), 0) << app.engine.currentLine();
        EXPECT_EQ(locals.text(row(locals, "value"), 1), hex(kTable[1]));
        EXPECT_EQ(locals.text(row(locals, "factor"), 1), hex(3));
        EXPECT_GT(app.engine.currentLine(), lineOf("weigh(int value, int factor)") + 1);
        shot(frame, "stepped-into");
        QTest::keyClick(frame, Qt::Key_F11, Qt::ShiftModifier);
        ASSERT_TRUE(waitIdle(app));
        deleteAll();

        // Skip count 1 in weigh: the next call stops, the one after it is passed over.
        doc->ToggleBreakpoint(lineOf("weighted = value * factor"));
        everyBreakpoint([&] { breaks.setSkipCount("1"); });
        QTest::keyClick(frame, Qt::Key_F5);
        ASSERT_TRUE(waitIdle(app));
        EXPECT_FALSE(app.session.state.finished);
        ASSERT_GE(row(locals, "value"), 0);
        EXPECT_EQ(locals.text(row(locals, "value"), 1), hex(kTable[2]));
    } else {
        // A condition that cannot be evaluated stops the program and says why.
        everyBreakpoint([&] { breaks.setCondition("nothing == 1"); });
        QTest::keyClick(frame, Qt::Key_F5);
        ASSERT_TRUE(waitIdle(app));
        EXPECT_FALSE(app.session.state.finished);
        EXPECT_TRUE(answers.told("\"nothing == 1\""));
        EXPECT_TRUE(answers.told("can't find variable 'nothing'"));
        deleteAll();
    }

    // The run to the end: the status line says that the program finished, with its result.
    QTest::keyClick(frame, Qt::Key_F5);
    ASSERT_TRUE(waitIdle(app));
    EXPECT_TRUE(app.session.state.finished);
    const uint32_t expected = result(kTable, kTable[0]);
    EXPECT_EQ(app.session.finishedText(), kvdbg::FormatString(61326, int(expected), expected));
    EXPECT_EQ(frame->messageText(), app.session.finishedText());
    shot(frame, "result");

    frame->close();
    app.ExitInstance();
    SetApp(nullptr);
}

// The board's page, closed by a reset before the connection goes down.
TEST_P(BoardSession, PageClosedByTheReset) {
    Answers answers;
    CKvDbgApp app;
    ASSERT_NO_FATAL_FAILURE(start(app));
    CMainFrame *frame = app.frame();
    frame->runCommand(32815);
    auto *specsFrame = app.frameOfKind(kvdbg::kKindTargetSpecs);
    ASSERT_NE(specsFrame, nullptr);
    auto *specs = static_cast<CTargetSpecsView *>(specsFrame->widget());
    ASSERT_EQ(specs->pageCount(), 1u);
    EXPECT_EQ(specs->sheet()->count(), 1);
    shot(frame, "pages");
    // The reset takes the connection down and makes a new one: the page goes first.
    app.appSession.resetCommand();
    EXPECT_EQ(app.frameOfKind(kvdbg::kKindTargetSpecs), nullptr);
    frame->close();
    app.ExitInstance();
    SetApp(nullptr);
}

// A member of a class template that throws once its stack is full: the stop in the member shows
// it and main on the call stack and its parameter among the locals; without the breakpoint the
// run goes on through the handlers to the program's result.
TEST_P(TemplateSession, StopInATemplateMemberThenRunThroughTheHandlers) {
    Answers answers;
    CKvDbgApp app;
    ASSERT_NO_FATAL_FAILURE(startActive(app));
    CMainFrame *frame = app.frame();
    CSourceDocument *doc = nullptr;
    uint32_t line = 0;
    ASSERT_NO_FATAL_FAILURE(stopAt(app, "T stored = value * 2;", doc, line));
    CCallStackDocument *stack = nullptr;
    ASSERT_NO_FATAL_FAILURE(openWindows(app, stack));
    ASSERT_GE(stack->ring.size(), 2u);
    // The member shows its class instance and its object parameter as the source names them.
    const std::string member = stack->GetLine(0).text;
    EXPECT_EQ(member.rfind("void Stack<int>::push( Stack<int> * const this = 0x", 0), 0u) << member;
    EXPECT_NE(member.find(", int value = " + hex(10) + " )"), std::string::npos) << member;
    EXPECT_EQ(std::string(stack->GetLine(1).text), "int main(  void )");
    kvdbg::NameValueList &locals = rowsOf(app, kvdbg::kKindLocals);
    ASSERT_GE(row(locals, "value"), 0);
    EXPECT_EQ(locals.text(row(locals, "value"), 1), hex(10));
    EXPECT_EQ(row(locals, "this"), 0);
    shot(frame, "template");

    doc->ToggleBreakpoint(line);
    QTest::keyClick(frame, Qt::Key_F5);
    ASSERT_TRUE(waitIdle(app));
    EXPECT_TRUE(app.session.state.finished) << protocolText(app);
    // Two pushes find the stack full (4 each) and the second item is 11 * 2.
    EXPECT_EQ(app.engine.chip->getRegister(16), 30u);

    frame->close();
    app.ExitInstance();
    SetApp(nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Programs, Session,
    ::testing::Values(
        Program{"emulator-c-O0", "libkv2105sim.so", KV_SESSION_DIR "/c-2105-O0.abs", false, false},
        Program{"emulator-c-O2", "libkv2105sim.so", KV_SESSION_DIR "/c-2105-O2.abs", false, true},
        Program{"emulator-cpp-O0", "libkv2105sim.so", KV_SESSION_DIR "/cpp-2105-O0.abs", true,
                false},
        Program{"emulator-cpp-O2", "libkv2105sim.so", KV_SESSION_DIR "/cpp-2105-O2.abs", true,
                true},
        Program{"board-c-O0", "libkv2106pb8810.so", KV_SESSION_DIR "/c-2105-O0.abs", false, false},
        Program{"board-c-O2", "libkv2106pb8810.so", KV_SESSION_DIR "/c-2105-O2.abs", false, true},
        Program{"board-cpp-O0", "libkv2106pb8810.so", KV_SESSION_DIR "/cpp-2105-O0.abs", true,
                false},
        Program{"board-cpp-O2", "libkv2106pb8810.so", KV_SESSION_DIR "/cpp-2105-O2.abs", true,
                true}),
    testName);
INSTANTIATE_TEST_SUITE_P(Programs, BoardSession,
                         ::testing::Values(Program{"board-pages", "libkv2106pb8810.so",
                                                   KV_SESSION_DIR "/c-2105-O0.abs", false, false}),
                         testName);
INSTANTIATE_TEST_SUITE_P(Programs, TemplateSession,
                         ::testing::Values(Program{"emulator-cpp-template-O0", "libkv2105sim.so",
                                                   KV_SESSION_DIR "/cpp-template-2105-O0.abs", true,
                                                   false}),
                         testName);

} // namespace

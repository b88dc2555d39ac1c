// kvdbg on a real display: start-up with a program connects the default target (the emulator
// plug-in), loads the program and steps to its first source line; the keys step, run and stop
// it through the worker; the protocol window shows what happened; a rewritten program file is
// noticed; a screenshot of the main window is not blank; the main frame's placement and the
// settings come back at the next start; and the preferences sheet and the target selection
// dialog take the user's answers.
#include "debugger/kvdbg/Settings.h"
#include "debugger/kvdbg/app/BreaksDialog.h"
#include "debugger/kvdbg/app/KvDbgApp.h"
#include "debugger/kvdbg/app/MainFrame.h"
#include "debugger/kvdbg/app/ProgramWindows.h"
#include "debugger/kvdbg/app/ProtocolWindow.h"
#include "debugger/kvdbg/app/RegisterWindows.h"
#include "debugger/kvdbg/app/TargetsDialog.h"
#include "debugger/kvdbg/app/VariableWindows.h"
#include "debugger/kvdbg/app/tests/Harness.h"
#include "debugger/kvdbg/tests/QuietHost.h"
#include "debugger/kvdbg/ui/DebuggerSettings.h"
#include "debugger/kvdbg/ui/Strings.h"
#include "outside/ui/Dialogs.h"
#include "testing/Scratch.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMenuBar>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using kvtest::Answers;
using kvtest::application;

class Window : public ::testing::Test {
protected:
    void SetUp() override {
        application();
        setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
        program = dir / "spin.abs";
        std::filesystem::copy_file(KV_SPIN_PROGRAM, program);
        // What the preferences sheet would have stored: the emulator library as the default
        // target, and the layout kept between runs.
        SetSettingsKeys("Software\\Arventa\\Zolvar", "Software\\Arventa\\Zolvar\\1.2");
        DBG_UI_ARCHDATA services = kvtest::quietServices();
        kvtest::QuietHost host;
        DBG_TARGET_MANAGER manager(services, host);
        const char *kit = std::getenv("KORVANE");
        ASSERT_NE(kit, nullptr);
        manager.addLibrary(std::string(kit) + "/lib/libkv2105sim.so");
        manager.setDefaultTarget(manager.targets().at(0).get());
        const uint32_t one = 1;
        writeValue(1, "layout\\preservePlacement", &one, 4, w32::REG_DWORD);
        writeValue(1, "protocolCCFile", &one, 4, w32::REG_DWORD);
        const std::string log = dir / "kvdbg.log";
        writeValue(1, "protocolFile", log.c_str(), w32::DWORD(log.size() + 1), w32::REG_SZ);
    }

    template <class Condition> static bool waitFor(Condition condition, int milliseconds) {
        return kvtest::waitFor(condition, milliseconds);
    }
    static bool waitIdle(CKvDbgApp &app) { return kvtest::waitIdle(app); }
    static std::string protocolText(CKvDbgApp &app) {
        std::string all;
        for (size_t i = 0; i < app.protocolStore->size(); ++i)
            all += app.protocolStore->line(i) + "\n";
        return all;
    }
    // Saves the frame's picture and counts its colours.
    static size_t colours(QWidget *widget, const std::string &path) {
        const QImage image = widget->grab().toImage();
        image.save(QString::fromStdString(path));
        std::set<QRgb> seen;
        for (int y = 0; y < image.height(); y += 3)
            for (int x = 0; x < image.width(); x += 3)
                seen.insert(image.pixel(x, y));
        return seen.size();
    }

    kvtest::ScratchDir dir{"kvdbg-window"};
    std::string program;
};

TEST_F(Window, ConnectLoadStepRunStopAndComeBack) {
    Answers answers;
    {
        kvdbg::Settings() = kvdbg::DebuggerSettings();
        CKvDbgApp app;
        SetApp(&app);
        ASSERT_TRUE(app.InitInstance({program}));
        CMainFrame *frame = app.frame();
        ASSERT_NE(frame, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
        ASSERT_NE(app.session.state.currentTarget, nullptr);
        EXPECT_EQ(app.session.state.currentTarget->name, "Instruction level KV2105 emulator");
        ASSERT_TRUE(app.engine.hasProcess());
        EXPECT_EQ(frame->windowSetState(), 2);

        // The load steps to the first source line through the worker.
        ASSERT_TRUE(waitIdle(app));
        EXPECT_EQ(app.session.state.stepMode, 0);
        EXPECT_NE(app.engine.currentLine(), 0u);
        const uint32_t atMain = app.engine.currentPC();

        // F11 steps into an instruction, F10 over the next.
        app.session.state.stepMode = 1;
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
        QTest::keyClick(frame, Qt::Key_F11);
        ASSERT_TRUE(waitIdle(app));
        EXPECT_NE(app.engine.currentPC(), atMain);
        const uint32_t stepped = app.engine.currentPC();
        // The source window that shows the stop steps by lines while it is active.
        app.session.state.stepMode = 1;
        QTest::keyClick(frame, Qt::Key_F10);
        ASSERT_TRUE(waitIdle(app));
        EXPECT_NE(app.engine.currentPC(), stepped);

        // F5 runs the long count; Ctrl+Break stops it.
        QTest::keyClick(frame, Qt::Key_F5);
        ASSERT_TRUE(waitFor([&] { return app.engine.state == 2; }, 10000));
        QTest::qWait(300);
        EXPECT_FALSE(frame->action(32782)->isEnabled()); // Run while running
        EXPECT_TRUE(frame->action(32789)->isEnabled());  // Stop
        QTest::keyClick(frame, Qt::Key_Pause, Qt::ControlModifier);
        ASSERT_TRUE(waitIdle(app));
        ASSERT_TRUE(app.engine.lastEvent);
        EXPECT_EQ(app.engine.lastEvent->kind, 4); // a user break
        EXPECT_EQ(app.session.state.runnable, 1);
        EXPECT_TRUE(frame->action(32782)->isEnabled());

        // A new build of the program is noticed.
        QTest::qWait(50);
        kvtest::writeBytes(program, kvtest::readBytes(KV_SPIN_PROGRAM));
        EXPECT_TRUE(waitFor([&] { return answers.told(program); }, 10000));

        // The protocol window opened with the first line and shows what the target printed.
        ASSERT_NE(app.protocolDocument(), nullptr);
        const std::string text = protocolText(app);
        EXPECT_EQ(app.protocolStore->line(0), "Zolvar 1.2.");
        EXPECT_NE(text.find("Instruction level KV2105 emulator"), std::string::npos) << text;
        auto *view = static_cast<CProtocolView *>(app.protocolDocument()->views().front());
        EXPECT_NE(view->text()->toPlainText().toStdString().find("Zolvar 1.2."), std::string::npos);

        frame->setGeometry(40, 50, 1000, 700);
        QTest::qWait(100);
        const char *shot = std::getenv("KVDBG_SCREENSHOT");
        EXPECT_GT(colours(frame, shot ? shot : dir / "kvdbg.png"), 1u);

        frame->close();
        EXPECT_FALSE(frame->isVisible());
        EXPECT_EQ(app.session.state.currentTarget, nullptr);
        app.ExitInstance();
        SetApp(nullptr);
    }
    // The protocol went to its file as well.
    const std::string log = kvtest::readBytes(dir / "kvdbg.log");
    EXPECT_EQ(log.rfind("Zolvar 1.2.\n", 0), 0u) << log;
    EXPECT_NE(log.find("Zolvar завершил работу."), std::string::npos);

    // The next start takes the frame's placement and opens without a program.
    kvdbg::Settings() = kvdbg::DebuggerSettings();
    CKvDbgApp again;
    SetApp(&again);
    ASSERT_TRUE(again.InitInstance({}));
    EXPECT_EQ(again.frame()->geometry(), QRect(40, 50, 1000, 700));
    EXPECT_NE(again.session.state.currentTarget, nullptr);
    EXPECT_FALSE(again.engine.hasProcess());
    ASSERT_FALSE(again.recent.paths().empty());
    EXPECT_EQ(again.recent.paths().front(), program);
    again.frame()->close();
    again.ExitInstance();
    SetApp(nullptr);
}

// Runs the command, answering the modal dialog it opens with `step`; a dialog the step leaves
// open is cancelled. Without a dialog the step does not run, not even later.
void answerCommand(CMainFrame *frame, int command, const std::function<void(QDialog &)> &step) {
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        step(*dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
    timer.start(0);
    frame->runCommand(command);
}

QPushButton *buttonOf(QWidget &dialog, const QString &text) {
    for (QPushButton *b : dialog.findChildren<QPushButton *>())
        if (b->text() == text)
            return b;
    return nullptr;
}

// The dialogs answer as the user does. The preferences sheet's Add takes the library the file
// dialog names and lists its target; the connect command asks through the target selection
// dialog, which lists both targets with the default selected, and connects the one chosen.
TEST_F(Window, TheSheetAddsALibraryAndTheTargetDialogConnects) {
    Answers answers;
    const std::string library = std::string(std::getenv("KORVANE")) + "/lib/libkv2105pusim.so";
    std::vector<std::string> filters;
    answers.responses.file = [&](const std::string &filter) {
        filters.push_back(filter);
        return library;
    };
    kvdbg::Settings() = kvdbg::DebuggerSettings();
    CKvDbgApp app;
    SetApp(&app);
    ASSERT_TRUE(app.InitInstance({}));
    ASSERT_NE(app.session.state.currentTarget, nullptr);
    CMainFrame *frame = app.frame();

    int libraries = 0, targets = 0;
    answerCommand(frame, 32829, [&](QDialog &sheet) {
        sheet.findChild<QTabWidget *>()->setCurrentIndex(0);
        ASSERT_NE(buttonOf(sheet, "&Добавить"), nullptr);
        buttonOf(sheet, "&Добавить")->click();
        const QList<QListWidget *> lists = sheet.findChildren<QListWidget *>();
        ASSERT_EQ(lists.size(), 2);
        libraries = lists[0]->count();
        targets = lists[1]->count();
        buttonOf(sheet, "OK")->click();
    });
    EXPECT_EQ(libraries, 2);
    EXPECT_EQ(targets, 2);
    EXPECT_EQ(filters, std::vector<std::string>{"Library Files|*.so||"});
    ASSERT_EQ(app.manager->targets().size(), 2u);

    int listed = 0, selected = -1;
    answerCommand(frame, 32814, [&](QDialog &shown) {
        auto *dialog = dynamic_cast<CTargetsDialog *>(&shown);
        ASSERT_NE(dialog, nullptr);
        listed = dialog->list()->count();
        selected = dialog->list()->currentRow();
        dialog->list()->setCurrentRow(1);
        dialog->button(1)->click();
    });
    EXPECT_EQ(listed, 2);
    EXPECT_EQ(selected, 0);
    ASSERT_NE(app.session.state.currentTarget, nullptr);
    EXPECT_EQ(app.session.state.currentTarget->name, "Instruction level KV2105PU emulator");

    frame->close();
    app.ExitInstance();
    SetApp(nullptr);
}

// Fresh settings that list a target library but name no default target: the program named on
// the command line is loaded once the target dialog that start-up offers has connected one.
TEST_F(Window, WithoutADefaultTargetTheCommandLinesProgramLoadsAfterTheChoice) {
    Answers answers;
    setenv("XDG_CONFIG_HOME", (dir / "fresh").c_str(), 1);
    {
        DBG_UI_ARCHDATA services = kvtest::quietServices();
        kvtest::QuietHost host;
        DBG_TARGET_MANAGER manager(services, host);
        manager.addLibrary(std::string(std::getenv("KORVANE")) + "/lib/libkv2105sim.so");
    }
    kvdbg::Settings() = kvdbg::DebuggerSettings();
    int offered = 0;
    QTimer chooser;
    QObject::connect(&chooser, &QTimer::timeout, [&] {
        if (auto *dialog = dynamic_cast<CTargetsDialog *>(QApplication::activeModalWidget())) {
            ++offered;
            dialog->list()->setCurrentRow(0);
            dialog->button(1)->click();
        }
    });
    chooser.start(20);
    CKvDbgApp app;
    SetApp(&app);
    ASSERT_TRUE(app.InitInstance({program}));
    chooser.stop();
    EXPECT_EQ(offered, 1);
    ASSERT_NE(app.session.state.currentTarget, nullptr);
    EXPECT_TRUE(app.engine.hasProcess()) << protocolText(app);
    app.frame()->close();
    app.ExitInstance();
    SetApp(nullptr);
}

// The program windows of a session stopped at a breakpoint: the source window marks the stop
// and the breakpoint set with F9, the disassembly window the instruction, the call stack lists
// the frames with their signatures; the debugger's menu is shown while they are active.
TEST_F(Window, StoppedAtABreakpointTheWindowsShowTheStop) {
    Answers answers;
    kvdbg::Settings() = kvdbg::DebuggerSettings();
    CKvDbgApp app;
    SetApp(&app);
    ASSERT_TRUE(app.InitInstance({program}));
    CMainFrame *frame = app.frame();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    ASSERT_TRUE(waitIdle(app));
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));

    // The first source line opened the source window of spin.c.
    const std::string source = app.engine.currentSourceFile()->path.get();
    EXPECT_EQ(source.substr(source.size() - 6), "spin.c");
    CSourceDocument *doc = app.sourceDocument(source);
    ASSERT_NE(doc, nullptr);
    ASSERT_FALSE(doc->views().empty());
    auto *view = static_cast<CCommandView *>(doc->views().front());
    EXPECT_TRUE(frame->debugMenuShown());
    const uint32_t loop = 13; // "counted = counted + 1;"
    EXPECT_NE(std::string(doc->GetLine(loop).text).find("counted + 1"), std::string::npos);
    frame->mdiArea()->setActiveSubWindow(static_cast<QMdiSubWindow *>(view->parentWidget()));
    view->setCaret(loop, 0);
    QTest::keyClick(frame, Qt::Key_F9);
    EXPECT_EQ(doc->GetLine(loop).flags & kvdbg::kMarkBreakpoint, uint32_t(kvdbg::kMarkBreakpoint));

    QTest::keyClick(frame, Qt::Key_F5);
    ASSERT_TRUE(waitIdle(app));
    ASSERT_TRUE(app.engine.lastEvent);
    EXPECT_EQ(app.engine.currentLine(), loop + 1);
    EXPECT_EQ(doc->GetLine(loop).flags, uint32_t(kvdbg::kMarkBreakpoint | kvdbg::kMarkCurrent));
    EXPECT_EQ(view->caretLine(), loop);

    frame->runCommand(32771);
    frame->runCommand(32775);
    auto *instrFrame = app.frameOfKind(kvdbg::kKindDisassembler);
    auto *stackFrame = app.frameOfKind(kvdbg::kKindCallStack);
    ASSERT_NE(instrFrame, nullptr);
    ASSERT_NE(stackFrame, nullptr);
    auto *instr =
        dynamic_cast<CInstrDocument *>(static_cast<ui::View *>(instrFrame->widget())->document());
    auto *stack = dynamic_cast<CCallStackDocument *>(
        static_cast<ui::View *>(stackFrame->widget())->document());
    ASSERT_NE(instr, nullptr);
    ASSERT_NE(stack, nullptr);
    const kvdbg::LINEINFO &pcLine = instr->GetLine(instr->currentPCLine);
    EXPECT_EQ(pcLine.extra, app.engine.currentPC());
    EXPECT_EQ(pcLine.flags, uint32_t(kvdbg::kMarkBreakpoint | kvdbg::kMarkCurrent));
    ASSERT_GE(stack->ring.size(), 2u);
    EXPECT_NE(std::string(stack->GetLine(0).text).find("count("), std::string::npos)
        << stack->GetLine(0).text;
    EXPECT_NE(std::string(stack->GetLine(1).text).find("main("), std::string::npos)
        << stack->GetLine(1).text;
    EXPECT_EQ(stack->GetLine(0).flags & kvdbg::kMarkCurrent, uint32_t(kvdbg::kMarkCurrent));

    // The locals and globals hold what the program holds; an edit is written to the target (the
    // value shown after it is read from there again).
    frame->runCommand(32827);
    frame->runCommand(32828);
    auto rowsOf = [&](int kind) -> kvdbg::NameValueList & {
        auto *child = app.frameOfKind(kind);
        EXPECT_NE(child, nullptr);
        return static_cast<CNameValueDoc *>(static_cast<ui::View *>(child->widget())->document())
            ->rows;
    };
    auto find = [](kvdbg::NameValueList &rows, const std::string &name) {
        for (int i = 0; i < rows.list.count(); ++i)
            if (rows.text(i, 0) == name)
                return i;
        return -1;
    };
    kvdbg::NameValueList &locals = rowsOf(kvdbg::kKindLocals);
    const int limit = find(locals, "limit"), i = find(locals, "i");
    ASSERT_GE(limit, 0);
    ASSERT_GE(i, 0);
    EXPECT_EQ(locals.text(limit, 1), "0x77359400"); // 2000000000
    EXPECT_EQ(locals.text(i, 1), "0x00000000");
    EXPECT_EQ(locals.setValue(i, "0x10"), 1);
    EXPECT_EQ(locals.text(i, 1), "0x00000010");
    EXPECT_EQ(locals.setValue(i, "no such thing"), 0);
    EXPECT_EQ(locals.text(i, 1), "0x00000010");
    kvdbg::NameValueList &globals = rowsOf(kvdbg::kKindGlobals);
    const int table = find(globals, "table"), shape = find(globals, "shape");
    ASSERT_GE(table, 0);
    ASSERT_GE(shape, 0);
    EXPECT_EQ(globals.text(find(globals, "counted"), 1), "0x00000000");
    globals.list.ToggleExpand(table);
    ASSERT_EQ(globals.list.row(table).children, 3);
    EXPECT_EQ(globals.text(table + 1, 1), "0x0000000a");
    EXPECT_EQ(globals.text(table + 3, 1), "0x0000001e");
    const int shapeNow = find(globals, "shape");
    globals.list.ToggleExpand(shapeNow);
    EXPECT_EQ(globals.text(find(globals, "low"), 1), "0x00000001");
    EXPECT_EQ(globals.text(find(globals, "high"), 1), "0x00000002");
    EXPECT_EQ(globals.setValue(find(globals, "high"), "7"), 1);
    EXPECT_EQ(globals.text(find(globals, "high"), 1), "0x00000007");
    // A bit-field shows its own bits, and an edit writes only them: its neighbours in the word
    // read as before.
    globals.list.ToggleExpand(find(globals, "state"));
    const int mode = find(globals, "mode"), level = find(globals, "level");
    ASSERT_GE(mode, 0);
    ASSERT_GE(level, 0);
    EXPECT_EQ(globals.text(mode, 1), "0x00000005");
    EXPECT_EQ(globals.text(level, 1), "0xfffffffd");
    EXPECT_EQ(globals.text(find(globals, "count"), 1), "0x000003e8");
    EXPECT_EQ(globals.setValue(level, "7"), 1);
    EXPECT_EQ(globals.text(level, 1), "0x00000007");
    globals.list.ToggleExpand(find(globals, "state"));
    globals.list.ToggleExpand(find(globals, "state"));
    EXPECT_EQ(globals.text(find(globals, "mode"), 1), "0x00000005");
    EXPECT_EQ(globals.text(find(globals, "level"), 1), "0x00000007");
    EXPECT_EQ(globals.text(find(globals, "count"), 1), "0x000003e8");

    // Choosing main's frame moves the source window's line to show to main's call and the
    // locals to main's.
    ASSERT_TRUE(stack->chooseFrame(1));
    frame->RefreshWithHint(kvdbg::kHintFrame);
    EXPECT_EQ(doc->lineToShow, app.engine.currentLocation->line - 1);
    EXPECT_GE(find(locals, "result"), 0);
    EXPECT_LT(find(locals, "limit"), 0);

    // The memory window dumps the program's words from address 0.
    frame->runCommand(32820);
    auto *memoryFrame = app.frameOfKind(kvdbg::kKindMemory);
    ASSERT_NE(memoryFrame, nullptr);
    auto *memory = static_cast<CMemoryDumpView *>(memoryFrame->widget());
    uint32_t flags = 0;
    const std::string first = memory->lines().lineText(0, flags);
    char start[40];
    std::snprintf(start, sizeof start, "00000000  %08x", app.engine.chip->readWord(0));
    EXPECT_EQ(first.rfind(start, 0), 0u) << first;
    // Its context menu's unit switch reaches it through the main frame; the top line keeps its
    // address.
    frame->mdiArea()->setActiveSubWindow(memoryFrame);
    frame->runCommand(60001);
    EXPECT_EQ(memory->unit(), 1u);
    const std::string wide = memory->lines().lineText(memory->topLine(), flags);
    EXPECT_EQ(wide.rfind("00000000 ", 0), 0u) << wide;
    EXPECT_EQ(wide.find(' ', 10), 10u + 16) << wide; // a unit of 16 digits

    // The KV2105's register window shows the stop's program counter and takes a typed GR0.
    frame->runCommand(32772);
    auto *registersFrame = app.frameOfKind(kvdbg::kKindMain2105);
    ASSERT_NE(registersFrame, nullptr);
    auto *registers = static_cast<CRegistersView *>(registersFrame->widget());
    char pc[16];
    std::snprintf(pc, sizeof pc, "%08x", app.engine.currentPC());
    EXPECT_EQ(registers->field(0)->text().toStdString(), pc);
    EXPECT_EQ(registers->flags()->text().toStdString().rfind("N = ", 0), 0u);
    registers->field(2)->setFocus();
    registers->field(2)->selectAll();
    QTest::keyClicks(registers->field(2), "2a");
    EXPECT_EQ(app.engine.chip->getRegister(16), 0x2Au);

    // The breakpoints dialog lists the breakpoint set with F9 and the empty row.
    {
        CBreaksDialog dialog(frame, app.session);
        auto *list = dialog.findChild<QListWidget *>();
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->count(), 2);
        EXPECT_NE(list->item(0)->text().toStdString().find("spin.c:14)"), std::string::npos)
            << list->item(0)->text().toStdString();
        EXPECT_EQ(list->item(0)->checkState(), Qt::Checked);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        EXPECT_GT(colours(&dialog, dir / "breakpoints.png"), 1u);
        dialog.reject();
    }

    frame->mdiArea()->tileSubWindows();
    frame->setGeometry(40, 50, 1000, 700);
    QTest::qWait(100);
    EXPECT_GT(colours(frame, dir / "windows.png"), 1u);
    EXPECT_GT(colours(view, dir / "source.png"), 1u);

    // A new load of the program refreshes the register window, which shows the registers as
    // the chip holds them at the new stop.
    ASSERT_EQ(app.appSession.openProgram(program), 1);
    ASSERT_TRUE(waitIdle(app));
    auto *reloaded = app.frameOfKind(kvdbg::kKindMain2105);
    ASSERT_NE(reloaded, nullptr);
    auto *shown = static_cast<CRegistersView *>(reloaded->widget());
    std::snprintf(pc, sizeof pc, "%08x", app.engine.currentPC());
    EXPECT_EQ(shown->field(0)->text().toStdString(), pc);
    char gr0[16];
    std::snprintf(gr0, sizeof gr0, "%08x", app.engine.chip->getRegister(16));
    EXPECT_EQ(shown->field(2)->text().toStdString(), gr0);

    frame->close();
    app.ExitInstance();
    SetApp(nullptr);
}

} // namespace

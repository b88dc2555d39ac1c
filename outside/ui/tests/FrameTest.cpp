// The windowing layer without a display (offscreen): messages posted from another thread reach
// the frame's thread in order with their texts, timers fire and stop, commands run only while
// enabled, and a child frame reports its placement when it closes.
#include "outside/ui/Frame.h"
#include "outside/ui/Dialogs.h"
#include "outside/ui/Document.h"
#include "outside/ui/tests/TestFrame.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMdiArea>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

namespace {

using uitest::app;
using uitest::TestFrame;

// Polls while the event loop runs, for up to five seconds. The condition is tested once more at
// the end, so one that comes true during the last wait still counts.
template <class Condition> bool waitFor(Condition condition) {
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < 5000)
        QTest::qWait(10);
    return condition();
}

// Gives each message its own heap copy, with room for the terminating zero, so ownership can move
// to the frame along with the post.
std::unique_ptr<char[]> text(const char *s) {
    auto copy = std::make_unique<char[]>(std::strlen(s) + 1);
    std::strcpy(copy.get(), s);
    return copy;
}

TEST(Frame, PostedMessagesArriveOnTheFramesThreadInOrder) {
    app();
    TestFrame frame;
    std::thread sender([&] {
        // Even numbers go out as message 1025 without a text, odd ones as 1026 with one: i = 3
        // posts 1026, 3, "failed".
        for (int i = 0; i < 50; ++i)
            frame.post(1025 + i % 2, uintptr_t(i), i % 2 ? text("failed") : nullptr);
    });
    // Joining first means all fifty posts are made before the loop below starts to run this
    // thread's events.
    sender.join();
    for (int waited = 0; frame.messages.size() < 50 && waited < 5000; waited += 10)
        QTest::qWait(10);
    // Must be an ASSERT: the loop below indexes up to 49 and would read past the end of a shorter
    // list.
    ASSERT_EQ(frame.messages.size(), 50u);
    EXPECT_TRUE(frame.onUiThread);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(frame.params[size_t(i)], uintptr_t(i));
        // A null text is recorded as an empty string.
        EXPECT_EQ(frame.texts[size_t(i)], i % 2 ? "failed" : "");
    }
}

TEST(Frame, TimersFireUntilKilled) {
    app();
    TestFrame frame;
    frame.setTimer(7, 10);
    frame.setTimer(8, 10, true);
    QTest::qWait(150);
    // At 10 ms, a repeating timer would tick many times in 150 ms, so a count of one shows that it
    // stopped after its first tick.
    EXPECT_EQ(frame.ticks[7], 1);
    EXPECT_EQ(frame.ticks[8], 1);
    EXPECT_FALSE(frame.timerRunning(7));
    // The result tells whether a timer was there to kill: false for 7, which has already stopped,
    // true for 9, killed before the event loop can fire it.
    EXPECT_FALSE(frame.killTimer(7));
    frame.setTimer(9, 10);
    EXPECT_TRUE(frame.killTimer(9));
}

TEST(Frame, CommandsRunOnlyWhileEnabled) {
    app();
    TestFrame frame;
    // The tab splits the label from the shortcut. Qt calls the Break key Pause, hence the
    // different name expected below.
    frame.addMenu("&Debug", {{1, "&Run\tF5"}, {0, nullptr}, {2, "&Stop\tCtrl+Break"}});
    ASSERT_NE(frame.action(1), nullptr);
    EXPECT_EQ(frame.action(1)->text().toStdString(), "&Run");
    EXPECT_EQ(frame.action(1)->shortcut(), QKeySequence("F5"));
    EXPECT_EQ(frame.action(2)->shortcut(), QKeySequence("Ctrl+Pause"));
    frame.updateCommands();
    EXPECT_FALSE(frame.action(2)->isEnabled());
    frame.action(1)->trigger();
    // Command 2 is disabled by now, so running it directly must leave no trace in the recorded
    // commands.
    frame.runCommand(2);
    EXPECT_EQ(frame.commands, std::vector<int>{1});
    // A checkable command's mark follows the frame's rule.
    frame.addMenu("&View", {{5, "&Toolbar"}, {6, "&Status bar"}});
    frame.action(5)->setCheckable(true);
    frame.action(6)->setCheckable(true);
    // Both marks start opposite to the expected result, so the update has to set one and clear the
    // other.
    frame.action(6)->setChecked(true);
    frame.updateCommands();
    EXPECT_TRUE(frame.action(5)->isChecked());
    EXPECT_FALSE(frame.action(6)->isChecked());
}

// After a modal dialog the widget that had the keyboard focus has it again, so that the frame's
// keys reach it without a click.
TEST(Frame, AModalDialogGivesTheFocusBack) {
    app();
    TestFrame frame;
    auto *edit = new QLineEdit(&frame);
    frame.setCentralWidget(edit);
    frame.show();
    frame.activateWindow();
    // Qt gives keyboard focus only within the active window, so the focus check has to wait for
    // activation.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    edit->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), edit);
    QDialog dialog(&frame);
    auto *inside = new QLineEdit(&dialog);
    // Queued before RunModal, which blocks until the dialog ends. Moving the focus inside first
    // makes sure there is something to give back.
    QTimer::singleShot(50, &dialog, [&] {
        inside->setFocus();
        dialog.accept();
    });
    EXPECT_EQ(ui::RunModal(dialog), QDialog::Accepted);
    EXPECT_TRUE(waitFor([&] { return QApplication::focusWidget() == edit; }));
    EXPECT_EQ(QApplication::activeWindow(), &frame);
}

// Qt's own texts (standard buttons, file dialogs) in the program's language.
TEST(Frame, QtsOwnTextsAreTranslated) {
    app();
    if (!ui::LoadQtTranslation("ru"))
        GTEST_SKIP() << "Qt's Russian translation is not installed (qt6-translations-l10n)";
    // A repeated call must succeed too.
    EXPECT_TRUE(ui::LoadQtTranslation("ru")); // once per process
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel").toStdString(), "Отмена");
}

TEST(Frame, AChildFrameReportsItsPlacementWhenItCloses) {
    app();
    TestFrame frame;
    frame.resize(800, 600);
    struct Doc : ui::Document {};
    struct TextView : ui::View {
        using ui::View::View;
        void OnUpdate(int hint) override { hints.push_back(hint); }
        std::vector<int> hints;
    };
    auto *doc = new Doc;
    auto *view = new TextView(doc);
    std::vector<int> closedKinds;
    ui::Placement closedAt{};
    auto *child = new ui::ChildFrame(frame.mdiArea(), view, 8, "protocol",
                                     [&](const ui::Placement &p, int kind) {
                                         closedAt = p;
                                         closedKinds.push_back(kind);
                                     });
    // The numbers are edges, not sizes: 310 - 10 gives the width of 300 checked below. The last
    // one is the show command.
    child->place({10, 20, 310, 220, 1});
    child->show();
    doc->UpdateAllViews(0x10000);
    EXPECT_EQ(view->hints, std::vector<int>{0x10000});
    child->close();
    QTest::qWait(10);
    EXPECT_EQ(closedKinds, std::vector<int>{8});
    EXPECT_EQ(closedAt.left, 10);
    EXPECT_EQ(closedAt.right - closedAt.left, 300);
    EXPECT_EQ(closedAt.showCommand, 1);
    EXPECT_TRUE(frame.mdiArea()->subWindowList().isEmpty());

    // A frame placed past the area's edges is shown inside it.
    frame.show();
    // Measured after the frame is shown, when its layout has given the area its real size.
    const QSize area = frame.mdiArea()->viewport()->size();
    auto *far = new ui::ChildFrame(frame.mdiArea(), new TextView(new Doc), 5, "memory", {});
    // Only 50 by 40 pixels of this 300 by 200 frame would lie inside the area, 250 past the right
    // edge and 160 past the bottom.
    far->place({area.width() - 50, area.height() - 40, area.width() + 250, area.height() + 160, 1});
    far->showInside();
    EXPECT_TRUE(QRect(QPoint(0, 0), area).contains(far->geometry())) << area.width();
    // The frame is moved inside, not shrunk to fit.
    EXPECT_EQ(far->width(), 300);
}

} // namespace

// The text view without a display (offscreen): its context menu takes its items' states from the
// frame and binds no key of its own, printing to a PDF file pages a plain source and prints a
// virtual one's window, and with keyboard scrolling or scrolling refused the view stays put.
#include "outside/ui/TextView.h"
#include "outside/ui/tests/TestFrame.h"
#include "testing/Scratch.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPrinter>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace {

using uitest::app;
using uitest::TestFrame;

// Lines "line n", every tenth with a breakpoint mark.
struct Lines : ui::LineSource {
    explicit Lines(uint32_t last, bool virtualSpace = false) : last(last), virt(virtualSpace) {}
    uint32_t lastLine() override { return last; }
    bool isVirtual() override { return virt; }
    std::string lineText(uint32_t n, uint32_t &flags) override {
        flags = n % 10 == 0 ? 1 : 0;
        return "line\t" + std::to_string(n);
    }
    uint32_t lineToShow() override { return 0; }
    void goToLine(uint32_t n) override { jumps.push_back(n); }
    uint32_t last;
    bool virt;
    std::vector<uint32_t> jumps;
};

struct Doc : ui::Document {};

int pdfPages(const std::string &bytes) {
    int pages = 0;
    for (size_t at = bytes.find("/Type /Page"); at != std::string::npos;
         at = bytes.find("/Type /Page", at + 1))
        if (bytes.compare(at, 12, "/Type /Pages") != 0)
            ++pages;
    return pages;
}

TEST(TextView, TheContextMenuShowsTheFramesStatesAndBindsNoKey) {
    app();
    TestFrame frame;
    frame.addMenu("&Debug", {{1, "&Toggle\tF9"}});
    std::unique_ptr<QMenu> menu(
        frame.makePopup({{1, "&Toggle\tF9"}, {0, nullptr}, {5, "Go to...\tCtrl+G"}, {2, "Off"}}));
    const QList<QAction *> items = menu->actions();
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[0], frame.action(1)); // the frame's own item, with its key
    EXPECT_TRUE(items[1]->isSeparator());
    EXPECT_EQ(items[2]->text().toStdString(), "Go to...\tCtrl+G");
    EXPECT_TRUE(items[2]->shortcut().isEmpty());
    EXPECT_TRUE(items[2]->isChecked());
    EXPECT_FALSE(items[3]->isEnabled());
    EXPECT_FALSE(items[0]->isChecked());
    items[2]->trigger();
    items[3]->trigger();
    EXPECT_EQ(frame.commands, std::vector<int>{5});
    // The popup's keys reach nothing.
    frame.show();
    QTest::keyClick(&frame, Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(frame.commands, std::vector<int>{5});
}

TEST(TextView, PrintingPagesAPlainSourceAndTheWindowOfAVirtualOne) {
    app();
    kvtest::ScratchDir dir("kv-ui-print");
    Lines plain(299);
    auto *view = new ui::TextView(new Doc, &plain);
    view->resize(400, 200);
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(dir / "plain.pdf"));
    const int pages = view->print(printer);
    EXPECT_GT(pages, 1);
    EXPECT_EQ(pdfPages(kvtest::readBytes(dir / "plain.pdf")), pages);
    delete view;

    Lines space(0xFFFFFFFFu, true);
    view = new ui::TextView(new Doc, &space);
    view->resize(400, 200);
    view->setTopLine(0x80000000u);
    printer.setOutputFileName(QString::fromStdString(dir / "virtual.pdf"));
    EXPECT_EQ(view->print(printer), 1);
    const std::string bytes = kvtest::readBytes(dir / "virtual.pdf");
    EXPECT_EQ(bytes.rfind("%PDF", 0), 0u);
    EXPECT_EQ(pdfPages(bytes), 1);
    EXPECT_FALSE(view->printCommand(57610));
    delete view;
}

TEST(TextView, WithoutKeyboardScrollingOrScrollingTheViewStaysPut) {
    app();
    Lines plain(299);
    auto *view = new ui::TextView(new Doc, &plain);
    view->resize(400, 200);
    view->show();
    const int visible = view->visibleLines();
    ASSERT_GT(visible, 2);
    view->keyboardScrolling = false;
    QTest::keyClick(view, Qt::Key_PageDown);
    EXPECT_EQ(view->caretLine(), 0u);
    EXPECT_EQ(view->topLine(), 0u);
    view->setCaret(uint32_t(visible - 1), 0);
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(view->caretLine(), uint32_t(visible - 1));
    view->keyboardScrolling = true;
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(view->caretLine(), uint32_t(visible));
    EXPECT_EQ(view->topLine(), 1u);

    // Ctrl+Down scrolls a line and takes the caret along when it would leave the window.
    view->setCaret(1, 0);
    QTest::keyClick(view, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(view->topLine(), 2u);
    EXPECT_EQ(view->caretLine(), 2u);
    QTest::keyClick(view, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(view->topLine(), 1u);

    bool allowed = false;
    view->scrollAllowed = [&] { return allowed; };
    QWheelEvent down(QPointF(10, 10), view->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -120),
                     Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view, &down);
    auto *bar = view->findChild<QScrollBar *>();
    ASSERT_NE(bar, nullptr);
    bar->setValue(50);
    EXPECT_EQ(view->topLine(), 1u);
    EXPECT_EQ(bar->value(), 1);
    allowed = true;
    QApplication::sendEvent(view, &down);
    EXPECT_EQ(view->topLine(), 5u);
    delete view;
}

} // namespace

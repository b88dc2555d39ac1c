// The list kit's control without a display (offscreen): the mouse's rules (the tree button of a
// row that can have children toggles it, a click selects an unfocused row, a second click on an
// editable cell edits it, a double click selects and edits at once, Escape cancels and Enter
// ends), the stretched last column and the highlight of the selected row by mode.
#include "outside/ui/ListView.h"
#include "outside/ui/tests/TestFrame.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using uitest::app;

// Row 0 can have children and is collapsed; rows 1 and 2 are leaves, 2 indented under 0.
struct Rows : ui::TreeSource {
    int rowCount() override { return 3; }
    int indent(int row) override { return row == 2 ? 10 : 0; }
    int children(int row) override { return row == 0 ? 0 : -1; }
    bool expanded(int) override { return false; }
    std::string text(int row, int column) override {
        return (column ? "value " : "name ") + std::to_string(row);
    }
    void toggleExpand(int row) override { toggled.push_back(row); }
    bool beginEdit(int, int) override { return editable; }
    void setText(int row, int column, const std::string &text) override {
        set.push_back(std::to_string(row) + ":" + std::to_string(column) + "=" + text);
    }
    std::vector<int> toggled;
    std::vector<std::string> set;
    bool editable = true;
};

struct List : ::testing::Test {
    void SetUp() override {
        app();
        list.resize(300, 200);
        list.insertColumn("Entity", false, 100);
        list.insertColumn("Value", true, -1);
        list.setStretch(true);
        list.setSource(&rows);
        list.show();
        list.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    }
    QPoint at(int row, int column, int x = 40) const {
        int left = 0;
        for (int i = 0; i < column; ++i)
            left += list.columnWidth(i);
        return QPoint(left + x, row * list.rowHeight() + list.rowHeight() / 2);
    }
    void click(const QPoint &point) {
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, point);
    }

    QApplication &application = app(); // before the first widget
    Rows rows;
    ui::ListView list;
};

TEST_F(List, TheButtonTogglesAndASecondClickEditsTheCell) {
    EXPECT_EQ(list.hitTest(at(0, 0, 3)).zone, ui::ListView::kButton);
    EXPECT_EQ(list.hitTest(at(0, 0)).zone, ui::ListView::kLabel);
    EXPECT_EQ(list.hitTest(at(1, 1)).zone, ui::ListView::kCell);
    EXPECT_EQ(list.hitTest(at(5, 0)).row, -1);
    click(at(0, 0, 3));
    click(at(1, 0, 3)); // a leaf has no button to toggle: the click selects it
    EXPECT_EQ(rows.toggled, std::vector<int>{0});
    EXPECT_EQ(list.selectedRow(), 1);

    click(at(2, 1));
    EXPECT_EQ(list.selectedRow(), 2);
    EXPECT_EQ(list.focusedRow(), 2);
    EXPECT_EQ(list.editor(), nullptr); // the first click only selects
    click(at(2, 0));
    EXPECT_EQ(list.editor(), nullptr); // the names are not editable
    click(at(2, 1));
    ui::InPlaceEdit *edit = list.editor();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->objectName(), "3000");
    EXPECT_EQ(edit->text(), "value 2");
    EXPECT_EQ(edit->selectedText(), "value 2");
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(list.editor(), nullptr);
    EXPECT_TRUE(rows.set.empty());

    click(at(2, 1));
    ASSERT_NE(list.editor(), nullptr);
    QTest::keyClicks(list.editor(), "42");
    QTest::keyClick(list.editor(), Qt::Key_Return);
    EXPECT_EQ(list.editor(), nullptr);
    EXPECT_EQ(rows.set, std::vector<std::string>{"2:1=42"});

    rows.editable = false; // the owner refuses: no edit
    click(at(2, 1));
    EXPECT_EQ(list.editor(), nullptr);
    EXPECT_THROW(list.setColumnEditable(2, true), std::invalid_argument);
}

// A double click on an unfocused row's editable cell selects the row and edits the cell at
// once; on the names, or when the owner refuses, it only selects.
TEST_F(List, ADoubleClickEditsTheCell) {
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, at(1, 1));
    EXPECT_EQ(list.focusedRow(), 1);
    ui::InPlaceEdit *edit = list.editor();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->row, 1);
    EXPECT_EQ(edit->text(), "value 1");
    QTest::keyClick(edit, Qt::Key_Escape);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, at(2, 0));
    EXPECT_EQ(list.focusedRow(), 2);
    EXPECT_EQ(list.editor(), nullptr);
    rows.editable = false;
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, at(1, 1));
    EXPECT_EQ(list.focusedRow(), 1);
    EXPECT_EQ(list.editor(), nullptr);
}

// A name wider than its column is cut with an ellipsis, never at a bare character.
TEST_F(List, ANameThatDoesNotFitEndsInAnEllipsis) {
    EXPECT_EQ(list.shownName(1).toStdString(), "name 1");
    list.setColumnWidth(0, 30);
    const std::string cut = list.shownName(1).toStdString();
    EXPECT_NE(cut, "name 1");
    EXPECT_EQ(cut.substr(cut.size() - 3), "\u2026");
}

TEST_F(List, TheLastColumnFillsTheClientWidth) {
    const auto rightEdge = [&] { return list.columnWidth(0) + list.columnWidth(1); };
    EXPECT_EQ(rightEdge(), list.viewport()->width());
    list.resize(420, 200);
    EXPECT_EQ(rightEdge(), list.viewport()->width());
    list.setColumnWidth(0, 150);
    EXPECT_EQ(rightEdge(), list.viewport()->width());
    auto *header = list.findChild<QHeaderView *>();
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->sectionResizeMode(1), QHeaderView::Fixed);
    EXPECT_EQ(header->sectionResizeMode(0), QHeaderView::Interactive);
}

TEST_F(List, TheHighlightFollowsTheMode) {
    click(at(1, 0));
    ASSERT_EQ(list.selectedRow(), 1);
    const QColor highlight = list.palette().color(
        list.hasFocus() ? QPalette::Active : QPalette::Inactive, QPalette::Highlight);
    const auto pixel = [&](int x) {
        const QImage image = list.viewport()->grab().toImage();
        return QColor(image.pixel(x, at(1, 0).y()));
    };
    const int right = list.viewport()->width() - 3;
    list.highlightMode = 2; // the whole row
    EXPECT_EQ(pixel(right), highlight);
    list.highlightMode = 0; // the label's text only
    EXPECT_NE(pixel(right), highlight);
    EXPECT_NE(pixel(list.columnWidth(0) - 3), highlight);
    list.highlightMode = 1; // from the label to the row's end
    EXPECT_EQ(pixel(right), highlight);
    EXPECT_NE(pixel(2), highlight);
}

} // namespace

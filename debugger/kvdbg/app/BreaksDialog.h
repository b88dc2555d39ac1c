// The modal breakpoints dialog over the dialog logic of the window layer: the check list with a
// check box per breakpoint, the address, location, skip-count and condition fields with the
// location's popup of source files, and the Change, Delete and Close buttons, laid out as the
// dialog's template and following its size.
#pragma once

#include "debugger/kvdbg/ui/BreakpointsDialog.h"

#include <QDialog>
#include <QListWidget>

#include <functional>
#include <map>

class QLineEdit;
class QPushButton;

// The list of the dialog: its own click rules select rows (a click on a row's check box selects
// nothing); the owner hears every click with the row and whether it hit the check box.
class CCheckListCtrl : public QListWidget {
public:
    explicit CCheckListCtrl(QWidget *parent);
    std::function<void(int row, bool onCheckBox, bool left)> clicked;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override { mousePressEvent(event); }
    void mouseMoveEvent(QMouseEvent *) override {}
    void mouseReleaseEvent(QMouseEvent *) override {}

private:
    bool onCheckBox(QListWidgetItem *item, const QPoint &at);
};

class CBreaksDialog : public QDialog {
public:
    CBreaksDialog(QWidget *parent, kvdbg::DebugSession &session);

    // Close: asks first when the address or location was changed.
    void reject() override;
    QWidget *control(int id) const { return controls_.at(id); }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void makeControls();
    void connectControls();
    // The list from the model: texts and check boxes in place while the rows stay, else rebuilt
    // with the model's row selected.
    void fillList();
    void showFields();
    void showSourceFiles();

    kvdbg::BreakpointsDialog model_;
    kvdbg::BreaksDialogLayout layout_;
    std::map<int, QWidget *> controls_;
    CCheckListCtrl *list_ = nullptr;
    QLineEdit *address_ = nullptr, *location_ = nullptr, *skip_ = nullptr, *condition_ = nullptr;
    bool filling_ = false;
};

// The modal breakpoints dialog over the dialog logic of the window layer: the list with a check
// box per breakpoint, the address, location, skip-count and condition fields, and the Change,
// Delete and Close buttons.
#pragma once

#include "debugger/kvdbg/ui/BreakpointsDialog.h"

#include <QDialog>

class QLineEdit;
class QListWidget;

class CBreaksDialog : public QDialog {
public:
    CBreaksDialog(QWidget *parent, kvdbg::DebugSession &session);

    // Close: asks first when the address or location was changed.
    void reject() override;

private:
    void fillList();
    void showFields();

    kvdbg::BreakpointsDialog model_;
    QListWidget *list_;
    QLineEdit *address_, *location_, *skip_, *condition_;
    bool filling_ = false;
};

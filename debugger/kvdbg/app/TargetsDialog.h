// The target selection dialog's window over its logic: the list of targets with the default
// one in bold, Connect, Cancel, Parameters and the default-target button.
#pragma once

#include "debugger/kvdbg/ui/TargetsDialog.h"

#include <QDialog>

class QListWidget;
class QPushButton;

class CTargetsDialog : public QDialog {
public:
    CTargetsDialog(DBG_TARGET_MANAGER &manager, DBG_UI_TARGET *current, QWidget *parent);
    // Runs the dialog; the chosen record after Connect, else null. The target objects made
    // for settings are released either way.
    TARGET_INFO *choose();
    kvdbg::TargetsDialogModel &model() { return model_; }
    // The buttons by number: 1 connect, 2 cancel, 3 default, 4 parameters.
    QPushButton *button(int id) const;
    QListWidget *list() const { return list_; }

private:
    void showItems();
    void showButtons();
    void parameters();

    kvdbg::TargetsDialogModel model_;
    QListWidget *list_;
    QPushButton *connect_, *cancel_, *default_, *parameters_;
};

// The preferences sheet's window: the target-library page and the general page over their
// logic, in a modal dialog with tabs.
#pragma once

#include "debugger/kvdbg/ui/PrefsSheet.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTabWidget;

class CPrefsSheet : public QDialog {
public:
    // `page`: 0 the target libraries, 1 the general page.
    CPrefsSheet(DBG_TARGET_MANAGER &manager, DBG_UI_TARGET *connected,
                kvdbg::WorkspaceLayout *layout, int page, QWidget *parent);
    ~CPrefsSheet() override;
    int run();

    kvdbg::TargetLibrariesPageModel &libraries() { return libraries_; }
    kvdbg::GeneralPageModel &general() { return general_; }

private:
    QWidget *librariesPage();
    QWidget *generalPage();
    void showLibraries();
    void showLibraryButtons();
    void showGeneralEnables();
    void takeGeneral();
    void addLibraries();

    kvdbg::TargetLibrariesPageModel libraries_;
    kvdbg::GeneralPageModel general_;
    kvdbg::WorkspaceLayout *layout_;
    QTabWidget *tabs_;
    QListWidget *libraryList_ = nullptr, *targetList_ = nullptr;
    QPushButton *remove_ = nullptr, *default_ = nullptr, *cancel_ = nullptr;
    QCheckBox *preserve_ = nullptr, *autoOpen_ = nullptr, *autoHide_ = nullptr, *copy_ = nullptr,
              *stepToSource_ = nullptr;
    QSpinBox *seconds_ = nullptr, *sizeLimit_ = nullptr;
    QLineEdit *file_ = nullptr;
    QPushButton *browse_ = nullptr;
};

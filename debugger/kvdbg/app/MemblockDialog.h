// The memory block dialog's window over its logic: the target, the file name with a browse
// button, the block's start, end and size in hexadecimal, the format, the pattern with its
// history, the encode or decode button with its status line, the auto-apply box and the
// transfer's progress bar. OK starts the transfer; its end closes the dialog when the whole
// block was copied.
#pragma once

#include "debugger/kvdbg/ui/MemblockDialog.h"

#include <QDialog>

class CKvDbgApp;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;

class CLoadStoreMemblockDialog : public QDialog {
public:
    CLoadStoreMemblockDialog(bool load, CKvDbgApp &app, QWidget *parent);
    ~CLoadStoreMemblockDialog() override;

    kvdbg::MemblockDialogModel &model() { return model_; }
    // The file-name field and the three block fields (0 start, 1 end, 2 size).
    QLineEdit *fileName() const { return file_; }
    QLineEdit *field(int i) const { return fields_[i]; }
    QLabel *status() const { return status_; }
    // The OK button: starts the transfer.
    void startTransfer();
    // The encode or decode button.
    void applyPattern();

private:
    void showBlock();
    void fieldEdited(int i, const QString &text);
    void takePattern();
    void onFinished(uint32_t copied, const std::string &text);
    void onProgress(uint32_t soFar);

    CKvDbgApp &app_;
    kvdbg::MemblockDialogModel model_;
    QLineEdit *file_;
    QLineEdit *fields_[3];
    QComboBox *pattern_;
    QCheckBox *auto_;
    QLabel *status_;
    QProgressBar *progress_;
    QPushButton *ok_;
    QTimer *statusTimer_;
    bool guard_ = false;
};

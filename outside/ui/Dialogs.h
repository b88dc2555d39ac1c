// Message boxes, the open-file dialog, a choice from a list, the wait cursor, modal dialogs that
// give the focus back, and a modal text dialog. A program under test may install answers instead of
// dialogs (`SetTestResponses`): then no dialog is shown, and each request is answered by the
// installed function.
#pragma once

#include <functional>
#include <string>
#include <vector>

class QWidget;
class QDialog;
class QLabel;

namespace ui {

enum Answer : int { kYes = 1, kNo = 2, kCancel = 3 };
enum Buttons : int { kOk = 0, kYesNo = 1, kYesNoCancel = 2 };

// A box with the text; the answer (kYes for OK).
int MessageBox(QWidget *parent, const std::string &title, const std::string &text, int buttons);
// An existing file; the filter is pairs of a name and a pattern list, each followed by '|'
// ("Programs (*.abs)|*.abs|All (*.*)|*.*||"). Empty on Cancel.
std::string OpenFileDialog(QWidget *parent, const std::string &filter);
// Existing files, any number chosen at once in a dialog with the title; none on Cancel. An
// installed file answer chooses the one file it names, none when it is empty.
std::vector<std::string> OpenFilesDialog(QWidget *parent, const std::string &title,
                                         const std::string &filter);
// The index of the chosen item, -1 on Cancel.
int ChooseItem(QWidget *parent, const std::string &title, const std::string &label,
               const std::vector<std::string> &items);

struct TestResponses {
    std::function<int(const std::string &text, int buttons)> box;
    std::function<std::string(const std::string &filter)> file;
    std::function<int(const std::vector<std::string> &items)> item;
};
void SetTestResponses(const TestResponses *responses);
const TestResponses *InstalledTestResponses();

// The wait cursor while the object lives.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

// Installs Qt's own translation for the language ("ru") once per process, so that the
// standard buttons and the file dialogs speak the program's language. False when this machine
// has no such translation (Debian's qt6-translations-l10n holds them).
bool LoadQtTranslation(const std::string &language);

// Runs a modal dialog and gives the keyboard focus back to the widget that had it, in its
// window made active again, so that the frame's keys work at once. The dialog's result.
int RunModal(QDialog &dialog);

// A modal dialog with an explanation and one centred line of text that its owner changes.
class TextDialog {
public:
    TextDialog(QWidget *parent, const std::string &title, const std::string &explanation);
    ~TextDialog();
    TextDialog(const TextDialog &) = delete;
    TextDialog &operator=(const TextDialog &) = delete;

    void setText(const std::string &text);
    // Runs the dialog until `end`.
    void runModal();
    void hide();
    void end();
    bool running() const { return running_; }

private:
    QDialog *dialog_;
    QLabel *text_;
    bool running_ = false;
};

} // namespace ui

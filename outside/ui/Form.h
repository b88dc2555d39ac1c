// Dialog templates as data: a form is the list of a dialog's controls (group boxes, texts,
// edits, check boxes, buttons) with their numbers and what they hold. The logic of a dialog or a
// property page reads and writes its form and never a widget, so it runs without a display; the
// widgets made from a form only mirror it. A modal form returns the number of the button that
// closed it; a page shows its form inside a window of its owner and follows its texts.
//
// A program under test may install an answer instead of modal forms (`SetFormAnswers`): the
// answer fills the form as a user would and names the button; an answer refused by the form's
// check is shown through the message box (and its test answer) and asked again.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QWidget;
class QTimer;

namespace ui {

enum ButtonId : int { kIdOk = 1, kIdCancel = 2 };

enum class ControlKind { Group, Text, Edit, Check, Button };

struct FormControl {
    ControlKind kind;
    int id;           // 0 for a control nothing refers to
    std::string text; // the caption, or what an edit holds
    bool checked = false;
    bool digitsOnly = false; // an edit that takes digits only
    bool readOnly = false;   // an edit that shows its value and takes no typing
    bool sameRow = false;    // beside the control before it
};

class Form {
public:
    explicit Form(std::string title) : title_(std::move(title)) {}

    // Controls in the order they are laid out: a group holds the texts, edits and check boxes
    // after it up to the next group; buttons form the bottom row.
    Form &group(const std::string &text);
    Form &text(int id, const std::string &text, bool sameRow = false);
    Form &edit(int id, const std::string &value, bool digitsOnly = false, bool sameRow = false);
    // An edit the user can select and copy from but not change.
    Form &readOnlyEdit(int id, const std::string &value, bool sameRow = false);
    Form &check(int id, const std::string &text, bool checked);
    Form &button(int id, const std::string &text);

    const std::string &title() const { return title_; }
    const std::vector<FormControl> &controls() const { return controls_; }
    // The control with the number; throws std::out_of_range for a number the form lacks.
    FormControl &at(int id);
    const FormControl &at(int id) const;
    const std::string &value(int id) const { return at(id).text; }
    void setValue(int id, const std::string &text) { at(id).text = text; }
    bool checked(int id) const { return at(id).checked; }
    void setChecked(int id, bool on) { at(id).checked = on; }

private:
    std::string title_;
    std::vector<FormControl> controls_;
};

// What a modal form asks of its owner: the refusal of the values the user wants to set (empty
// to accept them), and the command-help request (F1).
struct FormRules {
    std::function<std::string(const Form &)> check;
    std::function<void()> help;
};

// Runs the form as a modal dialog and returns the number of the button that closed it: the OK
// button (kIdOk) only once `check` accepted the values, which the form then holds; any other
// button, or closing the window, leaves the form as it was and returns kIdCancel. Without a
// window system (no application object) and without an installed answer nothing can be asked:
// the result is kIdCancel.
int RunForm(QWidget *parent, Form &form, const FormRules &rules);

struct FormAnswers {
    // Fills the form and returns the button pressed.
    std::function<int(Form &form)> form;
};
void SetFormAnswers(const FormAnswers *answers);

// A form shown as a page inside a window of the page's owner.
class FormPage {
public:
    explicit FormPage(Form form);
    ~FormPage();
    FormPage(const FormPage &) = delete;
    FormPage &operator=(const FormPage &) = delete;

    Form &form() { return form_; }
    const Form &form() const { return form_; }
    // The page's window, made on the first call as a child of `parent`, which owns it.
    QWidget *window(QWidget *parent);
    bool hasWindow() const;
    // Shows the form's texts in the window, when there is one.
    void update();

private:
    struct Widgets;
    Form form_;
    std::unique_ptr<Widgets> widgets_;
};

// A repeating timer on the thread that made it; it stops when it goes.
class Timer {
public:
    explicit Timer(std::function<void()> tick);
    ~Timer();
    Timer(const Timer &) = delete;
    Timer &operator=(const Timer &) = delete;

    void start(int milliseconds);
    void stop();
    bool running() const;

private:
    QTimer *timer_;
};

// A choice from a list, as ChooseItem asks it, with one more button that runs `action` on the
// selected item while the list stays open (a double click on an item runs it too). With test
// answers installed (SetTestResponses) the choice is answered as ChooseItem's; without a window
// system it is -1, as Cancel.
int ChooseItemWithAction(QWidget *parent, const std::string &title, const std::string &label,
                         const std::vector<std::string> &items, const std::string &actionText,
                         const std::function<void(int index)> &action);

} // namespace ui

// Forms over Qt Widgets: the widgets of a form are built in its order, a modal form takes the
// values back only when its check accepts them, and a page follows its form's texts.
#include "outside/ui/Form.h"
#include "outside/ui/Dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QVBoxLayout>

#include <map>
#include <stdexcept>

namespace ui {
namespace {

const FormAnswers *gAnswers = nullptr;

QString qs(const std::string &s) { return QString::fromStdString(s); }

// A dialog that answers the help key (F1) when no control inside took it.
class FormDialog : public QDialog {
public:
    FormDialog(QWidget *parent, std::function<void()> help)
        : QDialog(parent), help_(std::move(help)) {}

protected:
    void keyPressEvent(QKeyEvent *event) override {
        if (help_ && event->matches(QKeySequence::HelpContents)) {
            help_();
            return;
        }
        QDialog::keyPressEvent(event);
    }

private:
    std::function<void()> help_;
};

bool haveWindows() { return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr; }

// The widgets of a form inside `host`: the controls by number, and the buttons in order.
struct Built {
    std::map<int, QWidget *> controls;
    std::vector<std::pair<int, QPushButton *>> buttons;
};

void build(QWidget *host, const Form &form, Built &built) {
    auto *outer = new QVBoxLayout(host);
    QVBoxLayout *rows = outer;
    QHBoxLayout *row = nullptr;
    QHBoxLayout *buttonRow = nullptr;
    QWidget *parent = host;
    // A text with a mnemonic ("&Address:") moves the focus to the input after it.
    QLabel *mnemonic = nullptr;
    for (const FormControl &c : form.controls()) {
        QWidget *widget = nullptr;
        switch (c.kind) {
        case ControlKind::Group: {
            auto *box = new QGroupBox(qs(c.text), host);
            outer->addWidget(box);
            rows = new QVBoxLayout(box);
            parent = box;
            row = nullptr;
            continue;
        }
        case ControlKind::Button: {
            if (!buttonRow) {
                buttonRow = new QHBoxLayout;
                buttonRow->addStretch();
                outer->addLayout(buttonRow);
            }
            auto *button = new QPushButton(qs(c.text), host);
            button->setAutoDefault(false);
            button->setDefault(c.id == kIdOk);
            buttonRow->addWidget(button);
            built.buttons.emplace_back(c.id, button);
            continue;
        }
        case ControlKind::Text: {
            auto *label = new QLabel(qs(c.text), parent);
            if (QString(qs(c.text)).remove("&&").contains('&'))
                mnemonic = label;
            widget = label;
            break;
        }
        case ControlKind::Edit: {
            auto *edit = new QLineEdit(qs(c.text), parent);
            if (mnemonic)
                mnemonic->setBuddy(edit);
            mnemonic = nullptr;
            if (c.digitsOnly)
                edit->setValidator(
                    new QRegularExpressionValidator(QRegularExpression("[0-9]*"), edit));
            edit->setReadOnly(c.readOnly);
            widget = edit;
            break;
        }
        case ControlKind::Check: {
            auto *box = new QCheckBox(qs(c.text), parent);
            box->setChecked(c.checked);
            widget = box;
            break;
        }
        }
        if (!c.sameRow || !row) {
            row = new QHBoxLayout;
            rows->addLayout(row);
        }
        row->addWidget(widget);
        if (c.id)
            built.controls[c.id] = widget;
    }
    outer->addStretch();
}

// What the widgets hold, into the form.
void take(const Built &built, Form &form) {
    for (const auto &[id, widget] : built.controls) {
        if (auto *edit = qobject_cast<QLineEdit *>(widget))
            form.setValue(id, edit->text().toStdString());
        else if (auto *box = qobject_cast<QCheckBox *>(widget))
            form.setChecked(id, box->isChecked());
    }
}

// The form's texts, into the widgets.
void show(const Form &form, const Built &built) {
    for (const auto &[id, widget] : built.controls) {
        const FormControl &c = form.at(id);
        if (auto *label = qobject_cast<QLabel *>(widget))
            label->setText(qs(c.text));
        else if (auto *edit = qobject_cast<QLineEdit *>(widget))
            edit->setText(qs(c.text));
        else if (auto *box = qobject_cast<QCheckBox *>(widget))
            box->setChecked(c.checked);
    }
}

} // namespace

Form &Form::group(const std::string &text) {
    controls_.push_back({ControlKind::Group, 0, text});
    return *this;
}

Form &Form::text(int id, const std::string &text, bool sameRow) {
    FormControl c{ControlKind::Text, id, text};
    c.sameRow = sameRow;
    controls_.push_back(c);
    return *this;
}

Form &Form::edit(int id, const std::string &value, bool digitsOnly, bool sameRow) {
    FormControl c{ControlKind::Edit, id, value};
    c.digitsOnly = digitsOnly;
    c.sameRow = sameRow;
    controls_.push_back(c);
    return *this;
}

Form &Form::readOnlyEdit(int id, const std::string &value, bool sameRow) {
    edit(id, value, false, sameRow);
    controls_.back().readOnly = true;
    return *this;
}

Form &Form::check(int id, const std::string &text, bool checked) {
    FormControl c{ControlKind::Check, id, text};
    c.checked = checked;
    controls_.push_back(c);
    return *this;
}

Form &Form::button(int id, const std::string &text) {
    controls_.push_back({ControlKind::Button, id, text});
    return *this;
}

FormControl &Form::at(int id) {
    return const_cast<FormControl &>(static_cast<const Form &>(*this).at(id));
}

const FormControl &Form::at(int id) const {
    for (const FormControl &c : controls_)
        if (c.id == id && id != 0)
            return c;
    throw std::out_of_range("the form has no control " + std::to_string(id));
}

void SetFormAnswers(const FormAnswers *answers) { gAnswers = answers; }

int RunForm(QWidget *parent, Form &form, const FormRules &rules) {
    const auto refusal = [&](const Form &values) {
        return rules.check ? rules.check(values) : std::string();
    };
    if (gAnswers && gAnswers->form) {
        for (;;) {
            Form values = form;
            if (gAnswers->form(values) != kIdOk)
                return kIdCancel;
            const std::string why = refusal(values);
            if (why.empty()) {
                form = values;
                return kIdOk;
            }
            MessageBox(parent, form.title(), why, kOk);
        }
    }
    if (!haveWindows())
        return kIdCancel;
    FormDialog dialog(parent ? parent : QApplication::activeWindow(), rules.help);
    dialog.setWindowTitle(qs(form.title()));
    Built built;
    build(&dialog, form, built);
    for (const auto &[id, button] : built.buttons) {
        const int pressed = id;
        QObject::connect(button, &QPushButton::clicked, &dialog, [&, pressed] {
            if (pressed != kIdOk) {
                dialog.done(kIdCancel);
                return;
            }
            Form values = form;
            take(built, values);
            const std::string why = refusal(values);
            if (!why.empty()) {
                MessageBox(&dialog, form.title(), why, kOk);
                return;
            }
            form = values;
            dialog.done(kIdOk);
        });
    }
    const int result = dialog.exec();
    return result == kIdOk ? kIdOk : kIdCancel;
}

struct FormPage::Widgets {
    QPointer<QWidget> root;
    Built built;
};

FormPage::FormPage(Form form) : form_(std::move(form)) {}

FormPage::~FormPage() = default;

QWidget *FormPage::window(QWidget *parent) {
    if (hasWindow())
        return widgets_->root;
    widgets_ = std::make_unique<Widgets>();
    widgets_->root = new QWidget(parent);
    widgets_->root->setWindowTitle(qs(form_.title()));
    build(widgets_->root, form_, widgets_->built);
    return widgets_->root;
}

bool FormPage::hasWindow() const { return widgets_ && widgets_->root; }

void FormPage::update() {
    if (hasWindow())
        show(form_, widgets_->built);
}

Timer::Timer(std::function<void()> tick) : timer_(new QTimer) {
    QObject::connect(timer_, &QTimer::timeout, timer_, std::move(tick));
}

Timer::~Timer() { delete timer_; }

void Timer::start(int milliseconds) { timer_->start(milliseconds); }
void Timer::stop() { timer_->stop(); }
bool Timer::running() const { return timer_->isActive(); }

int ChooseItemWithAction(QWidget *parent, const std::string &title, const std::string &label,
                         const std::vector<std::string> &items, const std::string &actionText,
                         const std::function<void(int index)> &action) {
    if (InstalledTestResponses())
        return ChooseItem(parent, title, label, items);
    if (!haveWindows())
        return -1;
    QDialog dialog(parent);
    dialog.setWindowTitle(qs(title));
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(qs(label), &dialog));
    auto *list = new QListWidget(&dialog);
    for (const std::string &item : items)
        list->addItem(qs(item));
    if (!items.empty())
        list->setCurrentRow(0);
    layout->addWidget(list);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *ok = new QPushButton(QObject::tr("OK"), &dialog);
    auto *act = new QPushButton(qs(actionText), &dialog);
    auto *cancel = new QPushButton(QObject::tr("Cancel"), &dialog);
    ok->setDefault(true);
    for (QPushButton *b : {ok, act, cancel})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    const auto runAction = [&] {
        if (list->currentRow() >= 0)
            action(list->currentRow());
    };
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    QObject::connect(act, &QPushButton::clicked, &dialog, runAction);
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, runAction);
    ok->setEnabled(!items.empty());
    act->setEnabled(!items.empty());
    return dialog.exec() == QDialog::Accepted ? list->currentRow() : -1;
}

} // namespace ui

// Forms without a display (offscreen): a modal form takes the values back only when its check
// accepts them, both through installed answers and through its widgets; F1 asks for help; a
// page's window follows its form; a timer ticks until stopped; a choice with an action runs the
// action on the selected item.
#include "outside/ui/Form.h"
#include "outside/ui/Dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

QApplication &app() {
    static int argc = 1;
    static char name[] = "kv_ui_form_test";
    static char *argv[] = {name, nullptr};
    // Never destroyed: Qt's own globals may go first at exit.
    static QApplication *application = new QApplication(argc, argv);
    return *application;
}

ui::Form sample() {
    ui::Form form("Startup parameters");
    form.group("Size:")
        .text(10, "Explanation")
        .edit(11, "512", true)
        .text(12, "Kb", true)
        .check(13, "Detect", true)
        .button(ui::kIdOk, "&Set")
        .button(ui::kIdCancel, "&Cancel");
    return form;
}

ui::FormRules under100() {
    return {[](const ui::Form &f) {
                return f.value(11).size() < 3 ? std::string() : std::string("too big");
            },
            {}};
}

// Runs `step` on the modal dialog once it is shown.
void whenModal(const std::function<void(QWidget *)> &step) {
    QTimer::singleShot(0, [step] {
        QWidget *dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        step(dialog);
    });
}

QPushButton *buttonOf(QWidget *dialog, const QString &text) {
    for (QPushButton *b : dialog->findChildren<QPushButton *>())
        if (b->text() == text)
            return b;
    return nullptr;
}

TEST(Form, ControlsByNumber) {
    ui::Form form = sample();
    EXPECT_EQ(form.value(11), "512");
    EXPECT_TRUE(form.checked(13));
    form.setValue(11, "48");
    EXPECT_EQ(form.at(11).text, "48");
    EXPECT_THROW(form.at(99), std::out_of_range);
    EXPECT_THROW(form.at(0), std::out_of_range); // controls without a number are not found
}

TEST(Form, AnswersAreCheckedAndARefusalIsAskedAgain) {
    app();
    std::vector<std::string> boxes;
    ui::TestResponses responses;
    responses.box = [&](const std::string &text, int) {
        boxes.push_back(text);
        return int(ui::kYes);
    };
    ui::SetTestResponses(&responses);
    std::vector<std::string> typed = {"5000", "48"};
    size_t asked = 0;
    ui::FormAnswers answers{[&](ui::Form &f) {
        EXPECT_EQ(f.value(11), "512"); // each ask starts from the form as it was
        f.setValue(11, typed[asked++]);
        return int(ui::kIdOk);
    }};
    ui::SetFormAnswers(&answers);
    ui::Form form = sample();
    EXPECT_EQ(ui::RunForm(nullptr, form, under100()), ui::kIdOk);
    EXPECT_EQ(asked, 2u);
    EXPECT_EQ(boxes, std::vector<std::string>{"too big"});
    EXPECT_EQ(form.value(11), "48");

    answers.form = [](ui::Form &f) {
        f.setValue(11, "1");
        return int(ui::kIdCancel);
    };
    EXPECT_EQ(ui::RunForm(nullptr, form, under100()), ui::kIdCancel);
    EXPECT_EQ(form.value(11), "48"); // Cancel keeps the form
    ui::SetFormAnswers(nullptr);
    ui::SetTestResponses(nullptr);
}

// A text's mnemonic belongs to the edit after it, so that it shows as a mnemonic, not as "&".
TEST(Form, ATextsMnemonicLeadsToItsEdit) {
    app();
    ui::Form form("Go to");
    form.text(1, "&Address:").edit(2, "", false).button(ui::kIdCancel, "Cancel");
    whenModal([&](QWidget *dialog) {
        auto *label = dialog->findChild<QLabel *>();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->buddy(), dialog->findChild<QLineEdit *>());
        buttonOf(dialog, "Cancel")->click();
    });
    EXPECT_EQ(ui::RunForm(nullptr, form, {}), ui::kIdCancel);
}

TEST(Form, TheWidgetsShowTheFormAndGiveTheValuesBack) {
    app();
    std::vector<std::string> boxes;
    ui::TestResponses responses;
    responses.box = [&](const std::string &text, int) {
        boxes.push_back(text);
        return int(ui::kYes);
    };
    ui::SetTestResponses(&responses);
    int helped = 0;
    ui::FormRules rules = under100();
    rules.help = [&] { ++helped; };
    ui::Form form = sample();
    whenModal([&](QWidget *dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Startup parameters");
        auto *edit = dialog->findChild<QLineEdit *>();
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->text(), "512");
        QTest::keyClick(dialog, Qt::Key_F1);
        edit->clear();
        QTest::keyClicks(edit, "4x8"); // digits only
        EXPECT_EQ(edit->text(), "48");
        dialog->findChild<QCheckBox *>()->setChecked(false);
        buttonOf(dialog, "&Set")->click();
    });
    EXPECT_EQ(ui::RunForm(nullptr, form, rules), ui::kIdOk);
    EXPECT_EQ(form.value(11), "48");
    EXPECT_FALSE(form.checked(13));
    EXPECT_EQ(helped, 1);

    // A refused value keeps the dialog open; Cancel then leaves the form alone.
    whenModal([&](QWidget *dialog) {
        auto *edit = dialog->findChild<QLineEdit *>();
        edit->setText("999");
        buttonOf(dialog, "&Set")->click();
        EXPECT_EQ(QApplication::activeModalWidget(), dialog);
        buttonOf(dialog, "&Cancel")->click();
    });
    EXPECT_EQ(ui::RunForm(nullptr, form, rules), ui::kIdCancel);
    EXPECT_EQ(boxes, std::vector<std::string>{"too big"});
    EXPECT_EQ(form.value(11), "48");
    ui::SetTestResponses(nullptr);
}

TEST(Form, APageFollowsItsForm) {
    app();
    QWidget host;
    ui::FormPage page(sample());
    EXPECT_FALSE(page.hasWindow());
    page.update(); // nothing to show yet
    QWidget *window = page.window(&host);
    EXPECT_EQ(page.window(&host), window);
    page.form().setValue(12, "Mb");
    page.update();
    QStringList labels;
    for (QLabel *label : window->findChildren<QLabel *>())
        labels << label->text();
    EXPECT_TRUE(labels.contains("Mb"));
    delete window; // the owner may close the window first
    EXPECT_FALSE(page.hasWindow());
    page.update();
}

TEST(Form, ATimerTicksUntilStopped) {
    app();
    int ticks = 0;
    ui::Timer timer([&] { ++ticks; });
    EXPECT_FALSE(timer.running());
    timer.start(5);
    EXPECT_TRUE(timer.running());
    for (int i = 0; i < 200 && ticks < 3; ++i)
        QTest::qWait(5);
    EXPECT_GE(ticks, 3);
    timer.stop();
    const int stopped = ticks;
    QTest::qWait(30);
    EXPECT_EQ(ticks, stopped);
}

TEST(Form, AChoiceWithAnAction) {
    app();
    std::vector<int> acted;
    whenModal([&](QWidget *dialog) {
        auto *list = dialog->findChild<QListWidget *>();
        list->setCurrentRow(1);
        buttonOf(dialog, "Settings...")->click();
        EXPECT_EQ(QApplication::activeModalWidget(), dialog);
        buttonOf(dialog, "OK")->click();
    });
    EXPECT_EQ(ui::ChooseItemWithAction(nullptr, "Targets", "Target:", {"a", "b"}, "Settings...",
                                       [&](int i) { acted.push_back(i); }),
              1);
    EXPECT_EQ(acted, std::vector<int>{1});
    // With test answers the choice is answered as a plain choice.
    ui::TestResponses responses;
    responses.item = [](const std::vector<std::string> &items) { return int(items.size()) - 1; };
    ui::SetTestResponses(&responses);
    EXPECT_EQ(ui::ChooseItemWithAction(nullptr, "Targets", "Target:", {"a", "b", "c"}, "S",
                                       [&](int i) { acted.push_back(i); }),
              2);
    EXPECT_EQ(acted.size(), 1u);
    ui::SetTestResponses(nullptr);
}

} // namespace

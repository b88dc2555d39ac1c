// The targets' settings dialogs and the board's traffic page without a display (offscreen):
// what each dialog accepts and gives back, the dialogs as the target libraries show them through
// the shared windowing layer (the test's answers reach them inside the loaded library; the
// values reach the settings key), the emulator dialog's help, and the traffic page's counters
// following the monitor link on the simulated board.
#include "debugger/targets/TargetDialogs.h"
#include "outside/ui/Dialogs.h"
#include "outside/ui/Form.h"
#include "outside/win32/Library.h"
#include "testing/Scratch.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Builds the one QApplication on the first call, since Qt needs it before any widget exists. It
// keeps references to argc and argv, so both are static and live as long as it does.
QApplication &app() {
    static int argc = 1;
    static char name[] = "kv_targetdialogs_test";
    static char *argv[] = {name, nullptr};
    // Never destroyed: Qt's own globals may go first at exit.
    static QApplication *application = new QApplication(argc, argv);
    return *application;
}

// What the host services were asked to do. The services are plain function pointers with no
// context argument, so their records have to be globals; SetUp empties them before each test.
std::vector<std::string> lines;
std::vector<std::string> helps;
void record(int, const char *text) { lines.push_back(text); }
// Keeps a request as "context,mode,file", so topic 0 of kv2105sim becomes "0,1,kv2105sim". The 1
// it returns reports success to the library.
int help(int context, int mode, const char *file) {
    helps.push_back(std::to_string(context) + "," + std::to_string(mode) + "," +
                    (file ? file : "null"));
    return 1;
}
DBG_UI_ARCHDATA services = {record, help};

// Loads a target library the way the host does and holds its first target. The environment
// variable KORVANE must name the directory above lib.
class Plugin {
public:
    explicit Plugin(const std::string &file) {
        module_ = w32::LoadLibrary((std::string(std::getenv("KORVANE")) + "/lib/" + file).c_str());
        EXPECT_NE(module_, nullptr) << w32::LastLoadError();
        auto entry = reinterpret_cast<DllGetTargetLibraryProc>(
            w32::GetProcAddress(module_, "DllGetTargetLibrary"));
        target.reset(entry(&services)->getTarget(0));
    }
    ~Plugin() {
        // The chip is set only once an interface was created, so targets used just for their
        // settings skip this step.
        if (target && target->chip)
            target->destroyInterface();
        // The target goes before the library is freed, because its destructor is code inside that
        // library. Left to the member's own destruction, it would run after FreeLibrary.
        target.reset();
        w32::FreeLibrary(module_);
    }
    std::unique_ptr<DBG_UI_TARGET> target;

private:
    w32::HMODULE module_ = nullptr;
};

// The number the settings key holds under `name`.
uint32_t stored(w32::HKEY key, const char *name) {
    uint32_t value = 0;
    w32::DWORD type = 0, size = 4;
    EXPECT_EQ(w32::RegQueryValue(key, name, &type, &value, &size), 0) << name;
    return value;
}

// Gives each test its own configuration directory and settings key, and holds the answers that
// stand in for a user.
class Dialogs : public ::testing::Test {
protected:
    void SetUp() override {
        app();
        lines.clear();
        helps.clear();
        setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
        // Records the text of every message box and answers Yes, so a refused value shows up in
        // `boxes` instead of waiting for a click.
        responses.box = [this](const std::string &text, int) {
            boxes.push_back(text);
            return int(ui::kYes);
        };
        ui::SetTestResponses(&responses);
        ASSERT_EQ(
            w32::RegCreateKey(w32::HKEY_CURRENT_USER, "prefs", w32::KEY_ALL_ACCESS, &key, nullptr),
            0);
    }
    void TearDown() override {
        w32::RegCloseKey(key);
        // Both registrations point at members of this fixture, so they are withdrawn before it is
        // destroyed.
        ui::SetFormAnswers(nullptr);
        ui::SetTestResponses(nullptr);
    }
    // Answers every form with the texts in turn (the last one also for later asks), pressing
    // Set, or Cancel once the texts are used up when `thenCancel`.
    void answerWith(int id, std::vector<std::string> texts, bool thenCancel = false) {
        // The texts and the position are kept in the fixture because the forms are asked after
        // this function has returned. `texts` may be empty only together with `thenCancel`;
        // otherwise there would be no last text to repeat.
        typed = std::move(texts);
        asked = 0;
        answers.form = [this, id, thenCancel](ui::Form &form) {
            if (asked >= typed.size() && thenCancel)
                return int(ui::kIdCancel);
            // With {"16", "48"} the first ask types 16, the second 48, and later asks stay at
            // index 1, which is 48 again.
            form.setValue(id, typed[std::min(asked++, typed.size() - 1)]);
            return int(ui::kIdOk);
        };
        ui::SetFormAnswers(&answers);
    }
    kvtest::ScratchDir dir{"targetdialogs"};
    w32::HKEY key = nullptr;
    ui::TestResponses responses;
    ui::FormAnswers answers;
    std::vector<std::string> typed, boxes;
    size_t asked = 0;
};

TEST_F(Dialogs, TheEmulatorDialogTakesBanksOf32To4096K) {
    // 0x80000 bytes are 524288, shown as 524288 / 1024 = 512 K.
    CTEmuSettingsDialog dialog(0x80000, {});
    EXPECT_EQ(dialog.form().title(), "Startup parameters");
    EXPECT_EQ(dialog.form().value(CTEmuSettingsDialog::kSize), "512");
    EXPECT_TRUE(dialog.form().at(CTEmuSettingsDialog::kSize).digitsOnly);
    const struct {
        const char *text;
        // The accepted texts are K times 1024, for example 48 * 1024 = 49152. Both limits are
        // included, blanks around the number are allowed, and a number too long for any integer
        // type is refused like other bad text.
        int32_t bytes; // 0: refused
    } cases[] = {{"48", 49152},  {"32", 32768}, {"4096", 4194304}, {"16", 0},
                 {"5000", 0},    {"", 0},       {"4x", 0},         {"99999999999999999999", 0},
                 {" 64 ", 65536}};
    for (const auto &c : cases) {
        // Works on a copy, so a refused text never reaches the dialog's own form.
        ui::Form form = dialog.form();
        form.setValue(CTEmuSettingsDialog::kSize, c.text);
        const std::string why = CTEmuSettingsDialog::check(form);
        EXPECT_EQ(why.empty(), c.bytes != 0) << c.text;
        if (c.bytes) {
            // memoryBanksSize reads the dialog's own form, so the accepted copy is put back first.
            dialog.form() = form;
            EXPECT_EQ(dialog.memoryBanksSize(), c.bytes) << c.text;
        } else {
            EXPECT_EQ(why, "Please enter an integer between 32 and 4096.") << c.text;
        }
    }
}

TEST_F(Dialogs, TheBoardDialogTakesBoards0To32AndTheDetection) {
    CTPB8810SettingsDialog dialog(3, 1);
    EXPECT_EQ(dialog.form().value(CTPB8810SettingsDialog::kBoard), "3");
    EXPECT_TRUE(dialog.form().checked(CTPB8810SettingsDialog::kDetect));
    // One below and one above the range, then texts that are not plain decimal numbers; a
    // hexadecimal prefix is refused too.
    for (const char *refused : {"-1", "33", "", "two", "0x1"}) {
        ui::Form form = dialog.form();
        form.setValue(CTPB8810SettingsDialog::kBoard, refused);
        EXPECT_EQ(CTPB8810SettingsDialog::check(form), "Please enter an integer between 0 and 32.")
            << refused;
    }
    dialog.form().setValue(CTPB8810SettingsDialog::kBoard, "32");
    dialog.form().setChecked(CTPB8810SettingsDialog::kDetect, false);
    EXPECT_EQ(CTPB8810SettingsDialog::check(dialog.form()), "");
    EXPECT_EQ(dialog.boardNumber(), 32);
    EXPECT_EQ(dialog.detectMonitor(), 0);
}

TEST_F(Dialogs, TheEmulatorTargetStoresWhatItsDialogSet) {
    for (const char *file : {"libkv2105sim.so", "libkv2105pusim.so"}) {
        Plugin plugin(file);
        boxes.clear();
        // 16 is refused with one message box and the form is asked again, this time getting 48.
        // The single box expected below shows that the second answer passed.
        answerWith(CTEmuSettingsDialog::kSize, {"16", "48"});
        EXPECT_EQ(plugin.target->changeSettings(), 1) << file;
        EXPECT_EQ(boxes, std::vector<std::string>{"Please enter an integer between 32 and 4096."});
        EXPECT_EQ(plugin.target->writeSettings(key), 1);
        EXPECT_EQ(stored(key, "memoryBanksSize"), 49152u);
        // Cancel keeps the value.
        answerWith(CTEmuSettingsDialog::kSize, {}, true);
        EXPECT_EQ(plugin.target->changeSettings(), 0);
        // Writing again after Cancel shows that the target itself still holds 48 K, not merely
        // that the key was left alone.
        plugin.target->writeSettings(key);
        EXPECT_EQ(stored(key, "memoryBanksSize"), 49152u);
    }
}

TEST_F(Dialogs, TheEmulatorDialogsHelpIsTopic0OfTheLibrarysHelpFile) {
    for (const char *file : {"libkv2105sim.so", "libkv2105pusim.so"}) {
        Plugin plugin(file);
        // changeSettings blocks in the modal dialog's event loop, so the key press and the click
        // are queued beforehand and run once that loop starts. Cancel then ends the dialog, which
        // gives the 0 expected below.
        QTimer::singleShot(0, [] {
            QWidget *dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->windowTitle(), "Startup parameters");
            QTest::keyClick(dialog, Qt::Key_F1);
            for (QPushButton *b : dialog->findChildren<QPushButton *>())
                if (b->text() == "&Cancel")
                    b->click();
        });
        ui::SetTestResponses(nullptr); // the real dialog
        EXPECT_EQ(plugin.target->changeSettings(), 0);
        ui::SetTestResponses(&responses);
    }
    // Both emulator libraries name the same help file, so the two requests are equal.
    EXPECT_EQ(helps, (std::vector<std::string>{"0,1,kv2105sim", "0,1,kv2105sim"}));
}

TEST_F(Dialogs, TheBoardTargetStoresWhatItsDialogSet) {
    Plugin plugin("libkv2106pb8810.so");
    answers.form = [this](ui::Form &form) {
        // `asked` starts at 0 in a new fixture: the first ask types 33, which is refused, and the
        // next one 2.
        form.setValue(CTPB8810SettingsDialog::kBoard, asked++ ? "2" : "33");
        form.setChecked(CTPB8810SettingsDialog::kDetect, false);
        return int(ui::kIdOk);
    };
    ui::SetFormAnswers(&answers);
    EXPECT_EQ(plugin.target->changeSettings(), 1);
    EXPECT_EQ(boxes, std::vector<std::string>{"Please enter an integer between 0 and 32."});
    EXPECT_EQ(plugin.target->writeSettings(key), 1);
    EXPECT_EQ(stored(key, "boardNumber"), 2u);
    EXPECT_EQ(stored(key, "detectMonitor"), 0u);
    // The dialog shows the values it was given.
    answers.form = [](ui::Form &form) {
        EXPECT_EQ(form.value(CTPB8810SettingsDialog::kBoard), "2");
        EXPECT_FALSE(form.checked(CTPB8810SettingsDialog::kDetect));
        return int(ui::kIdCancel);
    };
    EXPECT_EQ(plugin.target->changeSettings(), 0);
    EXPECT_TRUE(helps.empty());
}

TEST_F(Dialogs, TheTrafficPageFollowsTheMonitorLink) {
    // Must be set before createInterface, so that the connection finds the simulated board.
    setenv("PB8810SIM", "1", 1);
    Plugin plugin("libkv2106pb8810.so");
    ASSERT_EQ(plugin.target->createInterface(), 1);
    CTargetSpecPage **pages = nullptr;
    unsigned count = 0;
    plugin.target->createSpecPages(pages, count);
    ASSERT_EQ(count, 1u);
    // The caller owns the array and the page separately: the page is taken over first, then the
    // array alone is deleted.
    std::unique_ptr<CTargetSpecPage> page(pages[0]);
    delete[] pages;
    auto &statistics = dynamic_cast<CTPB8810SpecStatistics &>(*page);
    EXPECT_STREQ(page->caption(), "Debug monitor traffic");
    EXPECT_EQ(statistics.text(0), "0 units sent");
    EXPECT_EQ(statistics.text(1), "0 units received");
    EXPECT_NE(statistics.text(2), "0 units sent"); // the greeting went over the protocol
    // The timer is made together with the window, so nothing ticks yet.
    EXPECT_FALSE(statistics.ticking());

    QWidget host;
    QWidget *window = page->createWindow(&host);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(statistics.ticking());
    uint32_t words[16] = {};
    plugin.target->chip->readBlock(words, 0x100, 16);
    // The read has already raised the link's counter, but no event loop has run since, so the
    // timer could not refresh the text.
    EXPECT_EQ(statistics.text(1), "0 units received"); // until the next tick
    // qWait runs the event loop that the timer needs. The limit is 100 * 20 ms = 2 s against a
    // tick of 500 ms, and the loop ends as soon as the text changes.
    for (int i = 0; i < 100 && statistics.text(1) == "0 units received"; ++i)
        QTest::qWait(20);
    EXPECT_NE(statistics.text(1), "0 units received");
    QStringList shown;
    for (QLabel *label : window->findChildren<QLabel *>())
        shown << label->text();
    // Compares the labels with the form's text, so the refresh must have reached the widgets as
    // well.
    EXPECT_TRUE(shown.contains(QString::fromStdString(statistics.text(1))));
    EXPECT_TRUE(shown.contains("Intercommunication unit - 32-bit word"));
    page.reset(); // the page goes before its window, whose owner closes it
    // Comes after the page is gone, because the page's refresh reads its counters through a
    // pointer to the connection.
    EXPECT_EQ(plugin.target->destroyInterface(), 1);
    unsetenv("PB8810SIM");
}

} // namespace

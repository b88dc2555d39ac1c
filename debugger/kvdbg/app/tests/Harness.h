// What kvdbg's window tests share: the one application object of the test program, the
// answers to its boxes and file and item choices, and waiting on the event loop.
#pragma once

#include "debugger/kvdbg/app/KvDbgApp.h"
#include "outside/ui/Dialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include <string>
#include <vector>

namespace kvtest {

inline QApplication &application() {
    static int argc = 1;
    static char name[] = "kvdbg";
    static char *argv[] = {name, nullptr};
    // Never destroyed: Qt's own globals may go first at exit, and a widget Qt keeps for itself
    // (after a modal dialog) would then be deleted after them.
    static QApplication *app = new QApplication(argc, argv);
    return *app;
}

// Answers the boxes: every question No (so that the program is taken off the target at exit),
// every message recorded; no file and no item is chosen.
struct Answers {
    Answers() {
        responses.box = [this](const std::string &text, int buttons) {
            (buttons == ui::kOk ? messages : questions).push_back(text);
            return buttons == ui::kOk ? int(ui::kYes) : int(ui::kNo);
        };
        responses.file = [](const std::string &) { return std::string(); };
        responses.item = [](const std::vector<std::string> &) { return -1; };
        ui::SetTestResponses(&responses);
    }
    ~Answers() { ui::SetTestResponses(nullptr); }
    bool told(const std::string &text) const {
        for (const std::string &m : messages)
            if (m.find(text) != std::string::npos)
                return true;
        return false;
    }
    ui::TestResponses responses;
    std::vector<std::string> messages, questions;
};

// Lets the event loop run until the condition holds; false when the time ran out.
template <class Condition> bool waitFor(Condition condition, int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > milliseconds)
            return false;
        QTest::qWait(10);
    }
    return true;
}

inline bool waitIdle(CKvDbgApp &app, int milliseconds = 60000) {
    return waitFor([&] { return app.session.state.idle && app.engine.state != 2; }, milliseconds);
}

} // namespace kvtest

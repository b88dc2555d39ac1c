// The windowing layer's tests: the one application object of a test program, and a frame
// that records the commands, messages and timers it is given. A command's item is disabled when
// its number is 2 and checked when it is 5.
#pragma once

#include "outside/ui/Frame.h"

#include <QApplication>

#include <map>
#include <string>
#include <thread>
#include <vector>

namespace uitest {

inline QApplication &app() {
    static int argc = 1;
    static char name[] = "kv_ui_test";
    static char *argv[] = {name, nullptr};
    // Never destroyed: Qt's own globals may go first at exit.
    static QApplication *application = new QApplication(argc, argv);
    return *application;
}

struct TestFrame : ui::Frame {
    void onCommand(int id) override { commands.push_back(id); }
    bool commandEnabled(int id) override { return id != 2; }
    bool commandChecked(int id) override { return id == 5; }
    void onMessage(int message, uintptr_t wParam, std::unique_ptr<char[]> text) override {
        messages.push_back(message);
        params.push_back(wParam);
        texts.push_back(text ? text.get() : "");
        onUiThread = onUiThread && std::this_thread::get_id() == uiThread;
    }
    void onTimer(int id) override {
        ++ticks[id];
        if (id == 7)
            killTimer(7);
    }
    std::vector<int> commands, messages;
    std::vector<uintptr_t> params;
    std::vector<std::string> texts;
    std::map<int, int> ticks;
    std::thread::id uiThread = std::this_thread::get_id();
    bool onUiThread = true;
};

} // namespace uitest

// A debugger host for the window logic's tests: it records message boxes, questions (answered
// from a queue, yes by default), status texts, window-set states and stop requests, and queues
// posted messages for the test to wait on and hand back to the session as the main frame would.
#pragma once

#include "debugger/kvdbg/ui/DebuggerHost.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace kvdbgtest {

struct Posted {
    int message;
    uintptr_t wParam;
    std::string text;
};

class RecordingHost : public kvdbg::DebuggerHost {
public:
    void post(int message, uintptr_t wParam, std::unique_ptr<char[]> text) override {
        std::lock_guard<std::mutex> lock(mutex);
        posted.push_back(Posted{message, wParam, text ? text.get() : ""});
        arrived.notify_all();
    }
    // The next posted message, or message 0 when none came within the time.
    Posted next(int milliseconds = 20000) {
        std::unique_lock<std::mutex> lock(mutex);
        if (!arrived.wait_for(lock, std::chrono::milliseconds(milliseconds),
                              [&] { return !posted.empty(); }))
            return Posted{0, 0, ""};
        Posted p = posted.front();
        posted.pop_front();
        return p;
    }
    void showMessage(const std::string &text) override { messages.push_back(text); }
    int ask(const std::string &text, int) override {
        questions.push_back(text);
        if (answers.empty())
            return kvdbg::kAnswerYes;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void status(int id) override { statuses.push_back(id); }
    void setWindowSetState(int, int newState, bool) override { windowSet = newState; }
    void updateFrameChrome(int) override {}
    void requestStop(bool wait) override {
        stops.push_back(wait);
        if (onRequestStop)
            onRequestStop(wait);
    }
    std::string chooseProgramFile(const std::string &filter) override {
        filters.push_back(filter);
        return chosenFile;
    }
    TARGET_INFO *chooseTarget() override { return chosenTarget; }
    bool watchFile(const std::string &path) override {
        watched.push_back(path);
        return true;
    }
    bool stopWatchingAll() override {
        watched.clear();
        return true;
    }
    bool startAnimationTimer() override { return timerRunning = timerFree; }
    void killAnimationTimer() override { timerRunning = false; }

    std::mutex mutex;
    std::condition_variable arrived;
    std::deque<Posted> posted;
    std::vector<std::string> messages, questions, filters, watched;
    std::deque<int> answers;
    std::vector<int> statuses;
    std::vector<bool> stops;
    int windowSet = 0;
    std::string chosenFile;
    TARGET_INFO *chosenTarget = nullptr;
    bool timerFree = true;
    bool timerRunning = false;
    // What the frame's stop sequence does, when the test wants it done.
    std::function<void(bool)> onRequestStop;
};

} // namespace kvdbgtest

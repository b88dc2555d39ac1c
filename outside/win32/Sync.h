// Events, threads and waits: what the debugger's threads hand each other.
//
// An event is set and reset by hand (manual reset) or resets itself when a wait takes it (auto
// reset). A thread runs one function; waiting for it answers whether it ended within the time.
// Times are milliseconds, kInfinite waits without end.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace w32 {

constexpr int kInfinite = -1;

class Event {
public:
    Event(bool manualReset, bool initiallySet) : manual_(manualReset), set_(initiallySet) {}
    Event(const Event &) = delete;
    Event &operator=(const Event &) = delete;

    void set();
    void reset();
    // True when the event was set within the time.
    bool wait(int milliseconds);

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool manual_;
    bool set_;
};

class Thread {
public:
    explicit Thread(std::function<void()> body);
    // Waits for the function to end.
    ~Thread();
    Thread(const Thread &) = delete;
    Thread &operator=(const Thread &) = delete;

    // True when the function ended within the time.
    bool wait(int milliseconds) { return done_.wait(milliseconds); }

private:
    Event done_{true, false};
    std::thread thread_;
};

} // namespace w32

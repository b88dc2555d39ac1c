// Events and threads over the C++ library's mutexes and condition variables.
#include "outside/win32/Sync.h"

#include <chrono>

namespace w32 {

void Event::set() {
    {
        std::lock_guard lock(mutex_);
        set_ = true;
    }
    changed_.notify_all();
}

void Event::reset() {
    std::lock_guard lock(mutex_);
    set_ = false;
}

bool Event::wait(int milliseconds) {
    std::unique_lock lock(mutex_);
    const auto isSet = [this] { return set_; };
    if (milliseconds < 0)
        changed_.wait(lock, isSet);
    else if (!changed_.wait_for(lock, std::chrono::milliseconds(milliseconds), isSet))
        return false;
    if (!manual_)
        set_ = false;
    return true;
}

Thread::Thread(std::function<void()> body)
    : thread_([this, body = std::move(body)] {
          body();
          done_.set();
      }) {}

Thread::~Thread() {
    if (thread_.joinable())
        thread_.join();
}

} // namespace w32

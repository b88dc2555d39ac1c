// What the compiler is doing, for the report of a fault signal.
//
// The front end marks its run, the pass lists name the phase that runs and the back end names
// the function it generates; the fault handler reads them at whatever moment the fault comes.
// So they are lock-free atomics, and each text lives at least as long as it is named here.

#pragma once

#include <atomic>

namespace QOR::SHL {

struct Activity {
    // Set while the front end runs: the tree's current position is then where it works.
    static inline std::atomic<bool> frontEnd{false};
    // The running phase ("parse", "back end", ...), or null outside every phase.
    static inline std::atomic<const char *> phase{nullptr};
    // The function the code generator works on, or null.
    static inline std::atomic<const char *> function{nullptr};
    static_assert(std::atomic<bool>::is_always_lock_free);
    static_assert(std::atomic<const char *>::is_always_lock_free);
};

// Names a phase or function in its slot for its lifetime, and gives the earlier name back when
// it ends, on every way out.
class ActivityScope {
public:
    ActivityScope(std::atomic<const char *> &slot, const char *text)
        : slot_(slot), saved_(slot.exchange(text)) {}
    ~ActivityScope() { slot_.store(saved_); }
    ActivityScope(const ActivityScope &) = delete;
    ActivityScope &operator=(const ActivityScope &) = delete;

private:
    std::atomic<const char *> &slot_;
    const char *saved_;
};

} // namespace QOR::SHL

// The failure of a step that this build cannot take.
//
// notAvailable throws SubsystemUnavailable naming the step. The pass driver and the compilation
// run turn the exception into a fatal diagnostic that says the step is not available, so a run
// that needs it fails instead of producing an empty or invented result. The unit tests of the
// lower layers use it too, in the fakes that stand for the layers above them.

#pragma once

#include <stdexcept>
#include <string>

namespace QOR {

class SubsystemUnavailable : public std::runtime_error {
public:
    explicit SubsystemUnavailable(const std::string &subsystem)
        : std::runtime_error(subsystem + " is not available in this build"), subsystem_(subsystem) {
    }

    const std::string &subsystem() const { return subsystem_; }

private:
    std::string subsystem_;
};

// Ends the step that needs the named part of a subsystem this build lacks.
[[noreturn]] inline void notAvailable(const std::string &what) { throw SubsystemUnavailable(what); }

} // namespace QOR

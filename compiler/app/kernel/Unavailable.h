// The failure of a compiler subsystem that this build does not contain.
//
// Until a subsystem is built, its directory holds a stand-in whose operations throw
// SubsystemUnavailable naming it. The pass driver and the compilation run turn the exception into
// a fatal diagnostic that says the step is not available, so a run that needs the subsystem fails
// instead of producing an empty or invented result.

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

} // namespace QOR

// The failure of a compiler subsystem that this build does not contain.
//
// Until a subsystem is built, the services others need of it are declared where it will live and
// defined by stand-ins in one file, `<Subsystem>Absent.cpp`, in its folder. A stand-in answers
// only what follows from the tree as it stands; anything else calls notAvailable, which throws
// SubsystemUnavailable naming the step. The pass driver and the compilation run turn the exception
// into a fatal diagnostic that says the step is not available, so a run that needs the subsystem
// fails instead of producing an empty or invented result.
//
// Stand-ins are weak definitions (KV_STAND_IN): any other definition of the same service takes
// their place at link time, a unit test's fake as well as the subsystem's own code when it lands
// (that issue deletes the stand-in file).

#pragma once

#include <stdexcept>
#include <string>

#define KV_STAND_IN [[gnu::weak]]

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

// What the passes not built yet share while they stand in: the unit they were made for, and the
// honest answer of a run over it. A unit without functions has nothing for any pass to do, so it
// passes; a unit with a function ends the run as not available.

#pragma once

#include "compiler/base/kernel/Unavailable.h"
#include "compiler/ici/CompilationUnit.h"

// What the passes are built with.
namespace QOR::SHL {
class ReportMessage;
}
namespace QOR::ICI {
class InstGenerator;
class InstGenerator_LowCode;
class ProcessorSpecific;
} // namespace QOR::ICI

namespace QOR::LCG {

class UnbuiltPass {
protected:
    explicit UnbuiltPass(const ICI::CompilationUnit *unit) : unit_(unit) {}

    // True for a unit without functions; otherwise the named pass is not available.
    bool runWithoutFunctions(const char *pass) const {
        if (unit_ != nullptr && !unit_->getFunctions().empty())
            notAvailable(pass);
        return true;
    }

private:
    const ICI::CompilationUnit *unit_;
};

} // namespace QOR::LCG

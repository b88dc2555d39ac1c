// CFG cleanup: removes unreachable and empty blocks, merges straight-line blocks and shortens jump
// chains.

#pragma once

#include "compiler/lcg/UnbuiltPass.h"

namespace QOR::SHL {
class ReportMessage;
}
namespace QOR::ICI {
class InstGenerator;
class InstGenerator_LowCode;
class ProcessorSpecific;
} // namespace QOR::ICI

namespace QOR::LCG {

// One run of CFG cleanup over the unit.
class CFGClean : public UnbuiltPass {
public:
    CFGClean(ICI::CompilationUnit *unit, ICI::InstGenerator *, ICI::ProcessorSpecific *)
        : UnbuiltPass(unit) {}
    // Runs over every function of the unit.
    bool doOptimization();
};

} // namespace QOR::LCG

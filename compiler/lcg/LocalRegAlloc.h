// Block-local register allocation: every virtual register gets a physical one within its block,
// with spills to the frame where the banks run out.

#pragma once

#include "compiler/lcg/UnbuiltPass.h"

namespace QOR::MMF {
class Arena;
}
namespace QOR::ICI {
class InstGenerator_LowCode;
class ProcessorSpecific;
} // namespace QOR::ICI

namespace QOR::LCG {

class LocalRegAlloc {
public:
    // The arena holds the allocator's tables for its one run.
    LocalRegAlloc(MMF::Arena &arena, ICI::ProcessorSpecific *processor,
                  ICI::InstGenerator_LowCode *generator)
        : arena_(arena), processor_(processor), generator_(generator) {}

    void doLocalRegAlloc(ICI::CompilationUnit *unit);

private:
    MMF::Arena &arena_;
    ICI::ProcessorSpecific *processor_;
    ICI::InstGenerator_LowCode *generator_;
};

} // namespace QOR::LCG

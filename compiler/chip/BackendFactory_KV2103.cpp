// The chip factory's products that are built: the processor description of the selected mode.

#include "compiler/chip/BackendFactory_KV2103.h"

#include "compiler/chip/ProcessorSpecificKV2103.h"

namespace QOR::LCG::KV {

// The description itself is on the heap (the run deletes it); the arena holds its tables.
ICI::ProcessorSpecific *BackendFactory_KV2103::createProcessorSpecific(MMF::Arena &arena) {
    return new ICI::KV::ProcessorSpecificKV2103(arena, mode);
}

} // namespace QOR::LCG::KV

// The chip factory's products that are built: the processor description and the low-code
// instruction generator of the selected mode.

#include "compiler/chip/BackendFactory_KV2103.h"

#include "compiler/chip/InstGenerator_KV2103.h"
#include "compiler/chip/ProcessorSpecificKV2103.h"

#include <typeinfo>

namespace QOR::LCG::KV {

// The description itself is on the heap (the run deletes it); the arena holds its tables.
ICI::ProcessorSpecific *BackendFactory_KV2103::createProcessorSpecific(MMF::Arena &arena) {
    return new ICI::KV::ProcessorSpecificKV2103(arena, mode);
}

// The generator works on the chip's own description only; any other is a std::bad_cast.
ICI::InstGenerator_LowCode *
BackendFactory_KV2103::createLowCodeInstGenerator(ICI::ProcessorSpecific *processor) {
    auto *chip = dynamic_cast<ICI::KV::ProcessorSpecificKV2103 *>(processor);
    if (chip == nullptr)
        throw std::bad_cast();
    return new ICI::KV::InstGenerator_KV2103(mode, chip);
}

} // namespace QOR::LCG::KV

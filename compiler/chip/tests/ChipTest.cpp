// The run-long memory of the chip's tests.

#include "compiler/chip/tests/ChipTest.h"

namespace QOR::ICI::KV::Testing {

MMF::Arena &runArena() {
    static MMF::LinuxMemoryPool *heap = new MMF::LinuxMemoryPool();
    static MMF::ChunkPool *chunks = new MMF::ChunkPool(*heap, true, 4096);
    static MMF::Arena *arena = new MMF::Arena(*chunks);
    return *arena;
}

} // namespace QOR::ICI::KV::Testing

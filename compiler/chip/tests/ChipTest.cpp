// The run-long memory of the chip's tests.

#include "compiler/chip/tests/ChipTest.h"

namespace QOR::ICI::KV::Testing {

namespace {

// Both are made on the first call and never deleted, so no destructor runs at exit while an arena
// still points here; heap comes first because chunks is built on it.
MMF::ChunkPool &runChunks() {
    static MMF::LinuxMemoryPool *heap = new MMF::LinuxMemoryPool();
    static MMF::ChunkPool *chunks = new MMF::ChunkPool(*heap, true, 4096);
    return *chunks;
}

} // namespace

MMF::Arena &runArena() {
    static MMF::Arena *arena = new MMF::Arena(runChunks());
    return *arena;
}

MMF::Arena &otherArena() {
    static MMF::Arena *arena = new MMF::Arena(runChunks());
    return *arena;
}

} // namespace QOR::ICI::KV::Testing

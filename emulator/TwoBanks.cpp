// The emulated chip memory: its four areas, the boundaries between them and the access window.
#include "emulator/TwoBanks.h"

#include <algorithm>

// An odd bank size is rounded up, 5 to 6 for instance, so a pair whose even address is valid also
// has a valid high word. The sum is made in 64 bits and cannot wrap.
TwoBanks::TwoBanks(uint32_t bankSize) : size_(uint64_t(bankSize) + (bankSize & 1)) {
    const size_t total = size_t(size_) * 4;
    words_ = std::make_unique_for_overwrite<uint32_t[]>(total);
    std::fill_n(words_.get(), total, kFill);
    for (unsigned i = 0; i < 4; ++i)
        areas_[i] = words_.get() + size_t(size_) * i;
}

bool TwoBanks::fits(uint32_t address, uint64_t count) const {
    uint64_t offset;
    areaOf(address, offset);
    return offset + count <= size_;
}

// The top four bits of each register choose the boundary: 0 puts the local one at 0x10000, 15 at
// 0x80000000, which leaves local bank 1 empty.
void TwoBanks::setBoundaries(uint32_t lmicr, uint32_t gmicr) {
    const uint64_t local = uint64_t(0x10000) << (lmicr >> 28);
    const uint64_t global = 0x80000000u + (uint64_t(0x10000) << (gmicr >> 28));
    windowWords_ = 0;
    if (local != local_ || global != global_)
        ++layout_;
    local_ = local;
    global_ = global;
}

uint32_t *TwoBanks::locateOutsideWindow(uint32_t address) const {
    uint64_t offset;
    const unsigned area = areaOf(address, offset);
    // Throwing before the window fields change leaves the previous window usable.
    if (offset >= size_)
        throw kOutOfBoundsText;
    const uint64_t first = address - offset;
    const uint64_t next[4] = {local_, 0x80000000u, global_, uint64_t(1) << 32};
    windowFirst_ = first;
    windowWords_ = std::min(size_, next[area] - first);
    windowBase_ = areas_[area];
    return areas_[area] + offset;
}

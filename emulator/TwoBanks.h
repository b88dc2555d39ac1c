// The emulated chip memory: two local and two global banks of 32-bit words.
//
// The word address space splits into four areas: local bank 0 from 0 to the local boundary,
// local bank 1 up to 0x80000000, global bank 0 up to the global boundary and global bank 1 up to
// the end of the address space. Every area holds the same number of words (the bank size, made
// even); an address is valid when its offset from the start of its area is below that size. The
// boundaries move with the LMICR and GMICR registers; they are kept in 64 bits because the
// global boundary can lie at 0x100000000, past the last address.
//
// Accesses go first through a window: the valid addresses of the area used last, as one range
// of host words. A hit is one subtraction and one compare; a miss finds the area and moves the
// window there. Moving a boundary closes the window.
#pragma once

#include "emulator/KorchipErrors.h"

#include <cstdint>
#include <memory>

class TwoBanks {
public:
    static constexpr uint32_t kFill = 0xBBBBBBBBu;

    explicit TwoBanks(uint32_t bankSize);

    uint64_t bankSize() const { return size_; }

    [[gnu::always_inline]] uint32_t readWord(uint32_t address) const { return *locate(address); }
    [[gnu::always_inline]] void writeWord(uint32_t address, uint32_t value) {
        *locate(address) = value;
    }

    // A 64-bit pair at an even address: low word there, high word at the next address.
    uint64_t readPair(uint32_t address) const {
        if (address & 1)
            throw X64BIT_ACCESS_ON_ODD_ADDRESS();
        uint32_t low = readWord(address);
        return (uint64_t(readWord(address + 1)) << 32) | low;
    }
    void writePair(uint32_t address, uint32_t high, uint32_t low) {
        if (address & 1)
            throw X64BIT_ACCESS_ON_ODD_ADDRESS();
        uint32_t *lowWord = locate(address);
        uint32_t *highWord = locate(address + 1);
        *lowWord = low;
        *highWord = high;
    }

    // Whether `count` words from `address` lie inside the area of `address`.
    bool fits(uint32_t address, uint64_t count) const;

    // The storage of `count` words from `address` when they lie in one area, else null; lets a
    // device map chip memory into its host (the simulated board's shared window).
    uint32_t *storage(uint32_t address, uint64_t count) {
        uint64_t offset;
        unsigned area = areaOf(address, offset);
        return offset + count <= size_ ? areas_[area] + offset : nullptr;
    }

    // Moves the boundaries to those the two registers select.
    void setBoundaries(uint32_t lmicr, uint32_t gmicr);
    // Counts the moves of the boundaries, so that host pointers into memory are known stale.
    uint32_t layout() const { return layout_; }

private:
    [[gnu::always_inline]] uint32_t *locate(uint32_t address) const {
        const uint64_t offset = uint64_t(address) - windowFirst_;
        if (offset < windowWords_) [[likely]]
            return windowBase_ + offset;
        return locateOutsideWindow(address);
    }
    uint32_t *locateOutsideWindow(uint32_t address) const;
    unsigned areaOf(uint32_t address, uint64_t &offset) const {
        if (address < local_) {
            offset = address;
            return 0;
        }
        if (address < 0x80000000u) {
            offset = address - local_;
            return 1;
        }
        if (address < global_) {
            offset = address - 0x80000000u;
            return 2;
        }
        offset = address - global_;
        return 3;
    }

    uint64_t size_;
    std::unique_ptr<uint32_t[]> words_;
    uint32_t *areas_[4];
    uint64_t local_ = 0x40000000u;
    uint64_t global_ = 0xC0000000u;
    uint32_t layout_ = 0;
    // The window: addresses windowFirst_ to windowFirst_ + windowWords_ - 1 (a prefix of one
    // area that stops where the next area begins) are the words from windowBase_ on.
    mutable uint64_t windowFirst_ = 0;
    mutable uint64_t windowWords_ = 0;
    mutable uint32_t *windowBase_ = nullptr;
};

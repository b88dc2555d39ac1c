// The region a compilation unit places its DIEs and attributes in.
//
// A unit's tree is made of many small objects that live and die together, so they are carved
// out of large blocks one after another and released all at once, never one by one. Objects
// placed here must need no destructor.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class Dwarf_Arena {
public:
    Dwarf_Arena() = default;
    ~Dwarf_Arena() { release(); }
    Dwarf_Arena(const Dwarf_Arena &) = delete;
    Dwarf_Arena &operator=(const Dwarf_Arena &) = delete;

    // `size` bytes, aligned for any object, valid until `release`.
    void *allocate(size_t size) {
        size = (size + ALIGN - 1) & ~(ALIGN - 1);
        if (size > static_cast<size_t>(limit - next))
            grow(size);
        void *result = next;
        next += size;
        return result;
    }

    // Frees every block; what was placed here is gone.
    void release();
    // Makes the region empty but keeps its first block for what is placed next, so that a
    // region refilled again and again takes nothing more from the heap.
    void reset();

private:
    static constexpr size_t ALIGN = alignof(std::max_align_t);
    static constexpr size_t BLOCK = 64 * 1024;

    void grow(size_t size);

    std::vector<unsigned char *> blocks;
    unsigned char *next = nullptr;
    unsigned char *limit = nullptr;
};

// The blocks of a unit's region: taken from the heap as the region fills, returned together.

#include "tools/dump/dwarf/Arena.h"

#include <new>

void Dwarf_Arena::grow(size_t size) {
    // A request larger than a block gets a block of its own.
    size_t bytes = size > BLOCK ? size : BLOCK;
    blocks.reserve(blocks.size() + 1);
    auto *block = static_cast<unsigned char *>(::operator new(bytes));
    blocks.push_back(block);
    next = block;
    limit = block + bytes;
}

void Dwarf_Arena::release() {
    for (unsigned char *block : blocks)
        ::operator delete(block);
    blocks.clear();
    next = nullptr;
    limit = nullptr;
}

void Dwarf_Arena::reset() {
    if (blocks.empty())
        return;
    for (size_t i = 1; i < blocks.size(); ++i)
        ::operator delete(blocks[i]);
    blocks.resize(1);
    // The first block holds at least BLOCK bytes; those are used again.
    next = blocks[0];
    limit = blocks[0] + BLOCK;
}

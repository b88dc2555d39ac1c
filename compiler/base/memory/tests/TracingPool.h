// A memory pool for tests: it takes its blocks from a LinuxMemoryPool, records the live ones with
// their sizes so that a test can see which chunks a region takes and gives back (and whether an
// address lies in one), and can be told to fail.
#pragma once

#include "compiler/base/memory/Memory.h"

#include <algorithm>
#include <cstddef>
#include <new>
#include <vector>

namespace QOR::MMF::testing {

class TracingPool : public MemoryPool {
public:
    struct Block {
        const std::byte *start;
        std::size_t size;
    };

    void *allocate(std::size_t size, bool zero) override {
        if (failing)
            throw std::bad_alloc();
        void *block = heap_.allocate(size, zero);
        live.push_back({static_cast<const std::byte *>(block), size});
        return block;
    }

    void deallocate(void *block) override {
        auto found = std::find_if(live.begin(), live.end(),
                                  [block](const Block &b) { return b.start == block; });
        if (found != live.end())
            live.erase(found);
        heap_.deallocate(block);
    }

    // Whether the bytes [p, p + size) lie inside one live block.
    bool holds(const void *p, std::size_t size = 1) const {
        auto address = static_cast<const std::byte *>(p);
        return std::any_of(live.begin(), live.end(), [&](const Block &b) {
            return address >= b.start && address + size <= b.start + b.size;
        });
    }

    std::vector<Block> live; // in allocation order
    bool failing = false;

private:
    LinuxMemoryPool heap_;
};

} // namespace QOR::MMF::testing

// Memory pools, chunk pools, arenas and stack allocators.
//
// Each allocator rounds a request to the alignment before anything else and bumps the used count
// of its newest chunk; a request that does not fit opens a new chunk of the chunk size, or of twice
// the rounded request when that is larger, so that small requests after a large one continue in
// the same chunk. The rest of an abandoned chunk is never searched again.
#include "compiler/base/memory/Memory.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include <sys/mman.h>
#include <unistd.h>

namespace QOR::MMF {

namespace {

constexpr std::size_t MAX_COUNT = std::numeric_limits<uint32_t>::max();

// The request rounded to the alignment; it must stay a 32-bit count.
std::size_t roundRequest(std::size_t size) {
    if (size > MAX_COUNT)
        throw std::bad_alloc();
    return align(size);
}

// Capacity of a new chunk for a rounded request n.
std::size_t newCapacity(std::size_t chunkSize, std::size_t n) {
    return chunkSize >= n ? chunkSize : 2 * n;
}

// Bumps the chunk's used count by the rounded request n, which fits.
void *take(Chunk *chunk, std::size_t n, bool zero) {
    std::byte *result = chunk->payload() + chunk->used;
    chunk->used += static_cast<uint32_t>(n);
    if (zero)
        std::memset(result, 0, n);
    return result;
}

bool fits(const Chunk *chunk, std::size_t n) {
    return chunk != nullptr && chunk->used + n <= chunk->capacity;
}

// Hands the whole pages of what a free chunk's users wrote back to the system. What a chunk held
// is dead once it is free; without this every page any arena ever touched in a recycled chunk
// stays resident, and a chunk that comes back touched to a new depth each time grows the
// process by that much. The chunk header's page and pages the payload shares with memory beyond
// the chunk are kept; a reused page comes back zero-filled.
void dropPages(Chunk *chunk) {
    static const auto page = uintptr_t(sysconf(_SC_PAGESIZE));
    const auto payload = reinterpret_cast<uintptr_t>(chunk->payload());
    const uintptr_t first = (payload + page - 1) & ~(page - 1);
    const uintptr_t residentEnd = (payload + chunk->resident + page - 1) & ~(page - 1);
    const uintptr_t chunkEnd = (payload + chunk->capacity) & ~(page - 1);
    const uintptr_t last = std::min(residentEnd, chunkEnd);
    if (last > first)
        madvise(reinterpret_cast<void *>(first), last - first, MADV_DONTNEED);
    chunk->resident = 0;
}

} // namespace

void *align(void *address) {
    auto value = reinterpret_cast<uintptr_t>(address);
    return reinterpret_cast<void *>((value + ALIGNMENT - 1) & ~uintptr_t(ALIGNMENT - 1));
}

MemoryPool *MemoryPool::createDefault() { return new LinuxMemoryPool(); }

LinuxMemoryPool::~LinuxMemoryPool() {
    for (auto block = blocks_.rbegin(); block != blocks_.rend(); ++block)
        std::free(*block);
}

void *LinuxMemoryPool::allocate(std::size_t size, bool zero) {
    // malloc's blocks are aligned for max_align_t; asking for at least one byte keeps a zero-size
    // request from looking like a failure.
    void *block = std::malloc(size != 0 ? size : 1);
    if (block == nullptr)
        throw std::bad_alloc();
    try {
        blocks_.push_back(block);
    } catch (...) {
        std::free(block);
        throw;
    }
    if (zero)
        std::memset(block, 0, size);
    return block;
}

void LinuxMemoryPool::deallocate(void *block) {
    auto found = std::find(blocks_.begin(), blocks_.end(), block);
    if (found == blocks_.end())
        return;
    std::free(block);
    blocks_.erase(found);
}

Chunk *Chunk::create(MemoryPool &pool, std::size_t capacity, Chunk *next) {
    if (capacity > MAX_COUNT)
        throw std::bad_alloc();
    // The header is a whole number of alignment units and the capacities of stack and fixed
    // allocators are aligned, so their blocks need no further rounding.
    void *block = pool.allocate(CHUNK_HEADER_SIZE + capacity, false);
    return new (block) Chunk{next, static_cast<uint32_t>(capacity), 0, 0};
}

void Chunk::freeChain(MemoryPool &pool, Chunk *chain) {
    while (chain != nullptr) {
        Chunk *next = chain->next;
        pool.deallocate(chain);
        chain = next;
    }
}

ChunkPool::ChunkPool(MemoryPool &pool, bool owns, unsigned chunkSize)
    : pool_(pool), chunkSize_(chunkSize), owns_(owns) {}

ChunkPool::~ChunkPool() {
    if (owns_)
        releaseUnusedChunk();
}

ChunkPool::Chunk *ChunkPool::getChunk(std::size_t size) {
    std::size_t n = roundRequest(size);
    if (freeList_ != nullptr) {
        if (freeList_->capacity >= n) {
            Chunk *chunk = freeList_;
            freeList_ = chunk->next;
            return chunk;
        }
        for (Chunk *before = freeList_; before->next != nullptr; before = before->next) {
            Chunk *chunk = before->next;
            if (chunk->capacity >= n) {
                before->next = chunk->next;
                return chunk;
            }
        }
    }
    return Chunk::create(pool_, newCapacity(chunkSize_, n), nullptr);
}

void ChunkPool::releaseChunk(Chunk *chain) {
    if (chain == nullptr)
        return;
    Chunk *last = chain;
    int count = 1;
    for (;; last = last->next, ++count) {
        last->resident = std::max(last->resident, last->used);
        last->used = 0;
        if (last->next == nullptr)
            break;
    }
    last->next = freeList_;
    freeList_ = chain;
    // The chunks this pushed out of the warm head of the list.
    Chunk *cold = freeList_;
    for (int i = 0; cold != nullptr && i < hotChunks; ++i)
        cold = cold->next;
    for (; cold != nullptr && count > 0; cold = cold->next, --count)
        if (cold->resident != 0)
            dropPages(cold);
}

void ChunkPool::releaseUnusedChunk() {
    Chunk::freeChain(pool_, freeList_);
    freeList_ = nullptr;
}

Arena::~Arena() { chunkPool_.releaseChunk(current_); }

void *Arena::allocate(std::size_t size, bool zero) {
    std::size_t n = roundRequest(size);
    if (!fits(current_, n)) {
        Chunk *chunk = chunkPool_.getChunk(n);
        chunk->next = current_;
        current_ = chunk;
    }
    return take(current_, n, zero);
}

void Arena::setMark() {
    Chunk *chunk = chunkPool_.getChunk(0);
    chunk->next = current_;
    current_ = chunk;
    mark_ = chunk;
}

void Arena::releaseMarked() {
    if (mark_ == nullptr)
        return;
    Chunk *head = current_;
    current_ = mark_->next;
    mark_->next = nullptr;
    chunkPool_.releaseChunk(head);
    mark_ = nullptr;
}

StackAlloc::StackAlloc(MemoryPool &pool, bool owns, unsigned chunkSize)
    : pool_(pool), chunkSize_(align(chunkSize)), owns_(owns) {}

StackAlloc::~StackAlloc() {
    if (owns_)
        Chunk::freeChain(pool_, current_);
}

void *StackAlloc::allocate(std::size_t size, bool zero) {
    std::size_t n = roundRequest(size);
    if (!fits(current_, n))
        current_ = Chunk::create(pool_, newCapacity(chunkSize_, n), current_);
    return take(current_, n, zero);
}

void *ArenaObject::operator new(std::size_t size, Arena &arena) {
    return arena.allocate(size, false);
}

} // namespace QOR::MMF

// Memory regions of the compiler: raw pools, chunk pools, arenas and bump allocators.
//
// Every layer of the compiler places its objects in regions that are released wholesale instead
// of freeing objects one by one. From raw memory up: a MemoryPool hands out heap blocks and frees
// what is left when it goes; a ChunkPool recycles chunks between short-lived arenas; an Arena
// bump-allocates in chunks from a ChunkPool and can drop everything since one mark; StackAlloc
// bump-allocates in chunks straight from a MemoryPool; FixedAlloc<N> hands out N-byte cells with a
// free list. No region runs destructors of what is placed in it.
//
// Every size and address handed out is a multiple of alignof(std::max_align_t), so any object of
// fundamental alignment can be placed at it. Sizes are 32-bit counts: a request whose rounded size
// (or chunk) does not fit one throws std::bad_alloc, as does an exhausted heap; a failing call
// leaves the region as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>
#include <vector>

namespace QOR::MMF {

constexpr std::size_t ALIGNMENT = alignof(std::max_align_t);

// The size rounded up to a multiple of ALIGNMENT.
constexpr std::size_t align(std::size_t size) { return (size + ALIGNMENT - 1) & ~(ALIGNMENT - 1); }

// The address rounded up to a multiple of ALIGNMENT.
void *align(void *address);

// A source of raw blocks. Destroying a pool frees every block it still holds.
class MemoryPool {
public:
    virtual ~MemoryPool() = default;

    // A block of at least size bytes, zero-filled when zero is true.
    virtual void *allocate(std::size_t size, bool zero) = 0;
    virtual void deallocate(void *block) = 0;

    // A new LinuxMemoryPool; the caller owns it and deletes it through this class.
    static MemoryPool *createDefault();
};

// Blocks from the C library's heap, with the list of live blocks in allocation order.
class LinuxMemoryPool : public MemoryPool {
public:
    LinuxMemoryPool() = default;
    LinuxMemoryPool(const LinuxMemoryPool &) = delete;
    LinuxMemoryPool &operator=(const LinuxMemoryPool &) = delete;
    ~LinuxMemoryPool() override;

    void *allocate(std::size_t size, bool zero) override;
    // Frees a block of this pool; an address the pool does not hold is ignored.
    void deallocate(void *block) override;

private:
    std::vector<void *> blocks_;
};

// The header of every chunk, whichever region holds it. The payload follows at the first aligned
// boundary after the header.
struct Chunk {
    Chunk *next;       // the next chunk of the chain or free list holding this one
    uint32_t capacity; // payload bytes
    uint32_t used;     // payload bytes handed out
    uint32_t resident; // payload bytes whose pages may still be held by the process

    // A chunk of the given payload capacity taken from the pool, not zero-filled, with used = 0.
    static Chunk *create(MemoryPool &pool, std::size_t capacity, Chunk *next);
    // Gives every chunk of the chain back to the pool, in chain order.
    static void freeChain(MemoryPool &pool, Chunk *chain);

    std::byte *payload();
};

constexpr std::size_t CHUNK_HEADER_SIZE = align(sizeof(Chunk));

inline std::byte *Chunk::payload() {
    return reinterpret_cast<std::byte *>(this) + CHUNK_HEADER_SIZE;
}

// Hands out chunks from a MemoryPool and keeps the chunks that arenas give back on a free list,
// last released first reused. Only the first hotChunks of the free list keep the pages their
// users wrote: a chunk pushed further down gives them back to the system, so that free chunks
// cost no memory while the ones about to be reused stay warm.
class ChunkPool {
public:
    using Chunk = MMF::Chunk;

    static constexpr int hotChunks = 16;

    // chunkSize is the capacity of a new chunk; owns makes the destructor give the free chunks
    // back to the pool (otherwise they stay with the pool until it goes).
    ChunkPool(MemoryPool &pool, bool owns, unsigned chunkSize);
    ChunkPool(const ChunkPool &) = delete;
    ChunkPool &operator=(const ChunkPool &) = delete;
    ~ChunkPool();

    // A chunk with room for the rounded size: the first free chunk large enough, else a new one
    // of the chunk size, or of twice the rounded size when that is larger. Its used count is 0;
    // its next field is the caller's to set.
    Chunk *getChunk(std::size_t size);
    // Puts a whole chain (up to a null next) onto the free list, used counts reset.
    void releaseChunk(Chunk *chain);
    // Gives every free chunk back to the MemoryPool.
    void releaseUnusedChunk();

private:
    MemoryPool &pool_;
    std::size_t chunkSize_;
    bool owns_;
    Chunk *freeList_ = nullptr;
};

// Bump allocation in chunks from a ChunkPool, with one mark: releaseMarked gives back everything
// allocated since setMark. The chunks go back to the ChunkPool's free list when the arena goes.
class Arena {
public:
    explicit Arena(ChunkPool &pool) : chunkPool_(pool) {}
    Arena(const Arena &) = delete;
    Arena &operator=(const Arena &) = delete;
    ~Arena();

    void *allocate(std::size_t size, bool zero);
    void deallocate(void *) {}

    // Starts a fresh chunk and remembers it; a second call replaces the mark, leaving the earlier
    // mark chunk in the chain as an ordinary chunk.
    void setMark();
    // Without a mark does nothing; otherwise returns the chunks from the newest down to the mark
    // and clears it. Memory allocated before setMark stays valid.
    void releaseMarked();

    ChunkPool &getChunkPool() const { return chunkPool_; }

private:
    ChunkPool &chunkPool_;
    Chunk *current_ = nullptr; // newest chunk; the chain runs to the oldest
    Chunk *mark_ = nullptr;
};

// Bump allocation in chunks taken straight from a MemoryPool; single objects are never freed.
class StackAlloc {
public:
    using Chunk = MMF::Chunk;

    // The chunk size is rounded up; owns makes the destructor give the chunks back to the pool.
    StackAlloc(MemoryPool &pool, bool owns, unsigned chunkSize);
    StackAlloc(const StackAlloc &) = delete;
    StackAlloc &operator=(const StackAlloc &) = delete;
    ~StackAlloc();

    void *allocate(std::size_t size, bool zero);
    void deallocate(void *) {}

    MemoryPool &getPool() const { return pool_; }

private:
    MemoryPool &pool_;
    Chunk *current_ = nullptr;
    std::size_t chunkSize_;
    bool owns_;
};

// Cells of N bytes in chunks from a MemoryPool, with a free list of given-back cells (the last
// given back is the first reused). N must be a multiple of the alignment so that every cell is
// aligned and can hold the free-list link.
template <std::size_t N> class FixedAlloc {
    static_assert(N > 0 && N % ALIGNMENT == 0, "FixedAlloc cells must be whole alignment units");

public:
    using Chunk = MMF::Chunk;

    // The chunk size is rounded up, and raised to N when smaller, so that a chunk holds a cell.
    FixedAlloc(MemoryPool &pool, bool owns, unsigned chunkSize)
        : pool_(pool), chunkSize_(align(chunkSize) < N ? N : align(chunkSize)), owns_(owns) {}
    FixedAlloc(const FixedAlloc &) = delete;
    FixedAlloc &operator=(const FixedAlloc &) = delete;

    ~FixedAlloc() {
        if (owns_)
            Chunk::freeChain(pool_, current_);
    }

    // One N-byte cell whatever the size asked for; zero fills only the size asked for.
    void *allocate(std::size_t size, bool zero) {
        if (size > N)
            throw std::out_of_range("FixedAlloc<N>::allocate: too large memory block!");
        void *block;
        if (freeList_ != nullptr) {
            block = freeList_;
            freeList_ = freeList_->next;
        } else {
            if (current_ == nullptr || current_->used + N > current_->capacity)
                current_ = Chunk::create(pool_, chunkSize_, current_);
            block = current_->payload() + current_->used;
            current_->used += N;
        }
        if (zero)
            std::memset(block, 0, size);
        return block;
    }

    // Puts the cell on the free list; null is ignored.
    void deallocate(void *block) {
        if (block != nullptr)
            freeList_ = new (block) FreeCell{freeList_};
    }

private:
    struct FreeCell {
        FreeCell *next;
    };

    MemoryPool &pool_;
    Chunk *current_ = nullptr;
    FreeCell *freeList_ = nullptr;
    std::size_t chunkSize_;
    bool owns_;
};

// Base of classes whose objects are created in an arena: new (arena) T(...). The memory is not
// zero-filled, and it comes back only with the arena. Such classes have no usual operator delete,
// so they cannot be deleted (nor have virtual destructors).
class ArenaObject {
public:
    ArenaObject() = default;

    static void *operator new(std::size_t size, Arena &arena);
    // Runs only when a constructor throws inside new (arena); the bytes stay in the arena.
    static void operator delete(void *, Arena &) noexcept {}
};

// An arena object that remembers the arena it was built with, so that its members can allocate
// more memory there.
class ArenaObjectComplex : public ArenaObject {
public:
    explicit ArenaObjectComplex(Arena &arena) : arena_(&arena) {}

    Arena &getArena() const { return *arena_; }

private:
    Arena *arena_;
};

} // namespace QOR::MMF

// The tree container: its pool, tree memory and node allocator, the root node and file-scope
// block it starts with, the kernels' types descriptions and the debug-message hook.

#include "compiler/tree/TTT.h"

#include "compiler/tree/BlockTables.h"
#include "compiler/tree/FileNames.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/TypeElem.h"
#include "compiler/tree/TypesDescription.h"

#include <cassert>

namespace QOR::IRI {

// Sets up and tears down the storage of one tree and answers for its kernel descriptions.
// Construction builds the pool, the two allocators on it and then, with the new tree made current,
// the bucket arrays, the fundamental types and the starting nodes. Destruction makes the tree
// current again, since its cleanup calls take no tree argument. Descriptions pushed out of the
// kernel table move to a second list, so pointers handed out earlier stay valid.
TTT *TTT::current_ttt = nullptr;
DebugMessageHook DebugMessage = nullptr;

namespace {

constexpr unsigned TREE_MEMORY_CHUNK = 4194304;
constexpr unsigned NODE_CHUNK = 262144;
constexpr unsigned FILE_NAMES_HINT = 1024;

template <class T> T **zeroedBuckets(TTT &tree, unsigned count) {
    return static_cast<T **>(tree.getAlloc()->allocate(count * sizeof(T *), true));
}

} // namespace

class TTT::NodeAllocator : public MMF::FixedAlloc<MMF::align(sizeof(Node))> {
public:
    using FixedAlloc::FixedAlloc;
};

uint64_t TTT::nextSerial() {
    // The first serial is 1, which leaves 0 free to mean no tree.
    static uint64_t last = 0;
    return ++last;
}

TTT::TTT()
    : pool_(MMF::MemoryPool::createDefault()),
      treeMemory_(std::make_unique<MMF::StackAlloc>(*pool_, false, TREE_MEMORY_CHUNK)),
      nodeAlloc_(std::make_unique<NodeAllocator>(*pool_, false, NODE_CHUNK)) {
    LockCurrentTTT lock(this);
    typeBuckets_ = zeroedBuckets<TypeElem>(*this, TYPE_HASH_BUCKETS);
    baseDerivedBuckets_ = zeroedBuckets<BDHashElem>(*this, BASE_DERIVED_BUCKETS);
    nameBuckets_ = zeroedBuckets<XSYM>(*this, NAME_HASH_BUCKETS);
    makeFundamentalTypes(&fundamentalTypes_);
    root_ = CreateNode(N_START);
    rootBlock_ = CreateBlockTables(nullptr, false);
    fileNames_ = CreateFileNames(FILE_NAMES_HINT);
}

TTT::~TTT() {
    TTT *previous = get_ttt();
    set_ttt(this);
    destroyFundamentalTypes(fundamentalTypes_);
    DestroyFileNames(fileNames_);
    kernels_.clear();
    retired_.clear();
    // A tree that was current must not stay so, as the pointer would dangle once the members are
    // gone.
    set_ttt(previous == this ? nullptr : previous);
}

Node *TTT::createNode() { return static_cast<Node *>(nodeAlloc_->allocate(sizeof(Node), false)); }

void TTT::deleteNode(Node *node) { nodeAlloc_->deallocate(node); }

void TTT::setNKernel(int n) {
    assert(n >= 0);
    for (auto &description : kernels_)
        if (description != nullptr)
            retired_.push_back(std::move(description));
    kernels_.clear();
    // With asserts compiled out, a negative n still gives an empty table rather than a huge size.
    kernels_.resize(n > 0 ? std::size_t(n) : 0);
}

TypesDescription *TTT::getTypesDescription() const { return getTypesDescription(0); }

TypesDescription *TTT::getTypesDescription(int k) const {
    if (k < 0 || std::size_t(k) >= kernels_.size())
        return nullptr;
    return kernels_[std::size_t(k)].get();
}

void TTT::setTypesDescription(TypesDescription *d, int k) {
    assert(k >= 0);
    if (std::size_t(k) >= kernels_.size())
        kernels_.resize(std::size_t(k) + 1);
    auto &slot = kernels_[std::size_t(k)];
    // Storing the pointer already held must change nothing: retiring it and then resetting the
    // slot to it would give it two owners and delete it twice.
    if (slot.get() == d)
        return;
    if (slot != nullptr)
        retired_.push_back(std::move(slot));
    slot.reset(d);
}

void Message(int level, const char *format, ...) {
    if (DebugMessage == nullptr)
        return;
    va_list args;
    va_start(args, format);
    DebugMessage(level, format, args);
    va_end(args);
}

} // namespace QOR::IRI

// The container of one translation unit's intermediate tree, and the current tree.
//
// A TTT owns all memory its tree uses: a memory pool, the tree memory (a stack allocator on that
// pool) and the node allocator (fixed cells of one node each). Nothing in it is freed piece by
// piece; deleted nodes go back to the node allocator's free list and are reused.
//
// Every free function of the tree works on the process-wide current tree. Code that holds a tree
// which may not be current makes it current for the span of an operation with LockCurrentTTT.
#pragma once

#include "compiler/base/memory/Memory.h"

#include <cstdarg>
#include <cstdint>
#include <memory>
#include <vector>

namespace QOR::FTB {
class FileTable;
}

namespace QOR::IRI {

struct Node;
struct BlockTables;
struct XSYM;
struct BDHashElem;
class TypeElem;
class Btype;
class TypesDescription;

// Bucket counts of the tree's hash tables.
constexpr unsigned TYPE_HASH_BUCKETS = 2001;
constexpr unsigned BASE_DERIVED_BUCKETS = 701;
constexpr unsigned NAME_HASH_BUCKETS = 7000;

class TTT {
public:
    // An empty tree: root START node, file-scope block, empty file-name table, the fundamental
    // types. The tree that was current before stays current.
    TTT();
    TTT(const TTT &) = delete;
    TTT &operator=(const TTT &) = delete;
    // Frees the whole tree; when it was current, no tree is current afterwards.
    virtual ~TTT();

    // One uninitialised node cell; only CreateNode calls it.
    virtual Node *createNode();
    // Puts a node cell back on the node allocator's free list.
    virtual void deleteNode(Node *node);

    static TTT *get_ttt() { return current_ttt; }
    static void set_ttt(TTT *tree) { current_ttt = tree; }
    void set_ttt() { current_ttt = this; }

    // A number no other tree of the process has had, so that a cache of tree memory can tell a
    // new tree from an old one at the same address.
    uint64_t serial() const { return serial_; }

    MMF::StackAlloc *getAlloc() { return treeMemory_.get(); }
    // n bytes of tree memory, not zero-filled.
    void *Alloc(unsigned n) { return treeMemory_->allocate(n, false); }
    // Tree memory is released only with the tree.
    void Dealloc(void *) {}

    // Processor kernels and their types descriptions. The tree owns every description it holds.
    int nKernel() const { return static_cast<int>(kernels_.size()); }
    // A new table of n empty entries. Descriptions of a previous table stay alive (callers may
    // still hold them) until the tree goes.
    void setNKernel(int n);
    // Kernel 0's description, or null while there is none.
    TypesDescription *getTypesDescription() const;
    // Kernel k's description; null for a kernel the tree does not describe.
    TypesDescription *getTypesDescription(int k) const;
    // Stores d as kernel k's description, creating the table (or growing it to k + 1 kernels)
    // when needed. A description it replaces is kept until the tree goes.
    void setTypesDescription(TypesDescription *d, int k);

    Node *getRoot() const { return root_; }
    void setRoot(Node *root) { root_ = root; }
    BlockTables *getRootBlock() const { return rootBlock_; }
    void setRootBlock(BlockTables *block) { rootBlock_ = block; }
    FTB::FileTable *getFileNames() const { return fileNames_; }

    // The bucket arrays of the type table, the base/derived relation and the identifier table.
    TypeElem **getTypeBuckets() const { return typeBuckets_; }
    BDHashElem **getBaseDerivedBuckets() const { return baseDerivedBuckets_; }
    XSYM **getNameBuckets() const { return nameBuckets_; }
    // The 25 fundamental types, indexed by their code.
    Btype *getFundamentalTypes() const { return fundamentalTypes_; }

    // Number of nodes created so far; nextNodeNumber counts one more and answers it.
    int32_t getNodeCounter() const { return nodeCounter_; }
    int32_t nextNodeNumber() { return ++nodeCounter_; }
    // A tree rebuilt from a stored image goes on numbering where the stored tree stopped.
    void setNodeCounter(int32_t counter) { nodeCounter_ = counter; }
    // The same for the objects of the blocks, which are ordered by it where order by identity
    // is wanted (an order of addresses would change from run to run).
    int32_t nextObjectNumber() { return ++objectCounter_; }

    // Source language (1 and 2 C dialects, 3 C++) and compatibility level of the unit.
    int32_t getDialect() const { return dialect_; }
    void setDialect(int32_t dialect) { dialect_ = dialect; }
    int32_t getCompatibilityLevel() const { return compatibilityLevel_; }
    void setCompatibilityLevel(int32_t level) { compatibilityLevel_ = level; }

    static TTT *current_ttt;

private:
    using Descriptions = std::vector<std::unique_ptr<TypesDescription>>;
    class NodeAllocator; // fixed cells of one node record each

    // Declared in construction order: the allocators go before their pool.
    std::unique_ptr<MMF::MemoryPool> pool_;
    std::unique_ptr<MMF::StackAlloc> treeMemory_;
    std::unique_ptr<NodeAllocator> nodeAlloc_;
    Node *root_ = nullptr;
    BlockTables *rootBlock_ = nullptr;
    FTB::FileTable *fileNames_ = nullptr;
    TypeElem **typeBuckets_ = nullptr;
    BDHashElem **baseDerivedBuckets_ = nullptr;
    XSYM **nameBuckets_ = nullptr;
    Btype *fundamentalTypes_ = nullptr;
    static uint64_t nextSerial();
    uint64_t serial_ = nextSerial();
    int32_t nodeCounter_ = 0;
    int32_t objectCounter_ = 0;
    int32_t dialect_ = 0;
    int32_t compatibilityLevel_ = 0;
    Descriptions kernels_;
    Descriptions retired_; // descriptions of replaced tables and entries
};

// Makes a tree current for its own lifetime and restores the previously current tree.
class LockCurrentTTT {
public:
    explicit LockCurrentTTT(TTT *tree) : previous_(TTT::get_ttt()) { TTT::set_ttt(tree); }
    LockCurrentTTT(const LockCurrentTTT &) = delete;
    LockCurrentTTT &operator=(const LockCurrentTTT &) = delete;
    ~LockCurrentTTT() { TTT::set_ttt(previous_); }

private:
    TTT *previous_;
};

// The debug-message hook of the tree's dumps; null unless a debugging client installs one.
using DebugMessageHook = void (*)(int level, const char *format, va_list args);
extern DebugMessageHook DebugMessage;

// Passes a debug message to the hook; does nothing while no hook is installed.
void Message(int level, const char *format, ...) __attribute__((format(printf, 2, 3)));

} // namespace QOR::IRI

// The control-flow graph of one function: blocks of instructions, each instruction a bundle of
// operations issued together, directed edges between the blocks, the counter that hands out
// virtual registers, and the block orders that the analyses walk.
//
// A graph lives in an arena of its own on the run's chunk pool; everything of it is placed there
// and never freed one by one. A graph is discarded with CFG::discard, which runs the graph's
// destructor while its arena still holds it and then releases the arena. Deletion is lazy: passes
// clear the critical mark of dead operations, and CopyCFG compacts the graph into a fresh arena.
// The labels naming the blocks are expressions of the function's expression table, which outlives
// any one graph of the function.

#pragma once

#include "compiler/base/memory/Allocator.h"
#include "compiler/base/memory/Memory.h"
#include "compiler/ici/Handles.h"
#include "compiler/ici/Operation.h"

#include <cstdint>
#include <list>
#include <ostream>
#include <vector>

namespace QOR::ICI {

class Block;
class CFG;
class DomNode;
class DominatorData;
class ExprTab;
class Function;
class InstGenerator;

enum EdgeType { edgeNormal = 1, edgeAbnormal = 2, edgeImpossible = 3 };

// The per-block, per-edge and per-instruction records that passes attach; the bases hold nothing.
class AnnotationBlock {};
class AnnotationEdge {};
class AnnotationInstruction {};

class Edge : public MMF::ArenaObject {
public:
    Edge(Block *from, Block *to, EdgeType edgeType) : source(from), target(to), type(edgeType) {}

    Block *source;
    Block *target;
    bool backEdge = false;
    EdgeType type;
    AnnotationEdge *annotation = nullptr;
    // The graph's count of edges made before this one: orders of edges follow creation.
    uint32_t serial = 0;
};

template <class T> using ArenaList = std::list<T, MMF::Allocator<T, MMF::Arena>>;
template <class T> using ArenaVector = std::vector<T, MMF::Allocator<T, MMF::Arena>>;

class Instruction : public MMF::ArenaObject {
public:
    explicit Instruction(MMF::Arena &arena) : operations_(arena) {}
    // Holds copies of the critical operations only, in order, and no annotation.
    Instruction(const Instruction &other, MMF::Arena &arena);
    Instruction &operator=(const Instruction &) = delete;

    OperationList &operationList() { return operations_; }
    const OperationList &operationList() const { return operations_; }
    Operation *firstOperation() const { return operations_.front(); }
    int numOps() const { return int(operations_.size()); }

    // The first occurrence is replaced (unlinked); false when the operation is not here.
    bool replaceOperation(Operation *old, Operation *replacement);
    bool deleteOperation(Operation *operation);
    // At least one operation is critical.
    bool isCritical() const;

    AnnotationInstruction *getAnnotation() const { return annotation_; }
    void setAnnotation(AnnotationInstruction *annotation) { annotation_ = annotation; }

    // The operations' lines separated by " || ".
    void dump(std::ostream &out, const ExprTab *table, CommentsOutputState *state) const;

private:
    OperationList operations_;
    AnnotationInstruction *annotation_ = nullptr;
};

using InstructionList = ArenaList<Instruction *>;
using InstIterator = InstructionList::iterator;
using EdgeList = ArenaList<Edge *>;
using LabelList = ArenaList<Expr>;

class Block : public MMF::ArenaObject {
public:
    Block(MMF::Arena &arena, CFG *cfg);
    // For CopyCFG: keeps the numbers, the visited mark, the build index and the empty flag; no
    // labels, edges, dominator nodes or annotation; copies the critical instructions, after
    // marking the first operation of the first instruction critical so that the nop stays.
    Block(const Block &other, MMF::Arena &arena);
    Block &operator=(const Block &) = delete;

    CFG *getCFG() const { return cfg_; }
    void setCFG(CFG *cfg) { cfg_ = cfg; }
    const LabelList &getLabels() const { return labels_; }
    // No expression (0) for a block without labels, such as the start and end blocks.
    Expr getFirstLabel() const { return labels_.empty() ? 0 : labels_.front(); }
    InstructionList &instructionList() { return instructions_; }
    const InstructionList &instructionList() const { return instructions_; }
    EdgeList &predEdges() { return predEdges_; }
    const EdgeList &predEdges() const { return predEdges_; }
    EdgeList &succEdges() { return succEdges_; }
    const EdgeList &succEdges() const { return succEdges_; }

    // Depth-first numbers from 1 and the size of the depth-first subtree; 32 bits, so that
    // graphs of more than 65,535 blocks number correctly.
    uint32_t preIndex() const { return preIndex_; }
    uint32_t postIndex() const { return postIndex_; }
    uint32_t descendants() const { return descendants_; }
    void setPreIndex(uint32_t n) { preIndex_ = n; }
    void setPostIndex(uint32_t n) { postIndex_ = n; }
    void setDescendants(uint32_t n) { descendants_ = n; }

    bool isVisited() const { return visited_; }
    void setVisited(bool visited) { visited_ = visited; }
    DomNode *getDomNode() const { return domNode_; }
    void setDomNode(DomNode *node) { domNode_ = node; }
    DomNode *getPostDomNode() const { return postDomNode_; }
    void setPostDomNode(DomNode *node) { postDomNode_ = node; }
    AnnotationBlock *getAnnotation() const { return annotation_; }
    void setAnnotation(AnnotationBlock *annotation) { annotation_ = annotation; }
    int index() const { return buildIndex_; }
    void setIndex(int index) { buildIndex_ = index; }
    bool isEmpty() const { return empty_; }
    void setEmpty(bool empty) { empty_ = empty; }

    // Inserts before the position and clears the empty flag.
    InstIterator insertInstruction(InstIterator position, Instruction *instruction);
    // A label already in the list is bound to this block; a new one is only appended (the
    // label's creator binds it).
    void addBlockLabel(Expr label);
    // The first instruction holding a jump or return (critical when onlyCritical); the end of
    // the list when there is none.
    InstIterator jumpInstruction(bool onlyCritical);
    // From position on (advanced to where the search stops): the first critical jump or return
    // that names the label among its constants; a null label is named by any constant.
    Operation *findJump(Expr label, InstIterator &position);
    bool isOnlyJump() const;

    void dump(std::ostream &out, CommentsOutputState *state) const;
    void dumpBlockName(std::ostream &out) const;
    void dumpLabels(std::ostream &out) const;
    void dumpEdges(std::ostream &out) const;
    void dumpInstructions(std::ostream &out, CommentsOutputState *state) const;
    // The labels as the dump's "Block labels:" line writes them.
    void showLabels(std::ostream &out) const;

private:
    friend class CFG;

    CFG *cfg_;
    LabelList labels_;
    InstructionList instructions_;
    EdgeList predEdges_;
    EdgeList succEdges_;
    uint32_t preIndex_ = 0;
    uint32_t postIndex_ = 0;
    uint32_t descendants_ = 0;
    bool visited_ = false;
    DomNode *domNode_ = nullptr;
    DomNode *postDomNode_ = nullptr;
    AnnotationBlock *annotation_ = nullptr;
    int buildIndex_ = 0;
    bool empty_ = true;
};

// Whether the operation names the label among its constants; a null label is named by any
// constant.
bool haveLabel(const Operation *operation, Expr label);

// The steps of makeOrder: marking every block from which the block can be reached, the
// depth-first numbering from a block (the count of blocks reached), and the back-edge flags of a
// block's successor edges.
void markBlocksBackward(Block *block);
int intOrderBlocks(Block *block, int &pre, int &post);
void classifyEdges(Block *block);

class CFG : public MMF::ArenaObjectComplex {
public:
    using BlockVector = ArenaVector<Block *>;

    // A new arena on the pool, the graph in it, then the start and the end block.
    static CFG *CreateCFG(MMF::ChunkPool &pool, InstGenerator &generator, Function *function);
    // A compacted copy in a new arena on the pool: critical operations only, each block's first
    // instruction kept, build indices, edge types and label bindings kept.
    static CFG *CopyCFG(MMF::ChunkPool &pool, const CFG &graph);
    // Runs the graph's destructor and then releases its arena, in which the graph lives.
    static void discard(CFG *graph);

    CFG(MMF::Arena &arena, Function *function);
    CFG(const CFG &) = delete;
    CFG &operator=(const CFG &) = delete;

    Function *getFunction() const { return function_; }
    Block *getStartBlock() const { return startBlock_; }
    Block *getEndBlock() const { return endBlock_; }

    Block *createEmptyBlock(InstGenerator &generator);
    Edge *addEdge(Block *from, Block *to, EdgeType type);
    // Every occurrence of the edge leaves its source's and its target's lists.
    void deleteEdge(Edge *edge);
    // The first edge from to to, if any.
    void deleteEdge(Block *from, Block *to);
    // False for a block that is not in the graph.
    bool removeBlock(Block *block);
    void swapBlocks(int a, int b);
    void newBlockOrder(std::vector<Block *> &order);

    int blocksCount() const { return int(blocks_.size()); }
    // Build index i, from 1.
    Block *getBlockByNum(int i) const { return blocks_[std::size_t(i - 1)]; }
    Block *findBlockByLabel(Expr label) const;

    void makeSourceOrder();
    Block *blockSourceOrder(int i) const { return sourceOrder_[std::size_t(i)]; }
    void clearVisited();

    // Depth-first numbering, unreachable-block removal, back edges and critical-edge splitting.
    int makeOrder();
    void findInfiniteLoops();
    void splitCriticalEdges(InstGenerator &generator);
    Block *blockPreorder(int i) const { return preorder_[std::size_t(i)]; }
    Block *blockPostOrder(int i) const { return postorder_[std::size_t(i)]; }
    Block *blockRPreorder(int i) const { return preorder_[std::size_t(blocksCount() - i + 1)]; }
    Block *blockRPostOrder(int i) const { return postorder_[std::size_t(blocksCount() - i + 1)]; }
    Block *blockOrder(int i) const { return blockRPostOrder(i); }
    BlockVector &preorderVector() { return preorder_; }
    BlockVector &postorderVector() { return postorder_; }

    // Dominator and post-dominator trees with their frontiers.
    bool calculateDominators();
    bool calculatePostDominators();
    // The frontier steps, children before parents, over the tree under the root.
    void calculateDominanceFrontiers(Block *root, DominatorData *data);
    void calculatePostDominanceFrontiers(Block *root, DominatorData *data);
    void dumpDominators(std::ostream &out, bool forward);

    Reg getNewRegister() { return ++registerCounter_; }
    void setRegisterBase(int base) { registerCounter_ = Reg(base); }
    // 1 + the highest register any operation uses or defines.
    int getMaxRegister() const;

    ExprTab *getExprTable() const;

    void dumpAll(std::ostream &out, CommentsOutputState *state);

private:
    void unlink(Edge *edge);
    // Removes every block that is neither marked visited nor the start or end block, and
    // renumbers the rest once.
    void removeUnvisitedBlocks();

    Function *function_;
    BlockVector blocks_;
    BlockVector preorder_;
    BlockVector postorder_;
    BlockVector sourceOrder_;
    Block *startBlock_ = nullptr;
    Block *endBlock_ = nullptr;
    Reg registerCounter_ = 0;
    uint32_t edgeCounter_ = 0;
};

} // namespace QOR::ICI

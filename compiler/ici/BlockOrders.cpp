// Block orders of a graph: the impossible edges that let every block reach the end block, the
// depth-first preorder and postorder with descendant counts, the removal of blocks the start
// block cannot reach, back edges, and the splitting of critical edges.
//
// Every walk keeps its own stack, so that graphs of any depth (a chain of 100,000 blocks) are
// numbered without deep recursion.

#include "compiler/ici/CFG.h"

#include "compiler/ici/CompilationUnit.h"
#include "compiler/ici/ExprTab.h"
#include "compiler/ici/InstGenerator.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace QOR::ICI {

// Marks every block from which the block can be reached, the block itself first; marked blocks
// are not entered again.
void markBlocksBackward(Block *block) {
    std::vector<Block *> stack{block};
    block->setVisited(true);
    while (!stack.empty()) {
        Block *current = stack.back();
        stack.pop_back();
        for (const Edge *edge : current->predEdges())
            if (!edge->source->isVisited()) {
                edge->source->setVisited(true);
                stack.push_back(edge->source);
            }
    }
}

// Every block still unmarked after the walk from the end block lies in a loop without exit (or
// leads only into one): the highest-numbered such block gets an impossible edge to the end block.
// Blocks above the one found are all marked already, so the scan goes on below it.
void CFG::findInfiniteLoops() {
    clearVisited();
    markBlocksBackward(endBlock_);
    for (int i = blocksCount(); i >= 1; --i) {
        Block *block = getBlockByNum(i);
        if (block->isVisited())
            continue;
        addEdge(block, endBlock_, edgeImpossible);
        markBlocksBackward(block);
    }
}

// The depth-first walk of makeOrder from the block: preorder numbers on entry, postorder numbers
// and descendant counts on leaving. Returns the number of blocks reached.
int intOrderBlocks(Block *block, int &pre, int &post) {
    CFG *graph = block->getCFG();
    CFG::BlockVector &preorder = graph->preorderVector();
    CFG::BlockVector &postorder = graph->postorderVector();
    struct Frame {
        Block *block;
        EdgeList::iterator next;
    };
    auto enter = [&](Block *b) {
        b->setVisited(true);
        b->setPreIndex(uint32_t(pre));
        preorder[std::size_t(pre)] = b;
        ++pre;
        b->setDescendants(1);
        return Frame{b, b->succEdges().begin()};
    };
    int reached = 0;
    std::vector<Frame> stack{enter(block)};
    while (!stack.empty()) {
        Frame &top = stack.back();
        if (top.next != top.block->succEdges().end()) {
            Block *target = (*top.next)->target;
            ++top.next;
            if (!target->isVisited())
                stack.push_back(enter(target));
            continue;
        }
        Block *done = top.block;
        stack.pop_back();
        done->setPostIndex(uint32_t(post));
        postorder[std::size_t(post)] = done;
        ++post;
        ++reached;
        if (!stack.empty()) {
            Block *parent = stack.back().block;
            parent->setDescendants(parent->descendants() + done->descendants());
        }
    }
    return reached;
}

// An edge is a back edge when its source lies in its target's depth-first subtree (a self-loop
// counts). Flags are only ever set.
void classifyEdges(Block *block) {
    for (Edge *edge : block->succEdges()) {
        const Block *target = edge->target;
        if (target->preIndex() <= block->preIndex() &&
            block->preIndex() < target->preIndex() + target->descendants())
            edge->backEdge = true;
    }
}

void CFG::removeUnvisitedBlocks() {
    BlockVector kept(getArena());
    kept.reserve(blocks_.size());
    ExprTab *table = getExprTable();
    for (Block *block : blocks_) {
        if (block->visited_ || block == startBlock_ || block == endBlock_) {
            kept.push_back(block);
            continue;
        }
        std::vector<Edge *> predecessors(block->predEdges_.begin(), block->predEdges_.end());
        for (Edge *edge : predecessors)
            deleteEdge(edge);
        std::vector<Edge *> successors(block->succEdges_.begin(), block->succEdges_.end());
        for (Edge *edge : successors)
            deleteEdge(edge);
        for (Expr label : block->labels_)
            table->setBlockLabel(label, nullptr);
    }
    blocks_.swap(kept);
    for (std::size_t i = 0; i < blocks_.size(); ++i)
        blocks_[i]->buildIndex_ = int(i + 1);
}

int CFG::makeOrder() {
    std::size_t n = blocks_.size();
    preorder_.assign(n + 2, nullptr);
    postorder_.assign(n + 2, nullptr);
    endBlock_->setPreIndex(0);
    endBlock_->setPostIndex(0);
    findInfiniteLoops();
    clearVisited();
    int pre = 1, post = 1;
    int reached = intOrderBlocks(startBlock_, pre, post);
    if (std::size_t(reached) < n)
        removeUnvisitedBlocks();
    preorder_.resize(std::size_t(reached) + 2);
    postorder_.resize(std::size_t(reached) + 2);
    preorder_[std::size_t(reached) + 1] = nullptr;
    postorder_[std::size_t(reached) + 1] = nullptr;
    for (int i = 1; i <= blocksCount(); ++i) {
        Block *block = blockOrder(i);
        block->setVisited(false);
        classifyEdges(block);
    }
    return reached;
}

// Impossible edges and edges into the end block are never split: nothing jumps along them, and
// the end block has no label to jump to. Neither is an edge into a block without labels.
void CFG::splitCriticalEdges(InstGenerator &generator) {
    clearVisited();
    std::vector<Edge *> critical;
    std::vector<Block *> stack{startBlock_};
    while (!stack.empty()) {
        Block *block = stack.back();
        stack.pop_back();
        if (block->isVisited())
            continue;
        block->setVisited(true);
        for (Edge *edge : block->succEdges()) {
            Block *target = edge->target;
            if (!target->isVisited())
                stack.push_back(target);
            if (block->succEdges().size() >= 2 && target->predEdges().size() >= 2 &&
                edge->type != edgeImpossible && target != endBlock_ && target->getFirstLabel() != 0)
                critical.push_back(edge);
        }
    }
    std::sort(critical.begin(), critical.end(),
              [](const Edge *a, const Edge *b) { return a->serial < b->serial; });
    critical.erase(std::unique(critical.begin(), critical.end()), critical.end());

    ExprTab *table = getExprTable();
    for (Edge *edge : critical) {
        Block *source = edge->source;
        Block *target = edge->target;
        Block *split = createEmptyBlock(generator);
        std::string name = function_->getCU()->createNewLabel();
        Expr label = table->installLabel(name.c_str(), split);
        split->addBlockLabel(label);
        deleteEdge(edge);
        addEdge(source, split, edgeNormal);
        addEdge(split, target, edgeNormal);
        InstIterator jump = source->jumpInstruction(false);
        if (jump != source->instructionList().end()) {
            Operation *operation = (*jump)->firstOperation();
            const LabelList &labels = target->getLabels();
            for (int i = 0; i < operation->numConsts(); ++i)
                if (std::find(labels.begin(), labels.end(), operation->constExpr(i)) !=
                    labels.end())
                    operation->constExpr(i) = label;
        }
        generator.pushParameters();
        generator.setParameters(getArena(), *split, split->instructionList().end());
        generator.jumpToLabel(target->getFirstLabel(), 0, 0);
        generator.popParameters();
    }
}

} // namespace QOR::ICI

// Dominator and post-dominator trees with their frontiers, as nodes attached to the blocks of a
// graph, and the working data of one computation.
//
// Both trees come from the Lengauer-Tarjan algorithm over a depth-first spanning tree (the
// post-dominator tree over the reversed graph from the end block), the frontiers from a walk of
// the finished tree. Nodes live in the graph's arena; the working data lives in a temporary arena
// released when the computation ends.

#pragma once

#include "compiler/base/memory/Allocator.h"
#include "compiler/base/memory/Memory.h"
#include "compiler/base/shell/Set.h"
#include "compiler/ici/CFG.h"

#include <functional>
#include <ostream>

namespace QOR::ICI {

class DomNode : public MMF::ArenaObject {
public:
    explicit DomNode(MMF::Arena &arena) : children(arena), frontier(arena) {}

    Block *immediateDominator = nullptr; // null for the root
    ArenaList<Block *> children;         // in the graph's postorder
    // Sized once when computed: frontiers of nested loops hold a quadratic number of entries
    // in all, which a vector keeps at one word each.
    ArenaVector<Block *> frontier;
};

// The working vectors of one computation, indexed by depth-first number 1 .. n.
class DominatorData : public MMF::ArenaObject {
public:
    using Numbers = ArenaVector<int>;

    DominatorData(MMF::Arena &arena, CFG &graph, int blocks);

    void dumpDFSTree(std::ostream &out) const;
    void dumpDomInfo(std::ostream &out) const;
    // The vertex's block name as the graph dump writes it, or "No Block".
    void dumpBlockName(std::ostream &out, int number) const;

    CFG &graph;
    Numbers parent;
    ArenaVector<Block *> vertex;
    Numbers semi;
    Numbers idom;
    Numbers ancestor;
    Numbers label;
    SHL::SparseSet frontierSet;
    int n;
    // compress's path of vertices, kept between calls.
    Numbers path;

private:
    // "ERR", "ROOT", "END", "NONE" or the first four characters of the block's first label.
    void dumpShortName(std::ostream &out, int number) const;
};

// The block's depth-first number and the annotation it carried before the computation.
class DominatorBlockAnnotation : public AnnotationBlock, public MMF::ArenaObject {
public:
    DominatorBlockAnnotation(int number, AnnotationBlock *saved) : number(number), saved(saved) {}

    int number;
    AnnotationBlock *saved;
};

DominatorBlockAnnotation *ann(const Block *block);

void compress(int v, DominatorData &data);
int EVAL(int v, DominatorData &data);
void buildDFSTree(int &counter, Block *root, DominatorData &data);
void buildPostDFSTree(int &counter, Block *root, DominatorData &data);

// The computation behind calculateDominators (forward) and calculatePostDominators; inspect, when
// given, sees the working data once the immediate dominators are final.
void computeDominators(CFG &graph, bool forward,
                       const std::function<void(const DominatorData &)> &inspect);

} // namespace QOR::ICI

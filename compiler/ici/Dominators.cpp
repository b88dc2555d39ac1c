// Dominators, post-dominators and their frontiers: the Lengauer-Tarjan algorithm with path
// compression over a depth-first spanning tree, then the frontiers by a post-order walk of the
// tree. Depth-first walks, path compression, the frontier walk and the tree dump all keep their
// own stacks, so that a chain of 100,000 blocks needs no deep recursion.

#include "compiler/ici/Dominators.h"

#include "compiler/ici/ExprTab.h"

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace QOR::ICI {

// Each vector gets blocks + 1 entries, so depth-first numbers 1 to n index it directly and 0 is
// free to mean none: no parent, no forest link, no dominator.
DominatorData::DominatorData(MMF::Arena &arena, CFG &graph, int blocks)
    : graph(graph), parent(std::size_t(blocks + 1), 0, arena),
      vertex(std::size_t(blocks + 1), nullptr, arena), semi(std::size_t(blocks + 1), 0, arena),
      idom(std::size_t(blocks + 1), 0, arena), ancestor(std::size_t(blocks + 1), 0, arena),
      label(std::size_t(blocks + 1), 0, arena), frontierSet(arena, unsigned(blocks + 1)), n(blocks),
      path(arena) {}

// The cast is unchecked, so it holds only while computeDominators has its own annotations on the
// blocks, from its first loop until its last one.
DominatorBlockAnnotation *ann(const Block *block) {
    return static_cast<DominatorBlockAnnotation *>(block->getAnnotation());
}

// The recursion of the classic form, unrolled: the vertices on the forest path above v (all but
// the last link to a root) are updated from the one nearest the root down to v.
void compress(int v, DominatorData &data) {
    DominatorData::Numbers &path = data.path;
    path.clear();
    // The walk stops at the vertex directly below the forest root, which has nothing to shorten.
    // With links 4 to 3, 3 to 2 and 2 to 1, v = 4 collects 4 and 3. ancestor[0] stays 0, so the
    // condition is also well defined at a root.
    for (int x = v; data.ancestor[std::size_t(data.ancestor[std::size_t(x)])] != 0;
         x = data.ancestor[std::size_t(x)])
        path.push_back(x);
    // Going from the root end down, each vertex reads an ancestor that is already updated. In the
    // chain above, 3 is relinked to 1 first, then 4 copies that link from 3; the other order would
    // leave 4 pointing at 2.
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        std::size_t x = std::size_t(*it);
        std::size_t a = std::size_t(data.ancestor[x]);
        // label[x] ends as the vertex with the smallest semi between x and the root, the root
        // itself excluded. On a tie the old label stays.
        if (data.semi[std::size_t(data.label[a])] < data.semi[std::size_t(data.label[x])])
            data.label[x] = data.label[a];
        data.ancestor[x] = data.ancestor[a];
    }
}

// For a vertex not yet linked the label is the vertex itself. For a linked one it is the vertex of
// smallest semi on its path, found after compress has shortened that path, so repeated queries
// become cheap.
int EVAL(int v, DominatorData &data) {
    if (data.ancestor[std::size_t(v)] != 0)
        compress(v, data);
    return data.label[std::size_t(v)];
}

namespace {

// Depth-first preorder numbering from the root along successor (forward) or predecessor edges,
// each target numbered when the walk first meets it and walked at once.
void numberDepthFirst(int &counter, Block *root, DominatorData &data, bool forward) {
    // The iterator remembers where a block's edge list was left, so the walk resumes there once
    // the subtree of a target is finished.
    struct Frame {
        Block *block;
        EdgeList::iterator next;
    };
    // The reference return type matters: a lambda deducing its type would return a copy of the
    // list, and the stored iterators would not belong to the list that end() is asked of.
    auto edges = [forward](Block *b) -> EdgeList & {
        return forward ? b->succEdges() : b->predEdges();
    };
    // A block is marked when it is numbered, so a second edge to it cannot number it again. A
    // parent is numbered before its children, hence parent[w] < w throughout.
    auto enter = [&](Block *b, int parentNumber) {
        b->setVisited(true);
        int number = ++counter;
        ann(b)->number = number;
        data.parent[std::size_t(number)] = parentNumber;
        data.vertex[std::size_t(number)] = b;
        return Frame{b, edges(b).begin()};
    };
    std::vector<Frame> stack{enter(root, 0)};
    while (!stack.empty()) {
        Frame &top = stack.back();
        if (top.next == edges(top.block).end()) {
            stack.pop_back();
            continue;
        }
        Edge *edge = *top.next;
        // The iterator must advance before the push, since push_back may move the frames and leave
        // top dangling. The parent's number is read while the argument is built, before that can
        // happen.
        ++top.next;
        Block *next = forward ? edge->target : edge->source;
        // With edges A to B, A to C and B to C, in that order, C is met from B first and gets
        // parent 2, not 1. The algorithm needs this true depth-first tree; numbering all targets
        // of A at once would break it.
        if (!next->isVisited())
            stack.push_back(enter(next, ann(top.block)->number));
    }
}

DomNode *node(const Block *block, bool forward) {
    return forward ? block->getDomNode() : block->getPostDomNode();
}

// The frontier of every block of the tree under root, children before their parent.
void computeFrontiers(Block *root, DominatorData &data, bool forward) {
    struct Frame {
        Block *block;
        ArenaList<Block *>::iterator next;
    };
    std::vector<Frame> stack{{root, node(root, forward)->children.begin()}};
    while (!stack.empty()) {
        Frame &top = stack.back();
        DomNode *topNode = node(top.block, forward);
        if (top.next != topNode->children.end()) {
            Block *child = *top.next;
            ++top.next;
            stack.push_back({child, node(child, forward)->children.begin()});
            continue;
        }
        // The block is copied out because pop_back destroys the frame. topNode stays valid, as it
        // points to the node and not into the stack.
        Block *block = top.block;
        stack.pop_back();
        int x = ann(block)->number;
        SHL::SparseSet &set = data.frontierSet;
        // One set serves all blocks, so it has to be emptied for each; it also drops blocks that
        // arrive by several edges or children.
        set.clear();
        for (const Edge *edge : forward ? block->succEdges() : block->predEdges()) {
            int y = ann(forward ? edge->target : edge->source)->number;
            // A target whose immediate dominator is x is strictly dominated by x and so lies
            // outside its frontier. A block with an edge to itself does enter its own frontier,
            // since no block is its own immediate dominator.
            if (y != 0 && data.idom[std::size_t(y)] != x)
                set.insertNum(unsigned(y));
        }
        // The children were finished earlier, so their frontiers are complete. In a diamond A, B,
        // C, D, the join D is in the frontiers of B and C but is dropped at A, which is its
        // immediate dominator.
        for (Block *child : topNode->children)
            for (Block *member : node(child, forward)->frontier) {
                int y = ann(member)->number;
                if (data.idom[std::size_t(y)] != x)
                    set.insertNum(unsigned(y));
            }
        topNode->frontier.reserve(set.size());
        for (auto it = set.begin(); it; it.next())
            topNode->frontier.push_back(data.vertex[it.getElem()]);
    }
}

} // namespace

// The caller must have annotated the blocks, cleared the visited marks and set counter to 0. On
// return counter is the number of blocks reached, which can be less than the size of the graph.
void buildDFSTree(int &counter, Block *root, DominatorData &data) {
    numberDepthFirst(counter, root, data, true);
}

void buildPostDFSTree(int &counter, Block *root, DominatorData &data) {
    numberDepthFirst(counter, root, data, false);
}

// Needs final immediate dominators, complete children lists and the annotations still in place, as
// the walk reads all three.
void CFG::calculateDominanceFrontiers(Block *root, DominatorData *data) {
    computeFrontiers(root, *data, true);
}

void CFG::calculatePostDominanceFrontiers(Block *root, DominatorData *data) {
    computeFrontiers(root, *data, false);
}

void computeDominators(CFG &graph, bool forward,
                       const std::function<void(const DominatorData &)> &inspect) {
    // makeOrder adds the impossible edges first, which the post-dominator tree needs.
    graph.makeOrder();
    // All working data dies with this arena at return, so nothing that stays on the graph may
    // point into it.
    auto temporary = std::make_unique<MMF::Arena>(graph.getArena().getChunkPool());
    MMF::Arena &work = *temporary;
    int n = graph.blocksCount();
    auto *data = new (work) DominatorData(work, graph, n);
    for (int p = 1; p <= n; ++p) {
        Block *block = graph.blockOrder(p);
        // A block has a single annotation slot, so the old value is saved inside the new one. The
        // number 0 marks a block as not reached until the walk numbers it.
        block->setAnnotation(new (work) DominatorBlockAnnotation(0, block->getAnnotation()));
        // Here p stands for a depth-first number, not for the block above: each vertex starts as
        // its own semidominator and its own label.
        data->semi[std::size_t(p)] = p;
        data->label[std::size_t(p)] = p;
    }

    // Marks left by an earlier pass would make the walk skip blocks.
    graph.clearVisited();
    int counter = 0;
    Block *root = forward ? graph.getStartBlock() : graph.getEndBlock();
    if (forward)
        buildDFSTree(counter, root, *data);
    else
        buildPostDFSTree(counter, root, *data);

    // Each number sits in one bucket at a time: the buckets are lists threaded through an array.
    std::vector<int> bucketHead(std::size_t(n + 1), 0), bucketNext(std::size_t(n + 1), 0);
    MMF::Arena &graphArena = graph.getArena();
    // Descending order ensures that every vertex numbered above w is already linked and has its
    // final semi when w asks for it.
    for (int w = counter; w >= 1; --w) {
        std::size_t wi = std::size_t(w);
        Block *block = data->vertex[wi];
        for (const Edge *edge : forward ? block->predEdges() : block->succEdges()) {
            int v = ann(forward ? edge->source : edge->target)->number;
            // A neighbour the walk never reached has no place in the tree and must not influence
            // the result.
            if (v == 0)
                continue;
            // A v below w is still unlinked and yields itself; a higher v yields the best vertex
            // on its path. In the diamond numbered A 1, B 2, D 3, C 4, D gets semi 2 from B, then
            // 1 through C.
            int u = EVAL(v, *data);
            if (data->semi[std::size_t(u)] < data->semi[wi])
                data->semi[wi] = data->semi[std::size_t(u)];
        }
        std::size_t s = std::size_t(data->semi[wi]);
        bucketNext[wi] = bucketHead[s];
        bucketHead[s] = w;
        // For the root p is 0: its ancestor stays 0, and bucket 0 is empty because semi is never
        // below 1.
        std::size_t p = std::size_t(data->parent[wi]);
        // The link must precede the bucket loop, so that w itself counts on the paths evaluated
        // there.
        data->ancestor[wi] = int(p);
        for (int v = bucketHead[p]; v != 0; v = bucketNext[std::size_t(v)]) {
            std::size_t vi = std::size_t(v);
            int u = EVAL(v, *data);
            // If no vertex on the path has a smaller semi, the semidominator is the answer.
            // Otherwise v shares the dominator of u, which may not be known yet, so u is stored as
            // a placeholder.
            data->idom[vi] = data->semi[std::size_t(u)] == data->semi[vi] ? data->semi[vi] : u;
        }
        bucketHead[p] = 0;
        auto *fresh = new (graphArena) DomNode(graphArena);
        if (forward)
            block->setDomNode(fresh);
        else
            block->setPostDomNode(fresh);
    }
    data->idom[1] = 0;
    // Ascending order makes the looked-up entry final, as u < w. With semi[5] = 2, a stored u of 3
    // and idom[3] = 1, idom[5] becomes 1.
    for (int w = 2; w <= counter; ++w) {
        std::size_t wi = std::size_t(w);
        if (data->idom[wi] != data->semi[wi])
            data->idom[wi] = data->idom[std::size_t(data->idom[wi])];
    }

    for (int p = 1; p <= n; ++p) {
        Block *block = graph.blockPostOrder(p);
        int number = ann(block)->number;
        // Skips unreached blocks (0), which get no node in this run, and the root (1), which has
        // no dominator.
        if (number <= 1)
            continue;
        Block *dominator = data->vertex[std::size_t(data->idom[std::size_t(number)])];
        node(block, forward)->immediateDominator = dominator;
        node(dominator, forward)->children.push_back(block);
    }
    if (forward)
        graph.calculateDominanceFrontiers(root, data);
    else
        graph.calculatePostDominanceFrontiers(root, data);
    if (inspect)
        inspect(*data);

    // This has to come last, because the frontiers and inspect may still read the numbers through
    // ann.
    for (int p = 1; p <= n; ++p) {
        Block *block = graph.blockOrder(p);
        block->setAnnotation(ann(block)->saved);
    }
}

bool CFG::calculateDominators() {
    computeDominators(*this, true, nullptr);
    return true;
}

bool CFG::calculatePostDominators() {
    computeDominators(*this, false, nullptr);
    return true;
}

namespace {

void writeTabs(std::ostream &out, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        out << '\t';
}

} // namespace

// Writes the tree in preorder, each block once; the stack holds blocks with their depths.
void CFG::dumpDominators(std::ostream &out, bool forward) {
    clearVisited();
    std::vector<std::pair<Block *, std::size_t>> stack{{forward ? startBlock_ : endBlock_, 0}};
    while (!stack.empty()) {
        auto [block, depth] = stack.back();
        stack.pop_back();
        if (block->isVisited())
            continue;
        out << '\n';
        writeTabs(out, depth + 1);
        out << "Block index = " << block->preIndex() << " ( ";
        block->dumpBlockName(out);
        out << " )\n";
        block->setVisited(true);
        writeTabs(out, depth + 1);
        out << (forward ? "Dominance Frontier = " : "PostDominance Frontier = ");
        const DomNode *tree = node(block, forward);
        // Without a computed tree the root has no node, and the dump ends after this one entry
        // because no children are pushed.
        if (tree == nullptr) {
            out << "Not calculated.\n";
            continue;
        }
        for (const Block *member : tree->frontier)
            out << ' ' << member->preIndex() << ", ";
        // Pushing in reverse lets the first child be popped first, so the output follows the order
        // of the children list.
        for (auto it = tree->children.rbegin(); it != tree->children.rend(); ++it)
            stack.emplace_back(*it, depth + 1);
    }
    out << '\n';
    out.flush();
}

void DominatorData::dumpBlockName(std::ostream &out, int number) const {
    if (number < 1 || number > n || vertex[std::size_t(number)] == nullptr)
        out << "No Block";
    else
        vertex[std::size_t(number)]->dumpBlockName(out);
}

void DominatorData::dumpDFSTree(std::ostream &out) const {
    out << "PREORD\tDFS\tLABEL\tPARENT_LABEL\n";
    // Starts at 2 because the root has no parent; numbers beyond the last reached block have a
    // null vertex.
    for (int i = 2; i <= n; ++i) {
        int p = parent[std::size_t(i)];
        out << i << '\t' << p << '\t';
        if (vertex[std::size_t(i)] == nullptr) {
            out << "No Block";
        } else {
            dumpBlockName(out, i);
            out << '\t';
            dumpBlockName(out, p);
        }
        out << '\n';
    }
    out << "\n\n";
    out.flush();
}

void DominatorData::dumpShortName(std::ostream &out, int number) const {
    if (number < 1 || number > n || vertex[std::size_t(number)] == nullptr) {
        out << "ERR";
        return;
    }
    const Block *block = vertex[std::size_t(number)];
    if (block == graph.getStartBlock())
        out << "ROOT";
    else if (block == graph.getEndBlock())
        out << "END";
    else if (block->getLabels().empty())
        out << "NONE";
    else
        out << std::string(graph.getExprTable()->getLabel(block->getFirstLabel())).substr(0, 4);
}

void DominatorData::dumpDomInfo(std::ostream &out) const {
    const std::string rule(56, '=');
    out << "NAME(PRE_ORD)\tPARENT\tSEMI\tDOM\tANC\tPATH_MIN\n" << rule << '\n';
    for (int i = 1; i <= n; ++i) {
        std::size_t at = std::size_t(i);
        dumpShortName(out, i);
        out << '(' << i << ")\t\t";
        // Each column is itself a depth-first number, printed as name and number; a 0, such as the
        // root's parent, appears as ERR-0.
        const int columns[] = {parent[at], semi[at], idom[at], ancestor[at], label[at]};
        for (std::size_t c = 0; c < 5; ++c) {
            if (c != 0)
                out << '\t';
            dumpShortName(out, columns[c]);
            out << '-' << columns[c];
        }
        out << '\n';
    }
    out << rule << '\n';
    out.flush();
}

} // namespace QOR::ICI

// Partial redundancy elimination: variable and expression phis at the iterated dominance
// frontiers, and the renaming walk over the dominator tree that gives every occurrence its
// version, its defining occurrence and the first down-safety marks.

#include "compiler/ici/Dominators.h"
#include "compiler/lcg/PartialRedundancy.h"

#include <algorithm>

namespace QOR::LCG {

// Collects the iterated dominance frontier of the given blocks and appends it to result. The work
// starts with the blocks themselves, and a frontier block newly found is queued in turn, because a
// phi placed there is a new definition with a frontier of its own.
void PartialRedudancyElimination::iteratedDomFrontier(const std::vector<ICI::Block *> &blocks,
                                                      std::vector<ICI::Block *> &result) {
    std::size_t count = std::size_t(cfg->blocksCount()) + 1;
    if (inResult_.size() < count) {
        inResult_.assign(count, 0);
        queued_.assign(count, 0);
    }
    // A slot belongs to a set only if it holds the current stamp, so this one increment empties
    // both sets without clearing the arrays between calls.
    ++stamp_;
    for (ICI::Block *b : result)
        inResult_[std::size_t(b->index())] = stamp_;
    std::vector<ICI::Block *> work;
    for (ICI::Block *b : blocks) {
        if (queued_[std::size_t(b->index())] != stamp_) {
            queued_[std::size_t(b->index())] = stamp_;
            work.push_back(b);
        }
    }
    while (!work.empty()) {
        ICI::Block *x = work.back();
        work.pop_back();
        if (x->getDomNode() == nullptr)
            continue;
        for (ICI::Block *y : x->getDomNode()->frontier) {
            std::size_t yi = std::size_t(y->index());
            if (inResult_[yi] == stamp_)
                continue;
            inResult_[yi] = stamp_;
            result.push_back(y);
            // Being in the result and being queued are separate facts: a starting block that lies
            // in its own frontier, such as a loop header with a store, joins the result here but
            // is not walked a second time.
            if (queued_[yi] != stamp_) {
                queued_[yi] = stamp_;
                work.push_back(y);
            }
        }
    }
}

void PartialRedudancyElimination::placePhis() {
    // Variable phis, and the blocks of each variable's phis.
    std::map<ICI::Expr, std::vector<ICI::Block *>> phiBlocks;
    for (ICI::Expr v :
         std::vector<ICI::Expr>(varPool_.variables().begin(), varPool_.variables().end())) {
        std::vector<ICI::Block *> stored;
        for (uint32_t i : varPool_.ofVariable(v))
            if (varPool_[i].kind == VarInfo::store)
                stored.push_back(varPool_[i].position.block());
        // A variable without a store keeps version 0 in the whole function, so it needs no phi.
        if (stored.empty())
            continue;
        std::vector<ICI::Block *> frontier;
        iteratedDomFrontier(stored, frontier);
        std::sort(frontier.begin(), frontier.end(),
                  [](ICI::Block *a, ICI::Block *b) { return a->index() < b->index(); });
        for (ICI::Block *b : frontier)
            varPool_.add_phi_node(v, b);
        phiBlocks[v] = std::move(frontier);
    }
    // Expression phis, with one operand per predecessor edge. The end block gets none: no
    // computation follows it, so a value merged there is never used.
    for (uint32_t r = 0; r < exprPool_.rootCount(); ++r) {
        ExprInfo &root = exprPool_.info(r);
        std::vector<ICI::Block *> real;
        for (uint32_t i : root.occurrences)
            if (exprPool_[i].kind == occurReal)
                real.push_back(exprPool_[i].position.block());
        std::vector<ICI::Block *> places;
        // An expression gets a phi in two cases: where its computations meet, and where versions
        // of a variable it tracks meet, since the merged variable may change its value. The first
        // set comes from the frontier, the second from phiBlocks, and the find keeps a block from
        // getting two phis.
        iteratedDomFrontier(real, places);
        for (ICI::Expr v : root.tracked)
            for (ICI::Block *b : phiBlocks[v])
                if (std::find(places.begin(), places.end(), b) == places.end())
                    places.push_back(b);
        std::sort(places.begin(), places.end(),
                  [](ICI::Block *a, ICI::Block *b) { return a->index() < b->index(); });
        for (ICI::Block *b : places) {
            if (b == cfg->getEndBlock() || b == cfg->getStartBlock())
                continue;
            // The phi is kept as a pool index and stored in its operands as their link back. Two
            // edges from one predecessor give two operands at the end of that block.
            uint32_t phi = exprPool_.add_occurrence(r, occurPhi, ExprPos::head(b), 0, noIndex);
            for (ICI::Edge *edge : b->predEdges())
                exprPool_.add_occurrence(r, occurPhiOperand, ExprPos::end(edge->source), 0, phi);
        }
    }
}

// The renaming state: versions and stacks of the variables (by their place in the variable
// set) and of the roots, with the saved variable versions beside each expression stack.
struct PartialRedudancyElimination::Renaming {
    std::map<ICI::Expr, uint32_t> variableIndex;
    // The next version to give out per variable. Counters start at 1, so that 0 can stand for the
    // value before the first store.
    std::vector<uint32_t> variableCounter;
    std::vector<std::vector<uint32_t>> variableStack;
    std::vector<uint32_t> exprCounter;
    // Occurrence indices per root, the latest last. The vectors of saved for that root must keep
    // the same height as this stack, as match_versions compares the tops.
    std::vector<std::vector<uint32_t>> exprStack;
    // Per root, per tracked variable: the saved versions.
    std::vector<std::vector<std::vector<uint32_t>>> saved;
    // Per root, its tracked variables' indices.
    std::vector<std::vector<uint32_t>> trackedIndex;

    uint32_t current(uint32_t v) const {
        return variableStack[v].empty() ? 0 : variableStack[v].back();
    }
};

void PartialRedudancyElimination::varRename() {
    Renaming state;
    for (ICI::Expr v : varPool_.variables()) {
        state.variableIndex[v] = uint32_t(state.variableCounter.size());
        state.variableCounter.push_back(1);
    }
    state.variableStack.resize(state.variableCounter.size());
    uint32_t roots = exprPool_.rootCount();
    state.exprCounter.assign(roots, 1);
    state.exprStack.resize(roots);
    state.saved.resize(roots);
    state.trackedIndex.resize(roots);
    for (uint32_t r = 0; r < roots; ++r) {
        for (ICI::Expr v : exprPool_.info(r).tracked)
            state.trackedIndex[r].push_back(state.variableIndex[v]);
        state.saved[r].resize(state.trackedIndex[r].size());
    }

    // The walk over the dominator tree, without recursion: a block is entered, its children
    // walked, and its pushes undone when it is left.
    struct Frame {
        ICI::Block *block;
        std::vector<uint32_t> variablesPushed;
        std::vector<uint32_t> rootsPushed;
        std::vector<ICI::Block *> children;
        std::size_t next = 0;
    };
    std::vector<Frame> stack;
    auto enter = [&](ICI::Block *b) {
        Frame frame;
        frame.block = b;
        varRenameBlock(b, state);
        // varRenameBlock leaves its pushes in the frame slots below.
        frame.variablesPushed.swap(pendingVariables_);
        frame.rootsPushed.swap(pendingRoots_);
        if (b->getDomNode() != nullptr)
            frame.children.assign(b->getDomNode()->children.begin(),
                                  b->getDomNode()->children.end());
        stack.push_back(std::move(frame));
    };
    enter(cfg->getStartBlock());
    while (!stack.empty()) {
        Frame &top = stack.back();
        if (top.next < top.children.size()) {
            // enter() pushes onto the vector that holds top and may move its frames, so top must
            // not be used after the call. The child index is therefore advanced first, and the
            // loop fetches the top frame again.
            ICI::Block *child = top.children[top.next++];
            enter(child);
            continue;
        }
        // A block may push the same variable or root several times. There is one list entry per
        // push, so these pops restore the state the block was entered with.
        for (auto v = top.variablesPushed.rbegin(); v != top.variablesPushed.rend(); ++v)
            state.variableStack[*v].pop_back();
        for (auto r = top.rootsPushed.rbegin(); r != top.rootsPushed.rend(); ++r) {
            state.exprStack[*r].pop_back();
            for (auto &versions : state.saved[*r])
                versions.pop_back();
        }
        stack.pop_back();
    }
    for (uint32_t r = 0; r < roots; ++r)
        exprPool_.info(r).nextVersion = state.exprCounter[r];
}

void PartialRedudancyElimination::varRenameBlock(ICI::Block *b, Renaming &state) {
    pendingVariables_.clear();
    pendingRoots_.clear();
    // At the end block no further computation can use the value, so a phi still on top of its
    // stack is not down-safe.
    if (b == cfg->getEndBlock())
        for (uint32_t r = 0; r < exprPool_.rootCount(); ++r)
            check_down_safe(state, r);
    std::vector<RenameItem> items;
    for (uint32_t i : varPool_.ofBlock(b))
        items.push_back(RenameItem{varItem, i});
    for (uint32_t i : exprPool_.ofBlock(b))
        items.push_back(RenameItem{exprItem, i});
    auto positionOf = [this](const RenameItem &item) -> const ExprPos & {
        return item.type == varItem ? varPool_[item.index].position
                                    : exprPool_[item.index].position;
    };
    // Variable items were added first and the sort is stable, so at equal positions a variable
    // gets its new version before an expression looks at it.
    std::stable_sort(items.begin(), items.end(), [&](const RenameItem &a, const RenameItem &b2) {
        return positionOf(a) < positionOf(b2);
    });
    for (const RenameItem &item : items) {
        if (item.type == varItem) {
            const VarInfo &info = varPool_[item.index];
            if (info.kind == VarInfo::load)
                continue;
            uint32_t v = state.variableIndex[info.variable];
            state.variableStack[v].push_back(state.variableCounter[v]++);
            pendingVariables_.push_back(v);
            continue;
        }
        ExprOccur &x = exprPool_[item.index];
        uint32_t r = x.expression;
        switch (x.kind) {
        case occurPhi:
            new_version(state, item.index, pendingRoots_);
            break;
        case occurReal:
            // The empty test must come first, because match_versions reads the tops of the saved
            // stacks. If a + b was saved with versions 1 and 0 and b is then stored to, the
            // current versions are 1 and 1, the match fails and the computation starts a new
            // version.
            if (!state.exprStack[r].empty() && match_versions(state, r)) {
                uint32_t top = state.exprStack[r].back();
                exprPool_.add_definition(item.index, top);
                push_occurrence(state, item.index, pendingRoots_);
            } else {
                // This has to precede new_version, which would hide the old top: a phi found there
                // has met a change of its variables without a use on this path.
                check_down_safe(state, r);
                new_version(state, item.index, pendingRoots_);
            }
            break;
        case occurPhiOperand:
            if (!state.exprStack[r].empty() && match_versions(state, r)) {
                uint32_t top = state.exprStack[r].back();
                exprPool_.add_definition(item.index, top);
                // A real occurrence on top means that the value was computed on the way to this
                // operand, not merely merged by a phi.
                if (exprPool_[top].kind == occurReal)
                    exprPool_[item.index].hasRealUse = true;
            } else {
                check_down_safe(state, r);
                exprPool_[item.index].version = bottomVersion;
            }
            push_occurrence(state, item.index, pendingRoots_);
            break;
        default:
            break;
        }
    }
}

// The expression still has the value of its top occurrence if no tracked variable has another
// version now. A root that tracks no variable matches at once. The caller makes sure that the
// stack is not empty.
bool PartialRedudancyElimination::match_versions(Renaming &state, uint32_t r) {
    const std::vector<uint32_t> &tracked = state.trackedIndex[r];
    for (std::size_t t = 0; t < tracked.size(); ++t)
        if (state.saved[r][t].back() != state.current(tracked[t]))
            return false;
    return true;
}

// Puts the occurrence on its root's stack together with the versions its variables have now. The
// root is noted in pushed so that varRename can pop both when the block is left.
void PartialRedudancyElimination::push_occurrence(Renaming &state, uint32_t occurrence,
                                                  std::vector<uint32_t> &pushed) {
    uint32_t r = exprPool_[occurrence].expression;
    state.exprStack[r].push_back(occurrence);
    const std::vector<uint32_t> &tracked = state.trackedIndex[r];
    for (std::size_t t = 0; t < tracked.size(); ++t)
        state.saved[r][t].push_back(state.current(tracked[t]));
    pushed.push_back(r);
}

void PartialRedudancyElimination::new_version(Renaming &state, uint32_t occurrence,
                                              std::vector<uint32_t> &pushed) {
    ExprOccur &x = exprPool_[occurrence];
    x.version = state.exprCounter[x.expression]++;
    x.definition = occurrence;
    push_occurrence(state, occurrence, pushed);
}

// Clears the mark only if a phi is directly on top. When a real computation has been pushed over
// the phi, its value was used on this path and the phi keeps its mark.
void PartialRedudancyElimination::check_down_safe(Renaming &state, uint32_t r) {
    if (state.exprStack[r].empty())
        return;
    ExprOccur &top = exprPool_[state.exprStack[r].back()];
    if (top.kind == occurPhi)
        top.downSafe = false;
}

} // namespace QOR::LCG

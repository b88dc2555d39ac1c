// Partial redundancy elimination: down-safety, can-be-available and later for the phis of one
// root, and finalisation, which decides for every real occurrence whether it computes or
// reloads, which phi operands need an inserted computation, which computations save their value
// and which phis go.
//
// The propagations are closures over the phis, so they run on work lists over the users of each
// phi (the phi operands it defines) instead of rescanning every phi of the root.

#include "compiler/ici/Dominators.h"
#include "compiler/lcg/PartialRedundancy.h"

#include <algorithm>
#include <unordered_map>

namespace QOR::LCG {

namespace {

// For each occurrence, the phi operands it defines with their phis, in creation order.
using Users = std::unordered_map<uint32_t, std::vector<uint32_t>>;

} // namespace

// Numbers the dominator tree with an explicit stack, visiting each block twice: first to take its
// preorder number, then, after its subtree, to take its size. If the start block has children B
// and C, and B has child D, the numbers are start 0, B 1, D 2, C 3 and the sizes 4, 2, 1, 1. The
// dominance tests and finalisation read these tables, so they must match the current tree.
void PartialRedudancyElimination::numberDominatorTree() {
    std::size_t count = std::size_t(cfg->blocksCount()) + 1;
    domPre_.assign(count, 0);
    domSize_.assign(count, 0);
    domOrder_.clear();
    std::vector<std::pair<ICI::Block *, bool>> stack{{cfg->getStartBlock(), false}};
    while (!stack.empty()) {
        auto [b, left] = stack.back();
        stack.pop_back();
        std::size_t bi = std::size_t(b->index());
        // Second visit: the whole subtree has been appended by now, so the difference counts the
        // block and its descendants; a leaf gets 1.
        if (left) {
            domSize_[bi] = uint32_t(domOrder_.size()) - domPre_[bi];
            continue;
        }
        domPre_[bi] = uint32_t(domOrder_.size());
        domOrder_.push_back(b);
        stack.push_back({b, true});
        if (b->getDomNode() == nullptr)
            continue;
        const auto &children = b->getDomNode()->children;
        // Pushed in reverse so that the children are popped, and therefore numbered, in list
        // order.
        for (auto child = children.rbegin(); child != children.rend(); ++child)
            stack.push_back({*child, false});
    }
}

// A subtree occupies consecutive preorder numbers, so dominance is an interval test. With B at 1
// and size 2, D at 2 lies in [1, 3) and is dominated, while C at 3 is not.
bool PartialRedudancyElimination::strictlyDominates(const ICI::Block *a,
                                                    const ICI::Block *b) const {
    if (a == b)
        return false;
    uint32_t pa = domPre_[std::size_t(a->index())], pb = domPre_[std::size_t(b->index())];
    return pa <= pb && pb < pa + domSize_[std::size_t(a->index())];
}

bool PartialRedudancyElimination::dominate(const ExprPos &a, const ExprPos &b) const {
    if (a.block() == b.block())
        return a.index() < b.index();
    return strictlyDominates(a.block(), b.block());
}

// Returns a fresh list, so callers may remove phis while walking it. Phis already marked
// occurRemoved are left out.
std::vector<uint32_t> PartialRedudancyElimination::phisOf(uint32_t r) {
    std::vector<uint32_t> phis;
    for (uint32_t i : exprPool_.info(r).occurrences)
        if (exprPool_[i].kind == occurPhi)
            phis.push_back(i);
    return phis;
}

// Spreads the loss of down-safety upwards: when a phi is not down-safe, neither is a phi whose
// value reaches it through an operand without a real use in between. The initial downSafe flags
// must already be set, since they seed the work list.
void PartialRedudancyElimination::down_safe(uint32_t r) {
    std::vector<uint32_t> work;
    for (uint32_t f : phisOf(r))
        if (!exprPool_[f].downSafe)
            for (uint32_t o : exprPool_[f].operands)
                work.push_back(o);
    while (!work.empty()) {
        ExprOccur &x = exprPool_[work.back()];
        work.pop_back();
        // A real use means the value is computed on that path anyway, so the defining phi keeps
        // its flag. A bottom operand has no defining occurrence to follow.
        if (x.hasRealUse || x.version == bottomVersion)
            continue;
        ExprOccur &f = exprPool_[x.definition];
        if (f.kind != occurPhi || !f.downSafe)
            continue;
        // The flag is cleared before the operands are queued and never set again here, so each phi
        // is expanded at most once and cycles through loops end.
        f.downSafe = false;
        for (uint32_t o : f.operands)
            work.push_back(o);
    }
}

// Computes canBeAvail, then later, which together give will_be_avail(). Take a join computing a+b
// where only the left predecessor has computed it: the phi is down-safe, so it stays available
// despite its bottom right operand, and the real use on the left clears later. The phi will be
// available, and finalisation inserts a+b on the right.
void PartialRedudancyElimination::will_be_avail(uint32_t r) {
    std::vector<uint32_t> phis = phisOf(r);
    // Can be available.
    for (uint32_t f : phis)
        exprPool_[f].canBeAvail = true;
    for (uint32_t f : phis) {
        ExprOccur &phi = exprPool_[f];
        if (phi.downSafe || !phi.canBeAvail)
            continue;
        bool bottom = false;
        for (uint32_t o : phi.operands)
            bottom = bottom || exprPool_[o].version == bottomVersion;
        // A phi that is neither down-safe nor supplied on every path would need an insertion that
        // some path never uses.
        if (bottom)
            reset_can_be_avail(r, f);
    }
    // Later.
    for (uint32_t f : phis)
        exprPool_[f].later = exprPool_[f].canBeAvail;
    for (uint32_t f : phis) {
        ExprOccur &phi = exprPool_[f];
        if (!phi.later)
            continue;
        bool realUse = false;
        for (uint32_t o : phi.operands)
            realUse = realUse || (exprPool_[o].version != bottomVersion && exprPool_[o].hasRealUse);
        // A computed value already reaches this phi, so postponing the insertion further would
        // lose that redundancy. Phis that keep later set get no insertions of their own.
        if (realUse)
            reset_later(r, f);
    }
}

// Clears the flag of g and, transitively, of the phis that are not down-safe and take their value
// from a cleared phi. Operands with a real use are not followed, because their value has been
// computed after the phi.
void PartialRedudancyElimination::reset_can_be_avail(uint32_t r, uint32_t g) {
    std::vector<uint32_t> work{g};
    std::vector<uint32_t> phis = phisOf(r);
    Users users;
    for (uint32_t f : phis)
        for (uint32_t o : exprPool_[f].operands)
            if (exprPool_[o].version != bottomVersion && !exprPool_[o].hasRealUse)
                users[exprPool_[o].definition].push_back(o);
    exprPool_[g].canBeAvail = false;
    while (!work.empty()) {
        uint32_t x = work.back();
        work.pop_back();
        for (uint32_t o : users[x]) {
            ExprOccur &f = exprPool_[exprPool_[o].phi];
            if (f.downSafe || !f.canBeAvail)
                continue;
            f.canBeAvail = false;
            work.push_back(exprPool_[o].phi);
        }
    }
}

// Clears later for g and for every phi its value reaches through operands, whether or not they
// have a real use: once one phi is available, those fed by it can be as well.
void PartialRedudancyElimination::reset_later(uint32_t r, uint32_t g) {
    std::vector<uint32_t> work{g};
    std::vector<uint32_t> phis = phisOf(r);
    Users users;
    for (uint32_t f : phis)
        for (uint32_t o : exprPool_[f].operands)
            if (exprPool_[o].version != bottomVersion)
                users[exprPool_[o].definition].push_back(o);
    exprPool_[g].later = false;
    while (!work.empty()) {
        uint32_t x = work.back();
        work.pop_back();
        for (uint32_t o : users[x]) {
            ExprOccur &f = exprPool_[exprPool_[o].phi];
            if (!f.later)
                continue;
            f.later = false;
            work.push_back(exprPool_[o].phi);
        }
    }
}

void PartialRedudancyElimination::finalize(uint32_t r) {
    finalize_1(r);
    finalize_2(r);
}

std::vector<std::vector<uint32_t>> PartialRedudancyElimination::byDominatorOrder(uint32_t r) {
    std::vector<std::pair<uint32_t, uint32_t>> keyed;
    for (uint32_t i : exprPool_.info(r).occurrences) {
        const ExprOccur &x = exprPool_[i];
        if (x.kind == occurPhi || x.kind == occurReal || x.kind == occurPhiOperand)
            keyed.push_back({domPre_[std::size_t(x.position.block()->index())], i});
    }
    // Stability keeps the occurrences of one block in the order of the root's list.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<std::vector<uint32_t>> groups;
    for (std::size_t i = 0; i < keyed.size(); ++i) {
        if (i == 0 || keyed[i].first != keyed[i - 1].first)
            groups.emplace_back();
        groups.back().push_back(keyed[i].second);
    }
    return groups;
}

// Visits blocks in dominator preorder, keeping for each version the latest occurrence that can
// supply its value. Within a block, phis come first, then reals, then phi operands, because
// operands stand at the block's end and must see what the block itself computed. The groups are
// copies, so inserting occurrences does not disturb the walk.
void PartialRedudancyElimination::finalize_1(uint32_t r) {
    std::unordered_map<uint32_t, uint32_t> available;
    for (const std::vector<uint32_t> &block : byDominatorOrder(r)) {
        for (uint32_t i : block) {
            ExprOccur &phi = exprPool_[i];
            if (phi.kind == occurPhi && phi.will_be_avail())
                available[phi.version] = i;
        }
        for (uint32_t i : block) {
            ExprOccur &x = exprPool_[i];
            if (x.kind != occurReal)
                continue;
            auto found = available.find(x.version);
            // An entry may come from a sibling subtree visited earlier. It does not dominate this
            // place, so the occurrence computes afresh and takes over as the supplier.
            if (found == available.end() ||
                !dominate(exprPool_[found->second].position, x.position)) {
                x.reload = false;
                available[x.version] = i;
            } else {
                x.reload = true;
                exprPool_.add_definition(i, found->second);
            }
        }
        for (uint32_t i : block) {
            if (exprPool_[i].kind != occurPhiOperand)
                continue;
            const ExprOccur &y = exprPool_[i];
            if (!exprPool_[y.phi].will_be_avail())
                continue;
            const ExprOccur &def = exprPool_[y.definition];
            // The operand lacks a value if its version is bottom, or if it comes straight from a
            // phi that will not be available, with no computation in between.
            bool insert = y.version == bottomVersion ||
                          (!y.hasRealUse && def.kind == occurPhi && !def.will_be_avail());
            auto found = insert ? available.end() : available.find(y.version);
            if (!insert && found == available.end())
                insert = true;
            if (insert) {
                // Adding an occurrence may move the pool's storage, so y and def must not be used
                // after this call; only indices are.
                uint32_t made = exprPool_.add_occurrence(
                    r, occurInserted, ExprPos::end(y.position.block()), 0, noIndex);
                exprPool_.add_definition(i, made);
            } else {
                exprPool_.add_definition(i, found->second);
            }
        }
    }
}

// Marks the computations worth saving and drops phis that are unavailable or merge a single value.
// It relies on the reload flags and definitions left by finalize_1.
void PartialRedudancyElimination::finalize_2(uint32_t r) {
    ExprInfo &root = exprPool_.info(r);
    for (uint32_t i : root.occurrences) {
        ExprOccur &x = exprPool_[i];
        if (x.kind == occurPhi && x.will_be_avail()) {
            // Every available phi is presumed extraneous until set_save finds it on the frontier
            // of a needed computation.
            x.extraneous = true;
            x.processed = false;
        } else if (x.kind == occurReal) {
            x.save = false;
        } else if (x.kind == occurPhiOperand) {
            x.processed = false;
        }
    }
    std::vector<uint32_t> reals;
    for (uint32_t i : root.occurrences)
        if (exprPool_[i].kind == occurReal && exprPool_[i].reload)
            reals.push_back(i);
    for (uint32_t i : reals)
        set_save(r, exprPool_[i].definition);

    std::vector<uint32_t> phis = phisOf(r);
    for (uint32_t f : phis) {
        ExprOccur &phi = exprPool_[f];
        // An earlier set_replacement may have removed this phi through its recursion.
        if (phi.kind != occurPhi)
            continue;
        if (!phi.will_be_avail()) {
            remove_phi_node(f);
            continue;
        }
        if (!phi.extraneous)
            continue;
        std::vector<uint32_t> operands = phi.operands;
        for (uint32_t o : operands) {
            if (exprPool_[f].kind != occurPhi)
                break;
            uint32_t d = exprPool_[o].definition;
            const ExprOccur &def = exprPool_[d];
            // An extraneous phi cannot serve as the replacement, since it is itself due to go; the
            // search continues until an operand names a value that stays.
            if ((def.kind == occurPhi && !def.extraneous) || def.kind == occurReal ||
                def.kind == occurInserted)
                set_replacement(r, f, d);
        }
    }
}

// Follows a reloaded value back to its sources. Real computations get save; phis pass the walk on
// to their operands' definitions, and processed keeps each operand from being followed twice, even
// in loops or across calls for the same root.
void PartialRedudancyElimination::set_save(uint32_t r, uint32_t start) {
    // The phis of the root by block, for the frontier walks.
    std::unordered_map<const ICI::Block *, std::vector<uint32_t>> phisByBlock;
    bool phisKnown = false;
    std::vector<uint32_t> work{start};
    while (!work.empty()) {
        uint32_t xi = work.back();
        work.pop_back();
        ExprOccur &x = exprPool_[xi];
        if (x.kind == occurReal)
            x.save = true;
        if (x.kind == occurPhi) {
            for (uint32_t o : x.operands) {
                ExprOccur &operand = exprPool_[o];
                if (operand.processed)
                    continue;
                operand.processed = true;
                work.push_back(operand.definition);
            }
        }
        if (x.kind != occurReal && x.kind != occurInserted)
            continue;
        // Built on first need, as a walk that reaches no computation uses no frontier.
        if (!phisKnown) {
            for (uint32_t f : phisOf(r))
                phisByBlock[exprPool_[f].position.block()].push_back(f);
            phisKnown = true;
        }
        std::vector<ICI::Block *> frontier;
        iteratedDomFrontier({x.position.block()}, frontier);
        for (ICI::Block *b : frontier) {
            auto found = phisByBlock.find(b);
            if (found == phisByBlock.end())
                continue;
            // Another value may meet this one here, so the phi has to stay.
            for (uint32_t f : found->second)
                if (exprPool_[f].will_be_avail())
                    exprPool_[f].extraneous = false;
        }
    }
}

// Redirects the users of g to replacement, then removes g. An extraneous phi fed by g carries the
// same value, so it is replaced recursively; a phi that stays only has its operand redefined.
void PartialRedudancyElimination::set_replacement(uint32_t r, uint32_t g, uint32_t replacement) {
    exprPool_[g].processed = true;
    for (uint32_t f : phisOf(r)) {
        ExprOccur &phi = exprPool_[f];
        if (!phi.will_be_avail())
            continue;
        std::vector<uint32_t> operands = phi.operands;
        for (uint32_t o : operands) {
            // Covers g itself and phis being replaced further up the recursion, so a loop phi that
            // feeds itself does not recurse forever.
            if (exprPool_[f].processed)
                break;
            if (exprPool_[o].definition != g)
                continue;
            if (exprPool_[f].extraneous)
                set_replacement(r, f, replacement);
            else
                exprPool_.add_definition(o, replacement);
        }
    }
    // Reloads must be redirected before g is removed, or they would name a phi that no longer
    // supplies a value.
    for (uint32_t i : exprPool_.info(r).occurrences) {
        ExprOccur &x = exprPool_[i];
        if (x.kind == occurReal && x.reload && x.definition == g)
            exprPool_.add_definition(i, replacement);
    }
    remove_phi_node(g);
}

// Only the kind changes; the entries stay in place, so indices held elsewhere remain valid and
// later scans skip them by kind.
void PartialRedudancyElimination::remove_phi_node(uint32_t f) {
    exprPool_[f].kind = occurRemoved;
    for (uint32_t o : exprPool_[f].operands)
        if (o != 0)
            exprPool_[o].kind = occurRemoved;
}

} // namespace QOR::LCG

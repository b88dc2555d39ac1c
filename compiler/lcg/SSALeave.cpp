// Leaving SSA form: names mapped back to registers, or phi nodes realised as copies at the ends
// of the predecessors with the lost-copy and swap hazards handled.

#include "compiler/base/shell/Set.h"
#include "compiler/ici/Dominators.h"
#include "compiler/ici/InstGenerator.h"
#include "compiler/lcg/LiveVariables.h"
#include "compiler/lcg/SSA.h"

#include <algorithm>
#include <iterator>
#include <memory>

namespace QOR::LCG {

using ICI::Block;
using ICI::Edge;
using ICI::InstIterator;
using ICI::Instruction;
using ICI::Operation;
using SHL::SparseSet;

// Runs in one of two modes, chosen by whether replacePhiNodes ran first. If it did, the names stay
// as they are and only the register count is raised to cover them. Otherwise every use and
// definition is rewritten in place to its register.
void SSA::restore() {
    if (namesKept_) {
        maxRegister_ = defCount_;
    } else {
        // Names below defCount_ go back through the old-name table, or to 0 past its end. Numbers
        // from defCount_ up are moved down to follow the function's own registers: with
        // maxRegister_ 10 and defCount_ 40, register 42 becomes 12.
        auto map = [this](uint32_t &reg) {
            reg = reg < defCount_ ? (reg < oldNames_.size() ? oldNames_[reg] : 0)
                                  : maxRegister_ + (reg - defCount_);
        };
        for (int i = 1; i <= cfg_->blocksCount(); ++i)
            for (Instruction *inst : cfg_->blockOrder(i)->instructionList())
                for (Operation *op : inst->operationList()) {
                    for (int j = 0; j < op->numUses(); ++j)
                        map(op->useReg(j));
                    for (int j = 0; j < op->numDefs(); ++j)
                        map(op->defReg(j));
                }
    }
    built_ = false;
}

bool SSA::cfgEdgesSplit() const {
    for (int i = 1; i <= cfg_->blocksCount(); ++i) {
        Block *b = cfg_->blockOrder(i);
        for (const Edge *edge : b->succEdges())
            if (edge->backEdge && b->succEdges().size() > 1)
                return false;
    }
    return true;
}

struct SSA::IntReplacePhiNodes {
    IntReplacePhiNodes(MMF::Arena &arena, unsigned count)
        : arena(arena), copies(count), pushed(arena, count), copySet(arena, count),
          worklist(arena, count), universe(count) {}

    // Temporaries can be numbered past the universe the sets were sized for, so the bound is
    // tested before the set is asked.
    bool pending(unsigned name) const { return name < universe && copySet.isMember(name); }
    // Whether the name is live at the end of the block, by the liveness sets when made.
    bool liveAtEnd(const AnnotationDFA &sets, unsigned name) const {
        // liveUniverse stays 0 when no liveness was computed, which makes every answer false
        // without the set being read.
        return sets.out != nullptr && name < liveUniverse && sets.out->isMember(name);
    }

    // Grows the table on demand for temporaries. Growth moves the records, so a reference or
    // pointer into them must not be held across an access with a larger name.
    CopyData &operator[](unsigned name) {
        if (name >= copies.size())
            copies.resize(std::size_t(name) + 1);
        return copies[name];
    }

    MMF::Arena &arena;
    std::vector<CopyData> copies;
    SparseSet pushed;
    SparseSet copySet;
    SparseSet worklist;
    Name *freeList = nullptr;
    unsigned universe;
    unsigned liveUniverse = 0;
};

void SSA::replacePhiNodes() {
    MMF::Arena temp(chunkPool_);
    IntReplacePhiNodes records(temp, defCount_ + 1);
    const int blocks = cfg_->blocksCount();
    // Liveness is worked out only if copies were folded and some back edge leaves a block with
    // several successors. In that shape a copy at the block's end also runs on the way out of the
    // loop, where the old value may still be wanted.
    if (foldCopies_ && !cfgEdgesSplit()) {
        MMF::Arena live(chunkPool_);
        unsigned universe = defCount_ == 0 ? 1 : defCount_;
        records.liveUniverse = universe;
        for (int i = 1; i <= blocks; ++i) {
            AnnotationDFA &sets = annotation(cfg_->blockPreorder(i));
            sets.in = new (live) SHL::VectorSet(live, universe);
            sets.gen = new (live) SHL::VectorSet(live, universe);
            sets.kill = new (live) SHL::VectorSet(live, universe);
            // The out sets go into the longer-lived arena because copyBlock reads them during the
            // walk. The other three serve the solver alone and disappear with the inner arena, so
            // their pointers are cleared below.
            sets.out = new (temp) SHL::VectorSet(temp, universe);
        }
        {
            LiveVariables liveness(cfg_, this, universe);
            liveness.dfa();
        }
        for (int i = 1; i <= blocks; ++i) {
            AnnotationDFA &sets = annotation(cfg_->blockPreorder(i));
            sets.in = sets.gen = sets.kill = nullptr;
        }
    }
    insertCopies(records);
    for (int i = 1; i <= blocks; ++i)
        annotation(cfg_->blockPreorder(i)).out = nullptr;
    // Tells restore to keep the names. Mapping them back after this would undo the separation the
    // copies rely on.
    namesKept_ = true;
}

// Finds where copies for the outgoing edges go: at the list's end without a jump, in front of a
// jump that uses nothing, otherwise in front of the instruction whose first operation defines the
// jump's first operand. If this block has no such definition, the jump itself is the position.
InstIterator SSA::copyPositionAtEnd(Block *b) {
    ICI::InstructionList &list = b->instructionList();
    InstIterator jump = b->jumpInstruction(false);
    if (jump == list.end())
        return jump;
    Operation *first = (*jump)->firstOperation();
    if (first->numUses() == 0)
        return jump;
    unsigned c = first->useReg(0);
    for (InstIterator at = jump; at != list.begin();) {
        --at;
        if (!(*at)->operationList().empty() && (*at)->firstOperation()->isRegDefined(c))
            return at;
    }
    return jump;
}

namespace {

ICI::Expr lineBefore(Block *b, InstIterator at) {
    if (at == b->instructionList().end() || (*at)->operationList().empty())
        return 0;
    return (*at)->firstOperation()->getSourceLine();
}

} // namespace

// Saves the value of d in t right where d is defined, not where the copy is needed. A phi result
// is defined on entry to its block, so the save follows the block's first instruction; a name
// without a defining block is saved in the start block.
void SSA::makeTemporary(IntReplacePhiNodes &records, unsigned t, unsigned d) {
    Block *home = defBlocks_[d] != nullptr ? defBlocks_[d] : cfg_->getStartBlock();
    ICI::InstructionList &list = home->instructionList();
    InstIterator at = list.empty() ? list.end() : std::next(list.begin());
    generator_.pushParameters();
    generator_.setParameters(cfgArena_, *home, at);
    InstIterator made =
        generator_.copy(records[t].type, t, records[d].current, lineBefore(home, at), 0);
    generator_.popParameters();
    // The temporary inherits the register of d and gets its own entries in the definition tables,
    // so later queries treat it like any other name.
    setSsaName(t, ssaOldName(d));
    defBlocks_[t] = home;
    defInstructions_[t] = made;
    if (buildUseDef_)
        *useDefChains_[t] = ChainNode{{}, false, (*made)->firstOperation(), 0, home};
}

// Emits the copies this block owes its successors' phi nodes. Conceptually they happen all at
// once, so they are ordered such that no destination is overwritten while a pending copy still
// needs its old value. Replacements pushed here apply to dominated blocks, and chain lets
// insertCopies pop them again.
void SSA::copyBlock(Block *b, IntReplacePhiNodes &records, unsigned &chain) {
    records.pushed.clear();
    records.copySet.clear();
    records.worklist.clear();
    AnnotationSSA &own = annotation(b);
    auto push = [&](unsigned of, unsigned name) {
        pushName(records[of].names, records.arena, records.pushed, chain, of, name,
                 records.freeList);
    };
    // A name with no replacement in force stands for itself. The bound test avoids growing the
    // records for a mere lookup.
    auto top = [&](unsigned name) {
        if (name < records.copies.size() && !records.copies[name].names.empty())
            return records.copies[name].names.top->name;
        return name;
    };
    for (PhiNode *phi : own.phiNodes)
        for (unsigned &a : phi->parms)
            a = top(a);
    // A phi result still live at the end gets an entry naming itself, which hides any replacement
    // pushed by a dominator.
    for (PhiNode *phi : own.phiNodes)
        if (records.liveAtEnd(own, phi->newName))
            push(phi->newName, phi->newName);
    // Uses are renamed before this block's copies are planned, so they see the dominators'
    // replacements but not those created below, whose copies run only at the block's end.
    for (Instruction *inst : b->instructionList())
        for (Operation *op : inst->operationList())
            for (int j = 0; j < op->numUses(); ++j)
                if (op->useReg(j) != 0)
                    op->useReg(j) = top(op->useReg(j));
    for (const ParmMapNode &entry : own.parmMap)
        for (PhiNode *phi : getPhiNode(entry.successor)) {
            unsigned d = phi->newName;
            if (entry.index >= phi->parms.size())
                continue;
            unsigned s = top(phi->parms[entry.index]);
            // No copy is needed when nothing reaches along the edge or when the value already sits
            // in its destination.
            if (s == 0 || s == d)
                continue;
            records[s].current = s;
            records[d].source = s;
            records[d].type = phi->type;
            records[d].liveOut = records.liveAtEnd(own, d) ? 1 : 0;
            records[d].current = d;
            // Counts the copies that read s; while it is nonzero, s may not be overwritten as a
            // destination.
            ++records[s].usedBy;
            records.copySet.insertNum(d);
        }
    // Starts with destinations that no pending copy reads. For 5 = 6 and 6 = 7 only 5 qualifies,
    // and 6 follows once its value has been copied to 5.
    for (SparseSet::Iterator it = records.copySet.begin(); it; it.next())
        if (records[it.getElem()].usedBy == 0)
            records.worklist.insertNum(it.getElem());
    auto newTemp = [&]() {
        // Takes the larger of the two counters, so a new number collides with neither.
        unsigned t = std::max(nextName_, defCount_);
        nextName_ = t + 1;
        return t;
    };
    auto copyAtEnd = [&](unsigned d, unsigned from) {
        InstIterator at = copyPositionAtEnd(b);
        generator_.pushParameters();
        generator_.setParameters(cfgArena_, *b, at);
        generator_.copy(records[d].type, d, from, lineBefore(b, at), 0);
        generator_.popParameters();
    };
    while (records.worklist.size() != 0 || records.copySet.size() != 0) {
        while (records.worklist.size() != 0) {
            unsigned d = records.worklist.chooseMember();
            unsigned s = records[d].source;
            records.worklist.deleteNum(d);
            // The lost-copy case: d is overwritten here although its old value is still live at
            // the block's end. The value is saved once in a temporary, and uses in dominated
            // blocks are redirected to it.
            if (records[d].liveOut != 0 && records[d].temp == 0) {
                records[d].liveOut = 0;
                unsigned t = newTemp();
                records[t].type = records[d].type;
                records[d].usedBy = 0;
                makeTemporary(records, t, d);
                records[d].temp = t;
                records[d].current = t;
                push(d, t);
            }
            // Reads the place where the value of s now lives, which need not be s. With 5 = 6, 8 =
            // 6 and 6 = 7, once 5 = 6 is out the second copy becomes 8 = 5, so 6 can be
            // overwritten before or after it.
            copyAtEnd(d, records[s].current);
            records[s].usedBy = 0;
            bool pending = records.pending(s);
            // When s is about to be overwritten but is live at the end, dominated blocks read its
            // value from d instead, which spares a temporary.
            if (pending && records[s].liveOut != 0)
                push(s, d);
            records[s].liveOut = 0;
            records[s].current = d;
            if (pending)
                records.worklist.insertNum(s);
            records.copySet.deleteNum(d);
        }
        if (records.copySet.size() != 0) {
            // A cycle of copies: one value is saved in a temporary to break it.
            unsigned d = records.copySet.chooseMember();
            // For the swap 5 = 6 and 6 = 5 neither destination is free. If 5 is chosen, temporary
            // 20 takes its value, then 5 = 6 and 6 = 20 are emitted. A temporary made for an
            // earlier block is reused, since it holds the same single definition.
            unsigned t = records[d].temp;
            if (t == 0) {
                t = newTemp();
                records[t].type = records[d].type;
                records[d].temp = t;
                makeTemporary(records, t, d);
            }
            records[d].usedBy = 0;
            records[d].liveOut = 0;
            records[d].current = t;
            push(d, t);
            records.worklist.insertNum(d);
        }
    }
}

// Walks the dominator tree in preorder with an explicit stack, so deep trees don't exhaust the
// call stack. A block's replacements stay in force until its whole subtree is done.
void SSA::insertCopies(IntReplacePhiNodes &records) {
    struct Frame {
        unsigned chain;
        ArenaList<Block *>::iterator child, end;
    };
    std::vector<Frame> frames;
    auto enter = [&](Block *b) {
        unsigned chain = 0;
        copyBlock(b, records, chain);
        Frame frame{chain, {}, {}};
        // Without a dominator node both iterators keep their equal default values and the block
        // counts as a leaf.
        if (ICI::DomNode *dom = b->getDomNode()) {
            frame.child = dom->children.begin();
            frame.end = dom->children.end();
        }
        frames.push_back(frame);
    };
    enter(cfg_->getStartBlock());
    while (!frames.empty()) {
        Frame &frame = frames.back();
        if (frame.child != frame.end) {
            Block *child = *frame.child;
            // The iterator must advance before enter, which pushes a frame and may invalidate the
            // reference.
            ++frame.child;
            enter(child);
            continue;
        }
        // The name stacks of the records sit in the records' vector, which may grow.
        unsigned chain = frame.chain;
        // Each entry's prevPushed gives the next stack to pop, and 0 ends the chain. Popped
        // entries go to the free list for reuse by later pushes.
        while (chain != 0) {
            NameStack &stack = records[chain].names;
            if (stack.top == nullptr)
                break;
            Name *entry = stack.top;
            unsigned next = entry->prevPushed;
            stack.top = entry->below;
            entry->below = records.freeList;
            records.freeList = entry;
            chain = next;
        }
        frames.pop_back();
    }
}

} // namespace QOR::LCG

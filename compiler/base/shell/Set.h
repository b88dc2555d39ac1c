// Sets of small non-negative integers below a fixed bound, the universe, placed in an arena.
//
// SparseSet keeps its members in a dense list of slots with an index per element of the universe:
// insertion, deletion, membership, size and clearing take constant time, and its members can be
// walked in time proportional to their number (from the last slot to the first). VectorSet keeps
// one bit per element, so its set algebra runs a 32-bit word at a time and it walks in ascending
// order. Neither frees memory on its own. Misuse (an element outside the universe, a bit-vector
// set with an empty universe, choosing a member of an empty set) ends the process through abort().
#pragma once

#include "compiler/base/memory/Allocator.h"
#include "compiler/base/memory/Memory.h"

#include <cstdint>
#include <ostream>
#include <vector>

namespace QOR::SHL {

class Set : public MMF::ArenaObjectComplex {
public:
    Set(MMF::Arena &arena, unsigned universe) : ArenaObjectComplex(arena), universe_(universe) {}

    virtual void clear() = 0;
    virtual void insertNum(unsigned n) = 0;
    virtual void deleteNum(unsigned n) = 0;
    virtual bool isMember(unsigned n) const = 0;
    virtual unsigned size() const = 0;
    virtual unsigned chooseMember() const = 0;
    // "{ ", the members in ascending order as runs of consecutive numbers, "}\n", then a flush.
    virtual std::ostream &dump(std::ostream &os) = 0;
    virtual void sort() = 0;

    // Operands of an operation share this set's universe; nothing checks it.
    void checkUniverses(const Set &) const {}
    // "first-last " for a run, "last " for a single number.
    void printRange(std::ostream &os, unsigned first, unsigned last) const;

protected:
    // Sets live in arenas and are never deleted through this class.
    ~Set() = default;

    // Writes the members an ascending iterator visits as runs; with lineRuns non-zero, a new line
    // follows every lineRuns-th run but the last.
    template <class Iterator>
    void printRuns(std::ostream &os, Iterator it, unsigned lineRuns) const;

    unsigned universe_;
};

struct SparseSetNode {
    uint32_t member; // of the slot with this node's number
    uint32_t index;  // the slot of the element with this node's number
};

class SparseSet : public Set {
public:
    // Walks the slots from the last to the first; converts to 0 once past the first.
    class Iterator {
    public:
        Iterator() = default;
        Iterator(const SparseSet &set, unsigned position) : position_(position), set_(&set) {}

        unsigned getElem() const;
        void next();
        operator int() const { return position_ != 0; }

    private:
        unsigned position_ = 0; // one above the slot it stands on
        const SparseSet *set_ = nullptr;
    };

    SparseSet(MMF::Arena &arena, unsigned universe);
    SparseSet(const SparseSet &other, MMF::Arena &arena);

    void clear() override { count_ = 0; }
    void insertNum(unsigned n) override;
    void deleteNum(unsigned n) override; // the last member fills the hole
    bool isMember(unsigned n) const override;
    unsigned size() const override { return count_; }
    unsigned chooseMember() const override; // the member of slot 0
    std::ostream &dump(std::ostream &os) override;
    // Sorts the slots in descending order, so that iteration visits the members ascending.
    void sort() override;

    void copy(const SparseSet &other);
    bool equal(const SparseSet &other) const;
    // this := a op b; this set may be a or b.
    void doUnion(const SparseSet &a, const SparseSet &b);
    void doIntersect(const SparseSet &a, const SparseSet &b);
    void doDifference(const SparseSet &a, const SparseSet &b);
    void doComplement(const SparseSet &a);
    // As dump, with a new line after every tenth run but the last.
    void dumpPretty(std::ostream &os);

    Iterator begin() const { return Iterator(*this, count_); }

private:
    void sortSlots(int64_t first, int64_t last);
    void indexSlots();

    unsigned count_ = 0;
    std::vector<SparseSetNode, MMF::Allocator<SparseSetNode, MMF::Arena>> nodes_;
};

class VectorSet : public Set {
public:
    // Walks the members in ascending order; converts to 0 at the end.
    class Iterator {
    public:
        Iterator() = default;
        Iterator(const VectorSet &set, unsigned position) : position_(position), set_(&set) {}

        unsigned getElem() const { return position_ != END ? position_ : 0; }
        void next();
        operator int() const { return position_ != END; }

    private:
        unsigned position_ = END;
        const VectorSet *set_ = nullptr;
    };

    VectorSet(MMF::Arena &arena, unsigned universe);
    VectorSet(const VectorSet &other, MMF::Arena &arena);

    void clear() override;
    void insertNum(unsigned n) override;
    void deleteNum(unsigned n) override;
    bool isMember(unsigned n) const override;
    unsigned size() const override;
    unsigned chooseMember() const override; // the smallest member
    std::ostream &dump(std::ostream &os) override;
    void sort() override {} // always in ascending order

    void copy(const VectorSet &other);
    bool equal(const VectorSet &other) const;
    // this := a op b, word by word; any operand may be this set.
    void doUnion(const VectorSet &a, const VectorSet &b);
    void doIntersect(const VectorSet &a, const VectorSet &b);
    void doDifference(const VectorSet &a, const VectorSet &b);
    void doComplement(const VectorSet &a);
    void doImply(const VectorSet &a, const VectorSet &b); // (universe - a) & b
    // this := (a - b) | c; true when the set changed.
    bool doDifferenceUnion(const VectorSet &a, const VectorSet &b, const VectorSet &c);

    Iterator begin() const { return Iterator(*this, findFrom(0)); }

private:
    static constexpr unsigned END = 0xFFFFFFFF; // never an element: the universe is below it
    static constexpr unsigned WORD_BITS = 32;

    // The smallest member at or above n, or END.
    unsigned findFrom(unsigned n) const;
    template <class Op> void combine(const VectorSet &a, const VectorSet &b, Op op);

    unsigned wordCount_;
    std::vector<uint32_t, MMF::Allocator<uint32_t, MMF::Arena>> words_;
};

template <class Iterator>
void Set::printRuns(std::ostream &os, Iterator it, unsigned lineRuns) const {
    if (!it)
        return;
    unsigned first = it.getElem();
    unsigned last = first;
    unsigned runs = 0;
    for (it.next(); it; it.next()) {
        unsigned n = it.getElem();
        if (n == last + 1) {
            last = n;
            continue;
        }
        printRange(os, first, last);
        if (lineRuns != 0 && ++runs % lineRuns == 0)
            os << "\n";
        first = last = n;
    }
    printRange(os, first, last);
}

} // namespace QOR::SHL

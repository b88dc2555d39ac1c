// The sparse set: members in slots 0 to count - 1 of the node array, and for every element the
// slot that would hold it.
//
// A number n is a member exactly when the index of node n is below the count and that slot holds
// n, so stale index and member fields never need clearing: clear() only resets the count. The
// common operations of Set live here too.
#include "compiler/base/shell/Set.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace QOR::SHL {

void Set::printRange(std::ostream &os, unsigned first, unsigned last) const {
    if (first != last)
        os << first << "-";
    os << last << " ";
}

unsigned SparseSet::Iterator::getElem() const {
    if (position_ == 0 || set_ == nullptr)
        return 0;
    return set_->nodes_[position_ - 1].member;
}

void SparseSet::Iterator::next() {
    if (position_ != 0)
        --position_;
}

SparseSet::SparseSet(MMF::Arena &arena, unsigned universe)
    : Set(arena, universe), nodes_(universe, SparseSetNode{0, 0}, arena) {}

SparseSet::SparseSet(const SparseSet &other, MMF::Arena &arena)
    : Set(arena, other.universe_), count_(other.count_),
      nodes_(other.nodes_.begin(), other.nodes_.end(), arena) {
    indexSlots();
}

// The index of every member names its slot again.
void SparseSet::indexSlots() {
    for (unsigned i = 0; i < count_; ++i)
        nodes_[nodes_[i].member].index = i;
}

// The node array has room for elements below the universe only.
void SparseSet::insertNum(unsigned n) {
    if (n >= universe_)
        std::abort();
    if (isMember(n))
        return;
    nodes_[count_].member = n;
    nodes_[n].index = count_;
    ++count_;
}

void SparseSet::deleteNum(unsigned n) {
    if (n >= universe_)
        std::abort();
    if (!isMember(n))
        return;
    unsigned slot = nodes_[n].index;
    unsigned last = nodes_[count_ - 1].member;
    nodes_[slot].member = last;
    nodes_[last].index = slot;
    --count_;
}

bool SparseSet::isMember(unsigned n) const {
    if (n >= universe_)
        return false;
    unsigned slot = nodes_[n].index;
    return slot < count_ && nodes_[slot].member == n;
}

unsigned SparseSet::chooseMember() const {
    if (count_ == 0)
        std::abort();
    return nodes_[0].member;
}

void SparseSet::copy(const SparseSet &other) {
    if (&other == this)
        return;
    std::copy_n(other.nodes_.begin(), other.count_, nodes_.begin());
    count_ = other.count_;
    indexSlots();
}

bool SparseSet::equal(const SparseSet &other) const {
    if (count_ != other.count_)
        return false;
    for (unsigned i = 0; i < count_; ++i)
        if (!other.isMember(nodes_[i].member))
            return false;
    return true;
}

void SparseSet::doUnion(const SparseSet &a, const SparseSet &b) {
    checkUniverses(a);
    checkUniverses(b);
    if (this != &a && this != &b)
        clear();
    if (this != &a)
        for (Iterator it = a.begin(); it; it.next())
            insertNum(it.getElem());
    if (this != &b)
        for (Iterator it = b.begin(); it; it.next())
            insertNum(it.getElem());
}

void SparseSet::doIntersect(const SparseSet &a, const SparseSet &b) {
    checkUniverses(a);
    checkUniverses(b);
    if (this == &a || this == &b) {
        // Walking down keeps every slot not yet visited in place: a deletion moves the last,
        // already visited member into the freed slot.
        const SparseSet &other = this == &a ? b : a;
        for (unsigned slot = count_; slot-- > 0;) {
            unsigned n = nodes_[slot].member;
            if (!other.isMember(n))
                deleteNum(n);
        }
        return;
    }
    clear();
    const SparseSet &smaller = a.size() < b.size() ? a : b;
    const SparseSet &larger = &smaller == &a ? b : a;
    for (Iterator it = smaller.begin(); it; it.next())
        if (larger.isMember(it.getElem()))
            insertNum(it.getElem());
}

void SparseSet::doDifference(const SparseSet &a, const SparseSet &b) {
    checkUniverses(a);
    checkUniverses(b);
    if (this == &a) {
        for (Iterator it = b.begin(); it; it.next())
            deleteNum(it.getElem());
        return;
    }
    if (this == &b) {
        // b must stay intact while this set is rebuilt: work from a copy that the arena's mark
        // takes back at once.
        MMF::Arena &arena = getArena();
        arena.setMark();
        try {
            SparseSet saved(*this, arena);
            doDifference(a, saved);
        } catch (...) {
            arena.releaseMarked();
            throw;
        }
        arena.releaseMarked();
        return;
    }
    clear();
    for (Iterator it = a.begin(); it; it.next())
        if (!b.isMember(it.getElem()))
            insertNum(it.getElem());
}

void SparseSet::doComplement(const SparseSet &a) {
    checkUniverses(a);
    if (this == &a) {
        for (unsigned n = 0; n < universe_; ++n) {
            if (isMember(n))
                deleteNum(n);
            else
                insertNum(n);
        }
        return;
    }
    clear();
    for (unsigned n = 0; n < universe_; ++n)
        if (!a.isMember(n))
            insertNum(n);
}

void SparseSet::sort() {
    if (count_ < 2)
        return;
    sortSlots(0, int64_t(count_) - 1);
    indexSlots();
}

// Sorts the member fields of the slots first to last (inclusive) into descending order: a
// partition while the range is longer than 10 slots, sorting the smaller part by a nested call
// and the larger by the loop, then selection of the greatest for the rest.
void SparseSet::sortSlots(int64_t first, int64_t last) {
    auto member = [this](int64_t slot) -> uint32_t & { return nodes_[slot].member; };
    while (last - first > 10) {
        uint32_t pivot = uint32_t((uint64_t(member(first)) + member(last)) / 2);
        int64_t i = first;
        int64_t j = last;
        while (i <= j) {
            while (member(i) > pivot)
                ++i;
            while (member(j) < pivot)
                --j;
            if (i <= j)
                std::swap(member(i++), member(j--));
        }
        if (last - j > i - first) {
            sortSlots(first, j);
            first = i;
        } else {
            sortSlots(i, last);
            last = j;
        }
    }
    for (; first < last; ++first) {
        int64_t greatest = first;
        for (int64_t slot = first + 1; slot <= last; ++slot)
            if (member(slot) > member(greatest))
                greatest = slot;
        std::swap(member(first), member(greatest));
    }
}

std::ostream &SparseSet::dump(std::ostream &os) {
    sort();
    os << "{ ";
    printRuns(os, begin(), 0);
    os << "}\n";
    return os.flush();
}

void SparseSet::dumpPretty(std::ostream &os) {
    sort();
    os << "{ ";
    printRuns(os, begin(), 10);
    os << "}\n";
    os.flush();
}

} // namespace QOR::SHL

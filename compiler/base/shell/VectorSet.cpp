// The bit-vector set: element n is bit n mod 32 of word n / 32.
//
// The bits at and above the universe in the last word are always 0, so whole-word operations,
// counts and searches need no masking except after a complement.
#include "compiler/base/shell/Set.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

namespace QOR::SHL {

namespace {

// Numbers map to single bits of an arena-held word array that is sized once from the universe.
// Searches, including the iterator's steps, go through findFrom, and the two-operand operations go
// through combine, which works word by word on sets whose universes were checked first. Changing a
// number outside the universe aborts, while asking about one answers false.
unsigned wordsFor(unsigned universe) {
    if (universe == 0)
        std::abort();
    // Universe 32 gives 1 word and 33 gives 2. Subtracting first also keeps the largest universes
    // from overflowing, as adding 31 would.
    return (universe - 1) / 32 + 1;
}

} // namespace

void VectorSet::Iterator::next() {
    if (position_ != END)
        position_ = set_->findFrom(position_ + 1);
}

VectorSet::VectorSet(MMF::Arena &arena, unsigned universe)
    : Set(arena, universe), wordCount_(wordsFor(universe)), words_(wordCount_, 0, arena) {}

VectorSet::VectorSet(const VectorSet &other, MMF::Arena &arena)
    : Set(arena, other.universe_), wordCount_(other.wordCount_),
      words_(other.words_.begin(), other.words_.end(), arena) {}

unsigned VectorSet::findFrom(unsigned n) const {
    if (n >= universe_)
        return END;
    unsigned k = n / WORD_BITS;
    // Clears the bits below n: for n = 37 the search starts in word 1 with bits 0 to 4 masked off.
    uint32_t word = words_[k] & (~uint32_t(0) << (n % WORD_BITS));
    // The loop ends on a non-zero word, so countr_zero below finds a set bit and not the count 32.
    while (word == 0) {
        if (++k == wordCount_)
            return END;
        word = words_[k];
    }
    return k * WORD_BITS + std::countr_zero(word);
}

void VectorSet::clear() { std::fill(words_.begin(), words_.end(), 0); }

void VectorSet::insertNum(unsigned n) {
    if (n >= universe_)
        std::abort();
    words_[n / WORD_BITS] |= uint32_t(1) << (n % WORD_BITS);
}

void VectorSet::deleteNum(unsigned n) {
    if (n >= universe_)
        std::abort();
    words_[n / WORD_BITS] &= ~(uint32_t(1) << (n % WORD_BITS));
}

bool VectorSet::isMember(unsigned n) const {
    return n < universe_ && (words_[n / WORD_BITS] >> (n % WORD_BITS) & 1) != 0;
}

unsigned VectorSet::size() const {
    unsigned count = 0;
    for (uint32_t word : words_)
        count += std::popcount(word);
    return count;
}

unsigned VectorSet::chooseMember() const {
    unsigned n = findFrom(0);
    if (n == END)
        std::abort();
    return n;
}

// Fills words_ in place without resizing it, so both sets need the same word count.
void VectorSet::copy(const VectorSet &other) {
    checkUniverses(other);
    std::copy(other.words_.begin(), other.words_.end(), words_.begin());
}

bool VectorSet::equal(const VectorSet &other) const {
    checkUniverses(other);
    return std::equal(words_.begin(), words_.end(), other.words_.begin());
}

// Every word is read before it is written, so any operand may be this set.
template <class Op> void VectorSet::combine(const VectorSet &a, const VectorSet &b, Op op) {
    checkUniverses(a);
    checkUniverses(b);
    for (unsigned k = 0; k < wordCount_; ++k)
        words_[k] = op(a.words_[k], b.words_[k]);
}

void VectorSet::doUnion(const VectorSet &a, const VectorSet &b) {
    combine(a, b, [](uint32_t x, uint32_t y) { return x | y; });
}

void VectorSet::doIntersect(const VectorSet &a, const VectorSet &b) {
    combine(a, b, [](uint32_t x, uint32_t y) { return x & y; });
}

void VectorSet::doDifference(const VectorSet &a, const VectorSet &b) {
    combine(a, b, [](uint32_t x, uint32_t y) { return x & ~y; });
}

void VectorSet::doImply(const VectorSet &a, const VectorSet &b) {
    combine(a, b, [](uint32_t x, uint32_t y) { return ~x & y; });
}

void VectorSet::doComplement(const VectorSet &a) {
    combine(a, a, [](uint32_t x, uint32_t) { return ~x; });
    // For universe 40, used is 8 and the mask 0xFF keeps the low 8 bits of word 1. When used is 0
    // the last word is full, and the same mask would be 0 and wipe it, hence the test.
    if (unsigned used = universe_ % WORD_BITS; used != 0)
        words_[wordCount_ - 1] &= (uint32_t(1) << used) - 1;
}

// Stores (a minus b) plus c and tells whether this set changed. The old word is compared before it
// is overwritten, so this set may also be an operand, and a caller repeating the step can stop on
// false.
bool VectorSet::doDifferenceUnion(const VectorSet &a, const VectorSet &b, const VectorSet &c) {
    checkUniverses(a);
    checkUniverses(b);
    checkUniverses(c);
    bool changed = false;
    for (unsigned k = 0; k < wordCount_; ++k) {
        uint32_t word = (a.words_[k] & ~b.words_[k]) | c.words_[k];
        changed |= word != words_[k];
        words_[k] = word;
    }
    return changed;
}

std::ostream &VectorSet::dump(std::ostream &os) {
    os << "{ ";
    printRuns(os, begin(), 0);
    os << "}\n";
    return os.flush();
}

} // namespace QOR::SHL

// A hash table with chained buckets whose heads and lists live in a region.
//
// Elements are copies of T, which supplies `uint32_t hash() const`, `operator==` and
// `dump(std::ostream&) const`. Buckets are numbered 1 to size (head 0 exists but hashing never
// picks it). The table never removes an element and never rehashes: resize and clear empty it,
// leaving the old lists to the region, which takes them back only when it is released.
#pragma once

#include "compiler/base/memory/Allocator.h"
#include "compiler/base/memory/Memory.h"

#include <algorithm>
#include <cstdlib>
#include <list>
#include <ostream>
#include <vector>

namespace QOR::SHL {

template <class T, class A> class HashTable : public MMF::ArenaObjectComplex {
    using List = std::list<T, MMF::Allocator<T, A>>;

public:
    // A position in the table: a bucket number and a place in that bucket's list.
    struct T0 {
        unsigned bucket;
        typename List::const_iterator position;

        friend bool operator==(const T0 &a, const T0 &b) {
            return a.bucket == b.bucket && a.position == b.position;
        }
        friend bool operator!=(const T0 &a, const T0 &b) { return !(a == b); }
    };

    HashTable(unsigned n, A &region) : ArenaObjectComplex(region), heads_(region) { resize(n); }
    HashTable(const HashTable &) = delete;
    HashTable &operator=(const HashTable &) = delete;

    // n buckets, all empty.
    void resize(unsigned n) {
        size_ = n;
        heads_.resize(std::size_t(n) + 1);
        clear();
    }

    void clear() {
        A &region = getArena();
        for (HashHead &head : heads_)
            head.list = MMF::newObjectParam<List>(region, region);
        dataSize_ = 0;
    }

    // The bucket of the element. A table without buckets has none to give.
    unsigned getHash(const T &element) const {
        if (size_ == 0)
            std::abort();
        return element.hash() % size_ + 1;
    }

    // Appends a copy, also of an element equal to one already stored.
    void insert(const T &element) {
        heads_[getHash(element)].list->push_back(element);
        ++dataSize_;
    }

    // The first stored element equal to the given one, or end().
    T0 find(const T &element) const {
        if (size_ == 0)
            return end();
        unsigned bucket = getHash(element);
        const List &list = *heads_[bucket].list;
        auto found = std::find(list.begin(), list.end(), element);
        return found != list.end() ? T0{bucket, found} : end();
    }

    // Bucket size + 1, so that no found position equals it.
    T0 end() const { return T0{size_ + 1, heads_[size_].list->cend()}; }

    unsigned longestList() const {
        std::size_t longest = 0;
        for (const HashHead &head : heads_)
            longest = std::max(longest, head.list->size());
        return unsigned(longest);
    }

    std::ostream &dump(std::ostream &os) const {
        os << "Hash size: " << size_ << ", dataSize: " << dataSize_
           << ", longest list: " << longestList() << "\n";
        for (unsigned i = 0; i <= size_; ++i) {
            os << i << "\t";
            for (const T &element : *heads_[i].list) {
                element.dump(os);
                os << ", ";
            }
            os << "\n";
        }
        return os << "\n";
    }

private:
    struct HashHead {
        List *list = nullptr;
    };

    std::vector<HashHead, MMF::Allocator<HashHead, A>> heads_;
    unsigned size_ = 0;
    unsigned dataSize_ = 0; // elements inserted since the last clearing
};

} // namespace QOR::SHL

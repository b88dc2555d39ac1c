// DBG_HASH: the debugger's chained hash table with a bucket count fixed at construction.
//
// The bucket of a key is the key modulo the bucket count. Items with equal keys stay next to each
// other in their bucket's chain, oldest first, and a new key goes to the front of the chain. The
// table either owns its items (deleting them through their virtual destructors) or frees only
// its nodes. An iterator walks the buckets in order and each chain from its head.
#pragma once

#include "debugger/kvdbg/DebugErrors.h"

#include <cstdint>
#include <memory>

template <class Item> struct DBG_HASH_BUCKET;

template <class Item> struct DBG_HASH_NODE {
    DBG_HASH_BUCKET<Item> *bucket;
    Item *item;
    DBG_HASH_NODE *next;
};

// `KeyOf` is a function object giving an item's 32-bit key.
template <class Item, class KeyOf> class DBG_HASH;

template <class Item> struct DBG_HASH_BUCKET {
    uint32_t count = 0;
    DBG_HASH_NODE<Item> *head = nullptr;
    uint32_t index = 0;
};

template <class Item, class KeyOf> class DBG_HASH_ITERATOR {
public:
    using Table = DBG_HASH<Item, KeyOf>;
    DBG_HASH_ITERATOR(Table *table, DBG_HASH_NODE<Item> *node, uint32_t index)
        : table(table), node(node), index(index) {}

    bool valid() const { return node != nullptr; }
    Item *get() const { return node->item; }
    void next() { *this = table->next(*this); }
    // Removes the item under the iterator through the table and starts again at the first.
    void erase() {
        table->remove(node, index);
        *this = table->first();
    }

    Table *table;
    DBG_HASH_NODE<Item> *node;
    uint32_t index;
};

template <class Item, class KeyOf> class DBG_HASH {
public:
    using Node = DBG_HASH_NODE<Item>;
    using Iterator = DBG_HASH_ITERATOR<Item, KeyOf>;

    DBG_HASH(uint32_t bucketCount, bool ownsItems)
        : bucketCount(bucketCount), buckets(new DBG_HASH_BUCKET<Item>[bucketCount]),
          ownsItems(ownsItems) {
        for (uint32_t i = 0; i < bucketCount; ++i)
            buckets[i].index = i;
    }
    virtual ~DBG_HASH() { empty(); }
    DBG_HASH(const DBG_HASH &) = delete;
    DBG_HASH &operator=(const DBG_HASH &) = delete;

    uint32_t bucketOf(uint32_t key) const { return key % bucketCount; }

    // The first node with the key, and its bucket's index; DEBUG_NO_ENTRY when there is none.
    Node *find(uint32_t key, uint32_t &index) const {
        index = bucketOf(key);
        for (Node *node = buckets[index].head; node; node = node->next)
            if (KeyOf()(*node->item) == key)
                return node;
        throw DEBUG_NO_ENTRY();
    }
    bool contains(uint32_t key) const {
        for (Node *node = buckets[bucketOf(key)].head; node; node = node->next)
            if (KeyOf()(*node->item) == key)
                return true;
        return false;
    }

    // Files the item: after the last item of its key's run, or at the head of the bucket. The
    // run thus stays in insertion order (A, B, C give A B C); linking each new item directly
    // after the first of the run would give A C B.
    Node *link(Item *item) {
        uint32_t key = KeyOf()(*item);
        DBG_HASH_BUCKET<Item> &bucket = buckets[bucketOf(key)];
        Node *node = new Node{&bucket, item, nullptr};
        Node *same = bucket.head;
        while (same && KeyOf()(*same->item) != key)
            same = same->next;
        if (same) {
            while (same->next && KeyOf()(*same->next->item) == key)
                same = same->next;
            node->next = same->next;
            same->next = node;
        } else {
            node->next = bucket.head;
            bucket.head = node;
        }
        ++bucket.count;
        ++count;
        return node;
    }

    // Unlinks the node and frees it; returns its item, which the caller now holds.
    Item *unlink(Node *node, uint32_t index) {
        if (!node)
            throw DEBUG_ERROR_UNDEFINED();
        DBG_HASH_BUCKET<Item> &bucket = buckets[index];
        Node **at = &bucket.head;
        while (*at && *at != node)
            at = &(*at)->next;
        if (!*at)
            throw DEBUG_ERROR_UNDEFINED();
        *at = node->next;
        Item *item = node->item;
        delete node;
        --bucket.count;
        --count;
        return item;
    }

    // Unlinks the node and deletes the item when the table owns it.
    virtual void remove(Node *node, uint32_t index) {
        Item *item = unlink(node, index);
        if (ownsItems)
            delete item;
    }

    // Frees every node, deleting the items when the table owns them.
    void empty() {
        for (uint32_t i = 0; i < bucketCount; ++i) {
            for (Node *node = buckets[i].head; node;) {
                Node *next = node->next;
                if (ownsItems)
                    delete node->item;
                delete node;
                node = next;
            }
            buckets[i].head = nullptr;
            buckets[i].count = 0;
        }
        count = 0;
    }

    Iterator first() { return from(0); }
    Iterator next(const Iterator &at) {
        if (at.node && at.node->next)
            return Iterator(this, at.node->next, at.index);
        return from(at.index + 1);
    }

    uint32_t bucketCount;
    std::unique_ptr<DBG_HASH_BUCKET<Item>[]> buckets;
    uint32_t count = 0;
    bool ownsItems;

private:
    Iterator from(uint32_t index) {
        for (; index < bucketCount; ++index)
            if (buckets[index].head)
                return Iterator(this, buckets[index].head, index);
        return Iterator(this, nullptr, bucketCount);
    }
};

// The fixture of the tree's tests: a fresh tree, current for the span of one test.
#pragma once

#include "compiler/tree/NodeOps.h"
#include "compiler/tree/Object.h"
#include "compiler/tree/TTT.h"
#include "compiler/tree/TreeMemory.h"
#include "compiler/tree/TypesDescription.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

namespace QOR::IRI::testing {

// A types description that counts its destructions, to see the tree own its descriptions.
class CountingDescription : public TypesDescriptionImpl {
public:
    explicit CountingDescription(int *destroyed) : destroyed_(destroyed) {}
    ~CountingDescription() override { ++*destroyed_; }

private:
    int *destroyed_;
};

class TreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        tree_ = std::make_unique<TTT>();
        tree_->set_ttt();
    }
    // Destroying the current tree leaves no tree current.
    void TearDown() override {
        tree_.reset();
        CurrentPosPtr(nullptr);
    }

    TTT &tree() { return *tree_; }

    // A zero-filled object of the kind in tree memory, as a block's reservation makes one.
    static SmallObject *makeObject(ObModeE kind) {
        auto *o = static_cast<SmallObject *>(place_forever(sizeof(SmallObject)));
        o->kind = kind;
        return o;
    }

    // A placeholder (kind 0) whose origin is o.
    static SmallObject *placeholderOf(SmallObject *o) {
        SmallObject *p = makeObject(ObNone);
        setNoneOrigin(p, o);
        return p;
    }

    // A node of the tag, numbered, for building shapes.
    static Node *node(NodeTag tag) { return CreateNode(tag); }

    // A list head of the tag with the given elements.
    static Node *list(NodeTag tag, std::initializer_list<Node *> elements) {
        Node *head = CreateInitList(tag);
        for (Node *e : elements)
            AddListNode(head, e, false);
        return head;
    }

    // The nodes of a down chain starting below n, up to (not including) stop.
    static std::vector<Node *> downChain(Node *n, Node *stop = nullptr) {
        std::vector<Node *> chain;
        for (Node *d = n->down; d != nullptr && d != stop; d = d->down)
            chain.push_back(d);
        return chain;
    }

    // The elements (down nodes of the right chain) of a list.
    static std::vector<Node *> elements(Node *list) {
        std::vector<Node *> result;
        for (Node *e = list->right; e != nullptr; e = e->right)
            result.push_back(e->down);
        return result;
    }

private:
    std::unique_ptr<TTT> tree_;
};

} // namespace QOR::IRI::testing

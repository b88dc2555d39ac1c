// The fixture of the tree's tests: a fresh tree, current for the span of one test.
#pragma once

#include "compiler/tree/NodeOps.h"
#include "compiler/tree/Object.h"
#include "compiler/tree/TTT.h"
#include "compiler/tree/TreeMemory.h"
#include "compiler/tree/TypeElem.h"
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

// Kernel 0 of the tree described with C names and the sizes of a byte-addressed 32-bit machine.
inline void describeKernel(TTT &tree) {
    static const char *const names[TPCODE_COUNT] = {"",
                                                    "void",
                                                    "char",
                                                    "signed char",
                                                    "unsigned char",
                                                    "short",
                                                    "unsigned short",
                                                    "int",
                                                    "unsigned int",
                                                    "long",
                                                    "unsigned long",
                                                    "long long",
                                                    "unsigned long long",
                                                    "bool",
                                                    "wchar_t",
                                                    "char16_t",
                                                    "char32_t",
                                                    "float",
                                                    "double",
                                                    "long double",
                                                    "__bit",
                                                    "float _Complex",
                                                    "double _Complex",
                                                    "long double _Complex",
                                                    "std::nullptr_t"};
    static const int bytes[TPCODE_COUNT] = {0, 0, 1, 1, 1, 2, 2, 4, 4, 4,  4,  8, 8,
                                            1, 4, 2, 4, 4, 8, 8, 1, 8, 16, 16, 4};
    TypesDescriptionImpl::FundamentalEntry entries[TPCODE_COUNT];
    for (int i = 0; i < TPCODE_COUNT; ++i)
        entries[i] = {{bytes[i], bytes[i], 8 * bytes[i]}, const_cast<char *>(names[i])};
    TypesDescriptionImpl::DataHolder d{TPCODE_COUNT, entries,  TP_SCHAR, TP_INT, TP_USHORT,
                                       TP_UINT,      TP_UCHAR, {4, 4},   {4, 4}, {4, 4},
                                       {8, 4},       8,        {8, 4}};
    tree.setTypesDescription(new TypesDescriptionImpl(&d), 0);
}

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

    TypeElem *fundamental(TPCODE code) { return tree().getFundamentalTypes()[code]; }

    // Kernel 0 described with C names and the sizes of a byte-addressed 32-bit machine.
    void describeTypes() { describeKernel(tree()); }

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

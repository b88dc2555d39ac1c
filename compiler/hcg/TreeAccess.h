// The generator's view of one tree: every access class of the tree in one object, and the cursor
// with which walks over statement and expression nodes move. Both are plain values that own
// nothing in the tree.

#pragma once

#include "compiler/tree/FileNames.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/TTT.h"
#include "compiler/tree/TTTBlocks.h"
#include "compiler/tree/TTTNodes.h"
#include "compiler/tree/TTTObjects.h"
#include "compiler/tree/TTTTypes.h"

namespace QOR::HCG {

class AllTTT : public IRI::TTTBlocks,
               public IRI::TTTFiles,
               public IRI::TTTNodes,
               public IRI::TTTObjects,
               public IRI::TTTTypes {
public:
    explicit AllTTT(IRI::TTT *tree)
        : TTTBlocks(tree), TTTFiles(tree), TTTNodes(tree), TTTObjects(tree), TTTTypes(tree),
          tree_(tree) {}
    virtual ~AllTTT() = default;

    IRI::TTT *getTTT() const { return tree_; }

    // A plain function declared inside a function body (its owner is a block or a function).
    bool isInnerFunction(IRI::SmallObject *object) const;
    // The function that encloses an inner function.
    IRI::SmallObject *getInnerFunctionOuter(IRI::SmallObject *object) const;

    int getNumPars(IRI::SmallObject *object) const { return TTTObjects::getNumPars(object); }
    bool getEllipsis(IRI::SmallObject *object) const { return TTTObjects::getEllipsis(object); }
    int getNumPars(IRI::Btype type) const { return TTTTypes::getNumPars(type); }
    bool getEllipsis(IRI::Btype type) const { return TTTTypes::getEllipsis(type); }

private:
    IRI::TTT *tree_;
};

// A copyable position in the tree; a null node ends a chain.
class NodeIterator {
public:
    NodeIterator(IRI::Node *node = nullptr) : node_(node) {}

    operator IRI::Node *() const { return node_; }
    int tag() const { return int(node_->tag); }

    NodeIterator &right() { return move(node_->right); }
    NodeIterator &down() { return move(node_->down); }
    NodeIterator &left() { return move(node_->left); }
    NodeIterator &up() { return move(node_->up); }
    NodeIterator getRight() const { return NodeIterator(node_->right); }
    NodeIterator getDown() const { return NodeIterator(node_->down); }
    NodeIterator getLeft() const { return NodeIterator(node_->left); }
    NodeIterator getUp() const { return NodeIterator(node_->up); }
    // The first three operands: the Down nodes of the first three cells of the Right chain.
    // A missing cell gives an iterator at null.
    NodeIterator first() const { return operand(1); }
    NodeIterator second() const { return operand(2); }
    NodeIterator third() const { return operand(3); }

    void *semantic() const { return node_->semantic; }
    IRI::SmallObject *semanticObject() const {
        return static_cast<IRI::SmallObject *>(node_->semantic);
    }
    IRI::TypeElem *semanticType() const { return static_cast<IRI::TypeElem *>(node_->semantic); }
    NodeIterator semanticNode() const {
        return NodeIterator(static_cast<IRI::Node *>(node_->semantic));
    }
    void *reserve() const { return node_->reserve; }
    IRI::SmallObject *reserveObject() const {
        return static_cast<IRI::SmallObject *>(node_->reserve);
    }
    IRI::TypeElem *reserveType() const { return static_cast<IRI::TypeElem *>(node_->reserve); }
    IRI::BlockTables *reserveBlock() const {
        return static_cast<IRI::BlockTables *>(node_->reserve);
    }
    NodeIterator reserveNode() const {
        return NodeIterator(static_cast<IRI::Node *>(node_->reserve));
    }
    IRI::TypeElem *type() const { return node_->ntype; }
    int file() const { return node_->pos.file; }
    int line() const { return node_->pos.line; }
    int column() const { return node_->pos.col; }
    int state() const { return node_->state; }
    bool isPrvalue() const { return IRI::isPrvalue(node_); }

private:
    NodeIterator operand(int n) const {
        IRI::Node *cell = node_;
        for (int i = 0; i < n && cell != nullptr; ++i)
            cell = cell->right;
        return NodeIterator(cell != nullptr ? cell->down : nullptr);
    }
    NodeIterator &move(IRI::Node *to) {
        node_ = to;
        return *this;
    }
    IRI::Node *node_;
};

// Whether the cursor stands on a node.
inline bool isNode(NodeIterator n) { return static_cast<IRI::Node *>(n) != nullptr; }

} // namespace QOR::HCG

// Rewrites in place: a node that typing replaces keeps its place and takes the new contents.

#include "compiler/kvfront/expr/Rewrites.h"
#include "compiler/kvfront/tables/SyntaxTree.h"

namespace kvfront {

void TakeOverNode(Node *node, Node *replacement) {
    node->kind = replacement->kind;
    node->object = replacement->object;
    node->scale = replacement->scale;
    node->firstChild = replacement->firstChild;
    if (node->firstChild != nullptr)
        node->firstChild->parent = node;
    replacement->firstChild = nullptr;
    FreeNode(replacement);
    node->valueCode = 0;
    node->lvalue = 0;
}

} // namespace kvfront

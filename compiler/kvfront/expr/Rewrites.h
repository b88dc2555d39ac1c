// Rewrites in place: a typed node that the typing replaces by a new subtree keeps its own place
// in the tree (its parent and siblings point at it) and takes the new subtree's contents.
#pragma once

namespace kvfront {

struct Node;

// The node takes the replacement's kind, object, scale and operands, the replacement is freed,
// and the node is left untyped for the typing to come.
void TakeOverNode(Node *node, Node *replacement);

} // namespace kvfront

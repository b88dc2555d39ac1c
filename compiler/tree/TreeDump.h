// Debugging dumps of node trees for the compiler's developers: an indented dump of a subtree with
// the semantic details of every node, and one line per node with its links. Every piece of text
// goes through Message at level 3, so a dump writes nothing unless a DebugMessage hook is
// installed; the compiler installs none and calls none of these, they serve a debugger or a test.
#pragma once

namespace QOR::IRI {

struct Node;

// Set while the arguments of a function call are dumped, so that list elements show the copy
// constructors they are passed with.
extern bool seeCopyCtor;

// n and its subtree, indented by w blanks; children are dumped at w + 4.
void PrintTree(Node *n, int w);
// One line for n with its tag, state and links; answers n (a for_all callback).
Node *print_node(Node *n);
// Every node of the current tree, one line each, between a heading and an end line.
void PrintNodes();
// n, then recursively its right node and its down node.
void PrintNodes(Node *n);
// The copy constructor in n's reserve word, when there is one, on a line of its own.
void printCopyCtor(Node *n, int w);

} // namespace QOR::IRI

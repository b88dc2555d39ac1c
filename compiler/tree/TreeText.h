// Trees as source text: a node subtree rendered as C++-like text for messages, type names and the
// text form of constant values. The rendering is for reading, not for compiling: binary operators
// have no blanks and no parentheses, so grouping is not shown, and some nodes print as comments.
#pragma once

#include <string>

namespace QOR::IRI {

struct Node;

// The text of the subtree at n, indented by indent blanks; "???" for null.
std::string MakeTree(int indent, Node *n);
std::string VerbalizeTree(Node *n);

} // namespace QOR::IRI

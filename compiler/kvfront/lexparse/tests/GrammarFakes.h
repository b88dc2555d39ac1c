// The grammar tests' own declaration layers: what they log and the tree dump they log with.
#pragma once

#include "compiler/kvfront/lexparse/GrammarSteps.h"

#include <memory>
#include <string>
#include <vector>

namespace kvfront {

struct Node;

namespace testing_grammar {

// One line per declaration, parameter, declarator operator and function body.
extern std::string Log;
extern std::vector<std::unique_ptr<TypeBuffer>> Buffers;

// A tree as text: a node's kind, ":name" for a data reference, ":text" for a constant, its
// operands in parentheses; a statement list in braces.
std::string Dump(const Node *node);

} // namespace testing_grammar
} // namespace kvfront

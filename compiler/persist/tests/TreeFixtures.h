// Trees for the tree-image tests, built through the tree's own builders, and a comparison of
// two trees that walks both in step and says where they first differ.
#pragma once

#include "compiler/tree/Node.h"
#include "compiler/tree/Object.h"
#include "compiler/tree/TTT.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace QOR::IRI::testing {

// Kernel 0 with the sizes of a byte-addressed 32-bit machine.
void describeTypes(TTT &tree);

// A class object in the block, with its member block and its type and, for an inner size of 0
// or more, a class layout of that size; in the current tree.
SmallObject *makeClass(BlockTables *block, const char *name, ClassMode mode, int32_t innerSize);
// A data member of the type in the class.
SmallObject *makeMember(SmallObject *cls, const char *name, TypeElem *type);

// Fills the current tree: globals and externs, a function with a body of statements,
// expressions, a label and a jump, a structure with bit-fields and a derived class, an
// enumeration, literals of each kind and a typedef for a type of every tag.
void buildFixture(TTT &tree);

// A compound statement of n RETURN statements hung below the root node.
void buildLongChain(TTT &tree, int n);

// A compound statement below the root node of one new expression per tag (NEW, GLOBAL NEW and
// their array forms) in each of the states typed and left by the first pass. Each hangs over
// its two EMPTY holders; the initialiser's holder carries mark in its reserve word, as the front
// end marks an empty pair of parentheses with 1.
void buildNewExpressions(TTT &tree, int32_t mark);
// The reserve words of the initialiser holders of the tree's new expressions.
std::vector<void **> newInitialiserMarks(TTT &tree);

// Removes every occurrence of the 4 bytes of value from bytes[from, to): how many it removed.
size_t dropWords(std::vector<uint8_t> &bytes, size_t from, size_t to, uint32_t value);

// Empty when the trees match node for node, object for object and type for type; otherwise
// the path to the first difference.
std::string compareTrees(TTT &a, TTT &b);

// PrintTree of the tree's root.
std::string dumpTree(TTT &tree);

} // namespace QOR::IRI::testing

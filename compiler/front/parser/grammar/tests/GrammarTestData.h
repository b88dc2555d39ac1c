// What the grammar's tests know of the generated automaton beyond the shipped tables: the
// symbols' names, the rules' right-hand sides and the kernel items of every state, generated with
// the tables.

#pragma once

#include <vector>

namespace QOR::FEC::grammar_test {

struct KernelItem {
    int rule;
    int dot; // right-hand symbols before the position
};

// The grammar's name of a symbol ("" outside 0..536).
const char *symbolName(int symbol);
// The symbols of a rule's right-hand side (none outside 0..850).
std::vector<int> ruleRhs(int rule);
// The items of a state whose position is past at least one symbol, in bison's order.
std::vector<KernelItem> kernelItems(int state);

} // namespace QOR::FEC::grammar_test

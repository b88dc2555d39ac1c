// The helpers that the actions of the engine tests' grammar call: each expression's text is kept
// in a table that the value word indexes, and every reduced item is logged.
#pragma once

#include "compiler/kvfront/lexparse/ParserEngine.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kvfront {

extern const ParserTables engineTestTables;

namespace enginetest {

// The log of reduced items, one per line.
std::string &Reduced();
void ResetGrammarState();

void Log(const std::string &line);
const std::string &Text(intptr_t index);
// The spelling of an identifier token (its name record) and of a literal (its node, freed).
intptr_t NameText(const TokenValue &value);
intptr_t LiteralText(const TokenValue &value);
// The operator spelling of an operator token's node (the node is freed).
const char *NodeKindText(const TokenValue &value);
intptr_t Binary(const char *op, intptr_t left, intptr_t right);
intptr_t Prefix(const char *op, intptr_t operand);
intptr_t Postfix(const char *op, intptr_t operand);
// T(operand) for a simple type's specifier bits.
intptr_t Cast(const TokenValue &type, intptr_t operand);

} // namespace enginetest
} // namespace kvfront

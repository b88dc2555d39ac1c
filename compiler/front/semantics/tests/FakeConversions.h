// What the scripted conversion insertion of the operator tests was asked: each conversion put on
// an operand, with its target type.
#pragma once

#include "compiler/tree/Node.h"
#include "compiler/tree/TypeElem.h"

#include <utility>
#include <vector>

namespace QOR::FEC::testing {
// Cleared by the operator tests' fixture.
extern std::vector<std::pair<IRI::Node *, IRI::TypeElem *>> insertedConversions;
} // namespace QOR::FEC::testing

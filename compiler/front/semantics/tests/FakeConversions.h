// What the scripted conversion insertion of the operator tests was asked: each conversion put on
// an operand, with its target type; and each access check, with its naming and object classes.
#pragma once

#include "compiler/tree/Node.h"
#include "compiler/tree/Object.h"
#include "compiler/tree/TypeElem.h"

#include <utility>
#include <vector>

namespace QOR::FEC::testing {
// Cleared by the operator tests' fixture.
extern std::vector<std::pair<IRI::Node *, IRI::TypeElem *>> insertedConversions;
struct AccessCheck {
    IRI::SmallObject *member;
    IRI::SmallObject *naming;
    IRI::SmallObject *object;
};
extern std::vector<AccessCheck> accessChecks;
} // namespace QOR::FEC::testing

// The scripted constant evaluator of the overloading tests: an integer literal is its value, a
// node in the script has the value given there, and any other expression is not constant.
#pragma once

#include "compiler/tree/Node.h"

#include <cstdint>
#include <map>

namespace QOR::FEC::testing {
// Cleared by the overloading fixture.
extern std::map<IRI::Node *, int64_t> constantValues;
} // namespace QOR::FEC::testing

// The small handles that the intermediate code passes by value: register numbers, expressions of
// an expression table, operand types and memory specs of the processor description. All are
// unsigned 32-bit numbers, and 0 means none (no register, no expression, no type, the default
// memory spec). With them the exception the tables throw when asked about an entry they do not
// hold.

#pragma once

#include <cstdint>

namespace QOR::ICI {

using Reg = uint32_t;
using Expr = uint32_t;
using Type = uint32_t;
using Spec = uint32_t;

// Thrown by value where a table is asked about an entry it does not hold or of another kind.
class ExceptionInvalidParameter {};

} // namespace QOR::ICI

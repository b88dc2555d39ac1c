// kvpp's #if expressions: "defined", macro expansion and the evaluation of the expression over
// 32-bit values that carry a signedness flag.
//
// "&&", "||" and "?:" evaluate only the operand that decides the result, and an operand that is
// not evaluated reports no division by zero: "#if N != 0 && 100 / N > 1" is safe for N of 0.
#pragma once

#include "compiler/kvpp/Input.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kvpp {

// The truth of the expression (the tokens after "#if" or "#elif", ending with the code 500).
bool EvalIf(const std::vector<PpToken> &line);
// The value of the escape after the backslash at pos in text; pos moves past it. A value above
// 255 is warning 49.
uint32_t PpEscape(const std::string &text, size_t &pos);

} // namespace kvpp

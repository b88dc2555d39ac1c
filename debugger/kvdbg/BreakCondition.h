// The condition of a user breakpoint: a value of the program that must not be zero, or two
// values compared with one of C's relational or equality operators ("i == 3",
// "origin.x >= limit", "table[0] != 9"). Each side is a value as the expression evaluator reads
// it (a variable path, a pointer's object or a number literal); the comparison is made here on
// integral values, signed when the side's type is. A condition that cannot be evaluated throws
// the evaluator's error or DEBUG_ERROR_EXPR_TYPE: the breakpoint reports it rather than decide.
#pragma once

#include <string>

class DBG_LOCATION;

namespace kvdbg {

bool BreakConditionHolds(const std::string &condition, DBG_LOCATION &frame);

} // namespace kvdbg

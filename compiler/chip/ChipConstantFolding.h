// Constant propagation over the chip's operations: the evaluations the kinds share, and the text
// through which the flags register carries a constant value.
//
// A constant flags value is a number of four digits, one per flag in the order N (negative), Z
// (zero), V (signed overflow), C (borrow of a subtraction: the unsigned first operand is the
// smaller); each digit is 1 (set), 2 (clear) or 3 (not known). The operations' own `eval` and
// `fold` are those of KV2103Operation, which answer for every kind.

#pragma once

#include "compiler/ici/Operation.h"

#include <string>
#include <vector>

namespace QOR::ICI {
class OpType;
}

namespace QOR::ICI::KV {

// The larger of two lattice states: not yet known before not constant before constant.
using ICI::meet;

// The digits of a flags text.
inline constexpr char flagSet = '1', flagClear = '2', flagUnknown = '3';

// Each leaves one value in the vector: the flags of the first value (a number) in the type; and
// the bitwise operations and negation of the first value (and the second), where every constant
// operand must be a number for the result to be constant.
void evalFlags(std::vector<CnsValue> &values, ExprTab *table, const OpType *type);
void evalAnd(std::vector<CnsValue> &values, ExprTab *table, const OpType *type);
void evalOr(std::vector<CnsValue> &values, ExprTab *table, const OpType *type);
void evalXor(std::vector<CnsValue> &values, ExprTab *table, const OpType *type);
void evalNot(std::vector<CnsValue> &values, ExprTab *table, const OpType *type);
void evalNeg(std::vector<CnsValue> &values, ExprTab *table, const OpType *type);

// The flags text of the comparison a - b of two number texts in the type.
std::string subtractionFlags(const OpType *type, const std::string &a, const std::string &b);

// Whether a branch of the kind is taken on a flags text: 1 taken, 0 not taken, -1 when the
// flags it tests are not known well enough to tell.
int branchDecision(unsigned kind, const std::string &flags);

} // namespace QOR::ICI::KV

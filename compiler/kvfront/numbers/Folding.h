// Constant folding as the declaration layers see it: the result record of folding a syntax
// subtree at compile time. The folder itself comes with the expression layers; until then its
// stand-in ends the run as not available.
#pragma once

#include "compiler/kvfront/numbers/X64.h"
#include "compiler/kvfront/tables/Tables.h"

namespace kvfront {

struct Node;

// What a subtree folded to. kind: 0 not constant, 1 integer, 2 floating, 3 address constant,
// 4 member-pointer constant, 5 dependent on a template parameter.
struct ConstValue {
    int32_t kind;
    int32_t reserved;
    x64 integer;     // kind 1
    double floating; // kind 2
    Object object;   // kinds 3 and 4, with an offset in words
    int32_t offset;
};

enum ConstKind : int32_t {
    NotConstant = 0,
    IntegerConstant = 1,
    FloatingConstant = 2,
    AddressConstant = 3,
    MemberPointerConstant = 4,
    DependentConstant = 5,
};

// Fills the record for the subtree; a null node is not constant.
void FoldExpression(ConstValue *result, Node *node);

} // namespace kvfront

// Declarator type-code cells and small declaration operations.
//
// While a declarator is parsed its type is a list of cells: a code cell (pointer, reference,
// array, function and modifier codes) followed by the operand cells the code needs. A cell is
// one word read through typed views; each view answers a reference to the same word. A cell
// holds pointers, so it is pointer-sized; a cell is always read through the view it was written
// with.

#pragma once

#include <cstdint>

namespace QOR::IRI {
struct Node;
struct BlockTables;
struct SmallObject;
class TypeElem;
} // namespace QOR::IRI

namespace QOR::FEC {

union TCCODE {
    int32_t code;
    IRI::Node *node;
    IRI::BlockTables *block;
    int32_t size;
    IRI::TypeElem *type;
    IRI::SmallObject *object;
};

inline int32_t &NUM(TCCODE &cell) { return cell.code; }
inline IRI::Node *&NDE(TCCODE &cell) { return cell.node; }
inline IRI::BlockTables *&BLK(TCCODE &cell) { return cell.block; }
inline int32_t &SIZ(TCCODE &cell) { return cell.size; }
inline IRI::TypeElem *&TYP(TCCODE &cell) { return cell.type; }
inline IRI::SmallObject *&IDN(TCCODE &cell) { return cell.object; }

// Function codes may carry bit 16 as a flag.
constexpr int32_t functionCodeFlag = 1 << 16;

// The code with the function flag cleared.
inline int32_t NUMF(TCCODE &cell) { return cell.code & ~functionCodeFlag; }

// True for the function declarator codes 1005 to 1017, the flag ignored.
bool grpFUNCTION(int32_t code);
// True when two specifier sets have no bit in common.
bool NotIn(uint64_t a, uint64_t b);
// 2 (C linkage) in the dialects whose default linkage is C, else 1 (C++).
int32_t getDefaultLinkage();
// Stores the number of scopes opened at the current display level.
void SetDepth(int32_t depth);

} // namespace QOR::FEC

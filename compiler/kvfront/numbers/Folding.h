// Constant folding: a syntax subtree evaluated at compile time with the front end's own number
// types, and the value records of named constants.
//
// Integers are folded as 128-bit x64 values and floating values as doubles; an integer result is
// then fitted to the machine mode of its node. FoldMode says what may be folded: the driver
// leaves it at 0x205 while parsing (conversions, sizeof, conditionals by their condition) and
// sets it to 0x2ff for the second pass, which also builds address constants and rewrites the
// constant operands of expressions that stay into literal nodes.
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

// The bits of FoldMode.
constexpr int32_t FoldConversions = 0x1, FoldLists = 0x2, FoldSizeof = 0x4, FoldKeepFloating = 0x8,
                  FoldAddresses = 0x10, FoldRewrite = 0x40, FoldStrings = 0x80,
                  FoldConditionals = 0x200;
constexpr int32_t ParseFoldMode = 0x205;
extern int32_t FoldMode;
void SetFoldOptions(int32_t bits);

// Fills the record for the subtree; a null node is not constant.
void FoldExpression(ConstValue *result, Node *node);
// Folds the node into text in buffer (X64TOA_BUFFER_SIZE bytes): an integer's decimal text, a
// floating value truncated to 32 bits; other kinds write nothing. Returns the kind.
int32_t sCalculateTree(char *buffer, Node *node);
// The text of a literal leaf (kind 1 for integers, booleans and characters, 2 for floating
// literals) or of the named constant a reference stands for; otherwise none and kind 0.
const char *LiteralText(Node *node, int32_t *kind);

// Fits the value to the width of an operand type code (8 bits for char, 16 short, 32 int, 64
// long); a value that does not fit is warning 261 and is cut. Other codes leave it alone.
void TruncateConstant(Node *node, x64 *value);
// The same cut to the width of the operand type code, without a message; true when the value
// changed.
bool CutToMode(int32_t code, x64 *value);

// The value record of a named constant (kind 2), which its cell 7 holds: an integer constant
// node (kind 40) whose text is the value fitted to the constant's type, with that type's operand
// type code; its scale word takes the constant's data label once the constant is defined. The
// declaration node of the constant carries a copy of it as its operand. A cell that holds any
// other node holds the value tree of a constant that depends on a template parameter. A value
// that is not an integer (a floating value, an address, a member pointer) makes no record: none.
Node *ConstantValueRecord(const ConstValue &value, TypeChain type);
// The record of a named constant, or none (no value yet, or a value tree).
Node *ConstantRecordOf(Object constant);

// A named constant (kind 2): its value record (ConstantValueRecord), or the value tree of a
// static member whose value depends on a template parameter.
constexpr int ConstantValueCell = 7;
// An enumerator (kind 14) keeps its value record, an x64, in this cell; none while unset.
constexpr int EnumeratorValueCell = 6;
// The value tree of an enumerator whose value depends on a template parameter.
constexpr int EnumeratorDependentTreeCell = 7;

// The sizeof evaluation of the second pass: replaces a sizeof node by its value and returns the
// node that stands for it. While it is unset a sizeof ends the run as not available.
extern Node *(*SizeofEvaluation)(Node *sizeofNode);

// Makes sCalculateTree the case-value folder of the syntax tree.
void InstallFolding();

} // namespace kvfront

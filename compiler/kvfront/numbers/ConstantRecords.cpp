// The value records of named constants, and the fitting of an integer constant to the width of
// its type, which both the folder and the declarations apply.

#include "compiler/kvfront/numbers/Folding.h"

#include "compiler/kvfront/driver/Messages.h"
#include "compiler/kvfront/tables/SyntaxTree.h"
#include "compiler/kvfront/tables/TypeChains.h"

namespace kvfront {

// Narrows a 128-bit integer to the width its type code names and wraps the result as a literal
// record for a named constant. ConstantValueRecord works on a copy of the value, which
// TruncateConstant cuts through CutToMode, so the text it saves is already fitted.
bool CutToMode(int32_t code, x64 *value) {
    int width = 0;
    switch (code) {
    case 2:
    case 12:
        width = 8;
        break;
    case 3:
    case 13:
        width = 16;
        break;
    case 4:
    case 14:
        width = 32;
        break;
    case 5:
    case 15:
        width = 64;
        break;
    default:
        return false;
    }
    // Codes from 12 up are unsigned. Under code 2 the value 255 has bit 7 set and becomes -1;
    // under code 12 it stays 255 and the answer is false.
    bool isUnsigned = code >= 12;
    x64 cut = *value;
    x64left(&cut, 128 - width);
    x64right(&cut, 128 - width);
    if (!isUnsigned && x64bit(&cut, width - 1) != 0) {
        // Sign-extend: fill the bits above the width.
        for (int bit = width; bit < 128; ++bit)
            x64bis(&cut, bit);
    }
    if (x64cmp(&cut, value) == 0)
        return false;
    *value = cut;
    return true;
}

void TruncateConstant(Node *node, x64 *value) {
    if (CutToMode(node != nullptr ? node->valueCode : 0, value)) {
        SourcePlace place = node != nullptr ? NodePlace(node) : SourcePlace{0, 0};
        Warning(261, place.line != 0 ? &place : nullptr);
    }
}

Node *ConstantValueRecord(const ConstValue &value, TypeChain type) {
    if (value.kind != IntegerConstant)
        return nullptr;
    x64 fitted = value.integer;
    Node *record = NewNode(40);
    record->valueCode = CoffTypeWord(type);
    // The type's code must be in the record by now, since TruncateConstant takes the width from
    // there.
    TruncateConstant(record, &fitted);
    char buffer[X64TOA_BUFFER_SIZE];
    record->object = SaveString(x64toa(&fitted, buffer));
    return record;
}

Node *ConstantRecordOf(Object constant) {
    if (constant == nullptr || objKind(constant) != 2)
        return nullptr;
    Node *cell = cellPtr<Node>(constant, ConstantValueCell);
    return cell != nullptr && cell->kind == 40 ? cell : nullptr;
}

} // namespace kvfront

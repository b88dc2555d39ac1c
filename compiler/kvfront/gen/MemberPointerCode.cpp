// The records of the member-pointer selections .* and ->* (node kinds 60 and 61) and the second
// pass's treatment of qualified member names.
//
// The selection's left operand is the object (or a pointer to it), the right one the pointer to a
// data member, both data references (a selection of a member function has become a call when it
// was typed). The scale word is the word offset of the virtual-base pointer, -1 when no
// virtual-base adjustment is needed.

#include "compiler/kvfront/driver/IcWriter.h"
#include "compiler/kvfront/gen/Generation.h"
#include "compiler/kvfront/tables/SyntaxTree.h"
#include "compiler/kvfront/tables/Tables.h"

namespace kvfront {

namespace {

// The word of the member pointer R: 13;0;4; 6;20; 104;0;20; R 4;k;0;4;.
void pointerWord(Node *pointer, int32_t k) {
    PutUnary(13, 4);
    PutBinary(6, 20);
    PutUnary(104, 20);
    GenerateExpression(pointer);
    PutConstant(k, 4, nullptr);
}

// Through a virtual base: its offset, read from the object's virtual-base table at the index
// that word 1 of the pointer gives.
void virtualBaseOffset(int32_t t, Node *object, Node *pointer, int32_t vbase) {
    PutBinary(6, 4);
    PutBinary(21, 4);
    PutBinary(80, 4);
    pointerWord(pointer, 1);
    PutConstant(0, 4, nullptr);
    PutBinary(22, t);
    PutConstant(0, 4, nullptr);
    PutUnary(13, 20);
    PutBinary(6, 20);
    PutUnary(13, 20);
    PutBinary(6, 84);
    PutUnary(104, 84);
    GenerateExpression(object);
    PutConstant(vbase, 4, nullptr);
    PutBinary(8, 4);
    pointerWord(pointer, 1);
    PutConstant(1, 4, nullptr);
}

} // namespace

void MemberPointerSelection(Node *node) {
    Node *object = Operand(node, 1), *pointer = Operand(node, 2);
    int32_t t = node->valueCode;
    auto vbase = static_cast<int32_t>(node->scale);
    PutBinary(6, t);
    PutUnary(104, t);
    GenerateExpression(object);
    if (vbase != -1)
        virtualBaseOffset(t, object, pointer, vbase);
    PutBinary(8, 4);
    PutUnary(13, 4);
    PutUnary(104, 20);
    GenerateExpression(pointer);
    PutConstant(1, 4, nullptr);
}

} // namespace kvfront

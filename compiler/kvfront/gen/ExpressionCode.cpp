// Expression code: a typed expression tree written as operand records in prefix order.
//
// Every node carries its operand type code (its value code); scaled operators carry the element
// size in words in their scale word. An operator's record comes first, then its operands, left
// first. A member is reached through the object's address and the member's offset, a structure
// is assigned, passed and returned through its address with its size and alignment. Pointers to
// members and delete expressions need layers that this build does not contain and end the run
// as not available.

#include "compiler/kvfront/driver/XOptions.h"
#include "compiler/kvfront/expr/OperatorTypes.h"
#include "compiler/kvfront/gen/Generation.h"
#include "compiler/kvfront/numbers/Folding.h"
#include "compiler/kvfront/tables/NameEncoding.h"
#include "compiler/kvfront/tables/PredefinedNames.h"
#include "compiler/kvfront/tables/TypeChains.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace kvfront {

namespace {

constexpr int32_t FrameRegister = 14;

const char *text(const Node *node) {
    return node->object != nullptr ? static_cast<const char *>(node->object) : "0";
}

int32_t pointerTo(int32_t type) { return ((type & ~15) << 2) + 16 + (type & 15); }
bool isPointerType(int32_t type) { return type != 0 && (type & 48) == 16; }
bool isUnsignedType(int32_t type) { return (type & 15) >= 12 && (type & 15) <= 15; }
bool isFloatingType(int32_t type) { return type == 6 || type == 7; }
bool isUnary(Node *node) { return Operand(node, 2) == nullptr; }

int32_t scaleOf(const Node *node) { return static_cast<int32_t>(node->scale); }

void binary(int op, Node *node) {
    PutBinary(op, node->valueCode);
    GenerateExpression(Operand(node, 1));
    GenerateExpression(Operand(node, 2));
}

void unary(int op, Node *node) {
    PutUnary(op, node->valueCode);
    GenerateExpression(Operand(node, 1));
}

// The scaled operand of pointer arithmetic: operand times the scale.
void scaled(Node *operand, int32_t scale) {
    PutBinary(11, 4);
    GenerateExpression(operand);
    PutConstant(scale, 4, nullptr);
}

// + - += -= with a scale: the integer side is multiplied by it; pointer minus pointer divides.
void pointerArithmetic(int op, Node *node) {
    Node *left = Operand(node, 1), *right = Operand(node, 2);
    int32_t scale = scaleOf(node);
    bool leftPointer = isPointerType(left->valueCode),
         rightPointer = isPointerType(right->valueCode);
    if (leftPointer && rightPointer) {
        if (scale != 1)
            PutBinary(60, 4);
        PutBinary(8, 4);
        PutUnary(104, 4);
        GenerateExpression(left);
        PutUnary(104, 4);
        GenerateExpression(right);
        if (scale != 1)
            PutConstant(scale, 4, nullptr);
        return;
    }
    PutBinary(op, node->valueCode);
    if (rightPointer) {
        scaled(left, scale);
        GenerateExpression(right);
    } else {
        GenerateExpression(left);
        scaled(right, scale);
    }
}

bool isScaled(Node *node) {
    return node->scale != 0 && !isUnary(node) &&
           (isPointerType(Operand(node, 1)->valueCode) ||
            isPointerType(Operand(node, 2)->valueCode));
}

// A function's companion stands for the function's address, never for a frame slot.
bool isFrameObject(Object object) {
    int32_t kind = objKind(object);
    if (kind == 5)
        return true;
    return (kind == 1 || kind == 2 || kind == 3) &&
           (getStorage(object) == 1 || getStorage(object) == 2) && getObjName(object) != FictName();
}

bool designatesAddress(Object object) {
    TypeChain type = getType(object);
    TpWord code = SkipCV(&type);
    return IsArrayCode(code) || IsClassCode(code) || IsMemberPointerCode(code) ||
           getObjName(object) == FictName();
}

void dataReference(Node *node) {
    auto *object = static_cast<Object>(node->object);
    int32_t type = node->valueCode;
    if (object == nullptr) {
        SourcePlace place = NodePlace(node);
        InternalErrorIn(&place, "empty node", "GenerateExpression");
        return;
    }
    if (objKind(object) == 14) {
        const x64 *value = cellPtr<x64>(object, EnumeratorValueCell);
        char buffer[X64TOA_BUFFER_SIZE] = "0";
        if (value != nullptr)
            x64toa(value, buffer);
        PutConstantText(buffer, type, nullptr);
        return;
    }
    if (isFrameObject(object)) {
        // Slots below the frame register are the parameters': a class object passed there, and
        // the object that receives a class result, is held by its address.
        bool heldByAddress = objKind(object) == 5 || getOffset(object) < 0;
        if (!heldByAddress && designatesAddress(object))
            PutFrameAddress(getOffset(object), FrameRegister, type);
        else
            PutFrameOperand(getOffset(object), FrameRegister, type);
        return;
    }
    if (designatesAddress(object))
        PutConstant(0, type, AssemblerName(object));
    else
        PutObjectOperand(0, type, AssemblerName(object));
}

// The marks of a block whose objects need destruction: a registration saves the destructor
// chain in its frame slot, an unregistration puts it back, a release unwinds the chain to it, and
// so does a jump's leaving of the block, which runs the destructors of the block's objects.
void destructorChainMark(Node *node) {
    const Node *registration = node->kind == 108  ? node
                               : node->kind == 90 ? reinterpret_cast<const Node *>(node->scale)
                                                  : static_cast<const Node *>(node->object);
    int32_t slot = registration != nullptr ? static_cast<int32_t>(registration->scale) : 0;
    const char *chain = PredefinedName(Pn::DtorChain)->text;
    SourcePlace place = NodePlace(node);
    if (node->kind != 109 || node->mode != 1)
        PutLine(&place);
    switch (node->kind) {
    case 108:
        PutBinary(58, 16);
        PutFrameOperand(slot, FrameRegister, 16);
        PutObjectOperand(0, 16, chain);
        return;
    case 110:
        PutBinary(58, 16);
        PutObjectOperand(0, 16, chain);
        PutFrameOperand(slot, FrameRegister, 16);
        return;
    default:
        PutBinary(70, 0);
        PutConstant(0, 144, PredefinedName(Pn::UnwindFor)->text);
        PutFrameOperand(slot, FrameRegister, 16);
        return;
    }
}

// A constant address (a literal that folding left with its object) and the words added to it.
void constantAddress(Node *node, int32_t words) {
    auto *symbol = reinterpret_cast<Object>(node->scale);
    int32_t value = static_cast<int32_t>(std::strtol(text(node), nullptr, 10)) + words;
    if (isFrameObject(symbol))
        PutFrameAddress(value + getOffset(symbol), FrameRegister, node->valueCode);
    else
        PutConstant(value, node->valueCode, AssemblerName(symbol));
}

bool isConstantAddress(const Node *node) { return node->kind == 40 && node->scale != 0; }

// An integer constant, or the address constant that folding left with its object.
void integerConstant(Node *node) {
    if (node->scale == 0) {
        PutConstantText(text(node), node->valueCode, nullptr);
        return;
    }
    constantAddress(node, 0);
}

// *p: the pointer converted when its type is not pointer to the result; a constant address is
// the object it addresses.
void indirection(Node *node) {
    Node *pointer = Operand(node, 1);
    auto *symbol = pointer->kind == 40 ? reinterpret_cast<Object>(pointer->scale) : nullptr;
    if (symbol != nullptr) {
        int32_t value = static_cast<int32_t>(std::strtol(text(pointer), nullptr, 10));
        if (isFrameObject(symbol))
            PutFrameOperand(value + getOffset(symbol), FrameRegister, node->valueCode);
        else
            PutObjectOperand(value, node->valueCode, AssemblerName(symbol));
        return;
    }
    PutUnary(13, node->valueCode);
    int32_t wanted = pointerTo(node->valueCode);
    if (pointer->valueCode != wanted)
        PutUnary(104, wanted);
    GenerateExpression(pointer);
}

void relation(Node *node) {
    static const int signedCodes[] = {83, 85, 82, 84};
    static const int unsignedCodes[] = {87, 89, 86, 88};
    int32_t left = Operand(node, 1)->valueCode;
    bool noSign = isPointerType(left) || isUnsignedType(left);
    int op = (noSign ? unsignedCodes : signedCodes)[node->kind - 16];
    PutBinary(op, 4);
    GenerateExpression(Operand(node, 1));
    GenerateExpression(Operand(node, 2));
}

void shiftOperator(int op, Node *node) {
    PutBinary(op, node->valueCode);
    GenerateExpression(Operand(node, 1));
    Node *count = Operand(node, 2);
    if (count->valueCode != 4)
        PutUnary(104, 4);
    GenerateExpression(count);
}

// The sizes of the integer type codes, for the conversions between signed and unsigned forms.
int32_t codeSize(int32_t type) {
    switch (type & 15) {
    case 2:
    case 12:
        return 8;
    case 3:
    case 13:
        return 16;
    case 5:
    case 15:
        return 64;
    default:
        return 32;
    }
}

bool sameSizeInteger(int32_t a, int32_t b) {
    bool aInteger = a < 16 && (a & 15) >= 2 && (a & 15) != 6 && (a & 15) != 7 && (a & 15) != 8;
    bool bInteger = b < 16 && (b & 15) >= 2 && (b & 15) != 6 && (b & 15) != 7 && (b & 15) != 8;
    return aInteger && bInteger && codeSize(a) == codeSize(b);
}

void conversion(Node *node) {
    Node *operand = Operand(node, 1);
    int32_t type = node->valueCode;
    if (operand == nullptr)
        return;
    if (type != operand->valueCode && !sameSizeInteger(type, operand->valueCode))
        PutUnary(104, type);
    GenerateExpression(operand);
}

void commaList(Node *node) {
    std::vector<Node *> elements;
    for (int i = 1; Node *element = Operand(node, i); ++i)
        elements.push_back(element);
    for (size_t i = elements.size(); i > 1; --i)
        PutBinary(59, elements[i - 1]->valueCode);
    for (Node *element : elements)
        GenerateExpression(element);
}

// The step of ++ and --: 1 for integers, 1.0 for floating values, the scale for pointers.
void step(Node *node, bool postfix) {
    int32_t type = node->valueCode;
    if (isFloatingType(type))
        PutFloatConstant(type, "1.0");
    else if (postfix)
        PutConstant(node->scale != 0 ? scaleOf(node) : 1, 4, nullptr);
    else
        PutConstant(1, type, nullptr);
}

// ++p and --p of a pointer: p = (pointer)((int)p +/- scale).
void pointerPrefix(Node *node, bool increment) {
    Node *operand = Operand(node, 1);
    int32_t type = node->valueCode;
    PutBinary(58, type);
    GenerateExpression(operand);
    PutUnary(104, type);
    PutBinary(increment ? 6 : 8, 4);
    PutUnary(104, 4);
    GenerateExpression(operand);
    PutConstant(node->scale != 0 ? scaleOf(node) : 1, 4, nullptr);
}

void increment(Node *node) {
    bool up = node->kind == 76 || node->kind == 78;
    bool postfix = node->kind >= 78;
    if (!postfix && isPointerType(node->valueCode)) {
        pointerPrefix(node, up);
        return;
    }
    PutBinary(postfix ? (up ? 78 : 79) : (up ? 7 : 9), node->valueCode);
    GenerateExpression(Operand(node, 1));
    step(node, postfix);
}

void index(Node *node) {
    Node *base = Operand(node, 1), *subscript = Operand(node, 2);
    int32_t type = node->valueCode;
    PutBinary(6, type);
    if (base->valueCode != type)
        PutUnary(104, type);
    GenerateExpression(base);
    if (node->scale == 1 || node->scale == 0) {
        GenerateExpression(subscript);
        return;
    }
    scaled(subscript, scaleOf(node));
}

void conditional(Node *node) {
    Node *condition = Operand(node, 1), *second = Operand(node, 2), *third = Operand(node, 3);
    ConstValue value{};
    FoldExpression(&value, condition);
    if (value.kind == IntegerConstant || value.kind == AddressConstant) {
        bool chosen = value.kind == AddressConstant || x64tst(&value.integer) != 0;
        GenerateExpression(chosen ? second : third);
        return;
    }
    PutBinary(21, node->valueCode);
    GenerateExpression(condition);
    PutBinary(22, second->valueCode);
    GenerateExpression(second);
    GenerateExpression(third);
}

// A wide character constant: its bytes, most significant first.
void wideCharacter(Node *node) {
    const char *bytes = text(node);
    size_t length = std::strlen(bytes);
    int32_t value = 0;
    if (length > 1)
        for (size_t i = 0; i < length; ++i)
            value = value * 256 + static_cast<unsigned char>(bytes[i]);
    PutConstant(value, node->valueCode, nullptr);
}

// A string literal's label; a type's run-time type-information object (mode 2) names the label
// of its descriptor.
void stringLiteral(Node *node) {
    if (node->mode == 2) {
        PutConstant(0, node->valueCode, getModName(static_cast<Object>(node->object)));
        return;
    }
    if (node->mode != 1)
        DefineStringLiteral(node);
    PutConstant(0, node->valueCode, static_cast<const char *>(node->object));
}

void characterConstant(Node *node) {
    int32_t kind = 0;
    const char *value = LiteralText(node, &kind);
    int32_t number = value != nullptr ? static_cast<int32_t>(std::strtol(value, nullptr, 10)) : 0;
    PutConstant(static_cast<int8_t>(number), 2, nullptr);
}

bool notAnExpression(int32_t kind) {
    switch (kind) {
    case 0:
    case 1:
    case 3:
    case 4:
    case 56:
    case 80:
    case 89:
        return true;
    default:
        return (kind >= 27 && kind <= 31) || (kind >= 33 && kind <= 38);
    }
}

// The type code without its outermost derivation, and that derivation (1 pointer, 2 function).
int32_t derivedFrom(int32_t type) { return ((type >> 6) << 4) | (type & 15); }
int32_t derivation(int32_t type) { return (type >> 4) & 3; }

// Whether the called function returns a structure, by the callee's type code: a pointer to a
// structure is an ordinary result.
bool returnsStructure(const Node *callee) {
    int32_t type = callee->valueCode;
    if (derivation(type) == 1)
        type = derivedFrom(type);
    return derivation(type) == 2 && derivedFrom(type) == 8;
}

// The size and alignment of a structure result: a member pointer's, which the call keeps, or a
// class's, those of the temporary that the call passes first.
void resultLayout(const Node *call, Node *slot, int32_t *size, int32_t *alignment) {
    int32_t descriptor = 0;
    *size = static_cast<int32_t>(call->scale >> 8);
    *alignment = static_cast<int32_t>(call->scale & 0xFF);
    if (call->scale != 0)
        return;
    auto *object =
        slot != nullptr && slot->kind == 57 ? static_cast<Object>(slot->object) : nullptr;
    if (object != nullptr)
        TypeLayout(getType(object), &descriptor, size, alignment);
}

// A call: 72 without arguments, 70 with the arguments joined by n - 1 separators, 102 and 100 for
// a function returning a structure; narrow integer arguments are widened to int or unsigned, a
// structure passed by value is copied (its cell holds its size and alignment).
void call(Node *node) {
    Node *list = Operand(node, 2);
    std::vector<Node *> arguments;
    if (list != nullptr && list->kind == 58)
        for (int i = 1; Node *argument = Operand(list, i); ++i)
            arguments.push_back(argument);
    else if (list != nullptr)
        arguments.push_back(list);
    if (returnsStructure(Operand(node, 1))) {
        int32_t size, alignment;
        resultLayout(node, arguments.empty() ? nullptr : arguments.front(), &size, &alignment);
        if (arguments.empty())
            PutStructCallNoArguments(node->valueCode, size, alignment);
        else
            PutStructCall(node->valueCode, size, alignment);
    } else if (arguments.empty()) {
        PutUnary(72, node->valueCode);
    } else {
        PutBinary(70, node->valueCode);
    }
    GenerateExpression(Operand(node, 1));
    for (size_t i = 1; i < arguments.size(); ++i)
        PutBinary(56, 4);
    for (Node *argument : arguments) {
        int32_t type = argument->valueCode;
        auto copy = static_cast<int32_t>(argument->previous->scale);
        if (copy != 0)
            PutStructArgument(8, copy >> 8, copy & 0xFF);
        else if (type == 2 || type == 3)
            PutUnary(104, 4);
        else if (type == 12 || type == 13)
            PutUnary(104, 14);
        GenerateExpression(argument);
    }
}

// The member's offset in bits: the text member selection left in the member's data reference,
// or the word offset that folding made of a data member's reference.
int32_t memberOffset(const Node *member) {
    if (member->kind == 40)
        return static_cast<int32_t>(std::strtol(text(member), nullptr, 10)) * 32;
    // Only a data reference carries the text; a selection that failed leaves another node.
    const auto *offsetText =
        member->kind == 57 ? reinterpret_cast<const char *>(member->scale) : nullptr;
    return offsetText != nullptr ? static_cast<int32_t>(std::strtol(offsetText, nullptr, 10)) : 0;
}

// . and ->: the object's address (a class designator, or the pointer) with the member's word
// offset added; a bit-field is read through a pointer to its word.
void memberAccess(Node *node) {
    Node *left = Operand(node, 1);
    Node *member = left;
    for (int i = 2; Node *next = Operand(node, i); ++i)
        member = next;
    int32_t offset = memberOffset(member);
    int32_t words = offset / 32;
    int32_t type = node->valueCode;
    auto *object = static_cast<Object>(member->object);
    if (object != nullptr && objKind(object) == 4) {
        PutBitField(cellInt(object, BitWidthCell) * 64 + offset % 32, type);
        if (isConstantAddress(left)) {
            constantAddress(left, words);
            return;
        }
        PutUnary(13, type);
        PutUnary(104, pointerTo(type));
        if (words != 0)
            PutBinary(6, 24);
        GenerateExpression(left);
        if (words != 0)
            PutConstant(words, 4, nullptr);
        return;
    }
    if (offset == 0) {
        PutUnary(104, type);
        GenerateExpression(left);
        return;
    }
    PutBinary(6, type);
    GenerateExpression(left);
    PutConstant(words, 4, nullptr);
}

// A class object as the operand of a structure record: its address. The target of a structure
// assignment is the object its designator (or reference) addresses.
void structureOperand(Node *operand) {
    if (operand->kind == 11 && isUnary(operand) && operand->valueCode == 8)
        operand = Operand(operand, 1);
    GenerateExpression(operand);
}

// Structure assignment: 98 with the size and alignment the typing packed into the scale word.
void structureAssignment(Node *node) {
    auto packed = static_cast<int32_t>(node->scale);
    PutStructAssign(24, packed >> 8, packed & 0xFF);
    structureOperand(Operand(node, 1));
    structureOperand(Operand(node, 2));
}

// Compound assignments: their operator codes by node kind 46 to 55.
const int compoundCodes[] = {12, 61, 63, 7, 9, 67, 65, 15, 20, 18};

} // namespace

// A function's external name is its assembler name already; a variable's data label is its
// external name with the underscore of the -X key uscore, a static member's is its own.
const char *AssemblerName(Object object) {
    if (const char *label = LocalStaticLabel(object))
        return label;
    // A named constant has no external name of its own: its label is made from its name.
    const char *name = objKind(object) == 2 ? ConstantName(object) : getModName(object);
    if (name == nullptr && getObjName(object) != nullptr)
        name = getObjName(object)->text;
    if (name == nullptr)
        return "";
    bool function = getObjName(object) == FictName() || objKind(object) == 6;
    bool staticMember = objKind(object) == 3 && getStorage(object) == 3;
    return function || staticMember ? name : LabelName(name);
}

int GenerateExpression(Node *node) {
    // What typing refused has no code: the run reports errors and its output is void.
    if (node == nullptr || IsRefused(node))
        return 0;
    int32_t kind = node->kind;
    if (notAnExpression(kind)) {
        SourcePlace place = NodePlace(node);
        UnexpectedNode(&place);
        return 0;
    }
    switch (kind) {
    case 2:
    case 7:
    case 111:
        return Operand(node, 1) != nullptr ? GenerateExpression(Operand(node, 1)) : 1;
    case 5:
    case 6:
    case 39:
        return 1;
    case 8:
        unary(76, node);
        return 1;
    case 9:
        if (isUnary(node))
            return GenerateExpression(Operand(node, 1));
        if (isScaled(node))
            pointerArithmetic(6, node);
        else
            binary(6, node);
        return 1;
    case 10:
        if (isUnary(node))
            unary(10, node);
        else if (isScaled(node))
            pointerArithmetic(8, node);
        else
            binary(8, node);
        return 1;
    case 11:
        if (isUnary(node))
            indirection(node);
        else
            binary(11, node);
        return 1;
    case 12:
        binary(60, node);
        return 1;
    case 13:
        binary(62, node);
        return 1;
    case 14:
        shiftOperator(64, node);
        return 1;
    case 15:
        shiftOperator(66, node);
        return 1;
    case 16:
    case 17:
    case 18:
    case 19:
        relation(node);
        return 1;
    case 20:
    case 21:
        binary(kind == 20 ? 80 : 81, node);
        return 1;
    case 22:
    case 23:
        binary(kind == 22 ? 24 : 23, node);
        return 1;
    case 24:
        if (isUnary(node))
            GenerateAddress(node, Operand(node, 1));
        else
            binary(14, node);
        return 1;
    case 25:
    case 26:
        binary(kind == 25 ? 17 : 19, node);
        return 1;
    case 40:
    case 95:
        integerConstant(node);
        return 1;
    case 41:
        characterConstant(node);
        return 1;
    case 42:
    case 73:
    case 74:
        PutFloatConstant(node->valueCode, text(node));
        return 1;
    case 43:
    case 97:
    case 98:
        stringLiteral(node);
        return 1;
    case 44:
        if (node->valueCode == 24 && node->scale != 0)
            structureAssignment(node);
        else
            binary(58, node);
        return 1;
    case 57:
        dataReference(node);
        return 1;
    case 58:
        commaList(node);
        return 1;
    case 62:
    case 102:
    case 103:
    case 104:
    case 105:
        conversion(node);
        return 1;
    case 70:
    case 71:
    case 72:
        PutConstantText(text(node), kind == 70 ? 14 : kind == 71 ? 5 : 15, nullptr);
        return 1;
    case 75:
        unary(77, node);
        return 1;
    case 76:
    case 77:
    case 78:
    case 79:
        increment(node);
        return 1;
    case 82:
        index(node);
        return 1;
    case 92:
        conditional(node);
        return 1;
    case 96:
        wideCharacter(node);
        return 1;
    case 59:
        call(node);
        return 1;
    case 60:
    case 61:
        MemberPointerSelection(node);
        return 1;
    case 86:
    case 87:
        memberAccess(node);
        return 1;
    case 90:
    case 108:
    case 109:
    case 110:
        destructorChainMark(node);
        return 1;
    default:
        if (kind >= 46 && kind <= 55) {
            if ((kind == 49 || kind == 50) && isScaled(node))
                pointerArithmetic(compoundCodes[kind - 46], node);
            else
                binary(compoundCodes[kind - 46], node);
            return 1;
        }
        return 0;
    }
}

void GenerateAddress(Node *node, Node *operand) {
    if (IsRefused(node) || IsRefused(operand))
        return;
    int32_t type = node->valueCode;
    if (operand->kind == 57 && operand->object != nullptr) {
        auto *object = static_cast<Object>(operand->object);
        if (isFrameObject(object))
            PutFrameAddress(getOffset(object), FrameRegister, type);
        else
            PutConstant(0, type, AssemblerName(object));
        return;
    }
    if (operand->kind == 11 && isUnary(operand)) {
        Node *pointer = Operand(operand, 1);
        if (pointer->valueCode != type)
            PutUnary(104, type);
        GenerateExpression(pointer);
        return;
    }
    if (operand->kind == 82) {
        index(operand);
        return;
    }
    // A run-time type-information object (typeid) is written as its address.
    if (operand->kind == 43 && operand->mode == 2) {
        stringLiteral(operand);
        return;
    }
    SourcePlace place = NodePlace(node);
    InternalErrorIn(&place, "no address", "GenerateAddress");
}

Node *PrepareExpression(Node *node) {
    if (node == nullptr || node->kind == 40 || node->kind == 43 || node->kind == 97 ||
        IsRefused(node))
        return node;
    // The typing folded the expression once and gave its warnings.
    ConstValue value{};
    int32_t savedWarn = XWarn;
    XWarn = 0;
    FoldExpression(&value, node);
    XWarn = savedWarn;
    if (value.kind != IntegerConstant)
        return node;
    char buffer[X64TOA_BUFFER_SIZE];
    Node *literal = NewNode(40);
    literal->object = SaveString(x64toa(&value.integer, buffer));
    literal->file = node->file;
    literal->line = node->line;
    literal->valueCode = node->valueCode;
    ReplaceNode(node, literal);
    FreeTree(node, true);
    return literal;
}

} // namespace kvfront

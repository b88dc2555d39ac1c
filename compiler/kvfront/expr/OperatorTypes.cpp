// Operator type checking: the rows of the built-in operators over typed operands.
//
// Operands are read through their operand cells again after every step, since a conversion or
// dereference node inserted above an operand takes the operand's place in its cell. Type chains
// made on the way come from the memory pools and go back with them at the end of the run.

#include "compiler/kvfront/expr/OperatorTypes.h"

#include "compiler/kvfront/driver/Messages.h"
#include "compiler/kvfront/driver/Unavailable.h"
#include "compiler/kvfront/driver/XOptions.h"
#include "compiler/kvfront/expr/ClassCopies.h"
#include "compiler/kvfront/expr/Conversions.h"
#include "compiler/kvfront/expr/TreeTyping.h"
#include "compiler/kvfront/expr/TypeNames.h"
#include "compiler/kvfront/expr/TypingSteps.h"
#include "compiler/kvfront/lifetime/SupportObjects.h"
#include "compiler/kvfront/numbers/Folding.h"
#include "compiler/kvfront/tables/SyntaxTree.h"
#include "compiler/kvfront/tables/TypeChains.h"
#include "compiler/kvfront/tables/TypeCompare.h"

#include <utility>
#include <vector>

namespace kvfront {

namespace {

enum OperandClass { Arith, IntegralOrEnum, Integral, ArithNotEnum, ArithOrPointer };
enum ArithConversion { Usual, Promote };
enum CompoundAction { Arithmetic, Additive, Shift, Bitwise };

struct ArithRow {
    int32_t kind;
    OperandClass operands;
    int message;
    ArithConversion conversion;
};
constexpr ArithRow arithRows[] = {
#define BINARY_ARITH(kind, operands, message, conversion) {kind, operands, message, conversion},
#include "compiler/kvfront/expr/Operators.def"
#undef BINARY_ARITH
};

struct CompoundRow {
    int32_t kind;
    const char *text;
    OperandClass left, right;
    int32_t binary;
    int lvalueMessage;
    CompoundAction action;
};
constexpr CompoundRow compoundRows[] = {
#define COMPOUND(kind, text, left, right, binary, lvalue, action)                                  \
    {kind, text, left, right, binary, lvalue, action},
#include "compiler/kvfront/expr/Operators.def"
#undef COMPOUND
};

// The comma list that the latest stabilisation put in the operator node's place; it takes the
// node's value code and lvalue flag once the node is checked.
Node *stabilisedList = nullptr;

void error(int code, Node *node) {
    SourcePlace place = NodePlace(node);
    Error(code, &place, "");
}

void errorText(int code, Node *node, const char *text) {
    SourcePlace place = NodePlace(node);
    Error(code, &place, text);
}

void warning(int code, Node *node) {
    SourcePlace place = NodePlace(node);
    Warning(code, &place, "");
}

TpWord codeOf(TypeChain type) { return type != nullptr ? SkipCV(&type) : 0; }

bool isPointerLike(TpWord code) { return code == tpPointer || code == tpArray; }

bool hasQualifier(TypeChain type, TpWord qualifier) {
    for (; type != nullptr && IsCVCode(*type); ++type)
        if (*type == qualifier)
            return true;
    return false;
}

bool isConstObject(TypeChain type) { return TypeGroup(4, type); }

Object chainObject(TypeChain bare) { return reinterpret_cast<Object>(bare[1]); }

TpWord enumUnderlying(TypeChain bare) { return cellInt(chainObject(bare), 11) & 15; }

// The code that arithmetic reads: an enum as its underlying code, bool and wchar_t as int.
TpWord arithCode(TypeChain type) {
    TypeChain bare = BareType(type);
    TpWord code = bare != nullptr ? bare[0] : 0;
    if (code == tpEnum)
        code = enumUnderlying(bare);
    return code == tpBool || code == tpWChar ? TpWord{tpInt} : code;
}

bool inClass(TypeChain type, OperandClass cls) {
    TpWord code = codeOf(type);
    switch (cls) {
    case Arith:
        return IsArithOrEnumCode(code);
    case IntegralOrEnum:
        return IsIntegralOrEnumCode(code);
    case Integral:
        return IsIntegralCode(code);
    case ArithNotEnum:
        return IsArithOrEnumCode(code) && code != tpEnum;
    default:
        return IsArithOrEnumCode(code) || isPointerLike(code);
    }
}

int32_t valueOf(const Node *operand, TypeChain type) {
    return operand != nullptr && operand->valueCode != 0 ? operand->valueCode : CoffTypeWord(type);
}

bool voidOperand(Node *node, TypeChain type) {
    if (codeOf(type) != tpVoid)
        return false;
    error(185, node);
    return true;
}

// A pointer to the element for an array type, else the type.
TypeChain decayArray(TypeChain type) {
    TypeChain bare = BareType(type);
    if (bare == nullptr || bare[0] != tpArray)
        return type;
    return MakePointerTo(tpArrayElem(bare));
}

void convertTo(Node *operand, TpWord code) { InsertConvNode(operand, SimpleType(code)); }

void addOperand(Node *node, Node *operand) {
    Node *cell = node->firstChild;
    while (cell->firstChild != nullptr)
        cell = cell->firstChild;
    Node *fresh = NewNode(2);
    LinkNodes(cell, fresh, true);
    LinkNodes(fresh, operand, false);
}

Node *intConstant(int32_t value) {
    Node *constant = MakeIntConstNode(value);
    constant->valueCode = 4;
    return constant;
}

// Both operands through PopUpRValue; false (after 185) when one is void.
bool rvalueOperands(Node *node, TypeChain *left, TypeChain *right) {
    *left = PopUpRValue(Operand(node, 1), *left);
    if (*right != nullptr)
        *right = PopUpRValue(Operand(node, 2), *right);
    return !voidOperand(node, *left) && !voidOperand(node, *right);
}

TypeChain usualConversions(Node *node, Node *a, Node *b, TypeChain left, TypeChain right) {
    TpWord lc = arithCode(left), rc = arithCode(right);
    auto either = [&](TpWord code) { return lc == code || rc == code; };
    TpWord target = tpInt;
    for (TpWord code : {tpLDouble, tpDouble, tpFloat, tpULong})
        if (target == tpInt && either(code))
            target = code;
    if (target == tpInt && either(tpUInt) && either(tpLong))
        target = tpLong;
    else if (target == tpInt && either(tpLong))
        target = tpLong;
    else if (target == tpInt && either(tpUInt))
        target = tpUInt;
    int32_t targetValue = CoffTypeWord(SimpleType(target));
    Node *operands[] = {a, b};
    TypeChain types[] = {left, right};
    for (int i = 0; i < 2; ++i) {
        TpWord code = codeOf(types[i]);
        bool convert = target == tpInt ? code != tpInt
                                       : arithCode(types[i]) != target &&
                                             valueOf(operands[i], types[i]) != targetValue;
        if (convert)
            convertTo(operands[i], target);
    }
    node->valueCode = targetValue;
    return codeOf(left) == target && BareType(left) == left ? left : SimpleType(target);
}

// The composite of two pointers that differ only in the qualifiers below their first level
// (T ** and const T **, T *** and T * const **), or 0 when they differ otherwise: as in C++, each
// level takes the qualifiers of both, and every level above one that gains a qualifier gains
// const, so that both operands reach the composite by qualification conversions.
TypeChain qualificationComposite(TypeChain l, TypeChain r) {
    struct Level {
        bool isConst, isVolatile;
    };
    std::vector<Level> levels;
    int deepestGain = 0;
    while (l[0] == tpPointer && r[0] == tpPointer) {
        ++l;
        ++r;
        bool lc = hasQualifier(l, tpConst), rc = hasQualifier(r, tpConst);
        bool lv = hasQualifier(l, tpVolatile), rv = hasQualifier(r, tpVolatile);
        levels.push_back({lc || rc, lv || rv});
        if (lc != rc || lv != rv)
            deepestGain = static_cast<int>(levels.size());
        SkipCV(&l);
        SkipCV(&r);
    }
    if (levels.size() < 2 || l[0] != r[0] || SameType(l, r) == 0)
        return nullptr;
    for (int level = 0; level + 1 < deepestGain; ++level)
        levels[level].isConst = true;
    TypeChain result = DupType(l);
    for (size_t level = levels.size(); level-- > 0;) {
        for (TpWord qualifier : {tpVolatile, tpConst}) {
            if (qualifier == tpConst ? !levels[level].isConst : !levels[level].isVolatile)
                continue;
            TypeChain qualified = PrefixType(qualifier, result);
            FreeType(result);
            result = qualified;
        }
        TypeChain pointer = PrefixType(tpPointer, result);
        FreeType(result);
        result = pointer;
    }
    return result;
}

TypeChain composite(Node *a, Node *b, TypeChain left, TypeChain right) {
    TypeChain l = decayArray(BareType(left)), r = decayArray(BareType(right));
    for (TpWord qualifier : {tpConst, tpVolatile}) {
        bool lq = hasQualifier(l + 1, qualifier), rq = hasQualifier(r + 1, qualifier);
        if (lq == rq)
            continue;
        TypeChain &other = lq ? r : l;
        other = PrefixType(tpPointer, PrefixType(qualifier, other + 1));
    }
    // The converted operand is typed as a conversion, so that a pointer to a derived class
    // moves to its base.
    int rank = CompareTypeChains(l, r, 0, b);
    if (rank == 1 || rank == 2) {
        if (rank == 2)
            ApplyConversion(b, l, right, false);
        return l;
    }
    rank = CompareTypeChains(r, l, 0, a);
    if (rank == 1 || rank == 2) {
        if (rank == 2)
            ApplyConversion(a, r, left, false);
        return DupType(r);
    }
    if (TypeChain common = qualificationComposite(l, r); common != nullptr) {
        if (SameType(common, l) == 0)
            InsertConvNode(a, common);
        if (SameType(common, r) == 0)
            InsertConvNode(b, common);
        return common;
    }
    error(75, a);
    return nullptr;
}

// A conversion of a null pointer constant operand to the pointer type; false when the operand
// is not one.
bool nullToPointer(Node *operand, TypeChain pointer) {
    if (!IsNullPointerConstant(operand))
        return false;
    operand->valueCode = 4;
    InsertConvNode(operand, pointer);
    return true;
}

// ! and the logical operators.
TypeChain logicalType(Node *node, TypeChain left, TypeChain right) {
    for (int i = 1; i <= (right != nullptr ? 2 : 1); ++i) {
        TypeChain type = PopUpRValue(Operand(node, i), i == 1 ? left : right);
        if (voidOperand(node, type))
            return nullptr;
        TpWord code = codeOf(type);
        if (!IsArithOrEnumCode(code) && !isPointerLike(code)) {
            error(141, node);
            return nullptr;
        }
        if (node->kind == 8 ? code != tpBool : code != tpInt)
            CompareWithZero(type, Operand(node, i));
    }
    node->valueCode = 4;
    node->lvalue = 0;
    return SimpleType(tpBool);
}

TypeChain unaryPlusMinus(Node *node, TypeChain left) {
    TypeChain type = PopUpRValue(Operand(node, 1), left);
    if (voidOperand(node, type))
        return nullptr;
    TpWord code = codeOf(type);
    if (IsArithOrEnumCode(code))
        return PromoteIntegral(Operand(node, 1), type);
    if (node->kind == 9 && isPointerLike(code))
        return type;
    error(node->kind == 9 ? 126 : 127, node);
    return nullptr;
}

TypeChain pointerDifference(Node *node, TypeChain left, TypeChain right) {
    TypeChain lp = PointeeType(left), rp = PointeeType(right);
    if (SameType(BareType(lp), BareType(rp)) == 0) {
        error(172, node);
        return nullptr;
    }
    int32_t size = PointeeStorageSize(left, node);
    if (size == 0)
        return nullptr;
    node->scale = size;
    node->valueCode = 4;
    return SimpleType(tpInt);
}

TypeChain additiveType(Node *node, TypeChain left, TypeChain right) {
    if (!rvalueOperands(node, &left, &right))
        return nullptr;
    int message = node->kind == 9 ? 126 : 127;
    TpWord lc = codeOf(left), rc = codeOf(right);
    bool lArith = IsArithOrEnumCode(lc), rArith = IsArithOrEnumCode(rc);
    if ((!lArith && !isPointerLike(lc)) || (!rArith && !isPointerLike(rc))) {
        error(message, node);
        return nullptr;
    }
    if (lArith && rArith)
        return usualConversions(node, Operand(node, 1), Operand(node, 2), left, right);
    if (!lArith && !rArith) {
        if (node->kind == 10)
            return pointerDifference(node, left, right);
        error(message, node);
        return nullptr;
    }
    int pointerSide = lArith ? 2 : 1;
    TypeChain pointer = lArith ? right : left, integer = lArith ? left : right;
    if ((node->kind == 10 && lArith) || !IsIntegralOrEnumCode(codeOf(integer))) {
        error(message, node);
        return nullptr;
    }
    if (codeOf(integer) != tpInt)
        convertTo(Operand(node, 3 - pointerSide), tpInt);
    int32_t size = PointeeStorageSize(pointer, node);
    if (size == 0)
        return nullptr;
    node->scale = size;
    node->valueCode = valueOf(Operand(node, pointerSide), pointer);
    return decayArray(pointer);
}

const ArithRow *arithRow(int32_t kind) {
    for (const ArithRow &row : arithRows)
        if (row.kind == kind)
            return &row;
    return nullptr;
}

TypeChain arithmeticType(Node *node, const ArithRow &row, TypeChain left, TypeChain right) {
    left = PopUpRValue(Operand(node, 1), left);
    right = PopUpRValue(Operand(node, 2), right);
    // The bitwise operators test their left operand's type before void.
    bool bitwise = row.message == 140;
    if (bitwise && !inClass(left, row.operands)) {
        error(row.message, node);
        return nullptr;
    }
    if (voidOperand(node, left) || voidOperand(node, right))
        return nullptr;
    if (!inClass(left, row.operands) || !inClass(right, row.operands)) {
        error(row.message, node);
        return nullptr;
    }
    node->lvalue = 0;
    if (row.conversion == Usual)
        return usualConversions(node, Operand(node, 1), Operand(node, 2), left, right);
    TypeChain result = PromoteIntegral(Operand(node, 1), left);
    PromoteIntegral(Operand(node, 2), right);
    return result;
}

TypeChain complementType(Node *node, TypeChain left) {
    TypeChain type = PopUpRValue(Operand(node, 1), left);
    if (!IsIntegralOrEnumCode(codeOf(type))) {
        error(140, node);
        return nullptr;
    }
    node->valueCode = valueOf(Operand(node, 1), type);
    TypeChain result = PromoteIntegral(Operand(node, 1), type);
    if (result != type)
        node->valueCode = CoffTypeWord(result);
    return result;
}

bool isMemberPointer(TypeChain type) {
    TypeChain bare = BareType(type);
    if (bare != nullptr && IsReferenceCode(bare[0]))
        bare = BareType(bare + 1);
    return bare != nullptr && IsMemberPointerCode(bare[0]);
}

TypeChain comparisonType(Node *node, TypeChain left, TypeChain right) {
    if (isMemberPointer(left) || isMemberPointer(right))
        return MemberPointers().comparison(node, left, right);
    if (!rvalueOperands(node, &left, &right))
        return nullptr;
    TpWord lc = codeOf(left), rc = codeOf(right);
    bool lArith = IsArithOrEnumCode(lc), rArith = IsArithOrEnumCode(rc);
    bool accepted = (lArith || isPointerLike(lc)) && (rArith || isPointerLike(rc));
    if (accepted && lArith && rArith) {
        usualConversions(node, Operand(node, 1), Operand(node, 2), left, right);
    } else if (accepted && !lArith && !rArith) {
        if (composite(Operand(node, 1), Operand(node, 2), left, right) == nullptr)
            return nullptr;
    } else if (accepted) {
        accepted = lArith ? nullToPointer(Operand(node, 1), decayArray(right))
                          : nullToPointer(Operand(node, 2), decayArray(left));
    }
    if (!accepted) {
        TypeMismatchError(123, node, left, right);
        return nullptr;
    }
    node->valueCode = 4;
    node->lvalue = 0;
    return SimpleType(tpBool);
}

// *p: the pointed-to object, or a transparent node for a function, an array or a class.
TypeChain indirectionType(Node *node, TypeChain left) {
    TypeChain type = PopUpRValue(Operand(node, 1), left);
    if (!isPointerLike(codeOf(type))) {
        error(136, node);
        return nullptr;
    }
    TypeChain pointee = PointeeType(type);
    TpWord code = codeOf(pointee);
    if (code == tpVoid) {
        error(185, node);
        return nullptr;
    }
    node->lvalue = 0;
    if (code == tpFunction || code == tpArray || IsClassCode(code)) {
        int32_t operandValue = valueOf(Operand(node, 1), type);
        node->kind = 2;
        if (code == tpFunction) {
            node->valueCode = operandValue;
            return pointee;
        }
        if (code == tpArray) {
            node->object = nullptr;
            node->mode = 2;
            return pointee;
        }
        if (IsIncompleteClass(pointee)) {
            SourcePlace place = NodePlace(node);
            Error(280, &place, "operate with", "incomplete", TypeText(pointee));
            return nullptr;
        }
        if (PointeeStorageSize(type, node) == 0)
            return nullptr;
        // The class object that p points to is an lvalue: it may be assigned.
        node->lvalue = 1;
        node->valueCode = 24;
        return PrefixType(tpReference, pointee);
    }
    node->valueCode = CoffTypeWord(pointee);
    node->lvalue = 1;
    return pointee;
}

// The address of a string literal: pointer to an array of its characters.
TypeChain literalAddress(Node *literal) {
    auto *record = static_cast<Cell *>(literal->object);
    TpWord length = record != nullptr ? static_cast<TpWord>(record[0]) : 0;
    if (literal->scale != 0)
        length = literal->scale;
    return MakeChain({tpPointer, tpArray, length, literal->kind == 97 ? tpWChar : tpChar});
}

bool isFictitious(Object object) { return getObjName(object) == FictName(); }

TypeChain datumAddress(Node *node, Node *datum, TypeChain type) {
    auto object = static_cast<Object>(datum->object);
    if (objKind(object) == 4) {
        errorText(147, node, getName(object));
        return nullptr;
    }
    if (isFictitious(object)) {
        node->kind = 57;
        node->object = object;
        node->scale = datum->scale;
        node->mode = datum->mode;
        node->firstChild = nullptr;
        FreeTree(datum->previous, true);
        node->valueCode = valueOf(datum, type);
        return type;
    }
    if ((objKind(object) == 1 || objKind(object) == 5) && getStorage(object) == 2) {
        SourcePlace place = NodePlace(node);
        Warning(274, &place, getName(object));
    }
    return MakePointerTo(type);
}

// An assignment, plain or compound, or a prefix increment or decrement: an lvalue that names its
// first operand after the update.
bool isAssignment(const Node *operand) {
    return operand->kind == 44 || (operand->kind >= 46 && operand->kind <= 55) ||
           operand->kind == 76 || operand->kind == 77;
}

TypeChain listAddress(Node *node, Node *list, TypeChain type);

Node *lastElement(Node *operand);
TypeChain assignmentAddress(Node *node, Node *operand, TypeChain type);

TypeChain addressType(Node *node, TypeChain left) {
    node->lvalue = 0;
    Node *operand = Operand(node, 1);
    TpWord code = codeOf(left);
    TypeChain result = nullptr;
    // A qualified member name; a pointer to member already formed (&&C::m) is no lvalue.
    if (operand->kind == 98 && operand->lvalue != 0) {
        result = MemberPointers().address(node, operand);
    } else if (operand->lvalue == 0 && !IsReferenceCode(code)) {
        if (operand->kind == 43 || operand->kind == 97)
            result = literalAddress(operand);
        else if (code == tpArray)
            result = MakePointerTo(left);
        else if (code == tpPointer && codeOf(PointeeType(left)) == tpFunction)
            result = left;
        else
            error(162, node);
    } else if (isAssignment(lastElement(operand)) && !IsClassCode(codeOf(ReferredType(left)))) {
        // A class assignment stands for its target's address already.
        result = assignmentAddress(node, operand, left);
    } else if (operand->kind == 58 && !IsClassCode(codeOf(ReferredType(left)))) {
        result = listAddress(node, operand, left);
    } else if (IsReferenceCode(code)) {
        node->kind = 2;
        result = MakePointerTo(ReferredType(left));
    } else if (operand->kind == 57) {
        result = datumAddress(node, operand, left);
    } else if (operand->kind == 11 && Operand(operand, 2) == nullptr) {
        node->kind = 2;
        operand->kind = 2;
        result = MakePointerTo(left);
    } else if (IsBitFieldSelection(operand)) {
        errorText(147, node, getName(static_cast<Object>(Operand(operand, 2)->object)));
    } else {
        if (code == tpArray)
            node->kind = 2;
        else
            StabiliseLvalue(node, left, operand);
        result = MakePointerTo(left);
    }
    // A datum keeps its own value code, and so does a member pointer constant (its address).
    if (result != nullptr && node->kind != 57 && node->kind != 98)
        node->valueCode = CoffTypeWord(result);
    return result;
}

void warnIndexOutOfBound(Node *node, Node *index, TypeChain pointer) {
    TypeChain bare = BareType(pointer);
    if (bare[0] != tpArray || bare[1] == 0)
        return;
    ConstValue value{};
    FoldExpression(&value, index);
    if (value.kind != IntegerConstant)
        return;
    int32_t n = 0;
    if (x64toi(&value.integer, &n) == 0 && n >= 0 && n < bare[1])
        return;
    std::string text = TypeText(pointer);
    SourcePlace place = NodePlace(node);
    Warning(318, &place, static_cast<int>(n), text.c_str());
}

void swapOperands(Node *node) {
    Node *first = node->firstChild, *second = first->firstChild;
    Node *a = first->next, *b = second->next;
    LinkNodes(first, b, false);
    LinkNodes(second, a, false);
}

TypeChain indexType(Node *node, TypeChain left, TypeChain right) {
    if (!rvalueOperands(node, &left, &right))
        return nullptr;
    if (!isPointerLike(codeOf(left)) && isPointerLike(codeOf(right)) &&
        IsIntegralOrEnumCode(codeOf(left))) {
        swapOperands(node);
        std::swap(left, right);
    }
    if (!isPointerLike(codeOf(left)) || !IsIntegralOrEnumCode(codeOf(right))) {
        error(138, node);
        return nullptr;
    }
    if (arithCode(right) != tpInt || codeOf(right) == tpBool || codeOf(right) == tpWChar)
        convertTo(Operand(node, 2), tpInt);
    TypeChain element = PointeeType(left);
    if (codeOf(element) == tpVoid) {
        error(138, node);
        return nullptr;
    }
    int32_t size = StorageSize(element, node);
    if (size < 1) {
        errorText(249, node, TypeText(element));
        return nullptr;
    }
    node->scale = size;
    warnIndexOutOfBound(node, Operand(node, 2), left);
    if (codeOf(element) == tpArray) {
        node->lvalue = 0;
        return element;
    }
    node->lvalue = 1;
    return PrefixType(tpReference, element);
}

// The left type with its leading reference code replaced by a pointer code: the type of the
// address a reference is bound to.
TypeChain asReference(TypeChain pointer) {
    TypeChain reference = DupType(pointer);
    TypeChain bare = reference;
    SkipCV(&bare);
    bare[0] = tpReference;
    return reference;
}

bool isReferenceDatum(const Node *operand) {
    if (operand == nullptr || operand->kind != 57 || operand->object == nullptr)
        return false;
    TypeChain declared = getType(static_cast<Object>(operand->object));
    return declared != nullptr && IsReferenceCode(codeOf(declared));
}

// A reference that lives in the frame of the function: a local one, or a reference member that
// the function's constructor initialiser binds, whose temporary lasts until the constructor ends.
bool isAutomaticReference(const Node *operand) {
    if (operand->kind != 57)
        return true;
    auto *object = static_cast<Object>(operand->object);
    return object != nullptr && (getStorage(object) == 1 || getStorage(object) == 2);
}

// The class object that the conversions to a base class (and the offsets they add) start from.
Node *convertedObject(Node *operand) {
    while (operand != nullptr && (operand->kind == 62 || operand->kind == 2 || operand->kind == 9))
        operand = Operand(operand, 1);
    return operand;
}

// The class rvalue whose member the operand selects, at any depth and through the conversions to
// a member's base class: a reference bound to the member keeps that object alive. None for a
// member of an lvalue.
Node *selectedRvalue(Node *operand) {
    Node *object = nullptr;
    while (operand != nullptr && operand->kind == 86) {
        object = convertedObject(Operand(operand, 1));
        operand = object;
    }
    return object != nullptr && object->lvalue == 0 ? object : nullptr;
}

// A reference bound to the class object that a conversion function returned (or to its base
// part) keeps the object's registered temporary, as it keeps that of a call. A static reference
// keeps the object as a static one whether its destructor does anything or not; a conversion
// function that returns a reference builds no object to keep.
void keepConvertedTemporary(Node *node) {
    Node *source = convertedObject(Operand(node, 2));
    TypeChain registeredType = RegisteredTemporaryType(source);
    bool registered = registeredType != nullptr;
    FreeType(registeredType);
    if (isAutomaticReference(Operand(node, 1))) {
        if (registered)
            KeepBoundTemporary(source, node);
        return;
    }
    Object kept = StaticClassTemporary(source);
    if (kept == nullptr && !registered)
        return;
    // No input reaches this: a registered class result is a call's temporary, which waits for
    // the statement that a static reference's initialiser becomes.
    if (kept == nullptr)
        Unavailable("class temporaries bound to static references");
    KeepPendingTemporary(kept);
}

// The initialisation of a reference: the right operand's address, as a reference.
TypeChain bindReference(Node *node, TypeChain left, TypeChain right) {
    Node *source = Operand(node, 2);
    TypeChain reference = BareType(left);
    if (IsReferenceCode(codeOf(reference + 1)))
        reference = BareType(reference + 1);
    int temporary = 0;
    if (ReferenceBindingRank(reference + 1, right, source, &temporary, 0) == 3) {
        TypeMismatchError(216, node, left, right);
        return nullptr;
    }
    TypeChain referred = BareType(reference + 1);
    // A function (*p, or its name) stands for its address already, which the reference holds.
    if (TypeChain function = DesignatedFunction(right, source);
        function != nullptr && codeOf(referred) == tpFunction) {
        node->scale = 0;
        return PrefixType(tpReference, function);
    }
    // A value that is no class object binds a class reference through the object that a
    // converting constructor makes of it, whether the value is an lvalue or not.
    bool rvalue =
        (!IsReferenceCode(codeOf(right)) && source->lvalue == 0 && codeOf(right) != tpArray) ||
        (IsClassCode(codeOf(referred)) && !IsClassCode(codeOf(ReferredType(right))));
    // A value that a converting constructor makes an object of a class with a destructor: the
    // reference binds the registered temporary that the constructor builds, not a copy of it.
    if (temporary == 0 && rvalue && IsClassCode(codeOf(referred)) &&
        !IsClassCode(codeOf(BareType(right))) && !TrivialDestructor(referred)) {
        ApplyCheckedConversion(source, DupType(referred), right);
        source = Operand(node, 2);
        right = RegisteredTemporaryType(source);
        if (right == nullptr)
            return nullptr;
        rvalue = false;
    }
    bool throughTemporary = temporary != 0 || rvalue;
    bool automatic = isAutomaticReference(Operand(node, 1));
    // A class temporary is an object of the statement, which a static reference would outlive:
    // the temporary that a class rvalue builds, or whose member the reference binds, becomes a
    // static object defined before the reference. A binding through a temporary of its own makes
    // that temporary static itself.
    Node *owner = throughTemporary ? nullptr : selectedRvalue(source);
    if (owner == nullptr && source->lvalue == 0 && IsClassCode(codeOf(BareType(reference + 1))))
        owner = source;
    if (!throughTemporary && owner != nullptr && !automatic) {
        Object kept = StaticClassTemporary(owner);
        // No input reaches this: every class rvalue (a call's result, a construction or a copy,
        // a conditional or list of them) builds a temporary that waits for its statement.
        if (kept == nullptr)
            Unavailable("class temporaries bound to static references");
        KeepPendingTemporary(kept);
    }
    if (throughTemporary)
        return BindReferenceThroughTemporary(node, reference, right);
    if (automatic && (owner != nullptr || source->lvalue == 0))
        KeepBoundTemporary(owner != nullptr ? owner : source, node);
    Node *address = InsertAbove(source, 24);
    TypeChain pointer = CheckExprTypes(address, right, nullptr);
    if (pointer == nullptr)
        return nullptr;
    // The address of an assignment is that of its target after it, the list (assignment,
    // &target) that stands in the address's place.
    address->lvalue = 1;
    Operand(node, 2)->lvalue = 1;
    node->scale = 0;
    return asReference(pointer);
}

TypeChain assignmentMismatch(Node *node, bool init, TypeChain left, TypeChain right) {
    TypeChain l = ReferredType(left), r = ReferredType(right);
    if (codeOf(l) == tpEnum && IsArithOrEnumCode(codeOf(r))) {
        int code = (init ? 47 : 46) + (XOld == 1 ? 1000 : 0);
        if (init)
            TypeMismatchError(code, node, left, right);
        else
            TypeMismatchError(code, node, right, left);
        return nullptr;
    }
    // Class objects and pointers to members are named by their types, not by the references
    // that stand for them.
    if (IsClassCode(codeOf(l)) || IsMemberPointerCode(codeOf(l)) ||
        IsMemberPointerCode(codeOf(r))) {
        left = l;
        right = r;
    }
    if (init)
        TypeMismatchError(216, node, left, right);
    else
        TypeMismatchError(109, node, right, left);
    return nullptr;
}

// The reference to const C that the initialisation of a class object converts its source to.
TpWord classReferenceScratch[4] = {tpReference, tpConst, tpClass, 0};

TypeChain assignClassReference(Node *node, bool init, TypeChain left) {
    TypeChain referred = left + 1;
    if (!init && isConstObject(referred)) {
        error(110, node);
        return nullptr;
    }
    Node *target = InsertAbove(Operand(node, 1), 11);
    target->valueCode = 8;
    target->lvalue = 1;
    node->valueCode = 24;
    TypeChain bare = BareType(referred);
    if (init && IsClassCode(bare[0]) && ComputeClassLayout != nullptr)
        ComputeClassLayout(chainObject(bare));
    // A class whose assignment is not a bitwise copy needs its assignment operator called. The
    // operator overloading calls every class's own one, declared implicitly if need be, before
    // this: only a bitwise copy gets here.
    if (!init && IsClassCode(bare[0]) && !TrivialAssignment(bare))
        Unavailable("class assignment operators");
    if (intptr_t scale = CopyScaleWord(referred); scale != 0)
        node->scale = scale;
    return referred;
}

TypeChain assignmentType(Node *node, TypeChain left, TypeChain right) {
    node->lvalue = 1;
    Node *target = Operand(node, 1);
    bool init = node->scale != 0;
    TypeChain bare = BareType(left);
    // The member pointer that *p names is stored as a class object is, all its words: the
    // indirection stands for the pointer, and the target is a reference to the member pointer.
    if (target->kind == 11 && target->lvalue != 0 && Operand(target, 2) == nullptr &&
        IsMemberPointerCode(bare[0])) {
        target->kind = 2;
        target->valueCode = 24;
        left = PrefixType(tpReference, left);
        bare = BareType(left);
    }
    // A class object is assigned by its class's copy assignment, a member function, which a
    // class rvalue (the temporary that a call built) may call as well as an lvalue.
    bool classObject = IsReferenceCode(bare[0]) && IsClassCode(codeOf(bare + 1));
    if (target->lvalue == 0 && !(classObject && !init)) {
        error(163, node);
        return nullptr;
    }
    bool binding = init && IsReferenceCode(bare[0]) &&
                   (IsReferenceCode(codeOf(bare + 1)) || isReferenceDatum(target));
    TypeChain l = nullptr, r = nullptr;
    bool classCopy = false;
    if (binding) {
        r = bindReference(node, left, right);
        if (r == nullptr)
            return nullptr;
        // Bound through a temporary, the node is the list of the temporary's initialisation
        // and the binding, both typed.
        if (node->kind == 58)
            return left;
        l = bare;
        // A reference member is bound in its word of the object, which the member's selection
        // addresses: the assignment stores into that word.
        if (target->kind == 86 || target->kind == 87) {
            Node *slot = InsertAbove(target, 11);
            slot->lvalue = 1;
            slot->valueCode =
                CoffTypeWord(IsReferenceCode(codeOf(bare + 1)) ? BareType(bare + 1) : bare);
        }
    } else if (IsReferenceCode(bare[0]) &&
               (IsClassCode(codeOf(bare + 1)) || IsMemberPointerCode(codeOf(bare + 1)))) {
        l = assignClassReference(node, init, bare);
        if (l == nullptr)
            return nullptr;
        r = ReferredType(right);
        classCopy = true;
    } else {
        l = StabiliseLvalue(node, left, target);
        TypeChain rb = BareType(right);
        bool classReference = IsReferenceCode(rb[0]) && IsClassCode(codeOf(rb + 1));
        r = classReference ? ReferredType(right) : PopUpRValue(Operand(node, 2), right);
        if (!init && isConstObject(l)) {
            error(110, node);
            return nullptr;
        }
        node->scale = 0;
    }
    if (node->valueCode == 0)
        node->valueCode = valueOf(Operand(node, 1), l);
    l = BareType(l);
    r = BareType(r);
    int rank = CompareTypeChains(l, r, 0, Operand(node, 2));
    if (rank == 1) {
        // A class copy takes both objects by their addresses: its operands need no conversion.
        int32_t leftValue = valueOf(Operand(node, 1), l);
        if (!init && !binding && !classCopy && valueOf(Operand(node, 2), r) != leftValue) {
            Node *conversion = InsertConvNode(Operand(node, 2), l);
            conversion->valueCode = leftValue;
        }
        return left;
    }
    if (rank == 3)
        return assignmentMismatch(node, init, left, right);
    TypeChain to = l;
    if (init && IsClassCode(codeOf(ReferredType(l)))) {
        TypeChain cls = ReferredType(l);
        classReferenceScratch[2] = cls[0];
        classReferenceScratch[3] = cls[1];
        to = classReferenceScratch;
    }
    // A class source converts as the object it is, const or not.
    TypeChain source = IsClassCode(codeOf(r)) ? right : r;
    ApplyCheckedConversion(Operand(node, 2), to, source);
    if (binding)
        keepConvertedTemporary(node);
    return left;
}

const CompoundRow *compoundRow(int32_t kind) {
    for (const CompoundRow &row : compoundRows)
        if (row.kind == kind)
            return &row;
    return nullptr;
}

// The compound node rewritten as left = (T)(left' op right).
void rewriteAsAssignment(Node *node, int32_t binary, TypeChain left, TypeChain right,
                         bool arithmetic) {
    Node *source = Operand(node, 2);
    Node *operation = NewNode(binary);
    ReplaceNode(source, operation);
    MakeBinaryNode(operation, CopyLvalueRef(Operand(node, 1)), source);
    if (arithmetic) {
        TypeChain result =
            usualConversions(operation, Operand(operation, 1), Operand(operation, 2), left, right);
        operation->valueCode = CoffTypeWord(result);
        InsertConvNode(operation, BareType(left));
    } else {
        operation->valueCode = node->valueCode;
    }
    node->kind = 44;
}

TpWord compoundCode(TypeChain type) {
    TpWord code = codeOf(type);
    return code == tpBool || code == tpWChar ? TpWord{tpInt} : code;
}

void compoundArithConversion(Node *node, TypeChain left, TypeChain right, int32_t binary) {
    TpWord lc = compoundCode(left), rc = compoundCode(right);
    bool multiplicative = binary == 11 || binary == 12 || binary == 13;
    bool rewrite = (IsIntegralCode(lc) && !IsIntegralCode(rc)) || (lc == tpLong && rc != tpLong) ||
                   (multiplicative && (IsCharCode(lc) || IsShortCode(lc) || lc < rc));
    if (rewrite) {
        rewriteAsAssignment(node, binary, left, right, true);
        return;
    }
    if (lc == rc)
        return;
    if (IsCharCode(rc) || rc == tpShort)
        convertTo(Operand(node, 2), tpInt);
    else if (rc == tpUShort)
        convertTo(Operand(node, 2), tpUInt);
    InsertConvNode(Operand(node, 2), BareType(left));
}

void operatorTypeError(int code, Node *node, TypeChain type, const char *text) {
    std::string typeText = TypeText(type);
    SourcePlace place = NodePlace(node);
    Error(code, &place, typeText.c_str(), text);
}

bool compoundOperandsFit(Node *node, const CompoundRow &row, TypeChain left, TypeChain right) {
    if (voidOperand(node, left) || voidOperand(node, right))
        return false;
    if (!inClass(left, row.left) || codeOf(left) == tpBool) {
        if (row.kind == 49)
            error(126, node);
        else
            operatorTypeError(259, node, left, row.text);
        return false;
    }
    if (!inClass(right, row.right)) {
        operatorTypeError(260, node, right, row.text);
        return false;
    }
    return true;
}

bool pointerCompound(Node *node, const CompoundRow &row, TypeChain left, TypeChain right) {
    if (!IsIntegralOrEnumCode(codeOf(right))) {
        error(row.kind == 49 ? 126 : 127, node);
        return false;
    }
    if (codeOf(right) != tpInt)
        convertTo(Operand(node, 2), tpInt);
    int32_t size = PointeeStorageSize(left, node);
    if (size == 0)
        return false;
    rewriteAsAssignment(node, row.binary, left, right, false);
    Operand(node, 2)->scale = size;
    node->scale = 0;
    return true;
}

TypeChain compoundType(Node *node, const CompoundRow &row, TypeChain left, TypeChain right) {
    node->lvalue = 1;
    if (Operand(node, 1)->lvalue == 0) {
        error(row.lvalueMessage, node);
        return nullptr;
    }
    TypeChain l = StabiliseLvalue(node, left, Operand(node, 1));
    if (isConstObject(l)) {
        error(110, node);
        return nullptr;
    }
    TypeChain r = PopUpRValue(Operand(node, 2), right);
    if (!compoundOperandsFit(node, row, l, r))
        return nullptr;
    node->valueCode = valueOf(Operand(node, 1), l);
    bool pointer = isPointerLike(codeOf(l));
    switch (row.action) {
    case Arithmetic:
        compoundArithConversion(node, l, r, row.binary);
        break;
    case Additive:
        if (pointer ? !pointerCompound(node, row, l, r) : false)
            return nullptr;
        if (!pointer)
            compoundArithConversion(node, l, r, row.binary);
        break;
    case Shift:
        PromoteIntegral(Operand(node, 2), r);
        break;
    case Bitwise:
        if (codeOf(l) != codeOf(r))
            InsertConvNode(Operand(node, 2), BareType(l));
        break;
    }
    return left;
}

TypeChain boolIncrement(Node *node, bool prefix, bool increment) {
    if (!increment) {
        error(257, node);
        return nullptr;
    }
    warning(258, node);
    if (!prefix && XDepr == 1)
        warning(359, node);
    node->kind = 44;
    node->valueCode = 4;
    addOperand(node, intConstant(1));
    return SimpleType(tpBool);
}

TypeChain incrementType(Node *node, TypeChain left) {
    bool prefix = node->kind == 76 || node->kind == 77;
    bool increment = node->kind == 76 || node->kind == 78;
    node->lvalue = prefix ? 1 : 0;
    if (Operand(node, 1)->lvalue == 0) {
        error(prefix ? 161 : 149, node);
        return nullptr;
    }
    TypeChain type = StabiliseLvalue(node, left, Operand(node, 1));
    TpWord code = codeOf(type);
    if (isConstObject(type)) {
        error(134, node);
        return nullptr;
    }
    if (voidOperand(node, type))
        return nullptr;
    if (code == tpEnum) {
        error(148, node);
        return nullptr;
    }
    node->valueCode = valueOf(Operand(node, 1), type);
    if (code == tpBool)
        return boolIncrement(node, prefix, increment);
    if (code == tpPointer && prefix) {
        node->kind = increment ? 49 : 50;
        addOperand(node, intConstant(1));
        return CheckExprTypes(node, type, SimpleType(tpInt));
    }
    if (code == tpPointer) {
        node->scale = PointeeStorageSize(type, node);
        return node->scale != 0 ? BareType(type) : nullptr;
    }
    if (!IsArithOrEnumCode(code)) {
        error(122, node);
        return nullptr;
    }
    node->scale = 1;
    return BareType(type);
}

// (x, y) = v, or any compound assignment to a comma list, updates the list's last element after
// the others: the node becomes the list, whose last element is the assignment to it.
TypeChain listTargetAssignment(Node *node, TypeChain left, TypeChain right) {
    Node *list = Operand(node, 1), *value = Operand(node, 2);
    Node *moved = MoveIntoNewNode(node);
    ReplaceNode(list, NewNode(40));
    ReplaceNode(value, NewNode(40));
    Node *assignment = NewNode(moved->kind);
    assignment->scale = moved->scale;
    SetTreePosition(assignment, moved->line, moved->file);
    FreeTree(moved, true);
    Node *last = lastElement(list);
    ReplaceNode(last, assignment);
    MakeBinaryNode(assignment, last, value);
    BecomeNode(node, list);
    TypeChain type = CheckExprTypes(assignment, left, right);
    node->valueCode = assignment->valueCode;
    node->lvalue = 1;
    return type;
}

TypeChain checkOperator(Node *node, TypeChain left, TypeChain right) {
    int32_t kind = node->kind;
    if (isAssignment(node) && kind != 76 && kind != 77 && Operand(node, 1)->kind == 58 &&
        !IsClassCode(codeOf(ReferredType(left))))
        return listTargetAssignment(node, left, right);
    if (const ArithRow *row = arithRow(kind); row != nullptr && right != nullptr)
        return arithmeticType(node, *row, left, right);
    if (const CompoundRow *row = compoundRow(kind))
        return compoundType(node, *row, left, right);
    switch (kind) {
    case 8:
    case 22:
    case 23:
        return logicalType(node, left, right);
    case 9:
    case 10:
        return right != nullptr ? additiveType(node, left, right) : unaryPlusMinus(node, left);
    case 11:
        return indirectionType(node, left);
    case 16:
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
        return comparisonType(node, left, right);
    case 24:
        return addressType(node, left);
    case 44:
        return assignmentType(node, left, right);
    case 59:
    case 60:
    case 61:
        return MemberPointers().selection(node, left, right);
    case 75:
        return complementType(node, left);
    case 76:
    case 77:
    case 78:
    case 79:
        return incrementType(node, left);
    case 82:
        return indexType(node, left, right);
    case 86:
    case 87: {
        TypeChain member = MemberSelectionType(node, left);
        if (member != nullptr)
            node->lvalue = 1;
        return member;
    }
    default:
        return nullptr;
    }
}

// The statement position of an lvalue that a temporary replaces: the last element of a comma
// list, else the operand itself.
Node *lastElement(Node *operand) {
    while (operand->kind == 58 && operand->firstChild != nullptr) {
        Node *cell = operand->firstChild;
        while (cell->firstChild != nullptr)
            cell = cell->firstChild;
        operand = cell->next;
    }
    return operand;
}

// A member selection of a bit-field narrower than a word, whose value an int holds whatever
// its sign.
bool isNarrowBitField(Node *operand) {
    if (!IsBitFieldSelection(operand))
        return false;
    Object member = static_cast<Object>(Operand(operand, 2)->object);
    return cellInt(member, BitWidthCell) < 32;
}

// Whether the operand's value is read from a narrow bit-field: a member selection of one or, as
// the result of an assignment or a prefix ++ or -- is its left operand itself, an update of one;
// also as the last element of a comma list.
bool readsNarrowBitField(Node *operand) {
    operand = lastElement(operand);
    if (isNarrowBitField(operand))
        return true;
    int32_t kind = operand->kind;
    bool update = kind == 44 || (kind >= 46 && kind <= 55) || kind == 76 || kind == 77;
    return update && isNarrowBitField(Operand(operand, 1));
}

bool isPlainOperand(const Node *operand) {
    return operand != nullptr &&
           (operand->kind == 57 || (operand->kind >= 40 && operand->kind <= 42) ||
            (operand->kind >= 70 && operand->kind <= 74));
}

// Left operands that a second tree may name again without evaluating anything twice.
bool isStable(Node *operand) {
    switch (operand->kind) {
    case 57:
        return true;
    case 11:
        return Operand(operand, 2) == nullptr && isPlainOperand(Operand(operand, 1));
    case 82:
        return isPlainOperand(Operand(operand, 1)) && isPlainOperand(Operand(operand, 2));
    default:
        return IsBitFieldSelection(operand);
    }
}

void addressThroughTemporary(Node *node, Node *operand, TypeChain type) {
    TypeChain pointer = MakePointerTo(type);
    // The temporary is declared for the statement, so that the frame gives it a slot of its own.
    Object temporary = MakeTempObject(node, pointer);
    if (temporary == nullptr) {
        InternalErrorIn(nullptr, "no temporary", "StabiliseLvalue");
        return;
    }
    int32_t pointerValue = CoffTypeWord(pointer);
    Node *indirection = NewNode(11);
    ReplaceNode(operand, indirection);
    Node *held = CreateDataRefNode(temporary);
    held->lvalue = 1;
    held->valueCode = pointerValue;
    MakeUnaryNode(indirection, held);
    indirection->lvalue = 1;
    indirection->valueCode = valueOf(operand, type);
    Node *address = MakeUnaryNode(NewNode(24), operand);
    address->valueCode = pointerValue;
    Node *receiver = CreateDataRefNode(temporary);
    receiver->lvalue = 1;
    receiver->valueCode = pointerValue;
    Node *assignment = MakeBinaryNode(NewNode(44), receiver, address);
    if (isAssignment(lastElement(operand)))
        assignmentAddress(address, operand, type);
    assignment->valueCode = pointerValue;
    assignment->lvalue = 1;
    // At statement level the assignment becomes a statement of its own: it keeps the operator's
    // line.
    assignment->file = node->file;
    assignment->line = node->line;
    stabilisedList = InsertIntoList(node, assignment);
}

// The address of an assignment, an lvalue whose object is its target: the unary & over it (or
// over the list that made its target stable first) becomes a cell over the list (assignment,
// &target), the target made stable first so that naming it again evaluates nothing twice.
TypeChain assignmentAddress(Node *node, Node *operand, TypeChain type) {
    Node *assignment = lastElement(operand);
    TypeChain object = ReferredType(type);
    if (!isStable(Operand(assignment, 1))) {
        Node *saved = std::exchange(stabilisedList, nullptr);
        addressThroughTemporary(assignment, Operand(assignment, 1), object);
        Node *list = std::exchange(stabilisedList, saved);
        list->valueCode = assignment->valueCode;
        list->lvalue = 1;
        if (operand == assignment)
            operand = list;
    }
    Node *address = NewNode(24);
    SetTreePosition(address, node->line, node->file);
    ReplaceNode(operand, address);
    MakeUnaryNode(address, CopyTree(Operand(assignment, 1)));
    TypeChain pointer = CheckExprTypes(address, object, nullptr);
    if (pointer == nullptr)
        return nullptr;
    Node *list = InsertIntoList(address, operand);
    list->valueCode = address->valueCode;
    node->kind = 2;
    return pointer;
}

// The address of a comma list whose last element is an lvalue: the unary & moves onto that
// element, and the node becomes a cell over the list.
TypeChain listAddress(Node *node, Node *list, TypeChain type) {
    Node *address = InsertAbove(lastElement(list), 24);
    TypeChain pointer = CheckExprTypes(address, type, nullptr);
    if (pointer == nullptr)
        return nullptr;
    list->valueCode = address->valueCode;
    list->lvalue = 0;
    node->kind = 2;
    return pointer;
}

// c ? a : b over two lvalues of one type: *(c ? &a : &b).
TypeChain lvalueConditional(Node *node, TypeChain second, TypeChain third) {
    TypeChain pointer = nullptr;
    for (int i = 2; i <= 3; ++i) {
        TypeChain type = i == 2 ? second : third;
        if (!IsReferenceCode(codeOf(type)))
            StabiliseLvalue(node, type, Operand(node, i));
        Node *address = InsertAbove(Operand(node, i), 24);
        TypeChain addressType = CheckExprTypes(address, type, nullptr);
        if (addressType == nullptr)
            return nullptr;
        pointer = addressType;
    }
    Node *choice = NewNode(92);
    choice->file = node->file;
    choice->line = node->line;
    LinkNodes(choice, node->firstChild, true);
    node->firstChild = nullptr;
    MakeUnaryNode(node, choice);
    choice->valueCode = CoffTypeWord(pointer);
    node->kind = 11;
    return CheckExprTypes(node, pointer, nullptr);
}

// A class operand and another: the one that converts to the other's type and not the other way
// round. A class result stands for the object's address, any other for its value. Beside a class
// rvalue the result is a temporary: an lvalue branch yields a copy of its object (of the part
// that the conversion selects), never the object itself.
TypeChain classConditional(Node *node, TypeChain second, TypeChain third) {
    TypeChain a = ReferredType(second), b = ReferredType(third);
    TypeChain result = a;
    bool copied[2] = {Operand(node, 2)->lvalue != 0, Operand(node, 3)->lvalue != 0};
    if (SameType(a, b) != 0) {
        for (int i = 2; i <= 3; ++i) {
            TypeChain type = BareType(i == 2 ? second : third);
            if (IsReferenceCode(type[0]) && IsReferenceCode(codeOf(type + 1)))
                InsertAbove(Operand(node, i), 11)->valueCode = 24;
        }
    } else {
        bool toSecond = CompareTypeChains(a, b, 0, Operand(node, 3)) != 3;
        bool toThird = CompareTypeChains(b, a, 0, Operand(node, 2)) != 3;
        if (toSecond == toThird) {
            error(106, node);
            return nullptr;
        }
        result = toSecond ? a : b;
        TypeChain from = toSecond ? b : a;
        ApplyCheckedConversion(Operand(node, toSecond ? 3 : 2), result, from);
        if (!IsClassCode(result[0])) {
            node->valueCode = CoffTypeWord(result);
            return DupType(result);
        }
        // A derived object converts to its base part, which the result copies as well.
        if (IsClassCode(from[0]) && IsDerivedFrom(ClassOfType(from), ClassOfType(result)))
            copied[toSecond ? 1 : 0] = true;
        (toSecond ? third : second) = PrefixType(tpReference, result);
    }
    for (int i = 2; i <= 3; ++i)
        if (copied[i - 2] && !CopyIntoTemporary(Operand(node, i), i == 2 ? second : third))
            return nullptr;
    node->valueCode = 24;
    return PrefixType(tpReference, result);
}

TypeChain rvalueConditional(Node *node, TypeChain second, TypeChain third, bool throw2,
                            bool throw3) {
    node->lvalue = 0;
    for (int i = 2; i <= 3; ++i) {
        TypeChain &type = i == 2 ? second : third;
        TypeChain bare = BareType(type);
        bool classReference = IsReferenceCode(bare[0]) && IsClassCode(codeOf(bare + 1));
        if (bare[0] != tpVoid && !classReference)
            type = PopUpRValue(Operand(node, i), type);
    }
    node->valueCode = valueOf(Operand(node, 2), second);
    if (throw2 || throw3)
        return throw2 ? third : second;
    TpWord a = codeOf(second), b = codeOf(third);
    if (IsArithOrEnumCode(a) && IsArithOrEnumCode(b)) {
        if (SameType(BareType(second), BareType(third)) != 0)
            return second;
        return usualConversions(node, Operand(node, 2), Operand(node, 3), second, third);
    }
    if (isPointerLike(a) && isPointerLike(b))
        return composite(Operand(node, 2), Operand(node, 3), second, third);
    if (isPointerLike(a) != isPointerLike(b) && (IsArithOrEnumCode(a) || IsArithOrEnumCode(b))) {
        bool converted = isPointerLike(a) ? nullToPointer(Operand(node, 3), decayArray(second))
                                          : nullToPointer(Operand(node, 2), decayArray(third));
        if (converted)
            return decayArray(isPointerLike(a) ? second : third);
    } else if (a == tpVoid && b == tpVoid) {
        return second;
    } else if (IsClassCode(codeOf(ReferredType(second))) ||
               IsClassCode(codeOf(ReferredType(third)))) {
        return classConditional(node, second, third);
    }
    error(106, node);
    return nullptr;
}

} // namespace

void ReplaceNode(Node *node, Node *replacement) {
    replacement->previous = node->previous;
    replacement->next = node->next;
    replacement->parent = node->parent;
    if (node->previous != nullptr && node->previous->next == node)
        node->previous->next = replacement;
    if (node->next != nullptr && node->next->previous == node)
        node->next->previous = replacement;
    if (node->parent != nullptr && node->parent->firstChild == node)
        node->parent->firstChild = replacement;
    node->previous = node->next = node->parent = nullptr;
}

Node *InsertAbove(Node *node, int32_t kind) {
    Node *above = NewNode(kind);
    above->file = node->file;
    above->line = node->line;
    ReplaceNode(node, above);
    return MakeUnaryNode(above, node);
}

TypeChain BareType(TypeChain type) {
    if (type != nullptr)
        SkipCV(&type);
    return type;
}

TypeChain ReferredType(TypeChain type) {
    TypeChain bare = BareType(type);
    return bare != nullptr && IsReferenceCode(bare[0]) ? BareType(bare + 1) : bare;
}

bool IsNullPointerConstant(Node *operand) { return MakeNullConstant(operand) == 2; }

bool IsBitFieldSelection(const Node *operand) {
    if (operand == nullptr || (operand->kind != 86 && operand->kind != 87))
        return false;
    Node *member = Operand(const_cast<Node *>(operand), 2);
    return member != nullptr && member->object != nullptr &&
           objKind(static_cast<Object>(member->object)) == 4;
}

TypeChain CheckExprTypes(Node *node, TypeChain left, TypeChain right) {
    if (node == nullptr)
        return nullptr;
    Node *rightOperand = Operand(node, 2);
    if (rightOperand != nullptr && right == nullptr && node->kind != 87 && node->kind != 61) {
        TypeChain saved = FunctionAddressContext;
        if (node->kind != 44)
            FunctionAddressContext = nullptr;
        right = Tree_Type(rightOperand);
        FunctionAddressContext = saved;
        if (right == nullptr)
            return nullptr;
    }
    if (node->kind < 8 || node->kind > 87)
        return nullptr;
    Node *saved = std::exchange(stabilisedList, nullptr);
    TypeChain result = checkOperator(node, left, right);
    if (result != nullptr && node->valueCode == 0)
        node->valueCode = CoffTypeWord(result);
    if (stabilisedList != nullptr) {
        stabilisedList->valueCode = node->valueCode;
        stabilisedList->lvalue = node->lvalue;
    }
    stabilisedList = saved;
    return result;
}

TypeChain PopUpRValue(Node *operand, TypeChain type) {
    if (type == nullptr) {
        InternalErrorIn(nullptr, "NULL type ", "PopUpRValue");
        return nullptr;
    }
    TypeChain bare = BareType(type);
    if (readsNarrowBitField(operand) && IsUnsignedCode(bare[0])) {
        Node *conversion = InsertConvNode(operand, SimpleType(tpInt));
        conversion->valueCode = 4;
        return SimpleType(tpInt);
    }
    while (IsReferenceCode(bare[0])) {
        TypeChain referred = BareType(bare + 1);
        if (referred[0] != tpArray) {
            Node *dereference = InsertAbove(operand, 11);
            dereference->valueCode = CoffTypeWord(referred);
            dereference->lvalue = 1;
            operand = dereference;
        }
        bare = referred;
    }
    return bare == type ? type : DupType(bare);
}

TypeChain UsualArithConversions(Node *node, TypeChain left, TypeChain right) {
    if (node->kind == 2)
        return usualConversions(node, node->next, node->firstChild->next, left, right);
    return usualConversions(node, Operand(node, 1), Operand(node, 2), left, right);
}

TypeChain PromoteIntegral(Node *operand, TypeChain type) {
    TypeChain bare = BareType(type);
    TpWord code = bare[0], promoted = code;
    if (isNarrowBitField(operand) || IsCharCode(code) || IsShortCode(code) || code == tpWChar)
        promoted = tpInt;
    else if (code == tpEnum)
        promoted = enumUnderlying(bare);
    if (promoted == code)
        return type;
    convertTo(operand, promoted);
    return SimpleType(promoted);
}

TypeChain CompositePointerType(Node *node, TypeChain left, TypeChain right) {
    return composite(Operand(node, 1), Operand(node, 2), left, right);
}

TypeChain CompareWithZero(TypeChain type, Node *operand) {
    Node *comparison = NewNode(21);
    comparison->file = operand->file;
    comparison->line = operand->line;
    ReplaceNode(operand, comparison);
    MakeBinaryNode(comparison, operand, intConstant(0));
    return CheckExprTypes(comparison, type, SimpleType(tpInt));
}

TypeChain StabiliseLvalue(Node *node, TypeChain type, Node *left) {
    TypeChain bare = BareType(type);
    // An assignment is taken with the list that made its own target stable before it.
    Node *named = isAssignment(lastElement(left)) ? left : lastElement(left);
    if (!IsReferenceCode(bare[0]) && !isStable(lastElement(left)))
        addressThroughTemporary(node, named, type);
    Node *operand = Operand(node, 1);
    while (IsReferenceCode(bare[0])) {
        TypeChain referred = BareType(bare + 1);
        if (referred[0] != tpArray) {
            operand = InsertAbove(operand, 11);
            operand->valueCode = CoffTypeWord(referred);
            operand->lvalue = 1;
        }
        type = bare + 1;
        bare = referred;
    }
    return type;
}

Node *CopyLvalueRef(Node *left) { return CopyTree(left); }

TypeChain CheckConditionalExpr(Node *node, TypeChain condition) {
    Node *test = Operand(node, 1);
    if (condition == nullptr && (condition = Tree_Type(test)) == nullptr)
        return nullptr;
    TypeChain second = Tree_Type(Operand(node, 2));
    TypeChain third = second != nullptr ? Tree_Type(Operand(node, 3)) : nullptr;
    if (third == nullptr)
        return nullptr;
    bool throw2 = Operand(node, 2)->kind == 7, throw3 = Operand(node, 3)->kind == 7;
    condition = decayArray(PopUpRValue(Operand(node, 1), condition));
    ApplyCheckedConversion(Operand(node, 1), SimpleType(tpBool), condition);
    bool lvalues = Operand(node, 2)->lvalue != 0 && Operand(node, 3)->lvalue != 0;
    if (lvalues && SameType(ReferredType(second), ReferredType(third)) != 0)
        return lvalueConditional(node, second, third);
    if (isMemberPointer(second) || isMemberPointer(third))
        return MemberPointers().conversion(node, second, third);
    return rvalueConditional(node, second, third, throw2, throw3);
}

} // namespace kvfront

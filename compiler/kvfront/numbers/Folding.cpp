// The constant folder: evaluates syntax subtrees with x64 and f80 arithmetic.
//
// A node's operands are folded first; a node whose operands are not both constant is not
// constant, except under second-pass rewriting, where the folding goes on so that the constant
// operands of a node that stays can be replaced by literal nodes. The folder reports only the
// arithmetic messages of its table; a subtree that does not fold is simply not constant.

#include "compiler/kvfront/numbers/Folding.h"

#include "compiler/kvfront/driver/Messages.h"
#include "compiler/kvfront/driver/Unavailable.h"
#include "compiler/kvfront/numbers/F80.h"
#include "compiler/kvfront/tables/SyntaxTree.h"
#include "compiler/kvfront/tables/TypeChains.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace kvfront {

// Turns a syntax subtree into a tagged value: an integer, a floating number, or an object with an
// offset. FoldExpression and sCalculateTree enter at fold, which first offers the node to
// foldsAlone for literals, names, calls and others that see to their own operands; for the rest it
// folds up to two operands and lets byKind apply the operator. FoldMode steers all of this and
// must be set before a fold starts. A fold can change the tree: signed literals collapse in place,
// and FoldRewrite puts literals where constant operands stood.
int32_t FoldMode = ParseFoldMode;
// Starts null and has to be set before a sizeof node is folded under FoldSizeof, where sizeofValue
// fetches it through Installed.
Node *(*SizeofEvaluation)(Node *) = nullptr;

// Replaces the whole set of bits and does not add to it, so a caller that switches modes for a
// while must put the old value back.
void SetFoldOptions(int32_t bits) { FoldMode = bits; }

namespace {

bool mode(int32_t bit) { return (FoldMode & bit) != 0; }

ConstValue integer(const x64 &value) {
    ConstValue result{};
    result.kind = IntegerConstant;
    result.integer = value;
    return result;
}

ConstValue integer(int32_t value) {
    x64 x{};
    itox64(&x, value);
    return integer(x);
}

ConstValue floating(f80 value) {
    ConstValue result{};
    result.kind = FloatingConstant;
    result.floating = value;
    return result;
}

// Offsets count 32-bit words. An address without an object is a plain number used as a pointer, so
// a null pointer is no object with offset 0.
ConstValue address(Object object, int32_t offset) {
    ConstValue result{};
    result.kind = AddressConstant;
    result.object = object;
    result.offset = offset;
    return result;
}

ConstValue notConstant() { return ConstValue{}; }

// Reports at the node, or at the current position for a node without a place.
void report(int code, Node *node) {
    SourcePlace place = node != nullptr ? NodePlace(node) : SourcePlace{0, 0};
    const SourcePlace *at = place.line != 0 ? &place : nullptr;
    // Of the codes the folder passes in, 92 and 121 go out as warnings; the operand mismatches
    // 124, 125, 140 and 141 are errors.
    if (code == 92 || code == 121 || code == 237 || code == 261)
        Warning(code, at);
    else
        Error(code, at);
}

int32_t operandCount(const Node *node) {
    int32_t count = 0;
    // Cells are linked through firstChild, and each cell's operand hangs on its next.
    for (Node *cell = node->firstChild; cell != nullptr; cell = cell->firstChild)
        ++count;
    return count;
}

Node *operandCell(Node *node, int i) {
    Node *cell = node->firstChild;
    for (int k = 1; k < i && cell != nullptr; ++k)
        cell = cell->firstChild;
    return cell;
}

const char *text(const Node *node) { return static_cast<const char *>(node->object); }

bool isIntegerLiteral(int32_t kind) {
    return kind == 40 || (kind >= 70 && kind <= 72) || kind == 95;
}
bool isFloatingLiteral(int32_t kind) { return kind == 42 || kind == 73 || kind == 74; }
// Tests bits 4 and 5 of the code for the pattern 01: 20 passes, as 20 & 48 is 16, while 12 gives 0
// and 36 gives 32.
bool isPointerMode(int32_t code) { return code != 0 && (code & 48) == 16; }

// Reads the floating field for anything but an integer, so callers must rule out address constants
// first.
f80 asDouble(const ConstValue &v) {
    return v.kind == IntegerConstant ? x64tof80(&v.integer) : v.floating;
}

// A floating value as an integer, truncated toward zero; warning 237 when it does not fit.
ConstValue truncated(f80 value, Node *node) {
    x64 x{};
    // A value that does not fit is reported but still folds, to the digits f80tox64 read before
    // the one that overflowed.
    if (f80tox64(&x, value) != 0) {
        char buffer[F80TOA_BUFFER_SIZE];
        SourcePlace place = NodePlace(node);
        Warning(237, place.line != 0 ? &place : nullptr, f80toa(buffer, "%e", value));
    }
    return integer(x);
}

// The value of a wide character: its bytes, the terminator left out, most significant first.
ConstValue wideCharacter(const Node *node) {
    const auto *record = static_cast<const Cell *>(node->object);
    x64 value{};
    // LiteralText comes here without the null check that literal makes, so a node without a record
    // must give 0. With a count of 3 over the bytes 0x12, 0x34, 0 the loop runs twice and builds
    // 0x1234.
    if (record != nullptr) {
        const auto *bytes = reinterpret_cast<const unsigned char *>(record + 1);
        for (int32_t i = 0; i + 1 < static_cast<int32_t>(record[0]); ++i) {
            x64 byte{};
            itox64(&byte, bytes[i]);
            x64left(&value, 8);
            x64or(&value, &byte);
        }
    }
    return integer(value);
}

ConstValue literal(Node *node) {
    int32_t kind = node->kind;
    if (node->object == nullptr)
        return notConstant();
    if (isIntegerLiteral(kind)) {
        x64 value{};
        atox64(&value, text(node));
        if (isPointerMode(node->valueCode) && mode(FoldAddresses)) {
            // An address node: the offset in its text, the object (if any) in its scale word.
            int32_t offset = 0;
            x64toi(&value, &offset);
            return address(reinterpret_cast<Object>(node->scale), offset);
        }
        return integer(value);
    }
    if (kind == 41) {
        x64 value{};
        // The cast makes the byte signed whatever the platform's char is: 0xE9 goes in as -23.
        ctox64(&value, static_cast<int8_t>(text(node)[0]));
        return integer(value);
    }
    if (kind == 96)
        return wideCharacter(node);
    f80 value = atof80(text(node));
    // Without FoldKeepFloating each literal loses its fraction before the operator sees it, so 1.9
    // + 1.9 folds to 2.
    return mode(FoldKeepFloating) ? floating(value) : truncated(value, node);
}

// The word size of the element an address constant of the object steps over, descending depth
// array levels of the object's type first.
int32_t elementWords(Object object, int depth) {
    int32_t kind = object != nullptr ? objKind(object) : 0;
    TypeChain type = kind == 1 || kind == 3 ? getType(object) : nullptr;
    // Runs depth + 1 rounds, as even depth 0 steps into the outer level. For 3 rows of 4 one-word
    // elements, depth 0 leaves a row of 4 words and depth 1 a single word.
    for (int i = 0; type != nullptr && i <= depth; ++i) {
        TpWord code = SkipCV(&type);
        if (code != tpArray && code != tpPointer)
            break;
        NextTypeElem(&type);
    }
    int32_t words = type != nullptr ? StorageSize(type, nullptr) : 0;
    // The result is at least 1, also for a null object or an unknown size, because addition
    // divides by it when it subtracts two addresses.
    return words > 0 ? words : 1;
}

// The typing leaves a scaled operator's element size in words.
int32_t scaleWords(const Node *node, Object object) {
    if (node->scale > 0)
        return static_cast<int32_t>(node->scale);
    return elementWords(object, 0);
}

int32_t toInt(const x64 &value) {
    int32_t n = 0;
    x64toi(&value, &n);
    return n;
}

ConstValue unaryMinus(Node *node, ConstValue a) {
    if (a.kind == IntegerConstant) {
        // Overflow only warns; the value x64neg left is still the result.
        if (x64neg(&a.integer) != 0)
            report(92, node);
        return a;
    }
    if (a.kind == FloatingConstant)
        return floating(fneg80(a.floating));
    return notConstant();
}

// -5 and +5 become literal nodes themselves, the minus carried in the text.
void rewriteSignedLiteral(Node *node) {
    Node *cell = node->firstChild;
    Node *operand = cell != nullptr ? cell->next : nullptr;
    // Only a bare literal qualifies. An operand with children, as in -(x + 2), keeps its node.
    if (operand == nullptr || operand->firstChild != nullptr || operand->object == nullptr ||
        !(operand->kind == 40 || (operand->kind >= 70 && operand->kind <= 74) ||
          operand->kind == 42))
        return;
    const char *digits = text(operand);
    const char *newText = digits;
    if (node->kind == 10) {
        // Operands are folded first, so in -(-5) the inner node already reads "-5" and the outer
        // minus strips the sign to give "5".
        std::string negated =
            digits[0] == '-' ? std::string(digits + 1) : "-" + std::string(digits);
        newText = SaveString(negated.c_str());
    }
    node->kind = operand->kind;
    node->mode = operand->mode;
    node->object = const_cast<char *>(newText);
    node->firstChild = nullptr;
    // The kind, mode and text were taken over above; the operand must not be freed before that.
    // The node keeps its own valueCode.
    FreeNode(operand);
    FreeNode(cell);
}

ConstValue addition(Node *node, const ConstValue &a, const ConstValue &b, bool subtract) {
    if (a.kind == IntegerConstant && b.kind == IntegerConstant) {
        ConstValue result = a;
        subtract ? x64sub(&result.integer, &b.integer) : x64add(&result.integer, &b.integer);
        return result;
    }
    bool numbers = (a.kind == IntegerConstant || a.kind == FloatingConstant) &&
                   (b.kind == IntegerConstant || b.kind == FloatingConstant);
    // One floating operand is enough to bring both sides to floating arithmetic.
    if (numbers)
        return floating(subtract ? fsub80(asDouble(a), asDouble(b))
                                 : fadd80(asDouble(a), asDouble(b)));
    if (a.kind == AddressConstant && b.kind == IntegerConstant) {
        // Integers added to an address count elements, offsets count words: with four-word
        // elements, adding 3 moves the offset by 12.
        int32_t step = toInt(b.integer) * scaleWords(node, a.object);
        return address(a.object, subtract ? a.offset - step : a.offset + step);
    }
    // Only a sum may have the integer on the left; an integer minus an address falls through to
    // not constant.
    if (!subtract && a.kind == IntegerConstant && b.kind == AddressConstant)
        return address(b.object, b.offset + toInt(a.integer) * scaleWords(node, b.object));
    // The difference is known only within one object. It is given in elements: offsets 12 and 4
    // with four-word elements give 2.
    if (subtract && a.kind == AddressConstant && b.kind == AddressConstant && a.object == b.object)
        return integer((a.offset - b.offset) / scaleWords(node, a.object));
    return notConstant();
}

ConstValue multiplicative(Node *node, const ConstValue &a, const ConstValue &b) {
    bool ints = a.kind == IntegerConstant && b.kind == IntegerConstant;
    bool numbers = (a.kind == IntegerConstant || a.kind == FloatingConstant) &&
                   (b.kind == IntegerConstant || b.kind == FloatingConstant);
    if (!numbers)
        return notConstant();
    if (node->kind == 11) {
        if (!ints)
            return floating(fmul80(asDouble(a), asDouble(b)));
        ConstValue result = a;
        // As with the minus, overflow warns and the fold goes on with what x64mul left.
        if (x64mul(&result.integer, &b.integer) != 0)
            report(92, node);
        return result;
    }
    if (node->kind == 13 && !ints) {
        report(124, node);
        return notConstant();
    }
    // Tested before the division, so that fdiv80 and x64div do not meet a zero divisor. The
    // floating comparison also catches -0.0.
    bool zero = ints ? x64tst(&b.integer) == 0 : asDouble(b) == 0.0;
    if (zero) {
        report(121, node);
        return notConstant();
    }
    if (!ints)
        return floating(fdiv80(asDouble(a), asDouble(b)));
    ConstValue result = a;
    node->kind == 12 ? x64div(&result.integer, &b.integer) : x64rem(&result.integer, &b.integer);
    return result;
}

// Whether both operands are integers; a floating one is the operator's type mismatch.
bool integerOperands(Node *node, const ConstValue &a, const ConstValue &b, int mismatch) {
    // Only a floating operand is reported. An address constant fails without a message, and the
    // node simply does not fold.
    if (a.kind == FloatingConstant || b.kind == FloatingConstant) {
        report(mismatch, node);
        return false;
    }
    return a.kind == IntegerConstant && b.kind == IntegerConstant;
}

ConstValue shift(Node *node, const ConstValue &a, const ConstValue &b) {
    if (!integerOperands(node, a, b, 125))
        return notConstant();
    int32_t count = 0;
    if (x64toi(&b.integer, &count) != 0)
        report(92, node);
    ConstValue result = a;
    // A negative value shifts right arithmetically, as the chip's shift of a signed operand
    // does: a logical shift of the 128-bit pattern would turn -40 >> 2 into 2^126 - 10.
    const bool negative = node->kind != 14 && x64tst(&result.integer) < 0;
    // Complementing before and after a logical shift gives the arithmetic one: for -40 >> 2,
    // ~(-40) is 39, 39 >> 2 is 9, and ~9 is -10.
    if (negative)
        x64not(&result.integer);
    node->kind == 14 ? x64left(&result.integer, count) : x64right(&result.integer, count);
    if (negative)
        x64not(&result.integer);
    return result;
}

// Relations in the order of node kinds 16 to 21: < > <= >= == !=.
int32_t relationHolds(int relation, int compared) {
    switch (relation) {
    case 1:
        return compared < 0;
    case 2:
        return compared > 0;
    case 3:
        return compared <= 0;
    case 4:
        return compared >= 0;
    case 5:
        return compared == 0;
    default:
        return compared != 0;
    }
}

int32_t ownOffset(Object object) {
    return object != nullptr && objKind(object) == 1 ? getOffset(object) : 0;
}

ConstValue relational(Node *node, ConstValue a, ConstValue b) {
    // Kinds 16 to 21 become relations 1 to 6, the numbering that fcmp80 takes too.
    int relation = node->kind - 15;
    auto isAddress = [](const ConstValue &v) {
        return v.kind == AddressConstant || v.kind == MemberPointerConstant;
    };
    if (isAddress(a) && isAddress(b)) {
        // Two addresses without an object also meet here, since both object pointers are null, and
        // are compared by offset alone. The difference of the two tests gives -1, 0 or 1.
        if (a.object == b.object)
            return integer(relationHolds(relation, (a.offset > b.offset) - (a.offset < b.offset)));
        // Different objects are compared only when both have storage 1, by their own offsets plus
        // those of the constants. Any other pair stays not constant, even for == and !=.
        bool automatic = a.object != nullptr && b.object != nullptr && getStorage(a.object) == 1 &&
                         getStorage(b.object) == 1;
        if (!automatic)
            return notConstant();
        int32_t x = ownOffset(a.object) + a.offset, y = ownOffset(b.object) + b.offset;
        return integer(relationHolds(relation, (x > y) - (x < y)));
    }
    if ((isAddress(a) || isAddress(b)) &&
        (a.kind == FloatingConstant || b.kind == FloatingConstant))
        return notConstant();
    if (isAddress(a))
        a = integer(1);
    if (isAddress(b))
        b = integer(1);
    if (a.kind == IntegerConstant && b.kind == IntegerConstant)
        return integer(relationHolds(relation, x64cmp(&a.integer, &b.integer)));
    f80 x = asDouble(a), y = asDouble(b);
    return integer(fcmp80(&x, &y, relation));
}

bool isZero(const ConstValue &v) {
    if (v.kind == IntegerConstant)
        return x64tst(&v.integer) == 0;
    // This overwrites f80status. The zero bit is set for either sign of zero but not for a NaN,
    // which therefore counts as true.
    ftst80(&v.floating);
    return (f80status & F80_ZERO) != 0;
}

ConstValue logical(Node *node, const ConstValue &a, const ConstValue &b) {
    if (!integerOperands(node, a, b, 141))
        return notConstant();
    // There is no short circuit: fold wants both operands constant before it comes here, so 0 &&
    // f() does not fold to 0.
    bool x = !isZero(a), y = !isZero(b);
    return integer(node->kind == 22 ? (x || y) : (x && y));
}

ConstValue bitwise(Node *node, const ConstValue &a, const ConstValue &b) {
    if (!integerOperands(node, a, b, 140))
        return notConstant();
    ConstValue result = a;
    // Only the two-operand form of kind 24 arrives here; foldsAlone has already taken the
    // one-operand form as address-of.
    if (node->kind == 24)
        x64and(&result.integer, &b.integer);
    else if (node->kind == 25)
        x64or(&result.integer, &b.integer);
    else
        x64eor(&result.integer, &b.integer);
    return result;
}

ConstValue logicalNot(const ConstValue &a) {
    if (a.kind != IntegerConstant && a.kind != FloatingConstant)
        return notConstant();
    return integer(isZero(a) ? 1 : 0);
}

bool isDataMember(Object o) { return objKind(o) == 3 && getStorage(o) == 6; }

ConstValue objectReference(Object o) {
    if (o == nullptr)
        return notConstant();
    int32_t kind = objKind(o);
    if (kind == 2) {
        Node *record = ConstantRecordOf(o);
        // A constant that has something in its value cell, but no literal record, is dependent;
        // one with an empty cell is not constant. Enumerators below make the same distinction.
        if (record == nullptr) {
            ConstValue dependent{};
            dependent.kind =
                cellPtr<void>(o, ConstantValueCell) != nullptr ? DependentConstant : NotConstant;
            return dependent;
        }
        x64 value{};
        atox64(&value, text(record));
        return integer(value);
    }
    if (kind == 14) {
        const x64 *value = cellPtr<x64>(o, EnumeratorValueCell);
        if (value != nullptr)
            return integer(*value);
        ConstValue unset{};
        unset.kind = cellPtr<Node>(o, EnumeratorDependentTreeCell) != nullptr ? DependentConstant
                                                                              : NotConstant;
        return unset;
    }
    // Named constants and enumerators fold in any mode; from here on the result would be an
    // address, which needs FoldAddresses.
    if (!mode(FoldAddresses) || kind == 5)
        return notConstant();
    if (kind == 6 || kind == 7 || kind == 8 || IsPredefinedName(0, o))
        return address(o, 0);
    // A nonstatic member folds to its place in the class, without an object: bit offset 64 becomes
    // word offset 2.
    if (kind == 3 && isDataMember(o))
        return address(nullptr, getOffset(o) / 32);
    if (kind != 1 && kind != 3)
        return notConstant();
    // A scalar variable, or static data member, stands for its value, which is no constant; only
    // an array or a class object stands for its address. Address-of takes the address of any
    // variable.
    TypeChain type = getType(o);
    TpWord code = type != nullptr ? SkipCV(&type) : TpWord{0};
    if (code == tpArray || IsClassCode(code))
        return address(o, 0);
    return notConstant();
}

// A string literal as an address constant (second pass): a new static char array (wchar_t for a
// wide string) of the file scope holding a copy of the string; the data definitions give it its
// label and its data. A string whose data are written already (its text replaced by its label) is
// no constant here.
ConstValue stringAddress(Node *node) {
    const auto *counted = static_cast<const Cell *>(node->object);
    if (!mode(FoldAddresses) || !mode(FoldStrings) || counted == nullptr || node->mode == 1)
        return notConstant();
    // The chain is written as array, count, element type. Nothing looks for an earlier array, so
    // folding the same node twice makes two objects.
    auto type = static_cast<TypeChain>(TableAlloc(3 * sizeof(TpWord)));
    type[0] = tpArray;
    type[1] = static_cast<TpWord>(counted[0]);
    type[2] = node->kind == 97 ? tpWChar : tpChar;
    Object array = NewObject(getBlock(DisplayScope(0)), 1);
    setStorage(array, 3);
    setType(array, type);
    // The array needs a copy of its own, because replaceOperand may free the original node once
    // its address is known.
    setCellPtr(array, 7, CopyNode(node));
    SetReferenced(array, 1);
    return address(array, 0);
}

ConstValue fold(Node *node);

ConstValue addressOf(Node *node) {
    Node *operand = Operand(node, 1);
    if (!mode(FoldAddresses) || operand == nullptr)
        return notConstant();
    // These operands yield an address by themselves, so &a[2] is the value of the indexing.
    // Anything they fold to that is no address is refused.
    if (operand->kind == 82 || operand->kind == 43 || operand->kind == 97) {
        ConstValue a = fold(operand);
        return a.kind == AddressConstant ? a : notConstant();
    }
    if (operand->kind != 57)
        return notConstant();
    auto *o = static_cast<Object>(operand->object);
    int32_t kind = o != nullptr ? objKind(o) : 0;
    bool member = kind == 3 || kind == 7 || kind == 8;
    bool staticMember = (kind == 3 || kind == 7) && getStorage(o) == 3;
    if (!member || staticMember)
        return address(o, 0);
    return notConstant();
}

int indexDepth(const Node *node) {
    // Counts the indexings below this one: in a[i][j] the inner node has depth 0 and the outer 1,
    // which is the number of extra levels elementWords must descend.
    int depth = 0;
    for (Node *base = Operand(const_cast<Node *>(node), 1); base != nullptr && base->kind == 82;
         base = Operand(base, 1))
        ++depth;
    return depth;
}

ConstValue indexing(Node *node, const ConstValue &a, const ConstValue &b) {
    if (!mode(FoldRewrite) || a.kind != AddressConstant || b.kind != IntegerConstant)
        return notConstant();
    // The typing leaves the element size in words; an element reached through a member has no
    // other measure.
    int32_t words = node->scale > 0 ? static_cast<int32_t>(node->scale)
                                    : elementWords(a.object, indexDepth(node));
    // For a[1][2] in 3 rows of 4 one-word elements, the inner node gives 0 + 1 * 4 = 4 and the
    // outer 4 + 2 * 1 = 6.
    int32_t offset = a.offset + toInt(b.integer) * words;
    Object array = a.object;
    int32_t size =
        array != nullptr && objKind(array) == 1 ? StorageSize(getType(array), nullptr) : 0;
    // The check is against the whole variable and not the single row: with 12 words, offsets 0 to
    // 11 pass. Outside that range it warns but still folds; a size of 0 skips the check.
    if (size != 0 && (offset < 0 || offset > size - 1)) {
        SourcePlace place = NodePlace(node);
        Warning(317, &place, getName(array) != nullptr ? getName(array) : "");
    }
    return address(a.object, offset);
}

ConstValue memberSelection(Node *node, const ConstValue &a) {
    Node *member = Operand(node, 2);
    // The member must already be a resolved reference of kind 57, so a selection has to be typed
    // before it can fold; a bare name node ends here.
    if (a.kind != AddressConstant || member == nullptr || member->kind != 57)
        return notConstant();
    auto *o = static_cast<Object>(member->object);
    if (o == nullptr || objKind(o) != 3)
        return notConstant();
    return address(a.object, a.offset + getOffset(o) / 32);
}

ConstValue conversion(Node *node, const ConstValue &a) {
    if (!mode(FoldConversions))
        return notConstant();
    auto target = static_cast<TypeChain>(node->object);
    TpWord code = target != nullptr ? SkipCV(&target) : TpWord{0};
    if (IsArithOrEnumCode(code)) {
        // Without FoldKeepFloating an integer converted to a floating type stays an integer and
        // leaves through the last return of this block.
        if (a.kind == IntegerConstant && IsFloatingCode(code) && mode(FoldKeepFloating))
            return floating(x64tof80(&a.integer));
        if (a.kind == FloatingConstant && !IsFloatingCode(code))
            return truncated(a.floating, node);
        if (a.kind == IntegerConstant && !IsFloatingCode(code)) {
            // The converted value is the target type's: (unsigned)-1 is 2^32 - 1 for whatever
            // it meets next, not only at the end of the fold.
            ConstValue cut = a;
            // Calling CutToMode directly narrows without warning 261, which TruncateConstant would
            // give: 300 under code 12 quietly becomes 44.
            CutToMode(node->valueCode, &cut.integer);
            return cut;
        }
        return a.kind == IntegerConstant || a.kind == FloatingConstant ? a : notConstant();
    }
    if (IsPointerCode(code)) {
        // The number itself becomes the offset of an address without an object, so a converted 0
        // is the null pointer that conditionTrue takes as false.
        if (a.kind == IntegerConstant)
            return address(nullptr, toInt(a.integer));
        return a.kind == AddressConstant ? a : notConstant();
    }
    if (IsMemberPointerCode(code) && (a.kind == IntegerConstant || a.kind == AddressConstant)) {
        ConstValue result = a.kind == IntegerConstant ? address(nullptr, toInt(a.integer)) : a;
        result.kind = MemberPointerConstant;
        return result;
    }
    return notConstant();
}

bool conditionTrue(const ConstValue &c) {
    // An address is false only as the null pointer; an object at offset 0 is true.
    if (c.kind == AddressConstant || c.kind == MemberPointerConstant)
        return c.object != nullptr || c.offset != 0;
    return !isZero(c);
}

ConstValue conditional(Node *node) {
    if (!mode(FoldConditionals))
        return notConstant();
    ConstValue c = fold(Operand(node, 1));
    if (c.kind == NotConstant || c.kind == DependentConstant)
        return c;
    // Only the chosen branch is folded, so 1 ? 2 : 1 / 0 gives 2 without the warning for a
    // division by zero.
    return fold(Operand(node, conditionTrue(c) ? 2 : 3));
}

ConstValue sizeofValue(Node *node) {
    if (!mode(FoldSizeof))
        return notConstant();
    Node *value = Installed(SizeofEvaluation, "sizeof evaluation")(node);
    // No node, or one that is still of kind 81, means the size cannot be told yet. Folding such a
    // node again would lead straight back here without end.
    if (value == nullptr || value->kind == 81) {
        ConstValue dependent{};
        dependent.kind = DependentConstant;
        return dependent;
    }
    return fold(value);
}

ConstValue typeIdentity(Node *node) {
    Node *operand = Operand(node, 1);
    auto type = operand != nullptr && operand->kind == 83 ? static_cast<TypeChain>(operand->object)
                                                          : nullptr;
    if (type != nullptr && SkipCV(&type) == tpTypeParam) {
        ConstValue dependent{};
        dependent.kind = DependentConstant;
        return dependent;
    }
    return notConstant();
}

ConstValue commaList(Node *node, const ConstValue &a, const ConstValue &b) {
    int32_t count = operandCount(node);
    if (count == 1)
        return a;
    // Only the first two operands are ever folded, so a longer list has no known last value and
    // stays not constant.
    if (count == 2 && mode(FoldLists))
        return b;
    return notConstant();
}

// A literal node for a constant operand that stays in a node that does not fold. An address
// constant of an operand in a pointer mode becomes an address node, which folds back to it.
Node *literalNode(const ConstValue &v, const Node *place) {
    Node *node = nullptr;
    if (v.kind == IntegerConstant) {
        char buffer[X64TOA_BUFFER_SIZE];
        node = NewNode(40);
        node->object = SaveString(x64toa(&v.integer, buffer));
    } else if (v.kind == AddressConstant && isPointerMode(place->valueCode)) {
        // An address outside a pointer mode gets no literal, because literal would read its text
        // back as a plain integer and lose the object.
        node = NewNode(40);
        node->object = SaveString(std::to_string(v.offset).c_str());
        // The scale word carries the object here, where operators keep an element size; literal
        // reads it back from the same place.
        node->scale = reinterpret_cast<intptr_t>(v.object);
    } else if (v.kind == FloatingConstant) {
        char buffer[F80TOA_BUFFER_SIZE];
        node = NewNode(73);
        node->object = SaveString(f80toa(buffer, "%e", v.floating));
    } else {
        return nullptr;
    }
    node->file = place->file;
    node->line = place->line;
    // The mode must be carried over, since it is what tells literal whether the text is a number
    // or an address.
    node->valueCode = place->valueCode;
    return node;
}

void replaceOperand(Node *node, int i, const ConstValue &v) {
    Node *cell = operandCell(node, i);
    Node *old = cell != nullptr ? cell->next : nullptr;
    // Operands that are already literals of the kinds made here are left alone, so repeated folds
    // do not keep replacing them.
    if (old == nullptr || old->kind == 40 || old->kind == 73)
        return;
    Node *replacement = literalNode(v, old);
    if (replacement == nullptr)
        return;
    replacement->next = old->next;
    if (old->next != nullptr)
        old->next->previous = replacement;
    replacement->previous = cell;
    cell->next = replacement;
    // Cut off before the old tree is freed, as whatever followed it now belongs to the
    // replacement.
    old->next = nullptr;
    FreeTree(old, true);
}

bool isConstant(const ConstValue &v) {
    return v.kind != NotConstant && v.kind != DependentConstant;
}

ConstValue byKind(Node *node, const ConstValue &a, const ConstValue &b) {
    // Kinds 9, 10 and 11 have both a one-operand and a two-operand form, and only the count tells
    // them apart. With one operand, b is an empty value.
    int32_t operands = operandCount(node);
    switch (node->kind) {
    case 9:
    case 10:
        if (operands == 1)
            return node->kind == 10 ? unaryMinus(node, a) : a;
        return addition(node, a, b, node->kind == 10);
    case 11:
        if (operands == 1)
            return notConstant();
        return multiplicative(node, a, b);
    case 12:
    case 13:
        return multiplicative(node, a, b);
    case 14:
    case 15:
        return shift(node, a, b);
    case 16:
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
        return relational(node, a, b);
    case 22:
    case 23:
        return logical(node, a, b);
    case 24:
        return bitwise(node, a, b);
    case 25:
    case 26:
        return bitwise(node, a, b);
    case 75:
        if (a.kind != IntegerConstant)
            return notConstant();
        {
            ConstValue result = a;
            x64not(&result.integer);
            return result;
        }
    case 8:
        return logicalNot(a);
    case 82:
        return indexing(node, a, b);
    case 86:
    case 87:
        return memberSelection(node, a);
    case 62:
        return conversion(node, a);
    case 58:
        return commaList(node, a, b);
    case 2:
        return mode(FoldRewrite) ? a : notConstant();
    default:
        return notConstant();
    }
}

// The nodes that fold without their operands being folded first.
bool foldsAlone(Node *node, ConstValue &result) {
    switch (node->kind) {
    case 40:
    case 41:
    case 42:
    case 70:
    case 71:
    case 72:
    case 73:
    case 74:
    case 95:
    case 96:
        result = literal(node);
        return true;
    case 43:
    case 97:
        result = stringAddress(node);
        return true;
    case 57:
        result = objectReference(static_cast<Object>(node->object));
        return true;
    case 98:
    case 107:
        result = ConstValue{};
        result.kind = DependentConstant;
        return true;
    case 92:
        result = conditional(node);
        return true;
    case 59:
        // A call is never constant; its argument list is no comma expression to fold.
        result = notConstant();
        return true;
    case 81:
        result = sizeofValue(node);
        return true;
    case 83:
        result = typeIdentity(node);
        return true;
    case 24:
        if (operandCount(node) != 1)
            return false;
        result = addressOf(node);
        return true;
    default:
        return false;
    }
}

// The element cell of a comma list or the operand of a list cell.
Node *firstOperand(Node *node) { return node->kind == 2 ? node->next : Operand(node, 1); }

ConstValue fold(Node *node) {
    if (node == nullptr)
        return notConstant();
    ConstValue result{};
    if (foldsAlone(node, result))
        return result;
    bool rewriting = mode(FoldRewrite);
    ConstValue a = fold(firstOperand(node));
    // Dependent is passed up as it is, so that the caller can tell a value not known yet from one
    // that is not constant. Under rewriting the walk goes on, to reach the second operand.
    if (!isConstant(a) && !rewriting)
        return a.kind == DependentConstant ? a : notConstant();
    ConstValue b{};
    if (node->kind != 2 && Operand(node, 2) != nullptr) {
        b = fold(Operand(node, 2));
        if (!isConstant(b) && !rewriting)
            return b.kind == DependentConstant ? b : notConstant();
    }
    // The second operand must be constant only where the node has one; a list cell is judged by
    // its single element.
    result = isConstant(a) && (isConstant(b) || Operand(node, 2) == nullptr || node->kind == 2)
                 ? byKind(node, a, b)
                 : notConstant();
    if ((node->kind == 9 || node->kind == 10) && operandCount(node) == 1 && isConstant(result))
        rewriteSignedLiteral(node);
    if (rewriting && !isConstant(result) && node->kind != 2) {
        // Operands are replaced only when the node itself stays: in x + 2 * 3 with a variable x,
        // the product becomes the literal 6. Had the node folded, its parent would replace it
        // whole. List cells are left out, since their element does not hang on an operand cell.
        if (isConstant(a))
            replaceOperand(node, 1, a);
        if (isConstant(b))
            replaceOperand(node, 2, b);
    }
    return result;
}

} // namespace

// The value is cut to the type once, at the top. Sums in between keep 128 bits, so 2147483647 + 1
// - 1 under code 4 folds exactly and without a warning.
void FoldExpression(ConstValue *result, Node *node) {
    *result = fold(node);
    if (result->kind == IntegerConstant && node != nullptr && node->valueCode != 0)
        TruncateConstant(node, &result->integer);
}

int32_t sCalculateTree(char *buffer, Node *node) {
    ConstValue value{};
    FoldExpression(&value, node);
    // The buffer must hold X64TOA_BUFFER_SIZE bytes. It is written for integers and floating
    // values only, so callers have to look at the returned kind before reading it. A floating
    // value is truncated and held to the 32-bit range: -2.7 is written as -2.
    if (value.kind == IntegerConstant)
        x64toa(&value.integer, buffer);
    else if (value.kind == FloatingConstant)
        std::snprintf(buffer, X64TOA_BUFFER_SIZE, "%ld", static_cast<long>(f80tol(value.floating)));
    return value.kind;
}

const char *LiteralText(Node *node, int32_t *kind) {
    *kind = 0;
    if (node == nullptr)
        return nullptr;
    if (isIntegerLiteral(node->kind) && node->object != nullptr) {
        *kind = 1;
        return text(node);
    }
    if (isFloatingLiteral(node->kind) && node->object != nullptr) {
        *kind = 2;
        return text(node);
    }
    if (node->kind == 41 || node->kind == 96) {
        ConstValue value = node->kind == 41 ? literal(node) : wideCharacter(node);
        char buffer[X64TOA_BUFFER_SIZE];
        std::snprintf(buffer, sizeof buffer, "%d", toInt(value.integer));
        *kind = 1;
        // The text has to be saved, because the buffer ends with this block and the caller keeps
        // the pointer.
        return SaveString(buffer);
    }
    if (node->kind == 57 && node->object != nullptr &&
        objKind(static_cast<Object>(node->object)) == 2) {
        // A named constant answers with the text of its record; without one it falls through to
        // null, and the kind stays 0.
        if (Node *record = ConstantRecordOf(static_cast<Object>(node->object))) {
            *kind = 1;
            return text(record);
        }
    }
    return nullptr;
}

// Sets the hook for case values only; SizeofEvaluation has to be installed separately.
void InstallFolding() { CaseValueFolder = sCalculateTree; }

} // namespace kvfront

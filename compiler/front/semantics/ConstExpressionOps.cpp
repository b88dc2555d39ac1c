// One step of the constant evaluator: the entry tests of a node, the evaluation of its operands,
// literals, and the arithmetic, logical, relational, conditional and comma operators, with the
// warnings of the integer arithmetic (division by zero, 64-bit overflow, truncation to the
// node's type). Integers are computed in 64 bits and then cut to the node's type; reals and
// complex values follow IEEE double arithmetic, so a real division by zero gives an infinity or
// a NaN.

#include "compiler/front/semantics/ConstExpression.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/base/numeric/f80.h"
#include "compiler/front/semantics/Initialisation.h"
#include "compiler/front/semantics/Multicore.h"
#include "compiler/front/semantics/Semantics.h"
#include "compiler/front/semantics/Templates.h"
#include "compiler/front/semantics/Types2.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/TypeQueries.h"

#include <clocale>
#include <cmath>
#include <cstring>

namespace QOR::FEC {

using namespace IRI;

namespace {

general_type none() { return general_type(); }

// Tells the caller that the answer has to wait for template arguments, as opposed to none, which
// says there is no constant value.
general_type dependent() {
    general_type g;
    g.kind = CT_DEPENDENT;
    return g;
}

general_type integer(int64_t value, int32_t state) {
    general_type g;
    g.kind = CT_INTEGER;
    g.status = state;
    g._82.value.integer = value;
    return g;
}

general_type real(double value, int32_t state) {
    general_type g;
    g.kind = CT_REAL;
    g.status = state;
    g._82.value.real = value;
    return g;
}

general_type complexValue(double re, double im, int32_t state) {
    general_type g;
    g.kind = CT_COMPLEX;
    g.status = state;
    g._82.value.complex[0] = re;
    g._82.value.complex[1] = im;
    return g;
}

// Such a value has a kind and a type but no usable number. The operators test this before they use
// the operand's number in warnings or choices.
bool indeterminate(const general_type &g) { return g.status == GS_INDETERMINATE; }

// A reference to the null pointer type counts only when a value is wanted; as an lvalue the
// reference itself still has to be found.
bool isNullptrType(TypeElem *type, bool asLvalue) {
    if (type == nullptr)
        return false;
    if (grpNULLPTR(type))
        return true;
    return !asLvalue && grpREFERENCE(type) && grpNULLPTR(skipRefs(type));
}

// An integer type whose values are held zero-extended: they compare and divide as unsigned.
bool isUnsignedInteger(TypeElem *type) {
    if (type == nullptr)
        return false;
    type = skipRefs(type);
    // Bool is left out, which does no harm because 0 and 1 compare alike as signed and unsigned.
    return grpINTEGER(type) && !grpBOOL(type) && !isSignedType(type);
}

bool isConversion(NodeTag tag) {
    return tag == N_TYPE_CONV || tag == N_CONST_CAST || tag == N_REINT_CAST || tag == N_STATC_CAST;
}

int64_t literalInteger(Node *node) {
    return literalTextValue(static_cast<const char *>(Semantic(node)));
}

// The length word and the bytes of a character literal's value record.
int32_t recordLength(Node *node) {
    int32_t length = 0;
    // A missing record counts as length 0, so callers that loop over or test the length never read
    // its bytes.
    if (Semantic(node) != nullptr)
        std::memcpy(&length, Semantic(node), sizeof length);
    return length;
}
// The bytes follow the 4-byte length word. There is no null test here, so the length has to be
// checked before the result is read.
const unsigned char *recordBytes(Node *node) {
    return static_cast<const unsigned char *>(Semantic(node)) + 4;
}

// A character literal of one or more characters, assembled in 64 bits; the cut to the
// literal's type (step 9 of the evaluation) reports a value that does not fit.
int64_t characterValue(Node *node) {
    const int32_t length = recordLength(node);
    const int width = SZCHAR[isDspMode() ? 1 : 0];
    const unsigned char *bytes = recordBytes(node);
    // The sum is kept unsigned so that shifting out high bits and adding a negative character both
    // wrap in a defined way.
    uint64_t value = 0;
    for (int32_t i = 0; i < length; ++i) {
        // Characters of up to 8 bits are signed: a single byte 0xE9 gives -23. Two characters 'ab'
        // give 0x61 * 256 + 0x62 = 24930.
        const int64_t c =
            width <= 8 ? int64_t(static_cast<signed char>(bytes[i])) : int64_t(bytes[i]);
        // Shifting a 64-bit value by 64 or more is undefined in C++, so such a width drops the
        // earlier characters explicitly.
        value = (width >= 64 ? 0 : value << width) + uint64_t(c);
    }
    return int64_t(value);
}

// The first unit of a char16_t or char32_t literal, zero-extended.
int64_t unitValue(Node *node, int size) {
    // An empty or missing literal counts as 0, and the copy below can then rely on a record that
    // holds at least one unit.
    if (Semantic(node) == nullptr || recordLength(node) <= 0)
        return 0;
    // Cleared first, because a 2-byte copy fills only part of it. The size may not exceed these
    // four bytes.
    uint32_t unit = 0;
    std::memcpy(&unit, recordBytes(node), std::size_t(size));
    return size == 2 ? int64_t(uint16_t(unit)) : int64_t(unit);
}

// Any kind but an integer is read through the real member of the union, so callers first make sure
// they hold an integer or a real.
double asReal(const general_type &g) {
    if (g.kind == CT_INTEGER) {
        x64_t x = g._82.value.integer;
        return x64tof80(&x);
    }
    return g._82.value.real;
}

// IEEE double division: a zero divisor gives an infinity or a NaN.
double divide(double a, double b) {
    // A zero divisor stays out of fdiv80. The volatile copy makes the division happen at run time
    // and keeps the sign of the zero: 1 / 0.0 is plus infinity, 1 / -0.0 is minus infinity and 0 /
    // 0.0 is a NaN.
    if (b != 0.0)
        return fdiv80(a, b);
    volatile double zero = b;
    return a / zero;
}

complex divideComplex(complex x, complex y) {
    // With both divisor parts zero each part is divided separately, so 1 + 0i over zero gives an
    // infinite real part and a NaN imaginary part.
    if (y.re != 0.0 || y.im != 0.0)
        return cdiv80(x, y);
    volatile double zero = 0.0;
    return complex{x.re / zero, x.im / zero};
}

// Gives the truth value that the conditional operator needs for conditions that are not integers.
// A NaN is true, and kinds without a truth value of their own, the null pointer among them, are
// false.
bool isNonZero(const general_type &g) {
    switch (g.kind) {
    case CT_INTEGER:
        return g._82.value.integer != 0;
    case CT_REAL:
        return g._82.value.real != 0.0 || std::isnan(g._82.value.real);
    case CT_COMPLEX:
        return g._82.value.complex[0] != 0.0 || g._82.value.complex[1] != 0.0;
    case CT_POINTER:
    case CT_REFERENCE: {
        const uintptr_t *w = g._82.ptr.words;
        if (w[AW_BASE] == GT_BASE_STRING)
            return true;
        if (w[AW_BASE] == GT_BASE_OBJECT)
            return w[AW_OBJECT] != 0 || int32_t(w[AW_TARGET_OFFSET]) != 0;
        return false;
    }
    case CT_PTRMEMB:
        return g._82.value.words[1] != 0;
    default:
        return false;
    }
}

// String and null pointer values are not included, so the operators below have to deal with them
// separately.
bool isAddress(const general_type &g) {
    return g.kind == CT_POINTER || g.kind == CT_REFERENCE || g.kind == CT_PTRMEMB;
}

// Moves an address by count elements of element size units (target) and image bytes (host).
// False when the move does not fit the 32-bit offsets.
bool moveAddress(general_type &g, int64_t count, int32_t units, int32_t bytes) {
    // Target and image sizes of an element may differ, hence the two scales. Moving by 2 with
    // units of 4 adds 8 to both the target offset and the offset inside the array.
    uintptr_t *w = g._82.ptr.words;
    const int64_t target = int64_t(int32_t(w[AW_TARGET_OFFSET])) + count * units;
    const int64_t array = int64_t(int32_t(w[AW_ARRAY_OFFSET])) + count * units;
    const auto host0 = int32_t(intptr_t(w[AW_HOST_OFFSET]));
    // A host offset of -1 means that the address has no image, and it must survive the move or the
    // address would seem readable.
    const int64_t host = host0 == -1 ? -1 : int64_t(host0) + count * bytes;
    auto fits = [](int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; };
    // All three offsets are checked before the first is stored, so a failed move leaves the
    // address as it was.
    if (!fits(target) || !fits(array) || !fits(host))
        return false;
    w[AW_TARGET_OFFSET] = uintptr_t(intptr_t(target));
    w[AW_ARRAY_OFFSET] = uintptr_t(intptr_t(array));
    w[AW_HOST_OFFSET] = uintptr_t(intptr_t(host));
    return true;
}

} // namespace

// ---- The step ----

general_type CalculateTree::xCalculateTree(Node *node, bool asLvalue, general_type *target) {
    Counter counter;
    if (node == nullptr)
        return none();
    // Dependent nodes are answered first and do not use up the step budget.
    if (TypeDependent(node) || ValueDependent(node))
        return dependent();
    // One limit bounds the depth of nesting, the other the total number of steps, so endless
    // recursion in an evaluated function ends as not constant instead of exhausting the compiler.
    if (Type(node) == N_DATUM || cnt > NESTING_LIMIT || ++steps > STEP_LIMIT)
        return none();
    TypeElem *type = NType(node);
    if (type == nullptr)
        return none();
    IgnorSentinel keep(evaluateAll);
    // The result of such a node is known to be null, but its operands are still walked in full;
    // evaluateAll keeps a failed condition from cutting that walk short.
    if (isNullptrType(type, asLvalue))
        evaluateAll = true;
    switch (Type(node)) {
    case N_FUN_CALL: {
        // The offsetof pattern is tried before the node is treated as a call, since its callee
        // need not be a constexpr function.
        general_type offset = check_offsetof(node, asLvalue);
        if (offset.kind != CT_NONE)
            return offset;
        // Only a direct name or a member selection yields a function. A call through any other
        // expression leaves it null and ends the evaluation by the throw below.
        Node *callee = Operand(node, 0);
        SmallObject *function = nullptr;
        Node *object = nullptr; // the object of a member call
        if (callee != nullptr && Type(callee) == N_DATA_REF) {
            function = static_cast<SmallObject *>(Semantic(callee));
            object = static_cast<Node *>(Semantic(node));
        } else if (callee != nullptr && (Type(callee) == N_DIR_PTR || Type(callee) == N_INDR_PTR)) {
            // The member is the third operand when there is one and the second otherwise; the
            // object is the first operand in both cases.
            Node *member = Operand(callee, 2) != nullptr ? Operand(callee, 2) : Operand(callee, 1);
            if (member != nullptr && Type(member) == N_DATA_REF)
                function = static_cast<SmallObject *>(Semantic(member));
            object = Operand(callee, 0);
        }
        // A call of a function that may not be evaluated makes the whole evaluation not
        // constant.
        if (function == nullptr || !getConstexpr(function))
            throw general_type();
        return callFunction(node, function, target, object);
    }
    case N_AGGREGATE:
        return aggregateValue(type, node, asLvalue, target);
    // These have no value, but unlike a forbidden call they do not throw, so an enclosing operator
    // may still succeed without them.
    case N_NEW:
    case N_GLOBAL_NEW:
    case N_NEW_ARRAY:
    case N_GLOBAL_NEW_ARRAY:
    case N_TYPEIDENT:
    case N_DOT_STAR:
    case N_ARROW_STAR:
        return none();
    case N_DIR_PTR:
    case N_INDR_PTR:
        return memberSelection(node, asLvalue);
    case N_QUAL:
    case N_TMPL_PARAM:
        return dependent();
    case N_QUAL_NAME: {
        // A static member named with its class is read through the reference to the member,
        // the last operand (or the node itself when it names the member); a non-static one has
        // no value here.
        Node *reference = Semantic(node) != nullptr ? node : nullptr;
        // Only the last cell of the chain is tested. If it does not hold a name, the reference
        // stays null and the node has no value.
        for (Node *cell = Right(node); reference == nullptr && cell != nullptr; cell = Right(cell))
            if (Right(cell) == nullptr && Down(cell) != nullptr && Type(Down(cell)) == N_DATA_REF)
                reference = Down(cell);
        auto *member =
            reference != nullptr ? static_cast<SmallObject *>(Semantic(reference)) : nullptr;
        if (member == nullptr || getStorage(member) != 3)
            return none();
        // A static member whose type still depends on template parameters cannot be read yet, so
        // it is dependent even if the name itself was resolved.
        if (CheckTypeForTemplate(getType(member), true) != 0)
            return dependent();
        return name(reference, asLvalue);
    }
    default:
        return operands(node, asLvalue, target);
    }
}

// Fills either the caller's place or a fresh temporary. Passing the place on lets a nested list be
// built directly inside the object it belongs to.
general_type CalculateTree::aggregateValue(TypeElem *type, Node *list, bool asLvalue,
                                           general_type *target) {
    if (type == nullptr || list == nullptr)
        return none();
    general_type place;
    if (target != nullptr)
        place = *target;
    else
        place = createTemporaryGT(type, allocTemporary(type, nullptr, nullptr, false));
    // Anything but CT_OBJECT means that the list could not be built completely, and a partly
    // filled place is not handed out.
    if (calculateAggregate(type, list, &place, this) != CT_OBJECT)
        return none();
    // The list was built behind an address, so a value is obtained by reading it back; an lvalue
    // keeps the address.
    if (!asLvalue)
        dereference(type, place, false, true, true);
    return place;
}

// Evaluates the operands, applies the short cuts, then switches on the operator. Cases that break
// go through the overflow warning and the cut to the node's type at the end, while cases that
// return directly, such as addresses, bypass both.
general_type CalculateTree::operands(Node *node, bool asLvalue, general_type *target) {
    const NodeTag tag = Type(node);
    TypeElem *type = NType(node);
    general_type left, right;
    bool overflow = false;
    // These operators do not evaluate their operand, and a list holds cells instead of operands,
    // so first stays null and the operand tests below are skipped.
    Node *first = tag == N_SIZEOF || tag == N_ALIGNOF || tag == N_NOEXCEPT || tag == N_LIST
                      ? nullptr
                      : Operand(node, 0);
    Node *second = first != nullptr ? Operand(node, 1) : nullptr;
    if (tag == N_DATA_REF || tag == N_COMP_LITERAL)
        return name(node, asLvalue);
    // The cut that conversion leaves open is made here: 300 converted to an 8-bit unsigned type
    // becomes 44. Indeterminate values are not cut because their number means nothing.
    if (isConversion(tag)) {
        general_type converted = conversion(node, target);
        if (converted.kind == CT_INTEGER && !indeterminate(converted)) {
            int64_t value = converted._82.value.integer;
            x64cut(&value, node);
            converted._82.value.integer = value;
        }
        return converted;
    }
    // A list of one element has the value of that element. Two elements are allowed only with bit
    // 0x2 and outside a call's arguments: the first must have a value, which is then dropped, and
    // the second is the result.
    if (tag == N_LIST) {
        Node *element = Right(node);
        if (element == nullptr)
            return none();
        if (Right(element) == nullptr)
            return xCalculateTree(Down(element), asLvalue, target);
        if ((cexpr_flag & 0x2) == 0 || Right(Right(element)) != nullptr)
            return none();
        Node *parent = Up(node);
        if (parent != nullptr && Type(parent) == N_FUN_CALL)
            return none();
        general_type head = xCalculateTree(Down(element), false, nullptr);
        if (head.kind == CT_NONE)
            return none();
        return xCalculateTree(Down(Right(element)), asLvalue, target);
    }

    if (first != nullptr) {
        if (tag == N_COMMA) {
            if (!getFeature(190))
                return none();
            // The left side of a comma is evaluated although its value is discarded, and a left
            // side without a value does not spoil the result, because the comma returns before
            // missing operands are rejected.
            const bool saved = evaluateAll;
            evaluateAll = true;
            left = xCalculateTree(first, false, nullptr);
            evaluateAll = saved;
        } else {
            // Only the address operator needs its operand as an lvalue; every other operator wants
            // the value.
            left = xCalculateTree(first, tag == N_UNARY_AND, nullptr);
        }
        // Short cuts on an integer condition.
        if (left.kind == CT_INTEGER) {
            // The side not taken is never evaluated, so n == 0 ? 0 : 10 / n gives 0 for n = 0
            // without a warning about division by zero.
            const bool zero = left._82.value.integer == 0;
            switch (tag) {
            case N_LOG_AND:
                if (indeterminate(left))
                    return left;
                if (zero)
                    return integer(0, left.status);
                break;
            case N_LOG_OR:
                if (indeterminate(left))
                    return left;
                if (!zero)
                    return integer(1, left.status);
                break;
            case N_QUESTION: {
                // With an unknown condition either branch could be taken, so it is enough that one
                // of them has a value; the second operand is tried first.
                if (indeterminate(left)) {
                    general_type chosen = xCalculateTree(second, asLvalue, target);
                    if (chosen.kind != CT_NONE)
                        return chosen;
                    return xCalculateTree(Operand(node, 2), asLvalue, target);
                }
                return xCalculateTree(zero ? Operand(node, 2) : second, asLvalue, target);
            }
            default:
                break;
            }
        } else if (left.kind == CT_NONE && evaluateAll &&
                   (tag == N_LOG_AND || tag == N_LOG_OR || tag == N_QUESTION)) {
            // The result is already lost. The remaining operands are evaluated only for what
            // happens on the way, such as their warnings, and the values are dropped.
            xCalculateTree(second, false, nullptr);
            if (tag == N_QUESTION)
                xCalculateTree(Operand(node, 2), false, nullptr);
            return none();
        }
        if (second != nullptr) {
            // For a conditional whose condition is not an integer this evaluates the second
            // operand ahead of the choice, and the case for N_QUESTION relies on finding it in
            // right.
            right = xCalculateTree(second, tag == N_COMMA && asLvalue, nullptr);
            // Without bit 0x40 a missing right operand ends the step at once. With it, a dependent
            // left operand still makes the result dependent.
            if (right.kind == CT_NONE && (cexpr_flag & 0x40) == 0)
                return none();
            if (left.kind == CT_DEPENDENT || right.kind == CT_DEPENDENT)
                return dependent();
        } else if (left.kind == CT_DEPENDENT) {
            return dependent();
        }
    }
    if (tag == N_COMMA)
        return right;
    // Placed after the operands so that they have been walked, but before the test for missing
    // values, so the result is null even if an operand had none.
    if (isNullptrType(type, asLvalue)) {
        general_type null;
        null.kind = CT_NULLPTR;
        return null;
    }
    // The address operator is exempt because &C::m of a non-static member is valid although C::m
    // alone has no value.
    if (first != nullptr && tag != N_UNARY_AND &&
        (left.kind == CT_NONE || (second != nullptr && right.kind == CT_NONE)))
        return none();

    general_type result;
    switch (tag) {
    // ---- Literals ----
    case N_INTEGER:
        // An integer literal with a pointer or reference type, or with an object in Reserve, is
        // really an address constant: the object plus the literal as target offset. With no object
        // it is a plain number used as an address.
        if (((cexpr_flag & 0x810) != 0 && Reserve(node) != nullptr) || grpPOINTER(type) ||
            grpREFERENCE(type)) {
            if ((cexpr_flag & 0x810) == 0)
                return none();
            auto *object = static_cast<SmallObject *>(Reserve(node));
            if ((cexpr_flag & 0x800) != 0 && object != nullptr &&
                (getStorage(object) == 1 || getStorage(object) == 2))
                return none();
            result.kind = CT_POINTER;
            result.status = GS_ADDRESS;
            uintptr_t *w = result._82.ptr.words;
            w[AW_BASE] = GT_BASE_OBJECT;
            w[AW_OBJECT] = reinterpret_cast<uintptr_t>(object);
            w[AW_TARGET_OFFSET] = uintptr_t(intptr_t(int32_t(literalInteger(node))));
            return result;
        }
        result = integer(literalInteger(node), GS_INTEGRAL);
        break;
    // The suffix makes no difference here, since the node's type decides the width in the cut at
    // the end.
    case N_U_INTEGER:
    case N_L_INTEGER:
    case N_UL_INTEGER:
    case N_BOOL:
    case N_LL_INTEGER:
    case N_ULL_INTEGER:
        result = integer(literalInteger(node), GS_INTEGRAL);
        break;
    case N_CHARACTER:
        result = integer(characterValue(node), GS_INTEGRAL);
        break;
    case N_WCHAR:
        result = integer(unitValue(node, 4), GS_INTEGRAL);
        break;
    case N_CHAR16:
        result = integer(unitValue(node, 2), GS_INTEGRAL);
        break;
    case N_CHAR32:
        result = integer(unitValue(node, 4), GS_INTEGRAL);
        break;
    case N_FLOAT:
    case N_DOUBLE:
    case N_LONG: {
        // The decimal point in the source is always a full stop. Under a locale that uses a comma,
        // the library's number reading could stop at 1 in 1.5.
        std::setlocale(LC_NUMERIC, "C");
        if ((cexpr_flag & 0x100) != 0)
            return none();
        const char *text = static_cast<const char *>(Semantic(node));
        result = real(atof80(text != nullptr ? text : "0."), GS_ARITHMETIC);
        break;
    }
    case N_STRING:
    case N_WSTRING:
        // Both bits are required for a string. AW_OBJECT is not filled in here; the address
        // operator and the array conversion add a copy of the literal when they make a pointer of
        // it.
        if ((cexpr_flag & 0x10) == 0 || (cexpr_flag & 0x80) == 0)
            return none();
        result.kind = CT_STRING;
        result.status = GS_ADDRESS;
        result._82.ptr.words[AW_BASE] = GT_BASE_STRING;
        return result;
    case N_IMAGINARY_UNIT:
        return complexValue(0.0, 1.0, GS_INTEGRAL);
    case N_NULLPTR: {
        general_type null;
        null.kind = CT_NULLPTR;
        return null;
    }
    case N_ALIGNOF:
    case N_NOEXCEPT:
        // The finished number is kept in Reserve. An alignof that still has a typed operand is not
        // answered from there.
        if (Operand(node, 0) != nullptr && tag == N_ALIGNOF && NType(Operand(node, 0)) != nullptr)
            return none();
        return integer(int64_t(intptr_t(Reserve(node))), GS_INTEGRAL);
    case N_SIZEOF: {
        if ((cexpr_flag & 0x4) == 0)
            return none();
        // Processing may replace or rewrite the node, and Reserve then no longer holds a size for
        // it, so the evaluation gives up. Otherwise -1 stands for no size and 0 for a size that
        // still depends on a template.
        Node *processed = ProcessSizeof(node);
        if (processed != node || Type(node) != N_SIZEOF)
            return none();
        const auto size = int64_t(intptr_t(Reserve(node)));
        if (size == -1)
            return none();
        if (size == 0)
            return dependent();
        result = integer(size, GS_INTEGRAL);
        break;
    }
    case N_EMPTY:
        return none();

    // ---- Unary operators ----
    case N_NEGATION:
        // Negating a real gives an integer, so the placeholder has to change its kind as well.
        if (indeterminate(left))
            return left.kind == CT_REAL ? integer(0, GS_INDETERMINATE) : left;
        // In check mode the answer is a fixed 0 marked indeterminate, so no later operator can
        // choose a branch by it.
        if (left.kind == CT_INTEGER)
            result = integer(checkMode ? 0 : left._82.value.integer == 0, left.status);
        else if (left.kind == CT_REAL)
            result = integer(checkMode ? 0 : left._82.value.real == 0.0, GS_INTEGRAL);
        else
            return none();
        if (checkMode)
            result.status = GS_INDETERMINATE;
        break;
    case N_COMPLMNT:
        if (left.kind != CT_INTEGER)
            return none();
        // For 5 this gives -6, which the cut at the end turns into 4294967290 if the node is a
        // 32-bit unsigned integer.
        result = left;
        if (!indeterminate(left)) {
            x64_t x = left._82.value.integer;
            x64not(&x);
            result._82.value.integer = x;
        }
        break;
    case N_UNARY_MINUS:
        if (indeterminate(left))
            return left;
        if (left.kind == CT_INTEGER) {
            result = left;
            x64_t x = left._82.value.integer;
            // The smallest 64-bit integer has no positive counterpart and is reported as overflow.
            // Negating an unsigned 1 gives -1 here, and the cut makes it 4294967295 for 32 bits.
            overflow = x64neg(&x) != 0;
            result._82.value.integer = x;
        } else if (left.kind == CT_REAL) {
            result = real(fneg80(left._82.value.real), left.status);
        } else if (left.kind == CT_COMPLEX) {
            result =
                complexValue(-left._82.value.complex[0], -left._82.value.complex[1], left.status);
        } else {
            return none();
        }
        break;
    case N_UNARY_PLUS:
        result = left;
        break;
    case N_UNARY_AND:
        if ((cexpr_flag & 0x810) == 0)
            return none();
        // Forms like &C::m are resolved from the tree, not from left, since a non-static member
        // has no value there. The member is the third operand of the qualified name.
        if (Type(Operand(node, 0)) == N_QUAL_NAME && (cexpr_flag & 0xC00) != 0) {
            Node *named = Operand(Operand(node, 0), 2);
            auto *member = named != nullptr ? static_cast<SmallObject *>(Semantic(named)) : nullptr;
            if (member == nullptr || getMembOwner(member) == nullptr)
                return none();
            if (getStorage(member) == ST_STATIC) {
                // &C::s of a static member: the address of that object.
                result = general_type();
                result.kind = CT_POINTER;
                result.status = GS_ADDRESS;
                result._82.ptr.words[AW_BASE] = GT_BASE_OBJECT;
                result._82.ptr.words[AW_OBJECT] = reinterpret_cast<uintptr_t>(member);
                return result;
            }
            if (!grpPTRMEMB(type))
                return none();
            // &C::m of a non-static member: a pointer to member of the member's own class.
            result = general_type();
            result.kind = CT_PTRMEMB;
            result._82.value.words[0] = reinterpret_cast<uintptr_t>(getMembOwner(member));
            result._82.value.words[1] = reinterpret_cast<uintptr_t>(member);
            return result;
        }
        // The operand was evaluated as an lvalue, so its address is already complete and only the
        // kind changes.
        if (left.kind == CT_REFERENCE) {
            result = left;
            result.kind = CT_POINTER;
        } else if (left.kind == CT_STRING) {
            result = left;
            result.kind = CT_POINTER;
            result._82.ptr.words[AW_OBJECT] =
                reinterpret_cast<uintptr_t>(CopySubtree(Operand(node, 0)));
        } else if (Type(Operand(node, 0)) == N_INDEX || Type(Operand(node, 0)) == N_STRING ||
                   Type(Operand(node, 0)) == N_WSTRING) {
            result = left;
        } else {
            return none();
        }
        return result;
    case N_UNARY_MUL:
        if (left.kind != CT_POINTER)
            return none();
        // Passing onlyReference as false makes dereference accept a pointer. As an lvalue nothing
        // is read, so &*p gives the address in p back without touching the object.
        result = left;
        dereference(type, result, asLvalue, false, true);
        return result;
    case N_INDEX: {
        // The operands may come in either order, so 2[a] is turned into a[2] before the kinds are
        // tested.
        general_type pointer = left, index = right;
        if (right.kind == CT_POINTER && left.kind == CT_INTEGER)
            std::swap(pointer, index);
        if ((pointer.kind != CT_POINTER && pointer.kind != CT_REFERENCE) ||
            index.kind != CT_INTEGER)
            return none();
        if (indeterminate(index)) {
            // Check mode: the element is read as an indeterminate value of its type.
            result = pointer;
            result.kind = CT_POINTER;
            result.status = GS_INDETERMINATE;
            dereference(type, result, asLvalue, false, true);
            return result;
        }
        // An element read as an lvalue is typed as a reference to it: the step is the
        // element's own size.
        TypeElem *element = skipRefs(type);
        // With 4-byte elements, a[2] moves the target and array offsets by 8, while the host
        // offset moves by twice the element's image size.
        const int32_t size = SizeOfType(element, node);
        result = pointer;
        result.kind = CT_POINTER;
        if (!moveAddress(result, index._82.value.integer, size, getCValueSize(element)))
            return none();
        // An index step inside the designated array, one past its end included, joins the path.
        auto *arrayType = reinterpret_cast<TypeElem *>(result._82.ptr.words[AW_ARRAY_TYPE]);
        // This is the offset after the move. For three 4-byte elements, &a[3] has offset 12 and
        // still joins the path, while reading a[3] fails in dereference. Outside this range the
        // path no longer describes the address and is cleared.
        const auto arrayOffset = int32_t(result._82.ptr.words[AW_ARRAY_OFFSET]);
        if (arrayType != nullptr && arrayOffset >= 0 &&
            arrayOffset <= SizeOfType(arrayType, nullptr))
            addIndexToPath(result, int32_t(int64_t(size) * index._82.value.integer));
        else
            clearPath(result);
        dereference(type, result, asLvalue, false, true);
        return result;
    }

    // ---- Binary operators ----
    case N_PLUS:
    case N_MINUS:
    case N_MULT:
    case N_DIVIDE: {
        if (isAddress(left) || isAddress(right)) {
            if ((cexpr_flag & 0x10) == 0 || (tag != N_PLUS && tag != N_MINUS))
                return none();
            // A sum may have the integer on either side, a difference only on the right. The
            // difference of two pointers ends below, since its count is not an integer.
            general_type pointer = left, count = right;
            if (tag == N_PLUS && left.kind == CT_INTEGER && right.kind == CT_POINTER)
                std::swap(pointer, count);
            if (pointer.kind != CT_POINTER || count.kind != CT_INTEGER)
                return none();
            if (indeterminate(count)) {
                pointer.status = GS_INDETERMINATE;
                return pointer;
            }
            // A count that came through real arithmetic is not accepted for moving an address.
            if (count.status != GS_INTEGRAL)
                return none();
            // The node carries the element size in target units, and the image size comes from the
            // pointed-to type. With units of 4, p + 3 moves by 12 and p - 2 by -8.
            const auto units = int32_t(intptr_t(Reserve(node)));
            TypeElem *element = NextCode(Btype(NType(node)), true, true);
            int64_t n = count._82.value.integer;
            if (tag == N_MINUS)
                n = -n;
            if (!moveAddress(pointer, n, units, element != nullptr ? getCValueSize(element) : 0))
                return none();
            return pointer;
        }
        if (indeterminate(left) || indeterminate(right)) {
            // Check mode still reports a divisor that is known to be zero, because no argument
            // value could make that division valid.
            if (tag == N_DIVIDE && right.kind == CT_INTEGER && !indeterminate(right) &&
                right._82.value.integer == 0)
                MakeWarning(errorDivisionByZero, node);
            result = left;
            result.status = GS_INDETERMINATE;
            return result;
        }
        if (left.kind == CT_INTEGER && right.kind == CT_INTEGER) {
            x64_t x = left._82.value.integer, y = right._82.value.integer;
            switch (tag) {
            case N_PLUS:
                x64add(&x, &y);
                break;
            case N_MINUS:
                x64sub(&x, &y);
                break;
            case N_MULT:
                overflow = x64mul(&x, &y) != 0;
                break;
            default:
                if (y == 0) {
                    MakeWarning(errorDivisionByZero, node);
                    return none();
                }
                // With all 64 bits set, dividing by 2 gives 9223372036854775807 as unsigned but 0
                // as signed, so the node's type picks the routine. The case of INT64_MIN over -1
                // is kept from the signed routine because the quotient does not fit in 64 bits.
                if (isUnsignedInteger(type))
                    x64udiv(&x, &y);
                else if (x == INT64_MIN && y == -1)
                    overflow = true; // the quotient wraps to the dividend
                else
                    x64div(&x, &y);
                break;
            }
            // One operand that is only arithmetic is enough to make the result arithmetic.
            result =
                integer(x, left.status != GS_INTEGRAL || right.status != GS_INTEGRAL ? GS_ARITHMETIC
                                                                                     : left.status);
            break;
        }
        // Strings, objects, null pointers and other kinds without a number end here.
        const bool numbers =
            (left.kind == CT_INTEGER || left.kind == CT_REAL || left.kind == CT_COMPLEX) &&
            (right.kind == CT_INTEGER || right.kind == CT_REAL || right.kind == CT_COMPLEX);
        if (!numbers)
            return none();
        if (left.kind == CT_COMPLEX || right.kind == CT_COMPLEX) {
            // A real or integer operand takes part as a complex value with imaginary part 0.
            auto toComplex = [](const general_type &g) {
                return g.kind == CT_COMPLEX
                           ? complex{g._82.value.complex[0], g._82.value.complex[1]}
                           : complex{asReal(g), 0.0};
            };
            // The product of 2 and the imaginary unit is computed as (2 + 0i) * (0 + 1i) and gives
            // 0 + 2i.
            const complex x = toComplex(left), y = toComplex(right);
            complex z;
            switch (tag) {
            case N_PLUS:
                z = cadd80(x, y);
                break;
            case N_MINUS:
                z = csub80(x, y);
                break;
            case N_MULT:
                z = cmul80(x, y);
                break;
            default:
                z = divideComplex(x, y);
                break;
            }
            result = complexValue(z.re, z.im, GS_ARITHMETIC);
            break;
        }
        const double x = checkMode && left.kind == CT_INTEGER ? 0.0 : asReal(left);
        const double y = checkMode && right.kind == CT_INTEGER ? 0.0 : asReal(right);
        double z;
        switch (tag) {
        case N_PLUS:
            z = fadd80(x, y);
            break;
        case N_MINUS:
            z = fsub80(x, y);
            break;
        case N_MULT:
            z = fmul80(x, y);
            break;
        default:
            z = divide(x, y);
            break;
        }
        // The result is kept as a double; narrowing to float takes place in conversion.
        result = real(z, GS_ARITHMETIC);
        break;
    }
    case N_REST:
    case N_LEFT_SHIFT:
    case N_RGHT_SHIFT:
    case N_LOG_OR:
    case N_LOG_AND:
    case N_AND:
    case N_OR:
    case N_EXCLUSIV: {
        // The logical operators arrive here only when the left side did not decide the result. A
        // real or pointer operand gives no value, as no conversion to bool is made at this point.
        if (left.kind != CT_INTEGER || right.kind != CT_INTEGER)
            return none();
        if (indeterminate(left) || indeterminate(right)) {
            if (tag == N_REST && !indeterminate(right) && right._82.value.integer == 0)
                MakeWarning(errorDivisionByZero, node);
            result = left;
            result.status = GS_INDETERMINATE;
            return result;
        }
        x64_t x = left._82.value.integer, y = right._82.value.integer;
        switch (tag) {
        case N_REST:
            if (y == 0) {
                MakeWarning(errorDivisionByZero, node);
                return none();
            }
            // An all-ones 64-bit value leaves 5 when divided by 10 as unsigned and -1 as signed.
            // INT64_MIN with -1 is set to 0 directly, since C++ leaves that remainder undefined.
            if (isUnsignedInteger(type))
                x64urem(&x, &y);
            else if (x == INT64_MIN && y == -1)
                x = 0;
            else
                x64rem(&x, &y);
            break;
        case N_LEFT_SHIFT:
        case N_RGHT_SHIFT: {
            int count = 0;
            // A count that does not fit an int is reported as overflow. The mask then limits every
            // count to 0 to 63, the range in which a 64-bit shift is defined, so 65 shifts by 1.
            overflow = x64toi(&y, &count) != 0;
            count &= 63;
            if (tag == N_LEFT_SHIFT)
                x64left(&x, count);
            else if (x < 0 && !isUnsignedInteger(type))
                x = x >> count; // a negative signed value shifts in its sign
            else
                x64right(&x, count);
            break;
        }
        case N_LOG_OR:
            x = x != 0 || y != 0;
            break;
        case N_LOG_AND:
            x = x != 0 && y != 0;
            break;
        case N_AND:
            x64and(&x, &y);
            break;
        case N_OR:
            x64or(&x, &y);
            break;
        default:
            x64eor(&x, &y);
            break;
        }
        // An arithmetic right operand makes the result arithmetic; otherwise the status of the
        // left operand carries over.
        result = integer(x, right.status != GS_INTEGRAL ? GS_ARITHMETIC : left.status);
        break;
    }
    case N_LESS_THAN:
    case N_GR_THAN:
    case N_LESS_EQ:
    case N_GR_EQ:
    case N_EQ:
    case N_NOT_EQ: {
        if (indeterminate(left) || indeterminate(right))
            return integer(0, GS_INDETERMINATE);
        // Two null pointers are equal, so ==, <= and >= give 1 and the other three give 0.
        if (left.kind == CT_NULLPTR && right.kind == CT_NULLPTR)
            return integer(tag == N_EQ || tag == N_LESS_EQ || tag == N_GR_EQ, GS_INTEGRAL);
        if (left.kind == CT_PTRMEMB && right.kind == CT_PTRMEMB) {
            if (tag != N_EQ && tag != N_NOT_EQ)
                return none();
            // Word 1 holds the member and is zero for a null member pointer, so two null ones
            // compare equal whatever their class words hold.
            const uintptr_t a = left._82.value.words[1], b = right._82.value.words[1];
            auto isVirtual = [](uintptr_t member) {
                return getStorage(reinterpret_cast<SmallObject *>(member)) == ST_VIRTUAL;
            };
            // Two different members are unequal, unless a virtual function may name the same
            // overrider through both.
            bool equal;
            if (a == b)
                equal = true;
            else if (a == 0 || b == 0 || (!isVirtual(a) && !isVirtual(b)))
                equal = false;
            else
                return none();
            // For two different non-virtual members equal is false, so == gives 0, and != gives 1
            // because both sides of this test are then false.
            return integer(equal == (tag == N_EQ), GS_INTEGRAL);
        }
        if (isAddress(left) || isAddress(right)) {
            if (getFeature(216)) {
                // comparePtr leaves the result in left, which is why left is returned and not a
                // fresh integer.
                comparePtr(left, right, tag, nullptr, nullptr);
                return left;
            }
            if ((cexpr_flag & 0x800) == 0)
                return none();
            int64_t a, b;
            if (left.kind == CT_POINTER && right.kind == CT_POINTER) {
                const uintptr_t *x = left._82.ptr.words, *y = right._82.ptr.words;
                // Two addresses can be ordered only within the same object, where their offsets
                // decide: &a[1] < &a[2] compares 4 with 8 for 4-byte elements and gives 1.
                if (x[AW_BASE] != y[AW_BASE] || x[AW_OBJECT] != y[AW_OBJECT])
                    return none();
                a = int32_t(x[AW_TARGET_OFFSET]);
                b = int32_t(y[AW_TARGET_OFFSET]);
            } else if (left.kind == CT_INTEGER || right.kind == CT_INTEGER) {
                // Compared with an integer constant, every address counts as non-null.
                a = left.kind == CT_INTEGER ? left._82.value.integer : 1;
                // In p == 0 the pointer takes part as 1 and the constant as 0, so the result is 0
                // and p != 0 gives 1.
                b = right.kind == CT_INTEGER ? right._82.value.integer : 1;
            } else {
                return none();
            }
            bool r;
            switch (tag) {
            case N_LESS_THAN:
                r = a < b;
                break;
            case N_GR_THAN:
                r = a > b;
                break;
            case N_LESS_EQ:
                r = a <= b;
                break;
            case N_GR_EQ:
                r = a >= b;
                break;
            case N_EQ:
                r = a == b;
                break;
            default:
                r = a != b;
                break;
            }
            return integer(r, GS_INTEGRAL);
        }
        if (left.kind == CT_INTEGER && right.kind == CT_INTEGER) {
            x64_t x = left._82.value.integer, y = right._82.value.integer;
            // The signedness comes from the operands, since the type of the node is that of the
            // result. With all 64 bits set the left value is held as -1: it is greater than 1 as
            // unsigned and less as signed.
            const int c = isUnsignedInteger(NType(Operand(node, 0))) &&
                                  isUnsignedInteger(NType(Operand(node, 1)))
                              ? x64ucmp(&x, &y)
                              : x64cmp(&x, &y);
            bool r;
            switch (tag) {
            case N_LESS_THAN:
                r = c < 0;
                break;
            case N_GR_THAN:
                r = c > 0;
                break;
            case N_LESS_EQ:
                r = c <= 0;
                break;
            case N_GR_EQ:
                r = c >= 0;
                break;
            case N_EQ:
                r = c == 0;
                break;
            default:
                r = c != 0;
                break;
            }
            result = integer(r, right.status != GS_INTEGRAL ? GS_ARITHMETIC : left.status);
            break;
        }
        // Complex values are not compared here and give no value, even for == and !=.
        if ((left.kind != CT_INTEGER && left.kind != CT_REAL) ||
            (right.kind != CT_INTEGER && right.kind != CT_REAL))
            return none();
        const double x = asReal(left), y = asReal(right);
        static const unsigned relation[] = {1, 2, 3, 4, 5, 6};
        // The table is indexed by the distance from N_LESS_THAN, so the six relational tags must
        // stay consecutive and keep the order of the codes that fcmp80 expects. Any new tag placed
        // among them would shift the codes.
        const unsigned code = relation[tag - N_LESS_THAN];
        return integer(fcmp80(&x, &y, code) != 0, GS_ARITHMETIC);
    }
    case N_QUESTION: {
        // A condition that is not an integer picks its branch by its truth value.
        if (!(left.kind == CT_REAL || left.kind == CT_COMPLEX || isAddress(left) ||
              left.kind == CT_NULLPTR))
            return none();
        // An integer condition was settled by the short cut above. Here the second operand is
        // already in right, so only the third is left to evaluate.
        const bool truth = isNonZero(left);
        // With bit 0x200 a third operand without a value does no harm when the condition is true;
        // it is evaluated and ignored. Without the bit both branches must have a value, whichever
        // is chosen.
        if ((cexpr_flag & 0x200) != 0) {
            if (truth) {
                xCalculateTree(Operand(node, 2), false, nullptr);
                return right;
            }
            return xCalculateTree(Operand(node, 2), asLvalue, target);
        }
        general_type third = xCalculateTree(Operand(node, 2), asLvalue, target);
        if (third.kind == CT_NONE)
            return none();
        return truth ? right : third;
    }
    default:
        return none();
    }

    // The wrapped result is kept after the warning unless feature 200 makes an overflow not
    // constant.
    if (overflow) {
        MakeWarning(warningArithmeticOverflow, node);
        if (getFeature(200))
            return none();
    }
    // The computation used 64 bits, so the result is brought to the node's width here: 4294967295
    // + 1 in a 32-bit unsigned type becomes 0. Placeholders are skipped, as cutting them could
    // only raise a meaningless warning.
    if (result.kind == CT_INTEGER && !indeterminate(result)) {
        int64_t value = result._82.value.integer;
        x64cut(&value, node);
        result._82.value.integer = value;
    }
    return result;
}

} // namespace QOR::FEC

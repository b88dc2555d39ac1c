// Integer constants of the evaluator: the truncation of a 64-bit value to an integer type of the
// target (rows taken from the chip's types description), integer literal nodes made from
// computed values, their decimal text, the indeterminate value of a type and the built-in
// __offsetof form.

#include "compiler/front/semantics/ConstExpression.h"
#include "compiler/front/semantics/ExpressionTyping.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/base/numeric/f80.h"
#include "compiler/front/semantics/ClassLayout.h"
#include "compiler/front/semantics/Conv.h"
#include "compiler/front/semantics/Multicore.h"
#include "compiler/front/semantics/Types2.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Ident.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/TreeMemory.h"
#include "compiler/tree/TypeQueries.h"

#include <cstdio>
#include <cstring>

namespace QOR::FEC {

using namespace IRI;

// The prefix picks the base: 0x gives 16, 0b gives 2, any other leading 0 gives 8, and the rest is
// decimal. Reading stops at the first character that is not a digit of that base, so a suffix such
// as "ull" ends the number and needs no handling of its own. Null or digitless text gives 0, and a
// value beyond 64 bits wraps modulo 2^64.
int64_t literalTextValue(const char *text) {
    if (text == nullptr)
        return 0;
    unsigned base = 10;
    const char *p = text;
    // The scanner spells a literal above the signed 64-bit range as its negative two's
    // complement image ("0x8000000000000001ULL" as "-9223372036854775807ull").
    const bool negative = p[0] == '-';
    if (negative)
        ++p;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        base = 16;
        p += 2;
    } else if (p[0] == '0' && (p[1] == 'b' || p[1] == 'B')) {
        base = 2;
        p += 2;
    } else if (p[0] == '0') {
        // The leading zero is not skipped. It is read as an ordinary octal digit, so plain "0"
        // still gives 0, and "017" gives 1 * 8 + 7 = 15.
        base = 8;
    }
    uint64_t value = 0;
    for (;; ++p) {
        const char c = *p;
        unsigned digit;
        if (c >= '0' && c <= '9')
            digit = unsigned(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = unsigned(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            digit = unsigned(c - 'A' + 10);
        else if (c == '\'')
            continue; // a digit separator
        else
            break;
        if (digit >= base)
            break;
        value = value * base + digit;
    }
    // The negation is done in unsigned arithmetic, where wrapping is defined. For
    // "-9223372036854775807" it gives 0x8000000000000001, the bit pattern the literal had before
    // it was spelled as negative.
    return int64_t(negative ? uint64_t(0) - value : value);
}

// Cuts the value in place and returns whether the loss deserves a warning, which is not the same
// as whether the value changed: bool normalisation and -1 cut to an unsigned type both alter it
// and return false. Types that are not fundamental, have no row or are 64 bits wide leave the
// value alone.
bool x64cut(int64_t *value, TypeElem *type) {
    if (type == nullptr || NUM(Btype(type), true) != TT_FUND)
        return false;
    const TPCODE code = FND(Btype(type));
    if (code == TP_BOOL) {
        *value = *value != 0;
        return false;
    }
    const TypeSizeRow *row = nullptr;
    for (const TypeSizeRow &r : TypeSize)
        if (r.code == code)
            row = &r;
    if (row == nullptr || row->bits <= 0 || row->bits >= 64)
        return false;
    const int64_t incoming = *value;
    const int shift = 64 - row->bits;
    // Shifting up and back down drops the bits above the type's width. The downward shift is
    // unsigned and fills with zeros, so a signed type needs its sign bits put back by hand. With 8
    // signed bits, 200 becomes 0xC8, its top bit is set, and the result is -56, reported as a
    // change.
    uint64_t x = uint64_t(incoming) << shift;
    if (row->isSigned) {
        const bool top = (x >> 63) != 0;
        x >>= shift;
        if (top)
            x |= ~uint64_t(0) << row->bits;
        *value = int64_t(x);
        return *value != incoming;
    }
    x >>= shift;
    *value = int64_t(x);
    if (*value == incoming)
        return false;
    // A negative value whose discarded bits are all ones is taken silently.
    const uint64_t high = ~uint64_t(0) << row->bits;
    // With 8 unsigned bits, -1 becomes 255 and its discarded bits are all ones, so the result is
    // false. 300 becomes 44 and discards only bit 8, so the result is true.
    return (uint64_t(incoming) & high) != high;
}

// Takes the type from the node, looking through references, and puts the overflow warning on that
// node. A null or untyped node, or a type outside the integer group, leaves the value as it was.
bool x64cut(int64_t *value, Node *node) {
    TypeElem *type = node != nullptr ? NType(node) : nullptr;
    if (type == nullptr)
        return false;
    type = skipRefs(type);
    if (!grpINTEGER(type))
        return false;
    const bool changed = x64cut(value, type);
    if (changed)
        MakeWarning(warningOverflow, node);
    return changed;
}

// With reuse the given node is overwritten in place: its tag changes and its operands are dropped,
// so anything still needed from them must be read beforehand. Otherwise a new node takes over only
// the position. Callers must go on with the returned node, since for narrow types it comes from
// the conversion and need not be the literal itself.
Node *CreateIntConstNode(const char *text, TypeElem *type, Node *node, bool reuse) {
    Node *literal;
    if (reuse && node != nullptr) {
        literal = node;
        Type(literal) = N_INTEGER;
        Right(literal) = nullptr;
    } else {
        literal = CreateNode(N_INTEGER);
        if (node != nullptr)
            Pos(literal) = Pos(node);
    }
    Semantic(literal) = PutIdent(text);
    if (type == nullptr)
        return literal;
    type = skipRefs(type);
    // From here an enumeration is replaced by its underlying type, so the literal carries that
    // type and not the enumeration.
    if (grpENUM(type) && getEnumUnder(OBJ(Btype(type))) != nullptr)
        type = getEnumUnder(OBJ(Btype(type)));
    TypeElem *intType = getFundamentalType(TP_INT);
    NType(literal) = type;
    TreeProcessed(literal) = true;
    if (NUM(Btype(type), true) != TT_FUND) {
        NType(literal) = intType;
        return literal;
    }
    switch (FND(Btype(type))) {
    case TP_CHAR:
    case TP_SCHAR:
    case TP_UCHAR:
    case TP_SHORT:
    case TP_USHORT:
    case TP_WCHAR:
        // The narrow types have no literal form of their own here: the literal is typed int and a
        // conversion to the wanted type is put around it.
        NType(literal) = intType;
        return hookedInsertSoftConversion(literal, type, true);
    case TP_UINT:
    case TP_LONG:
    case TP_ULONG:
    case TP_LLONG:
    case TP_ULLONG:
    case TP_BOOL:
        Type(literal) = determineIntConstNodeType(type);
        break;
    default:
        break;
    }
    return literal;
}

// The text comes from x64toa for unsigned types too, unlike in getGTLiteral.
Node *CreateIntConstNode(int64_t value, TypeElem *type, Node *node, bool reuse) {
    char text[X64TOA_BUFFER_SIZE];
    x64_t x = value;
    return CreateIntConstNode(x64toa(&x, text), type, node, reuse);
}

void getGTLiteral(char *buffer, int64_t value, TypeElem *type) {
    x64_t x = value;
    const bool isUnsigned = type != nullptr && NUM(Btype(type), true) == TT_FUND &&
                            (FND(Btype(type)) == TP_UINT || FND(Btype(type)) == TP_ULONG ||
                             FND(Btype(type)) == TP_ULLONG);
    if (isUnsigned)
        x64toau(&x, buffer);
    else
        x64toa(&x, buffer);
}

// The buffer must hold X64TOA_BUFFER_SIZE characters. The returned kind does not prove that text
// was written: pointers without feature 67, and the kinds under default, leave the buffer
// untouched. Only integers are subject to skipNotIntegral.
int getGTLiteralInt(char *buffer, general_type &value, TypeElem *type, bool skipNotIntegral) {
    switch (value.kind) {
    case CT_INTEGER:
        if (skipNotIntegral && value.status != GS_INTEGRAL)
            return CT_NONE;
        getGTLiteral(buffer, value._82.value.integer, type);
        break;
    case CT_REAL:
        std::snprintf(buffer, X64TOA_BUFFER_SIZE, "%ld", long(f80tol(value._82.value.real)));
        break;
    case CT_POINTER:
    case CT_PTRMEMB:
        if (getFeature(67)) {
            const uintptr_t word = value.kind == CT_POINTER ? value._82.ptr.words[AW_TARGET_OFFSET]
                                                            : value._82.value.words[2];
            std::snprintf(buffer, X64TOA_BUFFER_SIZE, "%u", unsigned(word));
        }
        break;
    default:
        break;
    }
    return value.kind;
}

// The kind follows the type group while the status stays indeterminate, which lets check mode go
// through an expression whose operands have no value yet. A pointer or reference also records the
// type it leads to. A type in none of the groups gets status 0 and no kind.
general_type generateDefaultGeneralValue(TypeElem *type) {
    general_type g;
    g.status = GS_INDETERMINATE;
    if (type == nullptr)
        return g;
    if (grpINTEGRAL(type)) {
        g.kind = CT_INTEGER;
    } else if (grpREAL(type)) {
        g.kind = CT_REAL;
    } else if (grpPOINTER(type) || grpREFERENCE(type)) {
        g.kind = grpPOINTER(type) ? CT_POINTER : CT_REFERENCE;
        g._82.ptr.words[AW_BASE] = GT_BASE_OBJECT;
        g._82.ptr.words[AW_OBJECT_TYPE] =
            reinterpret_cast<uintptr_t>(NextCode(Btype(type), true, true));
    } else if (grpPTRMEMB(type)) {
        g.kind = CT_PTRMEMB;
    } else if (grpCLASS(type)) {
        g.kind = CT_OBJECT;
    } else {
        g.status = 0;
    }
    return g;
}

// Matches the tree of __offsetof((void *)&((T *)0)->m) step by step. Any departure returns the
// empty result, which tells the caller that the call is not this form.
general_type check_offsetof(Node *node, bool asLvalue) {
    general_type result;
    if (asLvalue || node == nullptr || Type(node) != N_FUN_CALL)
        return result;
    try {
        Node *callee = Operand(node, 0);
        auto *function = callee != nullptr && Type(callee) == N_DATA_REF
                             ? static_cast<SmallObject *>(Semantic(callee))
                             : nullptr;
        if (function == nullptr || getObMode(function) != ObFun ||
            getMembOwner(function) != nullptr)
            return result;
        const char *name = getObIdent(function);
        if (name == nullptr || std::strcmp(name, "__offsetof") != 0 ||
            getNumPars(Btype(getType(function))) != 1)
            return result;
        Node *argument = Operand(node, 1);
        if (argument != nullptr && Type(argument) == N_LIST)
            argument = Operand(argument, 0);
        if (argument == nullptr || Type(argument) != N_TYPE_CONV || NType(argument) == nullptr ||
            !grpPOINTER(NType(argument)) ||
            !classVOID(NextCode(Btype(NType(argument)), true, true)))
            return result;
        Node *address = Operand(argument, 0);
        if (address == nullptr || Type(address) != N_UNARY_AND)
            return result;
        Node *arrow = Operand(address, 0);
        if (arrow == nullptr || Type(arrow) != N_INDR_PTR)
            return result;
        Node *base = Operand(arrow, 0);
        if (base == nullptr || Type(base) != N_TYPE_CONV || NType(base) == nullptr ||
            !grpPOINTER(NType(base)))
            return result;
        TypeElem *classType = NextCode(Btype(NType(base)), true, true);
        Node *zero = Operand(base, 0);
        // The null base must be spelled exactly "0", since the literal's text is compared and not
        // its value.
        if (classType == nullptr || !grpCLASS(classType) || zero == nullptr ||
            Type(zero) != N_INTEGER || Semantic(zero) == nullptr ||
            std::strcmp(static_cast<const char *>(Semantic(zero)), "0") != 0)
            return result;
        Node *memberNode = Operand(arrow, 2);
        auto *member =
            memberNode != nullptr ? static_cast<SmallObject *>(Semantic(memberNode)) : nullptr;
        SmallObject *cls = OBJ(Btype(classType));
        // The member must belong to T itself, as one inherited from a base has another owner, and
        // T must be a POD class.
        if (member == nullptr || getObMode(member) != ObVarMemb || getStorage(member) == 3 ||
            getMembOwner(member) != cls || !getClassPOD(cls))
            return result;
        const int32_t charBits = SZCHAR[typeColumn(getType(member))];
        result.kind = CT_INTEGER;
        result.status = GS_INTEGRAL;
        // The offset is divided by the size of a char, so an offset of 64 with 8-bit chars gives
        // 8.
        result._82.value.integer = getVarMembOffset(member) / (charBits > 0 ? charBits : 8);
    } catch (const Btype &) {
        return general_type();
    }
    return result;
}

} // namespace QOR::FEC

// The constant evaluator on names, conversions and reads through addresses: enumerators, named
// constants, constexpr variables and parameters, functions named as addresses, the conversions
// between arithmetic, pointer and bool values (with warning 237 for a real whose fraction is
// dropped), and the reading of the object an address designates.

#include "compiler/front/semantics/ConstExpression.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/base/numeric/f80.h"
#include "compiler/front/semantics/Types2.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TypeQueries.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace QOR::FEC {

using namespace IRI;

namespace {

general_type none() { return general_type(); }

// The caller picks the status: GS_INTEGRAL for a value of full integral standing, GS_ARITHMETIC
// for one that came through real arithmetic, GS_INDETERMINATE for a placeholder whose number must
// not be used.
general_type integer(int64_t value, int32_t state) {
    general_type g;
    g.kind = CT_INTEGER;
    g.status = state;
    g._82.value.integer = value;
    return g;
}

// These literals carry their value as text, so name can read it with literalTextValue and skip a
// nested evaluation. Other tags, character and bool literals among them, take the long way.
bool isLiteralTag(NodeTag tag) {
    switch (tag) {
    case N_INTEGER:
    case N_FLOAT:
    case N_U_INTEGER:
    case N_L_INTEGER:
    case N_UL_INTEGER:
    case N_DOUBLE:
    case N_LONG:
    case N_LL_INTEGER:
    case N_ULL_INTEGER:
        return true;
    default:
        return false;
    }
}

// Clears an object's type while its own value is evaluated, so that a reference back to it is
// not constant.
class ConstSentinel {
public:
    // The null type is the mark that name tests for a named constant, so the object must not be
    // looked at for its type while the sentinel lives. The destructor also restores the type when
    // a nested call throws out of the evaluation.
    explicit ConstSentinel(SmallObject *object) : object_(object), saved_(getType(object)) {
        setType(object, nullptr);
    }
    ~ConstSentinel() { setType(object_, saved_); }
    ConstSentinel(const ConstSentinel &) = delete;
    ConstSentinel &operator=(const ConstSentinel &) = delete;

private:
    SmallObject *object_;
    TypeElem *saved_;
};

// Only the base, the object and the array type are set here; a caller that designates a member
// adds its offset afterwards. The array type is what later allows a nonzero array offset to be
// read, so it is passed for arrays and left null otherwise.
general_type objectAddress(SmallObject *object, TypeElem *arrayType) {
    general_type g;
    g.kind = CT_REFERENCE;
    g.status = GS_ADDRESS;
    uintptr_t *w = g._82.ptr.words;
    w[AW_BASE] = GT_BASE_OBJECT;
    w[AW_OBJECT] = reinterpret_cast<uintptr_t>(object);
    w[AW_ARRAY_TYPE] = reinterpret_cast<uintptr_t>(arrayType);
    return g;
}

} // namespace

bool EQTypesModCV(TypeElem *a, TypeElem *b) {
    for (;;) {
        if (a == nullptr || b == nullptr)
            return a == b;
        // Qualifiers are stripped again at every level, not just the outermost. For const int *
        // against int * the first round matches two pointers, and the second compares const int
        // with int after stripping, which is equal.
        a = delQuals(a);
        b = delQuals(b);
        const TypeTag ta = NUM(Btype(a), true), tb = NUM(Btype(b), true);
        if (ta != tb)
            return false;
        if (ta == TT_PTRMEMB) {
            // Member pointers must name the same class before the loop goes on to the types they
            // point to.
            auto *ma = static_cast<PtrMembType *>(typeElement(skipMemSpec(a)));
            auto *mb = static_cast<PtrMembType *>(typeElement(skipMemSpec(b)));
            if (!EQTypes(ma->cls, mb->cls))
                return false;
        } else if (ta != TT_POINTER && ta != TT_REFERENCE && ta != TT_RREFERENCE) {
            return bool(EQTypes(a, b));
        }
        // Both sides step down together; if one chain ends before the other, the null test at the
        // head of the loop reports them unequal.
        a = NextCode(Btype(a), true, true);
        b = NextCode(Btype(b), true, true);
    }
}

general_type CalculateTree::name(Node *node, bool asLvalue) {
    auto *object =
        static_cast<SmallObject *>(Type(node) == N_COMP_LITERAL ? Reserve(node) : Semantic(node));
    TypeElem *nodeType = NType(node);
    // A value of the null pointer type has only one possible value, so it is answered without
    // looking at the object, which need not be constexpr or even present.
    if (!asLvalue && nodeType != nullptr && grpNULLPTR(skipRefs(nodeType))) {
        general_type null;
        null.kind = CT_NULLPTR;
        return null;
    }
    if (object == nullptr)
        return none();
    TypeElem *type = getType(object);
    switch (getObMode(object)) {
    case ObCnst: {
        // A null type means the constant's own initialiser is being evaluated further up, see
        // ConstSentinel, so the reference back has no value.
        Node *parent = Up(node);
        if (type == nullptr ||
            (parent != nullptr && Left(parent) != nullptr && Type(Left(parent)) == N_ASSIGN))
            return none();
        // An address needs no value, so it is given before the initialiser is looked at and also
        // when feature 35 blocks the reading of the value.
        if (asLvalue)
            return objectAddress(object, grpARRAY(type) ? type : nullptr);
        if (getFeature(35))
            return none();
        // A constant without a value expression counts as 0.
        Node *value = getCnstValue(object);
        if (value == nullptr)
            return integer(0, GS_INTEGRAL);
        if (isLiteralTag(Type(value))) {
            return integer(literalTextValue(static_cast<const char *>(Semantic(value))),
                           GS_INTEGRAL);
        }
        // For a constant n whose initialiser is n + 1, the inner n finds the null type and yields
        // no value, so the whole evaluation ends as not constant instead of recursing. The local
        // type was fetched before this point and stays usable.
        ConstSentinel sentinel(object);
        general_type g = FEC::iCalculateTree(value, false, false, nullptr, nullptr, true);
        if (g.kind == CT_NONE)
            return none();
        // A named constant counts as integral whatever status its initialiser ended with.
        g.status = GS_INTEGRAL;
        return g;
    }
    case ObVar:
    case ObComp:
    case ObVarMemb: {
        if (type == nullptr)
            return none();
        // Storage 3 marks a static member, which is handled like a variable below. Any other data
        // member has no object here, so the result is the member's address with its offset as the
        // target offset.
        if (getObMode(object) == ObVarMemb && getStorage(object) != 3) {
            if ((cexpr_flag & 0x10) == 0)
                return none();
            general_type g = objectAddress(object, nullptr);
            // The member offset is divided by SZBYTE[0], so an offset of 32 with SZBYTE[0] at 8
            // gives 4. The lower bound of 1 keeps a zero entry from causing a division by zero.
            g._82.ptr.words[AW_TARGET_OFFSET] =
                uintptr_t(intptr_t(getVarMembOffset(object) / std::max(1, SZBYTE[0])));
            return g;
        }
        if (asLvalue) {
            // A non-reference variable is its own lvalue. A reference stands for what it is bound
            // to, so its address is read out of its value image, which only a constexpr reference
            // with an image can supply.
            if (!grpREFERENCE(type))
                return objectAddress(object, grpARRAY(type) ? type : nullptr);
            if (!getConstexpr(object) || getCValue(object) == nullptr)
                return none();
            return readImage(type, getCValue(object), 0, nullptr, false);
        }
        if (!getConstexpr(object)) {
            // Inside a template the answer may change with the instance, so the result is
            // dependent rather than a final no.
            if (isInTemplate(object))
                return general_type{CT_DEPENDENT, 0, {}};
            return none();
        }
        // A constexpr object whose image is not there yet is reported as dependent, so that the
        // caller does not reject it for good.
        if (getCValue(object) == nullptr) {
            if (grpNULLPTR(type)) {
                general_type null;
                null.kind = CT_NULLPTR;
                return null;
            }
            return general_type{CT_DEPENDENT, 0, {}};
        }
        // In check mode only the shape of the value matters; the indeterminate status stops the
        // operators from drawing conclusions from the number.
        general_type g = readImage(type, getCValue(object), 0, object, checkMode);
        if (checkMode)
            g.status = GS_INDETERMINATE;
        // The image of a reference holds an address, so a second step reads the object behind it.
        if (grpREFERENCE(type))
            dereference(type, g, asLvalue, true, true);
        return g;
    }
    case ObFormPar: {
        // A parameter of a constexpr function being evaluated reads its argument's block.
        auto *block = reinterpret_cast<ValueBlock *>(getFormParCValue(object));
        general_type g;
        if (block != nullptr) {
            getTemporary(type, block, g, asLvalue);
            return g;
        }
        // With no argument block the parameter has a value only in check mode, and that is a
        // placeholder of its type. For an lvalue the reference type is kept, otherwise the
        // referred type is used.
        if (!checkMode || !getConstexpr(object))
            return none();
        return generateDefaultGeneralValue(asLvalue ? type : skipRefs(type));
    }
    case ObFun:
    case ObFunMemb:
    case ObFunConv:
        // Either of the two bits in 0x810 is enough to allow a function's address as a value.
        // Calling through it is a different matter, and dereference refuses to read a function.
        if ((cexpr_flag & 0x810) == 0)
            return none();
        if (isInTemplate(object))
            return general_type{CT_DEPENDENT, 0, {}};
        return objectAddress(object, nullptr);
    case ObEnumConst: {
        // An enumerator whose initialiser depends on template parameters keeps its expression
        // pending and the undefined-value marker as its value until the instance is made.
        long long *value = getEnumConstValue(object);
        if (value == nullptr || getEnumConstExpr(object) != nullptr)
            return general_type{CT_DEPENDENT, 0, {}};
        // A null type is taken as integral, so the enumerator then gets the stronger status.
        return integer(*value, type == nullptr || grpINTEGRAL(type) ? GS_INTEGRAL : GS_ARITHMETIC);
    }
    default:
        return none();
    }
}

// The tests run from the general to the special: dependent operands, targets that cannot be
// constant, user conversions, braced lists, then the operand's value converted by target type. An
// integer result is not cut here; operands does that for the conversion node.
general_type CalculateTree::conversion(Node *node, general_type *place) {
    TypeElem *target = NType(node);
    Node *operand = Operand(node, 0);
    if (operand == nullptr || target == nullptr)
        return none();
    if (TypeDependent(operand) || ValueDependent(operand))
        return general_type{CT_DEPENDENT, 0, {}};
    // References are looked through, so a reference to a literal type is judged by the type it
    // refers to.
    TypeElem *plain = skipRefs(target);
    if (!grpLITERAL(plain) && !classVOID(plain))
        return none();
    // A conversion record without a function is a built-in conversion and falls through to the
    // value rules below.
    auto *conv = static_cast<Conv *>(Reserve(node));
    if (conv != nullptr && conv->function != nullptr) {
        // A converting constructor builds the object; conversion functions are not evaluated.
        SmallObject *f = conv->function;
        if (getObMode(f) == ObFunMemb && getCtorDtor(f) == 1)
            return calculateConstr(node, place, false, false);
        return none();
    }
    TypeElem *operandType = NType(operand);
    // A braced list of the target's own type, or one the typing left without a type, is the
    // object it builds.
    if (Type(operand) == N_AGGREGATE && (grpCLASS(plain) || grpARRAY(plain)) &&
        (operandType == nullptr || EQTypes(operandType, target)))
        return aggregateValue(plain, operand, false, place);
    // An array or function that turns into a pointer is evaluated as an lvalue, because its
    // address is wanted and not its contents. The same holds for a reference target.
    const bool decay = operandType != nullptr && grpPOINTER(plain) &&
                       (grpARRAY(skipRefs(operandType)) || grpFUNC(skipRefs(operandType)));
    general_type value = xCalculateTree(operand, decay || grpREFERENCE(target), nullptr);
    // A missing or dependent operand passes straight through, ahead of the flag test, so a
    // dependent operand is not turned into a plain failure.
    if (value.kind == CT_NONE || value.kind == CT_DEPENDENT)
        return value;
    if ((cexpr_flag & 0x1) == 0)
        return none();
    if (grpREFERENCE(target)) {
        if (value.kind == CT_REFERENCE)
            return value;
        // A reference bound to a class object's image designates that image; another value
        // is copied into a block of its own, which lives as long as the current call.
        if (value.kind == CT_OBJECT) {
            char *memory = getMemoryStart(value);
            if (memory == nullptr)
                return none();
            // An object image carries its owner in word 0, its host offset in word 1 and its block
            // in word 2. A block takes precedence, and the object word is then zero so that later
            // reads go to the block.
            const uintptr_t *v = value._82.value.words;
            general_type g;
            g.kind = CT_REFERENCE;
            g.status = value.status == GS_INDETERMINATE ? GS_INDETERMINATE : GS_ADDRESS;
            uintptr_t *w = g._82.ptr.words;
            w[AW_BASE] = v[2] != 0 ? GT_BASE_BLOCK : GT_BASE_OBJECT;
            w[AW_BLOCK] = v[2];
            w[AW_OBJECT] = v[2] != 0 ? 0 : v[0];
            w[AW_HOST_OFFSET] = v[1];
            w[AW_ARRAY_TYPE] = grpARRAY(plain) ? reinterpret_cast<uintptr_t>(plain) : 0;
            w[AW_OBJECT_TYPE] = reinterpret_cast<uintptr_t>(plain);
            return g;
        }
        if (value.kind != CT_INTEGER && value.kind != CT_REAL && value.kind != CT_COMPLEX &&
            value.kind != CT_POINTER && value.kind != CT_NULLPTR)
            return none();
        // Binding a const int reference to 5 ends here: the 5 is stored in a temporary block and
        // the reference result addresses that block.
        return createTemporaryGT(plain, allocTemporary(plain, nullptr, &value, false));
    }
    if (decay) {
        // Reference and pointer use the same address words, so changing the kind is enough.
        if (value.kind == CT_REFERENCE)
            value.kind = CT_POINTER;
        else if (value.kind == CT_STRING) {
            // For a string base AW_OBJECT holds a Node, not a SmallObject, and the reader tells
            // them apart by AW_BASE alone. Both words must therefore be set together.
            value.kind = CT_POINTER;
            value._82.ptr.words[AW_BASE] = GT_BASE_STRING;
            value._82.ptr.words[AW_OBJECT] = reinterpret_cast<uintptr_t>(CopySubtree(operand));
        } else if (value.kind != CT_POINTER) {
            return none();
        }
        return value;
    }
    Btype b(plain);
    // Bool is handled before the integral types because that branch returns an integer unchanged:
    // 2 must become 1 here, not be cut to the width of bool.
    if (grpBOOL(b)) {
        switch (value.kind) {
        case CT_INTEGER:
            return integer(value._82.value.integer != 0, GS_INTEGRAL);
        case CT_REAL:
            return integer(value._82.value.real != 0.0 || std::isnan(value._82.value.real),
                           GS_INTEGRAL);
        case CT_COMPLEX:
            return integer(value._82.value.complex[0] != 0.0 || value._82.value.complex[1] != 0.0,
                           GS_INTEGRAL);
        case CT_POINTER: {
            const uintptr_t *w = value._82.ptr.words;
            if (w[AW_BASE] == GT_BASE_STRING)
                return integer(1, GS_INTEGRAL);
            // A pointer made from an integer has no object and keeps the number in its target
            // offset, so (int *)4 is true through the offset and a null pointer, with both words
            // zero, is false.
            if (w[AW_BASE] == GT_BASE_OBJECT)
                return integer(w[AW_OBJECT] != 0 || int32_t(w[AW_TARGET_OFFSET]) != 0, GS_INTEGRAL);
            return integer(0, GS_INTEGRAL);
        }
        case CT_PTRMEMB:
            return integer(value._82.value.words[1] != 0, GS_INTEGRAL);
        case CT_NULLPTR:
            return integer(0, GS_INTEGRAL);
        default:
            return none();
        }
    }
    if (grpREAL(b)) {
        if ((cexpr_flag & 0x8) == 0)
            return none();
        general_type g;
        g.kind = CT_REAL;
        g.status = value.status == GS_INDETERMINATE ? GS_INDETERMINATE : GS_ARITHMETIC;
        if (value.kind == CT_INTEGER) {
            // An unsigned 64-bit source with all bits set is held as -1 and converts to
            // 18446744073709551616.0, not to -1.0.
            x64_t x = value._82.value.integer;
            // An unsigned source above the signed range keeps its unsigned value.
            g._82.value.real = operandType != nullptr && grpUNSIGNED(skipRefs(operandType)) && x < 0
                                   ? double(uint64_t(x))
                                   : x64tof80(&x);
        } else if (value.kind == CT_COMPLEX) {
            g._82.value.real = value._82.value.complex[0];
        } else if (value.kind == CT_REAL) {
            g._82.value.real = value._82.value.real;
        } else {
            return none();
        }
        // The value as the target type holds it.
        if (grpFLOAT(b))
            g._82.value.real = double(float(g._82.value.real));
        return g;
    }
    if (grpCOMPLEX(b)) {
        if ((cexpr_flag & 0x8) == 0)
            return none();
        if (value.kind == CT_COMPLEX)
            return value;
        if (value.kind != CT_INTEGER && value.kind != CT_REAL)
            return none();
        general_type g;
        g.kind = CT_COMPLEX;
        g.status = GS_ARITHMETIC;
        x64_t x = value._82.value.integer;
        g._82.value.complex[0] = value.kind == CT_INTEGER ? x64tof80(&x) : value._82.value.real;
        g._82.value.complex[1] = 0.0;
        return g;
    }
    if (grpINTEGRAL(b)) {
        switch (value.kind) {
        case CT_REAL: {
            // The placeholder is not a real number of the program, so it must not trigger the
            // range failure or the rounding warning below.
            if (value.status == GS_INDETERMINATE)
                return integer(0, GS_INDETERMINATE);
            const double r = value._82.value.real;
            x64_t x = 0;
            if (f80tox64(&x, r) != 0)
                return none(); // no 64-bit integer holds it
            // For 2.75 the result is 2 and the warning shows 2.750000e+00, while 2.0 converts
            // silently. The %e form of a double takes at most 14 characters, well within the
            // buffer.
            if (std::trunc(r) != r) {
                char text[64];
                std::snprintf(text, sizeof text, "%e", r);
                MakeWarning(warningIncorrectRounding, node, text);
            }
            // A real literal converted directly keeps integral status, as in int(2.0). The
            // converted sum int(1.0 + 1.0) is only arithmetic unless feature 88 is on, and pointer
            // arithmetic then refuses it as a count.
            const bool literal =
                Type(operand) == N_FLOAT || Type(operand) == N_DOUBLE || Type(operand) == N_LONG;
            return integer(x, literal || getFeature(88) ? GS_INTEGRAL : GS_ARITHMETIC);
        }
        case CT_COMPLEX:
            return none();
        case CT_POINTER:
            if (!getFeature(67))
                return none();
            // An address of a real object has no number at this point and stays an address. One
            // without an object is just an offset, so an integer cast to a pointer and back gives
            // the integer again.
            if (value._82.ptr.words[AW_OBJECT] != 0)
                return value;
            return integer(int32_t(value._82.ptr.words[AW_TARGET_OFFSET]), GS_INTEGRAL);
        case CT_PTRMEMB:
            return integer(value._82.value.words[1] != 0, GS_INTEGRAL);
        case CT_INTEGER:
            return value; // cut to the target type by the step
        default:
            return none();
        }
    }
    if (grpNULLPTR(b)) {
        general_type null;
        null.kind = CT_NULLPTR;
        return null;
    }
    if (grpPOINTER(b)) {
        if (value.kind == CT_INTEGER) {
            general_type g;
            g.kind = CT_POINTER;
            g.status = GS_ADDRESS;
            uintptr_t *w = g._82.ptr.words;
            w[AW_BASE] = GT_BASE_OBJECT;
            // The number is kept as a 32-bit target offset. The host offset of -1 says that no
            // image lies behind the address, which makes dereference refuse to read it while
            // comparisons and arithmetic still work.
            w[AW_TARGET_OFFSET] = uintptr_t(intptr_t(int32_t(value._82.value.integer)));
            w[AW_HOST_OFFSET] = uintptr_t(intptr_t(-1));
            return g;
        }
        // The null pointer has neither object nor offset, which is exactly what the truth tests
        // look for.
        if (value.kind == CT_NULLPTR) {
            general_type g;
            g.kind = CT_POINTER;
            g.status = GS_ADDRESS;
            g._82.ptr.words[AW_BASE] = GT_BASE_OBJECT;
            return g;
        }
        if (value.kind != CT_POINTER)
            return none();
        // Without an object there is nothing whose type could be misread, so any pointer type may
        // be given to it. Feature 39 lifts the type rules for real objects too.
        if (value._82.ptr.words[AW_OBJECT] == 0 || getFeature(39))
            return value;
        if (Type(node) == N_REINT_CAST)
            return none();
        TypeElem *to = NextCode(b, true, true);
        TypeElem *from =
            operandType != nullptr ? NextCode(Btype(skipRefs(operandType)), true, true) : nullptr;
        // For the address of an object, int * to const int * or to void * is accepted, while int *
        // to char * gives no value.
        if (to != nullptr && (classVOID(to) || (from != nullptr && EQTypesModCV(to, from))))
            return value;
        return none();
    }
    if (grpPTRMEMB(b)) {
        // A null pointer constant is the null member pointer; a member pointer of the same
        // class, or a null one, stays as it is.
        if ((value.kind == CT_INTEGER && value._82.value.integer == 0) ||
            value.kind == CT_NULLPTR) {
            general_type null;
            null.kind = CT_PTRMEMB;
            return null;
        }
        if (value.kind == CT_PTRMEMB &&
            (value._82.value.words[1] == 0 ||
             sameClass(reinterpret_cast<SmallObject *>(value._82.value.words[0]), OBJ(b))))
            return value;
        return none();
    }
    if (value.kind == CT_POINTER)
        return value;
    return none();
}

// Works in place: value goes in as an address and comes out as the value read, as a reference, or
// empty when the read is not allowed. With onlyReference set, anything but a reference is left
// untouched, so callers can pass plain values as well.
void CalculateTree::dereference(TypeElem *type, general_type &value, bool asLvalue,
                                bool onlyReference, bool skipRefsFlag) {
    if (onlyReference && value.kind != CT_REFERENCE)
        return;
    // As an lvalue the address is only relabelled and none of the checks run, so an address one
    // past an array may be formed as long as it is not read.
    if (asLvalue) {
        value.kind = CT_REFERENCE;
        return;
    }
    uintptr_t *w = value._82.ptr.words;
    const auto host = int32_t(intptr_t(w[AW_HOST_OFFSET]));
    if (host == -1) {
        value = general_type();
        return;
    }
    TypeElem *plain = type != nullptr ? skipRefs(type) : nullptr;
    // An indeterminate address comes from check mode and may point anywhere, so its words are not
    // consulted and a placeholder of the type is returned.
    if (value.status == GS_INDETERMINATE) {
        value = generateDefaultGeneralValue(plain);
        return;
    }
    auto *object = reinterpret_cast<SmallObject *>(w[AW_OBJECT]);
    auto *arrayType = reinterpret_cast<TypeElem *>(w[AW_ARRAY_TYPE]);
    // The array offset counts in target units and is held against the array's target size. For
    // three 4-byte elements the size is 12: offset 8 can be read, offset 12 cannot. An address
    // without an array type can be read only at array offset 0.
    const auto arrayOffset = int32_t(intptr_t(w[AW_ARRAY_OFFSET]));
    const uintptr_t base = w[AW_BASE];
    // An address image left zero (an address is never written into a value image) has no
    // sub-kind and designates nothing.
    bool invalid = host < 0 ||
                   (base != GT_BASE_OBJECT && base != GT_BASE_STRING && base != GT_BASE_BLOCK) ||
                   (base == GT_BASE_BLOCK && w[AW_BLOCK] == 0) ||
                   (base == GT_BASE_OBJECT && w[AW_BLOCK] == 0 && object == nullptr) ||
                   (arrayType == nullptr && arrayOffset != 0) ||
                   (arrayType != nullptr &&
                    (arrayOffset < 0 || arrayOffset >= SizeOfType(arrayType, nullptr)));
    // Reading needs a constant object: a named constant, or one marked constexpr. Functions have
    // no value to read.
    if (!invalid && base == GT_BASE_OBJECT && object != nullptr) {
        const ObModeE mode = getObMode(object);
        invalid = mode == ObFun || mode == ObFunMemb || mode == ObFunConv ||
                  (mode != ObCnst && !getConstexpr(object));
    }
    // One position beyond the length is readable for the terminator: with a length of 3, host
    // offsets 0 to 3 pass and 4 fails.
    if (!invalid && base == GT_BASE_STRING) {
        auto *literal = reinterpret_cast<Node *>(object);
        invalid = literal == nullptr || host >= getStringLen(literal) + 1;
    }
    if (invalid || plain == nullptr) {
        value = general_type();
        return;
    }
    const int size = getCValueSize(plain);
    const bool scalar = !grpCLASS(plain) && !grpARRAY(plain);
    // The record starts with a 4-byte length word. Bytes are joined with the lowest first, so 0x34
    // followed by 0x12 reads as 0x1234 for a 2-byte character. Bytes at or beyond the length add
    // nothing, which makes the terminator read as 0.
    if (base == GT_BASE_STRING) {
        auto *literal = reinterpret_cast<Node *>(object);
        const char *record = static_cast<const char *>(Semantic(literal));
        int32_t length = 0;
        std::memcpy(&length, record, sizeof length);
        uint64_t x = 0;
        for (int i = 0; i < size && i < 8 && host + i < length; ++i)
            x |= uint64_t(static_cast<unsigned char>(record[4 + host + i])) << (8 * i);
        value = integer(int64_t(x), GS_INTEGRAL);
        // A signed character reads as the negative value its byte holds.
        if (size > 0 && size < 8 && grpSIGNED(plain)) {
            x64_t v = value._82.value.integer;
            // The sign bit of a value of size bytes is bit size * 8 - 1. A one-byte 0xE9 is 233
            // before this step and -23 after it.
            x64ext(&v, size * 8 - 1);
            value._82.value.integer = v;
        }
        return;
    }
    // A scalar must lie wholly inside its block: with length 8, a 4-byte value at offset 4 fits
    // and one at offset 6 does not.
    if (auto *block = reinterpret_cast<ValueBlock *>(w[AW_BLOCK])) {
        if (scalar && host + size > block->length) {
            value = general_type();
            return;
        }
        value = readImage(plain, block->image(), host, nullptr, block->indeterminate != 0);
        return;
    }
    // A named constant has an expression instead of an image, so it is evaluated again here, under
    // the same feature 35 test that name applies.
    if (getObMode(object) == ObCnst) {
        if (getFeature(35)) {
            value = general_type();
            return;
        }
        value = xCalculateTree(getCnstValue(object), false, nullptr);
        return;
    }
    // While an object is under construction only its first builtLength bytes are filled, so a read
    // reaching further has no value yet.
    if (scalar && object == constructed && host + size > builtLength) {
        value = general_type();
        return;
    }
    if (getCValue(object) == nullptr) {
        value = general_type();
        return;
    }
    // With skipRefsFlag off a reference type is kept, so the read yields the stored reference and
    // not a value of the referred type.
    value = readImage(skipRefsFlag ? plain : type, getCValue(object), host, object, false);
}

} // namespace QOR::FEC

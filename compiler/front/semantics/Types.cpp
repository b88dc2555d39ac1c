// Declarator type-spec records and their interpretation.
//
// A TSP record collects the declarator's operators as code cells; MakeTypeChain derives the base
// type from the specifiers and applies the cells to it, the last operator first, reporting every
// combination the language forbids and carrying on with a defined fallback. Records are recycled
// through a free list; their cell store doubles when an operator does not fit, so no declarator
// writes past its store however many operators it has.

#include "compiler/front/semantics/Types.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/ErrorCode.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/base/kernel/Options.h"
#include "compiler/front/lexer/Words.h"
#include "compiler/front/semantics/ClassifierServices.h"
#include "compiler/front/semantics/ConstExpression.h"
#include "compiler/front/semantics/LookUp.h"
#include "compiler/front/semantics/Semantics.h"
#include "compiler/front/semantics/Table.h"
#include "compiler/front/semantics/Templates.h"
#include "compiler/front/semantics/TreeType.h"
#include "compiler/front/semantics/Types2.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Ident.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectAttributes.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TreeMemory.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"
#include "compiler/tree/Verbalize.h"

#include <cstring>
#include <limits>
#include <vector>

namespace QOR::FEC {

using namespace IRI;

// Builds types in two phases. During parsing, EmptyType supplies a record and MakePtrRef,
// MakeArray and MakeFunction append operators, refusing pairs they can recognise from the
// preceding one. MakeTypeChain then finds the base type and lets add_mod recurse over the cells:
// the operand, built from the rest of the list, comes first, so the first cell gives the outermost
// type. `pending` travels through that recursion by reference, carrying calling conventions and
// __closure to the operator that takes them. DestroyTypeSpec returns the record to the pool.
TokenLayerHooks tokenLayerHooks = {nullptr, nullptr, nullptr, nullptr, nullptr};

namespace {

// Head of the free list. While a record is in the pool, its `object` field holds the link to the
// next one, so that field says nothing about a declarator then.
TSP *pool_type_specs = nullptr;

void setWasPtrToMemb(int32_t value) {
    if (tokenLayerHooks.wasPtrToMemb != nullptr)
        *tokenLayerHooks.wasPtrToMemb = value;
}

// Cells an operator occupies, its code cell included.
int32_t codeCells(int32_t code) {
    // A function takes four cells: code, parameter block, packed count and ref-qualifier, and
    // exceptions. The flag adds a fifth for the trailing return type. These sizes must match what
    // MakeFunction, MakeArray, MakePtrRef and addFunMods append, since add_mod uses them to find
    // the next operator.
    if (grpFUNCTION(code & ~functionCodeFlag))
        return (code & functionCodeFlag) != 0 ? 5 : 4;
    switch (code) {
    case TC_ARRAY:
    case TC_ARRAY_NEW:
    case TC_ARRAY_DEPENDENT:
    case TC_ARRAY_VARIABLE:
    case TC_PTR_MEMBER:
    case TC_MODS_BEFORE:
    case TC_MODS_AFTER:
    case TC_ATTRIBUTE:
        return 2;
    default:
        return 1;
    }
}

bool isArrayCode(int32_t code) {
    return code == TC_ARRAY || code == TC_ARRAY_NEW || code == TC_ARRAY_DEPENDENT;
}

// Makes room for n more cells (and the terminating zero), moving current along with the store.
void reserveCells(TSP *tsp, int32_t n) {
    // The extra 1 is the terminating zero, which `count` does not include. With 14 cells used and
    // a capacity of 16, asking for 2 needs 17 and doubles the store to 32.
    if (tsp->count + n + 1 <= tsp->capacity)
        return;
    int32_t capacity = tsp->capacity;
    while (tsp->count + n + 1 > capacity) {
        // Checked before doubling, as the product would otherwise overflow int32_t and the loop
        // could not end properly.
        if (capacity > std::numeric_limits<int32_t>::max() / 2)
            FatalError(59);
        capacity *= 2;
    }
    auto *cells = static_cast<TCCODE *>(Malloc(sizeof(TCCODE) * size_t(capacity)));
    if (cells == nullptr)
        FatalError(59);
    // Copies the terminator too. `current` is rebased by its offset, but other pointers into the
    // old store do not follow; a caller that holds one must convert it itself, as addQual does.
    std::memcpy(cells, tsp->codes, sizeof(TCCODE) * size_t(tsp->count + 1));
    tsp->current = cells + (tsp->current - tsp->codes);
    tsp->codes = cells;
    tsp->capacity = capacity;
}

void appendCode(TSP *tsp, int32_t code) {
    // Leaves `current` alone: the functions that start an operator set it, and qualifier or
    // modifier cells can be added without changing which operator counts as the latest.
    reserveCells(tsp, 1);
    tsp->codes[tsp->count].code = code;
    tsp->count++;
    tsp->codes[tsp->count].code = 0;
}

// The reference is good until the store next grows, so callers assign through it at once and do
// not keep it.
TCCODE &appendCell(TSP *tsp) {
    reserveCells(tsp, 1);
    TCCODE &cell = tsp->codes[tsp->count++];
    tsp->codes[tsp->count].code = 0;
    return cell;
}

// The code of the most recent operator, or 0 for an empty list.
int32_t currentCode(TSP *tsp) { return tsp->count == 0 ? 0 : NUM(*tsp->current); }

struct ScaleCode {
    uint64_t scale;
    int32_t code;
};
// Each code is 1006 plus an offset. Scale 0x2000000 adds 1 for const and 0x4000000 adds 2 for
// volatile; 0x1000000 adds 8 and moves to the codes 1014 to 1017 that functionFromCells reads as
// having an ellipsis. So 0x7000000 is 1006 + 8 + 3, or 1017.
constexpr ScaleCode Codes[] = {
    {0, 1006},         {0x2000000, 1007}, {0x4000000, 1008}, {0x6000000, 1009},
    {0x800000, 1010},  {0x2800000, 1011}, {0x4800000, 1012}, {0x6800000, 1013},
    {0x1000000, 1014}, {0x3000000, 1015}, {0x5000000, 1016}, {0x7000000, 1017},
};

struct ModifierRow {
    uint64_t spec;
    uint32_t modifier;
};
// SP_CDECL maps to 0, so it packs to the same word as no convention at all. The closure bit is the
// odd one out: functionFromCells removes it from the word and hands it on to the enclosing
// pointer.
constexpr ModifierRow Modifiers[] = {
    {SP_FASTCALL, 0x1},  {SP_STDCALL, 0x2}, {SP_MSFASTCALL, 0x4},      {SP_PASCAL, 0x8},
    {SP_MSRETURN, 0x10}, {SP_CDECL, 0},     {SP_CLOSURE, 0x80000000u},
};
constexpr uint32_t closureModifier = 0x80000000u;
constexpr uint32_t pascalModifier = 0x8;

struct Pair {
    uint64_t words;
    TPCODE type;
};
// The first row whose words are all present wins, so a combination has to stand above its own
// parts. `unsigned long` matches SP_LONG | SP_UNSIGNED and gives TP_ULONG; if the row for SP_LONG
// alone came earlier, the sign would be lost.
constexpr Pair Pairs[] = {
    {SP_CHAR | SP_SIGNED, TP_SCHAR},
    {SP_CHAR | SP_UNSIGNED, TP_UCHAR},
    {SP_CHAR, TP_CHAR},
    {SP_FLOAT | SP_COMPLEX, TP_CFLOAT},
    {SP_LONG | SP_DOUBLE | SP_COMPLEX, TP_CLDOUBLE},
    {SP_DOUBLE | SP_COMPLEX, TP_CDOUBLE},
    {SP_INT | SP_LONG | SP_SIGNED, TP_LONG},
    {SP_INT | SP_LONG | SP_UNSIGNED, TP_ULONG},
    {SP_LONG | SP_UNSIGNED, TP_ULONG},
    {SP_LONG | SP_SIGNED, TP_LONG},
    {SP_INT | SP_LONG, TP_LONG},
    {SP_LONG | SP_DOUBLE, TP_LDOUBLE},
    {SP_SHORT | SP_INT | SP_SIGNED, TP_SHORT},
    {SP_SHORT | SP_INT | SP_UNSIGNED, TP_USHORT},
    {SP_SHORT | SP_INT, TP_SHORT},
    {SP_SHORT | SP_SIGNED, TP_SHORT},
    {SP_SHORT | SP_UNSIGNED, TP_USHORT},
    {SP_SHORT, TP_SHORT},
    {SP_INT | SP_SIGNED, TP_INT},
    {SP_INT | SP_UNSIGNED, TP_UINT},
    {SP_LONG, TP_LONG},
    {SP_INT, TP_INT},
    {SP_SIGNED, TP_INT},
    {SP_UNSIGNED, TP_UINT},
    {SP_BOOL, TP_BOOL},
    {SP_WCHAR, TP_WCHAR},
    {SP_FLOAT, TP_FLOAT},
    {SP_DOUBLE, TP_DOUBLE},
    {SP_VOID, TP_VOID},
    {SP_CHAR16, TP_CHAR16},
    {SP_CHAR32, TP_CHAR32},
};

constexpr uint64_t basicTypeWords = SP_CHAR | SP_SHORT | SP_INT | SP_LONG | SP_SIGNED |
                                    SP_UNSIGNED | SP_FLOAT | SP_DOUBLE | SP_VOID | SP_WCHAR |
                                    SP_BOOL | SP_COMPLEX | SP_CHAR16 | SP_CHAR32;
constexpr uint64_t classKeys = SP_CLASS | SP_STRUCT | SP_UNION;

TypeElem *fundamental(TPCODE code) { return getFundamentalType(code); }

bool isVoid(TypeElem *t) { return t != nullptr && classVOID(Btype(t)); }
bool isReference(TypeElem *t) { return t != nullptr && classREFERENCE(Btype(t)); }
bool isFunction(TypeElem *t) { return t != nullptr && grpFUNC(Btype(t)); }
bool isBit(TypeElem *t) { return t != nullptr && grpBIT(Btype(t)); }

void invalidType(TypeElem *would) {
    MakeError(errorInvalidTypeSpecifier, nullptr,
              VerbalizeType(would, false, false, false).c_str());
}

// A pending __closure seen by an operator that cannot take one.
void clearPendingForReference(uint64_t &pending) {
    // Without __closure the remaining calling-convention bits are dropped here, so an operator
    // further out does not apply them.
    if ((pending & SP_CLOSURE) != 0)
        MakeError(errorClosureModifier, nullptr);
    else
        pending = 0;
}

} // namespace

// The list is forgotten rather than walked, so records handed out from now on are newly allocated
// until some are released again.
void InitTypes() { pool_type_specs = nullptr; }

TSP *EmptyType() {
    TSP *tsp = pool_type_specs;
    if (tsp != nullptr) {
        // The link must be read before `object` is reset below. A recycled record keeps its cell
        // store and its capacity, which may have grown beyond initialTypeCells.
        pool_type_specs = reinterpret_cast<TSP *>(tsp->object);
    } else {
        tsp = static_cast<TSP *>(Malloc(sizeof(TSP)));
        if (tsp == nullptr)
            FatalError(59);
        tsp->codes = nullptr;
        tsp->capacity = 0;
    }
    if (tsp->codes == nullptr) {
        tsp->codes = static_cast<TCCODE *>(Malloc(sizeof(TCCODE) * initialTypeCells));
        if (tsp->codes == nullptr)
            FatalError(59);
        tsp->capacity = initialTypeCells;
    }
    // A zero code and a zero count make the list empty whatever the previous declarator left in
    // the store.
    tsp->codes[0].code = 0;
    tsp->count = 0;
    tsp->current = tsp->codes;
    tsp->object = nullptr;
    tsp->nameNode = nullptr;
    tsp->qualifier = nullptr;
    tsp->pack = 0;
    tsp->attributes = nullptr;
    return tsp;
}

void DestroyTypeSpec(TSP *tsp) {
    if (tsp == nullptr)
        return;
    // Release a record once and do not use it afterwards. `object` is overwritten straight away,
    // and a second release in a row would link the record to itself, so that EmptyType handed it
    // to two declarators.
    tsp->object = reinterpret_cast<SmallObject *>(pool_type_specs);
    pool_type_specs = tsp;
}

uint32_t packTypeMods(uint64_t specs) {
    uint32_t mods = 0;
    for (const ModifierRow &row : Modifiers)
        if ((specs & row.spec) != 0)
            mods |= row.modifier;
    return mods;
}

// The object returned decides type identity, so code that names a class should come through here
// rather than call getClassType on whichever declaration it has found.
TypeElem *getClassBtypeEx(SmallObject *cls) {
    // A member template of a class made from a template is named as it stands; any other class
    // by the object that owns its definition.
    SmallObject *owner = getMembOwner(cls);
    if (isTemplate(cls) && owner != nullptr && getObMode(owner) == ObClass &&
        isClassByTemplate(owner))
        return getClassType(cls);
    SmallObject *real = getClassReal(cls);
    return getClassType(real != nullptr ? real : cls);
}

bool checkTemplateUsage(SmallObject *object) {
    // True means the use is fine. A template may be named bare while it is the current one, and
    // under feature 96 anywhere inside a template.
    if (object == nullptr || !isTemplate(object) || TemplateStack::IsCurrent(object) ||
        (getFeature(96) && TemplateStack::InTemplate()))
        return true;
    MakeError(errorTemplateWithoutInstantiating, nullptr,
              VerbalizeObjectName(object, true, false).c_str());
    return false;
}

bool checkTemplateUsage(TypeElem *type) {
    // Other passes, and a null type, count as fine, so callers that replace the type on false keep
    // what they had.
    if (PassNo1 != 1 || type == nullptr)
        return true;
    Btype b(type);
    TypeTag tag = NUM(b, true);
    if (tag == TT_CLASS || tag == TT_TEMPL_PAR)
        return checkTemplateUsage(OBJ(b));
    if (tag == TT_QUAL && isTemplateQual(type)) {
        MakeError(errorTemplateWithoutInstantiating, nullptr,
                  VerbalizeType(type, false, false, false).c_str());
        return false;
    }
    return true;
}

// Appends two cells, the code and the packed word. `current` still marks the operator before them,
// which lets MakePtrRef add modifiers and then test its operator against that earlier one.
TSP *addFunMods(uint64_t specs, TSP *tsp, bool after) {
    appendCode(tsp, after ? TC_MODS_AFTER : TC_MODS_BEFORE);
    NUM(appendCell(tsp)) = int32_t(packTypeMods(specs));
    return tsp;
}

void addQual(TCCODE code, TCCODE *&cursor, TSP *tsp) {
    // reserveCells may move the store, so the cursor is held as an offset and rebuilt. It is
    // expected at the end of the list; elsewhere it would overwrite a cell while the count still
    // grew. `code` comes by value and survives the move.
    int32_t offset = int32_t(cursor - tsp->codes);
    reserveCells(tsp, 1);
    cursor = tsp->codes + offset;
    *cursor++ = code;
    tsp->count++;
    tsp->codes[tsp->count].code = 0;
}

TSP *MakePtrRef(PtrRef ref, TSP *tsp, uint64_t funMods) {
    if (funMods != 0)
        addFunMods(funMods, tsp, true);
    // A later operator becomes the operand of the ones before it, so a reference arriving after a
    // pointer means a pointer to a reference. These pairs are refused now and the record keeps its
    // earlier operators; combinations that come from the base type are caught in add_mod.
    if (tsp->count != 0 && (ref.code == TC_LREF || ref.code == TC_RREF)) {
        int32_t current = currentCode(tsp);
        ErrorCode error = firstErrorCode;
        if (current == TC_LREF || current == TC_RREF)
            error = errorReferenceToReference;
        else if (current == TC_POINTER)
            error = errorPointerToReference;
        else if (current == TC_PTR_MEMBER)
            error = errorPointerToMemberOfReference;
        else if (isArrayCode(current))
            error = errorArrayOfReferences;
        if (error != firstErrorCode) {
            MakeError(error, nullptr);
            return tsp;
        }
    }
    // Room is taken before `current` is set. Should the cells below still outgrow it, reserveCells
    // moves `current` along.
    reserveCells(tsp, 8);
    tsp->current = tsp->codes + tsp->count;
    // Qualifiers go in front of their pointer because the first cell is the outermost: `int *const
    // p` is stored as TC_CONST, TC_POINTER and read as const applied to a pointer to int.
    if ((ref.cv & 1) != 0)
        appendCode(tsp, TC_CONST);
    if ((ref.cv & 2) != 0)
        appendCode(tsp, TC_VOLATILE);
    if ((ref.cv & 4) != 0)
        appendCode(tsp, TC_RESTRICT);
    // Attributes become cells in front of the pointer as well, so they apply to the pointer and
    // not to what it points at.
    for (Node *holder = ref.attributes; holder != nullptr; holder = Right(holder)) {
        Node *attribute = Down(holder) != nullptr ? Down(holder) : holder;
        if (Type(attribute) == N_ALIGNAS) {
            MakeError(errorAlignasNotAllowed, attribute);
            continue;
        }
        auto code = AttrCode(intptr_t(ReserveOffset(attribute)));
        if (code == AT_DSP) {
            appendCode(tsp, TC_DSP);
        } else if (code == AT_RISC) {
            appendCode(tsp, TC_RISC);
        } else if (code == AT_UNKNOWN) {
            appendCode(tsp, TC_ATTRIBUTE);
            NDE(appendCell(tsp)) = attribute;
        } else {
            MakeError(errorAttributeNotAllowed, attribute, AttrName(code));
        }
    }
    appendCode(tsp, ref.code);
    if (ref.code == TC_PTR_MEMBER)
        TYP(appendCell(tsp)) = ref.cls;
    setWasPtrToMemb(ref.code == TC_PTR_MEMBER ? 1 : 0);
    return tsp;
}

// Takes over `size`. A plain array needs just the number, so the tree is destroyed, as it is on
// the error return; dependent, new and variable arrays keep the node in their second cell. A
// missing bound is stored as 0.
TSP *MakeArray(int newArray, TSP *tsp, Node *size, uint64_t bracketQuals, int star) {
    setWasPtrToMemb(0);
    // An array that follows another array is an inner dimension, and the freedom of a new
    // expression to have a non-constant bound ends with the first one.
    int32_t current = currentCode(tsp);
    if (isArrayCode(current))
        newArray = 0;
    if (tsp->count != 0 && newArray == 0 && grpFUNCTION(current & ~functionCodeFlag)) {
        MakeError(errorFunctionReturnsArray, size);
        if (size != nullptr)
            DestroyTree(size, true);
        return tsp;
    }
    int32_t code = TC_ARRAY;
    int64_t value = 0;
    Node *keep = nullptr;
    if (size != nullptr) {
        switch (integralConstExpression(size, &value, false, nullptr)) {
        case ICE_CONSTANT:
            if (value < std::numeric_limits<int32_t>::min() ||
                value > std::numeric_limits<int32_t>::max())
                MakeError(errorArrayBoundTooBig, size);
            // After the report the low 32 bits are kept so that work can go on: 4294967299 is
            // reported and continues as 3.
            value = int32_t(uint32_t(uint64_t(value)));
            if (value == 0 && newArray == 0) {
                // Under feature 59 a zero bound is let through in a class on pass 1. Elsewhere it
                // is reported and becomes 1, so later steps see an array with an element.
                if (getFeature(59) && PassNo == 1 && CurrentClass() != nullptr) {
                } else {
                    MakeError(errorArrayWithoutElements, size);
                    value = 1;
                }
            }
            break;
        case ICE_DEPENDENT:
            code = newArray != 0 ? TC_ARRAY_NEW : TC_ARRAY_DEPENDENT;
            keep = size;
            bracketQuals = 0;
            break;
        default:
            // Feature 147 turns a non-constant bound into a variable array. Otherwise a new
            // expression keeps the node for its first dimension, and elsewhere the bound is an
            // error and becomes 1.
            if (getFeature(147)) {
                code = TC_ARRAY_VARIABLE;
                keep = size;
                TypeElem *sizeType = NType(size);
                if (sizeType != nullptr && !grpINTEGRAL(Btype(sizeType)))
                    MakeError(errorArraySizeNotInteger, size);
            } else if (newArray != 0) {
                code = TC_ARRAY_NEW;
                keep = size;
            } else {
                MakeError(errorConstantExpressionRequired, size);
                value = 1;
            }
            break;
        }
    } else if (star != 0) {
        code = TC_ARRAY_VARIABLE;
        SmallObject *owner = CurrentScope() != nullptr ? GetOwner(CurrentScope()) : nullptr;
        if (owner == nullptr || !(getObMode(owner) == ObFun || getObMode(owner) == ObFunMemb))
            MakeError(errorStarOutsidePrototype, nullptr);
    }
    // Looks at the number only when there is one. `int a[][3]` passes because the empty bound
    // comes first, while `int a[3][]` finds an array before it, is reported and gets 1. A negative
    // bound also becomes 1.
    if (code != TC_ARRAY_VARIABLE && keep == nullptr) {
        if (value == 0 && current == TC_LREF) {
            MakeError(errorReferenceToZeroSizedArray, size);
            value = 1;
        } else if (value == 0 && isArrayCode(current) && tsp->count != 0) {
            MakeError(errorMissingArrayDimension, size);
            value = 1;
        } else if (value < 0) {
            MakeError(errorNegativeArraySize, size, long(value));
            value = 1;
        }
    }
    constexpr uint64_t quals[] = {SP_CONST, SP_VOLATILE, SP_RESTRICT, SP_STATIC};
    // Relies on TC_CONST, TC_VOLATILE, TC_RESTRICT and TC_STATIC being consecutive in the order of
    // `quals`. Index 2, SP_RESTRICT, gives TC_CONST + 2.
    for (int i = 0; i < 4; ++i)
        if ((bracketQuals & quals[i]) != 0)
            appendCode(tsp, TC_CONST + i);
    reserveCells(tsp, 2);
    tsp->current = tsp->codes + tsp->count;
    appendCode(tsp, code);
    if (code == TC_ARRAY) {
        SIZ(appendCell(tsp)) = int32_t(value);
        if (size != nullptr)
            DestroyTree(size, true);
    } else {
        NDE(appendCell(tsp)) = keep;
    }
    return tsp;
}

TSP *MakeFunction(TSP *tsp, BlockTables *params, uint64_t scale, int count, RefQualE refQual,
                  Node *exceptions, TypeElem *trailing) {
    setWasPtrToMemb(0);
    int32_t code = 0;
    for (const ScaleCode &row : Codes)
        if (row.scale == scale)
            code = row.code;
    // A scale without a row is an internal error; a plain function code lets the declarator go on.
    if (code == 0) {
        InternalErrorIn(nullptr, "illegal function scale", "MakeFunction");
        code = TC_FUNCTION;
    }
    if (tsp->count != 0) {
        int32_t current = currentCode(tsp);
        // A function code carries the flag of a trailing return type.
        if (grpFUNCTION(current & ~functionCodeFlag)) {
            // The record is returned without the new operator, so the declarator keeps its first
            // function. A function as the element of a fixed array is treated the same way below.
            MakeError(errorFunctionReturnsFunction, nullptr);
            return tsp;
        }
        if (current == TC_ARRAY) {
            MakeError(errorFunctionArrayElement, nullptr);
            return tsp;
        }
    }
    reserveCells(tsp, 5);
    tsp->current = tsp->codes + tsp->count;
    appendCode(tsp, trailing != nullptr ? code | functionCodeFlag : code);
    // This order is read back by functionFromCells as fun[0] to fun[3], and MakeTypeChain takes
    // the trailing type from current[4]. A cell added in between means changing those readers and
    // codeCells together.
    BLK(appendCell(tsp)) = params;
    // Count and ref-qualifier share one number. Two parameters with a qualifier of value 1 give 2
    // + 65536 = 65538, whose low 16 bits are 2 and high bits 1.
    NUM(appendCell(tsp)) = count + int32_t(refQual) * 65536;
    NDE(appendCell(tsp)) = exceptions;
    if (trailing != nullptr)
        TYP(appendCell(tsp)) = trailing;
    if (getFeature(44))
        reshuffleParameters(count, params);
    return tsp;
}

void reshuffleParameters(int, BlockTables *block) {
    if (block == nullptr)
        return;
    int size = GiveBlockSize(block);
    // A stable split: parameters move to the front and the rest follow, each group in its old
    // order. A block holding X, a, Y, b, with a and b the parameters, becomes a, b, X, Y. Nothing
    // is added or removed, so the block keeps its size.
    std::vector<SmallObject *> parameters, others;
    for (int i = 0; i < size; ++i) {
        SmallObject *o = GiveObjectByNum(i, block);
        (o != nullptr && getObMode(o) == ObFormPar ? parameters : others).push_back(o);
    }
    parameters.insert(parameters.end(), others.begin(), others.end());
    for (int i = 0; i < size; ++i)
        SetObjectByNum(i, block, parameters[size_t(i)]);
}

TSP *MakeBitField(TSP *tsp, Node *width) {
    int64_t value = 0;
    Node *expression = nullptr;
    // The declarator's own object: a width expression that a syntax error cut short may have
    // left another object reserved after it in the block.
    SmallObject *object = tsp != nullptr && tsp->object != nullptr ? tsp->object : CurrentObject();
    switch (integralConstExpression(width, &value, false, nullptr)) {
    case ICE_CONSTANT:
        // A width of zero is allowed for an unnamed field and refused for a named one. A refused
        // width continues as 0.
        if (value < 0 || (value == 0 && object != nullptr && getObXIdent(object) != nullptr)) {
            MakeError(errorBitFieldSize, width, int(value));
            value = 0;
        }
        break;
    case ICE_DEPENDENT:
        // The expression is kept on the object, with size 0 until it can be evaluated. A constant
        // width stores null there, so the expression tells the two cases apart.
        expression = width;
        value = 0;
        break;
    default:
        MakeError(errorBitFieldConstant, width);
        value = 0;
        break;
    }
    if (object != nullptr) {
        setObMode(object, ObBitField);
        setBitFieldExpr(object, expression);
        // The stored width has 16 bits: a wider one stays too wide, so that the layout reports
        // it, instead of wrapping to a small width.
        setBitFieldSize(object, int(std::min<int64_t>(value, 0xFFFF)));
    }
    return tsp;
}

void codeAddFunC(TCCODE *cell) {
    int32_t code = NUMF(*cell);
    if (code < 1006 || code > 1017)
        return;
    // Even offsets from 1006 are the codes without const, so adding 1 adds it: 1008, volatile,
    // becomes 1009, const volatile. Odd ones already have it and stay. Adding 1 to an even number
    // carries into no higher bit, so a trailing-return flag survives.
    if ((code - 1006) % 2 == 0)
        NUM(*cell) += 1;
}

bool trailingReturnTypeDeclarator(TSP *tsp) {
    if (tsp->count == 0)
        return false;
    // Looks at the latest operator, the one applied directly to the base type. That is why
    // MakeTypeChain can use the trailing type as the base.
    int32_t code = NUM(*tsp->current);
    return (code & functionCodeFlag) != 0 && grpFUNCTION(code & ~functionCodeFlag);
}

void CheckMemberFunction(TCCODE *current) {
    // Feature 0 and the old-style option turn the error into a warning; the message depends on
    // whether the member is a function.
    bool warn = getFeature(0) || optOldStyle();
    ErrorCode code = grpFUNCTION(NUMF(*current)) ? errorMemberFunctionWithoutSpecifier
                                                 : errorMemberWithoutSpecifier;
    if (warn)
        MakeWarning(code, nullptr);
    else
        MakeError(code, nullptr);
}

bool checkFunForQualifiers(TypeElem *type, bool report) {
    // A cv- or ref-qualified function type may not be pointed or referred to. The result tells
    // whether a qualifier was found, also when `report` is false and nothing is said.
    if (!isFunction(type))
        return false;
    Btype f(type);
    if (getFunC(f) || getFunV(f)) {
        if (report)
            MakeError(errorCvNonMemberFunction, nullptr);
        return true;
    }
    if (getFunRef(f) != RQ_NONE) {
        if (report)
            MakeError(errorNonMemberRefQualifier, nullptr);
        return true;
    }
    return false;
}

bool checkArrayForQualifiers(TypeElem *type) {
    // Active under feature 148 only. add_mod calls it for the element of a new array, where a
    // qualified inner array would be `int a[3][const 4]`.
    if (!getFeature(148) || type == nullptr || !isArray(Btype(type)))
        return false;
    if (getQuals(type) == 0)
        return false;
    MakeError(errorArrayQualifiers, nullptr);
    return true;
}

// Returns a type that can stand as a function's result. A function becomes a pointer to it and an
// array a pointer to its element, as decay would give, so a bad declaration still yields a usable
// function type. An abstract class is reported but kept.
TypeElem *checkFunctionType(TypeElem *ret, Node *at) {
    if (ret == nullptr)
        return ret;
    Btype b(ret);
    if (classCLASS(b)) {
        SmallObject *cls = OBJ(b);
        if (cls != nullptr && getObMode(cls) == ObClass && getClassAbstract(cls))
            MakeError(errorReturnsAbstractType, at,
                      VerbalizeType(ret, false, false, false).c_str());
    }
    if (grpFUNC(b)) {
        MakeError(errorFunctionReturnsFunction, at);
        return addPtr(ret);
    }
    if (grpARRAY(b)) {
        MakeError(errorFunctionReturnsArray, at);
        return addPtr(static_cast<TypeWithBase *>(static_cast<TypeElem *>(b))->base);
    }
    // Qualifiers on a result matter for classes, and a template parameter or dependent type may
    // turn out to be one, so the warning is held back for those.
    if (getQuals(ret) != 0 && !classCLASS(b) && NUM(b, false) != TT_TEMPL_PAR &&
        NUM(b, false) != TT_INST && NUM(b, false) != TT_QUAL)
        MakeWarning(warningReturnQualifiersIgnored, at);
    return ret;
}

// Returns n slots that run parallel to the parameter types, with null where a parameter has no
// default, or null when none has one. `first` skips the leading entry that functionFromCells does
// not count.
Node **collect_defaults(BlockTables *block, int n, int first) {
    if (block == nullptr || n <= 0)
        return nullptr;
    auto **defaults = static_cast<Node **>(Malloc(sizeof(Node *) * size_t(n)));
    bool any = false;
    int k = 0;
    for (int i = first; k < n && i < GiveBlockSize(block); ++i) {
        SmallObject *o = GiveObjectByNum(i, block);
        if (o == nullptr || getObMode(o) != ObFormPar)
            continue;
        defaults[k] = getFormParThunk(o);
        any = any || defaults[k] != nullptr;
        ++k;
    }
    for (; k < n; ++k)
        defaults[k] = nullptr;
    if (!any) {
        Free(defaults);
        return nullptr;
    }
    return defaults;
}

TypeElem *add_cv_array(TypeElem *type, bool addConst, bool addVolatile) {
    if (type == nullptr)
        return type;
    Btype b(type);
    // Qualifiers on an array belong to its elements, so they are pushed down and the array rebuilt
    // around them: const on `int[2][3]` gives two arrays of three const int. The array's own
    // qualifiers are put back afterwards.
    if (NUM(b, false) == TT_ARRAY) {
        auto *array = static_cast<ArrayType *>(static_cast<TypeElem *>(b));
        TypeElem *elem = add_cv_array(array->base, addConst, addVolatile);
        Btype rebuilt =
            array->dim != nullptr ? addArray(elem, array->dim) : addArray(elem, array->count);
        return addQuals(rebuilt, getQuals(type));
    }
    if (addConst)
        type = IRI::addConst(type);
    if (addVolatile)
        type = addVolat(type);
    return type;
}

namespace {

// The operand of the operator at cell: the type built from the rest of the list.
TypeElem *inner(TCCODE *cell, TCCODE *end, TypeElem *base, uint64_t &pending, bool keepLinkage) {
    // Steps over the operator's own cells. checkedInner passes false for keepLinkage, so a
    // function below a pointer, reference, array or qualifier gets the default linkage when it has
    // none.
    return add_mod(cell + codeCells(NUM(*cell)), end, base, pending, keepLinkage);
}

// The operand of a derived type, checked for a template named without its arguments.
TypeElem *checkedInner(TCCODE *cell, TCCODE *end, TypeElem *base, uint64_t &pending) {
    TypeElem *in = inner(cell, end, base, pending, false);
    // Reported once; int stands for the template, as for a function's result.
    return checkTemplateUsage(in) ? in : static_cast<TypeElem *>(getFundamentalType(TP_INT));
}

// Error 681: an array of a class that holds a zero-size array, where such arrays are allowed.
void checkZeroSizeElement(TypeElem *element) {
    if (!getFeature(59) || getFeature(159) || element == nullptr || !classCLASS(Btype(element)))
        return;
    SmallObject *cls = OBJ(Btype(element));
    if (cls != nullptr && getObMode(cls) == ObClass && getClassUnsized(cls))
        MakeError(errorArrayOfZeroSizeClass, nullptr);
}

TypeElem *functionFromCells(TCCODE *fun, TypeElem *ret, uint64_t &pending, bool keepLinkage,
                            uint32_t mods) {
    int32_t code = NUMF(fun[0]);
    BlockTables *block = BLK(fun[1]);
    uint32_t word = uint32_t(NUM(fun[2]));
    // Undoes the packing in MakeFunction: the low 16 bits hold the count, taken modulo 1000, and
    // the rest the ref-qualifier.
    int n = int(word & 0xffff) % 1000;
    auto ref = RefQualE(word >> 16);
    Node *exceptions = NDE(fun[3]);
    int first = 0;
    if (block != nullptr && n > 0) {
        SmallObject *o = GiveObjectByNum(0, block);
        // An unnamed first entry without a type is no parameter; it is left out of the count and
        // the scan starts behind it.
        if (o != nullptr && getObXIdent(o) == nullptr && getObMode(o) == ObFormPar &&
            getFormParType(o) == nullptr) {
            first = 1;
            --n;
        }
    }
    // At least one slot is allocated, so a function without parameters still has a valid array.
    // The steps below can only lower n, so the slots suffice.
    auto *pars = static_cast<Btype *>(Malloc(sizeof(Btype) * size_t(n > 0 ? n : 1)));
    std::vector<SmallObject *> objects;
    for (int i = first; block != nullptr && int(objects.size()) < n && i < GiveBlockSize(block);
         ++i) {
        // Other objects in the block are skipped, and n becomes the number of parameters found, in
        // case the block holds fewer than the count says.
        SmallObject *o = GiveObjectByNum(i, block);
        if (o != nullptr && getObMode(o) == ObFormPar)
            objects.push_back(o);
    }
    n = int(objects.size());
    bool ellipsis = code >= 1014 && code <= 1017;
    int k = 0;
    for (int i = 0; i < n; ++i) {
        SmallObject *o = objects[size_t(i)];
        TypeElem *type = getFormParType(o);
        if (getFormParPack(o)) {
            // A function template's parameters are read before the function is linked to
            // its header, so the open header counts as well.
            const bool inTemplate = isInTemplate(o) || TemplateStack::InTemplate();
            if (inTemplate && type != nullptr && checkPackExpansion(type)) {
                type = addPack(type, 0);
            } else {
                // Outside a template nothing can expand: an unnamed last pack is an ellipsis.
                setFormParPack(o, false);
                // The entry is skipped rather than stored, so k falls one behind i and n is
                // corrected after the loop. `f(int, ...)` and a last unnamed pack outside a
                // template thus end in the same form.
                if (i == n - 1 && getObXIdent(o) == nullptr) {
                    ellipsis = true;
                    continue;
                }
                MakeError(errorParameterPackWithoutPack, nullptr);
            }
        }
        pars[k++] = Btype(type);
    }
    n = k;
    // Within each group of four codes the offset holds const as 1 and volatile as 2, so 1013 is
    // both and 1016 is volatile with an ellipsis.
    bool isConst = code == 1007 || code == 1009 || code == 1011 || code == 1013 || code == 1015 ||
                   code == 1017;
    bool isVolatile = code == 1008 || code == 1009 || code == 1012 || code == 1013 ||
                      code == 1016 || code == 1017;
    // Feature 23 forces C linkage. Otherwise the enclosing extern specification decides, and the
    // default fills in when there is none, unless the caller asked to keep it open.
    Linkage linkage = getFeature(23) ? LK_C : Linkage(ExternSpec());
    if (linkage == LK_NONE && !keepLinkage)
        linkage = Linkage(getDefaultLinkage());
    // __closure belongs to the pointer and not to the function type. It goes out through
    // `pending`, and the TC_POINTER case of add_mod around this function takes it: the cells
    // TC_POINTER, TC_MODS_BEFORE with closure, function give a closure type.
    if ((mods & closureModifier) != 0)
        pending = SP_CLOSURE;
    Node **defaults = collect_defaults(block, n, first);
    return addFunType(n, ret, pars, defaults, ellipsis, isConst, isVolatile, linkage,
                      mods & ~closureModifier, ref, exceptions);
}

} // namespace

TypeElem *CorrectFunctionTypes(TCCODE *fun, TCCODE *end, TypeElem *base, uint64_t &pending,
                               bool keepLinkage, uint32_t mods) {
    TCCODE *next = fun + codeCells(NUM(*fun));
    // A modifier word directly behind the function replaces the one passed in from in front of it.
    if (next < end && NUM(*next) == TC_MODS_AFTER) {
        mods = uint32_t(NUM(next[1]));
        next += 2;
    }
    // The result is built first, with `pending` still set. In a function returning a pointer to a
    // function, the inner function therefore takes the calling convention of the specifiers, and
    // the outer one finds nothing left.
    TypeElem *ret = add_mod(next, end, base, pending, false);
    // A class template named without arguments as the result stands as int once reported: no
    // call then works on an object of the template itself.
    if (!checkTemplateUsage(ret))
        ret = getFundamentalType(TP_INT);
    mods |= packTypeMods(pending & (SP_CALLING_CONVENTIONS | SP_MSRETURN | SP_CLOSURE));
    // The conventions are now used up. functionFromCells may set `pending` again, but only to
    // SP_CLOSURE.
    pending = 0;
    ret = checkFunctionType(ret, nullptr);
    // An unnamed function that only owned the prototype scope stands for nothing once the type
    // is made.
    BlockTables *prototype = BLK(fun[1]);
    SmallObject *owner = prototype != nullptr ? GetOwner(prototype) : nullptr;
    if (owner != nullptr && owner->ident == nullptr &&
        (owner->kind == ObFun || owner->kind == ObFunMemb || owner->kind == ObFunConv)) {
        setForward(owner, 0);
        setObMode(owner, ObNone);
        setNoneOrigin(owner, nullptr);
    }
    return functionFromCells(fun, ret, pending, keepLinkage, mods);
}

// Applies the operators from `from` up to `end`, the first being the outermost. With TC_ARRAY 3,
// TC_POINTER and base int, the recursion makes pointer to int first and then an array of three of
// them. On an error the operand is usually returned, so the failing operator is dropped and the
// type stays usable.
TypeElem *add_mod(TCCODE *from, TCCODE *end, TypeElem *base, uint64_t &pending, bool keepLinkage) {
    if (from >= end)
        return base;
    int32_t code = NUM(*from);
    if (grpFUNCTION(code & ~functionCodeFlag))
        return CorrectFunctionTypes(from, end, base, pending, keepLinkage, 0);
    TypeElem *in = nullptr;
    TypeElem *result = nullptr;
    switch (code) {
    case TC_MODS_BEFORE: {
        // Modifiers in front must be followed at once by a function, to which they are passed.
        // Otherwise they are reported and skipped.
        TCCODE *fun = from + 2;
        if (fun < end && grpFUNCTION(NUMF(*fun)))
            return CorrectFunctionTypes(fun, end, base, pending, keepLinkage,
                                        uint32_t(NUM(from[1])));
        MakeError(errorFunctionModifiers, nullptr);
        return add_mod(fun, end, base, pending, keepLinkage);
    }
    case TC_MODS_AFTER:
        // Reached when no function stood before these modifiers, since CorrectFunctionTypes
        // consumes them otherwise. The pascal bit alone is tolerated.
        if ((uint32_t(NUM(from[1])) & ~pascalModifier) != 0)
            MakeError(errorFunctionModifiers, nullptr);
        return add_mod(from + 2, end, base, pending, keepLinkage);
    case TC_ARRAY:
    case TC_ARRAY_NEW:
    case TC_ARRAY_DEPENDENT:
    case TC_ARRAY_VARIABLE: {
        in = checkedInner(from, end, base, pending);
        if (code != TC_ARRAY_NEW)
            checkArrayForQualifiers(in);
        if (isBit(in)) {
            MakeError(errorIncorrectType, nullptr);
            return in;
        }
        if (code == TC_ARRAY) {
            result = addArray(in, SIZ(from[1]));
            // An array whose size in bits a size cannot hold.
            int32_t ir = 0, bits = 0, alignment = 0;
            // The product is formed in 64 bits. With 32-bit elements, 100000000 of them make
            // 3200000000 bits, above 2147483647, and are reported; the array type is kept all the
            // same.
            if (SIZ(from[1]) > 0 && get_sizes(in, &ir, &bits, &alignment, nullptr, nullptr) == 1 &&
                bits > 0 && int64_t(bits) * SIZ(from[1]) > std::numeric_limits<int32_t>::max())
                MakeError(errorArrayBoundTooBig, nullptr);
        } else if (code == TC_ARRAY_NEW)
            result = addArrayNewType(in, NDE(from[1]));
        else if (code == TC_ARRAY_DEPENDENT)
            result = addArrayPreType(in, NDE(from[1]), nullptr);
        else
            result = addArray(in, NDE(from[1]));
        // The array was built first because the message has to spell out the type that would have
        // resulted.
        if (isReference(in) || isVoid(in)) {
            invalidType(result);
            return in;
        }
        if (code != TC_ARRAY_VARIABLE)
            checkZeroSizeElement(in);
        return result;
    }
    case TC_CONST:
    case TC_VOLATILE:
    case TC_RESTRICT:
    case TC_STATIC:
        in = checkedInner(from, end, base, pending);
        // `code <= TC_VOLATILE` picks const and volatile, and so depends on restrict and static
        // having higher codes.
        if (isFunction(in) && code <= TC_VOLATILE) {
            invalidType(code == TC_CONST ? addConst(in) : addVolat(in));
            return in;
        }
        if (isReference(in) && code <= TC_VOLATILE) {
            invalidType(code == TC_CONST ? addConst(in) : addVolat(in));
            return in;
        }
        if (code == TC_CONST)
            return addConst(in);
        if (code == TC_VOLATILE)
            return addVolat(in);
        if (code == TC_RESTRICT)
            return addRestrict(in);
        return addStatic(in);
    case TC_PTR_MEMBER: {
        in = checkedInner(from, end, base, pending);
        // A pointer to member cannot take a __closure, nor can the references below.
        clearPendingForReference(pending);
        TypeElem *cls = TYP(from[1]);
        if (isBit(in) || cls == nullptr) {
            MakeError(errorIncorrectType, nullptr);
            return in;
        }
        result = addPtrMemb(in, cls, nullptr);
        if (isReference(in) || isVoid(in)) {
            invalidType(result);
            return in;
        }
        return result;
    }
    case TC_LREF:
    case TC_RREF:
        in = checkedInner(from, end, base, pending);
        checkFunForQualifiers(in, true);
        clearPendingForReference(pending);
        result = code == TC_LREF ? addRef(in) : addRRef(in);
        if (isVoid(in)) {
            invalidType(result);
            return in;
        }
        return result;
    case TC_POINTER:
        in = checkedInner(from, end, base, pending);
        checkFunForQualifiers(in, true);
        if (isBit(in)) {
            MakeError(errorIncorrectType, nullptr);
            return in;
        }
        // Cleared before the test, so a __closure is used or reported once. A template parameter
        // or qualified dependent type is accepted because it may turn out to be a function; after
        // an error a plain pointer is made.
        if ((pending & SP_CLOSURE) != 0) {
            TypeTag tag = NUM(Btype(in), false);
            pending = 0;
            if (tag == TT_FUNC || tag == TT_TEMPL_PAR || tag == TT_QUAL)
                return addClos(in);
            MakeError(errorClosureModifier, nullptr);
        }
        result = addPtr(in);
        if (isReference(in)) {
            invalidType(result);
            return in;
        }
        return result;
    case TC_DSP:
    case TC_RISC:
        in = inner(from, end, base, pending, keepLinkage);
        return getMemSpecType(in, code == TC_DSP ? MS_DSP : MemSpec(16));
    case TC_ATTRIBUTE: {
        in = inner(from, end, base, pending, keepLinkage);
        Node *attribute = NDE(from[1]);
        const char *name = "";
        if (attribute != nullptr && Semantic(attribute) != nullptr)
            name = static_cast<const char *>(Semantic(attribute));
        return addUnknownAttribute(in, name);
    }
    default:
        InternalErrorIn(nullptr, "unknown declarator code", "add_mod");
        // Moves on by a single cell, since the size of an unknown operator cannot be known.
        return add_mod(from + 1, end, base, pending, keepLinkage);
    }
}

namespace {

// The type the specifiers name before the declarator is applied, or null when none is given.
TypeElem *specifiedType(Specs &specs) {
    uint64_t bits = specs.bits;
    // Both tests come before the table, which has no row for long long and would read SP_BOOL with
    // SP_DTOR as plain bool.
    if (AllIn(bits, SP_LONG_LONG))
        return fundamental(IsIn(bits, SP_UNSIGNED) ? TP_ULLONG : TP_LLONG);
    if (AllIn(bits, SP_BOOL | SP_DTOR))
        return fundamental(TP_BIT);
    // A record that defines a class or enumeration holds that object, whatever else it names.
    if (IsIn(bits, SP_DECLTYPE) && !IsIn(bits, SP_DEFINES_TYPE))
        return static_cast<TypeElem *>(specs.typeObject);
    if (IsIn(bits, basicTypeWords))
        for (const Pair &row : Pairs)
            if (AllIn(bits, row.words))
                return fundamental(row.type);
    return nullptr;
}

TypeElem *namedType(Specs &specs) {
    uint64_t bits = specs.bits;
    auto *object = static_cast<SmallObject *>(specs.typeObject);
    if (IsIn(bits, SP_AUTO_TYPE)) {
        // The typedef must be one that createAutoType made, since its parameter type is the auto
        // type. Another object here means auto was not permitted in this place, and int stands in.
        if (object == nullptr || getObMode(object) != ObTypedef || !getTypedefAuto(object)) {
            MakeError(errorAutoNotAllowed, nullptr);
            return fundamental(TP_INT);
        }
        return getTypedefParType(object);
    }
    if (IsIn(bits, SP_USER_TYPE) && object != nullptr) {
        object = PassAccmods(object);
        TypeElem *type = nullptr;
        bool autoTypedef = getObMode(object) == ObTypedef && getTypedefAuto(object);
        if (getObMode(object) == ObTypedef && !autoTypedef && !isTemplate(object))
            type = getTypedefType(object);
        else if (getObMode(object) == ObAcc)
            type = getAccType(object);
        // A name of a template, other than a member of the class being defined, stays dependent
        // where dialect feature 96 lets templates be parsed loosely.
        bool looseTemplate =
            getFeature(96) && isInTemplate(object) && getMembOwner(object) != CurrentClass();
        if (type == nullptr || looseTemplate)
            type = autoTypedef ? getTypedefParType(object) : getTypeType(object);
        return type;
    }
    // A template-id's record holds its type; the record of a class body named by one (a partial
    // specialisation) holds the class.
    if (IsIn(bits, SP_TEMPLATE_INST) && !IsIn(bits, SP_DEFINES_TYPE)) {
        auto *type = static_cast<TypeElem *>(specs.typeObject);
        // The type is taken out of the record. A caller that needs it again has to keep its own
        // copy of the specifiers, as MakeTypeId does by taking them by value.
        specs.typeObject = nullptr;
        return type;
    }
    if (IsIn(bits, classKeys))
        return object != nullptr ? getClassBtypeEx(object) : fundamental(TP_INT);
    if (IsIn(bits, SP_ENUM) && object != nullptr)
        return getEnumType(object);
    return nullptr;
}

} // namespace

// Order matters here: the base type is found, then qualified, then given its memory space, and the
// declarator comes last, so that `const int *p` qualifies the int and not the pointer. Returns
// null only for a trailing return type that is itself null.
TypeElem *MakeTypeChain(Specs &specs, TSP *tsp, bool keepLinkage, bool typeMayBeMissing) {
    uint64_t bits = specs.bits;
    TypeElem *type = specifiedType(specs);
    // The specifiers' list is shared by every declarator of the declaration, so the two lists
    // are evaluated in place rather than joined.
    for (Node *list : {specs.attributes, tsp->attributes})
        if (list != nullptr)
            if (Node *alignas_ = mergeSublists(list, N_ALIGNAS))
                processAlignas(alignas_);
    if (trailingReturnTypeDeclarator(tsp)) {
        // A trailing type needs plain auto in front: `const auto f() -> int` and `int f() -> int`
        // are both reported. The trailing type then replaces whatever the specifiers named.
        if (!IsIn(bits, SP_AUTO_TYPE) ||
            IsIn(bits, SP_CONST | SP_VOLATILE | basicTypeWords | classKeys))
            MakeError(errorTrailingReturnNotAuto, nullptr);
        type = TYP(tsp->current[4]);
        if (type == nullptr)
            return nullptr;
    }
    if (type == nullptr)
        type = namedType(specs);
    if (type == nullptr) {
        // Constructors, destructors, operator names and declarators without an object may lack a
        // type. Elsewhere it is an error, a warning in old style, or nothing under feature 0, and
        // int is assumed in each case.
        bool exempt = IsIn(bits, SP_CTOR | SP_DTOR) || tsp->object == nullptr ||
                      getObXIdent(tsp->object) == NameOperator;
        if (!typeMayBeMissing && !exempt && !getFeature(0)) {
            const char *name = tsp->object != nullptr && getObXIdent(tsp->object) != nullptr
                                   ? getObXIdent(tsp->object)->text
                                   : "????";
            if (optOldStyle())
                MakeWarning(errorNoTypeSpecified, nullptr, name);
            else
                MakeError(errorNoTypeSpecified, nullptr, name);
        }
        type = fundamental(TP_INT);
    }
    bool wantConst = IsIn(bits, SP_CONST), wantVolatile = IsIn(bits, SP_VOLATILE);
    if (wantConst || wantVolatile) {
        if (getFeature(46)) {
            if (wantConst && isConstEx(type))
                MakeError(errorDuplicateSpecifier, nullptr, "const");
            if (wantVolatile && isVolatEx(type))
                MakeError(errorDuplicateSpecifier, nullptr, "volatile");
        }
        TypeElem *qualified = add_cv_array(type, wantConst, wantVolatile);
        // A function type cannot be qualified: the would-be type is shown in the message and the
        // unqualified one carried on.
        if (isFunction(type))
            invalidType(qualified);
        else
            type = qualified;
    }
    if (IsIn(bits, SP_RESTRICT))
        MakeError(errorRestrictNotPointer, nullptr);
    if (specs.memorySpace != MS_NONE) {
        // The declaration's own space replaces one the type already had (a typedef's).
        if (grpMEMSPEC(type))
            type = skipMemSpec(type);
        if (isBit(type))
            MakeError(errorMemspecUsage, nullptr);
        else
            type = getMemSpecType(type, specs.memorySpace);
    }
    if (isBit(type))
        type = addVolat(type);
    // Starts with the full specifier word, of which the operators use the calling conventions and
    // __closure. A __closure left at the end found no pointer to take it, as with `int __closure
    // x`.
    uint64_t pending = bits;
    type = add_mod(tsp->codes, tsp->codes + tsp->count, type, pending, keepLinkage);
    if ((pending & SP_CLOSURE) != 0)
        MakeError(errorClosureModifier, nullptr);
    if (tsp->pack != 0 && checkPackExpansion(type))
        type = addPack(type, 0);
    return type;
}

namespace {

// The specifiers a type-id may not have, by context 1..8: parameter declaration, type specifiers
// in `using`, type-id, conversion function name, exception declaration, new expression, `.` and
// `->` operand.
struct ContextErrors {
    ErrorCode staticExtern, typedef_, friendInlineVirtual;
};
constexpr ContextErrors typeIdContextErrors[] = {
    {errorStaticExternInParameter, errorTypedefInParameter, errorFriendInlineVirtualInParameter},
    {errorStaticExternInUsing, errorTypedefInUsing, errorFriendInlineVirtualInUsing},
    {errorStaticExternInTypeId, errorTypedefInTypeId, errorFriendInlineVirtualInTypeId},
    {errorStaticExternInConversionName, errorTypedefInConversionName,
     errorFriendInlineVirtualInConversionName},
    {errorStaticExternInExceptionDecl, errorTypedefInExceptionDecl,
     errorFriendInlineVirtualInExceptionDecl},
    {errorStaticExternInNew, errorTypedefInNew, errorFriendInlineVirtualInNew},
    {errorStaticExternInDot, errorTypedefInDot, errorFriendInlineVirtualInDot},
    {errorStaticExternInArrow, errorTypedefInArrow, errorFriendInlineVirtualInArrow},
};

} // namespace

TypeElem *MakeTypeId(int context, Specs specs, TSP *tsp, bool checkTemplate) {
    uint64_t bits = specs.bits;
    // The definition is refused only while the token layer reports a new expression in progress;
    // without the hook the test is skipped.
    if (IsIn(bits, SP_DEFINES_TYPE) && tokenLayerHooks.newState != nullptr &&
        tokenLayerHooks.newState() != 0) {
        MakeError(errorTypeDefinitionNotAllowed, nullptr);
        return nullptr;
    }
    // Rows count from 0 and contexts from 1, so context 3, a type-id, reads row 2. A context
    // outside 1 to 8 skips these checks.
    if (context >= 1 && context <= 8) {
        const ContextErrors &errors = typeIdContextErrors[context - 1];
        if (IsIn(bits, SP_STATIC | SP_EXTERN))
            MakeError(errors.staticExtern, nullptr, "");
        if (IsIn(bits, SP_TYPEDEF))
            MakeError(errors.typedef_, nullptr, "");
        if (IsIn(bits, SP_FRIEND | SP_INLINE | SP_VIRTUAL))
            MakeError(errors.friendInlineVirtual, nullptr, "");
    }
    if (IsIn(bits, SP_MUTABLE))
        MakeError(errorMutableOutsideClass, nullptr);
    TypeElem *type = MakeTypeChain(specs, tsp, false, false);
    if (checkTemplate && type != nullptr)
        checkTemplateUsage(type);
    // The record goes back with its code array, which the next EmptyType reuses: the type built
    // holds none of its cells.
    DestroyTypeSpec(tsp);
    return type;
}

} // namespace QOR::FEC

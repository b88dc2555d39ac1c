// Target sizes, alignments and precisions of types.
//
// The measures of the fundamental and pointer types are read once per compilation from the
// types description of each kernel into rows of three columns, in bits. A type is measured in
// the DSP column when the target has more than one kernel and the type lies in DSP memory, else
// in the ordinary column; what reaches the language is divided by the width of the column's
// addressable unit.

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/base/kernel/Options.h"
#include "compiler/base/numeric/x64.h"
#include "compiler/front/semantics/ClassLayout.h"
#include "compiler/front/semantics/Semantics.h"
#include "compiler/front/semantics/Types2.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TTT.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"
#include "compiler/tree/TypesDescription.h"
#include "compiler/tree/Verbalize.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>

namespace QOR::FEC {

using namespace IRI;

#define TYPE_SIZE_ROW(code, name) SizeRow SZ##name, AL##name, PREC##name;
#include "compiler/front/semantics/TypeSizes.def"
#undef TYPE_SIZE_ROW
SizeRow SZBYTE;
SizeRow SZVARPOINT, ALVARPOINT, PRECVARPOINT;
SizeRow SZFUNPOINT, ALFUNPOINT, PRECFUNPOINT;
SizeRow CHARUNDER, WCHARUNDER, CHAR16UNDER, CHAR32UNDER;
SizeRow WCHAR_TYPE;

TypeElem *size_t_type = nullptr;
TypeElem *ptrdiff_t_type = nullptr;
TypeElem *usualNewType = nullptr;
TypeElem *usualDeleteType1 = nullptr;
TypeElem *usualDeleteType2 = nullptr;

namespace {

// void's measures, as cells for GetAttribs.
int32_t voidSize = stub_void_size;
int32_t voidAlign = stub_void_align;

SizeRow *allRows[] = {
#define TYPE_SIZE_ROW(code, name) &SZ##name, &AL##name, &PREC##name,
#include "compiler/front/semantics/TypeSizes.def"
#undef TYPE_SIZE_ROW
    &SZBYTE,       &SZVARPOINT, &ALVARPOINT, &PRECVARPOINT, &SZFUNPOINT,  &ALFUNPOINT,
    &PRECFUNPOINT, &CHARUNDER,  &WCHARUNDER, &CHAR16UNDER,  &CHAR32UNDER, &WCHAR_TYPE,
};

bool isComplexCode(int code) { return code >= TP_CFLOAT && code <= TP_CLDOUBLE; }

// The description of a column, or kernel 0's when the tree describes no such kernel.
TypesDescription *description(int column) {
    TTT *tree = TTT::get_ttt();
    if (tree == nullptr)
        return nullptr;
    TypesDescription *d = column < tree->nKernel() ? tree->getTypesDescription(column) : nullptr;
    return d != nullptr ? d : tree->getTypesDescription();
}

bool multicoreTarget() {
    TTT *tree = TTT::get_ttt();
    return tree != nullptr && tree->nKernel() > 1;
}

// True when an element of the chain carries the DSP memory space.
bool inDspMemory(TypeElem *type) {
    for (TypeElem *e = type; e != nullptr; e = NextCode(e, true, false))
        if (getMemSpec(e) == MS_DSP)
            return true;
    return false;
}

// The IR word of a type derived from one of word w: mark 1 pointer, reference or array, 2
// function.
int32_t derive(int32_t w, int32_t mark) {
    uint32_t u = uint32_t(w);
    return int32_t((u & 15) | (uint32_t(mark) << 4) | ((u >> 4) << 6));
}

struct Measure {
    int32_t ir = 0;
    int32_t size = 0;
    int32_t alignment = 0;
    int32_t secondary = 0;
};

int32_t unitsToBits(int32_t units, int column) { return units * SZBYTE[column]; }

int measure(TypeElem *type, int c, Measure &m);

int measurePointerLike(TypesDescription::TypeInfo placement, int c, Measure &m, int32_t ir) {
    m.size = unitsToBits(placement.size, c);
    m.alignment = unitsToBits(placement.alignment, c);
    m.ir = ir;
    m.secondary = m.size;
    return 1;
}

int measureClass(SmallObject *object, int c, Measure &m) {
    SmallObject *cls = getClassReal(object);
    if (cls == nullptr)
        return -1;
    // A class template itself (its own name in its members' bodies) has no layout: its size is
    // known in each instance.
    if (getClassForward(cls) || isTemplate(cls)) {
        m.size = -1;
        m.alignment = unitsToBits(getExplicitAlignment(cls, nullptr), c);
        return -1;
    }
    // A class not laid out yet has no recorded size.
    m.size = getClassSize(cls);
    if (m.size <= 0)
        m.size = do_class_offsets(cls);
    ClassRepresentation *repr = GiveRepr(cls);
    if (repr == nullptr)
        return -1;
    m.alignment = getReprAlignment(repr);
    m.secondary = getReprPackedAlignment(repr);
    m.ir = 8;
    return 1;
}

int measure(TypeElem *type, int c, Measure &m) {
    TypesDescription *d = description(c);
    if (type == nullptr || d == nullptr)
        return -1;
    Btype b(type);
    switch (NUM(b, true)) {
    case TT_FUND: {
        // The type of a declaration whose type failed (an alias instance that is no type, with
        // its error reported) has no size.
        if (FND(b) == TP_NONE)
            return -1;
        Attribs a = GetAttribs(FND(b), c);
        if (a.size == nullptr)
            return -1;
        m.ir = a.code;
        m.size = *a.size;
        m.alignment = *a.alignment;
        m.secondary = m.size;
        return 1;
    }
    case TT_ENUM: {
        int result = measure(getEnumUnder(OBJ(b)), c, m);
        if (int32_t explicitUnits = getExplicitAlignment(OBJ(b), nullptr))
            m.alignment = unitsToBits(explicitUnits, c);
        return result;
    }
    case TT_POINTER:
    case TT_REFERENCE:
    case TT_RREFERENCE: {
        TypeElem *pointee = NextCode(b, true, true);
        return measurePointerLike(grpFUNC(pointee) ? d->getFunPointerPlacement()
                                                   : d->getVarPointerPlacement(),
                                  c, m, derive(getIRType(pointee), 1));
    }
    case TT_ARRAY: {
        int result = measure(ArrayTermType(b), c, m);
        if (m.size > 0) {
            // A size past what a bit count holds has no measure (the declaration reports it).
            const int64_t bits = int64_t(m.size) * HowManyElements(b);
            if (bits > std::numeric_limits<int32_t>::max())
                return -1;
            m.size = int32_t(bits);
        }
        m.ir = derive(m.ir, 1);
        return result;
    }
    case TT_CLASS:
        return measureClass(OBJ(b), c, m);
    case TT_FUNC: {
        Measure ret;
        measure(getRetType(b), c, ret);
        m.size = SZFUNPOINT[c];
        m.alignment = ALFUNPOINT[c];
        m.ir = derive(ret.ir, 2);
        return 1;
    }
    case TT_PTRMEMB:
        return measurePointerLike(grpFUNC(NextCode(b, true, true))
                                      ? d->getFunMemPtrVarPointerPlacement()
                                      : d->getVarMemPtrVarPointerPlacement(),
                                  c, m, 8);
    case TT_CLOSURE:
        return measurePointerLike(d->getClosPlacement(), c, m, 8);
    default:
        return -1;
    }
}

} // namespace

void InitTypes2() { initTypeSizes(); }

void setFundPlacement(TypesDescription *description, TPCODE code, int32_t *size, int32_t *alignment,
                      int32_t *precision) {
    TypesDescription::TypePlacement p = description->getFundTypePlacement(code);
    int32_t bits = description->getCharBit();
    *size = p.size * bits;
    *alignment = p.alignment * bits;
    *precision = p.bits;
}

void initTypeSizes() {
    for (SizeRow *row : allRows)
        std::memset(*row, 0, sizeof(SizeRow));
    AlStructValue = 32;
    TTT *tree = TTT::get_ttt();
    if (tree == nullptr)
        return;
    // A target of more kernels than columns is measured in its first three.
    int kernels = std::min(tree->nKernel(), kernelColumns);
    for (int k = 0; k < kernels; ++k) {
        TypesDescription *d = tree->getTypesDescription(k);
        if (d == nullptr)
            continue;
        SZBYTE[k] = d->getCharBit();
        CHARUNDER[k] = d->getCharUnder();
        WCHARUNDER[k] = d->getWcharTUnder();
        CHAR16UNDER[k] = d->getChar16TUnder();
        CHAR32UNDER[k] = d->getChar32TUnder();
        WCHAR_TYPE[k] = getFeature(featureNoWcharT) ? WCHARUNDER[k] : TP_WCHAR;
#define TYPE_SIZE_ROW(code, name)                                                                  \
    if (!isComplexCode(code) || getFeature(featureComplex))                                        \
        setFundPlacement(d, TPCODE(code), &SZ##name[k], &AL##name[k], &PREC##name[k]);
#include "compiler/front/semantics/TypeSizes.def"
#undef TYPE_SIZE_ROW
        TypesDescription::TypeInfo var = d->getVarPointerPlacement();
        SZVARPOINT[k] = PRECVARPOINT[k] = var.size * SZBYTE[k];
        ALVARPOINT[k] = var.alignment * SZBYTE[k];
        TypesDescription::TypeInfo fun = d->getFunPointerPlacement();
        SZFUNPOINT[k] = PRECFUNPOINT[k] = fun.size * SZBYTE[k];
        ALFUNPOINT[k] = fun.alignment * SZBYTE[k];
    }
    AlStructValue = optAlignment() != 0 ? optAlignment() : SZINT[std::max(kernels - 1, 0)];

    size_t_type = CreateType(optGNUExtensions() ? TP_ULONG : TP_UINT);
    ptrdiff_t_type = CreateType(TP_INT);
    TypeElem *voidType = CreateType(TP_VOID);
    TypeElem *voidPtr = addPtr(voidType);
    Btype newPars[1] = {size_t_type};
    usualNewType =
        addFunType(1, voidPtr, newPars, nullptr, false, false, false, LK_CPP, 0, RQ_NONE, nullptr);
    Btype deletePars[2] = {voidPtr, size_t_type};
    usualDeleteType1 = addFunType(1, voidType, deletePars, nullptr, false, false, false, LK_CPP, 0,
                                  RQ_NONE, nullptr);
    usualDeleteType2 = addFunType(2, voidType, deletePars, nullptr, false, false, false, LK_CPP, 0,
                                  RQ_NONE, nullptr);
}

Attribs GetAttribs(int32_t code, int column) {
    int c = column >= 0 && column < kernelColumns ? column : 0;
    switch (code) {
    case TP_VOID:
        return Attribs(0, &voidSize, &voidAlign);
#define TYPE_ATTRIBS(tp, ir, name, alignName)                                                      \
    case tp:                                                                                       \
        return Attribs(ir, &SZ##name[c], &AL##alignName[c]);
#include "compiler/front/semantics/TypeSizes.def"
#undef TYPE_ATTRIBS
    default:
        InternalErrorIn(nullptr, "unknown type", "GetAttribs");
        return Attribs(0, nullptr, nullptr);
    }
}

int typeColumn(TypeElem *type) { return multicoreTarget() && inDspMemory(type) ? 1 : 0; }

int32_t getIRType(TypeElem *type) {
    if (type == nullptr)
        return 0;
    Btype b(type);
    int32_t cached = get_type_ir(b);
    if (cached != -1)
        return cached;
    int32_t ir = 0;
    switch (NUM(b, true)) {
    case TT_ENUM:
        ir = getIRType(getEnumUnder(OBJ(b)));
        break;
    case TT_FUND:
        // void, and the type of a declaration whose type failed (its error reported), have no
        // code.
        ir = FND(b) == TP_VOID || FND(b) == TP_NONE ? 0 : GetAttribs(FND(b), 0).code;
        break;
    case TT_POINTER:
    case TT_REFERENCE:
    case TT_RREFERENCE:
        ir = derive(getIRType(NextCode(b, true, true)), 1);
        break;
    case TT_ARRAY:
        ir = derive(getIRType(ArrayTermType(b)), 1);
        break;
    case TT_FUNC:
        ir = derive(getIRType(getRetType(b)), 2);
        break;
    case TT_CLASS:
    case TT_PTRMEMB:
        ir = 8;
        break;
    default:
        break;
    }
    setTypeIr(b, ir);
    return ir;
}

int32_t ir_Type(Node *node) { return getIRType(NType(node)); }

int get_sizes(TypeElem *type, int32_t *irWord, int32_t *size, int32_t *alignment,
              int32_t *secondary, int32_t *valueSize) {
    Measure m;
    m.ir = *irWord;
    m.size = *size;
    m.alignment = *alignment;
    int result = measure(type, typeColumn(type), m);
    bool touched = result == 1 || (m.size == -1 && grpCLASS(type));
    if (!touched)
        return result;
    *irWord = m.ir;
    *size = m.size;
    *alignment = m.alignment;
    if (result == 1 && !grpFUNC(type)) {
        if (secondary != nullptr)
            *secondary = m.secondary;
        if (valueSize != nullptr)
            *valueSize = getCValueSize(type);
    }
    return result;
}

namespace {

// A negative measure (void, an incomplete class) answers 0 whatever the unit width.
int32_t toUnits(int32_t bits, int column) {
    return SZBYTE[column] > 0 && bits > 0 ? bits / SZBYTE[column] : 0;
}

bool isVoid(TypeElem *t) { return grpBASIC(t) && FND(t) == TP_VOID; }

} // namespace

int32_t SizeOfType(TypeElem *type, Node *node) {
    int c = typeColumn(type);
    TypeElem *t = skipRefs(type);
    if (t == nullptr)
        return 0;
    if (getFeature(featureSizeOfFunctions) && (grpFUNC(t) || isVoid(t)))
        return 1;
    if (grpFUNC(t)) {
        MakeError(ErrorCode(errorFunctionStorageSize), node);
        return 0;
    }
    int32_t size = getTypeSize(t);
    if (size == -1) {
        Measure m;
        if (measure(t, c, m) == 1)
            setTypeSize(t, m.size);
        size = m.size;
    }
    return toUnits(size, c);
}

int32_t alignOfType(TypeElem *type, Node *node) {
    int c = typeColumn(type);
    TypeElem *t = skipRefs(type);
    if (t == nullptr)
        return 0;
    if (grpFUNC(t)) {
        MakeError(ErrorCode(errorFunctionStorageSize), node);
        return 0;
    }
    Measure m;
    measure(t, c, m);
    return toUnits(m.alignment, c);
}

int32_t SizeOfBaseType(TypeElem *type, Node *node) {
    TypeElem *t = skipRefs(type);
    if (t != nullptr && (grpPOINTER(t) || grpARRAY(t)))
        t = NextCode(t, true, true);
    if (t == nullptr)
        return 0;
    if (grpCLASS(t) || grpENUM(t)) {
        if (PassNo >= 2 && grpCLASS(t) && getClassReal(OBJ(t)) != nullptr)
            t = setQuals(getClassBtype(getClassReal(OBJ(t))), getQuals(t));
        CheckForwardAndAbstract(t, useOperate, node);
    } else if ((isVoid(t) && !getFeature(featureSizeOfFunctions)) || (grpARRAY(t) && SIZ(t) == 0)) {
        MakeError(ErrorCode(errorStorageSizeUnknown), node,
                  VerbalizeType(t, false, false, false).c_str());
        return 0;
    }
    return SizeOfType(t, node);
}

int32_t getTypePrecision(TypeElem *type) {
    if (type == nullptr)
        return 0;
    if (grpENUM(type))
        type = getEnumUnder(OBJ(type));
    int c = typeColumn(type);
    TypesDescription *d = description(c);
    if (type == nullptr || d == nullptr)
        return 0;
    if (grpBASIC(type))
        return d->getFundTypePlacement(FND(type)).bits;
    if (grpPOINTER(type)) {
        TypesDescription::TypeInfo p = grpFUNC(NextCode(type, true, true))
                                           ? d->getFunPointerPlacement()
                                           : d->getVarPointerPlacement();
        return unitsToBits(p.size, c);
    }
    return 0;
}

bool isSignedType(TypeElem *type) {
    if (type == nullptr)
        return false;
    if (grpBASIC(type)) {
        int c = typeColumn(type);
        int32_t code = FND(type);
        if (code == TP_CHAR)
            code = CHARUNDER[c];
        else if (code == TP_WCHAR)
            code = WCHARUNDER[c];
        return code > TP_NONE && code < TPCODE_COUNT && grpSIGNED(CreateType(TPCODE(code)));
    }
    return grpSIGNED(type);
}

bool typeFit(const int64_t *value, TypeElem *fromType, TypeElem *toType) {
    int32_t p = getTypePrecision(toType);
    x64_t v = *value;
    // The bits the value needs: an unsigned value is read as unsigned, so a value with bit 63
    // set needs all 64.
    bool fromSigned = isSignedType(fromType);
    int n = (fromSigned ? x64hibit(&v) : x64hibitu(&v)) + 1;
    bool toSigned = isSignedType(toType);
    if (fromSigned && v < 0 && !toSigned)
        return false;
    if (toSigned)
        --p;
    return n <= p;
}

bool typeFit(const double *value, TypeElem *, TypeElem *toType) {
    // A finite value beyond the largest finite value of a floating target does not fit; one
    // that only loses precision does.
    if (toType == nullptr || !grpREAL(toType) || !std::isfinite(*value))
        return true;
    double largest = getTypePrecision(toType) <= 32 ? double(FLT_MAX) : DBL_MAX;
    return std::fabs(*value) <= largest;
}

bool typeFitIntReal(const int64_t *value, TypeElem *intType, TypeElem *realType) {
    x64_t m = *value;
    bool intSigned = isSignedType(intType);
    if (intSigned && m < 0)
        x64neg(&m);
    int h = intSigned ? x64hibit(&m) : x64hibitu(&m);
    x64_t v = *value;
    int l = x64lobit(&v);
    // The significant bits from the highest to the lowest set one must fit the significand.
    return h - l < getTypePrecision(realType);
}

int32_t currentByteSize(TypeElem *type) { return SZBYTE[typeColumn(type)]; }

int32_t getExplicitAlignmentInBits(SmallObject *object) {
    return getExplicitAlignment(object, nullptr) * currentByteSize(getType(object));
}

int32_t SizeOfClass(SmallObject *cls) {
    return toUnits(getClassSize(cls), typeColumn(getClassBtype(cls)));
}

int32_t CalculateAlignment(int32_t a, int32_t b) {
    if (b == 0 || a % b == 0)
        return a;
    return std::lcm(a, b);
}

} // namespace QOR::FEC

// The type foundations of the semantic analysis: type equivalence, the comparison of function
// types, target sizes, alignments and precisions, and the small type checks that many parts of
// the front end share.
//
// Types are compared by walking two shared chains in step; sizes are kept in bits per kernel
// column (0 the ordinary core, 1 the DSP core) and reach the language divided by the width of
// the column's addressable unit.

#pragma once

#include "compiler/base/kernel/ErrorCode.h"
#include "compiler/tree/Object.h"
#include "compiler/tree/TypeElem.h"

#include <cstdint>

namespace QOR::IRI {
struct Node;
class TypesDescription;
} // namespace QOR::IRI

namespace QOR::FEC {

using IRI::Btype;
using IRI::Node;
using IRI::SmallObject;
using IRI::TPCODE;
using IRI::TypeElem;

// ---- Type equivalence ----

// The answer of EQTypes: three flags, of which the first is the answer.
struct EQT {
    explicit EQT(bool value) : first(value), second(value), third(value) {}
    explicit operator bool() const { return first != 0; }

    uint8_t first;
    uint8_t second;
    uint8_t third;
};

// Two templates whose parameters are matched by position; a null second template means that
// bound parameters of the left-hand type are compared through their bound types.
struct EQTypesContext {
    SmallObject *first = nullptr;
    SmallObject *second = nullptr;
};

EQT EQTypes(TypeElem *a, TypeElem *b, EQTypesContext *ctx = nullptr);

// Exception lists: a LIST node of the listed types, or a NOEXCEPT node whose reserve
// word holds 1 or 0 once evaluated (one element, the operand, while dependent).
bool exceptionSpecsCompatible(Node *a, Node *b, EQTypesContext *ctx);
bool nonThrowingSpec(Node *spec);
bool allThrowingSpec(Node *spec);
// The function type with a new evaluated noexcept(true) clause.
TypeElem *setFunNoexcept(TypeElem *functionType);

// Typedef layers removed; an alias-template instance replaced by the type it denotes.
TypeElem *skipTypedefsEx(TypeElem *t);
bool isTemplateTypedef(TypeElem *t);
bool isTemplateTypedefEx(TypeElem *t);
// The type a typedef's type node holds, else the object's type.
TypeElem *getType1(SmallObject *object);

// ---- Function-type comparison ----

// The difference bits of two function types: 1 return types, 2 cv-qualifiers, 4 reference
// qualifiers, 8 parameter lists (then alone).
class FunDiff {
public:
    explicit FunDiff(int32_t bits) : bits_(bits) {}
    bool all() const { return bits_ == 0; }
    bool ret() const { return (bits_ & 1) == 0; }
    bool pars() const { return (bits_ & 8) == 0; }
    bool parsqual() const { return (bits_ & 14) == 0; }
    bool ref() const { return (bits_ & 4) == 0; }
    int32_t bits() const { return bits_; }
    // 2 when the signatures differ, 0 when they agree whatever the return types.
    operator int() const { return (bits_ & ~1) != 0 ? 2 : 0; }

private:
    int32_t bits_;
};

FunDiff CompareParameterTypes(Btype l, Btype r, EQTypesContext *ctx = nullptr);
FunDiff CompareConversionParameterTypes(Btype l, Btype r, EQTypesContext *ctx = nullptr);
int CompareExplicitParameterTypes(Btype l, Btype r, EQTypesContext *ctx = nullptr);
bool CompareFunctions(Btype l, Btype r, bool ignoreLinkage, EQTypesContext *ctx = nullptr);
bool CompareFunTypes(Btype l, Btype r, EQTypesContext *ctx = nullptr);
bool CompareFunTypesIgnoringLinkage(Btype l, Btype r, EQTypesContext *ctx = nullptr);
bool CompareFunWords(SmallObject *l, SmallObject *r, bool explicitMembers, bool wholeType);
// l of a derived class against the virtual r of a base: 1 l overrides r, -1 it overrides with
// a conflicting return type, 0 it does not override.
int vFunCompare(SmallObject *l, SmallObject *r);

// ---- Target sizes, alignments and precisions ----

// Three kernel columns per measure.
constexpr int kernelColumns = 3;
using SizeRow = int32_t[kernelColumns];

// The rows of the fundamental types, generated from TypeSizes.def: SZ<name>, AL<name> and
// PREC<name>.
#define TYPE_SIZE_ROW(code, name) extern SizeRow SZ##name, AL##name, PREC##name;
#include "compiler/front/semantics/TypeSizes.def"
#undef TYPE_SIZE_ROW
extern SizeRow SZBYTE;
extern SizeRow SZVARPOINT, ALVARPOINT, PRECVARPOINT;
extern SizeRow SZFUNPOINT, ALFUNPOINT, PRECFUNPOINT;
extern SizeRow CHARUNDER, WCHARUNDER, CHAR16UNDER, CHAR32UNDER;
extern SizeRow WCHAR_TYPE;
// void is measured the same in every column.
constexpr int32_t stub_void_size = -8;
constexpr int32_t stub_void_align = 8;

// The default structure packing in bits.
extern int32_t AlStructValue;
extern TypeElem *size_t_type;
extern TypeElem *ptrdiff_t_type;
extern TypeElem *usualNewType;
extern TypeElem *usualDeleteType1;
extern TypeElem *usualDeleteType2;

// The IR base code of a fundamental type and its size and alignment cells in one column.
struct Attribs {
    Attribs(int32_t code, int32_t *size, int32_t *alignment)
        : code(code), size(size), alignment(alignment) {}

    int32_t code;
    int32_t *size;
    int32_t *alignment;
};

void InitTypes2();
void initTypeSizes();
void setFundPlacement(IRI::TypesDescription *description, TPCODE code, int32_t *size,
                      int32_t *alignment, int32_t *precision);
Attribs GetAttribs(int32_t code, int column);
// The column a type is measured in: 1 for a type in DSP memory in multicore mode, else 0.
int typeColumn(TypeElem *type);
int32_t getIRType(TypeElem *type);
int32_t ir_Type(Node *node);
// 1 when measured, -1 when the type cannot be measured.
int get_sizes(TypeElem *type, int32_t *irWord, int32_t *size, int32_t *alignment,
              int32_t *secondary = nullptr, int32_t *valueSize = nullptr);
int32_t SizeOfType(TypeElem *type, Node *node);
int32_t alignOfType(TypeElem *type, Node *node);
int32_t SizeOfBaseType(TypeElem *type, Node *node);
int32_t getTypePrecision(TypeElem *type);
bool isSignedType(TypeElem *type);
bool typeFit(const int64_t *value, TypeElem *fromType, TypeElem *toType);
bool typeFit(const double *value, TypeElem *fromType, TypeElem *toType);
bool typeFitIntReal(const int64_t *value, TypeElem *intType, TypeElem *realType);
int32_t currentByteSize(TypeElem *type);
int32_t getExplicitAlignmentInBits(SmallObject *object);
// Error 885 when an object's alignas asks for less than its type needs; the alignas then gives
// the type's alignment.
void checkAlignas(SmallObject *object);
// Error 886 when a redeclaration names another alignment than the earlier declaration of the
// object; an alignment only the redeclaration names goes to the earlier object.
void mergeAlignment(SmallObject *earlier, SmallObject *declared);
// The same for two declarations of a class: the attributes of a redeclaration against the
// class, and a definition's own against the attributes of the declaration before it (error 886
// at the definition's); the class keeps an alignment only one of them names.
void compareAlignas(Node *attributes, SmallObject *cls);
void compareAlignas(SmallObject *cls, Node *earlier);
int32_t SizeOfClass(SmallObject *cls);
int32_t CalculateAlignment(int32_t a, int32_t b);

// ---- Type checks and type diagnostics ----

// Uses of CheckForwardAndAbstract.
enum ObjectUse : int32_t {
    useDefine = 1,
    useCreate = 2,
    useDefineAgain = 3,
    useOperate = 4,
    useSizeof = 5,
    useParameter = 6,
};

void TypeError(ErrorCode code, Node *node, const char *text, TypeElem *t1, TypeElem *t2);
void TypeError(ErrorCode code, bool isError, Node *node, TypeElem *t1, TypeElem *t2);
void TypeObjectError(ErrorCode code, bool isError, Node *node, TypeElem *type, SmallObject *object);
void ObjectError(ErrorCode code, bool isError, Node *node, SmallObject *o1, SmallObject *o2);

// 0 when the type may be used so, 1 when it may not.
int CheckForwardAndAbstract(TypeElem *type, int use, Node *node);
void CheckParamTypes(SmallObject *function, Node *node);
void CheckMainFunction(SmallObject *function);
bool IsDestructable(SmallObject *object);
TypeElem *UnaryMult(TypeElem *type);
TypeElem *UnaryAnd(TypeElem *type);
TypeElem *CreatePtrClass(SmallObject *cls, bool addConst);
TypeElem *CreateRefClass(SmallObject *cls, bool addConst);
SmallObject *RealOBJ(TypeElem *type);
bool isCurrentClass(SmallObject *cls);
bool isFriend(SmallObject *function, SmallObject *cls);

} // namespace QOR::FEC

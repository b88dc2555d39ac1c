// Declaration specifiers: the record the parser fills while it reads a specifier sequence, and
// the check that each new specifier may follow the ones before it.
//
// Every keyword arrives as a small Specs of its own; AddSpec folds it into the sequence's record
// through the specifier table (SpecTable.def), which lists for each specifier the ones that may
// not precede it. A sequence is thus checked in reading order.
#pragma once

#include "compiler/tree/TypeElem.h"

#include <cstdint>

namespace QOR::IRI {
struct Node;
struct SmallObject;
} // namespace QOR::IRI

namespace QOR::FEC {

// Specifier bits. "long long" is the long bit together with bit 31 (the dtor bit).
enum SpecBits : uint64_t {
    SP_INLINE = 1ull << 0,
    SP_VIRTUAL = 1ull << 1,
    SP_CONST = 1ull << 2,
    SP_VOLATILE = 1ull << 3,
    SP_AUTO = 1ull << 4, // the storage class
    SP_REGISTER = 1ull << 5,
    SP_STATIC = 1ull << 6,
    SP_EXTERN = 1ull << 7,
    SP_CHAR = 1ull << 8,
    SP_SHORT = 1ull << 9,
    SP_INT = 1ull << 10,
    SP_LONG = 1ull << 11,
    SP_SIGNED = 1ull << 12,
    SP_UNSIGNED = 1ull << 13,
    SP_FLOAT = 1ull << 14,
    SP_DOUBLE = 1ull << 15,
    SP_VOID = 1ull << 16,
    SP_WCHAR = 1ull << 17,
    SP_ENUM = 1ull << 18,
    SP_CLASS = 1ull << 19,
    SP_STRUCT = 1ull << 20,
    SP_UNION = 1ull << 21,
    SP_USER_TYPE = 1ull << 22,
    SP_CV_AFTER_PARAMETERS = 1ull << 23, // in a token's record only
    SP_TEMPLATE_INST = 1ull << 24,
    SP_BOOL = 1ull << 25,
    SP_MUTABLE = 1ull << 26,
    SP_FRIEND = 1ull << 27,
    SP_TYPEDEF = 1ull << 28,
    SP_DEFINES_TYPE = 1ull << 29, // a class or enumeration body among the specifiers
    SP_CTOR = 1ull << 30,
    SP_DTOR = 1ull << 31,
    SP_LONG_LONG = SP_LONG | SP_DTOR,
    SP_RESTRICT = 1ull << 32,
    SP_COMPLEX = 1ull << 33,
    SP_FASTCALL = 1ull << 34,
    SP_STDCALL = 1ull << 35,
    SP_MSFASTCALL = 1ull << 36,
    SP_CDECL = 1ull << 37,
    SP_PASCAL = 1ull << 38,
    SP_MSRETURN = 1ull << 39,
    SP_CLOSURE = 1ull << 40,
    SP_PROPERTY = 1ull << 41,
    SP_THREAD_LOCAL = 1ull << 42,
    SP_RTTI = 1ull << 43,
    SP_EXPORT = 1ull << 44,
    SP_IMPORT = 1ull << 45,
    SP_AUTO_TYPE = 1ull << 46, // the deduced type
    SP_DECLTYPE = 1ull << 47,
    SP_CLASSWORD = 1ull << 48,
    SP_CONSTEXPR = 1ull << 49,
    SP_CHAR16 = 1ull << 50,
    SP_CHAR32 = 1ull << 51,
    SP_EXPLICIT = 1ull << 52,
    SP_CALLING_CONVENTIONS = SP_FASTCALL | SP_STDCALL | SP_MSFASTCALL | SP_CDECL | SP_PASCAL,
    // A repeated one of these is accepted silently.
    SP_REPEATABLE = SP_CALLING_CONVENTIONS | SP_MSRETURN,
};

struct Specs {
    uint64_t bits;
    // The class, enumeration, typedef or template-instance type the specifiers name, or the
    // type of a decltype: a SmallObject or a TypeElem, as its producer recorded it.
    void *typeObject;
    IRI::MemSpec memorySpace;
    IRI::SmallObject *qualifier; // the last qualifier of a qualified type name
    bool qualified;              // a type specifier has been seen
    IRI::SmallObject *carriedA;  // for the access check of the type name
    IRI::Node *decltypeOperand;
    uint64_t modifiers; // virt-specifiers and other declarator modifiers
    IRI::Node *attributes;
    IRI::Node *carriedB; // the attributes written after the sequence
};

struct SpecRow {
    uint64_t bit;
    uint64_t conflicts;
    const char *spelling;
};

constexpr int SPEC_ROWS = 51;
constexpr int SPEC_ROW_LONG_LONG = 29;
extern SpecRow SpecTable[SPEC_ROWS];

Specs AddSpec(Specs first, Specs added);
uint64_t CheckSpecifier(uint64_t bits, int row);
inline bool IsIn(uint64_t a, uint64_t b) { return (a & b) != 0; }
inline bool AllIn(uint64_t a, uint64_t b) { return (a & b) == b; }
inline void Add(uint64_t &a, uint64_t b) { a |= b; }
// The spelling of the first row sharing a bit with bits, else " mutable" for the mutable bit,
// else null.
const char *verbalizeSpecifier(uint64_t bits);
void InitSpecifiers();
// A record with every word zero.
Specs EmptySpecs();

} // namespace QOR::FEC

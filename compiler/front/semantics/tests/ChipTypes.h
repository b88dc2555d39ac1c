// The chip's fundamental types as the tests of the semantic analysis describe them: the C
// names and, per type code, size and alignment in 32-bit units and the value bits, and the type
// description a test's tree is given.

#pragma once

#include "compiler/tree/TypesDescription.h"

#include <cstdint>

namespace QOR::FEC::testing {

using IRI::TPCODE_COUNT;

// One row of a fundamental-types table: size and alignment in units, value bits.
struct Placement {
    int32_t size, alignment, bits;
};

// The chip's fundamental types as kvcpp describes them: one unit is a 32-bit word.
inline const Placement chipTypes[TPCODE_COUNT] = {
    {0, 0, 0},  {0, 0, 0},   {1, 1, 8},   {1, 1, 8},  {1, 1, 8},  {1, 1, 16}, {1, 1, 16},
    {1, 1, 32}, {1, 1, 32},  {2, 2, 64},  {2, 2, 64}, {2, 2, 64}, {2, 2, 64}, {1, 1, 32},
    {1, 1, 16}, {1, 1, 16},  {1, 1, 32},  {1, 1, 32}, {2, 2, 64}, {2, 2, 64}, {1, 1, 1},
    {8, 4, 32}, {16, 4, 64}, {16, 4, 64}, {1, 1, 32}};

inline const char *const typeNames[TPCODE_COUNT] = {"none",
                                                    "void",
                                                    "char",
                                                    "signed char",
                                                    "unsigned char",
                                                    "short",
                                                    "unsigned short",
                                                    "int",
                                                    "unsigned int",
                                                    "long",
                                                    "unsigned long",
                                                    "long long",
                                                    "unsigned long long",
                                                    "bool",
                                                    "wchar_t",
                                                    "char16_t",
                                                    "char32_t",
                                                    "float",
                                                    "double",
                                                    "long double",
                                                    "Bit",
                                                    "_Complex float",
                                                    "_Complex double",
                                                    "_Complex long double",
                                                    "std::nullptr_t"};

// A description of the table, the bits of a unit and the types under the character types.
inline IRI::TypesDescriptionImpl *describe(const Placement (&table)[TPCODE_COUNT], int charBit,
                                           IRI::TPCODE charUnder, IRI::TPCODE wcharUnder,
                                           IRI::TPCODE boolUnder,
                                           IRI::TypesDescription::TypeInfo pointer) {
    IRI::TypesDescriptionImpl::FundamentalEntry entries[TPCODE_COUNT];
    for (int i = 0; i < TPCODE_COUNT; ++i)
        entries[i] = {{table[i].size, table[i].alignment, table[i].bits},
                      const_cast<char *>(typeNames[i])};
    IRI::TypesDescriptionImpl::DataHolder d{
        TPCODE_COUNT, entries, charUnder, wcharUnder, IRI::TP_UINT, IRI::TP_UINT, boolUnder,
        pointer,      pointer, pointer,   {3, 1},     charBit,      {0, 0}};
    auto *description = new IRI::TypesDescriptionImpl(&d);
    return description;
}

inline IRI::TypesDescriptionImpl *chipDescription() {
    return describe(chipTypes, 32, IRI::TP_SCHAR, IRI::TP_INT, IRI::TP_UINT, {1, 1});
}

} // namespace QOR::FEC::testing

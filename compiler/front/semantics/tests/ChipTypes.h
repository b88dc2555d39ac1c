// The chip's fundamental types as the tests of the semantic analysis describe them: the C
// names and, per type code, size and alignment in 32-bit units and the value bits.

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

} // namespace QOR::FEC::testing

// The operand type numbers and the register bank that the generator's arithmetic, shifts,
// multiplication, division and conversions name.

#pragma once

#include "compiler/ici/InstGenerator.h"

namespace QOR::ICI::KV::Generate {

enum : Type {
    tInt = 1,
    tUnsigned = 2,
    tLong = 3,
    tULong = 4,
    tLongLong = 5,
    tULongLong = 6,
    tFloat = 7,
    tDouble = 8,
    tLongDouble = 9,
    tPointer = 10,
};

// The address and general registers, the bank of every register the generator asks for.
inline constexpr BankType bankAddressGeneral = 6;

inline bool isOneWordInteger(Type type) {
    return type == tInt || type == tUnsigned || type == tPointer;
}
inline bool isWideInteger(Type type) { return type >= tLong && type <= tULongLong; }

} // namespace QOR::ICI::KV::Generate

// The chip's processor description: types, registers, banks, frame slots and the convention.

#include "compiler/chip/ProcessorSpecificKV2103.h"

#include <array>
#include <cstring>
#include <iterator>

namespace QOR::ICI::KV {

namespace {

constexpr const char *kUnknown = "error_unknown_reg";
// The name table has one more entry than this, 78 in all, so that a register number can index it
// directly.
constexpr Reg kHighestNamed = 77;

// The register names of the instruction-set table, both generations.
struct IsaRegister {
    // The generation and the index together form the key of a row; the same index may occur in
    // both generations.
    int generation;
    unsigned index;
    // A row has separate names for reading and writing, and the caller of isaName chooses between
    // them with the access argument.
    const char *readName;
    const char *writeName;
};

// The rows come from the included table through these two macros, which keep the names and drop
// the cell arguments.
constexpr IsaRegister kIsaRegisters[] = {
#define REGISTER_2103(index, readName, writeName, readCell, writeCell)                             \
    {2103, index, readName, writeName},
#define REGISTER_2105(index, readName, writeName) {2105, index, readName, writeName},
#include "isa/Registers.def"
};

enum Access { Read, Write };

// A row that names no register of the table stops the build (a throw in a constant expression).
constexpr const char *isaName(int generation, unsigned index, Access access) {
    for (const IsaRegister &r : kIsaRegisters)
        if (r.generation == generation && r.index == index)
            return access == Read ? r.readName : r.writeName;
    throw "a register row names no register of the instruction-set table";
}

constexpr std::array<const char *, kHighestNamed + 1> makeNames() {
    // Every entry first gets the error name, so a number that the register list leaves out still
    // prints as text and is never a null pointer.
    std::array<const char *, kHighestNamed + 1> names{};
    for (const char *&name : names)
        name = kUnknown;
// The results feed a constexpr table, so the lookups run during the build; a number above 77 would
// stop it too, as an index outside the array.
#define ISA_REGISTER(number, generation, index, access)                                            \
    names[number] = isaName(generation, index, access);
#define OWN_REGISTER(number, name) names[number] = name;
#include "compiler/chip/ChipRegisters.def"
    return names;
}

constexpr std::array<const char *, kHighestNamed + 1> kNames = makeNames();

// The two 32-bit registers of each control pair from 50 on.
constexpr Reg kControlPairs[][2] = {{27, 26}, {29, 28}, {31, 30}, {33, 32}, {34, 35}, {25, 36},
                                    {39, 40}, {41, 42}, {43, 44}, {45, 46}, {47, 48}};
// Eleven rows starting at 50 cover registers 50 to 60. Register 54, for instance, takes row 4 and
// splits into 34 and 35.
constexpr Reg kFirstControlPair = 50;

// The ten operand types in their fixed order after the empty type 0.
struct TypeRow {
    const char *name;
    enum { Word32, Word64, Float } kind;
    // Read only for the Float rows; the word rows pass just their word count.
    int bits;
    int words;
    bool isSigned;
    bool isPointer;
};

// The order of the rows fixes the type numbers, so a row added in the middle would shift those
// after it.
constexpr TypeRow kTypes[] = {
    {"int", TypeRow::Word32, 32, 1, true, false},
    {"unsigned int", TypeRow::Word32, 32, 1, false, false},
    {"long", TypeRow::Word64, 64, 2, true, false},
    {"unsigned long", TypeRow::Word64, 64, 2, false, false},
    {"long long", TypeRow::Word64, 64, 2, true, false},
    {"unsigned long long", TypeRow::Word64, 64, 2, false, false},
    {"float", TypeRow::Float, 32, 1, false, false},
    {"double", TypeRow::Float, 64, 2, false, false},
    {"long double", TypeRow::Float, 64, 2, false, false},
    {"void *", TypeRow::Word32, 32, 1, false, true},
};

} // namespace

ProcessorSpecificKV2103::ProcessorSpecificKV2103(MMF::Arena &arena, OperationKind kind)
    : ProcessorSpecific(arena), kind_(kind) {
    TypesTable *types = getTypesTable();
    // Must come first, as it takes up number 0 and lets "int" be type 1.
    types->installType(nullptr);
    for (const TypeRow &row : kTypes) {
        OpType *type = nullptr;
        switch (row.kind) {
        case TypeRow::Word32:
            type = new (arena)
                OpTypeWord32(row.name, row.words, row.words, row.isSigned, row.isPointer);
            break;
        case TypeRow::Word64:
            type = new (arena) OpTypeWord64(row.name, row.words, row.words, row.isSigned);
            break;
        case TypeRow::Float:
            type = new (arena) OpTypeFloat(row.name, row.bits, row.words, row.words);
            break;
        }
        types->installType(type);
    }

    auto *convention = new (arena) CallingConvention(arena, 0, 0);
    for (Reg reg : {regAr5, regGr7, regGr6, regPswr})
        convention->addModifiedReg(reg);
    getConventionTable()->installConvention(convention);
}

// Locals grow upwards. The slot is rounded up to the alignment, which must not be 0: offset 3,
// size 2 and alignment 2 give slot 4 and next 6.
void ProcessorSpecificKV2103::localOffset(int offset, int size, int alignment, int &next,
                                          int &slot) const {
    if (offset % alignment != 0)
        offset += alignment - offset % alignment;
    slot = offset;
    next = offset + size;
}

// Parameters grow downwards from the negative start, so the size comes off first and rounding
// moves further down: offset -4, size 1 and alignment 2 give -5, then -6 for both slot and next.
// The remainder is taken of the negated offset to keep it positive.
void ProcessorSpecificKV2103::paramOffset(int offset, int size, int alignment, int &next,
                                          int &slot) const {
    offset -= size;
    if (-offset % alignment != 0)
        offset -= alignment - -offset % alignment;
    slot = next = offset;
}

// The five sizes, 8, 8, 8, 1 and 35, add up to 60, the last register of the modes other than 4.
int ProcessorSpecificKV2103::sizeRegisterBank(int bank) const {
    return bank == 4 ? 1 : bank == 5 ? 35 : 8;
}

int ProcessorSpecificKV2103::getRegisterBankType(int bank) const {
    // Each bank has one bit, but not in bank order: bank 1 is 4 and bank 2 is 2. Entry 0 is a
    // filler, as banks count from 1.
    static constexpr int kBankTypes[] = {0, 4, 2, 8, 16, 512};
    return bank >= 1 && bank <= 5 ? kBankTypes[bank] : 0;
}

// The index counts from 1: bank 1 index 6 is register 6 and bank 2 index 8 is 16. Bank 5 has its
// own formula because bank 4 holds just register 25, so its numbers start at 26.
Reg ProcessorSpecificKV2103::makePhysicalReg(int bank, int index) const {
    return Reg(bank == 5 ? 25 + index : 8 * bank + index - 8);
}

// Pair 17 consists of registers 1 and 9, and pair 24 of 8 and 16. The argument must be a pair,
// since nothing here checks it.
Reg ProcessorSpecificKV2103::getRegFromPair(Reg pair, int half) const {
    return half == 1 ? pair - 16 : pair - 8;
}

// Bank 3 is left out because its registers are pairs made up of registers from banks 1 and 2.
bool ProcessorSpecificKV2103::isPrimaryBank(int bank) const {
    return bank == 1 || bank == 2 || bank == 4 || bank == 5;
}

const char *ProcessorSpecificKV2103::getPhysRegisterName(Reg reg) const {
    // Register 61 has a name only in mode 4. The second test keeps the index inside the table even
    // if getLastNumber grows.
    if (reg > getLastNumber() || reg > kHighestNamed)
        return kUnknown;
    return kNames[reg];
}

Reg ProcessorSpecificKV2103::getLastNumber() const { return kind_ == 4 ? 77 : 60; }

// Register 20 gives 4 and 12, and register 50 gives 27 and 26; for a single register the second
// result is 0, which callers must read as none.
void ProcessorSpecificKV2103::getRegs32FromReg(Reg reg, Reg &first, Reg &second) const {
    if (isRegisterPair(reg)) {
        first = getRegFromPair(reg, 1);
        second = getRegFromPair(reg, 2);
    } else if (reg >= kFirstControlPair && reg < kFirstControlPair + std::size(kControlPairs)) {
        first = kControlPairs[reg - kFirstControlPair][0];
        second = kControlPairs[reg - kFirstControlPair][1];
    } else {
        first = reg;
        second = 0;
    }
}

} // namespace QOR::ICI::KV

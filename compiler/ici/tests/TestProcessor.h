// A small processor description for tests: the chip's ten operand types (Type 1 to 10: int,
// unsigned int, long, unsigned long, long long, unsigned long long, float, double, long double,
// pointer; long is 64 bits) after the null type 0, one calling convention, and a register model
// of one bank of eight registers with a frame of words.

#pragma once

#include "compiler/base/memory/Memory.h"
#include "compiler/ici/ProcessorSpecific.h"

namespace QOR::ICI::Testing {

// The Type numbers of the ten operand types.
enum TestType : Type {
    typeInt = 1,
    typeUnsigned,
    typeLong,
    typeUnsignedLong,
    typeLongLong,
    typeUnsignedLongLong,
    typeFloat,
    typeDouble,
    typeLongDouble,
    typePointer,
};

// The memory a test's objects live in.
struct TestRegion {
    MMF::LinuxMemoryPool heap;
    MMF::ChunkPool chunks{heap, true, 4096};
    MMF::Arena arena{chunks};
};

class TestProcessor : public ProcessorSpecific {
public:
    // Without installTypes the description keeps the base's empty tables.
    explicit TestProcessor(MMF::Arena &arena, bool installTypes = true);

    // The operand type of a Type number.
    const OpType &type(Type t) const { return *getTypesTable()->getType(t); }

    int getAddressUnitBitSize() const override { return 32; }
    Reg getFramePointerRegNum() const override { return 7; }
    Reg getStackPointerRegNum() const override { return 8; }
    int localsOffsetFromFP(int end) const override { return end; }
    int paramsOffsetFromFP(int end) const override { return end; }
    void localOffset(int offset, int size, int alignment, int &next, int &slot) const override;
    void paramOffset(int offset, int size, int alignment, int &next, int &slot) const override;
    int alignLocalSize(int size) const override { return size; }
    Reg getMaxPhysicalReg() const override { return 8; }
    int numRegisterBanks() const override { return 1; }
    int sizeRegisterBank(int) const override { return 8; }
    int getRegisterBankType(int) const override { return 1; }
    Reg makePhysicalReg(int, int index) const override { return Reg(index + 1); }
    Reg getRegFromPair(Reg pair, int) const override { return pair; }
    bool isPrimaryBank(int bank) const override { return bank == 1; }
    bool isRegisterPair(Reg) const override { return false; }
    const char *getPhysRegisterName(Reg reg) const override;
};

} // namespace QOR::ICI::Testing

namespace QOR::ICI::Testing {

// The chunk pool of the run, as the compiler's code generation has one: it and the memory it
// hands out live until the process ends, so the units and graphs made on it may hold heap
// strings as the running compiler's do.
MMF::ChunkPool &runChunks();

} // namespace QOR::ICI::Testing

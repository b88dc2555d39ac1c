// The processor description of the Korvane chips: their ten operand types, the numbering, names
// and banks of the physical registers, the frame layout and the one calling convention.
//
// One description serves the three chip modes (operation kinds 2, 3 and 4); only the last
// physical register depends on the mode, and every number above it is a virtual register. The
// register names are those of the kit's instruction-set table wherever it names the register
// (ChipRegisters.def), so the compiler's text and the decoder's listing spell them alike.

#pragma once

#include "compiler/ici/InstGenerator.h"
#include "compiler/ici/ProcessorSpecific.h"

namespace QOR::ICI::KV {

class ProcessorSpecificKV2103 : public ProcessorSpecific {
public:
    // Named registers.
    static constexpr Reg regAr5 = 6; // never allocated; pointer results
    static constexpr Reg regFramePointer = 7;
    static constexpr Reg regStackPointer = 8;
    static constexpr Reg regGr6 = 15;
    static constexpr Reg regGr7 = 16;
    static constexpr Reg regPswr = 25;

    // Installs the types and the calling convention in the arena.
    ProcessorSpecificKV2103(MMF::Arena &arena, OperationKind kind);

    int getAddressUnitBitSize() const override { return 32; }
    Reg getFramePointerRegNum() const override { return regFramePointer; }
    Reg getStackPointerRegNum() const override { return regStackPointer; }
    int getConveyorSize() const override { return 2; }
    bool calcLocalsBeforeParams() const override { return false; }
    int localsOffsetFromFP(int) const override { return 0; }
    int paramsOffsetFromFP(int) const override { return -4; }
    void localOffset(int offset, int size, int alignment, int &next, int &slot) const override;
    void paramOffset(int offset, int size, int alignment, int &next, int &slot) const override;
    int alignLocalSize(int size) const override { return size + (size & 1); }
    Reg getMaxPhysicalReg() const override { return getLastNumber(); }
    int numRegisterBanks() const override { return 5; }
    int sizeRegisterBank(int bank) const override;
    int getRegisterBankType(int bank) const override;
    Reg makePhysicalReg(int bank, int index) const override;
    Reg getRegFromPair(Reg pair, int half) const override;
    bool isPrimaryBank(int bank) const override;
    bool isRegisterPair(Reg reg) const override { return reg >= 17 && reg <= 24; }
    const char *getPhysRegisterName(Reg reg) const override;
    bool isRegPreservedFromAlloc(Reg reg) const override { return reg == regAr5; }
    // An inner function's stub: a call of the run-time library's stub entry with its two
    // delay-slot words, the enclosing frame pointer and the inner function's address.
    int getInnerFunctionStubSize() const override { return 6; }
    bool optimizeFloatConst() const override { return true; }

    // The last physical register of the mode: 77 for the second generation, else 60.
    Reg getLastNumber() const;
    // The 32-bit parts of a register: a pair's address and general register, a control pair's
    // two control registers, or the register itself and 0.
    void getRegs32FromReg(Reg reg, Reg &first, Reg &second) const;
    OperationKind getOperationKind() const { return kind_; }

    static Reg getGr7Id() { return regGr7; }

private:
    OperationKind kind_;
};

} // namespace QOR::ICI::KV

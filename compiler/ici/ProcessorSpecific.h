// The processor description that the code generator and the back end consult: operand types,
// memory specs and calling conventions in three tables the description owns, and the target's
// address unit, frame, stack and register model.
//
// The chip back end derives the real description from this class and its factory creates it;
// everything else sees only this interface. The operations without a body here are what every
// description must supply; the others answer the base behaviour.

#pragma once

#include "compiler/base/memory/Allocator.h"
#include "compiler/base/memory/Memory.h"
#include "compiler/ici/Handles.h"
#include "compiler/ici/OpType.h"

#include <vector>

namespace QOR::ICI {

// A calling convention: the registers a call may change.
class CallingConvention : public MMF::ArenaObject {
public:
    using RegVector = std::vector<Reg, MMF::Allocator<Reg, MMF::Arena>>;

    CallingConvention(MMF::Arena &arena, int number, Type returnType)
        : number_(number), returnType_(returnType), callerSaved_(arena) {}

    int getNumber() const { return number_; }
    Type getReturnType() const { return returnType_; }
    void addModifiedReg(Reg reg) { callerSaved_.push_back(reg); }
    const RegVector &getCallerSaved() const { return callerSaved_; }
    bool isRegCallerSaved(int reg) const;

private:
    int number_;
    Type returnType_;
    RegVector callerSaved_;
};

// Conventions by number; number 0 is the null entry, meaning none.
class CallConvTable {
public:
    explicit CallConvTable(MMF::Arena &arena) : conventions_(arena) {
        conventions_.push_back(nullptr);
    }

    unsigned short installConvention(CallingConvention *convention);
    CallingConvention *getConvention(unsigned short number) const { return conventions_[number]; }
    // The entries, the null entry 0 included.
    int size() const { return int(conventions_.size()); }
    // The convention that carries the number, else the entry at that place; null for none.
    CallingConvention *findConvention(int number) const;

private:
    std::vector<CallingConvention *, MMF::Allocator<CallingConvention *, MMF::Arena>> conventions_;
};

// The run owns the description and deletes it through the virtual destructor; the tables
// allocate from the arena given to the constructor, which must outlive the description.
class ProcessorSpecific {
public:
    explicit ProcessorSpecific(MMF::Arena &arena)
        : types_(arena), memorySpecs_(arena), conventions_(arena) {}
    ProcessorSpecific(const ProcessorSpecific &) = delete;
    ProcessorSpecific &operator=(const ProcessorSpecific &) = delete;
    virtual ~ProcessorSpecific() = default;

    virtual TypesTable *getTypesTable() const { return &types_; }
    virtual MemorySpecTable *getMemorySpecTable() { return &memorySpecs_; }
    virtual CallConvTable *getConventionTable() const { return &conventions_; }
    // Bits in one address unit.
    virtual int getAddressUnitBitSize() const = 0;
    virtual Reg getFramePointerRegNum() const = 0;
    virtual Reg getStackPointerRegNum() const = 0;
    // Depth of the instruction pipeline the scheduler plans for.
    virtual int getConveyorSize() const { return 1; }
    // Whether locals are laid out before parameters.
    virtual bool calcLocalsBeforeParams() const { return false; }
    // Start offset of the locals (parameter) area from the frame pointer, given the end offset of
    // the area laid out before it (0 when it comes first).
    virtual int localsOffsetFromFP(int end) const = 0;
    virtual int paramsOffsetFromFP(int end) const = 0;
    // Places a local (parameter) of the size and alignment at the running offset: slot receives
    // its offset, next the running offset after it.
    virtual void localOffset(int offset, int size, int alignment, int &next, int &slot) const = 0;
    virtual void paramOffset(int offset, int size, int alignment, int &next, int &slot) const = 0;
    // Pads the size of the locals area to the frame's granularity.
    virtual int alignLocalSize(int size) const = 0;
    // Every number above it is a virtual register.
    virtual Reg getMaxPhysicalReg() const = 0;
    // Banks are numbered from 1.
    virtual int numRegisterBanks() const = 0;
    virtual int sizeRegisterBank(int bank) const = 0;
    // A bit mask classifying the bank's registers.
    virtual int getRegisterBankType(int bank) const = 0;
    virtual Reg makePhysicalReg(int bank, int index) const = 0;
    // Half 1 or 2 of a register pair.
    virtual Reg getRegFromPair(Reg pair, int half) const = 0;
    virtual bool isPrimaryBank(int bank) const = 0;
    virtual bool isRegisterPair(Reg reg) const = 0;
    // The register's name in the assembly text.
    virtual const char *getPhysRegisterName(Reg reg) const = 0;
    // The register allocator must not hand the register out.
    virtual bool isRegPreservedFromAlloc(Reg) const { return false; }
    // Whether floating constants may be folded and rewritten.
    virtual bool optimizeFloatConst() const { return false; }
    // Size of the stub placed for a nested function.
    virtual int getInnerFunctionStubSize() const { return 0; }
    virtual void *getRegisterClassifier() const { return nullptr; }
    // Selects the processor core whose types the following queries describe.
    virtual void setCurCore(int) const {}
    virtual void setSpecInfo(MMF::Arena &, int) {}

private:
    // The getters hand out the tables from const queries, as every consumer reads them.
    mutable TypesTable types_;
    MemorySpecTable memorySpecs_;
    mutable CallConvTable conventions_;
};

} // namespace QOR::ICI

// The instruction generators through which all code enters a control-flow graph, their
// parameter records, and the register tables of a chip's generator.
//
// A generator builds operations for one machine-independent step at a time, wraps them into
// instructions and inserts those before its insertion point in a block; consecutive calls
// therefore append in order. The high-code generator turns each call into one high-code
// operation; a chip's generator (derived from InstGenerator_LowCode) into chip operations, with
// a map from high-code registers to the chip registers that stand for them and a pool of free
// registers.

#pragma once

#include "compiler/base/memory/Allocator.h"
#include "compiler/base/memory/Memory.h"
#include "compiler/ici/CFG.h"
#include "compiler/ici/Handles.h"

#include <list>
#include <map>
#include <string>
#include <vector>

namespace QOR::ICI {

class ProcessorSpecific;

// 1 for high code; a chip's generator passes its chip variant.
using OperationKind = int;
// A bit mask of register banks, as the processor description classifies them.
using BankType = unsigned;

// One argument of a call or one parameter of an entry.
struct Param {
    Param(Type t, Reg r) : type(t), reg(r) {}
    Type type;
    Reg reg;
};

// An argument that is a register or a constant expression. Reg and Expr are both 32-bit words,
// so the two kinds are made by name rather than by overloading.
struct ParamEx {
    ParamEx(bool isConstant, Type t, uint32_t word) : constant(isConstant), type(t), value(word) {}
    static ParamEx reg(Type t, Reg r) { return ParamEx(false, t, r); }
    static ParamEx expr(Type t, Expr e) { return ParamEx(true, t, e); }

    bool constant;
    Type type;
    uint32_t value; // a Reg, or an Expr when constant
};

// One target of a table jump: the case value (0 marks the default target) and its label.
struct JumpTarget {
    JumpTarget(Expr v, Expr l) : value(v), label(l) {}
    Expr value;
    Expr label;
};

// An identifier of an inline-assembly text and the expression that stands for it (0: none).
struct InlineAsmSubst {
    InlineAsmSubst(const std::string &n, Expr v) : name(n), value(v) {}
    std::string name;
    Expr value;
};

using ParamList = std::list<Param>;
using ParamExList = std::list<ParamEx>;
using JumpTargetList = std::list<JumpTarget>;

class InstGenerator {
public:
    struct SavedState {
        MMF::Arena *arena;
        Block *block;
        InstIterator position;
    };

    explicit InstGenerator(OperationKind kind) : kind_(kind) {}
    InstGenerator(const InstGenerator &) = delete;
    InstGenerator &operator=(const InstGenerator &) = delete;
    // The run owns its generators and deletes them through this class.
    virtual ~InstGenerator() = default;

    void setParameters(MMF::Arena &arena, Block &block, InstIterator position) {
        arena_ = &arena;
        block_ = &block;
        position_ = position;
    }
    // Saves and restores the insertion state; pushes and pops nest.
    void pushParameters() { saved_.push_back(SavedState{arena_, block_, position_}); }
    void popParameters();

    InstIterator getIter() const { return position_; }
    Block *getBlock() const { return block_; }
    MMF::Arena *getInstrArena() const { return arena_; }
    OperationKind generatorType() const { return kind_; }

    // A new instruction holding the operations, in argument order, inserted before the
    // insertion point, which stays where it is.
    InstIterator generateInstruction(Operation *operation) const;
    InstIterator generateInstruction2(Operation *first, Operation *second) const;
    InstIterator generateInstruction3(Operation *first, Operation *second, Operation *third) const;

#define INST_GEN_OP(name, parameters) virtual InstIterator name parameters const = 0;
#include "compiler/ici/InstGeneratorOps.def"
#undef INST_GEN_OP

private:
    InstIterator insert(Instruction *instruction) const;

    MMF::Arena *arena_ = nullptr;
    OperationKind kind_;
    Block *block_ = nullptr;
    InstIterator position_;
    std::vector<SavedState> saved_;
};

// High-code registers to the chip registers standing for them; the mappings of one register in
// insertion order. Temporaries count down from 0xFFFFFFFF, apart from the graph's registers.
class RegTable {
public:
    explicit RegTable(MMF::Arena &arena) : map_(std::less<Reg>(), arena) {}

    void addRegMap(Reg high, Reg low) { map_.emplace(high, low); }
    int sizeRegMap(Reg high) const { return int(map_.count(high)); }
    // Mapping i of the register, from 0 in insertion order; i below sizeRegMap.
    Reg getRegMap(Reg high, int i) const;
    Reg getNewTempMap() { return ~tempCounter_++; }
    // Removes the mappings; the temporary counter keeps its value.
    void clear() { map_.clear(); }

private:
    std::multimap<Reg, Reg, std::less<Reg>, MMF::Allocator<std::pair<const Reg, Reg>, MMF::Arena>>
        map_;
    unsigned tempCounter_ = 0;
};

// The free registers of the chip, by register number ascending.
class RegFreeTable {
public:
    struct FreeReg {
        Reg reg;
        BankType bank;
        bool free;
    };

    explicit RegFreeTable(MMF::Arena &arena) : map_(std::less<Reg>(), arena) {}

    void insertFreeReg(Reg reg, BankType bank) {
        map_.insert_or_assign(reg, FreeReg{reg, bank, true});
    }
    // The lowest free register of a bank in the mask, then no longer free; 0 when there is none.
    Reg getRegister(BankType mask);
    // A register never inserted gets an entry of bank 0, which is never handed out.
    void returnRegister(Reg reg);
    void freeAllRegs();

private:
    std::map<Reg, FreeReg, std::less<Reg>,
             MMF::Allocator<std::pair<const Reg, FreeReg>, MMF::Arena>>
        map_;
};

class InstGenerator_LowCode : public InstGenerator {
public:
    InstGenerator_LowCode(OperationKind kind, ProcessorSpecific *processor)
        : InstGenerator(kind), processor_(processor) {}

    ProcessorSpecific *getProcessor() const { return processor_; }
    // The generator owns neither table.
    void setRegTable(RegTable *table) { regTable_ = table; }
    void setFreeTable(RegFreeTable *table) { freeTable_ = table; }
    RegTable *regTable() const { return regTable_; }

#define LOW_CODE_OP(name, parameters) virtual InstIterator name parameters const = 0;
#include "compiler/ici/LowCodeOps.def"
#undef LOW_CODE_OP
    // The escapes of this class generate nothing.
    virtual InstIterator escape(unsigned short targetOpcode, Type type, Reg d, Reg u0, Reg u1,
                                Expr c0, Expr c1, Expr src, unsigned comment) const;
    virtual InstIterator escape(unsigned short targetOpcode, Type type, Reg d, Expr c, Reg u,
                                const ParamExList &params, unsigned short attribute, Expr src,
                                unsigned comment) const;

    // From the free-register table when one is set, else a new register of the block's graph.
    Reg getNewRegister(BankType bank) const;
    void returnReg(Reg reg) const;
    // The register operations below return false and leave their out-arguments alone when the
    // request cannot be met.
    bool addRegMapping(Reg high, Reg low) const;
    bool convertReg(Reg high, Reg &low) const;
    bool convertReg2(Reg high, Reg &first, Reg &second) const;
    bool getNewTempRegMap(Reg &high, Reg &low) const;
    bool getNewTempRegMap2(Reg &high, Reg &first, Reg &second) const;
    bool getNewHighReg(Reg &high, Reg low) const;

private:
    Reg newGraphRegister() const { return getBlock()->getCFG()->getNewRegister(); }

    ProcessorSpecific *processor_;
    RegTable *regTable_ = nullptr;
    RegFreeTable *freeTable_ = nullptr;
};

} // namespace QOR::ICI

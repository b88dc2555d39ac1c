// A small interpreter of generated chip operations for the generator's tests: registers, a word
// memory, the zero, sign and carry flags and run-time routines modelled in C++ under their labels.
// Its flag rules are checked against the first-generation emulator's executor.

#pragma once

#include "compiler/chip/Arithmetic.h"
#include "compiler/chip/Control.h"
#include "compiler/chip/Copies.h"
#include "compiler/chip/LoadStore.h"
#include "compiler/ici/ExprTab.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace QOR::ICI::KV::Testing {

// Registers, a word memory and the zero, sign and carry flags; a call runs the routine modelled
// under the label's name.
class Machine {
public:
    using Routine = std::function<void(Machine &)>;

    explicit Machine(const ExprTab &exprs) : exprs_(exprs) {}

    uint32_t &r(Reg reg) { return regs[reg]; }
    uint32_t &word(uint32_t address) { return memory[address]; }
    uint32_t &sp() { return regs[8]; }

    void run(const std::vector<const Operation *> &ops) {
        for (const Operation *op : ops)
            step(*op);
    }

    std::map<Reg, uint32_t> regs;
    std::map<uint32_t, uint32_t> memory;
    std::map<std::string, Routine> routines;
    bool zero = false, negative = false, carry = false;
    std::vector<std::string> called;

private:
    uint64_t value(Expr e) const { return std::strtoull(exprs_.getNumber(e), nullptr, 0); }
    void call(Expr target) {
        std::string name = exprs_.getLabel(target);
        called.push_back(name);
        routines.at(name)(*this);
    }

    void step(const Operation &op) {
        if (auto *set = dynamic_cast<const SetConst *>(&op)) {
            uint64_t v = value(set->GetConstant());
            r(set->getDstReg()) =
                uint32_t(set->getPartLoad() == SetConst::partHighLong ? v >> 32 : v);
        } else if (auto *z = dynamic_cast<const SetZero *>(&op)) {
            r(z->getDstReg()) = 0;
        } else if (auto *t = dynamic_cast<const SetTrue *>(&op)) {
            r(t->getDstReg()) = ~0u;
        } else if (dynamic_cast<const LeftCopyAbs *>(&op) || dynamic_cast<const RightCopy *>(&op)) {
            r(op.defReg(0)) = r(op.useReg(0));
        } else if (dynamic_cast<const AddConst *>(&op)) {
            r(op.defReg(0)) = r(op.useReg(0)) + uint32_t(value(op.constExpr(0)));
        } else if (dynamic_cast<const SubConst *>(&op)) {
            r(op.defReg(0)) = r(op.useReg(0)) - uint32_t(value(op.constExpr(0)));
        } else if (dynamic_cast<const StoreRegIncr *>(&op)) {
            uint32_t address = r(op.useReg(1));
            word(address) = r(op.useReg(0));
            r(op.defReg(0)) = address + 1;
        } else if (dynamic_cast<const LoadRegDecr *>(&op)) {
            uint32_t address = r(op.useReg(0)) - 1;
            r(op.defReg(0)) = word(address);
            r(op.defReg(1)) = address;
        } else if (dynamic_cast<const Xor *>(&op)) {
            r(op.defReg(0)) = r(op.useReg(0)) ^ r(op.useReg(1));
        } else if (dynamic_cast<const Flags *>(&op)) {
            uint32_t v = r(op.useReg(0));
            zero = v == 0;
            negative = (v >> 31) != 0;
        } else if (dynamic_cast<const CallPushPush *>(&op)) {
            word(sp()++) = r(op.useReg(0));
            word(sp()++) = r(op.useReg(1));
            call(op.constExpr(0));
        } else if (dynamic_cast<const Call *>(&op)) {
            call(op.constExpr(0));
        } else if (!stepArithmetic(op)) {
            FAIL() << "the interpreter has no rule for " << op.details()->getOpcode();
        }
    }

    // The flags of a result; the carry is the one given (the chip's subtraction sets it when
    // nothing was borrowed).
    void setFlags(const Operation &op, uint32_t result, bool carryOut) {
        if (static_cast<const KV2103Operation &>(op).isNoFlags())
            return;
        zero = result == 0;
        negative = (result >> 31) != 0;
        carry = carryOut;
    }
    uint32_t sum(const Operation &op, uint32_t a, uint32_t b, uint32_t carryIn) {
        const uint64_t full = uint64_t(a) + b + carryIn;
        setFlags(op, uint32_t(full), (full >> 32) != 0);
        return uint32_t(full);
    }
    // Shifts by a count of 1 to 32; the carry takes the last bit shifted out.
    uint32_t shifted(const Shift &op, uint32_t x) {
        const unsigned n = unsigned(value(op.GetValue()));
        uint32_t result = x;
        bool out = carry;
        switch (op.GetShiftKind()) {
        case shiftLogicLeft:
            result = n >= 32 ? 0 : x << n;
            out = n <= 32 && ((uint64_t(x) << n) >> 32 & 1) != 0;
            break;
        case shiftLogicRight:
            result = n >= 32 ? 0 : x >> n;
            out = n <= 32 && (x >> (n - 1) & 1) != 0;
            break;
        case shiftArithRight:
            result = uint32_t(int32_t(x) >> (n >= 32 ? 31 : n));
            out = (uint32_t(int32_t(x) >> (n > 32 ? 31 : n - 1)) & 1) != 0;
            break;
        case shiftCarryLeft:
            result = x << 1 | uint32_t(carry);
            out = (x >> 31) != 0;
            break;
        case shiftCarryRight:
            result = x >> 1 | uint32_t(carry) << 31;
            out = (x & 1) != 0;
            break;
        default:
            ADD_FAILURE() << "no rule for the shift kind " << op.GetShiftKind();
        }
        setFlags(op, result, out);
        return result;
    }

    // The arithmetic, logic and shift rules.
    bool stepArithmetic(const Operation &op) {
        auto use = [&](int i) { return r(op.useReg(i)); };
        if (auto *add = dynamic_cast<const Add *>(&op)) {
            r(add->getDstReg()) = sum(op, use(0), use(1), add->isCarry() ? carry : 0);
        } else if (auto *sub = dynamic_cast<const Sub *>(&op)) {
            r(sub->getDstReg()) = sum(op, use(0), ~use(1), sub->isCarry() ? carry : 1);
        } else if (auto *flags = dynamic_cast<const FlagsAdd *>(&op)) {
            sum(op, use(0), use(1), flags->isCarry() ? carry : 0);
        } else if (dynamic_cast<const PlusCarry *>(&op)) {
            r(op.defReg(0)) = sum(op, use(0), 0, carry);
        } else if (dynamic_cast<const Neg *>(&op)) {
            r(op.defReg(0)) = sum(op, 0, ~use(0), 1);
        } else if (dynamic_cast<const Not *>(&op)) {
            r(op.defReg(0)) = ~use(0);
            setFlags(op, r(op.defReg(0)), false);
        } else if (dynamic_cast<const And *>(&op) || dynamic_cast<const Or *>(&op)) {
            const bool isAnd = dynamic_cast<const And *>(&op) != nullptr;
            r(op.defReg(0)) = isAnd ? use(0) & use(1) : use(0) | use(1);
            setFlags(op, r(op.defReg(0)), false);
        } else if (auto *shift = dynamic_cast<const Shift *>(&op)) {
            r(shift->getDstReg()) = shifted(*shift, use(0));
        } else {
            return false;
        }
        return true;
    }

    const ExprTab &exprs_;
};

} // namespace QOR::ICI::KV::Testing

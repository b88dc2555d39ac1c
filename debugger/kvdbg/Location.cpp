// Call frames: reading the innermost registers, unwinding callers through the call-frame
// rules and reading and writing registers as a frame sees them.
#include "debugger/kvdbg/Location.h"

#include "debugger/kvdbg/DebugErrors.h"
#include "debugger/kvdbg/Engine.h"
#include "tools/dump/dwarf/Dwarf.h"

#include <iostream>

namespace {

// Builds the chain of call frames from the innermost outwards and lets each frame read and write
// registers as its function sees them. The first constructor records the chip's registers;
// buildCaller then adds callers one by one, with unwind looking up the rules at the callee's PC
// and computeCallerRegisters applying them to the callee's record. That step also completes the
// callee's own CFA and return address, which later steps rely on. A frame owns its caller and
// points back to its callee. A write in an outer frame follows the callee's rules to the place
// where the register was saved.
constexpr int kReturnAddress = DW_FRAME_RA_COLUMN;
constexpr int kCfa = DW_FRAME_CFA_COLUMN;

// The DWARF register of a chip id that the frame records, or -1.
int dwarfRegisterOf(int id) {
    unsigned n = static_cast<unsigned>(id) & 0xFF;
    if (n < 8)
        return static_cast<int>(n);
    if (n >= 16 && n < 24)
        return static_cast<int>(n) - 8;
    return -1;
}

// One rule of column `column`, from the callee's record `from` into the caller's `into`.
void applyRule(int column, const Dwarf_Reg_Rule &rule, const DBG_REGISTERS &from,
               DBG_REGISTERS &into, DBG_UNICHIP *chip) {
    // A register number outside the record counts as undefined, so the array is not read past its
    // end.
    auto fromRegister = [&](uint16_t reg, uint32_t &value, int &valid) {
        if (reg >= DBG_REGISTERS::kCount) {
            value = 0;
            valid = 0;
        } else {
            value = from.value[reg];
            valid = from.valid[reg];
        }
    };
    uint32_t &value = into.value[column];
    int &valid = into.valid[column];
    if (column == kCfa) {
        // The CFA is valid whatever the flag of the register it is based on: a caller whose
        // rules leave that register undefined still has a frame address.
        const uint32_t base = rule.reg < DBG_REGISTERS::kCount ? from.value[rule.reg] : 0;
        value = base + static_cast<uint32_t>(rule.offset);
        valid = 1;
    } else if (rule.reg == DW_FRAME_REG_UNDEFINED) {
        value = 0;
        valid = 0;
    } else if (rule.reg == DW_FRAME_REG_SAME) {
        value = from.value[column];
        valid = from.valid[column];
    } else if (!rule.offset_flag) {
        // Without the offset flag the value sits in another register of the callee; with it, the
        // value was saved in memory.
        fromRegister(rule.reg, value, valid);
    } else if (from.valid[kCfa] && rule.reg < DBG_REGISTERS::kCount) {
        // With 0x2000 in the base register and an offset of -4, the saved value is read from
        // 0x1FFC; the unsigned sum wraps to the right address.
        value = chip->readWord(from.value[rule.reg] + static_cast<uint32_t>(rule.offset));
        valid = 1;
    } else {
        value = 0;
        valid = 0;
    }
}

} // namespace

DBG_LOCATION::DBG_LOCATION(uint32_t pc, DBG_ENGINE *engine)
    : engine(engine), chip(engine->chip), pc(pc), dwarf(engine->dwarf.get()) {
    auto record = std::make_unique<DBG_REGISTERS>();
    try {
        for (int i = 0; i < 16; ++i) {
            record->value[i] = chip->getRegister(kDwarfToChip[i]);
            record->valid[i] = 1;
        }
        // The record is kept only if all sixteen reads succeed. Otherwise registers stays null:
        // the frame still has its pc and can find its line, but it gets no callers and its
        // recorded registers throw.
        registers = std::move(record);
    } catch (const DEBUG_ERROR &) {
    }
    buildCaller(0);
    findLine();
}

// The new frame has no usable pc or registers until unwind has filled them in.
DBG_LOCATION::DBG_LOCATION(DBG_LOCATION *callee)
    : callee(callee), engine(callee->engine), chip(callee->chip), dwarf(callee->dwarf) {}

DBG_LOCATION::~DBG_LOCATION() {
    // The chain is freed from here outwards without recursion.
    DBG_LOCATION *frame = caller;
    caller = nullptr;
    while (frame) {
        DBG_LOCATION *next = frame->caller;
        frame->caller = nullptr;
        delete frame;
        frame = next;
    }
}

// The chain ends quietly at the first frame that cannot be unwound, and the frames before it stay.
// Until it is linked, next owns the new frame, so a failed one is freed.
void DBG_LOCATION::buildCaller(int depth) {
    DBG_LOCATION *frame = this;
    // Each unwound caller builds the next one: a loop rather than one nested call per frame.
    for (;; ++depth) {
        std::unique_ptr<DBG_LOCATION> next(new DBG_LOCATION(frame));
        int made = 0;
        try {
            made = next->unwind(depth);
        } catch (const DEBUG_ERROR &) {
            made = 0;
        }
        if (!made) {
            frame->caller = nullptr;
            return;
        }
        frame->caller = next.release();
        // Needs the pc that unwind has just set.
        frame->caller->findLine();
        frame = frame->caller;
    }
}

// Unwinds this new frame from its callee F; 1 when F's caller is now this frame's data.
int DBG_LOCATION::unwind(int depth) {
    DBG_LOCATION *f = callee;
    if (!engine->hasDebugInfo || !dwarf)
        return 0;
    std::unique_ptr<Dwarf_Frame> rules;
    try {
        // Stored in the callee because writeRegister later asks it for the rule of a single
        // register.
        f->fde = dwarf->get_fdeinfo()->at_pc(f->pc);
        uint32_t rowStart = 0;
        rules.reset(f->fde->get_info_for_all_reg(f->pc, rowStart));
    } catch (const Dwarf_No_Entry &) {
        return 0;
    } catch (const Dwarf_Error &) {
        return 0;
    }
    try {
        if (!f->registers)
            throw DEBUG_ERROR();
        computeCallerRegisters(*rules);
    } catch (const DEBUG_ERROR &) {
        std::cerr << " Error in stack frame information\n";
        throw;
    }
    if (!f->registers->valid[kReturnAddress])
        throw DEBUG_ERROR_UNDEFINED();
    pc = f->registers->value[kReturnAddress] + 2;
    // Two neighbouring frames with the same CFA mean that unwinding no longer advances. Throwing
    // ends the chain instead of repeating the frame up to the depth limit.
    if (DBG_LOCATION *g = f->callee) {
        if (!f->registers->valid[kCfa] || !g->registers || !g->registers->valid[kCfa])
            throw DEBUG_ERROR_UNDEFINED();
        if (f->registers->value[kCfa] == g->registers->value[kCfa])
            throw DEBUG_ERROR_DWARF_ERROR();
    }
    // The count starts at 0 for the first caller, so a chain holds at most kMaxDepth callers.
    if (depth >= kMaxDepth)
        throw DEBUG_ERROR();
    return 1;
}

// The order matters. The CFA comes first because rules for values saved in memory require it to be
// valid in the callee's record; the return address follows, and the caller's registers come last.
void DBG_LOCATION::computeCallerRegisters(const Dwarf_Frame &rules) {
    DBG_REGISTERS &from = *callee->registers;
    auto into = std::make_unique<DBG_REGISTERS>();
    // The callee's CFA and return address complete the callee's own record.
    applyRule(kCfa, rules.rules[kCfa], from, from, chip);
    DBG_REGISTERS ra = from;
    applyRule(kReturnAddress, rules.rules[kReturnAddress], from, ra, chip);
    from.value[kReturnAddress] = ra.value[kReturnAddress];
    from.valid[kReturnAddress] = ra.valid[kReturnAddress];
    if (!from.valid[kCfa] || !from.valid[kReturnAddress])
        throw DEBUG_ERROR();
    // Only the columns below the return address are filled. The caller's own CFA and return
    // address wait until its caller is unwound in turn.
    for (int i = 0; i < kReturnAddress; ++i)
        applyRule(i, rules.rules[i], from, *into, chip);
    // Assigned last, so a throw above leaves this frame without a half-filled record.
    registers = std::move(into);
}

// Returns a reference into the record, valid as long as the record itself; an undefined register
// throws.
uint32_t &DBG_LOCATION::recorded(int dwarfRegister) {
    if (!registers || !registers->valid[dwarfRegister])
        throw DEBUG_ERROR_UNDEFINED();
    return registers->value[dwarfRegister];
}

int DBG_LOCATION::isRegister64(int id) { return chip->isRegister64(id); }

// Registers that frames do not record come live from the chip and so read the same in each frame.
uint32_t DBG_LOCATION::readRegister(int id) {
    if (chip->isRegister64(id))
        throw DEBUG_ERROR();
    int n = dwarfRegisterOf(id);
    return n >= 0 ? recorded(n) : chip->getRegister(id);
}

void DBG_LOCATION::readRegister64(int id, uint32_t &first, uint32_t &second) {
    if (!chip->isRegister64(id))
        throw DEBUG_ERROR();
    unsigned n = static_cast<unsigned>(id) & 0xFF;
    // Each of these ids joins two recorded registers: id 34 gives DWARF register 10 as first and 2
    // as second. If either is undefined the read throws.
    if (n >= 32 && n < 40) {
        first = recorded(static_cast<int>(8 + n - 32));
        second = recorded(static_cast<int>(n - 32));
        return;
    }
    chip->getRegister64(id, first, second);
}

void DBG_LOCATION::writeRegister(int id, uint32_t value) {
    if (!callee) {
        chip->setRegister(id, value);
        // The frame's own record follows, so that a read after the write sees the new value.
        int n = dwarfRegisterOf(id);
        if (n >= 0 && registers && registers->valid[n] && !chip->isRegister64(id))
            registers->value[n] = value;
        return;
    }
    if (chip->isRegister64(id))
        throw DEBUG_ERROR();
    int n = dwarfRegisterOf(id);
    if (n < 0) {
        chip->setRegister(id, value);
        return;
    }
    // Throws if the register is undefined in this frame, before anything is written.
    recorded(n);
    if (!callee->fde)
        throw DEBUG_ERROR_UNDEFINED();
    std::unique_ptr<Dwarf_Reg_Rule> rule;
    try {
        uint32_t rowStart = 0;
        rule.reset(callee->fde->get_info_for_reg(static_cast<uint16_t>(n), callee->pc, rowStart));
    } catch (const Dwarf_Error &) {
        throw DEBUG_ERROR_UNDEFINED();
    } catch (const Dwarf_No_Entry &) {
        throw DEBUG_ERROR_UNDEFINED();
    }
    if (rule->reg == DW_FRAME_REG_UNDEFINED)
        throw DEBUG_ERROR_UNDEFINED();
    // The callee left the register alone, so its value lives wherever the callee's own does. The
    // call repeats inwards until a rule names another place or the innermost frame writes the
    // chip.
    if (rule->reg == DW_FRAME_REG_SAME) {
        callee->writeRegister(id, value);
    } else if (rule->offset_flag) {
        if (rule->reg >= DBG_REGISTERS::kCount)
            throw DEBUG_ERROR_UNDEFINED();
        // The base comes from the callee's record, whose CFA was filled in when this frame was
        // unwound.
        uint32_t base = callee->recorded(rule->reg);
        chip->writeWord(base + static_cast<uint32_t>(rule->offset), value);
    } else {
        // Only DWARF registers 0 to 15 have a chip id in this table; the CFA and return address
        // columns cannot be written this way.
        if (rule->reg >= 16)
            throw DEBUG_ERROR_UNDEFINED();
        callee->writeRegister(kDwarfToChip[rule->reg], value);
    }
}

// Missing line information is not an error: the frame just keeps hasLine at 0, and line and
// fileIndex count only when it is 1.
void DBG_LOCATION::findLine() {
    hasLine = exactLine = 0;
    unit = nullptr;
    if (!engine->hasDebugInfo || !dwarf)
        return;
    try {
        unit = engine->findUnit(pc);
    } catch (const DEBUG_EXCEPTION &) {
        return;
    }
    try {
        DBG_ENGINE::LineEntry entry = engine->lineEntryOf(unit, pc);
        line = static_cast<uint32_t>(entry.row->line);
        exactLine = entry.exact;
        fileIndex = engine->fileIndexOf(entry.row);
        // Set once both lookups are through. The handlers clear exactLine as well, since it may
        // already be set when an exception arrives.
        hasLine = 1;
    } catch (const Dwarf_No_Entry &) {
        hasLine = exactLine = 0;
    } catch (const Dwarf_Error &) {
        hasLine = exactLine = 0;
    }
}

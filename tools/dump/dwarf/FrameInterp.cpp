// The call-frame instruction interpreter (DWARF 2, section 6.4.2).
//
// One routine serves three callers: a CIE's initial instructions (rule mode, from location 0),
// an FDE's lookup (rule mode, searching up to a target address) and the listing of an FDE's
// instructions (list mode, one record per instruction). Operands are read within the
// instructions' own bytes; one that would pass their end is a decoding error.

#include "tools/dump/dwarf/Cursor.h"
#include "tools/dump/dwarf/Debug.h"
#include "tools/dump/dwarf/DwarfError.h"
#include "tools/dump/dwarf/Frame.h"

#include <memory>

namespace {

const char *const DECODING_ERROR = "Frame operations decoding error";

// The rows of DW_CFA_remember_state, released on every way out.
struct RememberStack {
    Dwarf_Frame *top = nullptr;
    ~RememberStack() {
        while (top) {
            Dwarf_Frame *next = top->next;
            delete top;
            top = next;
        }
    }
};

// The records of list mode until they become a table.
struct OpList {
    Dwarf_Frame_Op *head = nullptr;
    Dwarf_Frame_Op *tail = nullptr;
    uint32_t count = 0;
    ~OpList() {
        while (head) {
            Dwarf_Frame_Op *next = head->next;
            delete head;
            head = next;
        }
    }
};

uint16_t checked_register(uint32_t value) {
    uint16_t reg = value & 0xFF;
    if (reg >= DW_FRAME_COLUMNS)
        throw Dwarf_Error_Frame("register number too high");
    return reg;
}

} // namespace

Dwarf_Frame_Tab *Dwarf_Debug::exec_frame_instr(int make_ops, int search, uint32_t target,
                                               uint32_t location, const uint8_t *begin,
                                               const uint8_t *end, Dwarf_Frame *row,
                                               Dwarf_Cie *cie) {
    Dwarf_Reg_Rule rules[DW_FRAME_COLUMNS];
    const Dwarf_Frame *initial = cie ? cie->init_rules : nullptr;
    if (initial)
        for (int i = 0; i < DW_FRAME_COLUMNS; ++i)
            rules[i] = initial->rules[i];
    uint32_t code_align = 1;
    int32_t data_align = 1;
    bool no_cie = !make_ops;
    if (cie && cie->known_augmentation()) {
        code_align = cie->code_align;
        data_align = cie->data_align;
        no_cie = false;
    }
    RememberStack remembered;
    OpList ops;
    bool passed = false;
    Dwarf_Cursor in(begin, end, byteorder);

    auto factored = [&] {
        if (no_cie)
            throw Dwarf_Error_Frame("unknown augmentation in CIE");
    };
    auto advance_to = [&](uint32_t new_location) {
        if (search && new_location > target)
            passed = true;
        else
            location = new_location;
    };
    auto restore = [&](uint16_t reg) {
        if (initial)
            rules[reg] = initial->rules[reg];
        else if (!make_ops)
            throw Dwarf_Error_Frame("no init value to restore");
    };
    // DW_CFA_offset and DW_CFA_offset_extended: the factored offset follows the register.
    auto offset_rule = [&](Dwarf_Frame_Op &op, uint16_t reg) {
        uint32_t offset = in.uleb();
        op.reg = reg;
        op.offset = static_cast<int32_t>(offset);
        rules[reg] = {1, DW_FRAME_CFA_COLUMN,
                      static_cast<int32_t>(offset * static_cast<uint32_t>(data_align))};
    };

    while (!in.at_end() && !passed) {
        const uint8_t *start = in.pos();
        uint8_t opcode = in.u8();
        auto op = std::make_unique<Dwarf_Frame_Op>();
        op->base_op = opcode >> 6;
        op->instr_offset = static_cast<uint32_t>(start - begin);
        uint8_t low = opcode & 0x3F;
        switch (op->base_op) {
        case 1: // DW_CFA_advance_loc
            factored();
            op->offset = low;
            advance_to(location + low * code_align);
            break;
        case 2: // DW_CFA_offset
            factored();
            offset_rule(*op, checked_register(low));
            break;
        case 3: { // DW_CFA_restore
            uint16_t reg = checked_register(low);
            op->reg = reg;
            restore(reg);
            break;
        }
        default:
            op->extended_op = low;
            switch (low) {
            case 0x00: // DW_CFA_nop
                break;
            case 0x01: { // DW_CFA_set_loc
                uint32_t address = in.u32();
                if (!in.ok())
                    break;
                op->offset = static_cast<int32_t>(address);
                if (address <= location)
                    throw Dwarf_Error_Frame("new location less when old location");
                advance_to(address);
                break;
            }
            case 0x02:   // DW_CFA_advance_loc1
            case 0x03:   // DW_CFA_advance_loc2
            case 0x04: { // DW_CFA_advance_loc4
                factored();
                uint32_t delta = low == 0x02 ? in.u8() : low == 0x03 ? in.u16() : in.u32();
                if (!in.ok())
                    break;
                op->offset = static_cast<int32_t>(delta);
                advance_to(location + delta * code_align);
                break;
            }
            case 0x05: // DW_CFA_offset_extended
                factored();
                offset_rule(*op, checked_register(in.uleb_word()));
                break;
            case 0x06: { // DW_CFA_restore_extended
                uint16_t reg = checked_register(in.uleb_word());
                if (!in.ok())
                    break;
                op->reg = reg;
                restore(reg);
                break;
            }
            case 0x07:   // DW_CFA_undefined
            case 0x08: { // DW_CFA_same_value
                uint16_t reg = checked_register(in.uleb_word());
                op->reg = reg;
                rules[reg] = {0, low == 0x07 ? DW_FRAME_REG_UNDEFINED : DW_FRAME_REG_SAME, 0};
                break;
            }
            case 0x09: { // DW_CFA_register
                uint16_t reg = checked_register(in.uleb_word());
                uint16_t other = checked_register(in.uleb_word());
                op->reg = reg;
                op->offset = other;
                rules[reg] = {0, other, 0};
                break;
            }
            case 0x0A: { // DW_CFA_remember_state
                auto *copy = new Dwarf_Frame;
                for (int i = 0; i < DW_FRAME_COLUMNS; ++i)
                    copy->rules[i] = rules[i];
                copy->next = remembered.top;
                remembered.top = copy;
                break;
            }
            case 0x0B: { // DW_CFA_restore_state
                Dwarf_Frame *copy = remembered.top;
                if (!copy)
                    throw Dwarf_Error_Frame("pop on empty stack ");
                for (int i = 0; i < DW_FRAME_COLUMNS; ++i)
                    rules[i] = copy->rules[i];
                remembered.top = copy->next;
                delete copy;
                break;
            }
            case 0x0C: { // DW_CFA_def_cfa
                factored();
                uint16_t reg = checked_register(in.uleb_word());
                uint32_t offset = in.uleb();
                op->reg = reg;
                op->offset = static_cast<int32_t>(offset);
                rules[DW_FRAME_CFA_COLUMN] = {1, reg, static_cast<int32_t>(offset)};
                break;
            }
            case 0x0D: { // DW_CFA_def_cfa_register
                uint16_t reg = checked_register(in.uleb_word());
                op->reg = reg;
                rules[DW_FRAME_CFA_COLUMN].reg = reg;
                break;
            }
            case 0x0E: { // DW_CFA_def_cfa_offset
                factored();
                uint32_t offset = in.uleb();
                op->offset = static_cast<int32_t>(offset);
                rules[DW_FRAME_CFA_COLUMN].offset = static_cast<int32_t>(offset);
                break;
            }
            default: // no instruction of DWARF 2: taken without operands
                break;
            }
        }
        if (!in.ok())
            throw Dwarf_Error_Frame(DECODING_ERROR);
        if (make_ops) {
            Dwarf_Frame_Op *record = op.release();
            (ops.tail ? ops.tail->next : ops.head) = record;
            ops.tail = record;
            ++ops.count;
        }
    }
    if (row) {
        row->location = location;
        for (int i = 0; i < DW_FRAME_COLUMNS; ++i)
            row->rules[i] = rules[i];
    }
    if (!make_ops)
        return nullptr;
    auto table = std::make_unique<Dwarf_Frame_Tab>(ops.count);
    table->convert_list(ops.head);
    ops.head = nullptr;
    return table.release();
}

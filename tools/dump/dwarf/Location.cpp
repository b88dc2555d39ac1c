// Location expressions and location lists (DWARF 2, sections 2.4 and 7.7).
//
// An expression is decoded within its own bytes: an operand that would run past them is a
// fault of the expression. A location list is read within .debug_loc.

#include "tools/dump/dwarf/Location.h"
#include "tools/dump/dwarf/Attribute.h"
#include "tools/dump/dwarf/Cursor.h"
#include "tools/dump/dwarf/Debug.h"
#include "tools/dump/dwarf/DwarfCodes.h"
#include "tools/dump/dwarf/DwarfError.h"
#include "tools/dump/dwarf/Unit.h"

#include <memory>

using namespace Dwarf;

namespace {

// The operands an operation carries.
enum class Operands {
    None,
    Literal,
    Addr,
    U8,
    S8,
    U16,
    S16,
    U32,
    Const8,
    ULeb,
    SLeb,
    Branch,
    Bregx,
    Bad
};

Operands operands_of(uint8_t op) {
    if (op >= 0x30 && op <= 0x4F)
        return Operands::Literal; // DW_OP_lit0 .. DW_OP_lit31
    if (op >= 0x50 && op <= 0x6F)
        return Operands::None; // DW_OP_reg0 .. DW_OP_reg31
    if (op >= 0x70 && op <= 0x8F)
        return Operands::SLeb; // DW_OP_breg0 .. DW_OP_breg31
    switch (op) {
    case 0x03: // DW_OP_addr
        return Operands::Addr;
    case 0x06: // DW_OP_deref
    case 0x12: // DW_OP_dup
    case 0x13: // DW_OP_drop
    case 0x14: // DW_OP_over
    case 0x96: // DW_OP_nop
        return Operands::None;
    case 0x08: // DW_OP_const1u
    case 0x15: // DW_OP_pick
    case 0x94: // DW_OP_deref_size
    case 0x95: // DW_OP_xderef_size
        return Operands::U8;
    case 0x09: // DW_OP_const1s
        return Operands::S8;
    case 0x0A: // DW_OP_const2u
        return Operands::U16;
    case 0x0B: // DW_OP_const2s
        return Operands::S16;
    case 0x0C: // DW_OP_const4u
    case 0x0D: // DW_OP_const4s
        return Operands::U32;
    case 0x0E: // DW_OP_const8u
    case 0x0F: // DW_OP_const8s
        return Operands::Const8;
    case 0x10: // DW_OP_constu
    case 0x23: // DW_OP_plus_uconst
    case 0x90: // DW_OP_regx
    case 0x93: // DW_OP_piece
        return Operands::ULeb;
    case 0x11: // DW_OP_consts
    case 0x91: // DW_OP_fbreg
        return Operands::SLeb;
    case 0x28: // DW_OP_bra
    case 0x2F: // DW_OP_skip
        return Operands::Branch;
    case 0x92: // DW_OP_bregx
        return Operands::Bregx;
    default:
        break;
    }
    // DW_OP_swap .. DW_OP_plus, DW_OP_shl .. DW_OP_xor, DW_OP_eq .. DW_OP_ne
    if ((op >= 0x16 && op <= 0x22) || (op >= 0x24 && op <= 0x27) || (op >= 0x29 && op <= 0x2E))
        return Operands::None;
    return Operands::Bad;
}

// Frees a list of operations or descriptions that never reached a table.
template <class Item> void free_list(Item *head) {
    while (head) {
        Item *next = head->next;
        delete head;
        head = next;
    }
}

} // namespace

Dwarf_Locdesc *Dwarf_Attribute::get_locdesc(const uint8_t *pos, uint32_t length,
                                            Dwarf_Debug *debug) {
    Dwarf_Cursor in(pos, pos + length, debug->byteorder);
    Dwarf_Loc *head = nullptr, *tail = nullptr;
    uint32_t count = 0;
    try {
        while (!in.at_end()) {
            uint8_t atom = in.u8();
            auto *loc = new Dwarf_Loc(atom, 0, 0, static_cast<uint32_t>(in.pos() - pos));
            (tail ? tail->next : head) = loc;
            tail = loc;
            ++count;
            switch (operands_of(atom)) {
            case Operands::None:
                break;
            case Operands::Literal:
                loc->op1 = atom - 0x30u;
                break;
            case Operands::Addr:
                loc->op1 = in.u32();
                break;
            case Operands::U8:
                loc->op1 = in.u8();
                break;
            case Operands::S8:
                loc->op1 = static_cast<uint32_t>(static_cast<int32_t>(in.s8()));
                break;
            case Operands::U16:
            case Operands::Branch:
                loc->op1 = in.u16();
                break;
            case Operands::S16:
                loc->op1 = static_cast<uint32_t>(static_cast<int32_t>(in.s16()));
                break;
            case Operands::U32:
                loc->op1 = in.u32();
                break;
            case Operands::ULeb:
                loc->op1 = in.uleb();
                break;
            case Operands::SLeb:
                loc->op1 = static_cast<uint32_t>(in.sleb());
                break;
            case Operands::Bregx:
                // The register, then the offset, as DWARF 2 has them (and gcc and clang write).
                loc->op1 = in.uleb();
                loc->op2 = static_cast<uint32_t>(in.sleb());
                break;
            case Operands::Const8:
                throw Dwarf_Error_Die_Attribute(
                    "64 bits constants in location expression yet not supported");
            case Operands::Bad:
                throw Dwarf_Error_Die_Attribute("bad operator read for location expression");
            }
            if (!in.ok())
                throw Dwarf_Error_Die_Attribute("size of block in attribute value bad");
        }
        std::unique_ptr<Dwarf_Locdesc> desc(new Dwarf_Locdesc(count));
        desc->convert_list(head);
        return desc.release();
    } catch (...) {
        free_list(head);
        throw;
    }
}

Dwarf_Locdesc_Tab *Dwarf_Attribute::form_loc() const {
    Dwarf_Debug *debug = check()->debug;
    switch (form()) {
    case DW_FORM_block1:
    case DW_FORM_block2:
    case DW_FORM_block4:
    case DW_FORM_block: {
        std::unique_ptr<Dwarf_Block> block(form_block());
        if (block->length == 0)
            return nullptr;
        std::unique_ptr<Dwarf_Locdesc> desc(get_locdesc(block->data, block->length, debug));
        desc->lowpc = 0;
        desc->highpc = 0xFFFFFFFF;
        auto *tab = new Dwarf_Locdesc_Tab(1);
        tab->convert_list(desc.release());
        return tab;
    }
    default:
        break;
    }
    uint32_t offset = form_udata();
    if (!debug->loc_data)
        throw Dwarf_Error_Die_Attribute("null .debug_loc section");
    if (offset >= debug->loc_size)
        throw Dwarf_Error_Die_Attribute("invalid offset in section .debug_loc");
    // list := (begin end length expression)* 0 0
    Dwarf_Cursor in(debug->loc_data + offset, debug->loc_data + debug->loc_size, debug->byteorder);
    Dwarf_Locdesc *head = nullptr, *tail = nullptr;
    uint32_t count = 0;
    try {
        for (;;) {
            uint32_t begin = in.u32();
            uint32_t end = in.u32();
            if (!in.ok())
                throw Dwarf_Error_Die_Attribute("invalid offset in section .debug_loc");
            if (begin == 0 && end == 0)
                break;
            uint16_t length = in.u16();
            const uint8_t *expression = in.take(length);
            if (!in.ok())
                throw Dwarf_Error_Die_Attribute("invalid offset in section .debug_loc");
            if (length == 0)
                continue;
            Dwarf_Locdesc *desc = get_locdesc(expression, length, debug);
            desc->lowpc = begin;
            desc->highpc = end;
            (tail ? tail->next : head) = desc;
            tail = desc;
            ++count;
        }
        std::unique_ptr<Dwarf_Locdesc_Tab> tab(new Dwarf_Locdesc_Tab(count));
        tab->convert_list(head);
        return tab.release();
    } catch (...) {
        free_list(head);
        throw;
    }
}

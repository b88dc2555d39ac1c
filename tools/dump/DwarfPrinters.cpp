// The decoded listings of .debug_info, .debug_frame, .debug_pubnames, .debug_aranges and
// .debug_line, read through the image's DWARF reader.
//
// A reader failure ends the listing of its section with the reader's text and the next section
// follows. Absence (`Dwarf_No_Entry`) is never a failure here: a value, a unit's line program
// or a frame table that is not there is said so in its place.

#include "tools/dump/DwarfNames.h"
#include "tools/dump/MDump.h"

#include "tools/dump/dwarf/Dwarf.h"

#include <iomanip>
#include <memory>
#include <ostream>
#include <string>

namespace {

const char *const NOT_EXIST = "attribute not exist";

// Writes the text, or nothing for a null text (which also clears a pending field width).
void text(std::ostream &out, const char *value) {
    if (value)
        out << value;
    else
        out.width(0);
}

// Writes `value()` or, when the DIE lacks it, "attribute not exist".
template <typename Get> void orMissing(std::ostream &out, Get value) {
    try {
        value();
    } catch (const Dwarf_No_Entry &) {
        out << NOT_EXIST;
    }
}

// The unit's header values and those of its compile-unit DIE.
void unitHeader(std::ostream &out, Dwarf_CU *cu) {
    out << "-----------------------------------------------\n";
    out << "Length: " << std::hex << cu->length << ", version:" << std::hex << cu->version
        << ", Offset of abbrevs: " << cu->abbrev_offset
        << ", Size of address: " << unsigned(cu->address_size) << " bytes.\n";
    out << "Name: ";
    orMissing(out, [&out, cu] { text(out, cu->top_die()->name()); });
    out << ", Directory: ";
    orMissing(out, [&out, cu] {
        const char *directory = cu->comp_dir();
        out << (directory ? directory : NOT_EXIST);
    });
    out << '\n' << "Offset of line info: ";
    orMissing(out, [&out, cu] {
        out << std::hex << cu->top_die()->attr(Dwarf::DW_AT_stmt_list)->form_udata();
    });
    out << ", Low PC: ";
    orMissing(out, [&out, cu] { out << std::hex << cu->top_die()->lowpc(); });
    out << ", High PC: ";
    orMissing(out, [&out, cu] { out << std::hex << cu->top_die()->highpc(); });
    out << '\n';
}

void frameInstruction(std::ostream &out, const Dwarf_Frame_Op &op) {
    const char *name =
        op.base_op ? dw_cfa_base[op.base_op & 3] : dw_cfa_extended[op.extended_op & 63];
    const uint8_t operands =
        op.base_op ? dw_cfa_base_ops[op.base_op & 3] : dw_cfa_extended_ops[op.extended_op & 63];
    out << "{ ";
    text(out, name);
    if (operands & DW_CFA_OP_REGISTER)
        out << ", register: " << std::dec << op.reg;
    if (operands & DW_CFA_OP_OFFSET)
        out << ", offset: " << std::dec << op.offset;
    out << " }\n";
}

} // namespace

void PrintAttribute(Dwarf_Attribute *attribute, std::ostream &out, int indent) {
    using namespace Dwarf;
    out << std::hex << std::string(indent, ' ') << GetSymbolicAttr(attribute->attr())
        << ", form: " << GetSymbolicForm(attribute->form()) << ", value: " << std::setw(2)
        << std::setfill('0');
    switch (attribute->form()) {
    case DW_FORM_addr:
    case DW_FORM_ref_addr:
        out << attribute->form_addr();
        break;
    case DW_FORM_block2:
    case DW_FORM_block4:
    case DW_FORM_block:
    case DW_FORM_block1: {
        std::unique_ptr<Dwarf_Block> block(attribute->form_block());
        out << "len: " << block->length << ", data: ";
        for (uint32_t i = 0; i < block->length; ++i)
            out << unsigned(block->data[i]);
        break;
    }
    case DW_FORM_data1:
    case DW_FORM_data2:
    case DW_FORM_data4:
    case DW_FORM_data8:
    case DW_FORM_udata:
        out << attribute->form_udata();
        break;
    case DW_FORM_string:
    case DW_FORM_strp:
        text(out, attribute->form_string());
        break;
    case DW_FORM_flag:
        out << (attribute->form_flag() ? "true" : "false");
        break;
    case DW_FORM_sdata:
        out << static_cast<uint32_t>(attribute->form_sdata());
        break;
    case DW_FORM_ref1:
    case DW_FORM_ref2:
    case DW_FORM_ref4:
    case DW_FORM_ref8:
    case DW_FORM_ref_udata:
        out << attribute->form_ref_off();
        break;
    case DW_FORM_indirect:
        out << "indirect value not decoded";
        break;
    default:
        out.width(0);
        break;
    }
    out << '\n';
}

void MDump::process_debug_info(Dwarf_Debug &debug, ELF *, ELF_SCN *) {
    try {
        for (Dwarf_CU *cu = debug.next_cu(nullptr); cu; cu = debug.next_cu(cu)) {
            unitHeader(out, cu);
            try {
                cu->check_entries();
            } catch (const Dwarf_No_Entry &) {
                cu->release_entries();
                continue; // a unit without entries
            }
            // The entries are printed as they are read, one at a time, so a unit of any size
            // holds no tree; a printed unit's line tables are not needed again either.
            cu->walk_entries([this](Dwarf_Die *die, int depth) {
                const int indent = 4 * depth;
                out << std::string(indent, ' ') << "DIE " << GetSymbolicTag(die->tag())
                    << ", offset " << std::hex << die->die_cu_offset() << '\n';
                for (Dwarf_Attribute *a = die->nextattr(nullptr); a; a = die->nextattr(a))
                    PrintAttribute(a, out, indent);
                out << '\n';
            });
            cu->release_entries();
        }
        out << '\n';
    } catch (const Dwarf_Error &error) {
        debugFailure(error, true);
    }
}

void MDump::process_debug_frame(Dwarf_Debug &debug, ELF *, ELF_SCN *) {
    try {
        try {
            Dwarf_Cie_Tab *cies = debug.get_cieinfo();
            int index = 1;
            for (Dwarf_Cie *cie = cies->getnext(nullptr); cie; cie = cies->getnext(cie), ++index) {
                out << "CIE. index: " << std::dec << index << '\n';
                out << "Version: " << std::dec << unsigned(cie->version() & 0xFF) << ", Augmenter:";
                text(out, cie->augmenter);
                out << ", Code align: " << std::dec << cie->code_align
                    << ", Data align: " << std::dec << cie->data_align
                    << ", Return Register:" << std::dec << unsigned(cie->ra_reg) << '\n';
            }
        } catch (const Dwarf_No_Entry &) {
            out << "Frame table has no CIE.\n";
        }
        Dwarf_Fde_Tab *fdes = nullptr;
        try {
            fdes = debug.get_fdeinfo();
        } catch (const Dwarf_No_Entry &) {
            out << "Frame table has no FDE.\n";
            return;
        }
        for (Dwarf_Fde *fde = fdes->getnext(nullptr); fde; fde = fdes->getnext(fde)) {
            out << "FDE. index of CIE: " << std::dec << fde->cie_index << '\n';
            out << "low_pc: 0x" << std::hex << std::setw(8) << fde->low_pc << ", length: 0x"
                << std::hex << std::setw(8) << fde->addr_range << '\n';
            std::unique_ptr<Dwarf_Frame_Tab> ops(fde->expand_frame_instructions());
            for (Dwarf_Frame_Op *op = ops->getnext(nullptr); op; op = ops->getnext(op))
                frameInstruction(out, *op);
        }
    } catch (const Dwarf_Error &error) {
        debugFailure(error, true);
    }
}

void MDump::process_debug_pubnames(Dwarf_Debug &debug, ELF *, ELF_SCN *) {
    try {
        Dwarf_Global_Tab *globals = debug.get_globalinfo();
        for (Dwarf_Global *g = globals->getnext(nullptr); g; g = globals->getnext(g)) {
            text(out, g->name);
            out << ", Offset of CU: " << std::hex << g->cu_offset << ", Offset of DIE: " << std::hex
                << g->cu_offset + g->die_offset << '\n';
        }
        out << '\n';
    } catch (const Dwarf_No_Entry &) {
        out << '\n';
    } catch (const Dwarf_Error &error) {
        debugFailure(error, false);
    }
}

void MDump::process_debug_aranges(Dwarf_Debug &debug, ELF *, ELF_SCN *) {
    try {
        Dwarf_Arange_Tab *ranges = debug.get_arangeinfo();
        for (Dwarf_Arange *r = ranges->getnext(nullptr); r; r = ranges->getnext(r))
            out << "Addr: " << std::hex << r->address << ", Length:" << std::hex << r->length
                << ", Offset of CU: " << std::hex << r->cu_offset << '\n';
        out << '\n';
    } catch (const Dwarf_No_Entry &) {
        out << '\n';
    } catch (const Dwarf_Error &error) {
        debugFailure(error, false);
    }
}

void MDump::process_debug_line(Dwarf_Debug &debug, ELF *, ELF_SCN *) {
    try {
        for (Dwarf_CU *cu = debug.next_cu(nullptr); cu; cu = debug.next_cu(cu)) {
            // The rows are printed as the program yields them and are not kept.
            bool started = false;
            try {
                cu->walk_lines([this, &started](Dwarf_Line &row) {
                    started = true;
                    out << "Addr: " << std::hex << row.address << ", Line:" << std::dec << row.line
                        << ", File: ";
                    std::unique_ptr<char[]> file(row.srcfile());
                    text(out, file.get());
                    if (row.is_stmt)
                        out << ", BS";
                    if (row.end_sequence)
                        out << ", ESQ";
                    if (row.basic_block)
                        out << ", BB";
                    out << '\n';
                });
            } catch (const Dwarf_No_Entry &) {
                if (started)
                    throw;
                out << "CU has not debug line information.\n";
            }
            cu->release_entries();
        }
        out << '\n';
    } catch (const Dwarf_Error &error) {
        debugFailure(error, true);
    }
}

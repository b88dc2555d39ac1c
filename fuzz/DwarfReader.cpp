// Fuzz target: the DWARF 2 reader over an ELF image from bytes: every unit, entry and attribute
// value, the line programs and macro information, the frame tables, aranges and pubnames.
//
// An absent item (Dwarf_No_Entry) is an answer, not a failure, so each question is asked on its
// own; a reader failure (ELF_ERROR) ends the image, as it ends kvdump's listing.

#include "fuzz/Memory.h"
#include "tools/dump/dwarf/Dwarf.h"
#include "tools/objfile/Elf.h"

#include <memory>

using namespace Dwarf;

namespace {

template <typename Question> void ask(Question question) {
    try {
        question();
    } catch (const Dwarf_No_Entry &) {
    }
}

void value(Dwarf_Attribute *a) {
    switch (a->form()) {
    case DW_FORM_addr:
    case DW_FORM_ref_addr:
        a->form_addr();
        break;
    case DW_FORM_block1:
    case DW_FORM_block2:
    case DW_FORM_block4:
    case DW_FORM_block:
        delete a->form_block();
        // Any block may hold a location expression; decoding one that does not is a test too.
        delete a->form_loc();
        break;
    case DW_FORM_data1:
    case DW_FORM_data2:
    case DW_FORM_data4:
    case DW_FORM_data8:
    case DW_FORM_udata:
        a->form_udata();
        break;
    case DW_FORM_sdata:
        a->form_sdata();
        break;
    case DW_FORM_string:
    case DW_FORM_strp:
        a->form_string();
        break;
    case DW_FORM_flag:
        a->form_flag();
        break;
    case DW_FORM_ref1:
    case DW_FORM_ref2:
    case DW_FORM_ref4:
    case DW_FORM_ref8:
    case DW_FORM_ref_udata:
        a->form_ref_off();
        a->form_ref();
        break;
    default:
        break;
    }
}

void units(Dwarf_Debug &debug) {
    for (Dwarf_CU *cu = debug.next_cu(nullptr); cu; cu = debug.next_cu(cu)) {
        for (Dwarf_Die *die = cu->get_first_die(); die; die = die->next()) {
            ask([die] { die->name(); });
            ask([die] { die->lowpc(); });
            ask([die] { die->highpc(); });
            for (Dwarf_Attribute *a = die->nextattr(nullptr); a; a = die->nextattr(a))
                ask([a] { value(a); });
        }
        ask([cu] {
            Dwarf_Line_Tab *lines = cu->get_lineinfo();
            for (Dwarf_Line *row = lines->getnext(nullptr); row; row = lines->getnext(row))
                ask([row] { delete[] row->srcfile(); });
        });
        ask([cu] { cu->srcdirs(); });
        ask([cu] { cu->comp_dir(); });
        ask([cu] { cu->get_macroinfo(); });
    }
}

void frames(Dwarf_Debug &debug) {
    ask([&debug] { debug.get_cieinfo(); });
    ask([&debug] {
        Dwarf_Fde_Tab *fdes = debug.get_fdeinfo();
        for (Dwarf_Fde *fde = fdes->getnext(nullptr); fde; fde = fdes->getnext(fde)) {
            ask([fde] { delete fde->expand_frame_instructions(); });
            ask([fde] {
                uint32_t location = 0;
                delete fde->get_info_for_all_reg(fde->low_pc, location);
            });
        }
    });
}

void tables(Dwarf_Debug &debug) {
    ask([&debug] {
        Dwarf_Arange_Tab *ranges = debug.get_arangeinfo();
        for (Dwarf_Arange *r = ranges->getnext(nullptr); r; r = ranges->getnext(r))
            ask([ranges, r] { ranges->get_arange(r->address); });
    });
    ask([&debug] {
        Dwarf_Global_Tab *globals = debug.get_globalinfo();
        for (Dwarf_Global *g = globals->getnext(nullptr); g; g = globals->getnext(g))
            ask([g] { g->get_die(); });
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::stringstream stream = kvfuzz::streamOf(data, size);
    try {
        ELF elf(&stream, "fuzz.elf", 0, ELF_CMD_READ, nullptr);
        Dwarf_Debug debug(&elf);
        // Each part fails on its own, as each listing of kvdump does.
        for (void (*part)(Dwarf_Debug &) : {units, frames, tables})
            try {
                part(debug);
            } catch (const ELF_ERROR &) {
            }
    } catch (const ELF_ERROR &) {
    } catch (const Dwarf_No_Entry &) {
    }
    return 0;
}

// The reader's root: finding the debug sections and building the unit list and frame tables.

#include "tools/dump/dwarf/Debug.h"

#include "tools/dump/dwarf/Aranges.h"
#include "tools/dump/dwarf/DwarfError.h"
#include "tools/dump/dwarf/Frame.h"
#include "tools/dump/dwarf/Globals.h"
#include "tools/dump/dwarf/Unit.h"
#include "tools/objfile/Elf.h"

#include <cstring>
#include <memory>
#include <string>

namespace {

// The sections the reader knows, in the order names are compared.
struct SectionSlot {
    const char *name;
    // Pointers to members, so one loop in find_sections can fill the matching data and size fields
    // of any reader.
    const uint8_t *Dwarf_Debug::*data;
    uint32_t Dwarf_Debug::*size;
};

// A ".debug_" section whose name is not listed here is passed over without an error.
constexpr SectionSlot SECTIONS[] = {
    {".debug_info", &Dwarf_Debug::info_data, &Dwarf_Debug::info_size},
    {".debug_abbrev", &Dwarf_Debug::abbrev_data, &Dwarf_Debug::abbrev_size},
    {".debug_aranges", &Dwarf_Debug::aranges_data, &Dwarf_Debug::aranges_size},
    {".debug_line", &Dwarf_Debug::line_data, &Dwarf_Debug::line_size},
    {".debug_frame", &Dwarf_Debug::frame_data, &Dwarf_Debug::frame_size},
    {".debug_loc", &Dwarf_Debug::loc_data, &Dwarf_Debug::loc_size},
    {".debug_macinfo", &Dwarf_Debug::macinfo_data, &Dwarf_Debug::macinfo_size},
    {".debug_pubnames", &Dwarf_Debug::pubnames_data, &Dwarf_Debug::pubnames_size},
    {".debug_str", &Dwarf_Debug::str_data, &Dwarf_Debug::str_size},
};

[[noreturn]] void fail_debug(const char *what, const char *name) {
    // The error keeps its own copy of the text.
    std::string text = std::string(what) + name + " section";
    throw Dwarf_Error_Debug(text.c_str());
}

} // namespace

// Finds the sections first, since the units and frame tables are read from the pointers it stores.
// The destructor does not run for an object whose constructor throws, so each handler calls
// release() before the exception leaves.
Dwarf_Debug::Dwarf_Debug(ELF *elf) {
    if (!elf)
        throw Dwarf_Error_Debug("null elf");
    std::unique_ptr<unsigned char[]> ident;
    try {
        // This call has its own try block because nothing has been built yet that would need
        // release().
        ident.reset(elf->GetIdent(nullptr));
    } catch (const ELF_ERROR &error) {
        // `bare` passes the library's four texts on unchanged, without the reader's prefix.
        throw Dwarf_Error_Elf(Dwarf::bare, error.Text(0), error.Text(1), error.Text(2),
                              error.Text(3));
    }
    try {
        if (ident[EI_CLASS] != 1)
            throw Dwarf_Error_Debug("not 32 bits class");
        byteorder = ident[EI_DATA];
        offsize = 4;
        find_sections(elf);
        if (!info_data)
            throw Dwarf_Error_Debug("no DWARF information");
        read_CU_list();
        // Only the missing-CIE case is tolerated; any other frame error ends the construction.
        try {
            read_fde_cie_table();
        } catch (const Dwarf_Error_Frame_Found &) {
            // A .debug_frame without CIEs: the reader has no frame tables.
        }
    } catch (const Dwarf_Error &) {
        // Dwarf_Error derives from ELF_ERROR, so its handler has to come first. In the other order
        // the reader's own failures would be turned into Dwarf_Error_Elf and lose their class.
        release();
        throw;
    } catch (const ELF_ERROR &error) {
        release();
        throw Dwarf_Error_Elf(Dwarf::bare, error.Text(0), error.Text(1), error.Text(2),
                              error.Text(3));
    } catch (...) {
        release();
        throw;
    }
}

void Dwarf_Debug::find_sections(ELF *elf) {
    for (ELF_SCN *scn = elf->NextScn(nullptr); scn; scn = elf->NextScn(scn)) {
        // The prefix test compares the seven characters of ".debug_" and passes over all other
        // sections before their data is asked for.
        const char *name = scn->GetName();
        if (!name || std::strncmp(name, ".debug_", 7) != 0)
            continue;
        for (const SectionSlot &slot : SECTIONS) {
            if (std::strcmp(name, slot.name) != 0)
                continue;
            // A slot that is already set means a second section of the same name. One without
            // bytes in the file leaves its slot null and so does not count as the first.
            if (this->*slot.data)
                fail_debug("duplicate ", slot.name);
            ELF_DATA *data = scn->GetData(nullptr);
            if (!data || data->Size == 0)
                fail_debug("no data in ", slot.name);
            // A section without bytes in the file (SHT_NOBITS) holds nothing to read.
            if (!data->Buffer)
                break;
            this->*slot.data = data->Buffer;
            this->*slot.size = data->Size;
            break;
        }
    }
}

// Builds the units in file order. Each is linked into `cu_list` before the next is constructed, so
// if a later one throws, release() finds and frees the earlier ones.
void Dwarf_Debug::read_CU_list() {
    Dwarf_CU *tail = nullptr;
    for (uint32_t offset = 0; offset < info_size;) {
        auto *cu = new Dwarf_CU(offset, this);
        (tail ? tail->next : cu_list) = cu;
        tail = cu;
        // The length leaves out its own field: a unit at 0 with length 0x2E is followed by one at
        // 0x32.
        offset += cu->length + offsize;
    }
}

// Serves both the destructor and a failed construction, so any of the pointers may still be null.
// They are cleared after deletion, which makes a second call harmless.
void Dwarf_Debug::release() {
    delete fde_tab;
    delete cie_tab;
    delete global_tab;
    delete arange_tab;
    fde_tab = nullptr;
    cie_tab = nullptr;
    global_tab = nullptr;
    arange_tab = nullptr;
    while (cu_list) {
        // The link must be read before the unit that holds it is deleted.
        Dwarf_CU *next = cu_list->next;
        delete cu_list;
        cu_list = next;
    }
}

Dwarf_Debug::~Dwarf_Debug() { release(); }

bool Dwarf_Debug::points_into(const uint8_t *bytes) const {
    const uint8_t *held[] = {info_data,    abbrev_data,   line_data, loc_data,  aranges_data,
                             macinfo_data, pubnames_data, str_data,  frame_data};
    // Slots of absent sections are null and are skipped, so a null argument never matches one.
    for (const uint8_t *data : held)
        if (data && data == bytes)
            return true;
    return false;
}

Dwarf_CU *Dwarf_Debug::next_cu(Dwarf_CU *cu) {
    if (!cu)
        return cu_list;
    // Without this test a unit of another reader would continue the walk in that reader's list.
    if (cu->debug != this)
        throw Dwarf_Error_CU("debug CU mismatch");
    return cu->next;
}

// Matches only the exact start of a unit; cu_include_off accepts any offset within one. Both
// report a miss as Dwarf_No_Entry.
Dwarf_CU *Dwarf_Debug::offcu(uint32_t offset) {
    for (Dwarf_CU *cu = cu_list; cu; cu = cu->next)
        if (cu->offset == offset)
            return cu;
    throw Dwarf_No_Entry();
}

Dwarf_CU *Dwarf_Debug::cu_include_off(uint32_t offset) {
    // The first comparison keeps the unsigned subtraction from wrapping for units that start after
    // `offset`. A unit at 0x32 with length 0x2E holds 0x32 to 0x63.
    for (Dwarf_CU *cu = cu_list; cu; cu = cu->next)
        if (cu->offset <= offset && offset - cu->offset < cu->length + offsize)
            return cu;
    throw Dwarf_No_Entry();
}

// Turns a section offset into one relative to its unit: 0x40 in a unit that starts at 0x32 becomes
// 0x0E. An offset outside every unit raises Dwarf_No_Entry from the lookup.
Dwarf_Die *Dwarf_Debug::offdie(uint32_t offset) {
    Dwarf_CU *cu = cu_include_off(offset);
    return cu->off_cu_die(offset - cu->offset);
}

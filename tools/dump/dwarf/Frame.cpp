// Reading .debug_frame into CIEs and FDEs, and the frame lookups over them.
//
// entry := length(4) id(4) ...
// CIE   := id 0xFFFFFFFF, version(1) = 1, augmentation NUL, [code_align(uleb) data_align(sleb)
//          return_register(1)] initial instructions      (the fields only for "kr v1" and "")
// FDE   := id = offset of its CIE, initial_location(4) address_range(4) instructions
// Every entry must lie inside the section, and every field inside its entry.

#include "tools/dump/dwarf/Frame.h"

#include "tools/dump/dwarf/Cursor.h"
#include "tools/dump/dwarf/Debug.h"
#include "tools/dump/dwarf/DwarfCodes.h"
#include "tools/dump/dwarf/DwarfError.h"

#include <cstring>
#include <memory>

using namespace Dwarf;

namespace {

const char *const BAD_LENGTH = "error in length of frame";

// For lists not yet handed to a table; once converted, the items are deleted by the table. A null
// head is fine.
template <class Item> void free_list(Item *head) {
    while (head) {
        Item *next = head->next;
        delete head;
        head = next;
    }
}

// A null `tail` means the list is empty, so the item becomes the head. All three variables are the
// caller's own, and `count` later sizes the table, so it must match the list exactly.
template <class Item> void append(Item *&head, Item *&tail, Item *item, uint32_t &count) {
    (tail ? tail->next : head) = item;
    tail = item;
    ++count;
}

} // namespace

// Runs the initial instructions at once and keeps the resulting row in `init_rules`. The
// interpreter is given `this`, so the alignment fields must be set first, as the initializer list
// does.
Dwarf_Cie::Dwarf_Cie(uint32_t length, const char *augmenter, uint32_t code_align,
                     int32_t data_align, uint8_t ra_reg, const uint8_t *entry,
                     const uint8_t *instructions, Dwarf_Debug *debug)
    : length(length), augmenter(augmenter), code_align(code_align), data_align(data_align),
      ra_reg(ra_reg), entry(entry), instructions(instructions), debug(debug) {
    init_rules = new Dwarf_Frame;
    try {
        debug->exec_frame_instr(0, 0, 0, 0, instructions, instructions_end(), init_rules, this);
    } catch (...) {
        // The destructor will not run after a throw here, so the row has to be freed by hand.
        delete init_rules;
        throw;
    }
}

// The length does not count its own 4-byte field: an entry at 0x10 with length 0x0C ends at 0x20.
const uint8_t *Dwarf_Cie::instructions_end() const { return entry + length + debug->offsize; }

bool Dwarf_Cie::known_augmentation() const {
    return augmenter && (std::strcmp(augmenter, DW_DEBUG_FRAME_AUGMENTER_STRING) == 0 ||
                         std::strcmp(augmenter, DW_EMPTY_STRING) == 0);
}

const uint8_t *Dwarf_Fde::instructions_end() const { return entry + length + debug->offsize; }

// Checks that `entry` really is a CIE and returns the text 9 bytes into it, behind the length, id
// and version. The pointer leads into the section and is not a copy.
const char *Dwarf_Debug::get_augment_string(const uint8_t *entry) {
    const uint8_t *end = frame_data + frame_size;
    if (entry < frame_data || entry >= end)
        throw Dwarf_Error_Frame("CIE pointer of FDE outside .debug_frame");
    Dwarf_Cursor in(entry, end, byteorder);
    in.u32();
    uint32_t id = in.u32();
    uint8_t version = in.u8();
    if (!in.ok() || id != 0xFFFFFFFF || version != 1)
        throw Dwarf_Error_Frame(Dwarf::bare, "bad version stamp for frame");
    return reinterpret_cast<const char *>(in.pos());
}

// Collects CIEs and FDEs in two separate lists, then turns each into a table. The links from FDE
// to CIE are made only at the end, so an FDE may come before its CIE in the section. Without a
// .debug_frame both tables stay null.
void Dwarf_Debug::read_fde_cie_table() {
    if (!frame_data)
        return;
    const uint8_t *section_end = frame_data + frame_size;
    Dwarf_Cie *cies = nullptr, *cie_tail = nullptr;
    Dwarf_Fde *fdes = nullptr, *fde_tail = nullptr;
    uint32_t cie_count = 0, fde_count = 0;
    try {
        for (const uint8_t *entry = frame_data; entry < section_end;) {
            Dwarf_Cursor in(entry, section_end, byteorder);
            uint32_t length = in.u32();
            // Entry lengths must be multiples of 4, so 14 is refused.
            if (in.ok() && length % offsize != 0)
                throw Dwarf_Error_Frame(BAD_LENGTH);
            const uint8_t *entry_end = in.pos() + length;
            if (!in.ok() || length > in.left())
                throw Dwarf_Error_Frame(BAD_LENGTH);
            in = Dwarf_Cursor(in.pos(), entry_end, byteorder);
            // The cursor now ends with this entry, so the reads below cannot run into the next
            // one.
            uint32_t id = in.u32();
            if (!in.ok())
                throw Dwarf_Error_Frame(BAD_LENGTH);
            if (id == 0xFFFFFFFF) {
                uint8_t version = in.u8();
                // A failed read yields 0, which would look like a wrong version; testing ok()
                // first leaves that case to the length error below.
                if (in.ok() && version != 1)
                    throw Dwarf_Error_Frame("bad version stamp for frame CIE");
                const char *augmenter = in.cstr();
                uint32_t code_align = 0;
                int32_t data_align = 0;
                uint8_t ra_reg = 0;
                // With an unknown augmentation the layout of the remaining fields is not known.
                // Starting the instructions at the entry's end gives an empty range, so none of
                // them are interpreted.
                const uint8_t *instructions = entry_end;
                if (augmenter && (std::strcmp(augmenter, DW_DEBUG_FRAME_AUGMENTER_STRING) == 0 ||
                                  *augmenter == 0)) {
                    code_align = in.uleb_word();
                    data_align = in.sleb();
                    ra_reg = in.u8();
                    if (in.ok() && ra_reg > DW_FRAME_COLUMNS)
                        throw Dwarf_Error_Cie("bad register specified for return address");
                    instructions = in.pos();
                }
                // Must come before the CIE is built, because its constructor runs the instructions
                // immediately.
                if (!in.ok())
                    throw Dwarf_Error_Frame(BAD_LENGTH);
                append(cies, cie_tail,
                       new Dwarf_Cie(length, augmenter, code_align, data_align, ra_reg, entry,
                                     instructions, this),
                       cie_count);
            } else {
                // Keeps the place of the address field in the section beside its decoded value.
                const uint8_t *low_pc_ptr = in.pos();
                uint32_t low_pc = in.u32();
                uint32_t range = in.u32();
                if (!in.ok())
                    throw Dwarf_Error_Frame(BAD_LENGTH);
                // An FDE's id is the offset of its CIE; it is bounded before being added to the
                // section's start.
                if (id >= frame_size)
                    throw Dwarf_Error_Frame("CIE pointer of FDE outside .debug_frame");
                // Called only for its checks, which throw if no CIE stands at that offset; the
                // text is not needed.
                get_augment_string(frame_data + id);
                append(fdes, fde_tail,
                       new Dwarf_Fde(length, id, low_pc, low_pc_ptr, range, entry, in.pos(), this),
                       fde_count);
            }
            entry = entry_end;
        }
    } catch (...) {
        // Neither list belongs to a table yet, so both are freed here.
        free_list(cies);
        free_list(fdes);
        throw;
    }
    // Also reached when the section holds only FDEs. The Dwarf_Debug constructor catches this
    // class and goes on without frame tables.
    if (!cies) {
        free_list(fdes);
        throw Dwarf_Error_Frame_Found("CIE entry not found");
    }
    try {
        cie_tab = new Dwarf_Cie_Tab(cie_count, this);
        cie_tab->convert_list(cies);
    } catch (...) {
        // A failed convert_list has taken no items, so deleting the table does not touch the list,
        // which is freed separately.
        delete cie_tab;
        cie_tab = nullptr;
        free_list(cies);
        free_list(fdes);
        throw;
    }
    if (!fdes)
        return;
    // From here on the CIEs belong to `cie_tab` and must not be freed through their list.
    fde_tab = new Dwarf_Fde_Tab(fde_count, this);
    try {
        fde_tab->convert_list(fdes, cie_tab);
    } catch (const Dwarf_Error_Frame &) {
        // An FDE without its CIE: the reader keeps the CIEs only.
        delete fde_tab;
        // Deleting the table has freed the FDEs with it, since they were taken over before the
        // search for their CIEs. The null makes get_fdeinfo report absence.
        fde_tab = nullptr;
    }
}

int32_t Dwarf_Cie_Tab::find(uint32_t cie_offset) {
    if (!items)
        throw Dwarf_Error_Internal("empty cie table in Dwarf_Cie_Tab::find");
    // The offset is turned into an address because each CIE remembers where its entry starts. Only
    // an exact start matches.
    const uint8_t *entry = debug->frame_data + cie_offset;
    for (uint32_t i = 0; i < count; ++i)
        if (items[i]->entry == entry)
            return static_cast<int32_t>(i);
    throw Dwarf_Error_Frame("no CIE specified for FDE");
}

// Does the work of the base class's version and also ties each FDE to its CIE, so the CIE table
// must already be filled.
void Dwarf_Fde_Tab::convert_list(Dwarf_Fde *head, Dwarf_Cie_Tab *cies) {
    Dwarf_Fde *fde = head;
    for (uint32_t i = 0; i < count; ++i, fde = fde->next)
        if (!fde)
            throw Dwarf_Error_Internal(Dwarf::bare,
                                       "bad short list in Dwarf_Fde_Tab::convert_list");
    if (fde)
        throw Dwarf_Error_Internal(Dwarf::bare, "bad long list in Dwarf_Fde_Tab::convert_list");
    fde = head;
    // All items are taken over before any CIE is looked up. If find() throws in the loop below,
    // the table's destructor then frees every FDE.
    for (uint32_t i = 0; i < count; ++i, fde = fde->next) {
        items[i] = fde;
        fde->owner = this;
    }
    for (uint32_t i = 0; i < count; ++i) {
        items[i]->cie_index = cies->find(items[i]->cie_offset);
        items[i]->cie = (*cies)[static_cast<uint32_t>(items[i]->cie_index)];
    }
}

// Returns the first match in section order if ranges overlap.
Dwarf_Fde *Dwarf_Fde_Tab::at_pc(uint32_t pc) {
    for (uint32_t i = 0; i < count; ++i)
        if (items[i]->covers(pc))
            return items[i];
    throw Dwarf_No_Entry();
}

Dwarf_Frame *Dwarf_Fde::row_at(uint32_t pc) {
    // The unique_ptr frees the row if the address is refused or the interpreter throws; on success
    // release() hands it to the caller.
    auto row = std::make_unique<Dwarf_Frame>();
    if (!covers(pc))
        throw Dwarf_Error_Frame("PC requested not in address range of FDE");
    // Searches for the row in force at `pc`, with locations starting from the FDE's first address.
    debug->exec_frame_instr(0, 1, pc, low_pc, instructions, instructions_end(), row.get(), cie);
    // A producer that keeps the return address in another column (its CIE says which) has its
    // rule shown in the return-address column as well.
    if (cie && cie->ra_reg < DW_FRAME_RA_COLUMN)
        row->rules[DW_FRAME_RA_COLUMN] = row->rules[cie->ra_reg];
    return row.release();
}

// The caller owns the returned row; `location` repeats the address at which that row begins.
Dwarf_Frame *Dwarf_Fde::get_info_for_all_reg(uint32_t pc, uint32_t &location) {
    Dwarf_Frame *row = row_at(pc);
    location = row->location;
    return row;
}

Dwarf_Reg_Rule *Dwarf_Fde::get_info_for_reg(uint16_t column, uint32_t pc, uint32_t &location) {
    // Checked before the row is computed, because the column indexes its rules directly.
    if (column >= DW_FRAME_COLUMNS)
        throw Dwarf_Error_Frame("bad column in frame table specified");
    // The full row is only temporary: the wanted rule is copied into an object of its own, which
    // the caller must delete, and the row is freed on return.
    std::unique_ptr<Dwarf_Frame> row(row_at(pc));
    auto rule = std::make_unique<Dwarf_Reg_Rule>();
    *rule = row->rules[column];
    location = row->location;
    return rule.release();
}

// Asks for the list of operations instead of a row, so neither a row nor a CIE is passed.
Dwarf_Frame_Tab *Dwarf_Fde::expand_frame_instructions() {
    return debug->exec_frame_instr(1, 0, 0, 0, instructions, instructions_end(), nullptr, nullptr);
}

// Absent when there is no .debug_frame, when it holds no FDE or no CIE, or when the FDEs were
// dropped because one had no matching CIE. The reader keeps ownership of the table.
Dwarf_Fde_Tab *Dwarf_Debug::get_fdeinfo() {
    if (!fde_tab)
        throw Dwarf_No_Entry();
    return fde_tab;
}

Dwarf_Cie_Tab *Dwarf_Debug::get_cieinfo() {
    if (!cie_tab)
        throw Dwarf_No_Entry();
    return cie_tab;
}

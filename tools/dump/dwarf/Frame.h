// Call-frame information of .debug_frame (DWARF 2, section 6.4): rule rows, decoded
// instructions, CIEs and FDEs with the lookups a debugger asks of them.
//
// A rule row has 18 columns: registers 0 to 15, the return address in 16 and the canonical
// frame address (CFA) in 17.
// The interpreter itself is Dwarf_Debug::exec_frame_instr (FrameInterp.cpp).
#pragma once

#include "tools/dump/dwarf/DwarfTab.h"

#include <cstdint>

class Dwarf_Debug;
class Dwarf_Cie_Tab;
class Dwarf_Fde_Tab;
class Dwarf_Frame_Tab;

inline constexpr int DW_FRAME_COLUMNS = 18;
inline constexpr int DW_FRAME_CFA_COLUMN = 17;
inline constexpr int DW_FRAME_RA_COLUMN = 16;
inline constexpr uint16_t DW_FRAME_REG_UNDEFINED = 1034;
inline constexpr uint16_t DW_FRAME_REG_SAME = 1035;

// Where one column's value is: at (value of `reg`) + `offset` when `offset_flag` is 1, else in
// register `reg` (or undefined, or the same value, by the two special numbers).
struct Dwarf_Reg_Rule {
    uint8_t offset_flag = 0;
    uint16_t reg = DW_FRAME_REG_SAME;
    int32_t offset = 0;
};

// The rules that hold from `location` on; `next` chains remembered rows.
struct Dwarf_Frame {
    uint32_t location = 0;
    Dwarf_Reg_Rule rules[DW_FRAME_COLUMNS];
    Dwarf_Frame *next = nullptr;
};

// One decoded instruction: the two high opcode bits in `base_op`, the low six in
// `extended_op` when those are 0; `offset` is the second operand, unfactored.
class Dwarf_Frame_Op {
public:
    Dwarf_Frame_Op *next = nullptr;
    Dwarf_Frame_Tab *owner = nullptr;
    uint8_t base_op = 0;
    uint8_t extended_op = 0;
    uint16_t reg = 0;
    int32_t offset = 0;
    uint32_t instr_offset = 0;
};

class Dwarf_Frame_Tab : public Dwarf_Tab<Dwarf_Frame_Op, Dwarf_Frame_Tab> {
public:
    explicit Dwarf_Frame_Tab(uint32_t n) : Dwarf_Tab(n) {}
};

class Dwarf_Cie {
public:
    // Stores the fields and runs the initial instructions into the initial rule row.
    Dwarf_Cie(uint32_t length, const char *augmenter, uint32_t code_align, int32_t data_align,
              uint8_t ra_reg, const uint8_t *entry, const uint8_t *instructions,
              Dwarf_Debug *debug);
    ~Dwarf_Cie() { delete init_rules; }
    Dwarf_Cie(const Dwarf_Cie &) = delete;
    Dwarf_Cie &operator=(const Dwarf_Cie &) = delete;

    uint8_t version() const { return 1; }
    // The instructions end with the entry.
    const uint8_t *instructions_end() const;
    // True when the augmentation is one whose alignment factors were read.
    bool known_augmentation() const;

    Dwarf_Cie *next = nullptr;
    Dwarf_Cie_Tab *owner = nullptr;
    uint32_t length;
    const char *augmenter;
    uint32_t code_align;
    int32_t data_align;
    uint8_t ra_reg;
    const uint8_t *entry;
    const uint8_t *instructions;
    Dwarf_Debug *debug;
    Dwarf_Frame *init_rules = nullptr;
};

class Dwarf_Fde {
public:
    Dwarf_Fde(uint32_t length, uint32_t cie_offset, uint32_t low_pc, const uint8_t *low_pc_ptr,
              uint32_t addr_range, const uint8_t *entry, const uint8_t *instructions,
              Dwarf_Debug *debug)
        : length(length), cie_offset(cie_offset), low_pc(low_pc), low_pc_ptr(low_pc_ptr),
          addr_range(addr_range), entry(entry), instructions(instructions), debug(debug) {}

    // The rule row in effect at `pc` (new, the caller's); `location` gets the row's start.
    // Every column starts as "same value"; 17 holds the CFA rule, 16 the return address's.
    Dwarf_Frame *get_info_for_all_reg(uint32_t pc, uint32_t &location);
    // The rule of one column (17 is the CFA) in effect at `pc` (new, the caller's).
    Dwarf_Reg_Rule *get_info_for_reg(uint16_t column, uint32_t pc, uint32_t &location);
    // The instructions decoded for listing (new, the caller's).
    Dwarf_Frame_Tab *expand_frame_instructions();
    const uint8_t *instructions_end() const;
    bool covers(uint32_t pc) const { return pc >= low_pc && pc - low_pc < addr_range; }

    Dwarf_Fde *next = nullptr;
    Dwarf_Fde_Tab *owner = nullptr;
    uint32_t length;
    uint32_t cie_offset;
    int32_t cie_index = 0;
    Dwarf_Cie *cie = nullptr;
    uint32_t low_pc;
    const uint8_t *low_pc_ptr;
    uint32_t addr_range;
    const uint8_t *entry;
    const uint8_t *instructions;
    Dwarf_Debug *debug;

private:
    Dwarf_Frame *row_at(uint32_t pc);
};

class Dwarf_Cie_Tab : public Dwarf_Tab<Dwarf_Cie, Dwarf_Cie_Tab> {
public:
    Dwarf_Cie_Tab(uint32_t n, Dwarf_Debug *debug) : Dwarf_Tab(n), debug(debug) {}

    // The index of the CIE whose entry starts at `cie_offset` of .debug_frame.
    int32_t find(uint32_t cie_offset);

    Dwarf_Debug *debug;
};

class Dwarf_Fde_Tab : public Dwarf_Tab<Dwarf_Fde, Dwarf_Fde_Tab> {
public:
    Dwarf_Fde_Tab(uint32_t n, Dwarf_Debug *debug) : Dwarf_Tab(n), debug(debug) {}

    // Takes the list as Dwarf_Tab::convert_list does and binds every FDE to its CIE. Once the
    // list has the right length the table holds all of it, also when a CIE is missing.
    void convert_list(Dwarf_Fde *head, Dwarf_Cie_Tab *cies);
    // The first FDE whose range holds `pc`.
    Dwarf_Fde *at_pc(uint32_t pc);

    Dwarf_Debug *debug;
};

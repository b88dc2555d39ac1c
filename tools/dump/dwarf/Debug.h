// The root of the DWARF 2 reader: one Dwarf_Debug over one ELF image.
//
// The reader finds the image's ".debug_" sections and keeps pointers to their bytes, which it
// never copies: the ELF object must outlive it. It builds the list of compilation units and
// the call-frame tables when constructed and reads the address ranges and public names on
// first request. Every multi-byte field is read in the file's byte order (`byteorder`); every
// length, offset and address is `offsize` (4) bytes. The public-name table lives in its own
// source file, so a program that never asks for it does not link it.
#pragma once

#include <cstdint>

class ELF;
class Dwarf_CU;
class Dwarf_Die;
class Dwarf_Cie;
class Dwarf_Frame;
class Dwarf_Fde_Tab;
class Dwarf_Cie_Tab;
class Dwarf_Frame_Tab;
class Dwarf_Global_Tab;
class Dwarf_Arange_Tab;

class Dwarf_Debug {
public:
    explicit Dwarf_Debug(ELF *elf);
    ~Dwarf_Debug();
    Dwarf_Debug(const Dwarf_Debug &) = delete;
    Dwarf_Debug &operator=(const Dwarf_Debug &) = delete;

    // With null the first unit, else the unit after `cu`; null after the last.
    Dwarf_CU *next_cu(Dwarf_CU *cu);
    // The unit whose header starts at `offset` of .debug_info.
    Dwarf_CU *offcu(uint32_t offset);
    // The first unit that holds `offset` of .debug_info.
    Dwarf_CU *cu_include_off(uint32_t offset);
    // The DIE at `offset` of .debug_info.
    Dwarf_Die *offdie(uint32_t offset);

    Dwarf_Fde_Tab *get_fdeinfo();
    Dwarf_Cie_Tab *get_cieinfo();
    Dwarf_Arange_Tab *get_arangeinfo();
    Dwarf_Global_Tab *get_globalinfo();

    // The call-frame instruction interpreter (see Frame.h).
    Dwarf_Frame_Tab *exec_frame_instr(int make_ops, int search, uint32_t target, uint32_t location,
                                      const uint8_t *begin, const uint8_t *end, Dwarf_Frame *row,
                                      Dwarf_Cie *cie);
    // The augmentation string of the CIE whose entry starts at `entry` in .debug_frame.
    const char *get_augment_string(const uint8_t *entry);
    // Whether one of the sections the reader reads starts at `bytes`, so that it points into
    // them (never for null).
    bool points_into(const uint8_t *bytes) const;

    uint8_t byteorder = 0;
    uint8_t offsize = 4;
    Dwarf_CU *cu_list = nullptr;
    Dwarf_Fde_Tab *fde_tab = nullptr;
    Dwarf_Cie_Tab *cie_tab = nullptr;
    const uint8_t *info_data = nullptr;
    const uint8_t *abbrev_data = nullptr;
    const uint8_t *line_data = nullptr;
    const uint8_t *loc_data = nullptr;
    const uint8_t *aranges_data = nullptr;
    const uint8_t *macinfo_data = nullptr;
    const uint8_t *pubnames_data = nullptr;
    const uint8_t *str_data = nullptr;
    const uint8_t *frame_data = nullptr;
    uint32_t info_size = 0;
    uint32_t abbrev_size = 0;
    uint32_t line_size = 0;
    uint32_t loc_size = 0;
    uint32_t aranges_size = 0;
    uint32_t macinfo_size = 0;
    uint32_t pubnames_size = 0;
    uint32_t str_size = 0;
    uint32_t frame_size = 0;
    Dwarf_Global_Tab *global_tab = nullptr;
    Dwarf_Arange_Tab *arange_tab = nullptr;

private:
    void read_CU_list();
    void read_fde_cie_table();
    void read_arange();
    void read_global();
    void find_sections(ELF *elf);
    void release();
};

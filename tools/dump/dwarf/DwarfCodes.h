// The DWARF 2 codes the reader itself acts on (DWARF 2, section 7).
#pragma once

#include <cstdint>

namespace Dwarf {

// The frame reader compares a CIE's augmentation with this text to decide whether the alignment
// and return-address fields follow.
inline const char *const DW_DEBUG_FRAME_AUGMENTER_STRING = "kr v1";
inline const char *const DW_EMPTY_STRING = "";

// The 16-bit base type matches what Dwarf_Attribute::attr() and form() return.
enum : uint16_t {
    DW_TAG_compile_unit = 0x11,
};

enum : uint16_t {
    DW_AT_location = 0x02,
    DW_AT_name = 0x03,
    DW_AT_ordering = 0x09,
    DW_AT_byte_size = 0x0B,
    DW_AT_bit_offset = 0x0C,
    DW_AT_bit_size = 0x0D,
    DW_AT_stmt_list = 0x10,
    DW_AT_low_pc = 0x11,
    DW_AT_high_pc = 0x12,
    DW_AT_language = 0x13,
    DW_AT_comp_dir = 0x1B,
};

// Dwarf_Attribute::get_size has a case for each of these. A code added here needs one too, or its
// number is taken as the size.
enum : uint16_t {
    DW_FORM_addr = 0x01,
    DW_FORM_block2 = 0x03,
    DW_FORM_block4 = 0x04,
    DW_FORM_data2 = 0x05,
    DW_FORM_data4 = 0x06,
    DW_FORM_data8 = 0x07,
    DW_FORM_string = 0x08,
    DW_FORM_block = 0x09,
    DW_FORM_block1 = 0x0A,
    DW_FORM_data1 = 0x0B,
    DW_FORM_flag = 0x0C,
    DW_FORM_sdata = 0x0D,
    DW_FORM_strp = 0x0E,
    DW_FORM_udata = 0x0F,
    DW_FORM_ref_addr = 0x10,
    DW_FORM_ref1 = 0x11,
    DW_FORM_ref2 = 0x12,
    DW_FORM_ref4 = 0x13,
    DW_FORM_ref8 = 0x14,
    DW_FORM_ref_udata = 0x15,
    DW_FORM_indirect = 0x16,
};

} // namespace Dwarf

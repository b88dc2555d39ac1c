// The DWARF 2 codes the debugger core reads (DWARF 2, section 7), with the kit's vendor tags
// for namespaces and using directives, and small readers of a DIE's attributes.
#pragma once

#include "debugger/kvdbg/DebugErrors.h"
#include "tools/dump/dwarf/DwarfError.h"

#include <cstdint>

class Dwarf_Die;

namespace dbgdw {

enum : uint16_t {
    TAG_array_type = 0x01,
    TAG_class_type = 0x02,
    TAG_entry_point = 0x03,
    TAG_enumeration_type = 0x04,
    TAG_formal_parameter = 0x05,
    TAG_lexical_block = 0x0b,
    TAG_member = 0x0d,
    TAG_pointer_type = 0x0f,
    TAG_reference_type = 0x10,
    TAG_compile_unit = 0x11,
    TAG_string_type = 0x12,
    TAG_structure_type = 0x13,
    TAG_subroutine_type = 0x15,
    TAG_typedef = 0x16,
    TAG_union_type = 0x17,
    TAG_unspecified_parameters = 0x18,
    TAG_inheritance = 0x1c,
    TAG_ptr_to_member_type = 0x1f,
    TAG_set_type = 0x20,
    TAG_subrange_type = 0x21,
    TAG_base_type = 0x24,
    TAG_catch_block = 0x25,
    TAG_const_type = 0x26,
    TAG_constant = 0x27,
    TAG_enumerator = 0x28,
    TAG_file_type = 0x29,
    TAG_packed_type = 0x2d,
    TAG_subprogram = 0x2e,
    TAG_template_type_param = 0x2f,
    TAG_template_value_param = 0x30,
    TAG_thrown_type = 0x31,
    TAG_try_block = 0x32,
    TAG_variable = 0x34,
    TAG_volatile_type = 0x35,
    TAG_KR_namespace = 0x4081,
    TAG_KR_using = 0x4082,
};

enum : uint16_t {
    AT_location = 0x02,
    AT_name = 0x03,
    AT_byte_size = 0x0b,
    AT_bit_offset = 0x0c,
    AT_bit_size = 0x0d,
    AT_low_pc = 0x11,
    AT_high_pc = 0x12,
    AT_language = 0x13,
    AT_const_value = 0x1c,
    AT_lower_bound = 0x22,
    AT_upper_bound = 0x2f,
    AT_containing_type = 0x1d,
    AT_start_scope = 0x2c,
    AT_count = 0x37,
    AT_calling_convention = 0x36,
    AT_data_member_location = 0x38,
    AT_declaration = 0x3c,
    AT_encoding = 0x3e,
    AT_external = 0x3f,
    AT_frame_base = 0x40,
    AT_identifier_case = 0x42,
    AT_return_addr = 0x2a,
    AT_specification = 0x47,
    AT_type = 0x49,
    AT_use_location = 0x4a,
    AT_virtuality = 0x4c,
    AT_vtable_elem_location = 0x4d,
    AT_KR_using_target = 0x2001,
};

// The one attribute form the core tells apart: an unsigned constant.
enum : uint16_t { FORM_udata = 0x0f };

// A flag attribute; false when absent. Reader errors pass on.
bool flag(Dwarf_Die *die, uint16_t at);
// The entry a reference attribute names; Dwarf_No_Entry when absent.
Dwarf_Die *ref(Dwarf_Die *die, uint16_t at);
uint32_t udata(Dwarf_Die *die, uint16_t at);
// The entry's name, or null when it has none or it is not a text.
const char *nameOrNull(Dwarf_Die *die);

// Runs a read of the debug information in which an absent or malformed attribute is an error
// of the information: both become DEBUG_ERROR_DWARF_ERROR.
template <class Read> auto orDwarfError(Read read) -> decltype(read()) {
    try {
        return read();
    } catch (const Dwarf_No_Entry &) {
        throw DEBUG_ERROR_DWARF_ERROR();
    } catch (const Dwarf_Error &) {
        throw DEBUG_ERROR_DWARF_ERROR();
    }
}

} // namespace dbgdw

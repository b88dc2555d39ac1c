// Name tables of the DWARF 2 codes (DWARF 2, sections 7.5 and 7.23).

#include "tools/dump/DwarfNames.h"

#include <iterator>

namespace {

// Indexed by code; a null entry is a code the standard leaves unnamed.
const char *const TAGS[] = {
    nullptr,
    "DW_TAG_array_type",
    "DW_TAG_class_type",
    "DW_TAG_entry_point",
    "DW_TAG_enumeration_type",
    "DW_TAG_formal_parameter",
    nullptr,
    nullptr,
    "DW_TAG_imported_declaration",
    nullptr,
    "DW_TAG_label",
    "DW_TAG_lexical_block",
    nullptr,
    "DW_TAG_member",
    nullptr,
    "DW_TAG_pointer_type",
    "DW_TAG_reference_type",
    "DW_TAG_compile_unit",
    "DW_TAG_string_type",
    "DW_TAG_structure_type",
    nullptr,
    "DW_TAG_subroutine_type",
    "DW_TAG_typedef",
    "DW_TAG_union_type",
    "DW_TAG_unspecified_parameters",
    "DW_TAG_variant",
    "DW_TAG_common_block",
    "DW_TAG_common_inclusion",
    "DW_TAG_inheritance",
    "DW_TAG_inlined_subroutine",
    "DW_TAG_module",
    "DW_TAG_ptr_to_member_type",
    "DW_TAG_set_type",
    "DW_TAG_subrange_type",
    "DW_TAG_with_stmt",
    "DW_TAG_access_declaration",
    "DW_TAG_base_type",
    "DW_TAG_catch_type",
    "DW_TAG_const_type",
    "DW_TAG_constant",
    "DW_TAG_enumerator",
    "DW_TAG_file_type",
    "DW_TAG_friend",
    "DW_TAG_namelist",
    "DW_TAG_namelist_item",
    "DW_TAG_packed_type",
    "DW_TAG_subprogram",
    "DW_TAG_template_type_parameter",
    "DW_TAG_template_value_parameter",
    "DW_TAG_thrown_type",
    "DW_TAG_try_block",
    "DW_TAG_variant_part",
    "DW_TAG_variable",
    "DW_TAG_volatile_type",
};

const char *const ATTRS[] = {
    nullptr,
    "DW_AT_sibling",
    "DW_AT_location",
    "DW_AT_name",
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    "DW_AT_ordering",
    nullptr,
    "DW_AT_byte_size",
    "DW_AT_bit_offset",
    "DW_AT_bit_size",
    nullptr,
    nullptr,
    "DW_AT_stmt_list",
    "DW_AT_low_pc",
    "DW_AT_high_pc",
    "DW_AT_language",
    nullptr,
    "DW_AT_discr",
    "DW_AT_discr_value",
    "DW_AT_visibility",
    "DW_AT_import",
    "DW_AT_string_length",
    "DW_AT_common_reference",
    "DW_AT_comp_dir",
    "DW_AT_const_value",
    "DW_AT_containing_type",
    "DW_AT_default_value",
    nullptr,
    "DW_AT_inline",
    "DW_AT_is_optional",
    "DW_AT_lower_bound",
    nullptr,
    nullptr,
    "DW_AT_producer",
    nullptr,
    "DW_AT_prototyped",
    nullptr,
    nullptr,
    "DW_AT_return_addr",
    nullptr,
    "DW_AT_start_scope",
    nullptr,
    "DW_AT_stride_size",
    "DW_AT_upper_bound",
    nullptr,
    "DW_AT_abstract_origin",
    "DW_AT_accessibility",
    "DW_AT_address_class",
    "DW_AT_artificial",
    "DW_AT_base_types",
    "DW_AT_calling_convention",
    "DW_AT_count",
    "DW_AT_data_member_location",
    "DW_AT_decl_column",
    "DW_AT_decl_file",
    "DW_AT_decl_line",
    "DW_AT_declaration",
    "DW_AT_discr_list",
    "DW_AT_encoding",
    "DW_AT_external",
    "DW_AT_frame_base",
    "DW_AT_friend",
    "DW_AT_identifier_case",
    "DW_AT_macro_info",
    "DW_AT_namelist_item",
    "DW_AT_priority",
    "DW_AT_segment",
    "DW_AT_specification",
    "DW_AT_static_link",
    "DW_AT_type",
    "DW_AT_use_location",
    "DW_AT_variable_parameter",
    "DW_AT_virtuality",
    "DW_AT_vtable_elem_location",
};

const char *const FORMS[] = {
    nullptr,
    "DW_FORM_addr",
    nullptr,
    "DW_FORM_block2",
    "DW_FORM_block4",
    "DW_FORM_data2",
    "DW_FORM_data4",
    "DW_FORM_data8",
    "DW_FORM_string",
    "DW_FORM_block",
    "DW_FORM_block1",
    "DW_FORM_data1",
    "DW_FORM_flag",
    "DW_FORM_sdata",
    "DW_FORM_strp",
    "DW_FORM_udata",
    "DW_FORM_ref_addr",
    "DW_FORM_ref1",
    "DW_FORM_ref2",
    "DW_FORM_ref4",
    "DW_FORM_ref8",
    "DW_FORM_ref_udata",
    "DW_FORM_indirect",
};

template <size_t N>
const char *lookup(const char *const (&table)[N], uint16_t code, const char *fallback) {
    return code < N && table[code] ? table[code] : fallback;
}

} // namespace

const char *GetSymbolicTag(uint16_t tag) {
    if (tag == 0x4081)
        return "DW_TAG_KR_namespace";
    if (tag == 0x4082)
        return "DW_TAG_KR_using";
    if (tag >= 0x4080)
        return "DW_TAG_user";
    return lookup(TAGS, tag, "invalid tag");
}

const char *GetSymbolicAttr(uint16_t attr) {
    if (attr >= 0x2000 && attr <= 0x3FFF)
        return "DW_AT_user";
    return lookup(ATTRS, attr, "invalid attribute");
}

const char *GetSymbolicForm(uint16_t form) { return lookup(FORMS, form, "invalid form"); }

const char *const dw_cfa_base[4] = {nullptr, "DW_CFA_advance_loc", "DW_CFA_offset",
                                    "DW_CFA_restore"};
const uint8_t dw_cfa_base_ops[4] = {0, DW_CFA_OP_OFFSET, DW_CFA_OP_REGISTER | DW_CFA_OP_OFFSET,
                                    DW_CFA_OP_REGISTER};

const char *const dw_cfa_extended[64] = {
    "DW_CFA_nop",
    "DW_CFA_set_loc",
    "DW_CFA_advance_loc1",
    "DW_CFA_advance_loc2",
    "DW_CFA_advance_loc4",
    "DW_CFA_offset_extended",
    "DW_CFA_restore_extended",
    "DW_CFA_undefined",
    "DW_CFA_same_value",
    "DW_CFA_register",
    "DW_CFA_remember_state",
    "DW_CFA_restore_state",
    "DW_CFA_def_cfa",
    "DW_CFA_def_cfa_register",
    "DW_CFA_def_cfa_offset",
};
const uint8_t dw_cfa_extended_ops[64] = {
    0,                                     // nop
    DW_CFA_OP_OFFSET,                      // set_loc
    DW_CFA_OP_OFFSET,                      // advance_loc1
    DW_CFA_OP_OFFSET,                      // advance_loc2
    DW_CFA_OP_OFFSET,                      // advance_loc4
    DW_CFA_OP_REGISTER | DW_CFA_OP_OFFSET, // offset_extended
    DW_CFA_OP_REGISTER,                    // restore_extended
    DW_CFA_OP_REGISTER,                    // undefined
    DW_CFA_OP_REGISTER,                    // same_value
    DW_CFA_OP_REGISTER | DW_CFA_OP_OFFSET, // register
    0,                                     // remember_state
    0,                                     // restore_state
    DW_CFA_OP_REGISTER | DW_CFA_OP_OFFSET, // def_cfa
    DW_CFA_OP_REGISTER,                    // def_cfa_register
    DW_CFA_OP_OFFSET,                      // def_cfa_offset
};

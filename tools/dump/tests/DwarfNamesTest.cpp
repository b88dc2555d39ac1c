// The DWARF name tables at their edges: the spellings kept by this kit, the vendor ranges, and
// codes without a name.

#include "tools/dump/DwarfNames.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(DwarfNames, TagsAttributesForms) {
    struct Case {
        const char *(*lookup)(uint16_t);
        uint16_t code;
        const char *name;
    };
    const Case cases[] = {
        {GetSymbolicTag, 0x01, "DW_TAG_array_type"},
        {GetSymbolicTag, 0x06, "invalid tag"},
        {GetSymbolicTag, 0x25, "DW_TAG_catch_type"},
        {GetSymbolicTag, 0x2F, "DW_TAG_template_type_parameter"},
        {GetSymbolicTag, 0x30, "DW_TAG_template_value_parameter"},
        {GetSymbolicTag, 0x35, "DW_TAG_volatile_type"},
        {GetSymbolicTag, 0x36, "invalid tag"},
        {GetSymbolicTag, 0x4080, "DW_TAG_user"},
        {GetSymbolicTag, 0x4081, "DW_TAG_KR_namespace"},
        {GetSymbolicTag, 0x4082, "DW_TAG_KR_using"},
        {GetSymbolicTag, 0xFFFF, "DW_TAG_user"},
        {GetSymbolicAttr, 0x00, "invalid attribute"},
        {GetSymbolicAttr, 0x01, "DW_AT_sibling"},
        {GetSymbolicAttr, 0x04, "invalid attribute"},
        {GetSymbolicAttr, 0x4D, "DW_AT_vtable_elem_location"},
        {GetSymbolicAttr, 0x4E, "invalid attribute"},
        {GetSymbolicAttr, 0x2000, "DW_AT_user"},
        {GetSymbolicAttr, 0x3FFF, "DW_AT_user"},
        {GetSymbolicAttr, 0x4000, "invalid attribute"},
        {GetSymbolicForm, 0x01, "DW_FORM_addr"},
        {GetSymbolicForm, 0x02, "invalid form"},
        {GetSymbolicForm, 0x16, "DW_FORM_indirect"},
        {GetSymbolicForm, 0x17, "invalid form"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(std::string(c.lookup(c.code)), c.name) << std::hex << c.code;
}

TEST(DwarfNames, CallFrameOperands) {
    EXPECT_EQ(std::string(dw_cfa_base[2]), "DW_CFA_offset");
    EXPECT_EQ(dw_cfa_base_ops[2], DW_CFA_OP_REGISTER | DW_CFA_OP_OFFSET);
    EXPECT_EQ(dw_cfa_base_ops[3], DW_CFA_OP_REGISTER);
    EXPECT_EQ(std::string(dw_cfa_extended[0x0C]), "DW_CFA_def_cfa");
    EXPECT_EQ(dw_cfa_extended_ops[0x0C], DW_CFA_OP_REGISTER | DW_CFA_OP_OFFSET);
    EXPECT_EQ(dw_cfa_extended_ops[0x09], DW_CFA_OP_REGISTER | DW_CFA_OP_OFFSET);
    EXPECT_EQ(dw_cfa_extended_ops[0x0E], DW_CFA_OP_OFFSET);
    for (int code = 15; code < 64; ++code) {
        EXPECT_EQ(dw_cfa_extended[code], nullptr) << code;
        EXPECT_EQ(dw_cfa_extended_ops[code], 0) << code;
    }
}

} // namespace

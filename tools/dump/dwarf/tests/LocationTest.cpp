// Location expressions and location lists.

#include "tools/dump/dwarf/tests/Units.h"

#include <gtest/gtest.h>

using namespace Dwarf;
using namespace dwarftest;

namespace {

struct Op {
    uint8_t atom;
    uint32_t op1, op2, offset;
    bool operator==(const Op &) const = default;
};

std::vector<Op> ops_of(Dwarf_Locdesc &desc) {
    std::vector<Op> ops;
    for (Dwarf_Loc *loc = desc.getnext(nullptr); loc; loc = desc.getnext(loc))
        ops.push_back({loc->atom, loc->op1, loc->op2, loc->offset});
    return ops;
}

TEST(Location, DecodesExpressions) {
    struct Case {
        std::vector<uint8_t> bytes;
        std::vector<Op> ops;
    };
    const Case cases[] = {
        {{}, {}},
        {{0x91, 0x7C}, {{0x91, 0xFFFFFFFC, 0, 1}}},       // DW_OP_fbreg -4
        {{0x92, 0x06, 0x7D}, {{0x92, 6, 0xFFFFFFFD, 1}}}, // DW_OP_bregx: register, offset
        {{0x92, 0x80, 0x01, 0x7D}, {{0x92, 128, 0xFFFFFFFD, 1}}},
        {{0x0B, 0xFE, 0xFF}, {{0x0B, 0xFFFFFFFE, 0, 1}}},             // DW_OP_const2s -2
        {{0x28, 0xFE, 0xFF}, {{0x28, 0xFFFE, 0, 1}}},                 // DW_OP_bra
        {{0x09, 0x80}, {{0x09, 0xFFFFFF80, 0, 1}}},                   // DW_OP_const1s
        {{0x03, 0x78, 0x56, 0x34, 0x12}, {{0x03, 0x12345678, 0, 1}}}, // DW_OP_addr
        {{0x35, 0x50, 0x22, 0x23, 0x80, 0x01, 0x96}, // lit5 reg0 plus plus_uconst nop
         {{0x35, 5, 0, 1}, {0x50, 0, 0, 2}, {0x22, 0, 0, 3}, {0x23, 128, 0, 4}, {0x96, 0, 0, 7}}},
        {{0x93, 0x04, 0x90, 0x11}, {{0x93, 4, 0, 1}, {0x90, 17, 0, 3}}},         // piece, regx
        {{0x11, 0x40, 0x70, 0x08}, {{0x11, 0xFFFFFFC0, 0, 1}, {0x70, 8, 0, 3}}}, // consts breg0
    };
    auto file = with_sections({});
    for (const Case &c : cases) {
        std::unique_ptr<Dwarf_Locdesc> desc(Dwarf_Attribute::get_locdesc(
            c.bytes.data(), static_cast<uint32_t>(c.bytes.size()), file->debug.get()));
        EXPECT_EQ(ops_of(*desc), c.ops);
    }
}

TEST(Location, RefusesBadExpressions) {
    struct Case {
        std::vector<uint8_t> bytes;
        const char *text;
    };
    const Case cases[] = {
        {{0x00}, "bad operator read for location expression"},
        {{0x97}, "bad operator read for location expression"},
        {{0x0E, 0, 0, 0, 0, 0, 0, 0, 0},
         "64 bits constants in location expression yet not supported"},
        {{0x0C, 0x01, 0x02}, "size of block in attribute value bad"}, // operand past the end
        {{0x10, 0x80}, "size of block in attribute value bad"},
    };
    auto file = with_sections({});
    for (const Case &c : cases) {
        try {
            delete Dwarf_Attribute::get_locdesc(
                c.bytes.data(), static_cast<uint32_t>(c.bytes.size()), file->debug.get());
            ADD_FAILURE() << c.text;
        } catch (const Dwarf_Error_Die_Attribute &error) {
            EXPECT_EQ(message(error), std::string("Dwarf error - ") + c.text);
        }
    }
}

std::unique_ptr<DwarfFile> location(uint16_t form, const Bytes &value,
                                    std::vector<Section> extra = {}) {
    Bytes abbrev = abbrevs({{1, DW_TAG_compile_unit, false, {{DW_AT_location, form}}}});
    return unit_file(unit(Bytes().uleb(1).add(value)), abbrev, extra);
}

Dwarf_Locdesc_Tab *form_loc(DwarfFile &file) {
    return file.debug->cu_list->get_first_die()->attr(DW_AT_location)->form_loc();
}

TEST(Location, BlockAttribute) {
    auto empty = location(DW_FORM_block1, Bytes().u8(0));
    EXPECT_EQ(form_loc(*empty), nullptr);
    auto fbreg = location(DW_FORM_block1, Bytes().u8(2).raw({0x91, 0x7C}));
    std::unique_ptr<Dwarf_Locdesc_Tab> tab(form_loc(*fbreg));
    ASSERT_EQ(tab->count, 1u);
    Dwarf_Locdesc *desc = (*tab)[0];
    EXPECT_EQ(desc->lowpc, 0u);
    EXPECT_EQ(desc->highpc, 0xFFFFFFFFu);
    EXPECT_EQ(ops_of(*desc), (std::vector<Op>{{0x91, 0xFFFFFFFC, 0, 1}}));
}

TEST(Location, LocationLists) {
    Bytes loc;
    loc.u32(0x100).u32(0x120).u16(1).u8(0x50); // DW_OP_reg0
    loc.u32(0x120).u32(0x130).u16(0);          // skipped
    loc.u32(0x130).u32(0x140).u16(2).raw({0x91, 0x08});
    loc.u32(0).u32(0);
    auto file = location(DW_FORM_data4, Bytes().u32(0), {{".debug_loc", SHT_PROGBITS, loc.data()}});
    std::unique_ptr<Dwarf_Locdesc_Tab> tab(form_loc(*file));
    ASSERT_EQ(tab->count, 2u);
    EXPECT_EQ((*tab)[0]->lowpc, 0x100u);
    EXPECT_EQ((*tab)[0]->highpc, 0x120u);
    EXPECT_EQ(ops_of(*(*tab)[0]), (std::vector<Op>{{0x50, 0, 0, 1}}));
    EXPECT_EQ((*tab)[1]->lowpc, 0x130u);
    EXPECT_EQ(ops_of(*(*tab)[1]), (std::vector<Op>{{0x91, 8, 0, 1}}));

    struct Case {
        std::unique_ptr<DwarfFile> file;
        const char *text;
    };
    Bytes unterminated;
    unterminated.u32(0x100).u32(0x120).u16(1).u8(0x50);
    Bytes long_expression;
    long_expression.u32(0x100).u32(0x120).u16(40).u8(0x50);
    Case cases[] = {
        {location(DW_FORM_data4, Bytes().u32(0)), "null .debug_loc section"},
        {location(DW_FORM_data4, Bytes().u32(loc.size()),
                  {{".debug_loc", SHT_PROGBITS, loc.data()}}),
         "invalid offset in section .debug_loc"},
        {location(DW_FORM_data4, Bytes().u32(0),
                  {{".debug_loc", SHT_PROGBITS, unterminated.data()}}),
         "invalid offset in section .debug_loc"},
        {location(DW_FORM_data4, Bytes().u32(0),
                  {{".debug_loc", SHT_PROGBITS, long_expression.data()}}),
         "invalid offset in section .debug_loc"},
        {location(DW_FORM_string, Bytes().str("x")), "attribute form don't indicate unsigned data"},
    };
    for (Case &c : cases) {
        try {
            delete form_loc(*c.file);
            ADD_FAILURE() << c.text;
        } catch (const Dwarf_Error_Die_Attribute &error) {
            EXPECT_EQ(message(error), std::string("Dwarf error - ") + c.text);
        }
    }
}

} // namespace

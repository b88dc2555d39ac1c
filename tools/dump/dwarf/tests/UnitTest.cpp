// Compilation units, DIE trees and attribute values over hand-built sections.

#include "tools/dump/dwarf/tests/Units.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Dwarf;
using namespace dwarftest;

namespace {

const uint16_t TAG_BASE = 0x24; // DW_TAG_base_type

// A unit at offset 0 whose compile-unit DIE (offset 11) has the children A (offset 20,
// childless) and B (offset 30).
std::unique_ptr<DwarfFile> three_dies() {
    Bytes abbrev = abbrevs({{1, DW_TAG_compile_unit, true, {{DW_AT_name, DW_FORM_string}}},
                            {2, TAG_BASE, false, {{DW_AT_name, DW_FORM_string}}}});
    Bytes body;
    body.uleb(1).str("1234567");  // 11..19
    body.uleb(2).str("12345678"); // 20..29
    body.uleb(2).str("b");        // 30..32
    body.u8(0).u8(0);
    return unit_file(unit(body), abbrev);
}

TEST(Unit, FindsDiesByOffsetAndWalksInOrder) {
    auto file = three_dies();
    Dwarf_CU *cu = file->debug->next_cu(nullptr);
    ASSERT_NE(cu, nullptr);
    EXPECT_EQ(file->debug->next_cu(cu), nullptr);
    Dwarf_Die *top = cu->get_first_die();
    EXPECT_EQ(top->offset, 11u);
    EXPECT_EQ(cu->off_cu_die(11), top);
    Dwarf_Die *a = cu->off_cu_die(20);
    Dwarf_Die *b = cu->off_cu_die(30);
    EXPECT_STREQ(a->name(), "12345678");
    EXPECT_STREQ(b->name(), "b");
    EXPECT_EQ(a->parent, top);
    EXPECT_EQ(b->parent, top);
    EXPECT_EQ(b->die_cu_offset(), 30u);
    EXPECT_EQ(file->debug->offdie(30), b);
    EXPECT_EQ(top->findoff(30), b);
    try {
        cu->off_cu_die(15);
        FAIL();
    } catch (const Dwarf_Error_Die &error) {
        EXPECT_EQ(message(error), "Dwarf error - invalid offset in DIE reference");
    }
    EXPECT_THROW(cu->off_cu_die(25), Dwarf_No_Entry);
    EXPECT_THROW(file->debug->offdie(200), Dwarf_No_Entry);

    std::vector<uint32_t> walk;
    for (Dwarf_Die *die = top; die; die = die->next())
        walk.push_back(die->offset);
    EXPECT_EQ(walk, (std::vector<uint32_t>{11, 20, 30}));

    try {
        b->nextattr(a->attrs);
        FAIL();
    } catch (const Dwarf_Error_Die_Attribute &error) {
        EXPECT_EQ(message(error), "Dwarf error - attribute is not owned by DIE");
    }
    EXPECT_EQ(a->nextattr(a->nextattr(nullptr)), nullptr);
    EXPECT_THROW(top->attr(DW_AT_low_pc), Dwarf_No_Entry);
    EXPECT_THROW(cu->get_macroinfo(), Dwarf_No_Entry);
}

TEST(Unit, HeaderFaults) {
    struct Case {
        Bytes info;
        const char *text;
    };
    Bytes body;
    body.uleb(1).str("u.c");
    Bytes short_unit;
    short_unit.u32(6).u16(2).u32(0);
    Bytes past_section = unit(body);
    past_section.put32(0, static_cast<uint32_t>(past_section.size() - 3));
    Bytes bad_abbrev = unit(body);
    bad_abbrev.put32(6, 1000);
    const Case cases[] = {
        {short_unit, "bad length of compilation unit "},
        {past_section, "bad length of compilation unit "},
        {unit(body, false, 2, 8), "CU header address size not match Elf class"},
        {unit(body, false, 3), "incorrect version stamp"},
        {bad_abbrev, "bad offset in section .debug_abbrev"},
    };
    for (const Case &c : cases) {
        DwarfFile file({{".debug_info", SHT_PROGBITS, c.info.data()},
                        {".debug_abbrev", SHT_PROGBITS, minimal_abbrev().data()}});
        try {
            file.open();
            ADD_FAILURE() << c.text;
        } catch (const Dwarf_Error_CU &error) {
            EXPECT_EQ(message(error), std::string("Dwarf error - ") + c.text);
        }
    }
}

TEST(Unit, TreeFaults) {
    struct Case {
        Bytes abbrev;
        Bytes body;
        const char *text;
    };
    Bytes cu_with_children =
        abbrevs({{1, DW_TAG_compile_unit, true, {}}, {2, TAG_BASE, false, {}}});
    Bytes duplicate = Bytes().uleb(1).uleb(DW_TAG_compile_unit).u8(0).uleb(0).uleb(0);
    duplicate.uleb(1).uleb(TAG_BASE).u8(0).uleb(0).uleb(0).uleb(0);
    const Case cases[] = {
        {cu_with_children, Bytes().uleb(1).uleb(2).u8(0).uleb(2).u8(0),
         "DW_TAG_compile_unit DIE can't have siblings"},
        {cu_with_children, Bytes().uleb(2).u8(0), "first DIE in CU not DW_TAG_compile_unit"},
        {cu_with_children, Bytes().uleb(1).raw({0x80, 0x00}),
         "zero DIE code in constructor Dwarf_Die::Dwarf_Die"},
        {cu_with_children, Bytes().uleb(1).uleb(9), "no abbreviation for code in DIE found"},
        {abbrevs({{1, DW_TAG_compile_unit, false, {{DW_AT_name, DW_FORM_string}}}}),
         Bytes().uleb(1).raw({'a', 'b'}), "size of block in attribute value bad"},
        {abbrevs({{1, DW_TAG_compile_unit, false, {{DW_AT_name, DW_FORM_block4}}}}),
         Bytes().uleb(1).u32(0x7FFFFFFF), "size of block in attribute value bad"},
        {abbrevs({{1, DW_TAG_compile_unit, false, {{DW_AT_name, DW_FORM_data8}}}}),
         Bytes().uleb(1).u32(0).u32(0), "operations with 64 bits integers not yet realised"},
        {cu_with_children, Bytes().uleb(1).raw({0x82}), "bad length of compilation unit "},
    };
    for (const Case &c : cases) {
        auto file = unit_file(unit(c.body), c.abbrev);
        Dwarf_CU *cu = file->debug->cu_list;
        try {
            cu->get_first_die();
            ADD_FAILURE() << c.text;
        } catch (const Dwarf_Error &error) {
            EXPECT_EQ(message(error), std::string("Dwarf error - ") + c.text);
            EXPECT_EQ(cu->first_die, nullptr);
        }
    }
    try {
        unit_file(unit(Bytes().uleb(1)), duplicate);
        FAIL();
    } catch (const Dwarf_Error_Internal &error) {
        EXPECT_EQ(message(error), "Dwarf error - duplicate abbreviations in table");
    }
}

TEST(Unit, ReleasedTreeIsReadAgainOnNextUse) {
    auto file = three_dies();
    Dwarf_CU *cu = file->debug->cu_list;
    cu->get_first_die();
    cu->release_entries();
    EXPECT_EQ(cu->first_die, nullptr);
    EXPECT_EQ(cu->line_read, 0);
    std::vector<std::string> names;
    for (Dwarf_Die *die = cu->get_first_die(); die; die = die->next())
        names.push_back(std::to_string(die->offset) + ":" + die->name());
    EXPECT_EQ(names, (std::vector<std::string>{"11:1234567", "20:12345678", "30:b"}));
    EXPECT_STREQ(cu->off_cu_die(30)->name(), "b");
    cu->release_entries(); // and once more with the tree gone
    cu->release_entries();
    EXPECT_EQ(cu->off_cu_die(20)->parent, cu->first_die);
}

// Walking a unit gives the tree's DIEs in the tree's order with their depths, holding one DIE
// at a time; a damaged unit fails before the first DIE is seen, as reading the tree would.
TEST(Unit, WalkSeesTheTreeOneDieAtATime) {
    Bytes abbrev = abbrevs({{1, DW_TAG_compile_unit, true, {{DW_AT_name, DW_FORM_string}}},
                            {2, TAG_BASE, true, {{DW_AT_name, DW_FORM_string}}},
                            {3, TAG_BASE, false, {{DW_AT_name, DW_FORM_string}}}});
    Bytes body;
    body.uleb(1).str("u");
    body.uleb(2).str("a").uleb(3).str("a1").uleb(2).str("a2").uleb(3).str("x").u8(0).u8(0);
    body.uleb(3).str("b").uleb(2).str("c").u8(0).u8(0);
    auto file = unit_file(unit(body), abbrev);
    Dwarf_CU *cu = file->debug->cu_list;
    EXPECT_STREQ(cu->top_die()->name(), "u");
    std::vector<std::string> walked;
    cu->walk_entries([&walked](Dwarf_Die *die, int depth) {
        walked.push_back(std::to_string(depth) + ":" + std::to_string(die->offset) + ":" +
                         die->name());
    });
    EXPECT_EQ(cu->first_die, nullptr); // no tree was built
    std::vector<std::string> tree;
    for (Dwarf_Die *die = cu->get_first_die(); die; die = die->next()) {
        int depth = 0;
        for (Dwarf_Die *up = die->parent; up; up = up->parent)
            ++depth;
        tree.push_back(std::to_string(depth) + ":" + std::to_string(die->offset) + ":" +
                       die->name());
    }
    EXPECT_EQ(walked, tree);
    EXPECT_EQ(walked.size(), 7u);
    EXPECT_EQ(cu->top_die(), cu->first_die);

    // A bad code after the first DIEs, and a sibling of the compile-unit DIE.
    const struct {
        Bytes body;
        const char *text;
    } damaged[] = {
        {Bytes().uleb(1).str("u").uleb(3).str("b").uleb(9),
         "no abbreviation for code in DIE found"},
        {Bytes().uleb(1).str("u").u8(0).uleb(3).str("b"),
         "DW_TAG_compile_unit DIE can't have siblings"},
    };
    for (const auto &c : damaged) {
        auto broken = unit_file(unit(c.body), abbrev);
        Dwarf_CU *unit = broken->debug->cu_list;
        int seen = 0;
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                if (attempt == 0)
                    unit->walk_entries([&seen](Dwarf_Die *, int) { ++seen; });
                else
                    unit->top_die();
                ADD_FAILURE() << c.text;
            } catch (const Dwarf_Error &error) {
                EXPECT_EQ(message(error), std::string("Dwarf error - ") + c.text);
            }
        }
        EXPECT_EQ(seen, 0);
    }
    auto empty = unit_file(unit(Bytes().u8(0)), minimal_abbrev());
    EXPECT_THROW(empty->debug->cu_list->walk_entries([](Dwarf_Die *, int) {}), Dwarf_No_Entry);
    EXPECT_THROW(empty->debug->cu_list->top_die(), Dwarf_No_Entry);
}

TEST(Unit, UnitEndClosesOpenChains) {
    // Other producers leave out the null entry after the compile-unit DIE's children.
    Bytes abbrev = abbrevs({{1, DW_TAG_compile_unit, true, {}}, {2, TAG_BASE, true, {}}});
    auto file = unit_file(unit(Bytes().uleb(1).uleb(2).uleb(2)), abbrev);
    Dwarf_Die *top = file->debug->cu_list->get_first_die();
    ASSERT_NE(top->child, nullptr);
    ASSERT_NE(top->child->child, nullptr);
    EXPECT_EQ(top->child->child->child, nullptr);
    EXPECT_EQ(top->child->sibling, nullptr);
}

TEST(Unit, EmptyUnitHasNoDie) {
    auto file = unit_file(unit(Bytes().u8(0)), minimal_abbrev());
    EXPECT_THROW(file->debug->cu_list->get_first_die(), Dwarf_No_Entry);
    auto bare = unit_file(unit(Bytes()), minimal_abbrev());
    EXPECT_THROW(bare->debug->cu_list->get_first_die(), Dwarf_No_Entry);
}

TEST(Unit, LongAndDeepChainsCostNoStack) {
    Bytes abbrev = abbrevs(
        {{1, DW_TAG_compile_unit, true, {}}, {2, TAG_BASE, false, {}}, {3, TAG_BASE, true, {}}});
    Bytes body;
    body.uleb(1);
    const int n = 200000;
    for (int i = 0; i < n; ++i)
        body.uleb(2);
    // then n DIEs each the only child of the one before
    for (int i = 0; i < n; ++i)
        body.uleb(3);
    for (int i = 0; i < n + 2; ++i)
        body.u8(0);
    auto file = unit_file(unit(body), abbrev);
    Dwarf_Die *top = file->debug->cu_list->get_first_die();
    int count = 0;
    for (Dwarf_Die *die = top->child; die; die = die->sibling)
        ++count;
    EXPECT_EQ(count, n + 1);
    Dwarf_Die *last = top;
    for (Dwarf_Die *die = top; die; die = die->next())
        last = die;
    EXPECT_EQ(last->tag(), TAG_BASE);
    EXPECT_EQ(last->has_child(), 1);
}

// One compile-unit DIE carrying one attribute of `form` with the value `bytes`.
std::unique_ptr<DwarfFile> one_attribute(uint16_t attr, uint16_t form, const Bytes &value,
                                         std::vector<Section> extra = {}) {
    Bytes abbrev = abbrevs({{1, DW_TAG_compile_unit, false, {{attr, form}}}});
    return unit_file(unit(Bytes().uleb(1).add(value)), abbrev, extra);
}

Dwarf_Attribute *first_attribute(DwarfFile &file) {
    return file.debug->cu_list->get_first_die()->attrs;
}

TEST(Attribute, ConstantsOfEveryForm) {
    struct Case {
        uint16_t form;
        Bytes value;
        int32_t sdata;
        uint32_t udata;
    };
    const Case cases[] = {
        {DW_FORM_data1, Bytes().u8(0xFF), -1, 255},
        {DW_FORM_data2, Bytes().u16(0x8000), -32768, 32768},
        {DW_FORM_data4, Bytes().u32(0xFFFFFFFE), -2, 0xFFFFFFFE},
        {DW_FORM_sdata, Bytes().sleb(-100), -100, 0},
        {DW_FORM_udata, Bytes().uleb(100000), 0, 100000},
    };
    for (const Case &c : cases) {
        auto file = one_attribute(DW_AT_byte_size, c.form, c.value);
        Dwarf_Attribute *a = first_attribute(*file);
        EXPECT_EQ(a->size, c.value.size());
        if (c.form != DW_FORM_udata)
            EXPECT_EQ(a->form_sdata(), c.sdata) << c.form;
        else
            EXPECT_THROW(a->form_sdata(), Dwarf_Error_Die_Attribute);
        if (c.form != DW_FORM_sdata)
            EXPECT_EQ(a->form_udata(), c.udata) << c.form;
        else
            EXPECT_THROW(a->form_udata(), Dwarf_Error_Die_Attribute);
        EXPECT_THROW(a->form_flag(), Dwarf_Error_Die_Attribute);
    }
    // A text holds a signed decimal number.
    for (auto [text, value] : std::vector<std::pair<std::string, int32_t>>{
             {"42", 42}, {"-17", -17}, {"  +8x", 8}, {"", 0}, {"4294967295", -1}}) {
        auto string = one_attribute(DW_AT_name, DW_FORM_string, Bytes().str(text));
        EXPECT_EQ(first_attribute(*string)->form_sdata(), value) << text;
    }
    auto flag = one_attribute(DW_AT_byte_size, DW_FORM_flag, Bytes().u8(7));
    EXPECT_EQ(first_attribute(*flag)->form_flag(), 1);
    auto indirect =
        one_attribute(DW_AT_byte_size, DW_FORM_indirect, Bytes().uleb(DW_FORM_data4).u32(9));
    EXPECT_EQ(first_attribute(*indirect)->size, 5u);
    EXPECT_THROW(first_attribute(*indirect)->form_udata(), Dwarf_Error_Die_Attribute);
    try {
        one_attribute(DW_AT_byte_size, DW_FORM_indirect, Bytes().uleb(DW_FORM_indirect).u8(0))
            ->debug->cu_list->get_first_die();
        FAIL();
    } catch (const Dwarf_Error_Internal &error) {
        EXPECT_EQ(message(error), "Dwarf error - Recursive indirect form attribute not supported");
    }
}

TEST(Attribute, ReferencesStayInsideTheUnit) {
    // unit length = 7 header bytes + code + 4 value bytes = 12; ref4 must be below 16
    for (uint32_t offset : {11u, 15u, 16u}) {
        auto file = one_attribute(0x49, DW_FORM_ref4, Bytes().u32(offset));
        Dwarf_Attribute *a = first_attribute(*file);
        if (offset < 16) {
            EXPECT_EQ(a->form_ref_off(), offset);
            if (offset == 11)
                EXPECT_EQ(a->form_ref(), file->debug->cu_list->first_die);
            else
                EXPECT_THROW(a->form_ref(), Dwarf_No_Entry); // inside the only DIE
        } else {
            try {
                a->form_ref_off();
                FAIL();
            } catch (const Dwarf_Error_Die_Attribute &error) {
                EXPECT_EQ(message(error),
                          "Dwarf error - offset reference attribute outside current CU");
            }
        }
    }
}

TEST(Attribute, StringsAndBlocks) {
    Bytes str = Bytes().str("first").str("x");
    auto strp = one_attribute(DW_AT_name, DW_FORM_strp, Bytes().u32(6),
                              {{".debug_str", SHT_PROGBITS, str.data()}});
    EXPECT_STREQ(first_attribute(*strp)->form_string(), "x");
    for (uint32_t offset : {8u, 100u}) {
        auto past = one_attribute(DW_AT_name, DW_FORM_strp, Bytes().u32(offset),
                                  {{".debug_str", SHT_PROGBITS, str.data()}});
        try {
            first_attribute(*past)->form_string();
            FAIL();
        } catch (const Dwarf_Error_Die_Attribute &error) {
            EXPECT_EQ(message(error), "Dwarf error - offset into .debug_str past its end");
        }
    }
    // A .debug_str whose last text has no zero byte.
    auto unterminated = one_attribute(DW_AT_name, DW_FORM_strp, Bytes().u32(0),
                                      {{".debug_str", SHT_PROGBITS, "abc"}});
    EXPECT_THROW(first_attribute(*unterminated)->form_string(), Dwarf_Error_Die_Attribute);
    auto no_str = one_attribute(DW_AT_name, DW_FORM_strp, Bytes().u32(0));
    EXPECT_THROW(first_attribute(*no_str)->form_string(), Dwarf_Error_Die_Attribute);

    // A block whose last byte is the unit's last byte.
    auto block = one_attribute(DW_AT_name, DW_FORM_block1, Bytes().u8(2).raw({1, 0x2A}));
    std::unique_ptr<Dwarf_Block> b(first_attribute(*block)->form_block());
    EXPECT_EQ(b->length, 2u);
    EXPECT_EQ(b->data[1], 0x2A);
    EXPECT_THROW(first_attribute(*block)->form_string(), Dwarf_Error_Die_Attribute);
    // DW_FORM_block: an unsigned LEB128 length, then the bytes.
    auto leb_block =
        one_attribute(DW_AT_name, DW_FORM_block,
                      Bytes().uleb(130).raw({}).add(Bytes().str(std::string(129, 'b'))));
    std::unique_ptr<Dwarf_Block> lb(first_attribute(*leb_block)->form_block());
    EXPECT_EQ(lb->length, 130u);
    EXPECT_EQ(lb->data[129], 0);
}

TEST(Attribute, AddressShortcutsNeedFormAddr) {
    auto addr = one_attribute(DW_AT_low_pc, DW_FORM_addr, Bytes().u32(0x1234));
    EXPECT_EQ(addr->debug->cu_list->get_first_die()->lowpc(), 0x1234u);
    auto ref_addr = one_attribute(DW_AT_low_pc, DW_FORM_ref_addr, Bytes().u32(0x1234));
    Dwarf_Die *die = ref_addr->debug->cu_list->get_first_die();
    EXPECT_EQ(die->attr(DW_AT_low_pc)->form_addr(), 0x1234u);
    try {
        die->lowpc();
        FAIL();
    } catch (const Dwarf_Error_Die_Attribute &error) {
        EXPECT_EQ(message(error), "Dwarf error - bad formed DIE");
    }
    EXPECT_THROW(die->highpc(), Dwarf_No_Entry);
}

TEST(Unit, BigEndianUnit) {
    Bytes abbrev = abbrevs({{1,
                             DW_TAG_compile_unit,
                             false,
                             {{DW_AT_low_pc, DW_FORM_addr}, {DW_AT_language, DW_FORM_data2}}}});
    Bytes body(true);
    body.uleb(1).u32(0x01020304).u16(0x0C);
    auto file = unit_file(unit(body, true), abbrev, {}, true);
    Dwarf_Die *die = file->debug->cu_list->get_first_die();
    EXPECT_EQ(die->lowpc(), 0x01020304u);
    EXPECT_EQ(die->srclang(), 0x0Cu);
}

} // namespace

// The reader's construction over whole files, and the address-range and public-name tables.

#include "tools/dump/dwarf/tests/Units.h"

#include <gtest/gtest.h>

using namespace Dwarf;
using namespace dwarftest;

namespace {

// Drives the DWARF reader over small ELF files whose debug sections are assembled byte by byte,
// and checks both what it finds and the exact text of its errors. The cases build sections with
// `Bytes`, write them through `DwarfFile` or `with_sections`, and query the `Dwarf_Debug` that
// opens the file. Units and tables are reached through that reader, so the file object has to live
// as long as a test looks at them.
std::vector<Section> base() {
    return {{".debug_info", SHT_PROGBITS, minimal_info().data()},
            {".debug_abbrev", SHT_PROGBITS, minimal_abbrev().data()}};
}

TEST(Debug, FindsItsSections) {
    struct Case {
        std::vector<Section> sections;
        const char *text; // null: the reader is built
    };
    // A case that repeats a name from `base` ends up with two sections of that name, which is how
    // the duplicate .debug_info arises.
    auto with = [](std::vector<Section> extra) {
        std::vector<Section> all = base();
        all.insert(all.end(), extra.begin(), extra.end());
        return all;
    };
    Section nobits;
    nobits.name = ".debug_line";
    nobits.type = SHT_NOBITS;
    nobits.size = 64;
    const Case cases[] = {
        {with({{".debug_other", SHT_PROGBITS, "xyz"}, {".text", SHT_PROGBITS, "abc"}}), nullptr},
        {with({nobits}), nullptr}, // no bytes in the file: no section
        {{{".debug_abbrev", SHT_PROGBITS, minimal_abbrev().data()}}, "no DWARF information"},
        {with({{".debug_line", SHT_PROGBITS, "a"}, {".debug_line", SHT_PROGBITS, "b"}}),
         "duplicate .debug_line section"},
        {with({{".debug_str", SHT_PROGBITS, ""}}), "no data in .debug_str section"},
        {with({{".debug_info", SHT_PROGBITS, minimal_info().data()}}),
         "duplicate .debug_info section"},
    };
    for (const Case &c : cases) {
        DwarfFile file(c.sections);
        if (!c.text) {
            Dwarf_Debug &debug = file.open();
            EXPECT_EQ(debug.line_data, nullptr);
            EXPECT_THROW(debug.get_fdeinfo(), Dwarf_No_Entry);
            EXPECT_THROW(debug.get_cieinfo(), Dwarf_No_Entry);
            EXPECT_THROW(debug.get_arangeinfo(), Dwarf_No_Entry);
            EXPECT_THROW(debug.get_globalinfo(), Dwarf_No_Entry);
            EXPECT_THROW(debug.cu_list->get_lineinfo(), Dwarf_No_Entry);
            continue;
        }
        try {
            file.open();
            // ADD_FAILURE records the miss and lets the remaining cases run, where FAIL would
            // leave the test.
            ADD_FAILURE() << c.text;
        } catch (const Dwarf_Error_Debug &error) {
            EXPECT_EQ(message(error), std::string("Dwarf error - ") + c.text);
        }
    }
}

TEST(Debug, UnitsAndForeignUnits) {
    Bytes info = minimal_info();
    info.add(minimal_info());
    DwarfFile file({{".debug_info", SHT_PROGBITS, info.data()},
                    {".debug_abbrev", SHT_PROGBITS, minimal_abbrev().data()}});
    DwarfFile other(base());
    Dwarf_Debug &debug = file.open();
    Dwarf_CU *first = debug.next_cu(nullptr);
    Dwarf_CU *second = debug.next_cu(first);
    ASSERT_NE(second, nullptr);
    // The length excludes its own four bytes: the minimal unit takes 17, so its length is 13 and
    // the second header starts at 17.
    EXPECT_EQ(second->offset, first->length + 4);
    EXPECT_EQ(debug.next_cu(second), nullptr);
    EXPECT_EQ(debug.offcu(second->offset), second);
    // Offset 1 lies inside the first unit but is not the start of a unit, which `offcu` asks for.
    // `cu_include_off` accepts an offset inside a unit, here 16, the first unit's last byte.
    EXPECT_THROW(debug.offcu(1), Dwarf_No_Entry);
    EXPECT_EQ(debug.cu_include_off(second->offset - 1), first);
    // The unit header is 11 bytes (4 + 2 + 4 + 1), so the second unit's DIE is at 28; 34 is one
    // past the section's last byte.
    EXPECT_STREQ(debug.offdie(second->offset + 11)->name(), "u.c");
    EXPECT_THROW(debug.offdie(second->offset + second->length + 4), Dwarf_No_Entry);
    try {
        debug.next_cu(other.open().cu_list);
        FAIL();
    } catch (const Dwarf_Error_CU &error) {
        EXPECT_EQ(message(error), "Dwarf error - debug CU mismatch");
    }
}

// The dumper keeps a section's bytes while the reader points into them.
TEST(Debug, PointsIntoTheSectionsItReads) {
    std::vector<Section> sections = base();
    sections.push_back({".debug_str", SHT_PROGBITS, "abc"});
    sections.push_back({".debug_loc", SHT_PROGBITS, "wxyz"});
    sections.push_back({".text", SHT_PROGBITS, "code"});
    DwarfFile file(sections);
    Dwarf_Debug &debug = file.open();
    for (const uint8_t *data :
         {debug.info_data, debug.abbrev_data, debug.str_data, debug.loc_data}) {
        ASSERT_NE(data, nullptr);
        EXPECT_TRUE(debug.points_into(data));
        // A section is recognised by its start address, so even the next byte is not a match.
        EXPECT_FALSE(debug.points_into(data + 1));
    }
    EXPECT_EQ(debug.line_data, nullptr);
    EXPECT_FALSE(debug.points_into(nullptr));
    // Index 0 is the ELF null section, so the five sections listed take 1 to 5 and .text is the
    // last; the name check guards that numbering.
    ELF_SCN *text = file.elf->GetScn(5);
    ASSERT_STREQ(text->GetName(), ".text");
    ASSERT_NE(text->GetData(nullptr), nullptr);
    EXPECT_FALSE(debug.points_into(text->Data->Buffer));
}

TEST(Debug, ObjectFileFailuresBecomeDwarfErrors) {
    DwarfFile file({});
    // An image without a section header table.
    std::string path = file.path + ".bare";
    {
        // The block ends the writer's life before the path is opened for reading.
        ELF out(path.c_str(), ELF_CMD_WRITE);
        out.NewEhdr(EM_KV_GEN1);
        out.Update(ELF_CMD_WRITE);
    }
    ELF bare(path.c_str(), ELF_CMD_READ);
    try {
        Dwarf_Debug debug(&bare);
        FAIL();
    } catch (const Dwarf_Error_Elf &error) {
        EXPECT_EQ(message(error), "Elf error - no sections to get");
    }
    std::remove(path.c_str());
    try {
        Dwarf_Debug debug(nullptr);
        FAIL();
    } catch (const Dwarf_Error_Debug &error) {
        EXPECT_EQ(message(error), "Dwarf error - null elf");
    }
}

// set := length version cu_offset address_size segment_size padding (address length)* 0 0
Bytes arange_set(std::vector<std::pair<uint32_t, uint32_t>> ranges, uint8_t address_size = 4,
                 int slack = 0, uint32_t cu_offset = 0, uint8_t segment = 0) {
    Bytes b;
    // Twelve header bytes and four of padding put the first pair at offset 16, a multiple of the
    // eight bytes a pair takes.
    b.u32(0).u16(2).u32(cu_offset).u8(address_size).u8(segment).u32(0);
    for (auto [address, length] : ranges)
        b.u32(address).u32(length);
    b.u32(0).u32(0);
    // `slack` skews the stored length against the bytes present: one pair gives 32 bytes and a
    // length of 28, so 4 claims more than the section holds and -8 ends the set before its closing
    // zero pair.
    return b.put32(0, static_cast<uint32_t>(b.size() - 4 + slack));
}

TEST(Aranges, ReadsSetsInFileOrder) {
    // A pair with a zero length but a non-zero address does not end the set: it is counted, yet
    // covers no address.
    Bytes sets = arange_set({{0x100, 0x10}, {0x200, 0}});
    Bytes one = arange_set({{1, 2}}); // 12 header bytes, 4 of padding, a pair, the end
    EXPECT_EQ(one.size(), 32u);
    EXPECT_EQ(one.data()[0], 28);
    sets.add(arange_set({{0x108, 0x10}}));
    auto file = with_sections({{".debug_aranges", SHT_PROGBITS, sets.data()}});
    Dwarf_Arange_Tab *tab = file->debug->get_arangeinfo();
    EXPECT_EQ(file->debug->get_arangeinfo(), tab);
    ASSERT_EQ(tab->count, 3u);
    // 0x10A lies in both [0x100, 0x110) and [0x108, 0x118), and the earlier entry wins; 0x110 is
    // already outside the first.
    EXPECT_EQ(tab->get_arange(0x10A), (*tab)[0]);
    EXPECT_EQ(tab->get_arange(0x110), (*tab)[2]);
    EXPECT_THROW(tab->get_arange(0x200), Dwarf_No_Entry);
    EXPECT_EQ((*tab)[2]->cu_offset, 0u);
}

TEST(Aranges, Faults) {
    struct Case {
        Bytes section;
        const char *text;
    };
    Bytes bad_version;
    // The length 20 overruns the six bytes present as well, yet the version is the fault that must
    // be reported.
    bad_version.u32(20).u16(3);
    Bytes truncated = arange_set({{1, 2}});
    std::string shorter = truncated.data().substr(0, truncated.size() - 4);
    const Case cases[] = {
        {arange_set({{1, 2}}, 4, 4), "length of arange section in .debug_aranges bad"},
        {arange_set({{1, 2}}, 4, -8), "length of arange section in .debug_aranges bad"},
        {arange_set({}, 4, 0, 40), "offset into .debug_info in .debug_aranges bad"},
        {arange_set({}, 4, 0, 0, 1), "segment size should be 0 for korchip"},
        {arange_set({}, 0), "address size 0 in .debug_aranges"},
        {bad_version, "bad version stamp"},
        {Bytes().raw({1, 2, 3}), "aranges do not end at end of .debug_aranges"},
    };
    for (const Case &c : cases) {
        auto file = with_sections({{".debug_aranges", SHT_PROGBITS, c.section.data()}});
        // The second attempt shows that a failed read keeps no partial table: it must fail in the
        // same way, not return what the first one left.
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                file->debug->get_arangeinfo();
                ADD_FAILURE() << c.text;
            } catch (const Dwarf_Error_Arange &error) {
                EXPECT_EQ(message(error), std::string("Dwarf error - ") + c.text);
            }
        }
        EXPECT_EQ(file->debug->arange_tab, nullptr);
    }
    auto cut_file = with_sections({{".debug_aranges", SHT_PROGBITS, shorter}});
    EXPECT_THROW(cut_file->debug->get_arangeinfo(), Dwarf_Error_Arange);
}

// set := length version cu_offset cu_length (die_offset name)* 0
Bytes pubnames(uint32_t cu_offset, std::vector<std::pair<uint32_t, const char *>> names) {
    Bytes b;
    b.u32(0).u16(2).u32(cu_offset).u32(0);
    for (auto [offset, name] : names)
        b.u32(offset).str(name);
    b.u32(0);
    return b.put32(0, static_cast<uint32_t>(b.size() - 4));
}

TEST(Pubnames, NamesLeadToTheirDies) {
    // 40 is beyond the 17 bytes of .debug_info, and the unit offset 3 of the last set is not where
    // a unit starts.
    Bytes section = pubnames(0, {{11, "u"}, {40, "far"}});
    section.add(pubnames(0, {})).add(pubnames(3, {{11, "misplaced"}}));
    auto file = with_sections({{".debug_pubnames", SHT_PROGBITS, section.data()}});
    Dwarf_Global_Tab *tab = file->debug->get_globalinfo();
    EXPECT_EQ(file->debug->get_globalinfo(), tab);
    // The set without names adds nothing, and the bad offsets pass here because they are faulted
    // by `get_die`.
    ASSERT_EQ(tab->count, 3u);
    EXPECT_STREQ((*tab)[0]->name, "u");
    EXPECT_EQ((*tab)[0]->get_die(), file->debug->cu_list->get_first_die());
    for (uint32_t i : {1u, 2u}) {
        try {
            (*tab)[i]->get_die();
            FAIL();
        } catch (const Dwarf_Error_Global &error) {
            EXPECT_EQ(message(error),
                      "Dwarf error - invalid offset to DIE in section .debug_global");
        }
    }

    Bytes bad;
    bad.u32(10).u16(1);
    Bytes unterminated = pubnames(0, {{11, "u"}});
    // The set's header takes 14 bytes, so 16 stops two bytes into the first DIE offset.
    std::string cut = unterminated.data().substr(0, 16);
    // The explicit size of 5 is needed because the literal contains NULs; its bytes are a length
    // of 1 and half a version.
    for (auto [bytes, text] :
         {std::pair<std::string, const char *>{bad.data(), "version stamp of pubnames incorrect"},
          {cut, "read pubnames past end of .debug_pubnames"},
          {std::string("\1\0\0\0\2", 5), "read pubnames past end of .debug_pubnames"}}) {
        auto broken = with_sections({{".debug_pubnames", SHT_PROGBITS, bytes}});
        try {
            broken->debug->get_globalinfo();
            ADD_FAILURE() << text;
        } catch (const Dwarf_Error_Global &error) {
            EXPECT_EQ(message(error), std::string("Dwarf error - ") + text);
        }
    }
}

} // namespace

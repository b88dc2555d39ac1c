// The call-frame interpreter, CIEs, FDEs and the frame lookups.

#include "tools/dump/dwarf/tests/Fixture.h"

#include <gtest/gtest.h>

using namespace Dwarf;
using namespace dwarftest;

namespace {

using Rule = std::tuple<int, int, int>; // offset_flag, reg, offset

// Flattens a register rule into a tuple, so that one EXPECT_EQ compares the three fields together.
Rule rule(const Dwarf_Reg_Rule &r) { return {r.offset_flag, r.reg, r.offset}; }
// The rule expected of a column that no instruction has set, and of one that an instruction puts
// back to it.
const Rule SAME{0, DW_FRAME_REG_SAME, 0};

// A reader and a "kr v1" CIE with factors 1 and 1 and no initial instructions.
struct Interpreter {
    // Must stay declared before cie: members are initialized in declaration order, and the
    // initializer of cie reads file->debug.
    std::unique_ptr<DwarfFile> file = with_sections({});
    uint8_t entry[8] = {};
    Dwarf_Cie cie{0, "kr v1", 1, 1, 16, entry, entry + 4, file->debug.get()};

    // Runs ops over a fresh row and returns that row. A null `with` selects the struct's own cie,
    // so this helper cannot run instructions without a CIE; the Faults test calls exec_frame_instr
    // directly for that.
    Dwarf_Frame run(const Bytes &ops, uint32_t location = 0, Dwarf_Cie *with = nullptr,
                    bool search = false, uint32_t target = 0) {
        Dwarf_Frame row;
        // The leading 0 asks for the resulting row in &row. ListsInstructions passes 1 instead and
        // takes the returned table of instructions.
        file->debug->exec_frame_instr(0, search, target, location, ops.bytes(),
                                      ops.bytes() + ops.size(), &row, with ? with : &cie);
        return row;
    }
};

TEST(FrameInterpreter, RulesOfInstructions) {
    struct Case {
        Bytes ops;
        int column;
        Rule expected;
    };
    // An opcode with either of its top two bits set carries an operand in its low six bits: 0x83
    // is an offset rule for column 3, 0xC3 restores column 3. Column 17 holds the CFA rule, and
    // {1, 17, n} means n from the CFA. The operand 0xFFFFFFFC times the data factor 1 comes out as
    // -4. 0x0D replaces the CFA register and keeps offset 2, while 0x0E replaces the offset and
    // keeps register 1. 0x0A and 0x0B save and bring back the whole row, so {1, 2, 4} survives the
    // second 0x0C.
    const Case cases[] = {
        {Bytes(), 17, SAME},
        {Bytes().u8(0x83).uleb(0xFFFFFFFC), 3, {1, 17, -4}},
        {Bytes().u8(0x0C).uleb(16).uleb(2).u8(0x0D).uleb(15), 17, {1, 15, 2}},
        {Bytes().u8(0x0C).uleb(2).uleb(4).u8(0x0A).u8(0x0C).uleb(1).uleb(8).u8(0x0B),
         17,
         {1, 2, 4}},
        {Bytes().u8(0x07).uleb(2), 2, {0, DW_FRAME_REG_UNDEFINED, 0}},
        {Bytes().u8(0x07).uleb(2).u8(0x08).uleb(2), 2, SAME},
        {Bytes().u8(0x09).uleb(4).uleb(5), 4, {0, 5, 0}},
        {Bytes().u8(0x05).uleb(17).uleb(6), 17, {1, 17, 6}},
        {Bytes().u8(0x0C).uleb(1).uleb(8).u8(0x0E).uleb(12), 17, {1, 1, 12}},
        {Bytes().u8(0x83).uleb(4).u8(0xC3), 3, SAME},
        {Bytes().u8(0x83).uleb(4).u8(0x06).uleb(3), 3, SAME},
        {Bytes().u8(0x2E).u8(0x83).uleb(4), 3, {1, 17, 4}}, // no operands for 0x2E
    };
    Interpreter it;
    for (const Case &c : cases) {
        Dwarf_Frame row = it.run(c.ops, 0x40);
        EXPECT_EQ(rule(row.rules[c.column]), c.expected) << c.column;
        // None of the cases contains an advance, so the row stays at the start location.
        EXPECT_EQ(row.location, 0x40u);
    }
}

TEST(FrameInterpreter, Faults) {
    struct Case {
        Bytes ops;
        bool with_cie;
        const char *text;
    };
    // Columns run from 0 to 17, so 18 is the first one refused, both packed into 0x92 (0x80 + 18)
    // and as a separate operand. Setting the location to 0x40 when it is already 0x40 fails as
    // well: a new location has to be strictly greater. The decoding errors come from operands cut
    // short by the end of the range. The last two cases run without a CIE, which an advance needs
    // for its augmentation and code factor, and a restore for the initial rule.
    const Case cases[] = {
        {Bytes().u8(0x0B), true, "pop on empty stack "},
        {Bytes().u8(0x92).uleb(1), true, "register number too high"},
        {Bytes().u8(0x07).uleb(18), true, "register number too high"},
        {Bytes().u8(0x01).u32(0x40), true, "new location less when old location"},
        {Bytes().u8(0x03).u8(1), true, "Frame operations decoding error"},
        {Bytes().u8(0x0C).uleb(1), true, "Frame operations decoding error"},
        {Bytes().u8(0x41), false, "unknown augmentation in CIE"},
        {Bytes().u8(0xC1), false, "no init value to restore"},
    };
    Interpreter it;
    for (const Case &c : cases) {
        Dwarf_Frame row;
        // A marker value: finding it unchanged after the exception shows that a failed run leaves
        // the caller's row alone.
        row.location = 7;
        try {
            it.file->debug->exec_frame_instr(0, 0, 0, 0x40, c.ops.bytes(),
                                             c.ops.bytes() + c.ops.size(), &row,
                                             c.with_cie ? &it.cie : nullptr);
            ADD_FAILURE() << c.text;
        } catch (const Dwarf_Error_Frame &error) {
            EXPECT_EQ(message(error), std::string("Dwarf error - ") + c.text);
            EXPECT_EQ(row.location, 7u); // not written
        }
    }
}

// The 0x44 advances by 4, from 0x100 to 0x104. With target 0x104 that move does not pass the
// target, so it is made and the rule after it applies too. With target 0x103 it would, so the run
// ends with the row that began at 0x100 and column 1 is still untouched.
TEST(FrameInterpreter, SearchStopsBeforePassingTheTarget) {
    Interpreter it;
    Bytes ops = Bytes().u8(0x44).u8(0x81).uleb(8);
    Dwarf_Frame at = it.run(ops, 0x100, nullptr, true, 0x104);
    EXPECT_EQ(at.location, 0x104u);
    EXPECT_EQ(rule(at.rules[1]), (Rule{1, 17, 8}));
    Dwarf_Frame before = it.run(ops, 0x100, nullptr, true, 0x103);
    EXPECT_EQ(before.location, 0x100u);
    EXPECT_EQ(rule(before.rules[1]), SAME);
}

TEST(FrameInterpreter, ListsInstructions) {
    Interpreter it;
    Bytes ops;
    // The instructions start at bytes 0, 1, 3, 4, 7, 10 and 15, which are the last numbers of the
    // records expected below.
    ops.u8(0x44).u8(0x81).uleb(2).u8(0xC1).u8(0x0C).uleb(4).uleb(8).u8(0x09).uleb(1).uleb(2);
    ops.u8(0x01).u32(0x80).u8(0x2F);
    // Listing works with neither a row nor a CIE, because operands are recorded as encoded,
    // without factors. The caller owns the returned table.
    std::unique_ptr<Dwarf_Frame_Tab> tab(it.file->debug->exec_frame_instr(
        1, 0, 0, 0, ops.bytes(), ops.bytes() + ops.size(), nullptr, nullptr));
    using Record = std::tuple<int, int, int, int, uint32_t>;
    std::vector<Record> records;
    for (Dwarf_Frame_Op *op = tab->getnext(nullptr); op; op = tab->getnext(op))
        records.push_back({op->base_op, op->extended_op, op->reg, op->offset, op->instr_offset});
    // A packed opcode puts its top two bits in base_op and leaves extended_op 0: 0x44 becomes {1,
    // 0, 0, 4}. Other opcodes have base_op 0 and the whole byte in extended_op. The offset field
    // also takes operands that are not offsets, such as the second register of 0x09 and the
    // address of 0x01.
    EXPECT_EQ(records, (std::vector<Record>{{1, 0, 0, 4, 0},
                                            {2, 0, 1, 2, 1},
                                            {3, 0, 1, 0, 3},
                                            {0, 12, 4, 8, 4},
                                            {0, 9, 1, 2, 7},
                                            {0, 1, 0, 0x80, 10},
                                            {0, 0x2F, 0, 0, 15}}));
    // An empty range gives a table with no entries, not a null pointer.
    Bytes none;
    std::unique_ptr<Dwarf_Frame_Tab> empty(
        it.file->debug->exec_frame_instr(1, 0, 0, 0, none.bytes(), none.bytes(), nullptr, nullptr));
    EXPECT_EQ(empty->count, 0u);
}

// cie := length id=0xFFFFFFFF version augmentation code data ra instructions, padded to 4
Bytes cie(const char *augmentation, uint32_t code, Bytes data_align, unsigned ra,
          const Bytes &instructions, unsigned version = 1) {
    Bytes b;
    b.u32(0).u32(0xFFFFFFFF).u8(version).str(augmentation).uleb(code).add(data_align).u8(ra);
    b.add(instructions);
    // The zero padding lies inside the entry and reads as nop instructions, so it shows up when
    // the instructions are listed.
    while (b.size() % 4)
        b.u8(0);
    // The length can be filled in only after padding, and it leaves out its own four bytes. A CIE
    // with an empty augmentation, one-byte factors and no instructions takes 13 bytes, is padded
    // to 16 and stores 12.
    return b.put32(0, static_cast<uint32_t>(b.size() - 4));
}

// cie_offset counts from the start of the section, so 0 names a CIE placed first. `range` is a
// size, not an end address.
Bytes fde(uint32_t cie_offset, uint32_t low, uint32_t range, const Bytes &instructions) {
    Bytes b;
    b.u32(0).u32(cie_offset).u32(low).u32(range).add(instructions);
    while (b.size() % 4)
        b.u8(0);
    return b.put32(0, static_cast<uint32_t>(b.size() - 4));
}

TEST(FrameTables, CieInitialRowsAndFdeLookups) {
    Bytes initial;
    initial.u8(0x08).uleb(1).u8(0x07).uleb(2).u8(0x0C).uleb(7).uleb(0).u8(0x90).uleb(1);
    Bytes frame = cie("kr v1", 1, Bytes().sleb(1), 16, initial);
    // Covers 0x100 to 0x11F. Its five instruction bytes follow a 16-byte header, so three bytes of
    // padding bring the entry to 24.
    frame.add(fde(0, 0x100, 0x20, Bytes().u8(0x44).u8(0x0E).uleb(4).u8(0x82).uleb(2)));
    frame.add(fde(0, 0x200, 0x10, Bytes()));
    auto file = with_sections({{".debug_frame", SHT_PROGBITS, frame.data()}});
    Dwarf_Cie *c = (*file->debug->get_cieinfo())[0];
    EXPECT_EQ(c->version(), 1);
    EXPECT_EQ(rule(c->init_rules->rules[1]), SAME);
    EXPECT_EQ(rule(c->init_rules->rules[2]), (Rule{0, DW_FRAME_REG_UNDEFINED, 0}));
    EXPECT_EQ(rule(c->init_rules->rules[17]), (Rule{1, 7, 0}));
    EXPECT_EQ(rule(c->init_rules->rules[16]), (Rule{1, 17, 1}));

    Dwarf_Fde_Tab *fdes = file->debug->get_fdeinfo();
    ASSERT_EQ(fdes->count, 2u);
    EXPECT_EQ(fdes->at_pc(0x100), (*fdes)[0]);
    EXPECT_EQ(fdes->at_pc(0x11F), (*fdes)[0]);
    EXPECT_EQ(fdes->at_pc(0x205), (*fdes)[1]);
    // 0x120 is one past the first FDE and lies in the gap before the second one at 0x200.
    EXPECT_THROW(fdes->at_pc(0x120), Dwarf_No_Entry);
    Dwarf_Fde *f = (*fdes)[0];
    EXPECT_EQ(f->cie, c);
    EXPECT_EQ(f->cie_index, 0);

    uint32_t location = 0;
    // The row in force at 0x10A starts at 0x104, and that start is returned through location. Its
    // CFA rule mixes both sources: register 7 comes from the CIE, offset 4 from the FDE's 0x0E.
    std::unique_ptr<Dwarf_Frame> row(f->get_info_for_all_reg(0x10A, location));
    EXPECT_EQ(location, 0x104u);
    EXPECT_EQ(rule(row->rules[17]), (Rule{1, 7, 4}));
    EXPECT_EQ(rule(row->rules[2]), (Rule{1, 17, 2}));
    // At 0x100 the FDE's first advance has not been reached, so the CIE's initial rule still
    // holds.
    std::unique_ptr<Dwarf_Reg_Rule> cfa(f->get_info_for_reg(17, 0x100, location));
    EXPECT_EQ(location, 0x100u);
    EXPECT_EQ(rule(*cfa), (Rule{1, 7, 0}));
    try {
        f->get_info_for_reg(18, 0x100, location);
        FAIL();
    } catch (const Dwarf_Error_Frame &error) {
        EXPECT_EQ(message(error), "Dwarf error - bad column in frame table specified");
    }
    try {
        // The delete matters only if the call returns a row after all; when it throws, there is
        // nothing to free.
        delete f->get_info_for_all_reg(0x120, location);
        FAIL();
    } catch (const Dwarf_Error_Frame &error) {
        EXPECT_EQ(message(error), "Dwarf error - PC requested not in address range of FDE");
    }
    std::unique_ptr<Dwarf_Frame_Tab> ops(f->expand_frame_instructions());
    // Three real instructions and three nops.
    EXPECT_EQ(ops->count, 6u); // with the padding nops
}

TEST(FrameTables, EntryFields) {
    // The single byte 0x7F is -1 as a signed LEB128 number. Register 18 is still accepted as
    // return address; the Faults test below shows 19 refused.
    Bytes frame = cie("", 4, Bytes().u8(0x7F), 18, Bytes());
    auto file = with_sections({{".debug_frame", SHT_PROGBITS, frame.data()}});
    Dwarf_Cie *c = (*file->debug->get_cieinfo())[0];
    EXPECT_EQ(c->data_align, -1);
    EXPECT_EQ(c->code_align, 4u);
    EXPECT_EQ(c->ra_reg, 18);
    // Only CIEs: the reader has no FDE table.
    EXPECT_THROW(file->debug->get_fdeinfo(), Dwarf_No_Entry);
    // An unknown augmentation: its fields are not read, and factored rules are refused.
    Bytes other = cie("zR", 1, Bytes().sleb(-4), 8, Bytes());
    // 0x41 advances by one unit of the code factor, so building the row for address 4 needs a
    // field of the CIE that was not read.
    other.add(fde(0, 0, 8, Bytes().u8(0x41)));
    auto foreign = with_sections({{".debug_frame", SHT_PROGBITS, other.data()}});
    uint32_t location = 0;
    EXPECT_THROW(delete (*foreign->debug->get_fdeinfo())[0]->get_info_for_all_reg(4, location),
                 Dwarf_Error_Frame);
}

TEST(FrameTables, ReturnAddressColumn) {
    // A CIE that names register 8 as the return address: its rule shows in column 16 too.
    Bytes initial;
    initial.u8(0x0C).uleb(7).uleb(0).u8(0x88).uleb(3);
    Bytes frame = cie("", 1, Bytes().sleb(1), 8, initial);
    // From 0x102 on, column 8 is held in register 5. The lookup at 0x101 below must still see the
    // CIE's rule, and the one at 0x102 the new rule, through column 16.
    frame.add(fde(0, 0x100, 0x10, Bytes().u8(0x42).u8(0x09).uleb(8).uleb(5)));
    auto file = with_sections({{".debug_frame", SHT_PROGBITS, frame.data()}});
    Dwarf_Fde *f = (*file->debug->get_fdeinfo())[0];
    uint32_t location = 0;
    std::unique_ptr<Dwarf_Frame> row(f->get_info_for_all_reg(0x101, location));
    EXPECT_EQ(rule(row->rules[16]), (Rule{1, 17, 3}));
    EXPECT_EQ(rule(row->rules[8]), (Rule{1, 17, 3}));
    EXPECT_EQ(rule(row->rules[17]), (Rule{1, 7, 0}));
    EXPECT_EQ(rule(row->rules[0]), SAME);
    // The lookup of a single register maps column 16 in the same way as the lookup of the whole
    // row.
    std::unique_ptr<Dwarf_Reg_Rule> later(f->get_info_for_reg(16, 0x102, location));
    EXPECT_EQ(rule(*later), (Rule{0, 5, 0}));
}

TEST(FrameTables, Faults) {
    struct Case {
        Bytes frame;
        const char *text;
    };
    Bytes ten;
    // The length says 10, which is no multiple of four, while 11 bytes follow it.
    ten.u32(10).u32(0xFFFFFFFF).u8(1).u8(0).u32(0).u8(0);
    Bytes beyond = cie("", 1, Bytes().sleb(1), 8, Bytes());
    // The entry now claims 0x100 bytes in a section of 16.
    beyond.put32(0, 0x100);
    Bytes to_fde = cie("", 1, Bytes().sleb(1), 8, Bytes());
    // Taken before anything is appended, this is the offset of the first FDE. The second FDE then
    // names that FDE as its CIE.
    size_t second = to_fde.size();
    to_fde.add(fde(0, 0, 4, Bytes())).add(fde(static_cast<uint32_t>(second), 0, 4, Bytes()));
    Bytes outside = cie("", 1, Bytes().sleb(1), 8, Bytes());
    outside.add(fde(0x1000, 0, 4, Bytes()));
    Bytes truncated_cie;
    truncated_cie.u32(8).u32(0xFFFFFFFF).raw({1, 0, 0x80, 0x80}); // code factor runs out
    // The texts are given whole because one of them lacks the usual "Dwarf error - " prefix. The
    // last case shows that opening the file already runs a CIE's initial instructions, since their
    // fault comes out of open().
    const Case cases[] = {
        {cie("", 1, Bytes().sleb(1), 8, Bytes(), 3),
         "Dwarf error - bad version stamp for frame CIE"},
        {cie("", 1, Bytes().sleb(1), 19, Bytes()),
         "Dwarf error - bad register specified for return address"},
        {ten, "Dwarf error - error in length of frame"},
        {beyond, "Dwarf error - error in length of frame"},
        {truncated_cie, "Dwarf error - error in length of frame"},
        {to_fde, "bad version stamp for frame"},
        {outside, "Dwarf error - CIE pointer of FDE outside .debug_frame"},
        {cie("", 1, Bytes().sleb(1), 8, Bytes().u8(0x0B)), "Dwarf error - pop on empty stack "},
    };
    for (const Case &c : cases) {
        // Built by hand, not by with_sections, so that open() runs inside the try block. The other
        // two sections are the kit's minimal ones, which leaves .debug_frame as the part that
        // varies.
        DwarfFile file({{".debug_info", SHT_PROGBITS, minimal_info().data()},
                        {".debug_abbrev", SHT_PROGBITS, minimal_abbrev().data()},
                        {".debug_frame", SHT_PROGBITS, c.frame.data()}});
        try {
            file.open();
            ADD_FAILURE() << c.text;
        } catch (const Dwarf_Error &error) {
            EXPECT_EQ(message(error), c.text);
        }
    }
}

} // namespace

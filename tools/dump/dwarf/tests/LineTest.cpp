// The line-number program, source files and the row lookup.

#include "tools/dump/dwarf/tests/Units.h"

#include <gtest/gtest.h>

using namespace Dwarf;
using namespace dwarftest;

namespace {

// The columns of a line row that these tests compare. The defaulted operator== lets whole vectors
// of rows be compared at once.
struct Row {
    uint32_t address;
    int32_t line;
    uint8_t is_stmt;
    uint8_t end_sequence;
    bool operator==(const Row &) const = default;
};

// A line program under the kit's header values (line base -1, line range 4, opcode base 10)
// with the given standard opcode lengths.
struct Program {
    // Entry 0 belongs to opcode 1, so nine entries go with opcode base 10.
    std::vector<uint8_t> lengths = {0, 1, 1, 1, 1, 0, 0, 0, 1};
    Dwarf_Line_Program header() const {
        Dwarf_Line_Program h;
        h.line_base = -1;
        h.line_range = 4;
        h.opcode_base = static_cast<uint8_t>(lengths.size() + 1);
        // The header borrows the vector's storage: the Program has to outlive it, and lengths must
        // not be changed while it is in use.
        h.opcode_lengths = lengths.data();
        return h;
    }
};

// Runs a program without any unit around it, copies the rows into plain values and frees both
// lists, which belong to the caller. It also checks the reported row count against the list
// itself.
std::vector<Row> run_program(const Dwarf_Line_Program &header, const Bytes &ops) {
    uint32_t rows = 0, files = 0;
    Dwarf_Filename *file_head = nullptr;
    // Points at the link where the next file goes, which is the head while the list is empty.
    Dwarf_Filename **file_tail = &file_head;
    Dwarf_Line *head = run_line_program(header, ops.bytes(), ops.bytes() + ops.size(), nullptr,
                                        rows, file_tail, files);
    std::vector<Row> result;
    while (head) {
        result.push_back({head->address, head->line, head->is_stmt, head->end_sequence});
        // Read before the delete, since the link lives in the node being freed.
        Dwarf_Line *next = head->next;
        delete head;
        head = next;
    }
    EXPECT_EQ(result.size(), rows);
    while (file_head) {
        Dwarf_Filename *next = file_head->next;
        delete file_head;
        file_head = next;
    }
    return result;
}

// An extended opcode is a zero byte, a length and a sub-opcode. The length counts the sub-opcode,
// so a four-byte address gives 5.
Bytes set_address(uint32_t address) { return Bytes().u8(0).uleb(5).u8(2).u32(address); }
Bytes end_sequence() { return Bytes().u8(0).uleb(1).u8(1); }

TEST(LineProgram, SpecialOpcodesAndSequences) {
    Program p;
    Bytes ops = set_address(0x100);
    ops.raw({0x19, 0x0A, 0x0E}).add(end_sequence());
    EXPECT_EQ(run_program(p.header(), ops),
              (std::vector<Row>{{0x103, 3, 1, 0}, {0x104, 1, 1, 0}, {0x104, 1, 0, 1}}));

    // const_add_pc with minimum instruction length 2 advances by (255 - 10) / 4 * 2 = 122.
    Dwarf_Line_Program h = p.header();
    h.min_inst_length = 2;
    EXPECT_EQ(run_program(h, Bytes().u8(8).u8(1)), (std::vector<Row>{{122, 1, 1, 0}}));

    // The standard opcodes; registers start afresh after an end of sequence.
    Bytes standard;
    // The line goes from 1 to 0 and then to 5, and opcode 6 flips is_stmt to 0 before the first
    // copy.
    standard.u8(2).uleb(0x10).u8(3).sleb(-1).u8(3).sleb(5).u8(6).u8(1);
    standard.u8(9).u16(0x20).u8(7).u8(1).add(end_sequence()).u8(1);
    EXPECT_EQ(run_program(p.header(), standard),
              (std::vector<Row>{{0x10, 5, 0, 0}, {0x30, 5, 0, 0}, {0x30, 5, 0, 1}, {0, 1, 1, 0}}));
}

TEST(LineProgram, OpcodesOfALargerOpcodeBase) {
    // Another producer's header: opcode base 13; opcodes 10 to 12 are standard ones this
    // reader skips by their declared operand counts, and 13 is the first special opcode.
    Program p;
    // Twelve entries make the opcode base 13. Opcodes 10 and 11 take no operand, 12 takes one.
    p.lengths = {0, 1, 1, 1, 1, 0, 0, 0, 1, 0, 0, 1};
    Bytes ops;
    // The number 300 fills two bytes, so skipping opcode 12's operand has to follow the encoding;
    // stepping over one byte would leave the other to run as an opcode. Opcode 18 is then 5 above
    // the base: address + 1, line + 0.
    ops.u8(10).u8(12).uleb(300).u8(13 + 4 + 1).u8(1);
    EXPECT_EQ(run_program(p.header(), ops), (std::vector<Row>{{1, 1, 1, 0}, {1, 1, 1, 0}}));
}

TEST(LineProgram, Faults) {
    struct Case {
        std::vector<uint8_t> lengths;
        Bytes ops;
        const char *text;
    };
    const std::vector<uint8_t> kit = {0, 1, 1, 1, 1, 0, 0, 0, 1};
    const std::vector<uint8_t> wide_advance = {0, 2, 1, 1, 1, 0, 0, 0, 1};
    // The first case declares two operands for opcode 2, which has one. Next come an address of
    // eight bytes where four are required, and an extended opcode that the reader does not know.
    // The others end inside an operand: an unfinished LEB128 number, half of a two-byte advance,
    // half of an address, and a file name without its zero byte.
    const Case cases[] = {
        {wide_advance, Bytes().u8(2).uleb(1), "number of operands to line instruction bad"},
        {kit, Bytes().u8(0).uleb(9).u8(2).u32(0).u32(0), "error in DW_LNE_set_address instruction"},
        {kit, Bytes().u8(0).uleb(1).u8(4), "error in DW_EXTENDED_OPCODE instruction"},
        {kit, Bytes().u8(2).u8(0x80), "length of .debug_line segment bad"},
        {kit, Bytes().u8(9).u8(1), "length of .debug_line segment bad"},
        {kit, Bytes().u8(0).uleb(5).u8(2).u16(0), "length of .debug_line segment bad"},
        {kit, Bytes().u8(0).uleb(3).u8(3).raw({'a', 'b'}), "length of .debug_line segment bad"},
    };
    for (const Case &c : cases) {
        Program p;
        p.lengths = c.lengths;
        try {
            run_program(p.header(), c.ops);
            ADD_FAILURE() << c.text;
        } catch (const Dwarf_Error_CU_Line &error) {
            EXPECT_EQ(message(error), std::string("Dwarf error - ") + c.text);
        }
    }
    // A wrong length for DW_LNS_advance_pc matters only when the program uses it.
    Program p;
    p.lengths = wide_advance;
    EXPECT_EQ(run_program(p.header(), Bytes().u8(1)).size(), 1u);
}

// A unit whose compile-unit DIE has DW_AT_stmt_list 0 (and DW_AT_comp_dir unless empty) and a
// line program with `dirs`, `files` and `ops`.
std::unique_ptr<DwarfFile> line_unit(const char *comp_dir, std::vector<const char *> dirs,
                                     std::vector<std::pair<const char *, uint32_t>> files,
                                     const Bytes &ops, int header_slack = 0) {
    // Attributes and body are built in step, because the DIE's values must come in the order in
    // which its abbreviation lists them.
    std::vector<std::pair<uint16_t, uint16_t>> attributes = {{DW_AT_stmt_list, DW_FORM_data4}};
    Bytes body;
    body.uleb(1).u32(0);
    if (comp_dir) {
        attributes.push_back({DW_AT_comp_dir, DW_FORM_string});
        body.str(comp_dir);
    }
    Bytes abbrev = abbrevs({{1, DW_TAG_compile_unit, false, attributes}});
    Bytes header;
    // In order: minimum instruction length 1, is_stmt 1 by default, line base 0xFF = -1, line
    // range 4, opcode base 10 and the nine operand counts.
    header.u8(1).u8(1).u8(0xFF).u8(4).u8(10).raw({0, 1, 1, 1, 1, 0, 0, 0, 1});
    for (const char *dir : dirs)
        header.str(dir);
    // An empty string closes the list of directories, and another one below closes the list of
    // files.
    header.u8(0);
    for (auto [name, dir] : files)
        header.str(name).uleb(dir).uleb(0).uleb(0);
    header.u8(0);
    Bytes line;
    // The second length covers the header from just after that field to the first opcode, so a
    // nonzero header_slack makes it disagree with the tables that follow.
    line.u32(0).u16(2).u32(static_cast<uint32_t>(header.size() + header_slack)).add(header);
    line.add(ops);
    // Filled in last, when the size is known; the length leaves out its own four bytes.
    line.put32(0, static_cast<uint32_t>(line.size() - 4));
    return unit_file(unit(body), abbrev, {{".debug_line", SHT_PROGBITS, line.data()}});
}

TEST(LineTable, FullPathsOfFiles) {
    Bytes ops = set_address(0x100);
    // Opcode 4 selects a file by its number, counted from 1. The copies give one row for each of
    // the five files, and the end of sequence adds the sixth row.
    ops.u8(1).u8(4).uleb(2).u8(1).u8(4).uleb(3).u8(1).u8(4).uleb(4).u8(1).u8(4).uleb(5).u8(1);
    ops.add(end_sequence());
    auto file = line_unit(
        "/home/x", {"inc", "/usr/inc"},
        {{"main.c", 0}, {"c:\\src\\a.c", 0}, {"main.c", 1}, {"main.c", 2}, {"b.c", 3}}, ops);
    Dwarf_CU *cu = file->debug->cu_list;
    EXPECT_STREQ(cu->comp_dir(), "/home/x");
    Dwarf_Line_Tab *lines = cu->get_lineinfo();
    ASSERT_EQ(lines->count, 6u);
    // Directory 0 is the compilation directory, and other numbers count the listed directories
    // from 1. A relative directory such as "inc" is joined to the compilation directory, an
    // absolute one is used alone, and a name with a drive letter is kept as it is.
    const char *expected[] = {"/home/x/main.c", "c:\\src\\a.c", "/home/x/inc/main.c",
                              "/usr/inc/main.c"};
    for (int i = 0; i < 4; ++i) {
        std::unique_ptr<char[]> path((*lines)[i]->srcfile());
        EXPECT_STREQ(path.get(), expected[i]);
    }
    try {
        // File 5 names directory 3 of a list of two. Reading the table accepted that; the fault
        // appears when the path is asked for.
        delete[](*lines)[4]->srcfile();
        FAIL();
    } catch (const Dwarf_Error_CU_Line &error) {
        EXPECT_EQ(message(error), "Dwarf error - error in included directory for this line");
    }
    EXPECT_EQ(cu->srcdirs()->count, 2u);
    EXPECT_EQ(cu->srcfiles()->count, 5u);
    EXPECT_EQ(cu->srcfiles()->cu, cu);

    // Released with the unit's tree, the tables are read again the same on next use.
    cu->release_entries();
    EXPECT_EQ(cu->lines, nullptr);
    EXPECT_EQ(cu->compdir, nullptr);
    ASSERT_EQ(cu->get_lineinfo()->count, 6u);
    std::unique_ptr<char[]> again((*cu->get_lineinfo())[3]->srcfile());
    EXPECT_STREQ(again.get(), "/usr/inc/main.c");
    EXPECT_STREQ(cu->comp_dir(), "/home/x");

    // The first row's file needs a compilation directory that the unit lacks, and the second row
    // names file 2 of one. The table is still read, and each row fails on its own lookup.
    auto no_dir = line_unit(nullptr, {}, {{"main.c", 0}}, set_address(0).u8(1).u8(4).uleb(2).u8(1));
    Dwarf_Line_Tab *rows = no_dir->debug->cu_list->get_lineinfo();
    EXPECT_EQ(no_dir->debug->cu_list->comp_dir(), nullptr);
    try {
        delete[](*rows)[0]->srcfile();
        FAIL();
    } catch (const Dwarf_Error_CU_Line &error) {
        EXPECT_EQ(message(error), "Dwarf error - no compilation directory for compilation-unit");
    }
    try {
        (*rows)[1]->file();
        FAIL();
    } catch (const Dwarf_Error_CU_Line &error) {
        EXPECT_EQ(message(error), "Dwarf error - bad file number in .debug_line");
    }
}

// Walking the rows gives those of the table, with files the program defines after the rows that
// name them; a faulty program fails before the first row.
TEST(LineTable, WalkGivesTheRowsWithoutKeepingThem) {
    Bytes ops = set_address(0x100);
    ops.u8(4).uleb(2).u8(1).u8(0x1A).u8(7).u8(1); // file 2, copy; special; basic block, copy
    ops.u8(0).uleb(8).u8(3).str("late.c").uleb(0).uleb(0).uleb(0); // DW_LNE_define_file
    ops.add(end_sequence());
    auto file = line_unit("/d", {}, {{"a.c", 0}}, ops);
    Dwarf_CU *cu = file->debug->cu_list;
    // Turns a row into text inside the callback, because the walk does not keep its rows for
    // later.
    auto text = [](Dwarf_Line &row) {
        std::unique_ptr<char[]> path(row.srcfile());
        return std::to_string(row.address) + " " + std::to_string(row.line) + " " + path.get() +
               (row.end_sequence ? " end" : "") + (row.basic_block ? " bb" : "");
    };
    std::vector<std::string> walked;
    cu->walk_lines([&](Dwarf_Line &row) { walked.push_back(text(row)); });
    EXPECT_EQ(cu->lines, nullptr); // the rows were not kept
    Dwarf_Filename_Tab *files = cu->srcfiles();
    // One file from the header and one that the program defined during the walk.
    EXPECT_EQ(files->count, 2u);
    std::vector<std::string> kept;
    Dwarf_Line_Tab *lines = cu->get_lineinfo();
    EXPECT_EQ(cu->srcfiles(), files); // the tables held stay valid when the rows are read
    for (Dwarf_Line *row = lines->getnext(nullptr); row; row = lines->getnext(row))
        kept.push_back(text(*row));
    EXPECT_EQ(walked, kept);
    EXPECT_EQ(walked, (std::vector<std::string>{"256 1 /d/late.c", "260 0 /d/late.c",
                                                "260 0 /d/late.c bb", "260 0 /d/late.c end"}));
    // The second walk of a read program adds no file again.
    walked.clear();
    cu->walk_lines([&](Dwarf_Line &row) { walked.push_back(text(row)); });
    EXPECT_EQ(walked, kept);
    EXPECT_EQ(cu->srcfiles()->count, 2u);

    // The program produces a proper row before its unknown extended opcode. With `seen` still 0,
    // the whole program must have been checked before the first callback.
    auto faulty = line_unit("/d", {}, {{"a.c", 0}}, set_address(0).u8(1).u8(0).uleb(1).u8(4));
    int seen = 0;
    try {
        faulty->debug->cu_list->walk_lines([&seen](Dwarf_Line &) { ++seen; });
        FAIL();
    } catch (const Dwarf_Error_CU_Line &error) {
        EXPECT_EQ(message(error), "Dwarf error - error in DW_EXTENDED_OPCODE instruction");
    }
    EXPECT_EQ(seen, 0);
}

TEST(LineTable, HeaderFaultsAndAbsence) {
    // The slack of 1 makes the header length one byte more than its tables take up.
    auto slack = line_unit("/d", {}, {{"a.c", 0}}, Bytes(), 1);
    try {
        slack->debug->cu_list->get_lineinfo();
        FAIL();
    } catch (const Dwarf_Error_CU_Line &error) {
        EXPECT_EQ(message(error), "Dwarf error - length of .debug_line segment bad");
        // A failed read does not mark the unit's lines as read.
        EXPECT_EQ(slack->debug->cu_list->line_read, 0);
    }
    // A .debug_line section alone is not enough: this unit gives no line table, and each lookup
    // reports it as Dwarf_No_Entry. That includes comp_dir, which returned null for the no_dir
    // unit above.
    auto none = with_sections({{".debug_line", SHT_PROGBITS, std::string(4, '\0')}});
    Dwarf_CU *cu = none->debug->cu_list;
    EXPECT_THROW(cu->get_lineinfo(), Dwarf_No_Entry);
    EXPECT_THROW(cu->srcfiles(), Dwarf_No_Entry);
    EXPECT_THROW(cu->srcdirs(), Dwarf_No_Entry);
    EXPECT_THROW(cu->comp_dir(), Dwarf_No_Entry);
}

TEST(LineTable, RowForAnAddress) {
    Bytes ops = set_address(0x100);
    // Rows at 0x100, 0x110 and 0x120; the last one ends the sequence.
    ops.u8(1).u8(2).uleb(0x10).u8(1).u8(2).uleb(0x10).add(end_sequence());
    auto file = line_unit("/d", {}, {{"a.c", 0}}, ops);
    Dwarf_Line_Tab *lines = file->debug->cu_list->get_lineinfo();
    ASSERT_EQ(lines->count, 3u);
    using S = Dwarf_Line_Tab;
    EXPECT_EQ(lines->pcline(0x110, S::SLIDE_NONE), (*lines)[1]);
    // Without a slide the address must be a row's own. 0x108 lies between two rows, so the slides
    // below choose the lower or the upper one.
    EXPECT_THROW(lines->pcline(0x108, S::SLIDE_NONE), Dwarf_No_Entry);
    EXPECT_EQ(lines->pcline(0x108, S::SLIDE_DOWN), (*lines)[0]);
    EXPECT_EQ(lines->pcline(0x108, S::SLIDE_UP), (*lines)[1]);
    // The row at 0x120 marks the end of the code, so an exact lookup does not return it.
    EXPECT_THROW(lines->pcline(0x120, S::SLIDE_NONE), Dwarf_No_Entry);
    EXPECT_EQ(lines->pcline(0x118, S::SLIDE_DOWN), (*lines)[1]);
    // No row lies below 0x90, so there is nothing to slide down to.
    EXPECT_THROW(lines->pcline(0x90, S::SLIDE_DOWN), Dwarf_No_Entry);
    EXPECT_EQ(lines->pcline(0x90, S::SLIDE_UP), (*lines)[0]);
    // Beyond every row a slide still finds the nearest row; at a row's own address that ends
    // a sequence too.
    EXPECT_EQ(lines->pcline(0x500, S::SLIDE_DOWN), (*lines)[2]);
    EXPECT_THROW(lines->pcline(0x500, S::SLIDE_UP), Dwarf_No_Entry);
    // Sliding down from the end row's own address gives the row before it, while 0x500 above gave
    // the end row itself.
    EXPECT_EQ(lines->pcline(0x120, S::SLIDE_DOWN), (*lines)[1]);
    EXPECT_EQ(lines->pcline(0x100, S::SLIDE_DOWN), (*lines)[0]);
}

} // namespace

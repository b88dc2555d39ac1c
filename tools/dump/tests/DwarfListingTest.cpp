// Decoded DWARF listings: small debug sections assembled in the test, frame tables without
// entries, damaged sections, and objects of this machine's gcc and clang checked against
// readelf and llvm-dwarfdump.

#include "tools/dump/dwarf/tests/Fixture.h"
#include "tools/dump/tests/DumpFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>

namespace {

using dumptest::Image;
using dumptest::Result;
using dumptest::TempDir;
using dwarftest::Bytes;
using namespace Dwarf;

// Standard DWARF codes that the builders below write into the abbreviation table.
enum : unsigned { DW_TAG_subprogram = 0x2E, DW_TAG_lexical_block = 0x0B, DW_TAG_variable = 0x34 };
enum : unsigned {
    DW_AT_external = 0x3F,
    DW_AT_frame_base = 0x40,
    DW_AT_const_value = 0x1C,
    DW_AT_type = 0x49,
};

// Patches the unit length of the set that starts at 0.
Bytes sized(Bytes bytes) { return bytes.put32(0, static_cast<uint32_t>(bytes.size() - 4)); }

// A unit of four nested DIEs: compile unit > subprogram "f" > lexical block > variable "v".
Bytes abbrevs() {
    // Each declaration is a code, a tag, a children flag and attribute/form pairs closed by 0, 0;
    // a single 0 ends the table. The pairs fix the order and size of the values in info(), so the
    // two functions must change together.
    Bytes b;
    b.uleb(1).uleb(DW_TAG_compile_unit).u8(1);
    b.uleb(DW_AT_name).uleb(DW_FORM_string).uleb(DW_AT_stmt_list).uleb(DW_FORM_data4);
    b.uleb(DW_AT_low_pc).uleb(DW_FORM_addr).uleb(DW_AT_high_pc).uleb(DW_FORM_addr).uleb(0).uleb(0);
    b.uleb(2).uleb(DW_TAG_subprogram).u8(1);
    b.uleb(DW_AT_name).uleb(DW_FORM_string).uleb(DW_AT_external).uleb(DW_FORM_flag);
    b.uleb(DW_AT_frame_base).uleb(DW_FORM_block1).uleb(0).uleb(0);
    b.uleb(3).uleb(DW_TAG_lexical_block).u8(1);
    b.uleb(DW_AT_low_pc).uleb(DW_FORM_addr).uleb(0).uleb(0);
    // The variable is the one declaration without children, so its DIE needs no null entry to
    // close it in info().
    b.uleb(4).uleb(DW_TAG_variable).u8(0);
    b.uleb(DW_AT_name).uleb(DW_FORM_string).uleb(DW_AT_const_value).uleb(DW_FORM_sdata);
    b.uleb(DW_AT_byte_size).uleb(DW_FORM_data1).uleb(DW_AT_type).uleb(DW_FORM_ref4);
    b.uleb(DW_AT_location).uleb(DW_FORM_block1).uleb(0).uleb(0);
    return b.uleb(0);
}

// A code other than 4 gives the innermost DIE an abbreviation that abbrevs() does not define,
// which the damaged-section test uses with 9.
Bytes info(unsigned variableAbbrev = 4) {
    Bytes b;
    // The header takes 4 + 2 + 4 + 1 = 11 bytes, which puts the first DIE at 0x0b. The offsets
    // noted below follow from the value sizes: the compile unit takes 1 + 4 + 4 + 4 + 4 = 17
    // bytes, so the subprogram starts at 0x1c.
    b.u32(0).u16(2).u32(0).u8(4);
    b.uleb(1).str("u.c").u32(0).u32(0x100).u32(0x120);        // at 0x0b
    b.uleb(2).str("f").u8(1).u8(1).u8(0x55);                  // at 0x1c
    b.uleb(3).u32(0x104);                                     // at 0x22
    // The type reference, 0x1c, is an offset from the start of the unit and names the subprogram's
    // DIE. It has to be a real DIE offset, not necessarily a type.
    b.uleb(variableAbbrev).str("v").sleb(-1).u8(5).u32(0x1c); // at 0x27
    // The location block: a length of 2 and its two bytes.
    b.u8(2).u8(1).u8(0x2A);
    // Three null entries close the children of the lexical block, the subprogram and the compile
    // unit. The unit then ends at 0x36, so its length field becomes 0x36 - 4 = 0x32, the "Length:
    // 32" of the listing.
    b.u8(0).u8(0).u8(0);
    return sized(b);
}

// One file "/src/u.c"; rows at 0x100 (line 3), 0x104 (basic block), 0x108 (end).
Bytes lines() {
    Bytes header;
    // Minimum instruction length 1, is_stmt on by default, line base -5, line range 14 and opcode
    // base 10. The opcode base calls for exactly nine operand counts, one for each standard opcode
    // from 1 to 9.
    header.u8(1).u8(1).u8(0xFB).u8(14).u8(10).raw({0, 1, 1, 1, 1, 0, 0, 0, 1});
    // The first zero is an empty directory table. The file entry has directory, time and length 0,
    // and the last zero ends the file table.
    header.u8(0).str("/src/u.c").uleb(0).uleb(0).uleb(0).u8(0);
    Bytes b;
    // The header is built apart so that its size can be written in front of it; a reader uses that
    // length to find where the line program starts.
    b.u32(0).u16(2).u32(static_cast<uint32_t>(header.size())).add(header);
    // Extended opcodes start with 0 and a length: 5 covers the opcode byte and a four-byte
    // address.
    b.u8(0).uleb(5).u8(2).u32(0x100);    // DW_LNE_set_address
    b.u8(3).sleb(2).u8(1);               // advance_line, copy
    b.u8(2).uleb(4).u8(7).u8(1);         // advance_pc, set_basic_block, copy
    b.u8(2).uleb(4).u8(0).uleb(1).u8(1); // advance_pc, DW_LNE_end_sequence
    return sized(b);
}

Bytes cie() {
    Bytes b;
    // The length 12 is written by hand: 4 for the id, 5 for version, empty augmentation,
    // alignments and return register, and 3 for the instruction below. The id 0xFFFFFFFF is what
    // marks an entry as a CIE.
    b.u32(12).u32(0xFFFFFFFF).u8(1).str("").uleb(1).sleb(-4).u8(8);
    return b.u8(0x0C).uleb(4).uleb(4); // def_cfa r4+4
}

Bytes frames() {
    Bytes b = cie();
    // The length 16 covers the CIE pointer, address, range and four instruction bytes. The pointer
    // 0 is the offset of the CIE at the start of the section, so the CIE has to stay first.
    b.u32(16).u32(0).u32(0x100).u32(0x20);
    // 0x41 is DW_CFA_advance_loc (0x40) with its delta, 1, in the low six bits. The nop pads the
    // entry to a multiple of four bytes.
    return b.u8(0x41).u8(0x0E).uleb(8).u8(0); // advance_loc 1, def_cfa_offset 8, nop
}

Bytes aranges() {
    Bytes b;
    // The header is 12 bytes long. The extra zero word pads it to 16, since address pairs must
    // start at a multiple of their own size, 8.
    b.u32(0).u16(2).u32(0).u8(4).u8(0).u32(0);
    // One range of 0x20 bytes from 0x100, then the pair of zeros that ends the set.
    return sized(b.u32(0x100).u32(0x20).u32(0).u32(0));
}

Bytes pubnames() {
    Bytes b;
    // 0x36 is the full size of the unit in info(), and 0x1c is the offset of the DIE of "f"; both
    // must follow any change there. The zero offset after the name ends the set.
    b.u32(0).u16(2).u32(0).u32(0x36).u32(0x1c).str("f").u32(0);
    return sized(b);
}

// The blank-separated words of each line.
std::vector<std::vector<std::string>> lineWords(const std::string &text) {
    std::vector<std::vector<std::string>> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        // A blank line yields an empty entry, so callers must check the size before they look at
        // the first word.
        result.emplace_back();
        for (std::string field; fields >> field;)
            result.back().push_back(field);
    }
    return result;
}

struct Debug {
    std::string name;
    Bytes bytes;
};

void writeDebug(const std::string &path, const std::vector<Debug> &sections) {
    Image image;
    // The debug sections follow .text in the order given, and the listing keeps that order. Tests
    // that expect the first debug section to report an error depend on it.
    image.sections.push_back({".text", SHT_PROGBITS, dumptest::words({0x00370000})});
    for (const Debug &section : sections)
        image.sections.push_back({section.name, SHT_PROGBITS, section.bytes.data()});
    dumptest::writeImage(path, image);
}

// The last section has a debug name that kvdump does not decode.
std::vector<Debug> fullUnit() {
    return {{".debug_abbrev", abbrevs()},    {".debug_info", info()},
            {".debug_line", lines()},        {".debug_frame", frames()},
            {".debug_aranges", aranges()},   {".debug_pubnames", pubnames()},
            {".debug_weird", Bytes().u32(7)}};
}

Result list(const std::vector<std::string> &paths, std::vector<std::string> options = {}) {
    // Turns off the headers and tables, leaving the section listings. Further options go in before
    // the paths.
    std::vector<std::string> arguments = {"-h", "-e", "-p", "-s"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.insert(arguments.end(), paths.begin(), paths.end());
    return dumptest::kvdump(arguments);
}

// The listing of section `name`, up to the next section line; `nth` counts from 0 over files.
std::string section(const std::string &out, const std::string &name, int nth = 0) {
    // The newlines on both sides make this match a whole line, so ".debug_info" does not find
    // ".rel.debug_info".
    const std::string head = "\nSection " + name + "\n";
    size_t at = 0;
    for (int i = 0; i <= nth; ++i) {
        // Later searches start one character further on, otherwise they would find the same
        // heading again. A heading that is not there gives a placeholder text, so a comparison
        // fails with a readable message.
        at = out.find(head, i ? at + 1 : 0);
        if (at == std::string::npos)
            return "(no section " + name + ")";
    }
    at += head.size();
    // For the last section the search finds nothing; the count is then larger than what is left,
    // and substr stops at the end of the output.
    return out.substr(at, out.find("\nSection ", at) - at);
}

// One run over fullUnit() is compared section by section with the exact text, so the byte values
// in the builders and the strings here must change together.
TEST(DwarfListing, SectionsOfOneUnit) {
    TempDir dir;
    writeDebug(dir / "a.o", fullUnit());
    const Result r = list({dir / "a.o"});
    EXPECT_EQ(r.exit, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // Numbers are in hexadecimal. The text also pins down some details of form: the one-character
    // names appear as "0f" and "0v", the constant -1 as ffffffff, and the block bytes 01 2A as
    // "12a". Each level of nesting indents by four more blanks.
    EXPECT_EQ(section(r.out, ".debug_info"),
              "-----------------------------------------------\n"
              "Length: 32, version:2, Offset of abbrevs: 0, Size of address: 4 bytes.\n"
              "Name: u.c, Directory: attribute not exist\n"
              "Offset of line info: 0, Low PC: 100, High PC: 120\n"
              "DIE DW_TAG_compile_unit, offset b\n"
              "DW_AT_name, form: DW_FORM_string, value: u.c\n"
              "DW_AT_stmt_list, form: DW_FORM_data4, value: 00\n"
              "DW_AT_low_pc, form: DW_FORM_addr, value: 100\n"
              "DW_AT_high_pc, form: DW_FORM_addr, value: 120\n"
              "\n"
              "    DIE DW_TAG_subprogram, offset 1c\n"
              "    DW_AT_name, form: DW_FORM_string, value: 0f\n"
              "    DW_AT_external, form: DW_FORM_flag, value: true\n"
              "    DW_AT_frame_base, form: DW_FORM_block1, value: len: 1, data: 55\n"
              "\n"
              "        DIE DW_TAG_lexical_block, offset 22\n"
              "        DW_AT_low_pc, form: DW_FORM_addr, value: 104\n"
              "\n"
              "            DIE DW_TAG_variable, offset 27\n"
              "            DW_AT_name, form: DW_FORM_string, value: 0v\n"
              "            DW_AT_const_value, form: DW_FORM_sdata, value: ffffffff\n"
              "            DW_AT_byte_size, form: DW_FORM_data1, value: 05\n"
              "            DW_AT_type, form: DW_FORM_ref4, value: 1c\n"
              "            DW_AT_location, form: DW_FORM_block1, value: len: 2, data: 12a\n"
              "\n"
              "\n");
    // One line per row emitted by lines(): the copy at 0x100, the copy with the basic block mark
    // at 0x104, and the end of the sequence at 0x108.
    EXPECT_EQ(section(r.out, ".debug_line"), "Addr: 100, Line:3, File: /src/u.c, BS\n"
                                             "Addr: 104, Line:3, File: /src/u.c, BS, BB\n"
                                             "Addr: 108, Line:3, File: /src/u.c, ESQ\n"
                                             "\n");
    EXPECT_EQ(section(r.out, ".debug_frame"),
              "CIE. index: 1\n"
              "Version: 1, Augmenter:, Code align: 1, Data align: -4, Return Register:8\n"
              "FDE. index of CIE: 0\n"
              "low_pc: 0x00000100, length: 0x00000020\n"
              "{ DW_CFA_advance_loc, offset: 1 }\n"
              "{ DW_CFA_def_cfa_offset, offset: 8 }\n"
              "{ DW_CFA_nop }\n");
    EXPECT_EQ(section(r.out, ".debug_aranges"), "Addr: 100, Length:20, Offset of CU: 0\n\n");
    EXPECT_EQ(section(r.out, ".debug_pubnames"), "f, Offset of CU: 0, Offset of DIE: 1c\n\n");
    // The abbreviation table is shown as bytes, of which only the first offset is checked.
    EXPECT_EQ(section(r.out, ".debug_abbrev").substr(0, 10), "00000000: ");
    // The unknown section gets its heading and nothing below it.
    EXPECT_EQ(section(r.out, ".debug_weird"), "");
}

// A CIE-only frame table once ended the whole run; each image also gets its own reader.
TEST(DwarfListing, FrameTableWithoutFde) {
    TempDir dir;
    writeDebug(dir / "a.o", fullUnit());
    writeDebug(dir / "b.o",
               {{".debug_abbrev", abbrevs()}, {".debug_info", info()}, {".debug_frame", cie()}});
    // The image without an FDE is listed both before and after one that has it, so anything
    // carried over from one image to the next would change the first or the last listing.
    const Result r = list({dir / "b.o", dir / "a.o", dir / "b.o"});
    EXPECT_EQ(r.exit, 0) << r.err;
    const std::string cieOnly =
        "CIE. index: 1\n"
        "Version: 1, Augmenter:, Code align: 1, Data align: -4, Return Register:8\n"
        "Frame table has no FDE.\n";
    EXPECT_EQ(section(r.out, ".debug_frame", 0), cieOnly);
    EXPECT_NE(section(r.out, ".debug_frame", 1).find("FDE. index of CIE: 0\n"), std::string::npos);
    EXPECT_EQ(section(r.out, ".debug_frame", 2), cieOnly);
}

// A damaged section says so in its own place; the other sections and files are still listed
// and the run fails.
TEST(DwarfListing, DamagedSections) {
    // The two texts are prefixes, since what follows them is not under test.
    struct Case {
        const char *name;
        std::vector<Debug> sections;
        const char *info;  // start of the .debug_info listing
        const char *frame; // start of the .debug_frame listing
    };
    Bytes badFde = cie();
    // A length of 8 ends the entry after its address, leaving the range outside it.
    badFde.u32(8).u32(0).u32(0x100).u32(0x20); // too short for its fields
    Bytes badOp = cie();
    // 0x80 | 40 is DW_CFA_offset for register 40 with operand 1. The entry's length is right, so
    // the reader opens and the error appears only when the instructions are listed, after the
    // low_pc line.
    badOp.u32(16).u32(0).u32(0x100).u32(0x20).u8(0x80 | 40).u8(1).u8(0).u8(0); // register 40
    // Shared by the table and the check below, which compares the pointer itself. Rows for a
    // reader that cannot be built must use this variable, as a literal with the same text may have
    // another address.
    const char *const unreadable = "Error reading DWARF information\n";
    const std::vector<Case> cases = {
        {"unknown abbreviation",
         {{".debug_abbrev", abbrevs()}, {".debug_info", info(9)}, {".debug_frame", frames()}},
         "-----------------------------------------------\n"
         "Length: 32, version:2, Offset of abbrevs: 0, Size of address: 4 bytes.\n"
         "Name: Error in DWARF information: Dwarf error - no abbreviation for code in DIE found\n",
         "CIE. index: 1\n"},
        {"frame instruction",
         {{".debug_abbrev", abbrevs()}, {".debug_info", info()}, {".debug_frame", badOp}},
         "-----------------------------------------------\n",
         "CIE. index: 1\n"
         "Version: 1, Augmenter:, Code align: 1, Data align: -4, Return Register:8\n"
         "FDE. index of CIE: 0\n"
         "low_pc: 0x00000100, length: 0x00000020\n"
         "Error in DWARF information: Dwarf error - "},
        // The reader cannot be built: its error comes once, at the image's first debug section.
        {"unit past the section",
         {{".debug_abbrev", abbrevs()},
          {".debug_info", info().put32(0, 0x100)},
          {".debug_frame", frames()}},
         unreadable,
         unreadable},
        {"frame entry",
         {{".debug_abbrev", abbrevs()}, {".debug_info", info()}, {".debug_frame", badFde}},
         unreadable,
         unreadable},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        writeDebug(dir / "bad.o", c.sections);
        writeDebug(dir / "good.o", fullUnit());
        // The good file comes second, so its listing shows that the run went on after the damage.
        const Result r = list({dir / "bad.o", dir / "good.o"});
        EXPECT_EQ(r.exit, 1);
        const std::string infoText = section(r.out, ".debug_info");
        const std::string frameText = section(r.out, ".debug_frame");
        // Taking a prefix with substr makes a listing that is too short a plain mismatch.
        EXPECT_EQ(infoText.substr(0, std::string(c.info).size()), c.info) << infoText;
        EXPECT_EQ(frameText.substr(0, std::string(c.frame).size()), c.frame) << frameText;
        // When the reader cannot be built, .debug_abbrev also carries the library's own message,
        // because it is the first debug section in these images. The later ones show only the
        // general line.
        if (c.info == unreadable) {
            const std::string abbrev = section(r.out, ".debug_abbrev");
            EXPECT_EQ(abbrev.substr(0, 14), "Dwarf error - ") << abbrev;
            EXPECT_EQ(abbrev.substr(abbrev.size() - std::strlen(unreadable)), unreadable);
        }
        // The good file after it is listed in full.
        EXPECT_NE(section(r.out, ".debug_pubnames", 0).find("f, Offset of CU"), std::string::npos);
        // Counted from 0, this is the second .debug_frame, because the damaged file has one too.
        // The damaged files have no .debug_pubnames, so the check above uses the first.
        EXPECT_NE(section(r.out, ".debug_frame", 1).find("FDE. index of CIE: 0\n"),
                  std::string::npos);
        // Without decoding, the same file is only bytes and nothing fails.
        const Result raw = list({dir / "bad.o"}, {"-w"});
        // The exit status is 0 here, although the same file made the decoding run fail.
        EXPECT_EQ(raw.exit, 0);
        EXPECT_EQ(section(raw.out, ".debug_info").substr(0, 10), "00000000: ");
    }
}

// readelf's entries of an object as "TAG offset" lines, each followed by its attribute names.
std::vector<std::string> readelfEntries(const std::string &readelf) {
    // " <1><25>: Abbrev Number: 2 (DW_TAG_structure_type)" and "    <26>   DW_AT_name ..."
    std::vector<std::string> expected;
    for (const std::vector<std::string> &f : lineWords(readelf)) {
        // A DIE line has exactly five words. The null entries that end a list of children have no
        // tag in parentheses, so they fall short of five and are skipped.
        if (f.size() == 5 && f[1] == "Abbrev" && f[4].front() == '(') {
            const std::string &at = f[0];
            // The last '<' opens the offset; the one before it holds the nesting depth. "<1><25>:"
            // gives "25".
            const size_t open = at.rfind('<');
            expected.push_back(f[4].substr(1, f[4].size() - 2) + " " +
                               at.substr(open + 1, at.rfind('>') - open - 1));
        } else if (f.size() > 1 && f[0].front() == '<' && f[1].rfind("DW_AT_", 0) == 0) {
            // A name followed by a blank has no ':' in its word, and substr then keeps the whole
            // word.
            expected.push_back(f[1].substr(0, f[1].find(':'))); // a long name runs into ':'
        }
    }
    return expected;
}

// The same of kvdump's listing of .debug_info.
std::vector<std::string> listedEntries(const std::string &out) {
    // "DIE DW_TAG_structure_type, offset 25" and "DW_AT_name, form: ..."
    std::vector<std::string> listed;
    // Gives the same form as readelfEntries: the commas after tag and attribute names are cut off,
    // and offsets stay hexadecimal text without a prefix, so the two lists compare as strings.
    for (const std::vector<std::string> &f : lineWords(section(out, ".debug_info"))) {
        if (f.size() == 4 && f[0] == "DIE" && f[2] == "offset")
            listed.push_back(f[1].substr(0, f[1].size() - 1) + " " + f[3]);
        else if (f.size() > 1 && f[1] == "form:")
            listed.push_back(f[0].substr(0, f[0].size() - 1));
    }
    return listed;
}

// The entries of a gcc object: the same tags, offsets and attributes as readelf shows.
TEST(DwarfListing, AgreesWithReadelf) {
    TempDir dir;
    dumptest::writeFile(dir / "t.c",
                        "struct point { int x, y; };\n"
                        "static int table[4] = {1, 2, 3, 4};\n"
                        "int sum(struct point *p, int n) {\n"
                        "    int s = 0;\n"
                        "    for (int i = 0; i < n; ++i) {\n"
                        "        const int t = p[i].x + p[i].y;\n"
                        "        s += t + table[i & 3];\n"
                        "    }\n"
                        "    return s;\n"
                        "}\n"
                        "int main(void) { struct point p = {1, 2}; return sum(&p, 1); }\n");
    const std::string object = dir / "t.o";
    // A successful compilation prints nothing, which hostCommand could not tell from a failure,
    // hence the echoed "ok". The flags keep gcc to DWARF 2 without extensions and have it write
    // the line table itself.
    if (dumptest::hostCommand("gcc -m32 -gdwarf-2 -gstrict-dwarf -gno-as-loc-support -c " +
                              (dir / "t.c") + " -o " + object + " && echo ok") != "ok\n")
        GTEST_SKIP() << "no gcc -m32";
    const std::string readelf = dumptest::hostCommand("readelf --debug-dump=info " + object);
    if (readelf.empty())
        GTEST_SKIP() << "no readelf";
    const std::vector<std::string> expected = readelfEntries(readelf);
    const Result r = list({object});
    EXPECT_EQ(r.exit, 0) << r.err;
    // Without this, two empty lists would count as agreement if the parsing of readelf's text
    // stopped matching.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(listedEntries(r.out), expected);
}

// llvm-dwarfdump's line rows as "address line", with " end" for the end of a sequence:
// "0x0000000000000008      2     29      1   0             0  is_stmt prologue_end".
std::vector<std::string> dwarfdumpRows(const std::string &text) {
    std::vector<std::string> rows;
    for (const std::vector<std::string> &f : lineWords(text)) {
        // Table headings, blank lines and other text are dropped: a row starts with a hexadecimal
        // address and has at least six words.
        if (f.size() < 6 || f[0].rfind("0x", 0) != 0)
            continue;
        std::ostringstream row;
        // Reading the address as a number and printing it again removes the prefix and the leading
        // zeros, so 0x0000000000000008 becomes "8" as in kvdump's listing.
        row << std::hex << std::stoul(f[0], nullptr, 16) << std::dec << " " << f[1];
        // Flags come in varying number after the fixed columns, so the whole row is searched.
        if (std::find(f.begin(), f.end(), "end_sequence") != f.end())
            row << " end";
        rows.push_back(row.str());
    }
    return rows;
}

// The same of kvdump's listing of .debug_line: "Addr: 8, Line:2, File: /d/t.c, BS, ESQ".
std::vector<std::string> listedRows(const std::string &out) {
    std::vector<std::string> rows;
    std::istringstream in(section(out, ".debug_line"));
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("Addr: ", 0) != 0)
            continue;
        const size_t comma = line.find(',');
        const size_t file = line.find(", File: ");
        // Cuts out the text between "Addr: " (6 characters) and the first comma, and that between
        // "Line:" (5 characters) and ", File: ". The example above becomes "8 2 end".
        std::string row = line.substr(6, comma - 6) + " " +
                          line.substr(line.find("Line:") + 5, file - line.find("Line:") - 5);
        if (line.find(", ESQ") != std::string::npos)
            row += " end";
        rows.push_back(row);
    }
    return rows;
}

// Relocatable objects of either byte order, whose .debug_info and .debug_line come with
// relocation sections, in the default listing: the entries as readelf shows them, the line
// rows as llvm-dwarfdump does, and the relocation sections listed too.
TEST(DwarfListing, RelocatableObjectsOfEitherByteOrder) {
    // The encoding is the byte order the compiler is expected to produce, checked against the
    // object before anything is compared.
    struct Case {
        const char *compiler;
        unsigned encoding;
    };
    const Case cases[] = {
        {"gcc -m32 -gdwarf-2 -gstrict-dwarf -gno-as-loc-support", ELFDATA2LSB},
        {"clang --target=armeb-linux-gnueabi -gdwarf-2", ELFDATA2MSB},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.compiler);
        TempDir dir;
        std::string source;
        // Three copies with numbered names give enough entries and line rows to pass the minimum
        // counts asked for below.
        for (int n = 0; n < 3; ++n)
            source += "struct s" + std::to_string(n) +
                      " { int x; char tag[4]; };\n"
                      "enum e" +
                      std::to_string(n) + " { A" + std::to_string(n) + ", B" + std::to_string(n) +
                      " };\n"
                      "int f" +
                      std::to_string(n) + "(struct s" + std::to_string(n) +
                      " *p, int k) {\n    int i, s = 0;\n"
                      "    for (i = 0; i < k; ++i)\n        s += p[i].x;\n    return s;\n}\n";
        dumptest::writeFile(dir / "r.c", source);
        const std::string object = dir / "r.o";
        if (dumptest::hostCommand(std::string(c.compiler) + " -c " + (dir / "r.c") + " -o " +
                                  object + " && echo ok") != "ok\n") {
            // A compiler that cannot be used counts as a failure here, and the loop still tries
            // the other one. A host without the reference tools skips the rest of the test
            // instead.
            ADD_FAILURE() << "cannot compile with " << c.compiler;
            continue;
        }
        ASSERT_EQ(static_cast<unsigned char>(dumptest::readFile(object)[EI_DATA]), c.encoding);
        const std::string readelf = dumptest::hostCommand("readelf --debug-dump=info " + object);
        const std::string dwarfdump =
            dumptest::hostCommand("llvm-dwarfdump --debug-line " + object);
        if (readelf.empty() || dwarfdump.empty())
            GTEST_SKIP() << "no readelf or llvm-dwarfdump";

        // Runs without options, unlike list(), so that the default listing with headers and
        // relocation sections is covered.
        const Result r = dumptest::kvdump({object});
        EXPECT_EQ(r.exit, 0) << r.err;
        EXPECT_EQ(r.err, "");
        for (const char *name : {".rel.debug_info", ".rel.debug_line"})
            EXPECT_NE(r.out.find(std::string("\nSection ") + name + "\n"), std::string::npos)
                << name;
        const std::vector<std::string> entries = readelfEntries(readelf);
        // Guards the comparison below against two lists that agree because hardly anything was
        // parsed.
        ASSERT_GT(entries.size(), 20u);
        EXPECT_EQ(listedEntries(r.out), entries);
        // A special opcode that does not advance the address adds no row here (as after
        // DW_LNE_set_address), so the rows listed are llvm-dwarfdump's with those left out:
        // the same rows in the same order, every end of a sequence among them.
        const std::vector<std::string> rows = dwarfdumpRows(dwarfdump);
        const std::vector<std::string> listed = listedRows(r.out);
        ASSERT_GT(listed.size(), 6u);
        // `at` only moves forward through the reference rows, so the listed rows must appear there
        // in the same order. With reference rows A, B, C and listed rows A, C, the loop steps over
        // B, which is accepted unless B ends a sequence.
        size_t at = 0;
        for (const std::string &row : listed) {
            while (at < rows.size() && rows[at] != row)
                EXPECT_EQ(rows[at++].find(" end"), std::string::npos) << "end row left out";
            // Stops the test before `at` could be moved past the end of the reference rows.
            ASSERT_LT(at, rows.size()) << "row " << row << " not in llvm-dwarfdump's order";
            ++at;
        }
        // No reference row may be left after the last listed one, so both listings must end with
        // the same row.
        EXPECT_EQ(at, rows.size());
    }
}

} // namespace

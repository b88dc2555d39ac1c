// DWARF 2 of other toolchains: objects from gcc (little-endian ELF32) and clang for MIPS
// (big-endian ELF32), read by this reader and by readelf and llvm-dwarfdump, must agree on
// their entries, line rows and frame rows.

#include "testing/ForeignProgram.h"
#include "testing/Process.h"
#include "testing/Scratch.h"
#include "tools/dump/dwarf/tests/Fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>

// libstdc++'s <regex> trips -Wmaybe-uninitialized under the sanitizers.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <regex>

using namespace Dwarf;
using namespace dwarftest;

namespace {

// Compiles one C program with gcc or clang, reads the result with this reader and compares it with
// what readelf and llvm-dwarfdump print. A test calls `compile`, which fills `object`, `elf` and
// `debug` or leaves a `skip_reason`, and then the `*_agree` methods. Each of those renders both
// sides to text in one format, `theirs` from the tool's output and `ours` from the reader, and
// compares the strings. A separate test at the end checks a single location expression assembled
// from text. A missing tool skips a test instead of failing it.
const char *const SOURCE = kvtest::foreignProgram;

class Foreign : public ::testing::Test {
protected:
    // Compiles the source with `compiler` into an object; false when a tool is missing.
    // With `link`, the object is linked by ld.lld into a program, whose debug sections hold
    // the values that the object leaves to its relocations.
    bool compile(const std::string &compiler, const std::string &flags, bool link = false) {
        for (const char *tool : {"readelf", "llvm-dwarfdump"})
            if (!kvtest::haveProgram(tool)) {
                skip_reason = std::string(tool) + " not found";
                return false;
            }
        if (!kvtest::haveProgram(compiler)) {
            skip_reason = compiler + " not found";
            return false;
        }
        scratch.emplace("kvforeign");
        dir = scratch->path();
        // The temporary stream closes at the end of this statement, so the source is written out
        // before the compiler starts.
        std::ofstream(dir + "/prog.c") << SOURCE;
        object = dir + "/prog.o";
        // `run` returns an empty string for a failing command, so the trailing `ok` shows that the
        // build succeeded even when the compiler printed nothing.
        std::string command =
            compiler + " " + flags + " -c " + dir + "/prog.c -o " + object + " 2>&1 && echo ok";
        if (run(command).find("ok") == std::string::npos) {
            skip_reason = compiler + " cannot build the object";
            return false;
        }
        if (link) {
            if (!kvtest::haveProgram("ld.lld")) {
                skip_reason = "ld.lld not found";
                return false;
            }
            std::string program = dir + "/prog";
            // The program is linked without startup code, so `main` is named as the entry point.
            if (run("ld.lld -e main " + object + " -o " + program + " 2>&1 && echo ok")
                    .find("ok") == std::string::npos) {
                skip_reason = "ld.lld cannot link the object";
                return false;
            }
            object = program;
        }
        elf = std::make_unique<ELF>(object.c_str(), ELF_CMD_READ);
        debug = std::make_unique<Dwarf_Debug>(elf.get());
        return true;
    }
    void TearDown() override {
        debug.reset();
        elf.reset();
    }

    void entries_agree();
    void lines_agree();
    void frames_agree();

    std::optional<kvtest::ScratchDir> scratch;
    std::string dir, object, skip_reason;
    std::unique_ptr<ELF> elf;
    std::unique_ptr<Dwarf_Debug> debug;
};

std::vector<std::string> lines_of(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Every DIE with its offset, abbreviation code, the offsets of its attribute values and its
// name, as readelf prints them and as the reader reads them.
void Foreign::entries_agree() {
    std::ostringstream theirs, ours;
    std::regex die(R"(^\s*<\d+><([0-9a-f]+)>: Abbrev Number: (\d+))");
    std::regex attribute(R"(^\s*<([0-9a-f]+)>\s+(DW_AT_\w+)\s*:\s*(.*)$)");
    for (const std::string &line : lines_of(run("readelf --debug-dump=info " + object))) {
        std::smatch m;
        // Matches lines such as `<1><2d>: Abbrev Number: 2`, where the offset is hexadecimal and
        // the code decimal. Number 0 marks the null entry that ends a sibling chain; the reader's
        // walk yields no DIE for it, so it is left out here.
        if (std::regex_search(line, m, die) && m[2] != "0")
            theirs << "\nDIE " << std::stoul(m[1], nullptr, 16) << " " << m[2];
        else if (std::regex_search(line, m, attribute)) {
            theirs << " @" << std::stoul(m[1], nullptr, 16);
            if (m[2] == "DW_AT_name") {
                // readelf puts a description before an indirect string, as in `(indirect string,
                // offset: 0x1c): main`, so the text after the last `: ` is the name; an inline
                // string has no such prefix and is taken whole.
                std::string value = m[3];
                theirs << "="
                       << value.substr(
                              value.rfind(": ") == std::string::npos ? 0 : value.rfind(": ") + 2);
            }
        }
    }
    size_t dies = 0;
    for (Dwarf_CU *cu = debug->next_cu(nullptr); cu; cu = debug->next_cu(cu))
        for (Dwarf_Die *d = cu->get_first_die(); d; d = d->next(), ++dies) {
            ours << "\nDIE " << d->offset << " " << d->abbrev->code;
            for (Dwarf_Attribute *a = d->nextattr(nullptr); a; a = d->nextattr(a)) {
                // `value` points into .debug_info, so the difference is the section offset that
                // readelf prints in front of the attribute.
                ours << " @" << (a->value - debug->info_data);
                if (a->attr() == DW_AT_name)
                    ours << "=" << a->form_string();
            }
        }
    // Two empty outputs would compare equal, so the count guards against a walk and a dump that
    // both yield nothing.
    EXPECT_GT(dies, 10u);
    EXPECT_EQ(ours.str(), theirs.str());
}

// The rows of the line programs, from readelf's account of each opcode: a special opcode that
// does not advance the address only moves the line, as the kit's producer relies on.
void Foreign::lines_agree() {
    std::ostringstream theirs, ours;
    std::smatch m;
    uint32_t address = 0, column = 0;
    int line = 1, is_stmt = 1;
    // An end-of-sequence row is written with is_stmt 0 whatever the register holds, and the
    // llvm-dwarfdump rows below follow the same rule.
    auto row = [&](int end) {
        theirs << "\n"
               << std::hex << address << std::dec << " " << line << " " << column << " "
               << (end ? 0 : is_stmt) << " " << end;
    };
    auto reset = [&] {
        address = 0;
        column = 0;
        line = 1;
        is_stmt = 1;
    };
    for (const std::string &text : lines_of(run("readelf --debug-dump=rawline " + object))) {
        if (text.find("Initial value of 'is_stmt':") != std::string::npos) {
            is_stmt = std::stoi(text.substr(text.find(':') + 1));
            reset();
            // `reset` sets is_stmt to 1, so the header's default has to be put in again after it.
            is_stmt = std::stoi(text.substr(text.find(':') + 1));
        } else if (std::regex_search(text, m, std::regex(R"(set Address to ((?:0x)?[0-9a-f]+))")))
            address = std::stoul(m[1], nullptr, 16);
        else if (std::regex_search(
                     text, m,
                     std::regex(R"(advance Address by (\d+) to ((?:0x)?[0-9a-f]+) and )"
                                R"(Line by -?\d+ to (\d+))"))) {
            address = std::stoul(m[2], nullptr, 16);
            line = std::stoi(m[3]);
            if (m[1] != "0")
                row(0);
        } else if (std::regex_search(text, m, std::regex(R"(Advance Line by -?\d+ to (\d+))")))
            line = std::stoi(m[1]);
        else if (std::regex_search(text, m, std::regex(R"(Advance PC by .*to ((?:0x)?[0-9a-f]+))")))
            address = std::stoul(m[1], nullptr, 16);
        else if (std::regex_search(text, m, std::regex(R"(Set column to (\d+))")))
            column = std::stoul(m[1]);
        else if (std::regex_search(text, m, std::regex(R"(Set is_stmt to (\d+))")))
            is_stmt = std::stoi(m[1]);
        else if (std::regex_search(text, std::regex(R"(\]\s+Copy)")))
            row(0);
        else if (text.find("End of Sequence") != std::string::npos) {
            row(1);
            int stmt = is_stmt;
            reset();
            is_stmt = stmt;
        }
    }
    size_t rows = 0;
    for (Dwarf_CU *cu = debug->next_cu(nullptr); cu; cu = debug->next_cu(cu)) {
        Dwarf_Line_Tab *tab = cu->get_lineinfo();
        for (Dwarf_Line *r = tab->getnext(nullptr); r; r = tab->getnext(r), ++rows) {
            ours << "\n"
                 << std::hex << r->address << std::dec << " " << r->line << " " << r->column << " "
                 << int(r->is_stmt) << " " << int(r->end_sequence);
            std::unique_ptr<char[]> path(r->srcfile());
            EXPECT_NE(std::string(path.get()).find("prog.c"), std::string::npos);
        }
    }
    EXPECT_GE(rows, 5u);
    EXPECT_EQ(ours.str(), theirs.str());

    // And every row is one of llvm-dwarfdump's rows, in the same order.
    std::regex table_row(R"(^0x([0-9a-f]+)\s+(\d+)\s+(\d+)\s+\d+\s+\d+\s+\d+\s*(.*)$)");
    std::vector<std::string> llvm_rows;
    for (const std::string &text : lines_of(run("llvm-dwarfdump --debug-line " + object)))
        if (std::regex_search(text, m, table_row)) {
            std::string flags = m[4];
            bool end = flags.find("end_sequence") != std::string::npos;
            std::ostringstream r;
            r << std::hex << std::stoull(m[1], nullptr, 16) << std::dec << " " << m[2] << " "
              << m[3] << " " << (!end && flags.find("is_stmt") != std::string::npos) << " " << end;
            llvm_rows.push_back(r.str());
        }
    // `next` moves forward through the llvm-dwarfdump rows and is not set back, so the order is
    // checked as well. That table may list rows that the reader does not, and these are passed
    // over.
    size_t next = 0;
    for (const std::string &mine : lines_of(ours.str())) {
        // `ours` puts a newline before each row, so its first line is empty.
        if (mine.empty())
            continue;
        while (next < llvm_rows.size() && llvm_rows[next] != mine)
            ++next;
        ASSERT_LT(next, llvm_rows.size()) << "row not in llvm-dwarfdump's table: " << mine;
        ++next;
    }
}

// The rows of every FDE as readelf unwinds them (llvm-dwarfdump 14 leaves the CFA out of
// DW_CFA_remember_state). readelf names the columns of the i386 registers:
//    LOC   CFA      ebx   esi   ra
// 00000012 esp+12   c-12  c-8   c-4
void Foreign::frames_agree() {
    // The position in this list is the DWARF register number on i386, so `column("ebx")` is 3 and
    // the return address is 8; an unlisted name gives 9.
    const std::vector<std::string> names = {"eax", "ecx", "edx", "ebx", "esp",
                                            "ebp", "esi", "edi", "ra"};
    auto column = [&](const std::string &name) {
        return static_cast<int>(std::find(names.begin(), names.end(), name) - names.begin());
    };
    std::ostringstream theirs, ours;
    std::vector<int> columns;
    bool in_fde = false;
    for (const std::string &text : lines_of(run("readelf --debug-dump=frames-interp " + object))) {
        std::istringstream words(text);
        std::vector<std::string> w;
        for (std::string word; words >> word;)
            w.push_back(word);
        // The fourth word of an entry's heading tells its kind. Rows below a CIE are its initial
        // rules and are not compared.
        if (w.size() >= 4 && w[3] == "FDE")
            in_fde = true;
        else if (w.size() >= 4 && w[3] == "CIE")
            in_fde = false;
        else if (in_fde && w.size() >= 2 && w[0] == "LOC") {
            // The columns can differ from one FDE to the next, so the list is rebuilt at each
            // heading; index 2 skips LOC and CFA.
            columns.clear();
            for (size_t i = 2; i < w.size(); ++i)
                columns.push_back(column(w[i]));
        } else if (in_fde && w.size() == columns.size() + 2) {
            // In the row shown above, `esp+12` splits at 3 into register 4 and offset 12, and the
            // whole row becomes `18 cfa 4 12 r3 c-12 r6 c-8 r8 c-4`. Columns that hold `u` are
            // left out.
            size_t plus = w[1].find_first_of("+-");
            theirs << "\n"
                   << std::stoul(w[0], nullptr, 16) << " cfa " << column(w[1].substr(0, plus))
                   << " " << std::stoi(w[1].substr(plus));
            for (size_t i = 0; i < columns.size(); ++i)
                if (w[i + 2] != "u")
                    theirs << " r" << columns[i] << " " << w[i + 2];
        }
    }
    Dwarf_Fde_Tab *fdes = debug->get_fdeinfo();
    for (Dwarf_Fde *f = fdes->getnext(nullptr); f; f = fdes->getnext(f)) {
        // Starts at a value that no row here is expected to have, so the first row is not taken
        // for a repeat.
        uint32_t previous = 0xFFFFFFFF;
        // The reader is asked about each address in turn and reports in `location` where the row
        // covering it begins, so further addresses of the same row repeat that value and are
        // skipped.
        for (uint32_t pc = f->low_pc; pc < f->low_pc + f->addr_range; ++pc) {
            uint32_t location = 0;
            std::unique_ptr<Dwarf_Frame> r(f->get_info_for_all_reg(pc, location));
            if (location == previous)
                continue;
            previous = location;
            const Dwarf_Reg_Rule &cfa = r->rules[DW_FRAME_CFA_COLUMN];
            EXPECT_EQ(cfa.offset_flag, 1);
            // readelf lists no rows for an FDE without instructions.
            if (f->instructions == f->instructions_end())
                continue;
            ours << "\n" << location << " cfa " << cfa.reg << " " << cfa.offset;
            for (int c = 0; c < DW_FRAME_CFA_COLUMN; ++c) {
                const Dwarf_Reg_Rule &x = r->rules[c];
                // Column 16 repeats the rule of a return-address register kept elsewhere.
                if (c == DW_FRAME_RA_COLUMN && f->cie->ra_reg < DW_FRAME_RA_COLUMN) {
                    const Dwarf_Reg_Rule &ra = r->rules[f->cie->ra_reg];
                    EXPECT_EQ(std::tie(x.offset_flag, x.reg, x.offset),
                              std::tie(ra.offset_flag, ra.reg, ra.offset));
                    continue;
                }
                // The minus sign of a negative offset completes readelf's notation, so -12 prints
                // as `c-12`.
                if (x.offset_flag)
                    ours << " r" << c << " c" << x.offset;
                else
                    EXPECT_EQ(x.reg, DW_FRAME_REG_SAME);
            }
        }
    }
    EXPECT_EQ(ours.str(), theirs.str());
}

// `-gno-as-loc-support` makes gcc write the line program itself, and
// `-fno-asynchronous-unwind-tables` sends the frame data to .debug_frame rather than .eh_frame.
TEST_F(Foreign, GccLittleEndian) {
    if (!compile("gcc", "-m32 -O1 -fno-pic -gdwarf-2 -gstrict-dwarf -gno-as-loc-support "
                        "-fno-asynchronous-unwind-tables"))
        GTEST_SKIP() << skip_reason;
    EXPECT_EQ(debug->byteorder, 1);
    entries_agree();
    lines_agree();
    frames_agree();
    Dwarf_Arange_Tab *ranges = debug->get_arangeinfo();
    ASSERT_GE(ranges->count, 1u);
    EXPECT_EQ(ranges->get_arange(ranges->items[0]->address)->cu_offset, 0u);
}

// Without optimisation gcc keeps a frame pointer, so the CFA rule moves from esp to ebp within a
// function.
TEST_F(Foreign, GccUnoptimised) {
    if (!compile("gcc", "-m32 -O0 -fno-pic -gdwarf-2 -gstrict-dwarf -gno-as-loc-support "
                        "-fno-asynchronous-unwind-tables"))
        GTEST_SKIP() << skip_reason;
    entries_agree();
    lines_agree();
    frames_agree();
}

// `frames_agree` is not called, as its register names are those of i386.
TEST_F(Foreign, ClangMipsBigEndian) {
    if (!compile("clang", "--target=mips-linux-gnu -O1 -gdwarf-2 -funwind-tables", true))
        GTEST_SKIP() << skip_reason;
    EXPECT_EQ(debug->byteorder, 2);
    entries_agree();
    lines_agree();
}

} // namespace

#pragma GCC diagnostic pop

namespace {

// DW_OP_bregx as gcc's toolchain writes it: an object built by gcc from assembler text whose one
// variable lives at EBP (register 5) - 8 through DW_OP_bregx. The reader reads the register,
// then the offset, and llvm-dwarfdump reads the same.
TEST(ForeignBregx, RegisterThenOffset) {
    for (const char *tool : {"gcc", "llvm-dwarfdump"})
        if (!kvtest::haveProgram(tool))
            GTEST_SKIP() << tool << " not found";
    kvtest::ScratchDir scratch("kvforeign");
    const std::string dir = scratch.path();
    // Label 1 follows the length word and label 2 the last byte, so the unit length excludes its
    // own field. The 3 before 0x92 is the size of the expression: the opcode, one byte for
    // register 5 and one for -8.
    std::ofstream(dir + "/v.s") << R"(	.section .debug_abbrev,"",@progbits
	.uleb128 1, 0x11
	.byte 1
	.uleb128 0x03, 0x08
	.byte 0, 0
	.uleb128 2, 0x34
	.byte 0
	.uleb128 0x03, 0x08, 0x02, 0x0a
	.byte 0, 0
	.byte 0
	.section .debug_info,"",@progbits
	.long 2f - 1f
1:	.value 2
	.long 0
	.byte 4
	.uleb128 1
	.string "v.c"
	.uleb128 2
	.string "v"
	.byte 3
	.byte 0x92
	.uleb128 5
	.sleb128 -8
	.byte 0
2:
)";
    const std::string object = dir + "/v.o";
    if (run("gcc -m32 -c " + dir + "/v.s -o " + object + " 2>&1 && echo ok").find("ok") ==
        std::string::npos)
        GTEST_SKIP() << "gcc cannot build the object";
    const std::string dump = run("llvm-dwarfdump --debug-info " + object);
    EXPECT_NE(dump.find("DW_OP_bregx EBP-8"), std::string::npos) << dump;

    ELF elf(object.c_str(), ELF_CMD_READ);
    Dwarf_Debug debug(&elf);
    // `next` goes from the compile-unit DIE to its first child, the variable.
    Dwarf_Die *variable = debug.cu_list->get_first_die()->next();
    ASSERT_NE(variable, nullptr);
    std::unique_ptr<Dwarf_Locdesc_Tab> tab(variable->attr(DW_AT_location)->form_loc());
    ASSERT_EQ(tab->count, 1u);
    Dwarf_Loc *op = (*tab)[0]->getnext(nullptr);
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->atom, 0x92);
    // The two operands differ, so reading them in the wrong order would show.
    EXPECT_EQ(op->op1, 5u);
    EXPECT_EQ(static_cast<int32_t>(op->op2), -8);
}

} // namespace

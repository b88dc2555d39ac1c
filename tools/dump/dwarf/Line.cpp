// The line-number program of a unit (DWARF 2, section 6.2).
//
// program := unit_length(4) version(2) header_length(4) min_inst_length default_is_stmt
//            line_base line_range opcode_base opcode_lengths[opcode_base - 1]
//            (directory NUL)* NUL (file NUL dir mtime length)* NUL  opcodes...
// The header is read within its declared length and the opcodes within the program's; a read
// that would pass either is a bad length. Opcodes from opcode_base up are special opcodes;
// standard opcodes above DW_LNS_fixed_advance_pc are skipped by their declared operand counts.

#include "tools/dump/dwarf/Line.h"

#include "tools/dump/dwarf/Attribute.h"
#include "tools/dump/dwarf/Cursor.h"
#include "tools/dump/dwarf/Debug.h"
#include "tools/dump/dwarf/DwarfCodes.h"
#include "tools/dump/dwarf/DwarfError.h"
#include "tools/dump/dwarf/Unit.h"

#include <cstring>
#include <memory>
#include <string>

using namespace Dwarf;

namespace {

const char *const BAD_SEGMENT = "length of .debug_line segment bad";

template <class Item> void free_list(Item *head) {
    while (head) {
        Item *next = head->next;
        delete head;
        head = next;
    }
}

// The operand count this reader expects for standard opcodes 1 to 9 (DW_LNS_const_add_pc,
// 8, is not compared).
constexpr uint8_t EXPECTED_LENGTH[10] = {0, 0, 1, 1, 1, 1, 0, 0, 0, 1};

bool is_absolute(const char *name) {
    return std::strchr(name, ':') || name[0] == '\\' || name[0] == '/';
}

char *copy_text(const std::string &text) {
    char *result = new char[text.size() + 1];
    std::memcpy(result, text.c_str(), text.size() + 1);
    return result;
}

// file := name NUL dir(uleb) mtime(uleb) length(uleb)
Dwarf_Filename *read_file_entry(Dwarf_Cursor &in) {
    const char *name = in.cstr();
    uint32_t dir = in.uleb_word();
    uint32_t mtime = in.uleb_word();
    uint32_t length = in.uleb_word();
    if (!in.ok())
        throw Dwarf_Error_CU_Line(BAD_SEGMENT);
    return new Dwarf_Filename(name, dir, mtime, length);
}

} // namespace

Dwarf_Line *run_line_program(const Dwarf_Line_Program &header, const uint8_t *begin,
                             const uint8_t *end, Dwarf_CU *cu, uint32_t &row_count,
                             Dwarf_Filename **&files_tail, uint32_t &file_count,
                             const Dwarf_Line_Visit *visit) {
    Dwarf_Cursor in(begin, end, header.byteorder);
    Dwarf_Line *head = nullptr, *tail = nullptr;
    Dwarf_Line state;
    auto reset = [&] {
        state = Dwarf_Line();
        state.is_stmt = header.default_is_stmt;
    };
    auto append = [&](uint8_t end_sequence) {
        ++row_count;
        if (visit) {
            // The row goes to the visitor and is not kept.
            Dwarf_Line row(state);
            row.end_sequence = end_sequence;
            if (end_sequence)
                row.is_stmt = 0;
            row.cu = cu;
            row.next = nullptr;
            (*visit)(row);
            return;
        }
        auto *row = new Dwarf_Line(state);
        row->end_sequence = end_sequence;
        if (end_sequence)
            row->is_stmt = 0;
        row->cu = cu;
        row->next = nullptr;
        (tail ? tail->next : head) = row;
        tail = row;
    };
    // The line register wraps like the producer's 32-bit arithmetic.
    auto advance_line = [&](int32_t delta) {
        state.line =
            static_cast<int32_t>(static_cast<uint32_t>(state.line) + static_cast<uint32_t>(delta));
    };
    auto check_length = [&](uint8_t opcode) {
        if (header.opcode_lengths[opcode - 1] != EXPECTED_LENGTH[opcode])
            throw Dwarf_Error_CU_Line("number of operands to line instruction bad");
    };
    reset();
    row_count = 0;
    try {
        while (!in.at_end()) {
            uint8_t opcode = in.u8();
            if (opcode >= header.opcode_base) {
                uint8_t adjusted = static_cast<uint8_t>(opcode - header.opcode_base);
                uint32_t advance = adjusted / header.line_range * header.min_inst_length;
                advance_line(header.line_base + adjusted % header.line_range);
                if (advance) {
                    state.address += advance;
                    append(0);
                    state.basic_block = 0;
                }
                continue;
            }
            switch (opcode) {
            case 0: { // extended opcode: length, sub-opcode, operands
                uint32_t length = in.uleb_word();
                uint8_t sub = in.u8();
                if (!in.ok())
                    break;
                if (sub == 1) { // DW_LNE_end_sequence
                    append(1);
                    reset();
                } else if (sub == 2) { // DW_LNE_set_address
                    if (length - 1 != header.offsize)
                        throw Dwarf_Error_CU_Line("error in DW_LNE_set_address instruction");
                    state.address = in.u32();
                } else if (sub == 3) { // DW_LNE_define_file
                    *files_tail = read_file_entry(in);
                    files_tail = &(*files_tail)->next;
                    ++file_count;
                } else {
                    throw Dwarf_Error_CU_Line("error in DW_EXTENDED_OPCODE instruction");
                }
                break;
            }
            case 1: // DW_LNS_copy
                check_length(opcode);
                append(0);
                state.basic_block = 0;
                break;
            case 2: // DW_LNS_advance_pc
                check_length(opcode);
                state.address += in.uleb_word() * header.min_inst_length;
                break;
            case 3: // DW_LNS_advance_line
                check_length(opcode);
                advance_line(in.sleb_word());
                break;
            case 4: // DW_LNS_set_file
                check_length(opcode);
                state.file_num = in.uleb_word();
                break;
            case 5: // DW_LNS_set_column
                check_length(opcode);
                state.column = static_cast<uint16_t>(in.uleb_word());
                break;
            case 6: // DW_LNS_negate_stmt
                check_length(opcode);
                state.is_stmt = state.is_stmt ? 0 : 1;
                break;
            case 7: // DW_LNS_set_basic_block
                check_length(opcode);
                state.basic_block = 1;
                break;
            case 8: // DW_LNS_const_add_pc
                state.address +=
                    (255 - header.opcode_base) / header.line_range * header.min_inst_length;
                break;
            case 9: // DW_LNS_fixed_advance_pc
                check_length(opcode);
                state.address += in.u16();
                break;
            default: // a standard opcode this reader does not know: skip its operands
                for (uint8_t i = 0; i < header.opcode_lengths[opcode - 1]; ++i)
                    in.uleb();
                break;
            }
            if (!in.ok())
                throw Dwarf_Error_CU_Line(BAD_SEGMENT);
        }
    } catch (...) {
        free_list(head);
        row_count = 0;
        throw;
    }
    return head;
}

namespace {

// The header of a unit's line program as far as its directory list, and where the header and
// the program end.
struct Line_Header {
    Dwarf_Line_Program program;
    Dwarf_Cursor hdr{nullptr, nullptr, 0}; // at the first directory name
    const uint8_t *header_end = nullptr;
    const uint8_t *program_end = nullptr;
};

Line_Header read_line_header(Dwarf_Debug *debug, uint32_t stmt_list) {
    Line_Header result;
    Dwarf_Cursor in(debug->line_data + stmt_list, debug->line_data + debug->line_size,
                    debug->byteorder);
    uint32_t unit_length = in.u32();
    const uint8_t *program_end = in.pos() + unit_length;
    if (!in.ok() || unit_length > in.left())
        throw Dwarf_Error_CU_Line(BAD_SEGMENT);
    in = Dwarf_Cursor(in.pos(), program_end, debug->byteorder);
    uint16_t line_version = in.u16();
    if (in.ok() && line_version != 2)
        throw Dwarf_Error_CU_Line("incorrect version stamp");
    uint32_t header_length = in.u32();
    if (!in.ok() || header_length > in.left())
        throw Dwarf_Error_CU_Line(BAD_SEGMENT);
    const uint8_t *header_end = in.pos() + header_length;

    Dwarf_Cursor hdr(in.pos(), header_end, debug->byteorder);
    Dwarf_Line_Program &program = result.program;
    program.byteorder = debug->byteorder;
    program.offsize = debug->offsize;
    program.min_inst_length = hdr.u8();
    program.default_is_stmt = hdr.u8();
    program.line_base = hdr.s8();
    program.line_range = hdr.u8();
    program.opcode_base = hdr.u8();
    program.opcode_lengths = hdr.take(program.opcode_base ? program.opcode_base - 1 : 0);
    if (!hdr.ok())
        throw Dwarf_Error_CU_Line(BAD_SEGMENT);
    if (program.line_range == 0)
        throw Dwarf_Error_CU_Line("line range 0 in .debug_line header");
    result.hdr = hdr;
    result.header_end = header_end;
    result.program_end = program_end;
    return result;
}

} // namespace

uint32_t Dwarf_CU::line_offset() {
    if (!debug->line_data)
        throw Dwarf_No_Entry();
    uint32_t stmt_list = top_die()->attr(DW_AT_stmt_list)->form_udata();
    if (stmt_list >= debug->line_size)
        throw Dwarf_Error_CU_Line("offset of lines for current CU outside .debug_line");
    return stmt_list;
}

void Dwarf_CU::read_line_info() { read_lines(true); }

void Dwarf_CU::read_lines(bool keep_rows) {
    uint32_t stmt_list = line_offset();
    Dwarf_Die *die = top_die();
    const char *directory =
        die->hasattr(DW_AT_comp_dir) ? die->attr(DW_AT_comp_dir)->form_string() : nullptr;
    Line_Header header = read_line_header(debug, stmt_list);
    Dwarf_Cursor &hdr = header.hdr;
    const uint8_t *header_end = header.header_end;

    Dwarf_Dirname *dir_head = nullptr;
    Dwarf_Filename *file_head = nullptr;
    Dwarf_Line *rows = nullptr;
    try {
        uint32_t dir_count = 0;
        for (Dwarf_Dirname **tail = &dir_head;;) {
            const char *name = hdr.cstr();
            if (!hdr.ok())
                throw Dwarf_Error_CU_Line(BAD_SEGMENT);
            if (!*name)
                break;
            *tail = new Dwarf_Dirname(name);
            tail = &(*tail)->next;
            ++dir_count;
        }
        uint32_t file_count = 0;
        Dwarf_Filename **file_tail = &file_head;
        for (;;) {
            uint8_t first = hdr.peek();
            if (!hdr.ok())
                throw Dwarf_Error_CU_Line(BAD_SEGMENT);
            if (first == 0) {
                hdr.skip(1);
                break;
            }
            *file_tail = read_file_entry(hdr);
            file_tail = &(*file_tail)->next;
            ++file_count;
        }
        if (hdr.pos() != header_end)
            throw Dwarf_Error_CU_Line(BAD_SEGMENT);

        // Without rows kept the program still runs, for its errors and the files it defines.
        uint32_t row_count = 0;
        const Dwarf_Line_Visit drop = [](Dwarf_Line &) {};
        rows = run_line_program(header.program, header_end, header.program_end, this, row_count,
                                file_tail, file_count, keep_rows ? nullptr : &drop);

        std::unique_ptr<Dwarf_Dirs_Tab> new_dirs(new Dwarf_Dirs_Tab(dir_count));
        std::unique_ptr<Dwarf_Filename_Tab> new_files(new Dwarf_Filename_Tab(file_count));
        std::unique_ptr<Dwarf_Line_Tab> new_lines(keep_rows ? new Dwarf_Line_Tab(row_count)
                                                            : nullptr);
        new_dirs->convert_list(dir_head);
        dir_head = nullptr;
        new_files->convert_list(file_head);
        file_head = nullptr;
        if (new_lines)
            new_lines->convert_list(rows);
        rows = nullptr;
        new_files->cu = this;
        release_lines();
        dirs = new_dirs.release();
        files = new_files.release();
        lines = new_lines.release();
    } catch (...) {
        free_list(dir_head);
        free_list(file_head);
        free_list(rows);
        throw;
    }
    compdir = directory;
    line_read = 1;
}

Dwarf_Line *Dwarf_CU::run_lines_again(uint32_t &row_count, const Dwarf_Line_Visit *visit) {
    // The program was read once already: this run meets no error, and the files it defines
    // are in the file table and are not added again.
    Line_Header header = read_line_header(debug, line_offset());
    Dwarf_Filename *defined = nullptr;
    Dwarf_Filename **defined_tail = &defined;
    uint32_t file_count = 0;
    Dwarf_Line *rows = nullptr;
    try {
        rows = run_line_program(header.program, header.header_end, header.program_end, this,
                                row_count, defined_tail, file_count, visit);
    } catch (...) {
        free_list(defined);
        throw;
    }
    free_list(defined);
    return rows;
}

void Dwarf_CU::walk_lines(const Dwarf_Line_Visit &visit) {
    if (!line_read)
        read_lines(false);
    uint32_t row_count = 0;
    run_lines_again(row_count, &visit);
}

Dwarf_Line_Tab *Dwarf_CU::get_lineinfo() {
    if (!line_read) {
        read_line_info();
    } else if (!lines) {
        // The tables were read without rows: the rows are added, the tables (which callers
        // may hold) stay as they are.
        uint32_t row_count = 0;
        Dwarf_Line *rows = run_lines_again(row_count, nullptr);
        try {
            std::unique_ptr<Dwarf_Line_Tab> table(new Dwarf_Line_Tab(row_count));
            table->convert_list(rows);
            lines = table.release();
        } catch (...) {
            free_list(rows);
            throw;
        }
    }
    return lines;
}

// The tables and the directory need no rows: the rows are read only for get_lineinfo.
Dwarf_Filename_Tab *Dwarf_CU::srcfiles() {
    if (!line_read)
        read_lines(false);
    return files;
}

Dwarf_Dirs_Tab *Dwarf_CU::srcdirs() {
    if (!line_read)
        read_lines(false);
    return dirs;
}

const char *Dwarf_CU::comp_dir() {
    if (!line_read)
        read_lines(false);
    return compdir;
}

Dwarf_Filename *Dwarf_Line::file() {
    if (!cu)
        throw Dwarf_Error_Internal("null cu pointer in Dwarf_Line::srcfile");
    Dwarf_Filename_Tab *files = cu->srcfiles();
    if (file_num > files->count)
        throw Dwarf_Error_CU_Line("bad file number in .debug_line");
    return (*files)[file_num - 1];
}

char *Dwarf_Line::srcfile() { return file()->fullname(); }

char *Dwarf_Filename::fullname() {
    if (!owner || !owner->cu)
        throw Dwarf_Error_Internal("null cu pointer in Dwarf_Filename::fullname");
    if (!name)
        throw Dwarf_Error_CU_Line("no file name specified in .debug_line");
    if (is_absolute(name))
        return copy_text(name);
    Dwarf_CU *cu = owner->cu;
    auto compilation_directory = [cu]() -> std::string {
        const char *directory = cu->comp_dir();
        if (!directory)
            throw Dwarf_Error_CU_Line("no compilation directory for compilation-unit");
        return directory;
    };
    if (dir_index == 0)
        return copy_text(compilation_directory() + "/" + name);
    Dwarf_Dirs_Tab *dirs = cu->srcdirs();
    if (dir_index > dirs->count)
        throw Dwarf_Error_CU_Line("error in included directory for this line");
    const char *directory = (*dirs)[dir_index - 1]->name;
    if (is_absolute(directory))
        return copy_text(std::string(directory) + "/" + name);
    return copy_text(compilation_directory() + "/" + directory + "/" + name);
}

Dwarf_Line *Dwarf_Line_Tab::pcline(uint32_t address, Slide slide) {
    for (uint32_t i = 0; i < count; ++i)
        if (items[i]->address == address && !items[i]->end_sequence)
            return items[i];
    // With a slide, the nearest row on that side, wherever the address lies: below, the last
    // of the rows with the highest lower address (the one in effect); above, the first of the
    // rows with the lowest higher address.
    Dwarf_Line *best = nullptr;
    for (uint32_t i = 0; i < count; ++i) {
        Dwarf_Line *row = items[i];
        if (slide == SLIDE_DOWN && row->address < address &&
            (!best || row->address >= best->address))
            best = row;
        else if (slide == SLIDE_UP && row->address > address &&
                 (!best || row->address < best->address))
            best = row;
    }
    if (!best)
        throw Dwarf_No_Entry();
    return best;
}

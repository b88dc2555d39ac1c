// Helpers of the DWARF reader tests: a byte assembler for hand-built debug sections, and ELF
// files that carry them, written with the kit's own object-file writer.
#pragma once

#include "testing/ElfImage.h"
#include "testing/Scratch.h"
#include "tools/dump/dwarf/Dwarf.h"
#include "tools/objfile/Elf.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace dwarftest {

// Bytes in either byte order, appended field by field.
class Bytes {
public:
    explicit Bytes(bool big = false) : big_(big) {}

    Bytes &u8(unsigned value);
    Bytes &u16(unsigned value);
    Bytes &u32(uint32_t value);
    Bytes &uleb(uint32_t value);
    Bytes &sleb(int32_t value);
    Bytes &str(const std::string &text); // with its NUL
    Bytes &raw(std::initializer_list<uint8_t> bytes);
    Bytes &add(const Bytes &other);
    // Overwrites the word at `at`.
    Bytes &put32(size_t at, uint32_t value);

    size_t size() const { return data_.size(); }
    const std::string &data() const { return data_; }
    const uint8_t *bytes() const { return reinterpret_cast<const uint8_t *>(data_.data()); }

private:
    bool big_;
    std::string data_;
};

using kvtest::Section;

// abbreviation 1: DW_TAG_compile_unit without children, DW_AT_name as DW_FORM_string
Bytes minimal_abbrev();
// one unit at offset 0 using minimal_abbrev, named "u.c"
Bytes minimal_info(bool big = false);

// A temporary ELF file holding `sections` (byte-aligned, without flags), opened for reading.
class DwarfFile {
public:
    explicit DwarfFile(const std::vector<Section> &sections, bool big = false);
    ~DwarfFile();
    DwarfFile(const DwarfFile &) = delete;
    DwarfFile &operator=(const DwarfFile &) = delete;

    // Builds the reader (each call afresh).
    Dwarf_Debug &open();

    std::string path;
    std::unique_ptr<ELF> elf;
    std::unique_ptr<Dwarf_Debug> debug;

private:
    kvtest::ScratchDir dir_{"kvdwarf"};
};

// A reader over a minimal unit plus `extra` sections: the ground for tests of one table.
std::unique_ptr<DwarfFile> with_sections(std::vector<Section> extra, bool big = false);

// The message of a reader failure, as operator<< prints it.
std::string message(const ELF_ERROR &error);

// Runs a shell command and returns its standard output; empty when it fails.
std::string run(const std::string &command);

} // namespace dwarftest

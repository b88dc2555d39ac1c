// Helpers of the DWARF reader tests.

#include "tools/dump/dwarf/tests/Fixture.h"

#include "testing/Process.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <stdexcept>

namespace dwarftest {

// Assembles debug sections byte by byte and writes them to temporary ELF files that the tests open
// with the reader. `Bytes` appends fields in its chosen byte order and returns itself for
// chaining. `DwarfFile` writes the image and opens it as an ELF, but its reader exists only after
// `open`, which `with_sections` calls itself.
Bytes &Bytes::u8(unsigned value) {
    data_.push_back(static_cast<char>(value & 0xFF));
    return *this;
}

Bytes &Bytes::u16(unsigned value) {
    if (big_)
        return u8(value >> 8).u8(value);
    return u8(value).u8(value >> 8);
}

Bytes &Bytes::u32(uint32_t value) {
    if (big_)
        return u16(value >> 16).u16(value & 0xFFFF);
    return u16(value & 0xFFFF).u16(value >> 16);
}

// 200 gives 0xC8 0x01; the body runs before the test so that 0 still yields one byte.
Bytes &Bytes::uleb(uint32_t value) {
    do {
        uint8_t byte = value & 0x7F;
        value >>= 7;
        u8(value ? byte | 0x80 : byte);
    } while (value);
    return *this;
}

// Stops when the rest is pure sign and bit 6 agrees: -8 is 0x78, but 64 needs 0xC0 0x00, since
// 0x40 alone reads as -64.
Bytes &Bytes::sleb(int32_t value) {
    for (;;) {
        uint8_t byte = value & 0x7F;
        value >>= 7;
        bool done = (value == 0 && !(byte & 0x40)) || (value == -1 && (byte & 0x40));
        u8(done ? byte : byte | 0x80);
        if (done)
            return *this;
    }
}

Bytes &Bytes::str(const std::string &text) {
    data_ += text;
    data_.push_back('\0');
    return *this;
}

Bytes &Bytes::raw(std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes)
        u8(b);
    return *this;
}

Bytes &Bytes::add(const Bytes &other) {
    data_ += other.data_;
    return *this;
}

// The four bytes must already be there.
Bytes &Bytes::put32(size_t at, uint32_t value) {
    Bytes word(big_);
    word.u32(value);
    data_.replace(at, 4, word.data());
    return *this;
}

Bytes minimal_abbrev() {
    Bytes b;
    b.uleb(1).uleb(Dwarf::DW_TAG_compile_unit).u8(0);
    b.uleb(Dwarf::DW_AT_name).uleb(Dwarf::DW_FORM_string).uleb(0).uleb(0);
    b.uleb(0);
    return b;
}

Bytes minimal_info(bool big) {
    Bytes b(big);
    b.u32(0).u16(2).u32(0).u8(4);
    b.uleb(1).str("u.c").u8(0);
    b.put32(0, static_cast<uint32_t>(b.size() - 4));
    return b;
}

DwarfFile::DwarfFile(const std::vector<Section> &sections, bool big) {
    path = dir_ / "test.o";
    kvtest::Image image;
    image.encoding = big ? ELFDATA2MSB : ELFDATA2LSB;
    for (Section section : sections) {
        section.flags = 0;
        section.align = 1;
        image.sections.push_back(section);
    }
    kvtest::writeImage(path, image);
    elf = std::make_unique<ELF>(path.c_str(), ELF_CMD_READ);
}

DwarfFile::~DwarfFile() {
    // Both go here because `dir_`, declared last, would otherwise be destroyed before them; the
    // reader goes first as it points into the ELF's data.
    debug.reset();
    elf.reset();
}

Dwarf_Debug &DwarfFile::open() {
    // The old reader ends here, so references from earlier calls become invalid.
    debug.reset();
    debug = std::make_unique<Dwarf_Debug>(elf.get());
    return *debug;
}

std::unique_ptr<DwarfFile> with_sections(std::vector<Section> extra, bool big) {
    // The abbreviations need no `big`, being written byte by byte.
    std::vector<Section> sections = {{".debug_info", SHT_PROGBITS, minimal_info(big).data()},
                                     {".debug_abbrev", SHT_PROGBITS, minimal_abbrev().data()}};
    sections.insert(sections.end(), extra.begin(), extra.end());
    auto file = std::make_unique<DwarfFile>(sections, big);
    file->open();
    return file;
}

std::string message(const ELF_ERROR &error) {
    std::ostringstream out;
    out << error;
    return out.str();
}

std::string run(const std::string &command) {
    const kvtest::Outcome outcome = kvtest::shell(command);
    return outcome.exit == 0 ? outcome.out : "";
}

} // namespace dwarftest

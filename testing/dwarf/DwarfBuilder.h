// A small builder of chip executables with DWARF 2 debug information, for the debugger's tests.
//
// A test describes a hand-assembled program (its code words by address) and, per compilation
// unit, its source files, line rows, functions and their call-frame instructions; the builder
// writes .debug_info, .debug_abbrev, .debug_line, .debug_frame and .debug_aranges for it and an
// executable with one loadable segment per code block, through the kit's own object-file writer.
// Addresses are chip word addresses, as the debugger and the line tables use them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dwarfbuild {

// Little-endian bytes appended field by field.
class Bytes {
public:
    Bytes &u8(unsigned value);
    Bytes &u16(unsigned value);
    Bytes &u32(uint32_t value);
    Bytes &uleb(uint32_t value);
    Bytes &sleb(int32_t value);
    Bytes &str(const std::string &text); // with its NUL
    Bytes &add(const Bytes &other);
    Bytes &put32(size_t at, uint32_t value);
    Bytes &align(size_t to);

    size_t size() const { return data_.size(); }
    const std::string &data() const { return data_; }

private:
    std::string data_;
};

// Call-frame instructions (DWARF 2, section 6.4.2), as the kit numbers its registers: 0-7 AR,
// 8-15 GR, 16 the return address, 17 the CFA.
namespace cfa {
Bytes defCfa(unsigned reg, int32_t offset); // offset taken modulo 2^32
Bytes defCfaOffset(int32_t offset);
Bytes offset(unsigned reg, uint32_t factored);
Bytes registerRule(unsigned reg, unsigned other);
Bytes advance(unsigned delta);
Bytes restore(unsigned reg);
Bytes undefined(unsigned reg);
} // namespace cfa

struct SourceFile {
    std::string name;
    uint32_t directory = 0; // 0 the compilation directory, else an include directory
};

struct LineRow {
    uint32_t address;
    uint32_t file; // 1-based
    int32_t line;
};

struct Function {
    std::string name;
    uint32_t low, high; // [low, high)
    bool hasFrame = true;
    Bytes frameInstructions; // the FDE's instructions
    bool inInfo = true;      // false: described by the unit's own entries instead
};

// A debugging information entry of any tag with attributes of any form; a reference names
// another entry of the same unit by its label.
struct Attr {
    unsigned at;
    unsigned form;
    Bytes value = {};
    int ref = -1; // a label: written as DW_FORM_ref4
};

struct Die {
    unsigned tag;
    std::vector<Attr> attrs = {};
    std::vector<Die> children = {};
    int label = -1;
};

namespace attr {
Attr name(const std::string &text);
Attr data(unsigned at, uint32_t value); // DW_FORM_data4
Attr sdata(unsigned at, int32_t value);
Attr flag(unsigned at, bool value = true);
Attr addr(unsigned at, uint32_t value);
Attr ref(unsigned at, int label);
Attr block(unsigned at, const Bytes &expression); // DW_FORM_block1
} // namespace attr

struct Unit {
    std::string name;
    std::string compDir;
    std::vector<std::string> includeDirs;
    std::vector<SourceFile> files;
    std::vector<LineRow> rows; // one sequence, in address order
    uint32_t sequenceEnd = 0;  // the end-of-sequence address
    std::vector<Function> functions;
    bool inAranges = true;
    uint32_t language = 0;      // DW_AT_language of the unit when nonzero
    std::vector<Die> dies = {}; // further top-level entries, after the functions
};

struct CodeBlock {
    uint32_t address;
    std::vector<uint32_t> words;
};

struct Program {
    uint32_t entry = 0;
    std::vector<CodeBlock> code;
    std::vector<Unit> units;
    Bytes cieInstructions; // the CIE's initial instructions
    int32_t dataAlign = 1;
    bool withDebugInfo = true;
};

// Writes the executable with its debug sections.
void writeProgram(const std::string &path, const Program &program);

} // namespace dwarfbuild

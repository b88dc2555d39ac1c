// Writes the assembler module dwarf_ct (dwarf_ct.asm in the kit's include directory), which the
// compiler's debug text imports: one named constant per DWARF 2 code that kvdump has a name for
// (tags, attributes, forms, call-frame instructions), the DWARF 2 codes of the compiler's text
// that kvdump does not name (location operations, languages, identifier cases, accessibility,
// virtuality; DWARF 2, section 7), and the debugger's register numbering of the call-frame and
// location rules.

#include "tools/dump/DwarfNames.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>

namespace {

bool named(const char *name) {
    return name && std::strncmp(name, "DW_", 3) == 0 && std::strcmp(name, "DW_TAG_user") != 0 &&
           std::strcmp(name, "DW_AT_user") != 0;
}

// DWARF 2 codes kvdump has no names for, by family.
struct Code {
    const char *name;
    unsigned value;
};
constexpr Code kOperations[] = {
    {"addr", 0x03},    {"deref", 0x06},       {"const1u", 0x08},    {"const1s", 0x09},
    {"const2u", 0x0a}, {"const2s", 0x0b},     {"const4u", 0x0c},    {"const4s", 0x0d},
    {"const8u", 0x0e}, {"const8s", 0x0f},     {"constu", 0x10},     {"consts", 0x11},
    {"dup", 0x12},     {"drop", 0x13},        {"over", 0x14},       {"pick", 0x15},
    {"swap", 0x16},    {"rot", 0x17},         {"xderef", 0x18},     {"abs", 0x19},
    {"and", 0x1a},     {"div", 0x1b},         {"minus", 0x1c},      {"mod", 0x1d},
    {"mul", 0x1e},     {"neg", 0x1f},         {"not", 0x20},        {"or", 0x21},
    {"plus", 0x22},    {"plus_uconst", 0x23}, {"shl", 0x24},        {"shr", 0x25},
    {"shra", 0x26},    {"xor", 0x27},         {"bra", 0x28},        {"eq", 0x29},
    {"ge", 0x2a},      {"gt", 0x2b},          {"le", 0x2c},         {"lt", 0x2d},
    {"ne", 0x2e},      {"skip", 0x2f},        {"regx", 0x90},       {"fbreg", 0x91},
    {"bregx", 0x92},   {"piece", 0x93},       {"deref_size", 0x94}, {"xderef_size", 0x95},
    {"nop", 0x96},
};
constexpr Code kLanguages[] = {
    {"C89", 1},     {"C", 2},         {"Ada83", 3},     {"C_plus_plus", 4}, {"Cobol74", 5},
    {"Cobol85", 6}, {"Fortran77", 7}, {"Fortran90", 8}, {"Pascal83", 9},    {"Modula2", 10},
};
constexpr Code kCases[] = {
    {"case_sensitive", 0}, {"up_case", 1}, {"down_case", 2}, {"case_insensitive", 3}};
constexpr Code kAccess[] = {{"public", 1}, {"protected", 2}, {"private", 3}};
constexpr Code kVirtuality[] = {{"none", 0}, {"virtual", 1}, {"pure_virtual", 2}};

template <size_t N> void family(std::ostream &out, const char *prefix, const Code (&codes)[N]) {
    for (const Code &c : codes)
        out << "const " << prefix << c.name << " = " << c.value << ";\n";
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::cerr << "usage: MakeDwarfConstants OUTPUT\n";
        return 1;
    }
    std::ofstream out(argv[1], std::ios::binary);
    out << "// DWARF 2 constants for kvasm: generated from kvdump's DWARF names and the "
           "debugger's\n"
           "// register numbering; do not edit.\n";
    for (uint32_t code = 0; code < 0x10000; ++code) {
        if (named(GetSymbolicTag(static_cast<uint16_t>(code))))
            out << "const " << GetSymbolicTag(static_cast<uint16_t>(code)) << " = " << code
                << ";\n";
    }
    for (uint32_t code = 0; code < 0x10000; ++code)
        if (named(GetSymbolicAttr(static_cast<uint16_t>(code))))
            out << "const " << GetSymbolicAttr(static_cast<uint16_t>(code)) << " = " << code
                << ";\n";
    for (uint32_t code = 0; code < 0x100; ++code)
        if (named(GetSymbolicForm(static_cast<uint16_t>(code))))
            out << "const " << GetSymbolicForm(static_cast<uint16_t>(code)) << " = " << code
                << ";\n";
    for (unsigned high = 1; high < 4; ++high)
        out << "const " << dw_cfa_base[high] << " = " << (high << 6) << ";\n";
    for (unsigned low = 0; low < 64; ++low)
        if (named(dw_cfa_extended[low]))
            out << "const " << dw_cfa_extended[low] << " = " << low << ";\n";
    family(out, "DW_OP_", kOperations);
    for (const char *kind : {"lit", "reg", "breg"})
        for (unsigned n = 0; n < 32; ++n)
            out << "const DW_OP_" << kind << n << " = "
                << (std::strcmp(kind, "lit") == 0   ? 0x30
                    : std::strcmp(kind, "reg") == 0 ? 0x50
                                                    : 0x70) +
                       n
                << ";\n";
    family(out, "DW_LANG_", kLanguages);
    family(out, "DW_ID_", kCases);
    family(out, "DW_ACCESS_", kAccess);
    family(out, "DW_VIRTUALITY_", kVirtuality);
    for (unsigned i = 0; i < 8; ++i)
        out << "const DW_FRAME_AR" << i << " = " << i << ";\n";
    for (unsigned i = 0; i < 8; ++i)
        out << "const DW_FRAME_GR" << i << " = " << 8 + i << ";\n";
    out << "const DW_FRAME_FP = 6;\nconst DW_FRAME_SP = 7;\nconst DW_FRAME_RA_COL = 16;\n"
           "const DW_LOCREG_AR6 = 6;\n";
    out.close();
    if (!out) {
        std::cerr << "MakeDwarfConstants: cannot write " << argv[1] << "\n";
        std::remove(argv[1]);
        return 1;
    }
    return 0;
}

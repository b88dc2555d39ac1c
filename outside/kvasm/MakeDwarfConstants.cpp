// Writes the assembler module dwarf_ct (dwarf_ct.asm in the kit's include directory), which the
// compiler's debug text imports: one named constant per DWARF 2 code that kvdump has a name for
// (tags, attributes, forms, call-frame instructions), and the debugger's register numbering of
// the call-frame and location rules.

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

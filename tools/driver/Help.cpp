// kvcc's banner, usage lines and list of options.
#include "tools/driver/SWDriver.h"

namespace kvcc {

namespace {

// The option list; the last line has no line end.
const char *const optionList[] = {
    "List of available options:",
    "Miscellaneous options:",
    "   -help,-h,-?         print out this help.",
    "   -Skeeptemps[=<>],",
    "   -Stmp[=<>]          do not delete intermediate files,",
    "                       keep them at . or [specified location].",
    "   -Snoexec            do not execute constructed commands",
    "                       but rather print them to stdout.",
    "   -Snolink,-Sc        compile only (to object files).",
    "   -Snoasmpp           do not preprocess input assembler files.",
    "   -Ssyntax            check for syntax errors only",
    "                       (do not create any files).",
    "Code Generation options:",
    "   -g                  generate and keep debug info.",
    "   -O0                 low optimization.",
    "   -O1                 medium optimization.",
    "   -O2                 high optimization.",
    "   -Ox                 do not use optimizing compiler.",
    "   -2103               generate code for KV2103.",
    "   -2104               generate code for KV2104.",
    "   -kvc3               generate code suitable for both KV2105(KV2106) and system on chip. "
    "(should not be perepherals-dependent code)",
    "   -2105               generate code for KV2105(KV2106).",
    "   -soc                generate code for system on chip.",
    "   -kvc4               generate code for KV2107.",
    "   -B                  disable KV2103 silicon bugs correction.",
    "Preprocessor options:",
    "   -I<>                specify include directory.",
    "   -L<>                specify libraries path.",
    "   -X<>                set frontend option.",
    "   -D<>                define macro.",
    "   -U<>                undefine macro.",
    "   -T                  differ identifiers by 8 first symbols.",
    "   -C                  do not delete comments.",
    "Output files:",
    "   -l<>                specify assembler listing file.",
    "   -x<>                specify assembler cross-reference file.",
    "   -o<>                specify output file name.",
    "   -c<>                specify linker configuration file.",
    "   -m<>                generate map file.",
    "   -@<>                specify linker command file.",
    "About other available options:",
    " -heap -stack -start -addr -asm -abs -rel -elf -rom",
    " -full_names -kv2ms, etc. see the manuals.",
};

} // namespace

void SWDriver::showShortHeader(bool withUsage) {
    out_ << "Compiler Driver, Version 3.1 for Arventa Korvane\n"
         << "built on " << __DATE__ << "\n"
         << "Copyright (c) Arventa. All rights reserved.\n";
    if (withUsage)
        out_ << "usage: kvcc [options] files...\n"
             << "       kvcc -help  lists the options.\n";
}

void SWDriver::showKnowns() {
    showShortHeader(false);
    const size_t count = std::size(optionList);
    for (size_t i = 0; i < count; ++i)
        out_ << optionList[i] << (i + 1 < count ? "\n" : "");
}

} // namespace kvcc

// kvdump: prints chip object files, executables and libraries, or decodes one instruction value.
//
// Exit status: 0 when every file was printed; 1 for a wrong command line, for a failure that
// ends the run, and when any file or library member could not be opened or read (the others are
// still printed).

#include "tools/dump/MDump.h"
#include "tools/dump/MFileList.h"

#include <iostream>

namespace {

void usage() {
    std::cerr << "ELF object/executive file decoder/disassembler v1.13\n"
              << "\nUsage: kvdump [options] files\n"
              << "Options:" << '\n'
              << "-h \tomit header\n"
              << "-e \tomit elf header\n"
              << "-p \tomit program segment header table\n"
              << "-s \tomit section header table\n"
              << "-d \tdon't dump section contents\n"
              << "-l \tdisplay link as offsets\n"
              << "-a \tdisplay address in words\n"
              << "-b \tdisplay address in bytes\n"
              << "-f \tomit file contents in library\n"
              << "-w \tdisplay DWARF section as bytes\n"
              << "-#<hexadecimal code> decode number\n";
}

} // namespace

int main(int argc, char **argv) {
    std::ios::sync_with_stdio(false);
    try {
        MFileList files(argc, argv);
        return runDump(files, std::cout, std::cerr);
    } catch (const Elf_error_dump_usage &) {
        std::cout.flush();
        usage();
    } catch (...) {
        std::cout.flush();
        std::cerr << "kvdump :: Uknown internal error" << '\n';
    }
    return 1;
}

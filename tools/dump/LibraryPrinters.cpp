// The header, symbol table and element table of a library container.

#include "tools/dump/MDump.h"

#include "tools/dump/MGlobal.h"
#include "tools/objfile/ElfFile.h"

#include <ctime>
#include <ostream>

using std::dec;
using std::hex;

void MDump::process_lhdr(ELF_FILE *file) {
    const Elf32_Lhdr &h = *file->GetLhdr();
    out << "LIB Header\n"
        << "Identification bytes:\n"
        << "File class: \t" << MGlobal::Ehdr::Class(h.lh_ident[EI_CLASS]) << '\n'
        << "Data encoding: \t" << MGlobal::Ehdr::Data(h.lh_ident[EI_DATA]) << '\n'
        << "ELF version: \t" << MGlobal::Ehdr::Version(h.lh_ident[EI_VERSION]) << '\n'
        << '\n'
        << "Headers Table offset:\t\t\t0x" << hex << h.lh_offset << '\n'
        << "Number of library elements\t\t" << dec << h.lh_num << '\n'
        << "Library elements header size: \t\t0x" << hex << h.lh_entsize << '\n'
        << "Index of special symbol element: \t0x" << hex << h.lh_symndx << '\n'
        << "Index of special string element: \t0x" << hex << h.lh_strndx << '\n';
}

void MDump::process_libsym(ELF_FILE *file) {
    out << "\nSymbol Table of library";
    if (file->LibHdrSize() == 0) {
        out << " not exist\n";
        return;
    }
    out << '\n';
    const int count = file->LibSymSize();
    const Elf32_LibSym *symbols = count ? file->GetLibSym() : nullptr;
    for (int i = 0; i < count; ++i)
        out << "Index: " << dec << symbols[i].ls_elem << " Name: " << symbols[i].ls_namep << '\n';
    out << "End of symbol table\n\n";
}

void MDump::process_libmemhdr(ELF_FILE *file) {
    const Elf32_MemHdr *elements = file->GetMemHdr();
    if (!elements) {
        out << "\nNo members in library\n";
        return;
    }
    const Elf32_Lhdr &h = *file->GetLhdr();
    for (unsigned i = 0; i < h.lh_num; ++i) {
        const Elf32_MemHdr &e = elements[i];
        if (i == h.lh_strndx)
            out << "String table element";
        else if (i == h.lh_symndx)
            out << "Symbol table element";
        else
            out << e.mh_namep;
        out << " , Offset: " << e.mh_offset << ", Size: " << e.mh_size << ", Mode: 0x" << hex
            << e.mh_mode << ", Date: ";
        const std::time_t date = e.mh_date;
        const char *text = std::ctime(&date);
        out << (text ? text : "\n");
    }
}

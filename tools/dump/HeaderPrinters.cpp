// The ELF header, the program header table and the section header table.

#include "tools/dump/MDump.h"

#include "tools/dump/MGlobal.h"
#include "tools/objfile/Elf.h"

#include <ostream>

using std::dec;
using std::hex;

void MDump::process_ehdr(ELF *elf) {
    const Elf32_Ehdr &h = *elf->GetEhdr();
    out << "ELF Header:\n"
        << "Identification bytes:\n"
        << "File class: \t" << MGlobal::Ehdr::Class(h.e_ident[EI_CLASS]) << '\n'
        << "Data encoding: \t" << MGlobal::Ehdr::Data(h.e_ident[EI_DATA]) << '\n'
        << "ELF version: \t" << MGlobal::Ehdr::Version(h.e_ident[EI_VERSION]) << '\n'
        << '\n'
        << "File type: \t" << MGlobal::Ehdr::Type(h.e_type) << '\n'
        << "Target machine:\t" << MGlobal::Ehdr::Machine(h.e_machine) << '\n'
        << "ELF version: \t" << MGlobal::Ehdr::Version(h.e_version) << '\n'
        << '\n'
        << "Entry address: \t\t\t\t0x" << hex << h.e_entry << '\n'
        << "Program Segment Header Table offset:\t0x" << hex << h.e_phoff << '\n'
        << "Section Header Table offset: \t\t0x" << hex << h.e_shoff << '\n'
        << "User define flags: \t\t\t0x" << hex << h.e_flags << '\n'
        << "ELF header size: \t\t\t0x" << hex << h.e_ehsize << '\n'
        << "Program Segment Header size: \t\t0x" << hex << h.e_phentsize << '\n'
        << "Number of Program Segments: \t\t" << dec << h.e_phnum << '\n'
        << "Section Header size: \t\t\t0x" << hex << h.e_shentsize << '\n'
        << "Number of Sections: \t\t\t" << dec << h.e_shnum << '\n'
        << "Index of .shstrtab sections: \t\t" << dec << h.e_shstrndx << '\n';
}

void MDump::process_phdr(ELF *elf) {
    const unsigned count = elf->GetEhdr()->e_phnum;
    if (count == 0)
        return;
    const Elf32_Phdr *table;
    try {
        table = elf->GetPhdr();
    } catch (const ELF_ERROR_EXIST &) {
        return;
    }
    for (unsigned i = 0; i < count; ++i) {
        const Elf32_Phdr &p = table[i];
        out << '\n'
            << "Program Segment " << dec << i << '\n'
            << "-----------------------------------" << '\n'
            << "Type: \t" << MGlobal::Phdr::Type(p.p_type) << '\n'
            << "File offset: \t\t0x" << hex << p.p_offset << '\n'
            << "Begin virtual address: \t0x" << hex << p.p_vaddr << '\n'
            << "Begin physical address:\t0x" << hex << p.p_paddr << '\n'
            << "Size in file: \t\t0x" << hex << p.p_filesz << '\n'
            << "Size in memory:\t\t0x" << hex << p.p_memsz << '\n'
            << "Segment flags: \t\t0x" << hex << p.p_flags << '\n'
            << "Aligment: \t\t" << dec << p.p_align << '\n';
    }
}

void MDump::process_shdr(ELF *elf) {
    for (ELF_SCN *scn = elf->NextScn(nullptr); scn; scn = elf->NextScn(scn)) {
        const Elf32_Shdr &s = scn->Shdr;
        out << '\n' << "Section: ";
        if (MGlobal::link) {
            if (const char *name = scn->GetName())
                out << name;
        } else {
            out << hex << s.sh_name;
        }
        out << " index:" << scn->Index << '\n' << "-----------------------------" << '\n';
        if (const char *type = MGlobal::Shdr::Type(s.sh_type))
            out << "Type: \t" << type;
        else
            out << "Type: invalid: " << dec << s.sh_type;
        out << '\n' << "Flags: \t";
        if (s.sh_flags & SHF_WRITE)
            out << MGlobal::Shdr::FlagWrite << ' ';
        if (s.sh_flags & SHF_ALLOC)
            out << MGlobal::Shdr::FlagAlloc << ' ';
        if (s.sh_flags & SHF_EXECINSTR)
            out << MGlobal::Shdr::FlagExec;
        out << '\n'
            << "Load address: \t0x" << hex << s.sh_addr << '\n'
            << "Offset in file:\t0x" << hex << s.sh_offset << '\n'
            << "Size: \t\t0x" << hex << s.sh_size << '\n'
            << "Link: \t\t" << dec << s.sh_link << '\n'
            << "Info: \t\t" << dec << s.sh_info << '\n'
            << "Align address: \t" << dec << s.sh_addralign << '\n'
            << "Entity size: \t" << dec << s.sh_entsize << '\n';
    }
}

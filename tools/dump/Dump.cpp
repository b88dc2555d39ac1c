// kvdump's main loop: every named file, every member of a library, and one image at a time.

#include "tools/dump/MDump.h"

#include "isa/Decoder.h"
#include "tools/dump/MFileList.h"
#include "tools/dump/MGlobal.h"
#include "tools/objfile/ElfFile.h"

#include <memory>
#include <ostream>

namespace {

void reportFailure(std::ostream &out, std::ostream &err, const char *name, const ELF_ERROR &error) {
    out.flush(); // keep the listing and the message in order on a shared terminal
    err << "Error in file " << name << "\n" << error << "\n";
}

} // namespace

int runDump(MFileList &files, std::ostream &out, std::ostream &err) {
    try {
        if (MGlobal::mode) {
            decodeSingle(MGlobal::toDecode, out);
            return 0;
        }
        MDump dump(&files, out, err);
        dump.run();
        return dump.failed() ? 1 : 0;
    } catch (const ELF_ERROR &error) {
        out.flush();
        err << "Error from ELF library\n" << error;
    }
    return 1;
}

void decodeSingle(unsigned long long value, std::ostream &out) {
    char text[mnmBufferSize];
    const uint32_t word = static_cast<uint32_t>(value);
    const uint32_t next = static_cast<uint32_t>(value >> 32);
    const int words = mnmPut(text, word, next, MGlobal::kv2105);
    out << text << '\n';
    if (words != 2) {
        mnmPut(text, next, 0, MGlobal::kv2105);
        out << text << '\n';
    }
}

void MDump::run() {
    while (const char *name = files->nextname()) {
        // A relocation section without a symbol table changes the listing of its own file only.
        MGlobal::link = MGlobal::linkOption;
        try {
            ELF_FILE file(name, ELF_CMD_READ);
            switch (file.Kind()) {
            case 1:
                showfile(file.NextElf(nullptr));
                break;
            case 2:
                showlibrary(&file, name);
                break;
            default:
                out << "Unknown file type: " << name << '\n';
                break;
            }
        } catch (const ELF_ERROR &error) {
            reportFailure(out, err, name, error);
            anyFailed = true;
        }
    }
}

void MDump::showlibrary(ELF_FILE *file, const char *name) {
    if (MGlobal::headshow)
        out << "\n---------------------------\nLibrary: " << name << "\n\n";
    process_lhdr(file);
    process_libsym(file);
    process_libmemhdr(file);
    if (MGlobal::fileshow)
        for (ELF *member = file->NextElf(nullptr); member; member = file->NextElf(member))
            showfile(member);
    if (MGlobal::headshow)
        out << "\n---------------------------\nEnd of Library: " << name << "\n\n";
}

void MDump::showfile(ELF *elf) {
    MGlobal::DwarfBad = 0;
    try {
        if (elf->Kind() != 1)
            out << "Not a ELF file\n ";
        if (MGlobal::headshow)
            out << "\n---------------------------\nFile: " << elf->GetName() << "\n\n";
        const Elf32_Ehdr *ehdr = elf->GetEhdr();
        const uint16_t machine = ehdr->e_machine;
        MGlobal::kv2105 = machine == EM_KV_CORE3 || machine == EM_KV_GEN2 || machine == EM_KV_SOC;
        switch (MGlobal::ForceAddrWord) {
        case 0:
            MGlobal::AddrWord = ehdr->e_type == ET_EXEC;
            break;
        case 1:
            MGlobal::AddrWord = 0;
            break;
        case 2:
            MGlobal::AddrWord = 1;
            break;
        default:
            throw ELF_ERROR_INTERNAL("Invalid 'ForceAddrWord' in MDump::run");
        }
        if (MGlobal::Ehdr::show)
            process_ehdr(elf);
        if (MGlobal::Phdr::show)
            process_phdr(elf);
        if (MGlobal::Shdr::show)
            process_shdr(elf);
        if (MGlobal::dumpshow)
            for (ELF_SCN *scn = elf->NextScn(nullptr); scn; scn = elf->NextScn(scn)) {
                process_section(elf, scn);
                // A listed section's copy is freed, so that the image's sections are not all
                // held at once; another listing that needs it reads it again. The DWARF reader
                // points into its sections, and string tables stay for the names they hold.
                if (scn->Shdr.sh_type != SHT_STRTAB && !debugHolds(scn))
                    scn->ReleaseData();
            }
    } catch (const ELF_ERROR &error) {
        reportFailure(out, err, elf->GetName(), error);
        anyFailed = true;
    }
    release_debug();
}

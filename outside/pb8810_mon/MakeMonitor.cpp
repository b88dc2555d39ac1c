// Writes pb8810_mon.abs, the image of the resident monitor that the board plug-in loads onto
// the board: one segment in the monitor's memory whose first words are the monitor's signature,
// by which the simulated board's loader starts its firmware monitor.
#include "outside/pb8810_mon/Monitor.h"
#include "tools/objfile/Elf.h"

#include <cstdio>
#include <vector>

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fputs("usage: pb8810_mon_image OUTPUT\n", stderr);
        return 1;
    }
    using pb8810::MonitorLayout;
    try {
        const std::vector<uint32_t> words = {MonitorLayout::kSignature[0],
                                             MonitorLayout::kSignature[1], MonitorLayout::kVersion,
                                             MonitorLayout::kBlockSize};
        ELF elf(argv[1], ELF_CMD_WRITE);
        Elf32_Ehdr *ehdr = elf.NewEhdr(EM_KV_GEN2);
        ehdr->e_type = ET_EXEC;
        ehdr->e_entry = MonitorLayout::kMemoryStart;
        Elf32_Phdr *phdr = elf.NewPhdr(1);
        ELF_SCN *scn = elf.NewScn();
        scn->Shdr.sh_type = SHT_PROGBITS;
        scn->Shdr.sh_flags = ELF::sectionFlagsFromName(".text");
        scn->Shdr.sh_addr = MonitorLayout::kMemoryStart;
        const Elf32_Word bytes = Elf32_Word(words.size() * 4);
        scn->NewData()->Assign(words.data(), bytes, ELF_T_WORD, 4);
        scn->AttachName(".text");
        phdr[0] = Elf32_Phdr{
            PT_LOAD, 0, MonitorLayout::kMemoryStart, MonitorLayout::kMemoryStart, bytes, bytes,
            5,       4};
        elf.Update(ELF_CMD_NULL);
        phdr[0].p_offset = scn->Shdr.sh_offset;
        elf.Update(ELF_CMD_WRITE);
    } catch (const ELF_ERROR &e) {
        std::fprintf(stderr, "pb8810_mon_image: %s\n", e.Message().c_str());
        return 1;
    }
    return 0;
}

// Writes the board's sum.abs: kvrun's example program (it adds 1 to 10 and returns 55) placed
// where the board's loader takes programs, above the first 512 words of internal memory, and
// marked for the board's chip (0xFA32).
//
// The start-up code sets the stack pointer and calls main; the call returns six words after the
// entry point, where the board's exit stub puts gr0 into mailbox 0. Every jump has three delay
// slots: the rest of its word pair and the next pair.
#include "tools/objfile/Elf.h"

#include <cstdio>
#include <vector>

namespace {

constexpr uint32_t kEntry = 0x1000;
constexpr uint32_t kMain = 0x1100;

const std::vector<uint32_t> kStartWords = {
    0x41C00000, 0x00008000, // ar7 = 00008000 set
    0x4A270000, kMain,      // call main
    0x50100000,             // nul (delay slot)
    0x50100000,             // nul (delay slot); main returns to the next word
};

const std::vector<uint32_t> kMainWords = {
    0x44400000, 0x0000000A,             // gr1 = 0000000a set
    0x44000000, 0x00000000,             // gr0 = 00000000 set
    0x50106C08,                         // loop: nul with gr0 = gr0 + gr1 noflags
    0x5010E841,                         // nul with gr1 = gr1 - 1
    0x48260000, kMain + 4,              // if <>0 goto loop
    0x50100000, 0x50100000,             // delay slots
    0x03F70000,                         // return
    0x50100000, 0x50100000, 0x50100000, // delay slots
};

void segment(ELF &elf, Elf32_Phdr &phdr, ELF_SCN *&scn, const char *name, uint32_t address,
             const std::vector<uint32_t> &words) {
    scn = elf.NewScn();
    scn->Shdr.sh_type = SHT_PROGBITS;
    scn->Shdr.sh_flags = ELF::sectionFlagsFromName(".text");
    scn->Shdr.sh_addr = address;
    scn->NewData()->Assign(words.data(), Elf32_Word(words.size() * 4), ELF_T_WORD, 4);
    scn->AttachName(name);
    const Elf32_Word bytes = Elf32_Word(words.size() * 4);
    phdr = Elf32_Phdr{PT_LOAD, 0, address, address, bytes, bytes, 5, 4};
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fputs("usage: pb8810_example_sum OUTPUT\n", stderr);
        return 1;
    }
    try {
        ELF elf(argv[1], ELF_CMD_WRITE);
        Elf32_Ehdr *ehdr = elf.NewEhdr(EM_KV_GEN2);
        ehdr->e_type = ET_EXEC;
        ehdr->e_entry = kEntry;
        Elf32_Phdr *phdr = elf.NewPhdr(2);
        ELF_SCN *start, *main;
        segment(elf, phdr[0], start, ".text", kEntry, kStartWords);
        segment(elf, phdr[1], main, ".text.main", kMain, kMainWords);
        elf.Update(ELF_CMD_NULL);
        phdr[0].p_offset = start->Shdr.sh_offset;
        phdr[1].p_offset = main->Shdr.sh_offset;
        elf.Update(ELF_CMD_WRITE);
    } catch (const ELF_ERROR &e) {
        std::fprintf(stderr, "pb8810_example_sum: %s\n", e.Message().c_str());
        return 1;
    }
    return 0;
}

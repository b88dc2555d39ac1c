// Writes sum.abs, the demo program: it adds the numbers 1 to 10 and returns 55.
//
// The start-up code sets the stack pointer and calls main; the call returns six words after the
// entry point, where kvrun's end-of-program breakpoint (or the board's exit stub, which puts gr0
// into mailbox 0) stops the run and takes the result from gr0. Every jump has three delay slots:
// the rest of its word pair and the next pair.
//
// "--board" places the program where the board's loader takes programs, above the first 512
// words of internal memory, and marks it for the board's chip (0xFA32); without it the program
// is kvrun's, for the first-generation chip.
#include "tools/objfile/Elf.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

struct Placement {
    Elf32_Half machine;
    uint32_t entry;
    uint32_t main;
};

constexpr Placement kKvrun = {EM_KV_GEN1, 0x100, 0x200};
constexpr Placement kBoard = {EM_KV_GEN2, 0x1000, 0x1100};

std::vector<uint32_t> startWords(const Placement &at) {
    return {
        0x41C00000, 0x00008000, // ar7 = 00008000 set
        0x4A270000, at.main,    // call main
        0x50100000,             // nul (delay slot)
        0x50100000,             // nul (delay slot); main returns to the next word
    };
}

std::vector<uint32_t> mainWords(const Placement &at) {
    return {
        0x44400000, 0x0000000A,              // gr1 = 0000000a set
        0x44000000, 0x00000000,              // gr0 = 00000000 set
        0x50106C08,                          // loop: nul with gr0 = gr0 + gr1 noflags
        0x5010E841,                          // nul with gr1 = gr1 - 1
        0x48260000, at.main + 4,             // if <>0 goto loop
        0x50100000, 0x50100000,              // delay slots
        0x03F70000,                          // return
        0x50100000, 0x50100000,  0x50100000, // delay slots
    };
}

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
    const bool board = argc == 3 && std::strcmp(argv[1], "--board") == 0;
    if (argc != 2 && !board) {
        std::fputs("usage: kvrun_example_sum [--board] OUTPUT\n", stderr);
        return 1;
    }
    const Placement &at = board ? kBoard : kKvrun;
    try {
        ELF elf(argv[argc - 1], ELF_CMD_WRITE);
        Elf32_Ehdr *ehdr = elf.NewEhdr(at.machine);
        ehdr->e_type = ET_EXEC;
        ehdr->e_entry = at.entry;
        Elf32_Phdr *phdr = elf.NewPhdr(2);
        ELF_SCN *start, *main;
        segment(elf, phdr[0], start, ".text", at.entry, startWords(at));
        segment(elf, phdr[1], main, ".text.main", at.main, mainWords(at));
        elf.Update(ELF_CMD_NULL);
        phdr[0].p_offset = start->Shdr.sh_offset;
        phdr[1].p_offset = main->Shdr.sh_offset;
        elf.Update(ELF_CMD_WRITE);
    } catch (const ELF_ERROR &e) {
        std::fprintf(stderr, "kvrun_example_sum: %s\n", e.Message().c_str());
        return 1;
    }
    return 0;
}

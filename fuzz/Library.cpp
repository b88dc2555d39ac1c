// Fuzz target: a library container listed (header, element table, symbol table and its
// look-up) and each member read in memory.

#include "fuzz/Memory.h"
#include "fuzz/Walk.h"
#include "tools/objfile/ElfFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static kvfuzz::MemoryFile file;
    const char *name = file.hold(data, size);
    try {
        ELF_FILE library(name, ELF_CMD_READ);
        if (library.Kind() == 2) {
            library.GetLhdr();
            library.LibHdrSize();
            library.GetMemHdr();
            Elf32_LibSym *symbols = library.GetLibSym();
            for (int i = 0; symbols && i < library.LibSymSize(); ++i)
                if (symbols[i].ls_namep)
                    library.SearchSymbol(symbols[i].ls_namep);
        }
        for (ELF *member = library.NextElf(nullptr); member; member = library.NextElf(member))
            try {
                kvfuzz::walkImage(*member);
            } catch (const ELF_ERROR &) {
                // A damaged member leaves the others readable.
            }
    } catch (const ELF_ERROR &) {
    }
    return 0;
}

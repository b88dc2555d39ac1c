// Fuzz target: an ELF image opened from bytes, every section, symbol and relocation read.

#include "fuzz/Memory.h"
#include "fuzz/Walk.h"
#include "tools/objfile/Elf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::stringstream stream = kvfuzz::streamOf(data, size);
    try {
        ELF elf(&stream, "fuzz.elf", 0, ELF_CMD_READ, nullptr);
        kvfuzz::walkImage(elf);
    } catch (const ELF_ERROR &) {
    }
    return 0;
}

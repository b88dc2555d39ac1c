// A string table being built for a new image: offset 0 is the empty name, every other name is
// appended once per call with its terminating zero.
#pragma once

#include "tools/objfile/ElfTypes.h"

#include <string>

struct ElfStringTable {
    std::string bytes{'\0'};

    // The offset of `text` in the table; the empty name is offset 0.
    Elf32_Word add(const std::string &text) {
        if (text.empty())
            return 0;
        const Elf32_Word at = static_cast<Elf32_Word>(bytes.size());
        bytes += text;
        bytes += '\0';
        return at;
    }
};

// The identification bytes of an image or a library header as they are written.
//
// An ELF image and a library start alike: four magic bytes, then class, encoding and version.
// Only 32-bit files are written; an unset encoding or version takes its default.
#pragma once

#include "tools/objfile/ElfError.h"
#include "tools/objfile/ElfTypes.h"

// Checks the class and version of `ident`, fills in the defaults and stamps 0x7F and the three
// letters of `magic` ("ELF" or "LIB").
inline void PrepareIdent(unsigned char *ident, const char (&magic)[4]) {
    if (ident[EI_CLASS] == ELFCLASS64)
        throw ELF_ERROR_TYPE("Elf error - unimplemented class 64 bit");
    if (ident[EI_CLASS] != ELFCLASS32)
        throw ELF_ERROR_TYPE("Elf error - unknown class");
    if (ident[EI_DATA] == ELFDATANONE)
        ident[EI_DATA] = ELFDATA2LSB;
    if (ident[EI_VERSION] > EV_CURRENT)
        throw ELF_ERROR_TYPE("Elf error - unknown version");
    if (ident[EI_VERSION] == EV_NONE)
        ident[EI_VERSION] = EV_CURRENT;
    ident[EI_MAG0] = 0x7F;
    ident[EI_MAG1] = static_cast<unsigned char>(magic[0]);
    ident[EI_MAG2] = static_cast<unsigned char>(magic[1]);
    ident[EI_MAG3] = static_cast<unsigned char>(magic[2]);
}

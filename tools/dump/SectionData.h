// The bytes of a section as the printers read them.
//
// A section read from a file has one data buffer, loaded on first use; a section without bytes
// (no bits, or a buffer never filled) reads as empty. The printers never index past `size`.

#pragma once

#include "tools/objfile/Elf.h"

#include <cstring>

struct SectionBytes {
    const unsigned char *data = nullptr;
    uint32_t size = 0;
    Elf_Type type = ELF_T_NONE;

    SectionBytes() = default;
    explicit SectionBytes(ELF_SCN *scn) {
        if (ELF_DATA *buffer = scn->GetData(nullptr); buffer && buffer->Buffer) {
            data = buffer->Buffer;
            size = buffer->Size;
            type = buffer->Type;
        }
    }

    // The 32-bit word at byte `offset` as stored (host order); offset + 4 <= size.
    uint32_t word(uint32_t offset) const {
        uint32_t value;
        std::memcpy(&value, data + offset, 4);
        return value;
    }

    // Record `index` of `Record`s; index < size / sizeof(Record).
    template <typename Record> Record record(uint32_t index) const {
        Record value;
        std::memcpy(&value, data + uint64_t(index) * sizeof(Record), sizeof(Record));
        return value;
    }
};

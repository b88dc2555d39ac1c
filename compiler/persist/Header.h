// The used fields of an object file's header, read and written through the typed streams in
// the order of HeaderFields.def.
#pragma once

#include "compiler/persist/OIStream.h"
#include "compiler/persist/OOStream.h"

#include <cstdint>

namespace OFILE {

struct OFileHeader {
    static constexpr uint32_t size = 100;
    static constexpr uint32_t usedSize = 32;

    uint8_t processorId[4] = {};
    int32_t formatVersion = 0;
    int32_t userVersion = 0;
    int32_t dirOffset = 0;
    int32_t dirLength = 0;
    int32_t rootId = 0;
    int32_t fileLength = 0;
    uint8_t signature[4] = {};

    void read(OIStream &in) {
#define OFILE_HEADER_FIELD(kind, field) read##kind(in, field);
#include "compiler/persist/HeaderFields.def"
#undef OFILE_HEADER_FIELD
    }
    // The whole 100 bytes.
    void write(OOStream &out) const {
#define OFILE_HEADER_FIELD(kind, field) write##kind(out, field);
#include "compiler/persist/HeaderFields.def"
#undef OFILE_HEADER_FIELD
        for (uint32_t i = usedSize; i < size; i += 4)
            out.writeLong(0);
    }

private:
    static void readRaw(OIStream &in, uint8_t (&bytes)[4]) { in.readBytes(bytes, 4); }
    static void readLong(OIStream &in, int32_t &value) { value = in.readLong(); }
    static void writeRaw(OOStream &out, const uint8_t (&bytes)[4]) { out.writeBytes(bytes, 4); }
    static void writeLong(OOStream &out, int32_t value) { out.writeLong(value); }
};

} // namespace OFILE

#include "tools/dump/dwarf/Leb128.h"

#include "tools/dump/dwarf/DwarfError.h"

namespace Dwarf {

LebScan scan_leb128(const uint8_t *p, const uint8_t *end, unsigned limit, bool is_signed,
                    uint32_t *value, uint32_t *length) {
    uint32_t result = 0;
    uint32_t count = 0;
    uint8_t byte = 0;
    do {
        if (p + count >= end) {
            *value = result;
            *length = count;
            return LebScan::PastEnd;
        }
        byte = p[count];
        if (count < 5)
            result |= static_cast<uint32_t>(byte & 0x7F) << (7 * count);
        ++count;
        if (limit && count == limit && (byte & 0x80)) {
            *value = result;
            *length = count;
            return LebScan::TooLong;
        }
    } while (byte & 0x80);
    // A number that ended within its first four bytes carries its sign in bit 6 of its last.
    if (is_signed && count < 5 && (byte & 0x40))
        result |= ~0u << (7 * count);
    *value = result;
    *length = count;
    return LebScan::Ok;
}

namespace {

uint32_t decode(const uint8_t *p, uint32_t *length, const uint8_t *end, unsigned limit,
                bool is_signed) {
    uint32_t value = 0;
    switch (scan_leb128(p, end, limit, is_signed, &value, length)) {
    case LebScan::Ok:
        return value;
    case LebScan::PastEnd:
        throw Dwarf_Error("leb128 past end of data");
    case LebScan::TooLong:
        break;
    }
    throw Dwarf_Error("leb128 too long");
}

} // namespace

uint32_t decode_u_leb128(const uint8_t *p, uint32_t *length, const uint8_t *end) {
    return decode(p, length, end, 0, false);
}

int32_t decode_s_leb128(const uint8_t *p, uint32_t *length, const uint8_t *end) {
    return static_cast<int32_t>(decode(p, length, end, 0, true));
}

uint32_t decode_leb128_uword(const uint8_t *&p, const uint8_t *end) {
    uint32_t length = 0;
    const uint8_t *start = p;
    try {
        uint32_t value = decode(start, &length, end, 5, false);
        p += length;
        return value;
    } catch (...) {
        p += length;
        throw;
    }
}

int32_t decode_leb128_sword(const uint8_t *&p, const uint8_t *end) {
    uint32_t length = 0;
    const uint8_t *start = p;
    try {
        uint32_t value = decode(start, &length, end, 4, true);
        p += length;
        return static_cast<int32_t>(value);
    } catch (...) {
        p += length;
        throw;
    }
}

int string_valid(const uint8_t *start, const uint8_t *end) {
    for (const uint8_t *p = start; p < end; ++p)
        if (*p == 0)
            return 1;
    return 0;
}

uint32_t encode_leb128_kv(uint32_t value, uint32_t *nbytes, uint8_t *buffer, int size) {
    uint32_t count = 0;
    do {
        if (size <= 0 || count >= static_cast<uint32_t>(size))
            throw Dwarf_Error_Pro_Encode("buffer overflow in encoding leb128 number");
        uint8_t byte = value & 0x7F;
        value >>= 7;
        if (value)
            byte |= 0x80;
        buffer[count++] = byte;
    } while (value);
    *nbytes = count;
    return count;
}

uint32_t encode_signed_leb128_kv(int32_t value, uint32_t *nbytes, uint8_t *buffer, int size) {
    const int32_t fill = value < 0 ? -1 : 0;
    uint32_t count = 0;
    for (;;) {
        if (size <= 0 || count >= static_cast<uint32_t>(size))
            throw Dwarf_Error_Pro_Encode("error encoding leb128 number");
        uint8_t byte = value & 0x7F;
        value >>= 7; // arithmetic on the two's complement value
        bool last = value == fill && ((byte & 0x40) != 0) == (fill != 0);
        buffer[count++] = last ? byte : byte | 0x80;
        if (last)
            break;
    }
    *nbytes = count;
    return count;
}

int get_opc(uint32_t addr_delta, int32_t line_delta) {
    if (addr_delta == 0 && line_delta == 0)
        return -1;
    if (line_delta < -1 || line_delta > 2)
        return -3;
    uint64_t opcode = static_cast<uint64_t>(addr_delta) * 4 + line_delta + 11;
    return opcode > 255 ? -2 : static_cast<int>(opcode);
}

} // namespace Dwarf

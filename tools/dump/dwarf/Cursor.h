// A reading position bounded by the end of its section, unit, entry or block.
//
// The first read that would pass the end marks the cursor failed, moves it to the end and
// yields 0 (or null); every later read yields 0 too. A reader checks `ok()` once per record and
// raises its own failure with its own text. Multi-byte fields are translated from the file's
// byte order with ELF::ToM. A word-sized LEB128 number that is too long raises Dwarf_Error
// "leb128 too long" at once: that is a fault of the number, not of the bounds.
#pragma once

#include <cstddef>
#include <cstdint>

class Dwarf_Cursor {
public:
    Dwarf_Cursor(const uint8_t *pos, const uint8_t *end, uint8_t byteorder)
        : pos_(pos), end_(end), byteorder_(byteorder) {}

    uint8_t u8();
    uint16_t u16();
    uint32_t u32();
    int8_t s8() { return static_cast<int8_t>(u8()); }
    int16_t s16() { return static_cast<int16_t>(u16()); }
    // LEB128 numbers of any length (value of their first 32 bits).
    uint32_t uleb();
    int32_t sleb();
    // LEB128 numbers of at most five (unsigned) or four (signed) bytes.
    uint32_t uleb_word();
    int32_t sleb_word();
    // The NUL-terminated text at the position; null when no zero byte comes before the end.
    const char *cstr();
    // Moves past `count` bytes and returns where they start; null when they pass the end.
    const uint8_t *take(uint64_t count);
    void skip(uint64_t count) { take(count); }

    bool ok() const { return !failed_; }
    const uint8_t *pos() const { return pos_; }
    const uint8_t *end() const { return end_; }
    uint64_t left() const { return static_cast<uint64_t>(end_ - pos_); }
    bool at_end() const { return pos_ >= end_; }
    // The byte at the position without moving; 0 and failed at the end.
    uint8_t peek();

private:
    void fail() {
        failed_ = true;
        pos_ = end_;
    }
    uint32_t leb(unsigned limit, bool is_signed);

    const uint8_t *pos_;
    const uint8_t *end_;
    uint8_t byteorder_;
    bool failed_ = false;
};

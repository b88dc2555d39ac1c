/*
 * Reads numbers, texts and byte runs while keeping the position inside its bounds. Fixed-size
 * reads all go through take(), LEB128 reads through leb() and texts through cstr(), and each of
 * these moves the position only over bytes it has accepted.
 */
#include "tools/dump/dwarf/Cursor.h"

#include "tools/dump/dwarf/DwarfError.h"
#include "tools/dump/dwarf/Leb128.h"
#include "tools/objfile/Elf.h"

#include <cstring>

uint8_t Dwarf_Cursor::peek() {
    // A failed cursor sits at its end, so this test covers earlier failures too.
    if (pos_ >= end_) {
        fail();
        return 0;
    }
    return *pos_;
}

uint8_t Dwarf_Cursor::u8() {
    const uint8_t *p = take(1);
    return p ? *p : 0;
}

uint16_t Dwarf_Cursor::u16() {
    const uint8_t *p = take(2);
    if (!p)
        return 0;
    uint16_t value = 0;
    ELF::ToM(ELF_T_HALF, reinterpret_cast<unsigned char *>(&value), p, byteorder_, 1);
    return value;
}

uint32_t Dwarf_Cursor::u32() {
    const uint8_t *p = take(4);
    if (!p)
        return 0;
    uint32_t value = 0;
    ELF::ToM(ELF_T_WORD, reinterpret_cast<unsigned char *>(&value), p, byteorder_, 1);
    return value;
}

// `limit` is the greatest number of bytes allowed, with 0 for no limit. A number that is too long
// is stepped over before the throw and does not mark the cursor failed.
uint32_t Dwarf_Cursor::leb(unsigned limit, bool is_signed) {
    uint32_t value = 0, length = 0;
    switch (Dwarf::scan_leb128(pos_, end_, limit, is_signed, &value, &length)) {
    case Dwarf::LebScan::Ok:
        pos_ += length;
        return value;
    case Dwarf::LebScan::PastEnd:
        fail();
        return 0;
    case Dwarf::LebScan::TooLong:
        pos_ += length;
        break;
    }
    throw Dwarf_Error("leb128 too long");
}

uint32_t Dwarf_Cursor::uleb() { return leb(0, false); }
int32_t Dwarf_Cursor::sleb() { return static_cast<int32_t>(leb(0, true)); }
uint32_t Dwarf_Cursor::uleb_word() { return leb(5, false); }
int32_t Dwarf_Cursor::sleb_word() { return static_cast<int32_t>(leb(4, true)); }

const char *Dwarf_Cursor::cstr() {
    if (failed_ || pos_ >= end_) {
        fail();
        return nullptr;
    }
    const void *nul = std::memchr(pos_, 0, left());
    if (!nul) {
        fail();
        return nullptr;
    }
    const char *text = reinterpret_cast<const char *>(pos_);
    // Steps over the zero byte as well, so the next read starts behind the text.
    pos_ = static_cast<const uint8_t *>(nul) + 1;
    return text;
}

const uint8_t *Dwarf_Cursor::take(uint64_t count) {
    // Comparing with left() avoids an overflowing `pos_ + count`. `failed_` is tested as well
    // because a count of 0 would otherwise succeed after a failure.
    if (failed_ || count > left()) {
        fail();
        return nullptr;
    }
    const uint8_t *start = pos_;
    pos_ += count;
    return start;
}

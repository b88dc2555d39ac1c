// Attribute values: their sizes under every form and the decoders that read them.

#include "tools/dump/dwarf/Attribute.h"

#include "tools/dump/dwarf/Abbrev.h"
#include "tools/dump/dwarf/Cursor.h"
#include "tools/dump/dwarf/Debug.h"
#include "tools/dump/dwarf/DwarfCodes.h"
#include "tools/dump/dwarf/DwarfError.h"
#include "tools/dump/dwarf/Leb128.h"
#include "tools/dump/dwarf/Unit.h"

using namespace Dwarf;

namespace {

// Shared by the size check that runs while an attribute is built and by the decoders that test the
// bounds again.
const char *const BAD_SIZE = "size of block in attribute value bad";

// A signed decimal number at the start of a text (leading blanks and a sign allowed), taken
// modulo 2^32 as a 32-bit value; a text without digits reads as 0.
int32_t decimal(const char *text) {
    // Only blanks and tabs are skipped; a newline counts as a non-digit, so the result is then 0.
    while (*text == ' ' || *text == '\t')
        ++text;
    bool negative = *text == '-';
    if (*text == '-' || *text == '+')
        ++text;
    // The sum is kept unsigned so that a long number wraps instead of overflowing a signed type:
    // "4294967297" gives 1. For "-12" the loop reaches 12 and 0u - 12 is 0xFFFFFFF4, which
    // converts to -12. The first character that is no digit ends the number.
    uint32_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
        value = value * 10 + static_cast<uint32_t>(*text - '0');
    return static_cast<int32_t>(negative ? 0u - value : value);
}

} // namespace

// `value` takes the old position before `pos` moves, so the attribute keeps pointing at its first
// byte while the caller goes on to the next one. The DIE must already have its unit, and the unit
// its reader, because both are used here without check(). If get_size throws, `pos` is left
// unchanged.
Dwarf_Attribute::Dwarf_Attribute(Dwarf_Abbrev_Attribute *spec, const uint8_t *&pos, Dwarf_Die *die)
    : die(die), spec(spec), value(pos) {
    size = get_size(die->cu->debug, spec->form, pos, die->cu->unit_end());
    pos += size;
}

uint16_t Dwarf_Attribute::attr() const { return spec->attr; }
uint16_t Dwarf_Attribute::form() const { return spec->form; }

// Walks from the DIE to its unit and on to the reader, refusing a null at each step. The decoders
// call it before they touch the byte order or a section, so what follows can use the chain freely.
Dwarf_CU *Dwarf_Attribute::check() const {
    if (!die)
        throw Dwarf_Error_Internal("null die pointer in function Dwarf_Attribute::form_block");
    if (!die->cu)
        throw Dwarf_Error_Internal("null CU pointer in function Dwarf_Attribute::form_block");
    if (!die->cu->debug)
        throw Dwarf_Error_Internal("null debug pointer in function Dwarf_Attribute::form_block");
    return die->cu;
}

const uint8_t *Dwarf_Attribute::unit_end() const { return check()->unit_end(); }

// Runs a cursor over the value and returns how far it moved, so a length prefix or LEB128 bytes
// count as part of the size. The cursor ends at `end`, which keeps a corrupt length from reaching
// past it.
uint32_t Dwarf_Attribute::get_size(Dwarf_Debug *debug, uint16_t form, const uint8_t *pos,
                                   const uint8_t *end) {
    Dwarf_Cursor in(pos, end, debug->byteorder);
    switch (form) {
    case DW_FORM_addr:
    case DW_FORM_strp:
    case DW_FORM_ref_addr:
        in.skip(debug->offsize);
        break;
    case DW_FORM_block2:
        // The count is read first and moves the cursor past itself, then the data is skipped: a
        // block2 whose count is 3 has size 5. If the count cannot be read it comes back as 0 and
        // the cursor stays failed.
        in.skip(in.u16());
        break;
    case DW_FORM_block4:
        in.skip(in.u32());
        break;
    case DW_FORM_data2:
    case DW_FORM_ref2:
        in.skip(2);
        break;
    case DW_FORM_data4:
    case DW_FORM_ref4:
        in.skip(4);
        break;
    case DW_FORM_data8:
    case DW_FORM_ref8:
        // Raised while the attribute is being built, so a unit holding such a value fails when it
        // is read, not only when the value is decoded.
        throw Dwarf_Error_Internal("operations with 64 bits integers not yet realised");
    case DW_FORM_string:
        // The terminating zero is part of the size; a text with no zero before `end` fails the
        // cursor.
        in.cstr();
        break;
    case DW_FORM_block:
        in.skip(in.uleb());
        break;
    case DW_FORM_block1:
        in.skip(in.u8());
        break;
    case DW_FORM_data1:
    case DW_FORM_flag:
    case DW_FORM_ref1:
        in.skip(1);
        break;
    case DW_FORM_sdata:
        in.sleb();
        break;
    case DW_FORM_udata:
    case DW_FORM_ref_udata:
        in.uleb();
        break;
    case DW_FORM_indirect: {
        // The actual form is stored in front of the value as a LEB128 number. For the bytes 0B 2A
        // the form is data1, so the size is 2: one byte of form and one of data.
        uint16_t real = static_cast<uint16_t>(in.uleb());
        if (!in.ok())
            break;
        // Refusing a nested indirect form keeps the recursion below to a single level.
        if (real == DW_FORM_indirect)
            throw Dwarf_Error_Internal("Recursive indirect form attribute not supported");
        in.skip(get_size(debug, real, in.pos(), end));
        break;
    }
    // Form 0x17, for example, moves the cursor 23 bytes.
    default:
        // Not a DWARF 2 form: the form code stands for the size, as the producer's reader
        // has always taken it.
        in.skip(form);
        break;
    }
    // One test covers all the cases above, since a failed cursor stays failed whichever read went
    // wrong.
    if (!in.ok())
        throw Dwarf_Error_Die_Attribute(BAD_SIZE);
    return static_cast<uint32_t>(in.pos() - pos);
}

int Dwarf_Attribute::form_flag() const {
    check();
    if (form() != DW_FORM_flag)
        throw Dwarf_Error_Die_Attribute("attribute form don't indicate flag");
    // The byte can be read directly because get_size has already required one byte for this form.
    // Any nonzero value becomes 1.
    return *value ? 1 : 0;
}

// Gives the reference relative to the start of the unit's header, not to .debug_info; form_ref
// adds the unit's offset. DW_FORM_ref_addr is not accepted here.
uint32_t Dwarf_Attribute::form_ref_off() const {
    Dwarf_CU *cu = check();
    Dwarf_Cursor in(value, value + size, cu->debug->byteorder);
    uint32_t offset = 0;
    switch (form()) {
    case DW_FORM_ref1:
        offset = in.u8();
        break;
    case DW_FORM_ref2:
        offset = in.u16();
        break;
    case DW_FORM_ref4:
        offset = in.u32();
        break;
    case DW_FORM_ref_udata:
        offset = in.uleb();
        break;
    case DW_FORM_ref8:
        throw Dwarf_Error_Internal("64 bits references not yet realised");
    default:
        throw Dwarf_Error_Die_Attribute("attribute form don't indicate reference");
    }
    // The unit's length does not count its own length field, so `offsize` is added: with a length
    // of 0x20 the largest accepted offset is 0x23. The sum is made in 64 bits so that a huge
    // length cannot wrap.
    if (static_cast<uint64_t>(offset) >= static_cast<uint64_t>(cu->length) + cu->debug->offsize)
        throw Dwarf_Error_Die_Attribute("offset reference attribute outside current CU");
    return offset;
}

Dwarf_Die *Dwarf_Attribute::form_ref() const {
    uint32_t offset = form_ref_off();
    // form_ref_off has already run check(), so the chain from the DIE can be followed here. The
    // sum is an offset in .debug_info, for which offdie looks up the unit again.
    return die->cu->debug->offdie(die->cu->offset + offset);
}

// Returns a pointer into the section that holds the text, .debug_info or .debug_str, without
// copying. It stays usable only as long as the ELF image's bytes do.
const char *Dwarf_Attribute::form_string() const {
    Dwarf_CU *cu = check();
    Dwarf_Debug *debug = cu->debug;
    if (form() == DW_FORM_string) {
        if (!string_valid(value, unit_end()))
            throw Dwarf_Error_Die_Attribute(BAD_SIZE);
        return reinterpret_cast<const char *>(value);
    }
    if (form() != DW_FORM_strp)
        throw Dwarf_Error_Die_Attribute("attribute form don't indicate on string");
    if (!debug->str_data)
        throw Dwarf_Error_Die_Attribute("no data in .debug_str section");
    // For DW_FORM_strp the value is a 4-byte offset into .debug_str, not the text itself.
    uint32_t offset = Dwarf_Cursor(value, value + size, debug->byteorder).u32();
    const uint8_t *end = debug->str_data + debug->str_size;
    // The offset is compared with the size before it is added to the section's start, so no
    // pointer past the section is formed; an offset equal to the size is refused too.
    if (offset >= debug->str_size || !string_valid(debug->str_data + offset, end))
        throw Dwarf_Error_Die_Attribute("offset into .debug_str past its end");
    return reinterpret_cast<const char *>(debug->str_data + offset);
}

// Reads the length prefix again and returns a new Dwarf_Block on each call, which the caller must
// delete. Only the descriptor is allocated; `data` still points at the bytes in the section.
Dwarf_Block *Dwarf_Attribute::form_block() const {
    Dwarf_CU *cu = check();
    Dwarf_Cursor in(value, unit_end(), cu->debug->byteorder);
    uint32_t length = 0;
    switch (form()) {
    case DW_FORM_block1:
        length = in.u8();
        break;
    case DW_FORM_block2:
        length = in.u16();
        break;
    case DW_FORM_block4:
        length = in.u32();
        break;
    case DW_FORM_block:
        length = in.uleb();
        break;
    default:
        throw Dwarf_Error_Die_Attribute("attribute form don't indicate block");
    }
    // `data` starts right behind the prefix. A block of length 0 succeeds, even at the very end of
    // the unit.
    const uint8_t *data = in.take(length);
    if (!in.ok())
        throw Dwarf_Error_Die_Attribute(BAD_SIZE);
    return new Dwarf_Block{length, data};
}

// Fixed-size values are sign-extended: the data1 byte 0xFF gives -1 here and 255 from form_udata.
// The choice of decoder settles the sign, since the data forms do not record one.
int32_t Dwarf_Attribute::form_sdata() const {
    Dwarf_CU *cu = check();
    Dwarf_Cursor in(value, value + size, cu->debug->byteorder);
    switch (form()) {
    case DW_FORM_data1:
        return in.s8();
    case DW_FORM_data2:
        return in.s16();
    case DW_FORM_data4:
        return static_cast<int32_t>(in.u32());
    case DW_FORM_sdata:
        return in.sleb();
    case DW_FORM_string:
        // A number may also be stored as text, which form_string fetches and bounds first.
        return decimal(form_string());
    case DW_FORM_data8:
        throw Dwarf_Error_Internal("64 bits constants not yet realised");
    default:
        throw Dwarf_Error_Die_Attribute("attribute form don't indicate signed data");
    }
}

// Zero-extends the fixed sizes. DW_FORM_sdata is refused here, just as form_sdata refuses
// DW_FORM_udata.
uint32_t Dwarf_Attribute::form_udata() const {
    Dwarf_CU *cu = check();
    Dwarf_Cursor in(value, value + size, cu->debug->byteorder);
    switch (form()) {
    case DW_FORM_data1:
        return in.u8();
    case DW_FORM_data2:
        return in.u16();
    case DW_FORM_data4:
        return in.u32();
    case DW_FORM_udata:
        return in.uleb();
    case DW_FORM_data8:
        throw Dwarf_Error_Internal("64 bits constants not yet realised");
    default:
        throw Dwarf_Error_Die_Attribute("attribute form don't indicate unsigned data");
    }
}

// Both accepted forms were measured as `offsize` bytes, which the reader sets to 4, so one 32-bit
// read takes the whole value.
uint32_t Dwarf_Attribute::form_addr() const {
    Dwarf_CU *cu = check();
    if (form() != DW_FORM_addr && form() != DW_FORM_ref_addr)
        throw Dwarf_Error_Die_Attribute("attribute form don't indicate address");
    return Dwarf_Cursor(value, value + size, cu->debug->byteorder).u32();
}

// LEB128 numbers and bounded texts (DWARF 2, section 7.6), for the reader and the producer.
//
// Every value is 32 bits wide. Each decoder is bounded by `end`, the first byte it may not
// read: a number that is not complete before it raises Dwarf_Error "leb128 past end of data".
// The word decoders also limit the number's length (five bytes unsigned, four signed); the
// plain decoders read numbers of any length and report their exact byte count.
#pragma once

#include <cstdint>

namespace Dwarf {

// The value and byte count of the unsigned number at `p`; bits past the 32nd are dropped.
uint32_t decode_u_leb128(const uint8_t *p, uint32_t *length, const uint8_t *end);
// The same for a signed number, sign-extended from its last byte when it is shorter than
// five bytes.
int32_t decode_s_leb128(const uint8_t *p, uint32_t *length, const uint8_t *end);
// An unsigned number of at most five bytes at `p`, which advances past the bytes examined.
uint32_t decode_leb128_uword(const uint8_t *&p, const uint8_t *end);
// A signed number of at most four bytes at `p`, which advances past the bytes examined.
int32_t decode_leb128_sword(const uint8_t *&p, const uint8_t *end);
// 1 when a zero byte lies in [start, end), else 0.
int string_valid(const uint8_t *start, const uint8_t *end);

// Writes `value` as unsigned LEB128 into `buffer` of `size` bytes; stores and returns the
// number of bytes. Dwarf_Error_Pro_Encode when it does not fit.
uint32_t encode_leb128_kv(uint32_t value, uint32_t *nbytes, uint8_t *buffer, int size);
// The same for a signed value.
uint32_t encode_signed_leb128_kv(int32_t value, uint32_t *nbytes, uint8_t *buffer, int size);
// The special line-program opcode for the two deltas under the producer's header (line base
// -1, line range 4, opcode base 10): -1 when both are 0, -3 when the line delta is outside
// -1..2, -2 when the opcode would exceed 255.
int get_opc(uint32_t addr_delta, int32_t line_delta);

// The scan behind the decoders: reads one number at `p` before `end`, at most `limit` bytes
// when `limit` is not 0. Stores the value (sign-extended when `is_signed`) and the bytes read.
enum class LebScan { Ok, PastEnd, TooLong };
LebScan scan_leb128(const uint8_t *p, const uint8_t *end, unsigned limit, bool is_signed,
                    uint32_t *value, uint32_t *length);

} // namespace Dwarf

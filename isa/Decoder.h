// The chip instruction decoder: one instruction as one line of assembler text.
//
// `mnmPut` is the entry point; it writes the text of the instruction that starts with `word` and
// says whether it took the following word as its constant (2) or not (1), which is how callers
// step through code. The generation flag selects the first generation's (0) or the second
// generation's (non-zero) register names and encodings; it is kept in one module-level variable
// for the helpers below, so decoding is for one thread at a time. The other functions are the
// pieces of the text, each appending at a position and returning the new end.

#pragma once

#include <cstdint>
#include <memory>

// The size of output buffer that `mnmPut` needs; the longest text is under 100 characters.
inline constexpr int mnmBufferSize = 128;

// Writes the NUL-terminated text of the instruction (`word`, with `constant` as the word after
// it) into `text`, which holds at least mnmBufferSize characters. Returns 2 for a two-word
// instruction, else 1. `kv2105` is 0 for the first chip generation, non-zero for the second.
int mnmPut(char *text, uint32_t word, uint32_t constant, int kv2105);

namespace mnemonic {

// Appends the scalar part (bits 0-15).
char *mnmSPCode(char *out, uint32_t word);
// Appends the condition text of bits 16-19; nothing for the unconditional code 7.
char *mnmCondition(char *out, uint32_t word);
// The address text of a one-word memory or vector access (mode 0-7, register digit 0-7).
std::unique_ptr<char[]> make_addr(int mode, int digit);
// The name of a vector operand (select 0-3).
const char *make_vect_arg(int select);
// The name of register `index` (taken modulo 64), read when `source` is non-zero, else written.
const char *DecodeRegister(int index, int source);
// Copies `source` without its terminator; returns the position after it.
char *strapp(char *dst, const char *source);
// Writes exactly 8 lower-case hexadecimal digits of `value`, no terminator; returns out + 8.
char *T32b_to_hex(uint32_t value, char *out);

} // namespace mnemonic

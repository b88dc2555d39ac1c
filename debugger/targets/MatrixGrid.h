// The layout arithmetic of the emulator's vector unit pages: a synapse layout register shown
// packed (bit k of the packed value is bit 2k + 1 of the register), the column fields a neuron
// layout cuts a 64-bit matrix row into, the row groups a packed synapse layout cuts the 32 rows
// into, and the text of one field of a row in the grid's display mode.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kvgrid {

enum DisplayMode : int { kSigned = 0, kUnsigned = 1, kHex = 2 };

uint32_t PackLayout(uint64_t sb);
// The odd bits from the packed value, the even bits clear.
uint64_t UnpackLayout(uint32_t packed);

// Widths in bits, from the most significant down; they sum to 64. A set bit of nb (62 to 0)
// starts a new field.
std::vector<int> ColumnFields(uint64_t nb);
// Heights in rows; they sum to 32. A set bit of the packed layout (31 to 1) starts a new group.
std::vector<int> RowGroups(uint32_t packed);

// The field of `width` bits that starts `offset` bits below the top of the row, as the mode
// shows it: hexadecimal with width / 4 digits, signed decimal when wider than one bit, else
// unsigned decimal.
std::string FieldText(uint64_t row, int offset, int width, int mode);

} // namespace kvgrid

// The instruction-length rule that every target and the debugger share.
#include "debugger/kvrun/ChipDebug.h"

int instrLengthDecoder(uint32_t word) {
    const bool b30 = word & (1u << 30), b29 = word & (1u << 29), b28 = word & (1u << 28);
    if (!b30)
        return 1;
    if (b29)
        return b28 ? 1 : 2;
    if (b28)
        return 1;
    // Bits 21-20 both set with bit 25 is no instruction. Callers catch the DEBUG_ family, so
    // the refusal is one of its members rather than an emulator fault.
    if ((word & 0x00300000u) == 0x00300000u && (word & (1u << 25)))
        throw DEBUG_ERROR();
    return 2;
}

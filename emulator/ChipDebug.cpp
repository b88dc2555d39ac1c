// The instruction-length rule that every target and the debugger share, read from the instruction
// set's class table.
#include "emulator/ChipDebug.h"

int instrLengthDecoder(uint32_t word) {
    const unsigned words = isa::classify(word).debugWords;
    // The table marks the words the interface refuses. Callers catch the DEBUG_ family, so the
    // refusal is one of its members rather than an emulator fault.
    if (words == 0)
        throw DEBUG_ERROR();
    return static_cast<int>(words);
}

// Fuzz target: the emulator's program loader over an image from bytes, then at most a bounded
// number of instructions of the program it loaded, as kvrun starts it.

#include "emulator/EmulatorDebug.h"
#include "fuzz/Memory.h"
#include "tools/objfile/Elf.h"

#include <memory>

namespace {

constexpr int kSteps = 2000;
constexpr uint32_t kBank = 64000; // kvrun's default bank of words

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::stringstream stream = kvfuzz::streamOf(data, size);
    Korchip chip(kBank, Korchip::kInterrupts, [](uint32_t, const char *) {});
    DBG_UNI_EMULATOR emulator(&chip);
    try {
        ELF elf(&stream, "fuzz.abs", 0, ELF_CMD_READ, nullptr);
        emulator.loadProgram(elf);
    } catch (const DEBUG_EXCEPTION &) {
        return 0;
    } catch (const ELF_ERROR &) {
        return 0;
    }
    try {
        emulator.setBreakpoint(emulator.getPC() + 6);
        for (int i = 0; i < kSteps; ++i)
            if (emulator.step()->kind != 3) // anything but a plain step ends the run
                break;
    } catch (const DEBUG_EXCEPTION &) {
    }
    return 0;
}

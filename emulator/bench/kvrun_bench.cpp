// kvrun_bench: emulated instructions per second on a long loop, through the same run loop
// that kvrun uses (breakpoint and stop checks after every instruction).
//
// The loop counts gr1 down; its body adds, stores and moves, and its delay slots do work too:
// five instructions per iteration.
#include "emulator/EmulatorDebug.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv) {
    const uint32_t iterations = argc > 1 ? uint32_t(std::strtoul(argv[1], nullptr, 0)) : 20000000;
    try {
        Korchip chip(64000, Korchip::kInterrupts, nullptr);
        DBG_UNI_EMULATOR emulator(&chip);
        const uint32_t program[] = {
            0x44400000, iterations, // 0: gr1 = iterations set
            0x5010E841,             // 2: nul with gr1 = gr1 - 1
            0x32D20000,             // 3: [ar3] = gr2
            0x48260000, 0x00000002, // 4: if <>0 goto 2
            0x50106C52,             // 6: nul with gr2 = gr1 + gr2 noflags
            0x70930000,             // 7: ar2 = gr3 set
            0x50100000,             // 8: end
        };
        emulator.setProcessName("kvrun_bench");
        emulator.writeBlock(program, 0, sizeof program / sizeof program[0]);
        emulator.setPC(0);
        emulator.setRegister(3, 0x1000);
        emulator.setBreakpoint(8);
        const auto start = std::chrono::steady_clock::now();
        emulator.run();
        const auto stop = std::chrono::steady_clock::now();
        const DEBUG_UNIC_EVENT *event = emulator.getEvent();
        if (event->kind != 1 || event->address != 8) {
            std::printf("kvrun_bench: the loop stopped at %x: %s\n", event->address, event->what());
            return 1;
        }
        const double seconds = std::chrono::duration<double>(stop - start).count();
        const double instructions = 1.0 + 5.0 * iterations;
        std::printf("kvrun_bench: %.0f instructions in %.3f s: %.1f million instructions per "
                    "second\n",
                    instructions, seconds, instructions / seconds / 1e6);
        return 0;
    } catch (const DEBUG_EXCEPTION &e) {
        std::printf("kvrun_bench: %s\n", e.what());
        return 1;
    }
}

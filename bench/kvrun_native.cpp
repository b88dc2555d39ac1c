// kvrun_native: the loop that kvrun_bench emulates, compiled for the host, so that scripts/bench
// can set the emulator's rate against the machine's own.
//
// Five operations per iteration as in the emulated loop: count down, store, branch, add, move.
// The store goes through a volatile word so that the compiler keeps every iteration.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv) {
    const uint32_t iterations = argc > 1 ? uint32_t(std::strtoul(argv[1], nullptr, 0)) : 20000000;
    volatile uint32_t memory = 0;
    uint32_t gr1 = iterations, gr2 = 0, gr3 = 0, ar2 = 0;
    const auto start = std::chrono::steady_clock::now();
    do {
        --gr1;
        memory = gr2;
        gr2 = gr1 + gr2;
        ar2 = gr3;
    } while (gr1 != 0);
    const auto stop = std::chrono::steady_clock::now();
    const double seconds = std::chrono::duration<double>(stop - start).count();
    const double instructions = 1.0 + 5.0 * iterations;
    std::printf("kvrun_native: %.0f instructions in %.3f s: %.1f million instructions per second "
                "(%u %u)\n",
                instructions, seconds, instructions / seconds / 1e6, memory, ar2);
    return 0;
}

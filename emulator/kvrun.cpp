// kvrun: runs one first-generation chip executable on the emulator and returns its result.
//
// The program runs from its entry point until the end-of-program breakpoint six words after it;
// the result is GR0 there. Every message goes to standard output, one line each, beginning
// with the program file's name.
#include "emulator/EmulatorDebug.h"

#include "tools/objfile/Elf.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>

namespace {

// Both the default and the minimum: parse raises any smaller -m value to this.
constexpr long kDefaultBank = 64000;
// The largest bank any area can use: local bank 0 spans at most 0x80000000 words.
constexpr long long kLargestBank = 0x80000000LL;

void usage() {
    std::fputs("Batch KV2103&04 Instruction level emulator v. 1.42\n"
               "Usage: kvrun file.abs [-S] [-m<value>] [-B]\n"
               "-S\tCheck Odd stack pointer (ar7) value\n"
               "-m<value>\tSet Memory Bank size (default 64K x 32)\n"
               "-B\tCheck silicon bugs\n"
               "-4\tEmulate KV2104 processor\n"
               "Exit code: the program's result (gr0) modulo 256, but 255 for a non-zero result "
               "whose low 8 bits are 0; 1 on every failure\n",
               stdout);
}

// A null file means that no program was named, which parse refuses, so runProgram can rely on it.
// Interrupts are on from the start; parse only adds flags to them.
struct Options {
    const char *file = nullptr;
    uint32_t bank = kDefaultBank;
    uint32_t flags = Korchip::kInterrupts;
};

// Parses the command line; returns false after printing the usage or a message.
bool parse(int argc, char **argv, Options &o) {
    // The switches are collected first and turned into flag bits after the loop, so their order on
    // the command line doesn't matter.
    bool stackCheck = false, bugCheck = false, kv2104 = false;
    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
        if (arg[0] != '-') {
            if (o.file) {
                usage();
                return false;
            }
            o.file = arg;
            continue;
        }
        // Only the character after the dash selects the option. A lone "-" has the terminating
        // zero there and gets the usage text.
        switch (arg[1]) {
        case 'S':
            if (stackCheck) {
                std::fputs(": : FATAL: duplicate options -S\n", stdout);
                return false;
            }
            stackCheck = true;
            break;
        case 'B':
            if (bugCheck) {
                std::fputs(": : FATAL: duplicate options -B\n", stdout);
                return false;
            }
            bugCheck = true;
            break;
        case 'm': {
            // strtoll sets errno on failure but does not clear it on success, so an old ERANGE
            // would look like an overflow here.
            errno = 0;
            // Base 0 accepts decimal, 0x hexadecimal and leading-zero octal: -m0x20000 gives
            // 131072 words. A bare -m parses as 0 and so ends up as the default bank.
            long long value = std::strtoll(arg + 2, nullptr, 0);
            if (value > kLargestBank || errno == ERANGE)
                value = kLargestBank;
            // The value is at most 0x80000000 by now, so the cast loses nothing: -m1000 gives
            // 64000, -m100000 gives 100000.
            o.bank = value < kDefaultBank ? kDefaultBank : uint32_t(value);
            break;
        }
        case '4':
            kv2104 = true;
            break;
        default:
            usage();
            return false;
        }
    }
    if (!o.file) {
        usage();
        return false;
    }
    if (stackCheck)
        o.flags |= Korchip::kOddStackCheck;
    if (bugCheck)
        o.flags |= Korchip::kSiliconBugCheck;
    // -4 switches the silicon bug check off again, so -B together with -4 gives the same flags as
    // -4 alone.
    if (kv2104)
        o.flags = (o.flags & ~uint32_t(Korchip::kSiliconBugCheck)) | Korchip::kKV2104;
    return true;
}

// Linux keeps only the low 8 bits of an exit code: a non-zero result must not read as success.
int exitCodeOf(uint32_t result) {
    // Examples: 0x102 exits with 2, 0x100 with 255, and 0 with 0.
    if (result == 0)
        return 0;
    return (result & 0xFF) ? int(result & 0xFF) : 255;
}

// Works in stages that depend on each other: build the chip, load the program, set the breakpoint
// from the loaded entry point, fill the registers, run, then judge the stop event. A stage that
// throws prints its own message and gives 1.
int runProgram(const Options &o) {
    const char *f = o.file;
    std::unique_ptr<Korchip> chip;
    try {
        // The callback holds only the pointer f, which stays valid because the command-line
        // strings outlive the chip.
        chip = std::make_unique<Korchip>(o.bank, o.flags, [f](uint32_t pc, const char *text) {
            std::printf("%s: 0x%08" PRIx32 " : WARNING: %s\n", f, pc, text);
        });
    } catch (const std::bad_alloc &) {
        // Only a failed allocation is handled here; any other exception from the constructor
        // reaches the handler in main.
        std::printf("%s: : FATAL: Not enough memory for banks of %" PRIu32 " words\n", f, o.bank);
        return 1;
    }
    DBG_UNI_EMULATOR emulator(chip.get());

    try {
        ELF elf(f, ELF_CMD_READ);
        emulator.loadProgram(elf);
    } catch (const DEBUG_EXCEPTION &e) {
        std::printf("%s: : FATAL: DBG_UNI_EMULATOR: %s\n", f, e.what());
        return 1;
    } catch (const ELF_ERROR &e) {
        std::printf("%s: : FATAL: %s\n", f, e.Message().c_str());
        return 1;
    } catch (...) {
        std::printf("%s: : FATAL: Unexpected exception while load file\n", f);
        return 1;
    }

    uint32_t end = 0;
    try {
        // Must follow loadProgram, because the PC is taken as the program's entry point: an entry
        // at 0x100 puts the breakpoint at 0x106. If getPC itself throws, end is still 0 and the
        // message shows that.
        end = emulator.getPC() + 6;
        emulator.setBreakpoint(end);
    } catch (...) {
        std::printf("%s: : ERROR: DBG_UNI_EMULATOR: Can't set breakpoint at address: %" PRIx32
                    "H\n",
                    f, end);
        return 1;
    }

    try {
        // Ids 16 to 23 are gr0 to gr7 and ids 0 to 6 are ar0 to ar6. The fixed pattern makes a
        // program that reads a register before writing it behave the same in every run.
        for (int id = 16; id < 24; ++id)
            emulator.setRegister(id, 0xCDCDCDCDu);
        for (int id = 0; id < 7; ++id)
            emulator.setRegister(id, 0xCDCDCDCDu);
        // The stack pointer ar7 gets an even value, so the start value itself is not an odd one
        // for the -S check.
        emulator.setRegister(7, 0xFDCDCDCCu);
        emulator.setRegister(31, 0);
        emulator.run();
        while (emulator.isRunning()) {
        }
        const DEBUG_UNIC_EVENT *event = emulator.getEvent();
        // Kind 1 is a breakpoint stop, and it counts as the normal end only at this address.
        if (event->kind == 1 && event->address == end) {
            // Id 16 is gr0. A zero result prints nothing; 0xFFFFFFFF prints as -1 and exits with
            // 255.
            const uint32_t result = emulator.getRegister(16);
            if (result)
                std::printf("%s: : WARNING: return %" PRId32 " = 0x%" PRIx32 "\n", f,
                            int32_t(result), result);
            return exitCodeOf(result);
        }
        if (event->kind == 1)
            std::printf("%s: %" PRIx32 " : ERROR: Break at unknown adress\n", f, event->address);
        else if (event->kind == 2)
            std::printf("%s: %" PRIx32 ": ERROR: Bad instruction %s\n", f, event->address,
                        event->what());
        return 1;
    } catch (...) {
        std::printf("%s: : ERROR: Error executing file\n", f);
        return 1;
    }
}

} // namespace

int main(int argc, char **argv) {
    try {
        Options options;
        if (!parse(argc, argv, options))
            return 1;
        const int code = runProgram(options);
        std::fflush(stdout);
        return code;
    } catch (...) {
        std::puts("kvrun: : FATAL: Unexpected exception");
        return 1;
    }
}

// pb8810run: runs one chip program on the PB8810 board in batch and returns its result.
//
// It resets the board, optionally dumps shared memory before the start (".dms") and after the
// end (".dme"), loads and starts the program, polls the status word until the program has
// finished and takes mailbox 0 as the result. Every message goes to standard output.
#include "board/PL.h"
#include "tools/outfile/OutputFile.h"

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

namespace {

// Turns the command line into one Options value and drives the board through the PL_ library in a
// fixed order. Runner refers to the options for the whole run and collects each access handle as
// soon as it is opened. A step that fails prints its message and throws Exit; unwinding then runs
// Runner's destructor, which returns the handles before main answers 1. The normal path closes
// them itself before it works out the exit code.
constexpr uint32_t kDefaultDump = 0x100000;
constexpr uint32_t kSharedStart = 0x10000000u;

const char *const kUsage[] = {
    "Batch loader for PB8810 PCI board. Ver 1.00.",
    "Usage: pb8810run file.abs [-s] [-e] [-r]",
    "-s\tDump shared memory before program start",
    "-e\tDump shared memory after program finish",
    "-e64, -s64\tMake dump with 64-words",
    "-c\tSpecify dump size (default:0x00100000)",
    "-r\tDon't run program",
    "-t<num>\tTimeout in seconds (default 0 - no timeout)",
    "-b<num>\tWhich board to use (default board 0)",
    "Exit code: the program's result modulo 256, but 255 for a non-zero result whose low 8 bits "
    "are 0; 1 on every failure",
    "Board: the simulated board when PB8810SIM=<boards>[:<driver version>] is set",
};

// The defaults are what a bare file name gets. dumpSize counts 32-bit words and stays a multiple
// of 8, timeout is in seconds with 0 meaning no limit, and file points into argv.
struct Options {
    const char *file = nullptr;
    int board = 0;
    uint32_t dumpSize = kDefaultDump;
    int width = 32;
    bool dumpStart = false, dumpEnd = false, run = true;
    long timeout = 0;
};

// A failure that ends the run with exit code 1 after its message.
struct Exit {};

void usage() {
    for (const char *line : kUsage)
        std::printf("%s\n", line);
}

// The decimal number at the start of the text, if there is one.
bool number(const char *text, long &value) {
    // Text after the digits is ignored, so "64x" gives 64. Without digits the caller's value stays
    // untouched, which is how a bare option keeps its default.
    char *end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (end == text)
        return false;
    value = v;
    return true;
}

// Answers false, and so brings up the usage text, for a second file name, an unknown letter or no
// file name at all.
bool parse(int argc, char **argv, Options &o) {
    for (int i = 1; i < argc; ++i) {
        const char *a = argv[i];
        if (a[0] != '-') {
            if (o.file)
                return false;
            o.file = a;
            continue;
        }
        // A lone "-" has no letter, so the value must start at its terminator rather than one past
        // it; the switch then rejects it.
        const char *value = a[1] ? a + 2 : a + 1;
        long n = 0;
        switch (a[1]) {
        case 'b':
            // One digit is taken, so boards 0 to 9 can be named; whether the board exists is
            // checked in run().
            if (*value >= '0' && *value <= '9')
                o.board = *value - '0';
            break;
        case 'c':
            if (number(value, n)) {
                if (n < 0 || n > long(kDefaultDump)) {
                    std::printf("Invalid dump size %ld. Use default\n", n);
                    o.dumpSize = kDefaultDump;
                } else {
                    // Rounds up to whole lines of eight words: 10 becomes 16 and 0 stays 0. The
                    // largest accepted size is already a multiple of 8, so rounding cannot exceed
                    // it.
                    o.dumpSize = (uint32_t(n) + 7) & ~7u;
                }
            }
            break;
        case 'e':
        case 's':
            (a[1] == 'e' ? o.dumpEnd : o.dumpStart) = true;
            // Both dumps share one width, and the last number given wins. "-s64 -e" keeps 64,
            // since a bare -e carries no number.
            if (number(value, n))
                o.width = n == 64 ? 64 : 32;
            break;
        case 'r':
            o.run = false;
            break;
        case 't':
            if (number(value, n)) {
                if (n < 0 || n > 600) {
                    std::printf("Invalid timeout value %ld. Use default\n", n);
                    // The default is 0, so a rejected value means waiting without a limit.
                    n = 0;
                }
                o.timeout = n;
            }
            break;
        default:
            return false;
        }
    }
    return o.file != nullptr;
}

// The dump file's name: the program's name without its extension (a dot in the last path
// component only) and the dump's own extension.
std::string dumpName(const char *file, const char *extension) {
    std::string name = file;
    const size_t slash = name.find_last_of('/');
    const size_t dot = name.find_last_of('.');
    // "out/sum.abs" becomes "out/sum" plus the extension, while "run.d/sum" keeps its dot because
    // that dot lies before the last slash.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        name.erase(dot);
    return name + extension;
}

class Runner {
public:
    // Keeps a reference, so the options must outlive the runner; main declares them first.
    explicit Runner(const Options &o) : o_(o) {}
    ~Runner() { close(); }

    int run() {
        uint32_t count = 0;
        if (PL_GetBoardCount(&count) != PL_OK)
            fail("ERROR: Can't open driver.\n");
        // The sign is tested before the cast, which would turn a negative number into a huge one.
        // A count of 0 refuses every board.
        if (o_.board < 0 || uint32_t(o_.board) >= count)
            fail("ERROR: Invalid board number.\n");
        if (PL_GetBoardDesc(o_.board, &desc_) != PL_OK) {
            // Keeps close() from handing a descriptor that was not opened to the library.
            desc_ = nullptr;
            fail("ERROR: Can't open board %d.\n", o_.board);
        }
        if (PL_ResetBoard(desc_) != PL_OK)
            fail("ERROR: Can't reset board %d.\n", o_.board);
        if (o_.dumpStart)
            dump(".dms");
        PL_Access *access = nullptr;
        if (PL_GetAccess(desc_, 0, &access) != PL_OK)
            fail("ERROR: Can't access processor on board %d.\n", o_.board);
        // Stored at once, so that close() gives the handle back whichever later step fails.
        accesses_.push_back(access);
        uint32_t status = 0, result = 0;
        if (o_.run) {
            if (PL_LoadProgramFile(access, o_.file) != PL_OK)
                fail("%s: : ERROR: Can't load program into board.\n", o_.file);
            std::printf("Start user program on processor...\n");
            std::fflush(stdout);
            status = waitForEnd(access);
            if (!(status & 2))
                std::printf("%s: : ERROR: timeout for program %ld seconds.\n", o_.file, o_.timeout);
            PL_GetMailBox(access, 0, &result);
        }
        if (o_.dumpEnd)
            dump(".dme");
        // Leaves the destructor nothing to do on this path.
        close();
        if (!(status & 2))
            return 1;
        if (result == 0)
            return 0;
        std::printf("%s: : WARNING: return %" PRIu32 " = 0x%" PRIx32 "\n", o_.file, result, result);
        std::fflush(stdout);
        // An exit status keeps 8 bits. A result of 55 exits with 55 and 257 with 1, but 256 would
        // look like success and becomes 255.
        return (result & 0xFF) ? int(result & 0xFF) : 255;
    }

private:
    template <typename... A> [[noreturn]] void fail(const char *format, A... args) {
        std::printf(format, args...);
        std::fflush(stdout);
        throw Exit{};
    }

    // Polls about once a millisecond until bit 1 of the status is set, the status call fails or
    // the limit passes. The steady clock keeps changes of the system time out of the limit.
    uint32_t waitForEnd(PL_Access *access) {
        using Clock = std::chrono::steady_clock;
        const auto start = Clock::now();
        const auto limit = std::chrono::seconds(o_.timeout);
        uint32_t status = 0;
        while (PL_GetStatus(access, &status) == PL_OK && !(status & 2)) {
            if (o_.timeout && Clock::now() - start > limit)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // A last look, so that a program finishing between the previous poll and the limit still
        // counts as finished.
        PL_GetStatus(access, &status);
        return status;
    }

    void dump(const char *extension) {
        // The non-throwing form gives null on failure, which allows the message below instead of
        // the general handler in main.
        std::unique_ptr<uint32_t[]> buffer(new (std::nothrow) uint32_t[o_.dumpSize + 1]);
        if (!buffer)
            fail("ERROR: Not enough memory for dumping shared memory.\n");
        PL_Access *access = nullptr;
        if (PL_GetAccess(desc_, 0, &access) != PL_OK)
            fail("ERROR: Can't access shared memory on board %d.\n", o_.board);
        accesses_.push_back(access);
        std::printf("Start Dump of shared Bank 0.\n");
        std::fflush(stdout);
        // Everything is read before the file is opened, so a failed read leaves no dump file
        // behind.
        if (PL_ReadMemBlock(access, buffer.get(), kSharedStart, o_.dumpSize) != PL_OK)
            fail("ERROR: Can't read shared memory on board %d.\n", o_.board);
        const std::string name = dumpName(o_.file, extension);
        // A dump that cannot be written is reported; its file goes only when this run made it.
        kvfile::OutputFile file;
        if (!file.open(name))
            fail("ERROR: Can't create dump file %s.\n", name.c_str());
        FILE *out = file.stream();
        std::fputs("================================= Shared memory "
                   "=================================\n",
                   out);
        for (uint32_t line = 0; line < o_.dumpSize / 8; ++line) {
            const uint32_t *w = buffer.get() + line * 8;
            std::fprintf(out, "\n%08" PRIx32 ": ", kSharedStart + line * 8);
            if (o_.width == 64)
                for (int i = 0; i < 8; i += 2)
                    std::fprintf(out, "%08" PRIx32 "%08" PRIx32 " ", w[i + 1], w[i]);
            else
                for (int i = 0; i < 8; ++i)
                    std::fprintf(out, "%08" PRIx32 " ", w[i]);
            std::fflush(out);
        }
        if (!file.commit()) {
            // Must come before fail(), which throws and does not return here.
            file.abandon();
            fail("ERROR: Can't write dump file %s.\n", name.c_str());
        }
    }

    // The access handles first, then the descriptor, so that the library releases the board.
    void close() {
        for (auto i = accesses_.rbegin(); i != accesses_.rend(); ++i)
            PL_CloseAccess(*i);
        accesses_.clear();
        if (desc_)
            PL_CloseBoardDesc(desc_);
        // With the list cleared and the pointer null, a second close() does nothing.
        desc_ = nullptr;
    }

    const Options &o_;
    PL_BoardDesc *desc_ = nullptr;
    std::vector<PL_Access *> accesses_;
};

} // namespace

int main(int argc, char **argv) {
    try {
        Options options;
        if (!parse(argc, argv, options)) {
            usage();
            return 1;
        }
        Runner runner(options);
        const int code = runner.run();
        std::fflush(stdout);
        return code;
    } catch (const Exit &) {
        // The message was already printed by fail().
        return 1;
    } catch (...) {
        std::printf("Unhandled exception.\n");
        std::fflush(stdout);
        return 1;
    }
}

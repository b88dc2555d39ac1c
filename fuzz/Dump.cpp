// Fuzz target: kvdump's printers over a whole file (image or library), DWARF decoded, into a
// discarded stream.

#include "fuzz/Memory.h"
#include "tools/dump/MDump.h"
#include "tools/dump/MFileList.h"

#include <ostream>

namespace {

// A stream that drops everything written to it.
class NullBuffer : public std::streambuf {
protected:
    int overflow(int c) override { return c == EOF ? 0 : c; }
    std::streamsize xsputn(const char *, std::streamsize n) override { return n; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static kvfuzz::MemoryFile file;
    static NullBuffer buffer;
    std::string name = file.hold(data, size);
    char program[] = "kvdump";
    char *argv[] = {program, name.data(), nullptr};
    std::ostream out(&buffer), err(&buffer);
    MFileList files(2, argv);
    runDump(files, out, err);
    return 0;
}

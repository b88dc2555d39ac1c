// Fuzz target: an assembly text through kvasm as kvcc runs it, for the first generation and for
// the second (-2105): the statements read, assembled, their DWARF directives made into the debug
// sections, and the object written.
//
// The text is the file in.asm of a private scratch directory, the object goes beside it, and the
// kit's include directory (dwarf_ct.asm, which the compiler's debug text imports) is searched. A
// diagnostic and exit status 1 are no fault. The encoders' tables are built once before the
// first input, so that their time is not counted against it.

#include "outside/kvasm/Kvasm.h"
#include "fuzz/Memory.h"

#include <sstream>
#include <string>
#include <vector>

namespace {

void assemble(const std::string &dir, const char *generation) {
    std::vector<std::string> words = {"kvasm", "-q", "-I" KV_FUZZ_KIT_INCLUDE, dir + "/in.asm",
                                      "-o" + dir + "/in.o"};
    if (*generation != 0)
        words.insert(words.begin() + 1, generation);
    std::vector<char *> argv;
    for (std::string &word : words)
        argv.push_back(word.data());
    std::ostringstream messages;
    kvasm::runKvasm(int(argv.size()), argv.data(), messages);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    mnemonic::Encoder::of(mnemonic::Generation::KV2103);
    mnemonic::Encoder::of(mnemonic::Generation::KV2105);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string &dir = kvfuzz::scratchDirectory("kvfuzzasm");
    kvfuzz::writeFile(dir + "/in.asm", data, size);
    assemble(dir, "");
    assemble(dir, "-2105");
    return 0;
}

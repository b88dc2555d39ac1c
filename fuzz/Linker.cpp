// Fuzz target: an object file or a library linked as kvcc links a program: the input first, then
// the kit's C run-time library of the first generation (start-up code and helpers), with the map
// file and the debug sections (-d1), into an executable.
//
// The input is the file in.o of a private scratch directory; the program and its map go beside
// it. A diagnostic and exit status 1 are no fault.

#include "outside/linker/Linker.h"
#include "fuzz/Memory.h"

#include <sstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string &dir = kvfuzz::scratchDirectory("kvfuzzlink");
    kvfuzz::writeFile(dir + "/in.o", data, size);
    std::vector<std::string> words = {"linker",
                                      "-q",
                                      "-o" + dir + "/a.abs",
                                      "-m" + dir + "/a.map",
                                      "-d1",
                                      "-l" KV_FUZZ_KIT_LIB,
                                      dir + "/in.o",
                                      "kvcrt.lib"};
    std::vector<char *> argv;
    for (std::string &word : words)
        argv.push_back(word.data());
    std::ostringstream messages;
    kvlink::runLinker(int(argv.size()), argv.data(), messages);
    return 0;
}

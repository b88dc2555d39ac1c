// Fuzz target: kvcpp's scanner and preprocessor over one main source, every lexem of the
// translation unit pulled through `Preprocessor::preprocess` as the compiler pulls them.
//
// The input is the main source. `#include` is answered only from a small set of headers held
// here (written once into a private scratch directory, since the scanner reads files); any other
// name is a missing file, which ends the compilation like every fatal error. Global state of the
// front end is built afresh for each input.

#include "compiler/front/lexer/tests/ScannerHost.h"
#include "compiler/front/preprocessor/tests/PreprocessRun.h"
#include "fuzz/Memory.h"

#include <fstream>
#include <map>
#include <string>

using namespace QOR;
using namespace QOR::FEC;

namespace {

const std::map<std::string, std::string> &headers() {
    static const std::map<std::string, std::string> set = {
        {"a.h", "#ifndef A_H\n#define A_H\n#define SQUARE(x) ((x) * (x))\nint a;\n#endif\n"},
        {"b.h", "#include \"a.h\"\n#pragma once\n#define STR(x) #x\n#define CAT(a, b) a##b\n"},
        {"rec.h", "#if __INCLUDE_LEVEL__ < 3\n#include \"rec.h\"\n#endif\nrec __LINE__\n"},
        {"sys.h", "typedef unsigned size_t;\n#define NULL ((void *)0)\n"},
    };
    return set;
}

// The scratch directory with the headers and the main source.
const std::string &directory() {
    static const std::string &dir = kvfuzz::scratchDirectory("kvfuzzcpp");
    static const bool written = [] {
        for (const auto &[file, text] : headers())
            std::ofstream(dir + "/" + file, std::ios::binary) << text;
        return true;
    }();
    (void)written;
    return dir;
}

// Diagnostics take the positions of the lexems and the scanner; their text is dropped.
class Host : public testing::ScannerHost {
public:
    void handleMessage(SHL::MessageType, int32_t, const char *, int32_t, int32_t, const char *,
                       va_list) override {}
};

// Modules are the main source and the headers of the set, on an include-file stack.
class Modules : public testing::FileFrontEnd {
public:
    Modules() {
        onlyHeaders = [](const std::string &name) { return headers().count(name) != 0; };
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static Modules modules;
    static Host host;
    static const std::string main = directory() + "/main.c";
    std::ofstream(main, std::ios::binary).write(reinterpret_cast<const char *>(data), size);
    testing::PreprocessFile(main, host, nullptr, [](const Lexem *) {});
    return 0;
}

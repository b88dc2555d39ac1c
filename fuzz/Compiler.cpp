// Fuzz target: one C or C++ source compiled in process as kvcpp compiles it, through the front
// end, the high-code generator and the back end to assembly text, once at -OPT0 and once at
// -OPT2.
//
// The input's first line names the dialect: "c" or "c99" (the words of -Tc and -Tc99), anything
// else C++; the rest is the source. The source is written into a private scratch directory as
// main.c or main.cpp, and the kit's headers are on the include path. Each compilation starts from
// a tree and an application of its own, and the pass driver resets every front-end module, as it
// does for each process. A diagnostic is no fault; an internal error (252, 253, 254) is, and so
// are the internal program error (332) and the memory-fault report (45), which the sanitizer's
// own report stands in for here.

#include "compiler/chip/BackendFactory_KV2103.h"
#include "compiler/driver/KVCppStarterApp.h"
#include "compiler/tree/TTT.h"
#include "fuzz/Memory.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

// The compiler sets its own handler for memory faults; the sanitizer keeps its handler, so that
// a fault is reported with its stack and saved as a crash.
extern "C" const char *__asan_default_options() { return "allow_user_segv_handler=0"; }

namespace {

const std::string &directory() { return kvfuzz::scratchDirectory("kvfuzzcc"); }

// The diagnostic codes that mark a fault of the compiler rather than of the source: the internal
// errors, the internal program error and the memory-fault report.
const int kFaults[] = {252, 253, 254, 332, 45};

// The code of a diagnostic line, or -1: the first "error NNNN:", "fatal NNNN:" or "warning NNNN:"
// of the line. The text that follows it may quote the source (a string, a name), which can hold
// any of those words itself.
int codeOf(const std::string &line) {
    for (size_t at = 0; at < line.size(); ++at) {
        for (const char *kind : {"error ", "fatal ", "warning "}) {
            const size_t length = std::strlen(kind);
            if (line.compare(at, length, kind) != 0)
                continue;
            const size_t digits = at + length;
            if (digits + 5 > line.size() || line[digits + 4] != ':')
                continue;
            int code = 0;
            bool number = true;
            for (size_t i = digits; i < digits + 4; ++i) {
                number = number && std::isdigit(static_cast<unsigned char>(line[i]));
                code = code * 10 + (line[i] - '0');
            }
            if (number)
                return code;
        }
    }
    return -1;
}

bool reportsFault(const std::string &text) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const int code = codeOf(line);
        for (int fault : kFaults)
            if (code == fault)
                return true;
    }
    return false;
}

void compile(const std::string &source, const std::string &dialect, const char *level) {
    static QOR::LCG::KV::BackendFactory_KV2103 factory;
    std::vector<std::string> words = {
        "kvcpp", "-nologo", level, "-I" KV_FUZZ_KIT_INCLUDE, "-O" + directory() + "/main.asm",
        source};
    if (!dialect.empty())
        words.insert(words.begin() + 1, dialect);
    std::vector<char *> argv;
    for (std::string &word : words)
        argv.push_back(word.data());
    std::ostringstream messages;
    std::streambuf *out = std::cout.rdbuf(messages.rdbuf());
    {
        QOR::IRI::TTT tree;
        QOR::KVCppStarterApp app(&factory);
        if (app.parse(int(argv.size()), argv.data()))
            app.run(&tree);
        QOR::IRI::TTT::set_ttt(nullptr);
    }
    std::cout.rdbuf(out);
    const std::string text = messages.str();
    if (reportsFault(text)) {
        std::fprintf(stderr, "kvcpp %s reported an internal fault:\n%s", level, text.c_str());
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string input(reinterpret_cast<const char *>(data), size);
    const size_t eol = input.find('\n');
    const std::string first = input.substr(0, eol);
    const std::string text = eol == std::string::npos ? std::string() : input.substr(eol + 1);
    std::string dialect;
    if (first == "c")
        dialect = "-Tc";
    else if (first == "c99")
        dialect = "-Tc99";
    const std::string source = directory() + (dialect.empty() ? "/main.cpp" : "/main.c");
    kvfuzz::writeFile(source, reinterpret_cast<const uint8_t *>(text.data()), text.size());
    compile(source, dialect, "-OPT0");
    compile(source, dialect, "-OPT2");
    return 0;
}

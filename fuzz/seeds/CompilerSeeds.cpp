// Writes the seeds of the compiler target: every C or C++ source of the command-line cases that
// run kvcpp or kvcc, and the example programs, each as its dialect's line and the source. A
// source that several cases share is written once.
//
// Usage: kvfuzz_compiler_seeds DIR FILE...   (FILE: a .case file, or a source compiled as C++
//                                             and as C)

#include "testing/kvcase/CaseFile.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string readText(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool isSource(const std::string &path) {
    const std::string ext = fs::path(path).extension().string();
    return ext == ".c" || ext == ".cpp" || ext == ".cc" || ext == ".C";
}

// The dialect line of a command: the word of its -Tc or -Tc99 option, else "c++".
std::string dialectOf(const std::vector<std::string> &command) {
    for (const std::string &word : command)
        if (word == "-Tc")
            return "c";
        else if (word == "-Tc99")
            return "c99";
    return "c++";
}

class Writer {
public:
    explicit Writer(fs::path dir) : dir_(std::move(dir)) {}
    void write(const std::string &stem, const std::string &dialect, const std::string &source) {
        std::string seed = dialect + "\n" + source;
        if (!seen_.insert(seed).second)
            return;
        std::ofstream(dir_ / (stem + "-" + std::to_string(++count_)), std::ios::binary) << seed;
    }

private:
    fs::path dir_;
    std::set<std::string> seen_;
    int count_ = 0;
};

} // namespace

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: kvfuzz_compiler_seeds DIR FILE...\n");
        return 2;
    }
    fs::create_directories(argv[1]);
    Writer writer(argv[1]);
    for (int i = 2; i < argc; ++i) {
        const std::string path = argv[i];
        const std::string stem = fs::path(path).stem().string();
        if (isSource(path)) {
            const std::string text = readText(path);
            writer.write(stem, "c++", text);
            writer.write(stem, "c", text);
            continue;
        }
        try {
            for (const kvcase::Case &c : kvcase::parseCases(readText(path), stem)) {
                if (c.command.empty() || (c.command[0] != "kvcpp" && c.command[0] != "kvcc"))
                    continue;
                for (const auto &[name, text] : c.inputs)
                    if (isSource(name))
                        writer.write(stem, dialectOf(c.command), text);
            }
        } catch (const kvcase::CaseFileError &error) {
            std::fprintf(stderr, "%s: %s\n", path.c_str(), error.what());
            return 1;
        }
    }
    return 0;
}

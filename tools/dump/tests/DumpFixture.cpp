// Helpers of the kvdump tests.

#include "tools/dump/tests/DumpFixture.h"

#include "tools/dump/MDump.h"
#include "tools/dump/MFileList.h"
#include "tools/objfile/ElfFile.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <stdexcept>

namespace dumptest {

std::string words(const std::vector<uint32_t> &values, unsigned encoding) {
    std::string bytes;
    for (uint32_t value : values)
        for (int i = 0; i < 4; ++i) {
            // For 0x00370000 the big-endian shifts 24, 16, 8, 0 give 00 37 00 00, and the
            // little-endian shifts 0, 8, 16, 24 give 00 00 37 00.
            const int shift = encoding == ELFDATA2MSB ? 24 - 8 * i : 8 * i;
            bytes += static_cast<char>(value >> shift & 0xFF);
        }
    return bytes;
}

// Low byte first, whatever the host: half(0x50) is 50 00.
std::string half(uint16_t value) {
    return std::string{static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
}

std::string word(uint32_t value) { return words({value}); }

void patch(const std::string &path, size_t offset, const std::string &bytes) {
    std::string contents = readFile(path);
    // Growing with zero bytes first keeps the offset valid, as replace throws when it starts past
    // the end.
    if (offset + bytes.size() > contents.size())
        contents.resize(offset + bytes.size());
    contents.replace(offset, bytes.size(), bytes);
    writeFile(path, contents);
}

void writeLibrary(const TempDir &dir, const std::string &name,
                  const std::vector<std::string> &members, std::time_t date) {
    // Members are named by the path they are opened with: open them from their directory.
    const std::filesystem::path previous = std::filesystem::current_path();
    // The current directory belongs to the whole process, so both the normal path and the catch
    // block put it back.
    std::filesystem::current_path(dir.str());
    try {
        // The library object lives inside the try block, so it is destroyed while `dir` is still
        // the current directory and its relative name still holds.
        ELF_FILE library(name.c_str(), ELF_CMD_WRITE);
        library.NewLhdr();
        for (const std::string &member : members) {
            ELF image(member.c_str(), ELF_CMD_READ);
            library.AddElf(&image, date);
        }
        // Runs after the last member has been added.
        library.Update(ELF_CMD_WRITE);
    } catch (...) {
        std::filesystem::current_path(previous);
        throw;
    }
    std::filesystem::current_path(previous);
}

Result kvdump(const std::vector<std::string> &arguments) {
    const char *kit = std::getenv("KORVANE");
    if (!kit)
        throw std::runtime_error("KORVANE is not set");
    // The first argument is the bare program name; the path to execute goes separately into the
    // options.
    std::vector<std::string> argv = {"kvdump"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    kvtest::RunOptions options;
    options.program = std::string(kit) + "/bin/kvdump";
    return kvtest::run(argv, options);
}

Result dumpHere(const std::vector<std::string> &arguments) {
    // The command line is read in place, so it gets copies of the arguments.
    std::vector<std::string> words = {"kvdump"};
    // `words` must reach its full size before pointers to its strings are taken, since growing the
    // vector could move them.
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char *> argv;
    for (std::string &word : words)
        argv.push_back(word.data());
    // As for main, the list ends with a null pointer that the argument count leaves out.
    argv.push_back(nullptr);
    MFileList files(int(words.size()), argv.data());
    std::ostringstream out, err;
    Result run;
    run.exit = runDump(files, out, err);
    run.out = out.str();
    run.err = err.str();
    return run;
}

std::string normal(const std::string &text, const TempDir &dir) {
    std::string result = text;
    // The search resumes where the last replacement was made, not at the start of the text.
    for (size_t at = result.find(dir.str()); at != std::string::npos;
         at = result.find(dir.str(), at))
        result.replace(at, dir.str().size(), "$WORK");
    return result;
}

std::string hostCommand(const std::string &command) {
    // Failure and success without output look alike, so callers that need to tell them apart
    // append "&& echo ok" to the command.
    const kvtest::Outcome outcome = kvtest::shell(command);
    return outcome.exit == 0 ? outcome.out : "";
}

} // namespace dumptest

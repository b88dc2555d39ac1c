// Whole C and C++ programs through the older road's first two tools: each program under
// tests/programs is preprocessed by the installed kvpp and compiled by the installed kvfront,
// with -g and without, which must take it without a message (but those that say why an inline
// function's call stays a call) and leave its intermediate code.
#include "testing/Process.h"
#include "testing/Scratch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The messages without the warnings of calls that stay calls: a member function defined in its
// class is checked after the functions that call it, so its calls are not expanded.
std::string withoutInlineWarnings(const std::string &messages) {
    std::string kept, line;
    for (char c : messages) {
        line += c;
        if (c != '\n')
            continue;
        if (line.find(" not inlined (") == std::string::npos &&
            line.find(" cannot be inlined") == std::string::npos)
            kept += line;
        line.clear();
    }
    return kept + line;
}

// The output without the "**** " line that kvfront prints for each template-id it instantiates,
// which is no message.
std::string withoutInstanceLines(const std::string &out) {
    std::string kept;
    size_t start = 0;
    while (start < out.size()) {
        size_t end = out.find('\n', start);
        end = end == std::string::npos ? out.size() : end + 1;
        if (out.compare(start, 5, "**** ") != 0)
            kept += out.substr(start, end - start);
        start = end;
    }
    return kept;
}

// The programs of the extension pass both tools, with -g and without, without a message other
// than those of inline expansion.
void passPrograms(const char *extension) {
    const char *kit = std::getenv("KORVANE");
    ASSERT_NE(kit, nullptr);
    std::vector<fs::path> programs;
    for (const fs::directory_entry &entry : fs::directory_iterator("tests/programs"))
        if (entry.path().extension() == extension)
            programs.push_back(fs::absolute(entry.path()));
    std::sort(programs.begin(), programs.end());
    ASSERT_FALSE(programs.empty());
    for (const fs::path &program : programs) {
        SCOPED_TRACE(program.filename().string());
        kvtest::ScratchDir work("kvfront-c");
        kvtest::RunOptions options;
        options.dir = work.path();
        kvtest::Outcome pp =
            kvtest::run({std::string(kit) + "/bin/kvpp", program.string(), "p.i"}, options);
        ASSERT_EQ(pp.exit, 0) << pp.out << pp.err;
        kvtest::Outcome front =
            kvtest::run({std::string(kit) + "/bin/kvfront", "-o", "p.ic", "p.i"}, options);
        EXPECT_EQ(front.exit, 0);
        EXPECT_EQ(withoutInlineWarnings(withoutInstanceLines(front.out) + front.err), "");
        EXPECT_GT(fs::file_size(work / "p.ic"), 0u);
        // With -g nothing is expanded, so nothing is said about it either, and the debug
        // records come along.
        kvtest::Outcome debug =
            kvtest::run({std::string(kit) + "/bin/kvfront", "-g", "-o", "g.ic", "p.i"}, options);
        EXPECT_EQ(debug.exit, 0);
        EXPECT_EQ(withoutInstanceLines(debug.out) + debug.err, "");
        EXPECT_GT(fs::file_size(work / "g.ic"), fs::file_size(work / "p.ic"));
    }
}

TEST(CPrograms, PassKvppAndKvfrontWithoutAMessage) { passPrograms(".c"); }

TEST(CppPrograms, PassKvppAndKvfrontWithoutAMessage) { passPrograms(".cpp"); }

} // namespace

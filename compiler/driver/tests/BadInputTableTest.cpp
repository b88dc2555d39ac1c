// The table of bad and out-of-dialect sources under tests/bad-input, one file each. A file's first
// line lists the numbered diagnostics it must give ("// errors: 0426@3 0021": code 426 at line
// 3, code 21 anywhere). kvcc compiles each at -O0 and -O2: the build fails, every listed
// diagnostic is reported, and nothing reads as a fault of the compiler itself (an internal error,
// an internal program error, a step not available, a fatal diagnostic without text, an escaped
// exception, a sanitizer's report or a tool killed by a signal).

#include "compiler/driver/tests/KitRuns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace kvtest {
namespace {

const char kRoot[] = "tests/bad-input";

std::vector<std::string> tableSources() {
    std::vector<std::string> files;
    std::error_code error;
    for (std::filesystem::directory_iterator it(kRoot, error), end; !error && it != end;
         it.increment(error))
        if (it->is_regular_file())
            files.push_back(it->path().generic_string());
    std::sort(files.begin(), files.end());
    return files;
}

struct Expected {
    std::string code;
    int line; // 0: anywhere
};

std::vector<Expected> expectedOf(const std::string &text) {
    std::istringstream first(text.substr(0, text.find('\n')));
    std::string word;
    std::vector<Expected> expected;
    first >> word;
    if (word != "//" || !(first >> word) || word != "errors:")
        return expected;
    while (first >> word) {
        const size_t at = word.find('@');
        expected.push_back(
            {word.substr(0, at), at == std::string::npos ? 0 : std::stoi(word.substr(at + 1))});
    }
    return expected;
}

// What marks a fault of the compiler rather than of the source.
const char *const kFaults[] = {"(internal)", "Internal program error", "fatal 0045",
                               "fatal 0245", "std::exception",         "unknown exception!",
                               "Sanitizer",  "runtime error:",         "killed by signal"};

class BadInputTable : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        const char *kitPath = std::getenv("KORVANE");
        ASSERT_NE(kitPath, nullptr);
        kit.path = kitPath;
    }
    Kit kit;
};

std::vector<std::string> linesOf(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// A diagnostic line of the code, at the line when one is given.
bool reported(const std::vector<std::string> &lines, const Expected &e) {
    const std::string here = "(" + std::to_string(e.line);
    for (const std::string &line : lines) {
        const bool kind = line.find(" error " + e.code + ": ") != std::string::npos ||
                          line.find(" fatal " + e.code + ": ") != std::string::npos;
        const bool place = e.line == 0 || line.find(here + ", ") != std::string::npos ||
                           line.find(here + "): ") != std::string::npos;
        if (kind && place)
            return true;
    }
    return false;
}

// A fatal diagnostic whose text is empty: the line ends right after its code.
bool emptyFatal(const std::string &line) {
    const size_t at = line.find("fatal ");
    return at != std::string::npos && line.size() >= at + 12 &&
           line.compare(at + 10, 2, ": ") == 0 &&
           line.find_first_not_of(' ', at + 12) == std::string::npos;
}

TEST_P(BadInputTable, GivesNumberedDiagnosticsOnly) {
    const std::string text = readBytes(GetParam());
    const std::vector<Expected> expected = expectedOf(text);
    ASSERT_FALSE(expected.empty()) << "the first line lists the diagnostics";
    const std::string name = std::filesystem::path(GetParam()).filename().string();
    ScratchDir dir("bad-" + name);
    const std::string source = dir / name;
    writeBytes(source, text);
    for (const char *level : {" -O0", " -O2"}) {
        SCOPED_TRACE(level);
        const std::string log = dir / "log";
        EXPECT_NE(status("cd " + quoted(dir.path()) + " && " + kit.env() + kit.tool("kvcc") +
                         " -2103 -Sc" + level + " " + quoted(source) + " >" + quoted(log) +
                         " 2>&1"),
                  0);
        const std::string out = readBytes(log);
        const std::vector<std::string> lines = linesOf(out);
        for (const Expected &e : expected)
            EXPECT_TRUE(reported(lines, e)) << e.code << "@" << e.line << "\n" << out;
        for (const char *fault : kFaults)
            EXPECT_EQ(out.find(fault), std::string::npos) << fault << "\n" << out;
        for (const std::string &line : lines)
            EXPECT_FALSE(emptyFatal(line)) << out;
    }
}

std::string sourceName(const ::testing::TestParamInfo<std::string> &info) {
    std::string name = std::filesystem::path(info.param).filename().string();
    for (char &c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Sources, BadInputTable, ::testing::ValuesIn(tableSources()), sourceName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(BadInputTable);

} // namespace
} // namespace kvtest

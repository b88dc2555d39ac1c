// Braced C99 initialisers through the installed kvcpp: the element values its module records
// for a designated or brace-elided array are the values the host's gcc builds into the same
// declaration (gcc serves only as the oracle; the test is skipped without it).

#include "compiler/persist/tests/ModuleDump.h"
#include "testing/Scratch.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Row {
    const char *declaration; // of an int array named v
};

const Row rows[] = {
    {"int v[5] = {[3] = 7, 8};"},
    {"int v[] = {[4] = 1, 2};"},
    {"int v[2][3] = {[1][1] = 5, 6, [0] = {1}};"},
    {"int v[2][2] = {1, 2, 3};"},
    {"int v[3] = {1, 2, [0] = 9};"},
    {"int v[2][3] = {{1}, 4, 5, [1][2] = 8};"},
};

std::string quoted(const std::string &text) { return "'" + text + "'"; }

std::string output(const std::string &command) {
    std::string text;
    if (FILE *pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
            text += buffer;
        pclose(pipe);
    }
    return text;
}

// The element values of the module's initialiser, in order: a constant value line per element
// with a value, "NO SUB-TREE" for an element left without one (zero).
std::vector<long> moduleValues(const std::string &dump) {
    std::vector<long> values;
    std::istringstream in(dump);
    for (std::string line; std::getline(in, line);) {
        const size_t constant = line.find("Constant value int ");
        if (constant != std::string::npos)
            values.push_back(std::stol(line.substr(constant + 19)));
        else if (line.find("NO SUB-TREE") != std::string::npos)
            values.push_back(0);
    }
    return values;
}

std::vector<long> words(const std::string &text) {
    std::vector<long> values;
    std::istringstream in(text);
    for (long v; in >> v;)
        values.push_back(v);
    return values;
}

TEST(InitialiserValues, DesignatedAndElidedArraysHoldTheValuesGccBuilds) {
    if (std::system("gcc --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no host gcc to compare against";
    const char *kit = std::getenv("KORVANE");
    ASSERT_NE(kit, nullptr);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.declaration);
        kvtest::ScratchDir dir("initvalues");
        kvtest::writeBytes(dir / "t.c", std::string(row.declaration) + "\n");
        const std::string kvcpp = std::string(kit) + "/bin/kvcpp";
        ASSERT_EQ(std::system(("KORVANE=" + quoted(kit) + " " + quoted(kvcpp) + " -Tc99 -P0 " +
                               quoted(dir / "t.c") + " >/dev/null")
                                  .c_str()),
                  0);
        const std::vector<long> ours =
            moduleValues(QOR::TUF::testing::dumpModuleFile((dir / "t.ir").c_str()));

        kvtest::writeBytes(dir / "host.c",
                           "#include <stdio.h>\n" + std::string(row.declaration) +
                               "\nint main(void) {\n"
                               "    for (unsigned i = 0; i < sizeof v / sizeof(int); ++i)\n"
                               "        printf(\"%d \", ((int *)v)[i]);\n"
                               "    return 0;\n}\n");
        ASSERT_EQ(
            std::system(
                ("gcc -std=c99 -o " + quoted(dir / "host") + " " + quoted(dir / "host.c")).c_str()),
            0);
        EXPECT_EQ(ours, words(output(quoted(dir / "host"))));
    }
}

} // namespace

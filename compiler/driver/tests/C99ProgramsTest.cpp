// The C99 programs under tests/c99, one file each, in a folder per feature: vla declares
// variable-length array objects (their storage taken from the stack where the declaration is
// reached and given back where the block is left, also by goto, break, continue and return and in
// every iteration of a loop; sizes of such types computed at run time; pointers to rows of them;
// several dimensions), complex computes with _Complex objects. Each builds through kvcpp -Tc99,
// kvasm and the linker at every level and runs on kvrun with the result of the host's
// gcc -std=c99 build (the oracle; the test is skipped without it). At -O2 with -debug the linked
// program's DWARF passes llvm-dwarfdump --verify, the entries of variable-length arrays have
// the shape gcc -gdwarf-2 gives them, and each complex parameter, which the caller passes as the
// address of its copy, is located through the address in its slot.

#include "compiler/driver/tests/KitRuns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using kvtest::quoted;
using kvtest::status;

constexpr const char *kRoot = "tests/c99";

std::vector<std::string> programs() {
    std::vector<std::string> files;
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator it(kRoot, error), end; !error && it != end;
         it.increment(error))
        if (it->is_regular_file() && it->path().extension() == ".c")
            files.push_back(it->path().lexically_relative(kRoot).generic_string());
    std::sort(files.begin(), files.end());
    return files;
}

// kvcpp -Tc99 with the options from the folder's p.c, then kvasm and the linker (with the link
// options): the first failing status, 0 when p.abs is made.
int c99Build(const kvtest::Kit &kit, const kvtest::ScratchDir &dir, const std::string &options,
             const std::string &linkOptions = "") {
    const std::string include = quoted(kit.path + "/include");
    const int compiled =
        status("cd " + quoted(dir.path()) + " && " + kit.env() + kit.tool("kvcpp") +
               " -nologo -Tc99 -DKV2103" + options + " -I" + include + " p.c -Op.asm");
    if (compiled != 0)
        return compiled;
    if (int assembled = kit.run("kvasm", "-q -I" + include + " " + quoted(dir / "p.asm") + " -o" +
                                             quoted(dir / "p.elf")))
        return assembled;
    return kit.run("linker", "-q" + linkOptions + " -o" + quoted(dir / "p.abs") + " -l" +
                                 quoted(kit.path + "/lib") + " " + quoted(dir / "p.elf") +
                                 " cxxrt.lib kvcrt.lib");
}

class C99Programs : public kvtest::GccAndKit<::testing::TestWithParam<std::string>> {
protected:
    int build(const kvtest::ScratchDir &dir, const std::string &options,
              const std::string &linkOptions = "") const {
        return c99Build(kit, dir, options, linkOptions);
    }
};

TEST_P(C99Programs, RunAsGccsAtEveryLevel) {
    const std::string &file = GetParam();
    std::string scratch = "c99-" + file;
    std::replace(scratch.begin(), scratch.end(), '/', '-');
    kvtest::ScratchDir dir(scratch);
    const std::string source = dir / "p.c";
    kvtest::writeBytes(source, kvtest::readBytes(std::string(kRoot) + "/" + file));
    ASSERT_EQ(kvtest::gccBuild(dir, source, "-std=c99 "), 0);
    const int expected = kvtest::hostResult(dir);
    for (const char *level : {" -OPT0", " -OPT1", " -OPT2", " -OPT2 -inline"}) {
        SCOPED_TRACE(file + level);
        ASSERT_EQ(build(dir, level), 0);
        EXPECT_EQ(kit.kvrun(dir), expected);
    }
    if (status("llvm-dwarfdump --version >/dev/null 2>&1") != 0)
        return;
    ASSERT_EQ(build(dir, " -OPT2 -debug", " -d1"), 0);
    EXPECT_EQ(kit.kvrun(dir), expected);
    EXPECT_EQ(status("llvm-dwarfdump --verify " + quoted(dir / "p.abs") + " >" +
                     quoted(dir / "verify.log") + " 2>&1"),
              0)
        << kvtest::readBytes(dir / "verify.log");
    ASSERT_EQ(status("llvm-dwarfdump --debug-info " + quoted(dir / "p.abs") + " >" +
                     quoted(dir / "info.txt") + " 2>/dev/null"),
              0);
    // The dump's entries are separated by blank lines; a parameter of a prototype has no
    // location.
    const std::string info = kvtest::readBytes(dir / "info.txt");
    for (std::size_t at = 0; at < info.size();) {
        const std::size_t end = std::min(info.find("\n\n", at), info.size());
        const std::string entry = info.substr(at, end - at);
        at = end + 2;
        const std::size_t type = entry.find("DW_AT_type");
        if (entry.find("DW_TAG_formal_parameter") == std::string::npos ||
            entry.find("DW_AT_location") == std::string::npos || type == std::string::npos)
            continue;
        const std::string typeLine = entry.substr(type, entry.find('\n', type) - type);
        if (typeLine.find("\"_Complex ") != std::string::npos &&
            typeLine.find_first_of("*[(", typeLine.find("\"_Complex ")) == std::string::npos) {
            EXPECT_NE(entry.find("DW_OP_deref)"), std::string::npos) << entry;
        }
    }
}

std::string programName(const ::testing::TestParamInfo<std::string> &info) {
    std::string name = info.param.substr(0, info.param.size() - 2);
    for (char &c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Programs, C99Programs, ::testing::ValuesIn(programs()), programName);

// The operations of a location as llvm-dwarfdump lists it, without their operands.
std::string operations(const std::string &location) {
    std::string out;
    for (std::size_t at = 0; at < location.size();) {
        std::size_t end = location.find(", ", at);
        if (end == std::string::npos)
            end = location.size();
        const std::string operation = location.substr(at, end - at);
        out += (out.empty() ? "" : ", ") + operation.substr(0, operation.find(' '));
        at = end + 2;
    }
    return out;
}

// The entries of variable-length arrays have the shape of gcc -gdwarf-2's: an array of the
// element type whose subrange has no constant bound, located by the address its frame slot
// holds (the frame offsets differ).
using C99DebugEntries = kvtest::GccAndKit<>;

TEST_F(C99DebugEntries, VariableLengthArraysHaveTheShapeOfGccs) {
    if (status("llvm-dwarfdump --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no llvm-dwarfdump";
    kvtest::ScratchDir dir("c99-debug-entries");
    kvtest::writeBytes(dir / "p.c", R"(int f(int n) {
    int a[n];
    double d[n][2];
    for (int i = 0; i < n; i++) {
        a[i] = i;
        d[i][1] = i * 0.5;
    }
    return a[n - 1] + (int)(d[n - 1][1] * 2);
}
int main(void) { return f(3) - 4; }
)");
    ASSERT_EQ(status("gcc -gdwarf-2 -std=c99 -O0 -c -o " + quoted(dir / "host.o") + " " +
                     quoted(dir / "p.c")),
              0);
    ASSERT_EQ(c99Build(kit, dir, " -OPT0 -debug", " -d1"), 0);
    EXPECT_EQ(kit.kvrun(dir), 0);
    auto listing = [&](const std::string &file) {
        const std::string out = dir / (file + ".txt");
        EXPECT_EQ(status("llvm-dwarfdump --debug-info " + quoted(dir / file) + " >" + quoted(out) +
                         " 2>/dev/null"),
                  0);
        return kvtest::readBytes(out);
    };
    const std::string gcc = listing("host.o"), ours = listing("p.abs");
    for (const char *name : {"a", "d"}) {
        SCOPED_TRACE(name);
        auto expected = kvtest::dwarfEntry(gcc, "DW_TAG_variable", name);
        auto got = kvtest::dwarfEntry(ours, "DW_TAG_variable", name);
        ASSERT_FALSE(expected.empty()) << gcc;
        ASSERT_FALSE(got.empty()) << ours;
        EXPECT_EQ(operations(got["DW_AT_location"]), operations(expected["DW_AT_location"]));
        EXPECT_EQ(operations(got["DW_AT_location"]), "DW_OP_fbreg, DW_OP_deref");
    }
    // The type as named by the reader: int[] for both (gcc's two-dimensional array is one entry
    // with two subranges, the kit's an array of arrays, which the reader names differently).
    EXPECT_EQ(kvtest::dwarfEntry(ours, "DW_TAG_variable", "a")["DW_AT_type"].substr(11),
              kvtest::dwarfEntry(gcc, "DW_TAG_variable", "a")["DW_AT_type"].substr(11));
}

} // namespace

// C++ programs built with debug information: every program of tests/cxx/debuginfo (static data
// members defined and only declared, class templates with static members and an explicit
// specialisation, virtual functions in namespaces, nested try blocks and handlers, lambdas and
// moves, calls expanded in place) is built with kvcc -g for the KV2103 and the KV2105 at -O0
// and -O2. Each build must assemble and link and run to g++'s result (the KV2103's on kvrun, the
// KV2105's on the emulator target through targetcli), and llvm-dwarfdump --verify must accept
// the DWARF of every build. kvdump's decoding of the debug entries of one object is kept as a
// golden listing, and the names of the functions and parameters of one program are those that
// g++ -gdwarf-2 writes. Over-aligned locals are located at their aligned address.

#include "compiler/driver/tests/KitRuns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace kvtest {
namespace {

const char kPrograms[] = "tests/cxx/debuginfo";

std::vector<std::string> debugPrograms() {
    std::vector<std::string> names;
    std::error_code error;
    for (std::filesystem::directory_iterator it(kPrograms, error), end; !error && it != end;
         it.increment(error))
        if (it->path().extension() == ".cpp")
            names.push_back(it->path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The folder's copy of one program of the table: its path.
std::string programCopy(const ScratchDir &dir, const std::string &name) {
    const std::string source = dir / (name + ".cpp");
    writeBytes(source, readBytes(std::string(kPrograms) + "/" + name + ".cpp"));
    return source;
}

bool haveVerifier() { return status("llvm-dwarfdump --version >/dev/null 2>&1") == 0; }

class CxxDebugInfo : public GccAndKit<::testing::TestWithParam<std::string>> {
protected:
    // kvcc with the options from the source to the folder's p.abs, its messages in kvcc.log.
    int build(const ScratchDir &dir, const std::string &options, const std::string &source) {
        return status("cd " + quoted(dir.path()) + " && " + kit.env() + kit.tool("kvcc") + " " +
                      options + " -o" + quoted(dir / "p.abs") + " " + quoted(source) + " >" +
                      quoted(dir / "kvcc.log") + " 2>&1");
    }
    // The folder's p.abs run on the KV2105 emulator target to its end: the result word (GR0)
    // in hexadecimal, empty when the run did not get there.
    std::string resultOnKv2105(const ScratchDir &dir) {
        // The settings of the run before, which lists the library already, go.
        std::filesystem::remove_all(dir / "config");
        status("XDG_CONFIG_HOME=" + quoted(dir / "config") + " " + quoted(KV_TARGETCLI) +
               " add=" + quoted(kit.path + "/lib/libkv2105sim.so") +
               " connect=0 load=" + quoted(dir / "p.abs") + " break=__halt run regs disconnect >" +
               quoted(dir / "run.log") + " 2>&1");
        const std::string log = readBytes(dir / "run.log");
        const std::size_t at = log.find("\ngr ");
        return at == std::string::npos ? std::string() : log.substr(at + 4, 8);
    }
};

TEST_P(CxxDebugInfo, BuildsRunsAndVerifies) {
    if (!haveVerifier())
        GTEST_SKIP() << "no llvm-dwarfdump";
    ScratchDir dir("cxx-debug-" + GetParam());
    const std::string source = programCopy(dir, GetParam());
    ASSERT_EQ(status("g++ -w -o " + quoted(dir / "host") + " " + quoted(source)), 0);
    ASSERT_EQ(hostResult(dir), 0);
    for (const char *target : {"-2103", "-2105"})
        for (const char *level : {"-O0", "-O2"}) {
            SCOPED_TRACE(std::string(target) + " " + level);
            ASSERT_EQ(build(dir, std::string(target) + " -g " + level, source), 0)
                << readBytes(dir / "kvcc.log");
            if (std::string(target) == "-2103") {
                EXPECT_EQ(kit.kvrun(dir), 0);
            } else {
                EXPECT_EQ(resultOnKv2105(dir), "00000000") << readBytes(dir / "run.log");
            }
            EXPECT_EQ(status("llvm-dwarfdump --verify " + quoted(dir / "p.abs") + " >" +
                             quoted(dir / "verify.log") + " 2>&1"),
                      0)
                << readBytes(dir / "verify.log");
        }
}

std::string programName(const ::testing::TestParamInfo<std::string> &info) {
    std::string name = info.param;
    for (char &c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Programs, CxxDebugInfo, ::testing::ValuesIn(debugPrograms()), programName);

// The names llvm-dwarfdump shows in an object's debug entries: each named subprogram, and each
// named formal parameter with "!" after it when it is marked artificial.
std::set<std::string> debugNames(const std::string &dump) {
    std::set<std::string> names;
    std::istringstream lines(dump);
    std::string line, tag, name;
    bool artificial = false;
    auto flush = [&] {
        if (!name.empty() && tag == "DW_TAG_subprogram")
            names.insert(name + "()");
        else if (!name.empty() && tag == "DW_TAG_formal_parameter")
            names.insert(name + (artificial ? "!" : ""));
        name.clear();
        artificial = false;
    };
    while (std::getline(lines, line)) {
        const std::size_t at = line.find("DW_TAG_");
        if (at != std::string::npos && line.find("DW_AT_") == std::string::npos) {
            flush();
            tag = line.substr(at, line.find_first_of(" \t", at) - at);
        } else if (line.find("DW_AT_name") != std::string::npos) {
            const std::size_t open = line.find("(\"");
            if (open != std::string::npos)
                name = line.substr(open + 2, line.rfind("\")") - open - 2);
        } else if (line.find("DW_AT_artificial") != std::string::npos) {
            artificial = line.find("(0x00)") == std::string::npos;
        }
    }
    flush();
    return names;
}

// Instances of function templates are named with their arguments, member functions by their
// own name, the object parameter "this" and only it artificial: as g++ names them.
TEST(CxxDebugInfoNames, FunctionsAndParametersAreNamedAsGxxNamesThem) {
    if (!haveVerifier() || !haveGcc())
        GTEST_SKIP() << "no llvm-dwarfdump or g++";
    const char *kitPath = std::getenv("KORVANE");
    ASSERT_NE(kitPath, nullptr);
    Kit kit{kitPath};
    ScratchDir dir("cxx-debug-names");
    const std::string source = programCopy(dir, "member_templates");
    ASSERT_EQ(status("g++ -g -gdwarf-2 -c -o " + quoted(dir / "host.o") + " " + quoted(source)), 0);
    ASSERT_EQ(status("cd " + quoted(dir.path()) + " && " + kit.env() + kit.tool("kvcc") +
                     " -2105 -g -O0 -o" + quoted(dir / "p.abs") + " " + quoted(source) +
                     " >/dev/null 2>&1"),
              0);
    for (const char *file : {"host.o", "p.abs"})
        ASSERT_EQ(status("llvm-dwarfdump --debug-info " + quoted(dir / file) + " >" +
                         quoted(dir / (std::string(file) + ".txt")) + " 2>/dev/null"),
                  0);
    const std::set<std::string> expected = debugNames(readBytes(dir / "host.o.txt"));
    EXPECT_TRUE(expected.count("twice<int>()") && expected.count("this!")); // the oracle's way
    EXPECT_EQ(debugNames(readBytes(dir / "p.abs.txt")), expected);
}

// The debug entries of the static-members program's object at -O0 as kvdump decodes them
// (tests/debuginfo/static_members.debug_info, the folder's path written as DIR, offsets as *):
// the defined members located by their labels, the one never defined without a location.
TEST(CxxDebugInfoListing, StaticMembersAsKvdumpDecodesThem) {
    const char *kitPath = std::getenv("KORVANE");
    ASSERT_NE(kitPath, nullptr);
    Kit kit{kitPath};
    ScratchDir dir("cxx-debug-listing");
    const std::string source = programCopy(dir, "static_members");
    ASSERT_EQ(status("cd " + quoted(dir.path()) + " && " + kit.env() + kit.tool("kvcc") +
                     " -2103 -g -O0 -Sc " + quoted(source) + " >/dev/null 2>&1"),
              0);
    ASSERT_EQ(kit.run("kvdump", "-h -e -p -s " + quoted(dir / "static_members.elf") + " >" +
                                    quoted(dir / "dump.txt")),
              0);
    std::string dump = readBytes(dir / "dump.txt");
    const std::size_t from = dump.find("Section .debug_info\n");
    ASSERT_NE(from, std::string::npos) << dump;
    std::string listing = dump.substr(from, dump.find("\nSection ", from + 1) - from + 1);
    for (std::size_t at; (at = listing.find(dir.path())) != std::string::npos;)
        listing.replace(at, dir.path().size(), "DIR");
    // The folder's path is part of the unit, so the offsets of the entries after it vary with
    // its length: they are written as *.
    for (const std::string field : {"Length: ", "offset ", "ref4, value: "})
        for (std::size_t at = 0; (at = listing.find(field, at)) != std::string::npos;) {
            at += field.size();
            const std::size_t end = listing.find_first_not_of("0123456789abcdef", at);
            listing.replace(at, end - at, "*");
        }
    EXPECT_EQ(listing, readBytes("tests/debuginfo/static_members.debug_info"));
}

// Locals aligned above the frame's two words, a handler's parameter among them, are located at
// their slot's first multiple of the alignment, the address the code computes: frame offset,
// plus A - 1, and -A. The dbgcli tests read and write such a local through this location.
TEST(CxxDebugInfoLocations, OverAlignedLocalsAreLocatedAtTheirAlignedAddress) {
    if (!haveVerifier())
        GTEST_SKIP() << "no llvm-dwarfdump";
    const char *kitPath = std::getenv("KORVANE");
    ASSERT_NE(kitPath, nullptr);
    Kit kit{kitPath};
    ScratchDir dir("cxx-debug-aligned");
    const std::string source = dir / "p.cpp";
    writeBytes(source, R"(struct alignas(16) Wide { int v[3]; };
int get(const Wide &w) { return w.v[0]; }
int main() {
    alignas(8) int pair[2] = {5, 6};
    int r = pair[0] + pair[1];
    try {
        Wide thrown = {{4, 5, 6}};
        throw thrown;
    } catch (Wide caught) {
        r += get(caught);
    }
    return r - 15;
}
)");
    for (const char *level : {"-O0", "-O2"}) {
        SCOPED_TRACE(level);
        ASSERT_EQ(status("cd " + quoted(dir.path()) + " && " + kit.env() + kit.tool("kvcc") +
                         " -2103 -g -Xexcept -Xrtti " + level + " -o" + quoted(dir / "p.abs") +
                         " " + quoted(source) + " >/dev/null 2>&1"),
                  0);
        EXPECT_EQ(kit.kvrun(dir), 0);
        EXPECT_EQ(status("llvm-dwarfdump --verify " + quoted(dir / "p.abs") + " >/dev/null 2>&1"),
                  0);
        ASSERT_EQ(status("llvm-dwarfdump --debug-info " + quoted(dir / "p.abs") + " >" +
                         quoted(dir / "info.txt") + " 2>/dev/null"),
                  0);
        const std::string info = readBytes(dir / "info.txt");
        struct Aligned {
            const char *name, *rest;
        };
        for (Aligned a : {Aligned{"pair", ", DW_OP_plus_uconst 0x7, DW_OP_const4s -8, DW_OP_and"},
                          {"thrown", ", DW_OP_plus_uconst 0xf, DW_OP_const4s -16, DW_OP_and"},
                          {"caught", ", DW_OP_plus_uconst 0xf, DW_OP_const4s -16, DW_OP_and"}}) {
            SCOPED_TRACE(a.name);
            const std::string location =
                dwarfEntry(info, "DW_TAG_variable", a.name)["DW_AT_location"];
            const std::string rest = a.rest;
            EXPECT_EQ(location.rfind("DW_OP_fbreg ", 0), 0u) << location;
            EXPECT_NE(location.find(rest), std::string::npos) << location;
        }
    }
}

} // namespace
} // namespace kvtest

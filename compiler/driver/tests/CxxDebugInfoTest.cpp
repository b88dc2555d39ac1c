// C++ programs built with debug information: every program of tests/cxx/debuginfo (static data
// members defined and only declared, class templates with static members and an explicit
// specialisation, virtual functions in namespaces, nested try blocks and handlers, lambdas and
// moves, calls expanded in place) is built with kvcc -g for the KV2103 and the KV2105 at -O0
// and -O2. Each build must assemble and link and run to g++'s result (the KV2103's on kvrun, the
// KV2105's on the emulator target through targetcli), and llvm-dwarfdump --verify must accept
// the DWARF of every build. kvdump's decoding of the debug entries of one object is kept as a
// golden listing.

#include "compiler/driver/tests/KitRuns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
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
    const std::string source = dir / (GetParam() + ".cpp");
    writeBytes(source, readBytes(std::string(kPrograms) + "/" + GetParam() + ".cpp"));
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

// The debug entries of the static-members program's object at -O0 as kvdump decodes them
// (tests/debuginfo/static_members.debug_info, the folder's path written as DIR, offsets as *):
// the defined members located by their labels, the one never defined without a location.
TEST(CxxDebugInfoListing, StaticMembersAsKvdumpDecodesThem) {
    const char *kitPath = std::getenv("KORVANE");
    ASSERT_NE(kitPath, nullptr);
    Kit kit{kitPath};
    ScratchDir dir("cxx-debug-listing");
    const std::string source = dir / "static_members.cpp";
    writeBytes(source, readBytes(std::string(kPrograms) + "/static_members.cpp"));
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

} // namespace
} // namespace kvtest

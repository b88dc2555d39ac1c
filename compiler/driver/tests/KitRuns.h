// What the tests that run whole programs share: shell commands and their exit status, the host's
// gcc build of a source as the oracle, and the installed kit's tools named by KORVANE.

#pragma once

#include "testing/Scratch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <map>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace kvtest {

inline std::string quoted(const std::string &text) { return "'" + text + "'"; }

// The attributes of the first entry with the tag and the name in a listing of llvm-dwarfdump
// --debug-info: each attribute's value as the listing shows it, without its parentheses (empty
// when there is no such entry).
inline std::map<std::string, std::string>
dwarfEntry(const std::string &listing, const std::string &tag, const std::string &name) {
    std::map<std::string, std::string> entry;
    std::string entryTag;
    std::istringstream lines(listing);
    auto wanted = [&] { return entryTag == tag && entry["DW_AT_name"] == "\"" + name + "\""; };
    for (std::string line; std::getline(lines, line);) {
        const std::size_t at = line.find("DW_");
        if (at == std::string::npos)
            continue;
        if (line.compare(at, 7, "DW_TAG_") == 0) {
            if (wanted())
                return entry;
            entry.clear();
            entryTag = line.substr(at, line.find_first_of(" \t", at) - at);
        } else if (line.compare(at, 6, "DW_AT_") == 0) {
            const std::size_t open = line.find('(', at);
            const std::size_t close = line.rfind(')');
            if (open != std::string::npos && close != std::string::npos && close > open)
                entry[line.substr(at, line.find_first_of(" \t", at) - at)] =
                    line.substr(open + 1, close - open - 1);
        }
    }
    return wanted() ? entry : std::map<std::string, std::string>{};
}

// The exit status of a shell command, -1 when it did not exit normally.
inline int status(const std::string &command) {
    const int raw = std::system(command.c_str());
    return raw != -1 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

inline bool haveGcc() { return status("gcc --version >/dev/null 2>&1") == 0; }

// Builds the source with gcc, warnings off and the flags given, into the folder's "host": the
// build's status.
inline int gccBuild(const ScratchDir &dir, const std::string &source,
                    const std::string &flags = "") {
    return status("gcc -w " + flags + "-o " + quoted(dir / "host") + " " + quoted(source));
}

// The exit status of the folder's gcc build.
inline int hostResult(const ScratchDir &dir) { return status(quoted(dir / "host")); }

// The installed kit at the folder KORVANE names.
struct Kit {
    std::string path;

    // The prefix of a command that runs one of the kit's tools.
    std::string env() const { return "KORVANE=" + quoted(path) + " "; }
    std::string tool(const std::string &name) const { return quoted(path + "/bin/" + name); }
    // Runs the tool with the arguments: its status.
    int run(const std::string &name, const std::string &arguments) const {
        return status(env() + tool(name) + " " + arguments);
    }
    // kvcc for the chip with the options, from the source to the folder's p.abs; kvcc leaves its
    // object file in the directory it runs in, so it runs in the folder.
    int kvcc(const ScratchDir &dir, const std::string &options, const std::string &source) const {
        return status("cd " + quoted(dir.path()) + " && " + env() + tool("kvcc") + " -2103" +
                      options + " -o" + quoted(dir / "p.abs") + " " + quoted(source));
    }
    // kvasm from the folder's p.asm to its p.elf: its status.
    int kvasm(const ScratchDir &dir) const {
        return run("kvasm", "-q " + quoted(dir / "p.asm") + " -o" + quoted(dir / "p.elf"));
    }
    // The linker from the folder's p.elf and the run-time libraries to its p.abs: its status.
    int link(const ScratchDir &dir) const {
        return run("linker", "-q -o" + quoted(dir / "p.abs") + " -l" + quoted(path + "/lib") + " " +
                                 quoted(dir / "p.elf") + " cxxrt.lib kvcrt.lib");
    }
    // kvrun on the folder's p.abs, its output sent where redirect says: the program's result.
    int kvrun(const ScratchDir &dir, const std::string &redirect = " >/dev/null") const {
        return run("kvrun", quoted(dir / "p.abs") + redirect);
    }
};

// A fixture for tests that compare the kit's builds with gcc's: a test is skipped without a host
// gcc, and fails unless KORVANE names the kit, which kit then holds.
template <class Base = ::testing::Test> class GccAndKit : public Base {
protected:
    void SetUp() override {
        if (!haveGcc())
            GTEST_SKIP() << "no host gcc to compare against";
        const char *kitPath = std::getenv("KORVANE");
        ASSERT_NE(kitPath, nullptr);
        kit.path = kitPath;
    }

    Kit kit;
};

// Builds the source with the host's gcc (with the flags given) as the oracle, then with kvcc at
// each level, and runs each kvcc build on kvrun with its output sent where redirect says: every
// run must give the result of gcc's build.
inline void expectKvccRunsAsGccs(const Kit &kit, const ScratchDir &dir, const std::string &source,
                                 std::initializer_list<const char *> levels,
                                 const std::string &gccFlags = "",
                                 const std::string &redirect = " >/dev/null") {
    ASSERT_EQ(gccBuild(dir, source, gccFlags), 0);
    const int expected = hostResult(dir);
    for (const char *level : levels) {
        SCOPED_TRACE(level);
        ASSERT_EQ(kit.kvcc(dir, level, source), 0);
        EXPECT_EQ(kit.kvrun(dir, redirect), expected);
    }
}

// Writes the text to the folder's file and expects kvcc's builds of it at the default level, then
// at the optimising levels, to run as gcc's build with the flags given does; with checkAsCxx,
// g++ must first accept the source as C++.
inline void expectProgramRunsAsGccs(const Kit &kit, const ScratchDir &dir, const std::string &file,
                                    const std::string &text, bool checkAsCxx,
                                    const std::string &gccFlags = "") {
    const std::string source = dir / file;
    writeBytes(source, text);
    if (checkAsCxx) {
        ASSERT_EQ(status("g++ -fsyntax-only -x c++ " + quoted(source)), 0);
    }
    expectKvccRunsAsGccs(kit, dir, source, {"", " -O1", " -O2"}, gccFlags);
}

// Builds the C++ source with the host's g++ as the oracle, which must run it to 0 (a
// self-checking program answers the number of its failed check), then with kvcc at each level;
// each kvcc build must run on kvrun with the same result.
inline void expectCxxProgramRunsAsGxxs(const Kit &kit, const ScratchDir &dir,
                                       const std::string &source,
                                       const std::vector<const char *> &levels) {
    ASSERT_EQ(status("g++ -w -o " + quoted(dir / "host") + " " + quoted(source)), 0);
    const int expected = hostResult(dir);
    ASSERT_EQ(expected, 0) << "g++'s build fails check " << expected;
    for (const char *level : levels) {
        SCOPED_TRACE(level);
        ASSERT_EQ(kit.kvcc(dir, level, source), 0);
        EXPECT_EQ(kit.kvrun(dir), expected);
    }
}

// Builds the two units, each the shared text followed by its own, with g++ (which must run the
// program to 0) and with kvcc at each level into one program, which must run on kvrun to 0.
inline void expectTwoUnitsRunAsGxxs(const Kit &kit, const char *scratch, const char *shared,
                                    const char *first, const char *second) {
    ScratchDir dir(scratch);
    const std::string a = dir / "a.cpp";
    const std::string b = dir / "b.cpp";
    writeBytes(a, std::string(shared) + first);
    writeBytes(b, std::string(shared) + second);
    const std::string sources = quoted(a) + " " + quoted(b);
    ASSERT_EQ(status("g++ -w -o " + quoted(dir / "host") + " " + sources), 0);
    ASSERT_EQ(hostResult(dir), 0);
    for (const char *level : {"", " -O1", " -O2"}) {
        SCOPED_TRACE(level);
        ASSERT_EQ(status("cd " + quoted(dir.path()) + " && " + kit.env() + kit.tool("kvcc") +
                         " -2103" + level + " -o" + quoted(dir / "p.abs") + " " + sources),
                  0);
        EXPECT_EQ(kit.kvrun(dir), 0);
    }
}

// One self-checking C++ program of a table, with what it shows.
struct CxxProgram {
    const char *what;
    const char *source;
};

// The fixture of a table of such programs: each is written to a scratch folder of the name given
// and must run on kvrun as g++'s build does, at the default level and the optimising ones.
class CxxProgramTable : public GccAndKit<::testing::TestWithParam<CxxProgram>> {
protected:
    void expectRunsAsGxxs(const char *scratch) {
        const CxxProgram &program = GetParam();
        SCOPED_TRACE(program.what);
        ScratchDir dir(scratch);
        const std::string source = dir / "p.cpp";
        writeBytes(source, program.source);
        expectCxxProgramRunsAsGxxs(kit, dir, source, {"", " -O1", " -O2"});
    }
};

} // namespace kvtest

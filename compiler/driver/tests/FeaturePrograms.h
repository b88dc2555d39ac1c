// What the tests of programs that need a front-end switch share which no dialect table of
// kvcpp's command line turns on (auto deduction, pack expansions in lists): such a program is
// compiled by kvcpp in a child with the switch on, then assembled and linked by kvcc for kvrun,
// and must give the result of the host's g++ build.

#pragma once

#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/base/kernel/FrontendFeatures.h"
#include "compiler/driver/tests/FrontEndChild.h"
#include "compiler/driver/tests/KitRuns.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace kvtest {

// kvcpp in a child with the front-end switch on, from the source to the folder's p.asm with the
// words given after the others (an optimisation level): its status. Its messages go to the
// folder's messages.txt.
inline int compileWithFeature(const ScratchDir &dir, const std::string &source, int32_t feature,
                              const std::string &extra = "") {
    std::vector<std::string> words = {"-nologo", "-except", "-S" + source, "-O" + (dir / "p.asm")};
    if (!extra.empty())
        words.push_back(extra);
    return compileTreeInChild(
        words, [](QOR::IRI::TTT &) {}, dir / "messages.txt",
        [feature](QOR::KVCppStarterApp &) { QOR::FEC::setFeature(feature, true); });
}

// The same with auto deduced.
inline int compileWithAuto(const ScratchDir &dir, const std::string &source,
                           const std::string &extra = "") {
    return compileWithFeature(dir, source, QOR::FEC::featureAutoDeduction, extra);
}

// A source that kvcpp, with the front-end switch on (auto deduction unless another is named),
// must refuse with the message given (its position and text after the file's name), written to a
// scratch folder of the name given; when the host has g++, its -std=c++17 -fsyntax-only verdict
// must be the one given.
inline void expectRefusedWithFeature(const char *scratch, const std::string &text, bool gxxAccepts,
                                     const std::string &message,
                                     int32_t feature = QOR::FEC::featureAutoDeduction) {
    ScratchDir dir(scratch);
    const std::string source = dir / "t.cpp";
    writeBytes(source, text);
    if (haveGcc()) {
        EXPECT_EQ(status("g++ -std=c++17 -fsyntax-only " + quoted(source) + " 2>/dev/null") == 0,
                  gxxAccepts);
    }
    EXPECT_NE(compileWithFeature(dir, source, feature), 0);
    const std::string messages = readBytes(dir / "messages.txt");
    EXPECT_NE(messages.find(source + message), std::string::npos) << messages;
}

// The fixture of a table of such programs, each written to a scratch folder of the name given.
class FeatureProgramTable : public GccAndKit<::testing::TestWithParam<CxxProgram>> {
protected:
    // The row's program compiled with the switch (auto deduction unless another is named) at
    // each of kvcpp's levels (an empty word: its default) must run on kvrun as g++'s build does.
    void expectRunsAsGxxs(const char *scratch, const std::vector<std::string> &levels,
                          int32_t feature = QOR::FEC::featureAutoDeduction) {
        const CxxProgram &program = GetParam();
        SCOPED_TRACE(program.what);
        ScratchDir dir(scratch);
        const std::string source = dir / "p.cpp";
        writeBytes(source, program.source);
        ASSERT_EQ(gccBuild(dir, source, "-std=c++17 "), 0);
        const int expected = hostResult(dir);
        for (const std::string &level : levels) {
            SCOPED_TRACE(level);
            ASSERT_EQ(compileWithFeature(dir, source, feature, level), 0)
                << readBytes(dir / "messages.txt");
            ASSERT_EQ(status("cd " + quoted(dir.path()) + " && " + kit.env() + kit.tool("kvcc") +
                             " -2103 -o" + quoted(dir / "p.abs") + " " + quoted(dir / "p.asm") +
                             " cxxrt.lib kvcrt.lib"),
                      0);
            EXPECT_EQ(kit.kvrun(dir), expected);
        }
    }
};

} // namespace kvtest

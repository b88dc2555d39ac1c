// The table of self-checking C++ programs under tests/cxx, one file each, grouped in folders by
// what they exercise (classes, templates, exceptions, lambdas and C++11, small realistic
// programs). Each program is freestanding (the kit has no C++ library headers) and returns 0, or
// the number of its failed check. The host's g++ builds and runs it as the oracle, which must
// give 0; kvcc builds it for the chip at -O0, -O1 and -O2, and kvrun must give the same result.

#include "compiler/driver/tests/KitRuns.h"
#include "testing/TablePrograms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

namespace kvtest {
namespace {

class CxxTable : public GccAndKit<::testing::TestWithParam<std::string>> {};

TEST_P(CxxTable, RunsAsGxxsAtEveryLevel) {
    const std::string &file = GetParam();
    std::string name = file.substr(std::string("tests/cxx/").size());
    std::replace(name.begin(), name.end(), '/', '-');
    ScratchDir dir("cxx-" + name);
    const std::string source = dir / "p.cpp";
    writeBytes(source, readBytes(file));
    expectCxxProgramRunsAsGxxs(kit, dir, source, {" -O0", " -O1", " -O2"});
}

// A gtest name per program: its path below tests/cxx with the separators and dots as '_'.
std::string programName(const ::testing::TestParamInfo<std::string> &info) {
    std::string name = info.param.substr(std::string("tests/cxx/").size());
    name = name.substr(0, name.size() - 4);
    for (char &c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Programs, CxxTable, ::testing::ValuesIn(tablePrograms("tests/cxx")),
                         programName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(CxxTable);

} // namespace
} // namespace kvtest

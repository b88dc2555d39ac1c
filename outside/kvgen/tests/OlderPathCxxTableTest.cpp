// The table of self-checking C++ programs under tests/cxx that kvcc's older path builds, one file
// each, grouped in folders by what they exercise (virtual functions, run-time type information,
// small realistic programs). Each program is freestanding (the kit has no C++ library headers)
// and returns 0, or the number of its failed check. The host's g++ builds and runs it as the
// oracle, which must give 0; kvcc -Ox builds it for the chip (kvpp, kvfront, kvgen, kvasm, the
// linker), and kvrun must give the same result.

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

const std::string kRoot = "tests/cxx/";

class OlderPathCxxTable : public GccAndKit<::testing::TestWithParam<std::string>> {};

TEST_P(OlderPathCxxTable, RunsAsGxxs) {
    const std::string &file = GetParam();
    std::string name = file.substr(kRoot.size());
    std::replace(name.begin(), name.end(), '/', '-');
    ScratchDir dir("ox-" + name);
    const std::string source = dir / "p.cpp";
    writeBytes(source, readBytes(file));
    expectCxxProgramRunsAsGxxs(kit, dir, source, {" -Ox"});
}

// A gtest name per program: its path below tests/cxx with the separators and dots as '_'.
std::string programName(const ::testing::TestParamInfo<std::string> &info) {
    std::string name = info.param.substr(kRoot.size());
    name = name.substr(0, name.size() - 4);
    for (char &c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Programs, OlderPathCxxTable, ::testing::ValuesIn(tablePrograms(kRoot)),
                         programName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(OlderPathCxxTable);

} // namespace
} // namespace kvtest

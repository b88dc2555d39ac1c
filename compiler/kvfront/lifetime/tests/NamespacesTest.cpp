// The verdicts on the units of namespaces.case against g++ -fsyntax-only: every unit is run
// through kvfront here, and g++ must refuse the units that kvfront refuses and accept the others,
// unless the case says that g++ differs. The case file itself checks the messages and records.

#include "compiler/kvfront/driver/tests/QuietRun.h"
#include "testing/Scratch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct CaseUnit {
    std::string name, source;
};

// The cases of the file with the source of their input file.
std::vector<CaseUnit> caseUnits(const char *file) {
    std::ifstream in(file);
    std::vector<CaseUnit> units;
    std::string line;
    bool inSource = false;
    while (std::getline(in, line)) {
        if (line.rfind("case ", 0) == 0)
            units.push_back({line.substr(5), ""});
        else if (line == "file in.i")
            inSource = true;
        else if (inSource && line == "end")
            inSource = false;
        else if (inSource)
            units.back().source += line + "\n";
    }
    return units;
}

TEST(NamespaceVerdicts, GxxAgreesWithKvfront) {
    if (std::system("command -v g++ >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no g++ on this host";
    std::vector<CaseUnit> units = caseUnits(NAMESPACES_CASE);
    ASSERT_GE(units.size(), 20u);
    kvtest::ScratchDir dir{"namespaces"};
    for (const CaseUnit &unit : units) {
        std::string path = dir / "unit.cc";
        kvtest::writeBytes(path, unit.source);
        std::string command = "g++ -fsyntax-only -w " + path + " >/dev/null 2>&1";
        bool gxxRefuses = std::system(command.c_str()) != 0;
        bool differs = unit.name.find("g++ differs") != std::string::npos;
        bool refused =
            kvfront::testing_output::RunQuietly({"kvfront", "-o", dir / "unit.ic", path}) != 0;
        EXPECT_EQ(gxxRefuses, refused != differs) << unit.name;
    }
}

} // namespace

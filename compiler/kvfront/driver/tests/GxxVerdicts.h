// g++ -fsyntax-only as the oracle of kvfront's verdicts: every unit of a case file (the text of
// its "file in.i" block) is run through kvfront and through g++, and g++ must refuse the units
// kvfront refuses and accept the others, unless the case's name says "g++ differs".
#pragma once

#include "compiler/kvfront/driver/tests/QuietRun.h"
#include "testing/Scratch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace kvfront::testing_output {

struct CaseUnit {
    std::string name, source;
};

// The cases of the file with the source of their input file.
inline std::vector<CaseUnit> CaseUnits(const char *file) {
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

// Every unit of the case file gets g++'s verdict; the file must hold at least `least` units.
inline void ExpectGxxAgrees(const char *file, const char *scratch, size_t least = 2) {
    if (std::system("command -v g++ >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no g++ on this host";
    std::vector<CaseUnit> units = CaseUnits(file);
    ASSERT_GE(units.size(), least);
    kvtest::ScratchDir dir{scratch};
    for (const CaseUnit &unit : units) {
        std::string path = dir / "unit.cc";
        kvtest::writeBytes(path, unit.source);
        std::string command = "g++ -fsyntax-only -w " + path + " >/dev/null 2>&1";
        bool gxxRefuses = std::system(command.c_str()) != 0;
        bool differs = unit.name.find("g++ differs") != std::string::npos;
        bool refused = RunQuietly({"kvfront", "-o", dir / "unit.ic", path}) != 0;
        EXPECT_EQ(gxxRefuses, refused != differs) << unit.name;
    }
}

} // namespace kvfront::testing_output

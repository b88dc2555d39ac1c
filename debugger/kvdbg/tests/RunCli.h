// Runs the test-only dbgcli with arguments and a list of commands written to the scratch
// folder, and answers everything it printed.
#pragma once

#include "testing/Scratch.h"

#include <cstdio>
#include <string>

namespace kvdbgtest {

inline std::string runCli(const std::string &args, const std::string &commands,
                          const kvtest::ScratchDir &dir) {
    std::string input = dir / "commands.txt";
    kvtest::writeBytes(input, commands);
    std::string line = std::string(KV_DBGCLI) + " " + args + " < " + input + " 2>&1";
    FILE *pipe = popen(line.c_str(), "r");
    std::string out;
    char buffer[512];
    while (pipe && std::fgets(buffer, sizeof buffer, pipe))
        out += buffer;
    if (pipe)
        pclose(pipe);
    return out;
}

} // namespace kvdbgtest

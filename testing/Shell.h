// Runs a shell command and collects its standard output, for tests that drive the kit's programs
// and this machine's own tools. Header-only, so that any test target can use it.
#pragma once

#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace shell {

struct Outcome {
    std::string out;
    // The command's exit status; -1 when it could not be run or did not exit normally.
    int exit = -1;
};

inline Outcome run(const std::string &command) {
    Outcome result;
    FILE *pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return result;
    char buffer[8192];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        result.out.append(buffer, n);
    int status = pclose(pipe);
    result.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

} // namespace shell

// Runs a program as a child with a chosen environment and working directory, its standard
// output collected in a file, for the tests that drive kvcc.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace kvcc::test {

// Environment changes: a value sets the variable, nullopt removes it.
using EnvChanges = std::map<std::string, std::optional<std::string>>;

struct Outcome {
    std::string out;
    int exitCode = -1; // -1 when the program did not exit normally
    int signal = 0;    // the signal that ended it, else 0
};

// Starts the program with `args` (argument zero is the program's file name) and returns the
// child's id; standard output and error go to `outFile`.
pid_t start(const std::string &program, const std::vector<std::string> &args, const EnvChanges &env,
            const std::string &cwd, const std::string &outFile);

// Waits for a child made by `start` and reads its output.
Outcome finish(pid_t child, const std::string &outFile);

} // namespace kvcc::test

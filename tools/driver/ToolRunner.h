// Starting kvcc's tools: looking a tool up, running it as a child and waiting for it.
//
// A tool is looked up in the kit's bin directory first and then in the absolute entries of
// PATH; relative entries (".", an empty entry) are skipped so that a program planted in the
// current directory is never run in the tool's place. While a build runs, SIGINT, SIGTERM and
// SIGHUP are held back: the running tool gets the signal, and the build stops after it so that
// the driver can remove its temporary files before it ends by the same signal.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kvcc {

// Thrown when a signal stopped the build; carries the signal's number.
struct Interrupted {
    int signal;
};

// The path of the tool's program, or "" when no candidate is an executable file.
std::string findTool(const std::string &name, const std::optional<std::string> &kitRoot);

// Holds back the signals above for its lifetime; one exists while a build runs.
class SignalGuard {
public:
    SignalGuard();
    ~SignalGuard();
    SignalGuard(const SignalGuard &) = delete;
    SignalGuard &operator=(const SignalGuard &) = delete;

    // Throws `Interrupted` when one of the signals arrived.
    static void check();
};

// Runs the tool with argument zero `tool` and then `args`, and waits for it. The result is the
// raw wait status (0 only when the tool exited with status 0), or -1 when the tool was not
// found or no child could be made. Throws `Interrupted` (after the child has ended) when a
// signal arrived.
int runTool(const std::string &tool, const std::vector<std::string> &args,
            const std::optional<std::string> &kitRoot);

} // namespace kvcc

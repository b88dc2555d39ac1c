// Starting kvcc's tools as child processes.
#include "tools/driver/ToolRunner.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kvcc {

namespace {

constexpr int heldSignals[] = {SIGINT, SIGTERM, SIGHUP};
volatile sig_atomic_t pendingSignal = 0;
struct sigaction previous[std::size(heldSignals)];

extern "C" void noteSignal(int signal) { pendingSignal = signal; }

bool isExecutableFile(const std::string &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

} // namespace

std::string findTool(const std::string &name, const std::optional<std::string> &kitRoot) {
    if (kitRoot && !kitRoot->empty()) {
        std::string candidate = *kitRoot + "/bin/" + name;
        if (isExecutableFile(candidate))
            return candidate;
    }
    const char *pathVariable = std::getenv("PATH");
    std::string path = pathVariable ? pathVariable : "/bin:/usr/bin";
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find(':', start);
        if (end == std::string::npos)
            end = path.size();
        std::string dir = path.substr(start, end - start);
        if (!dir.empty() && dir[0] == '/') {
            std::string candidate = dir + "/" + name;
            if (isExecutableFile(candidate))
                return candidate;
        }
        start = end + 1;
    }
    return "";
}

SignalGuard::SignalGuard() {
    pendingSignal = 0;
    struct sigaction action = {};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0; // no SA_RESTART: the wait must see the signal
    for (size_t i = 0; i < std::size(heldSignals); ++i)
        sigaction(heldSignals[i], &action, &previous[i]);
}

SignalGuard::~SignalGuard() {
    for (size_t i = 0; i < std::size(heldSignals); ++i)
        sigaction(heldSignals[i], &previous[i], nullptr);
}

void SignalGuard::check() {
    if (pendingSignal != 0)
        throw Interrupted{pendingSignal};
}

int runTool(const std::string &tool, const std::vector<std::string> &args,
            const std::optional<std::string> &kitRoot) {
    SignalGuard::check();
    std::string program = findTool(tool, kitRoot);
    if (program.empty())
        return -1;
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(tool.c_str()));
    for (const std::string &arg : args)
        argv.push_back(const_cast<char *>(arg.c_str()));
    argv.push_back(nullptr);

    std::cout.flush();
    pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        execv(program.c_str(), argv.data());
        _exit(1);
    }
    int status = 0;
    bool forwarded = pendingSignal != 0;
    if (forwarded)
        kill(child, pendingSignal);
    pid_t waited;
    while ((waited = waitpid(child, &status, 0)) < 0 && errno == EINTR) {
        if (pendingSignal != 0 && !forwarded) {
            kill(child, pendingSignal);
            forwarded = true;
        }
    }
    SignalGuard::check();
    return waited == child ? status : -1;
}

} // namespace kvcc

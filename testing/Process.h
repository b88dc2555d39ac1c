// Runs a program for a test and collects what it printed: standard output and standard error
// apart, the exit status or the signal that ended it, and whether it outlived its time.
//
// The program is started straight from its path (no shell unless `shell` asks for one), with
// SIGPIPE back at its default: a test runner that ignores SIGPIPE would otherwise hand that to
// every tool it starts, and a tool writing to a closed pipe would then see errors instead of
// ending as it does for a user. Header-only, so that any test target can use it.
#pragma once

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace kvtest {

struct RunOptions {
    std::string program;          // the file to start; empty: the path in argv[0]
    std::string dir;              // working directory; empty: the caller's
    std::vector<std::string> env; // "NAME=VALUE" entries set over the caller's environment; a
                                  // bare "NAME" removes the variable
    bool joinErr = false;         // standard error into `out`, interleaved as written
    std::string input;            // standard input; empty: none
    std::chrono::milliseconds timeout = std::chrono::seconds(120);
    long fileSizeLimit = -1; // bytes a file of the program may grow to, with SIGXFSZ
                             // ignored so that a longer write fails; -1: no limit
};

struct Outcome {
    std::string out;
    std::string err;
    int exit = -1;  // the exit status; -1 when the program did not exit normally
    int signal = 0; // the signal that ended it, or 0
    bool timedOut = false;
};

namespace detail {

// In a forked child: lets no file grow past `bytes`, so that a write past the limit fails with
// EFBIG instead of a signal; false when the limit cannot be set.
inline bool limitFileSize(long bytes) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit = {rlim_t(bytes), rlim_t(bytes)};
    return setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

// The caller's environment with `overrides` replacing or adding entries.
inline std::vector<std::string> environment(const std::vector<std::string> &overrides) {
    std::vector<std::string> result;
    for (char **e = environ; *e; ++e)
        result.emplace_back(*e);
    for (const std::string &entry : overrides) {
        const bool unset = entry.find('=') == std::string::npos;
        const std::string name = unset ? entry + "=" : entry.substr(0, entry.find('=') + 1);
        bool replaced = false;
        for (auto e = result.begin(); e != result.end();)
            if (e->compare(0, name.size(), name) == 0 && unset) {
                e = result.erase(e);
            } else {
                if (e->compare(0, name.size(), name) == 0) {
                    *e = entry;
                    replaced = true;
                }
                ++e;
            }
        if (!replaced && !unset)
            result.push_back(entry);
    }
    return result;
}

} // namespace detail

// Runs the program with the arguments; argv[0] is what the program sees as its name.
inline Outcome run(std::vector<std::string> argv, const RunOptions &options = {}) {
    if (argv.empty())
        throw std::invalid_argument("no program to run");
    std::vector<std::string> env = detail::environment(options.env);
    std::vector<char *> args, envp;
    for (std::string &a : argv)
        args.push_back(a.data());
    args.push_back(nullptr);
    for (std::string &e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    int inPipe[2], outPipe[2], errPipe[2];
    if (pipe2(inPipe, O_CLOEXEC) || pipe2(outPipe, O_CLOEXEC) || pipe2(errPipe, O_CLOEXEC))
        throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    const pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    if (pid == 0) {
        std::signal(SIGPIPE, SIG_DFL);
        if (options.fileSizeLimit >= 0 && !detail::limitFileSize(options.fileSizeLimit))
            _exit(126);
        if (!options.dir.empty() && chdir(options.dir.c_str()) != 0)
            _exit(126);
        dup2(inPipe[0], 0);
        dup2(outPipe[1], 1);
        dup2(options.joinErr ? outPipe[1] : errPipe[1], 2);
        execve(options.program.empty() ? args[0] : options.program.c_str(), args.data(),
               envp.data());
        _exit(127);
    }
    close(inPipe[0]);
    close(outPipe[1]);
    close(errPipe[1]);

    // The parent must survive a program that stops reading its input.
    struct sigaction ignore = {}, previous = {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &previous);

    Outcome result;
    size_t written = 0;
    int inFd = inPipe[1], outFd = outPipe[0], errFd = errPipe[0];
    if (options.input.empty()) {
        close(inFd);
        inFd = -1;
    }
    const auto deadline = std::chrono::steady_clock::now() + options.timeout;
    while (outFd >= 0 || errFd >= 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            result.timedOut = true;
            kill(pid, SIGKILL);
            break;
        }
        pollfd fds[3];
        int n = 0;
        if (outFd >= 0)
            fds[n++] = {outFd, POLLIN, 0};
        if (errFd >= 0)
            fds[n++] = {errFd, POLLIN, 0};
        if (inFd >= 0)
            fds[n++] = {inFd, POLLOUT, 0};
        if (poll(fds, n, static_cast<int>(left.count())) < 0 && errno != EINTR)
            break;
        for (int i = 0; i < n; ++i) {
            if (!fds[i].revents)
                continue;
            if (fds[i].fd == inFd) {
                const ssize_t w =
                    write(inFd, options.input.data() + written, options.input.size() - written);
                if (w > 0)
                    written += static_cast<size_t>(w);
                if (w < 0 || written == options.input.size()) {
                    close(inFd);
                    inFd = -1;
                }
                continue;
            }
            char buffer[65536];
            const ssize_t r = read(fds[i].fd, buffer, sizeof buffer);
            std::string &sink = fds[i].fd == outFd ? result.out : result.err;
            if (r > 0) {
                sink.append(buffer, static_cast<size_t>(r));
            } else {
                close(fds[i].fd);
                (fds[i].fd == outFd ? outFd : errFd) = -1;
            }
        }
    }
    for (int fd : {inFd, outFd, errFd})
        if (fd >= 0)
            close(fd);
    sigaction(SIGPIPE, &previous, nullptr);

    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status))
        result.exit = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        result.signal = WTERMSIG(status);
    return result;
}

// Runs a command line through /bin/sh, for this machine's own tools and shell redirections.
inline Outcome shell(const std::string &command, const RunOptions &options = {}) {
    return run({"/bin/sh", "-c", command}, options);
}

// Whether the program is found on PATH.
inline bool haveProgram(const std::string &name) {
    return shell("command -v '" + name + "' >/dev/null 2>&1").exit == 0;
}

// Runs `body` in a forked child whose files may not grow past `bytes`, so that a write past the
// limit fails with EFBIG instead of a signal, and answers the child's exit status: what body
// returned, 126 when the limit could not be set, -1 when the child did not exit.
template <class Body> int exitStatusUnderFileSizeLimit(long bytes, Body body) {
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    if (pid == 0)
        _exit(detail::limitFileSize(bytes) ? body() : 126);
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

} // namespace kvtest

// kvcase: plays the cases of a case file against the installed kit.
//
// Each case runs its tool straight from the kit's bin directory (no shell), in a fresh work
// directory, with KORVANE naming the kit and the kit's bin directory first on PATH, exactly as a
// user's installation runs. What the tool prints is compared after the work and kit directories
// are replaced by "$WORK" and "$KIT". Exit status: 0 when every case passed, 1 when one failed,
// 2 when the case file or the command line is wrong.
#include "testing/kvcase/CaseFile.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace fs = std::filesystem;
using namespace kvcase;

namespace {

struct Settings {
    std::string kit;
    std::string bin; // where tools are taken from; the kit's bin directory by default
};

struct RunResult {
    std::string out, err;
    int exitCode = -1;
    int signal = 0;
    bool timedOut = false;
};

std::string replaceAll(std::string text, const std::string &from, const std::string &to) {
    if (from.empty())
        return text;
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::string expand(const std::string &text, const std::string &work, const Settings &s) {
    return replaceAll(replaceAll(text, "$WORK", work), "$KIT", s.kit);
}

// Paths in the output are shown as the variables that stand for them.
std::string normalise(std::string text, const std::string &work, const Settings &s) {
    text = replaceAll(std::move(text), work, "$WORK");
    return replaceAll(std::move(text), s.kit, "$KIT");
}

std::string readFile(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const fs::path &path, const std::string &text) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

std::vector<std::string> environment(const Case &c, const std::string &work, const Settings &s) {
    std::vector<std::pair<std::string, std::string>> vars;
    for (char **e = environ; *e; ++e) {
        std::string entry = *e;
        size_t eq = entry.find('=');
        if (eq != std::string::npos)
            vars.emplace_back(entry.substr(0, eq), entry.substr(eq + 1));
    }
    auto set = [&](const std::string &name, const std::string &value) {
        for (auto &v : vars)
            if (v.first == name) {
                v.second = value;
                return;
            }
        vars.emplace_back(name, value);
    };
    const char *path = std::getenv("PATH");
    set("KORVANE", s.kit);
    set("PATH", s.kit + "/bin" + (path ? std::string(":") + path : ""));
    set("LC_ALL", "C");
    set("TZ", "UTC");
    for (const auto &[name, value] : c.env)
        set(name, expand(value, work, s));
    std::vector<std::string> result;
    for (const auto &[name, value] : vars)
        result.push_back(name + "=" + value);
    return result;
}

RunResult runTool(const Case &c, const std::string &work, const Settings &s) {
    std::vector<std::string> args;
    for (const std::string &word : c.command)
        args.push_back(expand(word, work, s));
    std::string tool = s.bin + "/" + args[0];
    if (access(tool.c_str(), X_OK) != 0)
        throw std::runtime_error("no such tool: " + tool);
    std::vector<std::string> env = environment(c, work, s);

    int inPipe[2], outPipe[2], errPipe[2];
    if (pipe2(inPipe, O_CLOEXEC) || pipe2(outPipe, O_CLOEXEC) || pipe2(errPipe, O_CLOEXEC))
        throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));

    std::vector<char *> argv, envp;
    for (std::string &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string &e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    if (pid == 0) {
        if (chdir(work.c_str()) != 0)
            _exit(126);
        dup2(inPipe[0], 0);
        dup2(outPipe[1], 1);
        dup2(errPipe[1], 2);
        execve(tool.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    close(inPipe[0]);
    close(outPipe[1]);
    close(errPipe[1]);

    std::string input = c.stdinText.value_or("");
    size_t written = 0;
    int inFd = inPipe[1];
    if (input.empty()) {
        close(inFd);
        inFd = -1;
    }
    RunResult result;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(c.timeoutSeconds);
    int outFd = outPipe[0], errFd = errPipe[0];
    while (outFd >= 0 || errFd >= 0) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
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
                ssize_t w = write(inFd, input.data() + written, input.size() - written);
                if (w > 0)
                    written += static_cast<size_t>(w);
                if (w < 0 || written == input.size()) {
                    close(inFd);
                    inFd = -1;
                }
                continue;
            }
            char buffer[65536];
            ssize_t r = read(fds[i].fd, buffer, sizeof buffer);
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

    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        result.signal = WTERMSIG(status);
    return result;
}

// Shows where an expected and an actual text part.
std::string difference(const std::string &expected, const std::string &actual) {
    std::istringstream e(expected), a(actual);
    std::string el, al;
    for (int line = 1;; ++line) {
        bool he = static_cast<bool>(std::getline(e, el));
        bool ha = static_cast<bool>(std::getline(a, al));
        if (!he && !ha)
            return "  (the texts differ only in their final newline)\n";
        if (!he || !ha || el != al) {
            std::ostringstream out;
            out << "  first difference at line " << line << ":\n"
                << "    expected: " << (he ? el : "<end of text>") << "\n"
                << "    actual:   " << (ha ? al : "<end of text>") << "\n";
            return out.str();
        }
    }
}

bool compare(const std::string &what, const std::string &expected, const std::string &actual,
             std::ostream &report) {
    if (expected == actual)
        return true;
    report << what << " differs\n"
           << difference(expected, actual) << "  --- expected\n"
           << expected << "  --- actual\n"
           << actual << "  ---\n";
    return false;
}

// A fresh work directory, removed with everything in it when the case is done.
struct WorkDirectory {
    std::string path;

    WorkDirectory() {
        std::string templ = (fs::temp_directory_path() / "kvcase.XXXXXX").string();
        if (!mkdtemp(templ.data()))
            throw std::runtime_error(std::string("mkdtemp: ") + std::strerror(errno));
        path = fs::canonical(templ).string();
    }
    WorkDirectory(const WorkDirectory &) = delete;
    WorkDirectory &operator=(const WorkDirectory &) = delete;
    ~WorkDirectory() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

bool runCase(const Case &c, const Settings &s, std::ostream &report) {
    WorkDirectory dir;
    const std::string &work = dir.path;
    bool ok = true;
    for (const auto &[path, text] : c.inputs)
        writeFile(fs::path(work) / path, text);
    RunResult r = runTool(c, work, s);
    if (r.timedOut) {
        report << "the run took longer than " << c.timeoutSeconds << " s\n";
        ok = false;
    } else if (r.signal) {
        report << "the tool was killed by signal " << r.signal << "\n";
        ok = false;
    } else if (r.exitCode != c.exitCode) {
        report << "exit code " << r.exitCode << ", expected " << c.exitCode << "\n";
        ok = false;
    }
    ok &= compare("standard output", c.expectedStdout, normalise(r.out, work, s), report);
    ok &= compare("standard error", c.expectedStderr, normalise(r.err, work, s), report);
    for (const auto &[path, text] : c.expectedFiles) {
        fs::path file = fs::path(work) / path;
        if (!fs::is_regular_file(file)) {
            report << "the run left no file " << path << "\n";
            ok = false;
            continue;
        }
        ok &= compare("file " + path, text, normalise(readFile(file), work, s), report);
    }
    for (const std::string &path : c.absentFiles)
        if (fs::exists(fs::symlink_status(fs::path(work) / path))) {
            report << "the run left a file " << path << " that must not be there\n";
            ok = false;
        }
    return ok;
}

int usage() {
    std::cerr << "usage: kvcase --kit DIR [--bin DIR] CASEFILE...\n";
    return 2;
}

} // namespace

int main(int argc, char **argv) {
    Settings settings;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if ((arg == "--kit" || arg == "--bin") && i + 1 < argc)
            (arg == "--kit" ? settings.kit : settings.bin) = argv[++i];
        else if (!arg.empty() && arg[0] == '-')
            return usage();
        else
            files.push_back(arg);
    }
    if (settings.kit.empty() || files.empty())
        return usage();
    try {
        settings.kit = fs::canonical(settings.kit).string();
        settings.bin =
            settings.bin.empty() ? settings.kit + "/bin" : fs::canonical(settings.bin).string();
    } catch (const fs::filesystem_error &e) {
        std::cerr << "kvcase: " << e.what() << "\n";
        return 2;
    }

    // A tool that stops reading its standard input must not end the runner.
    signal(SIGPIPE, SIG_IGN);

    int failed = 0, total = 0;
    for (const std::string &file : files) {
        std::vector<Case> cases;
        try {
            std::ifstream in(file, std::ios::binary);
            if (!in) {
                std::cerr << "kvcase: cannot open " << file << "\n";
                return 2;
            }
            cases = parseCases(readFile(file), fs::path(file).stem().string());
        } catch (const CaseFileError &e) {
            std::cerr << "kvcase: " << file << ": " << e.what() << "\n";
            return 2;
        }
        for (const Case &c : cases) {
            ++total;
            std::ostringstream report;
            bool ok;
            try {
                ok = runCase(c, settings, report);
            } catch (const std::exception &e) {
                report << e.what() << "\n";
                ok = false;
            }
            if (!ok) {
                ++failed;
                std::cout << "FAIL " << file << ":" << c.line << ": " << c.name << "\n"
                          << report.str();
            }
        }
    }
    std::cout << (total - failed) << " of " << total << " cases passed\n";
    return failed ? 1 : 0;
}

// A small child-process runner for kvcc's tests.
#include "tools/driver/tests/Process.h"

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace kvcc::test {

pid_t start(const std::string &program, const std::vector<std::string> &args, const EnvChanges &env,
            const std::string &cwd, const std::string &outFile) {
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(program.c_str()));
    for (const std::string &arg : args)
        argv.push_back(const_cast<char *>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t child = fork();
    if (child != 0)
        return child;
    for (const auto &[name, value] : env) {
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
    int fd = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || chdir(cwd.c_str()) != 0)
        _exit(126);
    dup2(fd, 1);
    dup2(fd, 2);
    execv(program.c_str(), argv.data());
    _exit(127);
}

Outcome finish(pid_t child, const std::string &outFile) {
    Outcome outcome;
    int status = 0;
    if (child > 0 && waitpid(child, &status, 0) == child) {
        if (WIFEXITED(status))
            outcome.exitCode = WEXITSTATUS(status);
        if (WIFSIGNALED(status))
            outcome.signal = WTERMSIG(status);
    }
    std::ifstream in(outFile, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    outcome.out = text.str();
    return outcome;
}

} // namespace kvcc::test

// What the tests that compare a module file with the tree it came from share: a phase-0 run of
// kvcpp in a child process, which writes the dump of the tree it built beside the module, and the
// dump's form without the marks the module format does not keep.

#pragma once

#include "compiler/chip/BackendFactory_KV2103.h"
#include "compiler/driver/KVCppStarterApp.h"
#include "compiler/persist/tests/TreeFixtures.h"
#include "compiler/tree/TTT.h"
#include "testing/Scratch.h"

#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace kvtest {

// Runs kvcpp with the words after its name in a child process, so that each compilation starts
// from a fresh front-end state, and hands the tree it built to withTree there. When messages
// names a file, what the child prints goes there. When beforeRun is given, it sets the options of
// kvcpp once the words are parsed. Answers the child's exit code, -1 when it did not exit
// normally.
inline int compileTreeInChild(const std::vector<std::string> &arguments,
                              const std::function<void(QOR::IRI::TTT &)> &withTree,
                              const std::string &messages = "",
                              const std::function<void(QOR::KVCppStarterApp &)> &beforeRun = {}) {
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        int code = 3;
        if (!messages.empty()) {
            const int fd = open(messages.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0 || dup2(fd, 1) < 0 || dup2(fd, 2) < 0)
                _exit(4);
            close(fd);
        }
        {
            static QOR::LCG::KV::BackendFactory_KV2103 factory;
            std::vector<std::string> words = {"kvcpp"};
            words.insert(words.end(), arguments.begin(), arguments.end());
            std::vector<char *> argv;
            for (std::string &word : words)
                argv.push_back(word.data());
            QOR::IRI::TTT tree;
            QOR::KVCppStarterApp app(&factory);
            if (app.parse(static_cast<int>(argv.size()), argv.data())) {
                if (beforeRun)
                    beforeRun(app);
                code = app.run(&tree);
            }
            withTree(tree);
            QOR::IRI::TTT::set_ttt(nullptr);
        }
        std::fflush(nullptr);
        _exit(code);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// A child compilation, as above, that writes the dump of its tree to the folder's tree.txt.
inline int compileInChild(const ScratchDir &dir, const std::vector<std::string> &arguments,
                          const std::string &messages = "") {
    return compileTreeInChild(
        arguments,
        [&dir](QOR::IRI::TTT &tree) {
            writeBytes(dir / "tree.txt", QOR::IRI::testing::dumpTree(tree));
        },
        messages);
}

// A dump without the typing pass's processed marks, which the module format does not keep.
inline std::string withoutProcessedMarks(std::string dump) {
    const std::string mark = " Procd;";
    for (size_t at = dump.find(mark); at != std::string::npos; at = dump.find(mark, at))
        dump.erase(at, mark.size());
    return dump;
}

} // namespace kvtest

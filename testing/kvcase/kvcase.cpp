// kvcase: plays the cases of a case file against the installed kit.
//
// Each case runs its tool straight from the kit's bin directory (no shell), in a fresh work
// directory, with KORVANE naming the kit and the kit's bin directory first on PATH, exactly as a
// user's installation runs. What the tool prints is compared after the work and kit directories
// are replaced by "$WORK" and "$KIT". Exit status: 0 when every case passed, 1 when one failed,
// 2 when the case file or the command line is wrong.
#include "testing/PlantedNode.h"
#include "testing/Process.h"
#include "testing/Scratch.h"
#include "testing/kvcase/CaseFile.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>

#include <unistd.h>

namespace fs = std::filesystem;
using namespace kvcase;

namespace {

struct Settings {
    std::string kit;
    std::string bin; // where tools are taken from; the kit's bin directory by default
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

// The variables a case runs with over the runner's own environment: the kit's, the fixed locale
// and time zone, and the case's own.
std::vector<std::string> environment(const Case &c, const std::string &work, const Settings &s) {
    const char *path = std::getenv("PATH");
    std::vector<std::string> vars = {
        "KORVANE=" + s.kit,
        "PATH=" + s.kit + "/bin" + (path ? std::string(":") + path : ""),
        "LC_ALL=C",
        "TZ=UTC",
    };
    for (const auto &[name, value] : c.env)
        vars.push_back(name + "=" + expand(value, work, s));
    return vars;
}

kvtest::Outcome runTool(const Case &c, const std::string &work, const Settings &s) {
    std::vector<std::string> args;
    for (const std::string &word : c.command)
        args.push_back(expand(word, work, s));
    kvtest::RunOptions options;
    options.program = s.bin + "/" + args[0];
    if (access(options.program.c_str(), X_OK) != 0)
        throw std::runtime_error("no such tool: " + options.program);
    options.dir = work;
    options.env = environment(c, work, s);
    options.input = c.stdinText.value_or("");
    options.timeout = std::chrono::seconds(c.timeoutSeconds);
    options.fileSizeLimit = c.fileSizeLimit;
    return kvtest::run(args, options);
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

// Plays the case once; `kind` names the node to plant at the case's node path, if any.
bool runOnce(const Case &c, const std::string &kind, const Settings &s, std::ostream &report) {
    kvtest::ScratchDir dir("kvcase");
    const std::string &work = dir.path();
    bool ok = true;
    for (const auto &[path, text] : c.inputs)
        writeFile(fs::path(work) / path, text);
    // A link's target lies in a directory of its own, outside the work directory.
    std::optional<kvtest::ScratchDir> outside;
    std::optional<kvtest::PlantedNode> node;
    if (!kind.empty()) {
        kvtest::NodeKind nodeKind{};
        kvtest::nodeKindNamed(kind, nodeKind);
        outside.emplace("kvcase-outside");
        fs::create_directories((fs::path(work) / c.nodePath).parent_path());
        node.emplace(nodeKind, work + "/" + c.nodePath, outside->path());
        if (node->skipped()) {
            std::cout << "skip " << c.name << " (" << kind << "): cannot make a device here\n";
            return true;
        }
    }
    kvtest::Outcome r = runTool(c, work, s);
    if (node) {
        std::string changed = node->check();
        if (!changed.empty()) {
            report << normalise(changed, work, s) << "\n";
            ok = false;
        }
    }
    if (r.timedOut) {
        report << "the run took longer than " << c.timeoutSeconds << " s\n";
        ok = false;
    } else if (r.signal) {
        report << "the tool was killed by signal " << r.signal << "\n";
        ok = false;
    } else if (r.exit != c.exitCode) {
        report << "exit code " << r.exit << ", expected " << c.exitCode << "\n";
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

bool runCase(const Case &c, const Settings &s, std::ostream &report) {
    if (c.nodeKinds.empty())
        return runOnce(c, "", s, report);
    bool ok = true;
    for (const std::string &kind : c.nodeKinds) {
        std::ostringstream part;
        if (!runOnce(c, kind, s, part)) {
            report << "with the node a " << kind << ":\n" << part.str();
            ok = false;
        }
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

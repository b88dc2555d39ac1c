// The kvasm program: its command line and the run from source to object.
//
//   kvasm [-q] [-I<dir>]... [-2104 | -2105 | -kvc3 | -soc] [-ga] FILE -o<object>
//
// The target switch chooses the generation and the ELF machine: none or -2104 the first
// generation (machine 17; -2104 with the KV2104 mode's address forms), -2105, -kvc3 and -soc the
// second (machines 0xFA32, 18 and 0xFA33). The exit status is 0 only when the object has been
// written; after any error it is 1 and no object is left.

#include "outside/kvasm/Kvasm.h"

#include "tools/objfile/ElfTypes.h"

#include <filesystem>

namespace kvasm {

namespace {

// The target switches kvcc passes, with the generation and the ELF machine of each.
struct Target {
    const char *option;
    mnemonic::Generation generation;
    uint16_t machine;
};
constexpr Target kTargets[] = {
    {"-2104", mnemonic::Generation::KV2104, EM_KV_GEN1},
    {"-2105", mnemonic::Generation::KV2105, EM_KV_GEN2},
    {"-kvc3", mnemonic::Generation::KV2105, EM_KV_CORE3},
    {"-soc", mnemonic::Generation::KV2105, EM_KV_SOC},
};

const Target *findTarget(const std::string &option) {
    for (const Target &t : kTargets)
        if (option == t.option)
            return &t;
    return nullptr;
}

// Reads every argument, so that the object is known even after a bad one.
bool parse(int argc, char **argv, Options &options, Diagnostics &diagnostics) {
    bool ok = true;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-q")
            continue;
        if (arg.rfind("-I", 0) == 0) {
            std::string dir = arg.substr(2);
            if (dir.empty() && i + 1 < argc)
                dir = argv[++i];
            if (dir.empty()) {
                diagnostics.error("-I needs a directory");
                ok = false;
                continue;
            }
            options.includeDirs.push_back(dir);
        } else if (arg.rfind("-o", 0) == 0) {
            std::string out = arg.substr(2);
            if (out.empty() && i + 1 < argc)
                out = argv[++i];
            if (out.empty()) {
                diagnostics.error("-o needs a file name");
                ok = false;
                continue;
            }
            options.output = out;
        } else if (const Target *target = findTarget(arg)) {
            options.generation = target->generation;
            options.machine = target->machine;
        } else if (arg == "-kvc4") {
            diagnostics.error("-kvc4: this assembler has no encoding for the KorvaneCore4");
            ok = false;
            continue;
        } else if (arg == "-ga") {
            options.lineTable = true;
        } else if (arg.rfind("-l", 0) == 0 || arg.rfind("-x", 0) == 0 || arg == "-kv2ms") {
            diagnostics.error(arg + ": not provided by this assembler");
            ok = false;
            continue;
        } else if (arg.size() > 1 && arg[0] == '-') {
            diagnostics.error("unknown option '" + arg + "'");
            ok = false;
            continue;
        } else if (!options.input.empty()) {
            diagnostics.error("more than one source file ('" + options.input + "', '" + arg + "')");
            ok = false;
            continue;
        } else {
            options.input = arg;
        }
    }
    if (!ok)
        return false;
    if (options.input.empty()) {
        diagnostics.error("no source file; usage: kvasm [-q] [-I<dir>] [-2104|-2105|-kvc3|-soc] "
                          "[-ga] FILE -o<object>");
        return false;
    }
    if (options.output.empty()) {
        diagnostics.error("no object file named (-o<object>)");
        return false;
    }
    return true;
}

} // namespace

int runKvasm(int argc, char **argv, std::ostream &err) {
    Diagnostics diagnostics(err);
    Options options;
    Source source;
    Unit unit;
    const bool ok = parse(argc, argv, options, diagnostics) &&
                    readSource(options.input, options, source, diagnostics) &&
                    assemble(source, options, unit, diagnostics) &&
                    writeObject(unit, options, diagnostics);
    if (ok)
        return 0;
    // No object after an error, not even an older one under that name.
    std::error_code ec;
    if (!options.output.empty() && std::filesystem::is_regular_file(options.output, ec))
        std::filesystem::remove(options.output, ec);
    return 1;
}

} // namespace kvasm

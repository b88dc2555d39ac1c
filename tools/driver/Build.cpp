// kvcc's build: the tool runs in order, the names of temporary and object files, and the check
// that no tool is told to overwrite a file of the build.
//
// A run that fails removes its own output and drops the file from the later steps; linking
// happens only when every run succeeded. Temporaries are named after the source's base name in
// the private directory of the run (or the kept-temporaries directory), objects after the
// source's base name in the current directory. A tool killed by a signal is named with the
// signal, since it cannot report its own end.
#include "tools/driver/SWDriver.h"

#include "tools/driver/Paths.h"
#include "tools/driver/ToolRunner.h"
#include "tools/outfile/OutputFile.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <sys/wait.h>

namespace kvcc {

namespace {

struct Libraries {
    int code;
    const char *suffix;
};

const Libraries libraryTable[] = {
#define KVCC_TARGET(code, define, compilerSwitch, assemblerSwitch, libraries) {code, libraries},
#include "tools/driver/Targets.def"
#undef KVCC_TARGET
};

// A file the build writes, and what makes it (for messages).
struct Output {
    std::string name;
    std::string source; // the source an object is made from; "" for other outputs
};

} // namespace

int SWDriver::executeCommands() {
    if (refuseClobbering() != 0)
        return -1;
    SignalGuard signals;
    if (!keepTemps && sourceCount() > 0) {
        std::string error;
        if (!privateDir.make(tempBase, error)) {
            out_ << "kvcc: error: Cannot create a directory for temporary files in '" << tempBase
                 << "': " << error << ".\n";
            return -1;
        }
        tempDir = privateDir.path();
    }
    runBuild();
    SignalGuard::check();
    return failures;
}

void SWDriver::runBuild() {
    if (!cSources.empty()) {
        if (optimizing)
            compileOptimizing();
        else
            compileOlderPath();
    }
    if (syntaxOnly)
        return;
    assembleCompiled();
    if (debugAsm)
        asmOptions.push_back("-ga");
    assembleSources();
    if (failures == 0 && !compileOnly)
        link();
}

// Refuses a command line on which a tool would write over an input file or over a file that
// another run of the same build writes. Temporaries in the private directory cannot meet any
// of them; kept temporaries can.
int SWDriver::refuseClobbering() {
    std::vector<Output> outputs;
    if (!syntaxOnly) {
        for (const std::string &source : cSources)
            outputs.push_back({objectNameFor(source, true), source});
        for (size_t i = 0; i < asmSources.size(); ++i)
            outputs.push_back(
                {objectNameFor(asmSources[i], i == 0 && cSources.empty()), asmSources[i]});
    }
    if (keepTemps) {
        std::string name;
        for (const std::string &source : cSources) {
            if (!optimizing) {
                makeTempName(name, source, ".cc");
                outputs.push_back({name, ""});
                makeTempName(name, source, ".ic");
                outputs.push_back({name, ""});
            }
            if (!syntaxOnly) {
                makeTempName(name, source, ".asm");
                outputs.push_back({name, ""});
            }
        }
        if (preprocessAsm && !syntaxOnly) {
            for (const std::string &source : asmSources) {
                makeTempName(name, source, ".ac");
                outputs.push_back({name, ""});
            }
        }
    }
    if (outputOption && !compileOnly && outputOption->size() > 2)
        outputs.push_back({outputOption->substr(2), ""});
    if (listingNamed)
        outputs.push_back({listingOption->substr(2), ""});
    if (xrefNamed)
        outputs.push_back({xrefOption->substr(2), ""});

    std::map<std::string, std::string> inputs;
    for (const OptionArray *list : {&cSources, &asmSources, &linkInputs, &linkerFiles})
        for (const std::string &input : *list)
            inputs.emplace(fileIdentity(input), input);

    std::map<std::string, const Output *> written;
    for (const Output &output : outputs) {
        std::string identity = fileIdentity(output.name);
        if (auto input = inputs.find(identity); input != inputs.end()) {
            out_ << "kvcc: error: Output file '" << output.name << "' would overwrite input file '"
                 << input->second << "'.\n";
            return -1;
        }
        auto [earlier, added] = written.emplace(identity, &output);
        if (added)
            continue;
        if (!output.source.empty() && !earlier->second->source.empty())
            out_ << "kvcc: error: Sources '" << earlier->second->source << "' and '"
                 << output.source << "' would both make object file '" << output.name << "'.\n";
        else
            out_ << "kvcc: error: Output files '" << earlier->second->name << "' and '"
                 << output.name << "' are the same file.\n";
        return -1;
    }
    return 0;
}

void SWDriver::compileOptimizing() {
    for (const std::string &source : cSources) {
        if (syntaxOnly) {
            std::vector<std::string> args = ccOptions;
            args.push_back(sourceArgument(source));
            if (startProc(compilerName, args) != 0)
                ++failures;
            continue;
        }
        std::string asmName;
        makeTempName(asmName, source, ".asm");
        if (runStep(compilerName, ccOptions, {sourceArgument(source), "-O" + asmName}, asmName))
            asmTemps.push_back(asmName);
    }
}

void SWDriver::compileOlderPath() {
    for (const std::string &source : cSources) {
        std::string ccName;
        makeTempName(ccName, source, ".cc");
        if (runStep(preprocessorName, ppOptions, {source, ccName}, ccName))
            ccTemps.push_back(ccName);
    }
    for (const std::string &ccName : ccTemps) {
        std::string icName;
        makeTempName(icName, ccName, ".ic");
        if (runStep(frontEndName, feOptions, {"-o", icName, ccName}, icName))
            icTemps.push_back(icName);
    }
    if (syntaxOnly)
        return;
    for (const std::string &icName : icTemps) {
        std::string asmName;
        makeTempName(asmName, icName, ".asm");
        if (runStep(generatorName, cgOptions, {icName, "-o" + asmName}, asmName))
            asmTemps.push_back(asmName);
    }
}

void SWDriver::assembleCompiled() {
    for (const std::string &asmName : asmTemps) {
        std::string object = objectNameFor(asmName, true);
        if (runStep(assemblerName, asmOptions, {asmName, "-o" + object}, object))
            objects.push_back(object);
    }
}

void SWDriver::assembleSources() {
    for (size_t i = 0; i < asmSources.size(); ++i) {
        const std::string &source = asmSources[i];
        std::string file = source;
        if (preprocessAsm) {
            std::string acName;
            makeTempName(acName, source, ".ac");
            ppOptions[0] = "-p";
            if (!runStep(compilerName, ppOptions,
                         {"-c", sourceArgument(source), "-O" + acName, "-p", "-u", "-pl"}, acName))
                continue;
            acTemps.push_back(acName);
            file = acName;
        }
        std::string object = objectNameFor(source, i == 0 && cSources.empty());
        if (runStep(assemblerName, asmOptions, {file, "-o" + object}, object))
            objects.push_back(object);
    }
}

void SWDriver::link() {
    std::vector<std::string> args = linkOptions;
    args.insert(args.end(), objects.begin(), objects.end());
    args.insert(args.end(), linkInputs.begin(), linkInputs.end());
    if (!cSources.empty()) {
        for (const Libraries &row : libraryTable) {
            if (row.code != target)
                continue;
            if (optimizing)
                args.push_back(std::string("cxxrt") + row.suffix + ".lib");
            args.push_back(std::string("kvcrt") + row.suffix + ".lib");
        }
    }
    if (startProc(linkerName, args) != 0)
        ++failures;
}

bool SWDriver::runStep(const std::string &tool, const OptionArray &options,
                       const std::vector<std::string> &stepArgs, const std::string &output) {
    std::vector<std::string> args = options;
    args.insert(args.end(), stepArgs.begin(), stepArgs.end());
    // A failed step's output goes only when the step made it: a node that was there (a device,
    // a FIFO, a link, an older file) stays.
    const kvfile::PathState before = kvfile::PathState::of(output);
    if (startProc(tool, args) == 0)
        return true;
    kvfile::removeNewFile(output, before);
    ++failures;
    return false;
}

int SWDriver::startProc(const std::string &tool, const std::vector<std::string> &args) {
    if (noExec) {
        out_ << tool;
        for (const std::string &arg : args)
            out_ << ' ' << QuotePathSpaces(arg);
        out_ << '\n';
        return 0;
    }
    out_.flush();
    const int status = runTool(tool, args, kitRoot);
    // A tool that dies by a signal has no chance to say so itself.
    if (status > 0 && WIFSIGNALED(status))
        out_ << "kvcc: error: Tool '" << tool << "' was killed by signal " << WTERMSIG(status)
             << " (" << strsignal(WTERMSIG(status)) << ")\n";
    return status;
}

void SWDriver::makeTempName(std::string &out, const std::string &file, const std::string &ext) {
    out = *tempDir + "/" + baseName(file) + ext;
}

void SWDriver::makeNewName(std::string &out, const std::string &file,
                           const std::string &ext) const {
    out = baseName(file) + ext;
}

// The object of a file: the name given with -o in compile-only mode when the file may take
// it, else the file's base name with ".elf" in the current directory.
std::string SWDriver::objectNameFor(const std::string &file, bool takesObjectName) const {
    if (objectName && takesObjectName)
        return *objectName;
    std::string name;
    makeNewName(name, file, ".elf");
    return name;
}

// kvcpp reads a word that begins with "/" as options; an absolute source goes with -S.
std::string SWDriver::sourceArgument(const std::string &source) const {
    return !source.empty() && source[0] == '/' ? "-S" + source : source;
}

void SWDriver::removeTemporaries() {
    if (!keepTemps)
        for (const auto *list : {&asmTemps, &icTemps, &ccTemps, &acTemps})
            for (const std::string &name : *list)
                std::remove(name.c_str());
    privateDir.remove();
}

SWDriver::~SWDriver() { removeTemporaries(); }

} // namespace kvcc

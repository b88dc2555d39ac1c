// The build driver kvcc: one command that preprocesses, compiles, assembles and links.
//
// `SWDriver` reads the command line into one option list per tool, completes the lists with the
// chip target's switches, the kit's paths and the debug switches, and then runs the tools one
// after another, each once per file. Every path travels to a tool as one argument of its own,
// exactly as given; quotes appear only in the -Snoexec display. Temporary files live in a
// private directory of the run (or, with -Stmp, where the user keeps them) and go with the
// driver.
#pragma once

#include "tools/driver/TempDir.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace kvcc {

using OptionArray = std::vector<std::string>;

class SWDriver {
public:
    // Sets the defaults and the first entries of the option lists and reads KORVANE; warnings
    // go to `out`.
    explicit SWDriver(std::ostream &out);
    ~SWDriver();
    SWDriver(const SWDriver &) = delete;
    SWDriver &operator=(const SWDriver &) = delete;

    // 0 when the build may go on, 1 after help or usage, -1 after an error message.
    int parseArguments(int argc, char **argv);
    // Completes the option lists; always 0.
    int buildArguments();
    // Runs the build; the number of failed tool runs, or -1 when the command line would make a
    // tool overwrite one of the build's own files and nothing was run. Throws `Interrupted`
    // when a signal stopped the build.
    int executeCommands();

    void showShortHeader(bool withUsage);
    void showKnowns();

private:
    // What an option of the table in Options.def does.
    enum class Action {
        Target,      // value: the target code
        ToAssembler, // the argument as given, to kvasm
        ToLinker,    // the argument as given, to the linker
        LinkerFile,  // a linker configuration file, to the linker
        ToGenerator, // the argument as given, to kvgen
        ToPreproc,   // the argument as given, to kvpp
        Define,      // the argument as given, to kvpp and kvcpp
        Debug,       // value: 1 for C sources, 2 for assembler sources, 3 for both
        Include,     // to kvpp, kvcpp and kvasm
        LibraryPath, // -L as -l, to the linker
        Listing,
        CrossRef,
        SubOption,   // -S words, SubOptions.def
        Optimize,    // value: the level
        OlderPath,   // -Ox
        Output,      // -o
        FrontEndKey, // -X words, SubOptions.def
        CommandFile, // -@, to the linker as @file
    };
    enum class Match { Exact, Prefix, Letter };
    struct OptionRow {
        const char *word;
        Match match;
        Action action;
        int value;
    };
    static const OptionRow optionTable[];

    int parseOption(const std::string &arg);
    int parseSubOption(const std::string &arg);
    int parseFrontEndKey(const std::string &arg);
    int addInputFile(const std::string &arg);
    void applyOption(Action action, int value, const std::string &arg);
    int finishParsing();
    int unrecognizedOption(const std::string &arg);
    size_t sourceCount() const { return cSources.size() + asmSources.size(); }

    // The build's steps and their file names.
    int refuseClobbering();
    void runBuild();
    void compileOptimizing();
    void compileOlderPath();
    void assembleCompiled();
    void assembleSources();
    void link();
    bool runStep(const std::string &tool, const OptionArray &options,
                 const std::vector<std::string> &stepArgs, const std::string &output);
    int startProc(const std::string &tool, const std::vector<std::string> &args);
    void makeTempName(std::string &out, const std::string &file, const std::string &ext);
    void makeNewName(std::string &out, const std::string &file, const std::string &ext) const;
    std::string objectNameFor(const std::string &file, bool takesObjectName) const;
    std::string sourceArgument(const std::string &source) const;
    void removeTemporaries();

    std::ostream &out_;

    // Tool names; each tool is looked up by this name.
    const std::string preprocessorName = "kvpp";
    const std::string frontEndName = "kvfront";
    const std::string generatorName = "kvgen";
    const std::string compilerName = "kvcpp";
    const std::string assemblerName = "kvasm";
    const std::string linkerName = "linker";

    OptionArray cSources;
    OptionArray ppOptions;
    OptionArray feOptions;
    OptionArray cgOptions;
    OptionArray ccOptions;
    OptionArray asmSources;
    OptionArray asmOptions;
    OptionArray linkInputs;
    OptionArray linkOptions;

    bool keepTemps = false;
    std::optional<std::string> tempDir;
    bool noExec = false;
    bool compileOnly = false;
    bool syntaxOnly = false;
    bool preprocessAsm = true;
    bool optimizing = true;
    int target = 0;
    bool exceptions = true;
    bool rtti = true;
    bool inlining = true;
    bool debugC = false;
    bool debugAsm = false;
    std::optional<std::string> listingOption;
    std::optional<std::string> xrefOption;
    bool listingNamed = false;
    bool xrefNamed = false;
    std::optional<std::string> outputOption;
    std::optional<std::string> objectName;
    std::optional<std::string> kitRoot;
    std::optional<std::string> kitInclude;
    std::optional<std::string> kitLib;
    // Linker configuration and command files named on the command line: inputs that no output
    // may overwrite.
    std::vector<std::string> linkerFiles;

    std::vector<std::string> ccTemps;
    std::vector<std::string> icTemps;
    std::vector<std::string> asmTemps;
    std::vector<std::string> acTemps;
    std::vector<std::string> objects;
    int failures = 0;

    // Where TMPDIR, TMP or TEMP (else /tmp) put the private directory; made when first needed.
    std::string tempBase;
    TempDir privateDir;
};

} // namespace kvcc

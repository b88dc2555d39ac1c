// kvcc's command line: input files sorted by extension, options distributed to the tools'
// option lists, and the lists completed with the target's switches, the kit's paths and the
// debug switches.
#include "tools/driver/SWDriver.h"

#include "tools/driver/Paths.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <iterator>

namespace kvcc {

namespace {

bool beginsWith(const std::string &text, const std::string &prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

enum class Setting { KeepTemps, NoExec, CompileOnly, SyntaxOnly, NoAsmPreprocessing };

struct SubOptionRow {
    const char *word;
    bool prefix;
    Setting setting;
};

const SubOptionRow subOptionTable[] = {
#define KVCC_S_OPTION(word, prefix, setting) {word, prefix, Setting::setting},
#include "tools/driver/SubOptions.def"
#undef KVCC_S_OPTION
};

struct TargetRow {
    int code;
    const char *define;
    const char *compilerSwitch;
    const char *assemblerSwitch;
};

const TargetRow targetTable[] = {
#define KVCC_TARGET(code, define, compilerSwitch, assemblerSwitch, libraries)                      \
    {code, define, compilerSwitch, assemblerSwitch},
#include "tools/driver/Targets.def"
#undef KVCC_TARGET
};

// Which list an input file joins, by its extension in lower case.
enum class InputKind { Source, AsmSource, LinkInput };

struct InputRow {
    const char *extension;
    InputKind kind;
};

const InputRow inputTable[] = {
    {".c", InputKind::Source},      {".cc", InputKind::Source},     {".cpp", InputKind::Source},
    {".cxx", InputKind::Source},    {".asm", InputKind::AsmSource}, {".akr", InputKind::AsmSource},
    {".elf", InputKind::LinkInput}, {".elz", InputKind::LinkInput}, {".lib", InputKind::LinkInput},
};

} // namespace

const SWDriver::OptionRow SWDriver::optionTable[] = {
#define KVCC_OPTION(word, match, action, value) {word, Match::match, Action::action, value},
#include "tools/driver/Options.def"
#undef KVCC_OPTION
};

SWDriver::SWDriver(std::ostream &out) : out_(out) {
    ppOptions.push_back("-F");
    cgOptions.push_back("-q");
    ccOptions.push_back("-nologo");
    asmOptions.push_back("-q");
    linkOptions.push_back("-q");
    if (const char *root = std::getenv("KORVANE")) {
        kitRoot = root;
        kitInclude = "-I" + *kitRoot + "/include";
        kitLib = "-l" + *kitRoot + "/lib";
    } else {
        out_ << "kvcc: warning: KORVANE environment variable not found.\n";
    }
}

int SWDriver::parseArguments(int argc, char **argv) {
    if (argc <= 1) {
        showShortHeader(true);
        return 1;
    }
    if (argc == 2 && argv[1][0] == '-') {
        std::string arg = argv[1];
        if (arg == "-h" || arg == "-?" || arg == "-help")
            showKnowns();
        else
            showShortHeader(true);
        return 1;
    }
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        int result = arg.empty() || arg[0] != '-' ? addInputFile(arg) : parseOption(arg);
        if (result != 0)
            return result;
    }
    return finishParsing();
}

int SWDriver::addInputFile(const std::string &arg) {
    std::string extension = lowerCase(extensionOf(arg));
    for (const InputRow &row : inputTable) {
        if (extension != row.extension)
            continue;
        switch (row.kind) {
        case InputKind::Source:
            cSources.push_back(arg);
            break;
        case InputKind::AsmSource:
            asmSources.push_back(arg);
            break;
        case InputKind::LinkInput:
            linkInputs.push_back(arg);
            break;
        }
        return 0;
    }
    out_ << "kvcc: error: Unrecognized input file '" << arg << "'\n";
    return -1;
}

int SWDriver::unrecognizedOption(const std::string &arg) {
    out_ << "kvcc: error: Unrecognized option '" << arg << "'\n";
    return -1;
}

int SWDriver::parseOption(const std::string &arg) {
    std::string text = arg.substr(1);
    for (const OptionRow &row : optionTable) {
        bool matches = false;
        switch (row.match) {
        case Match::Exact:
            matches = text == row.word;
            break;
        case Match::Prefix:
            matches = beginsWith(text, row.word);
            break;
        case Match::Letter:
            matches = !text.empty() && text[0] == row.word[0];
            break;
        }
        if (!matches)
            continue;
        if (row.action == Action::SubOption)
            return parseSubOption(arg);
        if (row.action == Action::FrontEndKey)
            return parseFrontEndKey(arg);
        applyOption(row.action, row.value, arg);
        return 0;
    }
    return unrecognizedOption(arg);
}

void SWDriver::applyOption(Action action, int value, const std::string &arg) {
    switch (action) {
    case Action::Target:
        target = value;
        break;
    case Action::ToAssembler:
        asmOptions.push_back(arg);
        break;
    case Action::ToLinker:
        linkOptions.push_back(arg);
        break;
    case Action::LinkerFile:
        linkOptions.push_back(arg);
        linkerFiles.push_back(arg.substr(2));
        break;
    case Action::ToGenerator:
        cgOptions.push_back(arg);
        break;
    case Action::ToPreproc:
        ppOptions.push_back(arg);
        break;
    case Action::Define:
        ppOptions.push_back(arg);
        ccOptions.push_back(arg);
        break;
    case Action::Debug:
        debugC = debugC || (value & 1) != 0;
        debugAsm = debugAsm || (value & 2) != 0;
        break;
    case Action::Include:
        ppOptions.push_back(arg);
        ccOptions.push_back(arg);
        asmOptions.push_back(arg);
        break;
    case Action::LibraryPath:
        linkOptions.push_back("-l" + arg.substr(2));
        break;
    case Action::Listing:
        listingOption = arg;
        listingNamed = arg != "-l";
        break;
    case Action::CrossRef:
        xrefOption = arg;
        xrefNamed = arg != "-x";
        break;
    case Action::Optimize:
        optimizing = true;
        ccOptions.push_back("-OPT" + std::to_string(value));
        break;
    case Action::OlderPath:
        optimizing = false;
        break;
    case Action::Output:
        outputOption = arg;
        break;
    case Action::CommandFile:
        linkOptions.push_back(arg.substr(1));
        linkerFiles.push_back(arg.substr(2));
        break;
    case Action::SubOption:
    case Action::FrontEndKey:
        break; // parsed by their own tables
    }
}

int SWDriver::parseSubOption(const std::string &arg) {
    std::string text = arg.substr(2);
    for (const SubOptionRow &row : subOptionTable) {
        if (row.prefix ? !beginsWith(text, row.word) : text != row.word)
            continue;
        switch (row.setting) {
        case Setting::KeepTemps: {
            keepTemps = true;
            std::string rest = text.substr(std::string(row.word).size());
            if (rest.size() > 1 && rest[0] == '=')
                tempDir = rest.substr(1);
            break;
        }
        case Setting::NoExec:
            noExec = true;
            break;
        case Setting::CompileOnly:
            compileOnly = true;
            break;
        case Setting::SyntaxOnly:
            compileOnly = true;
            syntaxOnly = true;
            break;
        case Setting::NoAsmPreprocessing:
            preprocessAsm = false;
            break;
        }
        return 0;
    }
    return unrecognizedOption(arg);
}

int SWDriver::parseFrontEndKey(const std::string &arg) {
    struct KeyRow {
        const char *word;
        bool &flag;
    };
    const KeyRow keys[] = {
#define KVCC_X_KEY(word, flag) {word, flag},
#include "tools/driver/SubOptions.def"
#undef KVCC_X_KEY
    };
    std::string text = arg.substr(2);
    for (const KeyRow &key : keys) {
        if (beginsWith(text, key.word)) {
            key.flag = arg.back() != '0';
            return 0;
        }
    }
    return unrecognizedOption(arg);
}

int SWDriver::finishParsing() {
    feOptions.push_back(exceptions ? "-Xexcep=1" : "-Xexcep=0");
    if (exceptions)
        ccOptions.push_back("-except");
    feOptions.push_back(rtti ? "-Xrtti=1" : "-Xrtti=0");
    if (rtti)
        ccOptions.push_back("-rtti");
    feOptions.push_back(inlining ? "-Xinline=1" : "-Xinline=0");
    if (inlining)
        ccOptions.push_back("-inline");

    if (listingOption) {
        if (listingNamed && sourceCount() > 1) {
            out_ << "kvcc: error: Multiple source files forbids explicit specification of list "
                    "file name.\n";
            return -1;
        }
        asmOptions.push_back(*listingOption);
    }
    if (xrefOption) {
        if (xrefNamed && sourceCount() > 1) {
            out_ << "kvcc: error: Multiple source files forbids explicit specification of "
                    "crossref file name.\n";
            return -1;
        }
        asmOptions.push_back(*xrefOption);
    }
    if (outputOption) {
        if (compileOnly) {
            if (sourceCount() > 1) {
                out_ << "kvcc: error: Multiple source files in compile only mode forbids "
                        "implicit specification of output file name.\n";
                return -1;
            }
            objectName = outputOption->substr(2);
        } else {
            linkOptions.push_back(*outputOption);
        }
    }
    return 0;
}

int SWDriver::buildArguments() {
    for (const TargetRow &row : targetTable) {
        if (row.code != target)
            continue;
        ppOptions.push_back(row.define);
        if (*row.compilerSwitch)
            ccOptions.push_back(row.compilerSwitch);
        ccOptions.push_back(row.define);
        if (*row.assemblerSwitch)
            asmOptions.push_back(row.assemblerSwitch);
    }
    if (kitInclude) {
        ppOptions.push_back(*kitInclude);
        ccOptions.push_back(*kitInclude);
        asmOptions.push_back(*kitInclude);
    }
    if (kitLib)
        linkOptions.push_back(*kitLib);
    if (syntaxOnly && optimizing)
        ccOptions.push_back("-P0");
    if (debugC) {
        if (optimizing) {
            ccOptions.push_back("-debug");
        } else {
            feOptions.push_back("-g");
            cgOptions.push_back("-g");
        }
    }
    if (debugC || debugAsm)
        linkOptions.push_back("-d1");
    // Kept temporaries go where the user said (or "."); the others into a private directory
    // made when the build starts.
    if (keepTemps) {
        if (!tempDir)
            tempDir = ".";
    } else {
        tempBase = temporaryBase();
    }
    return 0;
}

} // namespace kvcc

// kvpp's command line, message reporters and the run from the options to the exit status.
//
// The -D and -U arguments are kept in command-line order and applied before the input is opened:
// every -D as a #define line, then every -U as an #undef line with warnings off. Each definition
// text is built in a string of its own, so a bare name becomes "NAME 1" without writing past
// its argument.

#include "compiler/kvpp/Driver.h"

#include "compiler/kvfront/driver/Messages.h"
#include "compiler/kvpp/Directives.h"
#include "compiler/kvpp/Input.h"
#include "compiler/kvpp/Macros.h"
#include "compiler/kvpp/Output.h"

#include <cctype>
#include <cstdio>
#include <new>
#include <vector>

namespace kvpp {

// RunKvpp turns the command line into option flags and a list of -D and -U arguments, then has
// preprocessRun carry out the run and returns its status. StartPreprocess must finish the macro
// table before the real input opens, because the first line read may already use those names.
// Messages go through PpError and PpWarning, which take name and line from the current input. A
// fatal one throws PpExit, which unwinds to preprocessRun and becomes a status there.
bool KeepComments = false;
bool NoSystemDirs = false;
bool NoLineMarkers = false;
bool ShortNames = false;
bool ShowBanner = false;
bool NoGarbageCheck = false;

namespace {

// Only the text of an entry is kept, so a code finds its message purely by position. Entries in
// the .def file must therefore stand in code order without gaps.
const char *const messageTexts[] = {
#define PP_MESSAGE(code, text) text,
#include "compiler/kvpp/PpMessages.def"
#undef PP_MESSAGE
};
constexpr int messageCount = sizeof messageTexts / sizeof *messageTexts;
// Adding or removing a message stops the build until this number is changed too; valid codes are 0
// to 49.
static_assert(messageCount == 50);

const char banner[] = "kvpp: Korvane C/C++ preprocessor, version 1.0\n"
                      "(c) Korvane software kit\n";
const char usage[] =
    "usage: kvpp [options] [input_file [output_file]]\n"
    "  -C      keep comments\n"
    "  -Dname  define name as 1; -Dname=text defines it as text\n"
    "  -F      no system include directory\n"
    "  -Idir   search dir for included files\n"
    "  -o      no \"garbage after\" warning for #else and #endif\n"
    "  -P      no line markers\n"
    "  -T      eight significant characters in names\n"
    "  -Uname  undefine name (after every -D)\n"
    "  -V      print the banner\n"
    "The exit status is the number of errors (1 after 25), 1 when the run cannot start,\n"
    "255 for an unknown option; 0 only for a run without errors.\n";

struct DefineOption {
    std::string text;
    int kind;
};
// Filled while the options are parsed, read twice by StartPreprocess and emptied when RunKvpp
// ends.
std::vector<DefineOption> defineOptions;
// Off only during the -U pass. It silences warnings, while PpError still prints.
bool warningsOn = true;

// A null name means that no input is current; an empty name is shown as standard input.
const char *reportName() {
    const char *name = CurrentInputName();
    if (name == nullptr)
        return "(undefined)";
    return *name != '\0' ? name : "(stdin)";
}

// "NAME=TEXT" becomes "NAME TEXT"; any other character after the name is replaced by " 1".
std::string definitionText(const std::string &option) {
    // Text that does not start like a name is passed on unchanged, so that DoDefine judges it. The
    // cast matters because isalpha is undefined for negative char values.
    if (option.empty() ||
        !(std::isalpha(static_cast<unsigned char>(option[0])) || option[0] == '_'))
        return option;
    size_t end = 0;
    while (end < option.size() &&
           (std::isalnum(static_cast<unsigned char>(option[end])) || option[end] == '_'))
        ++end;
    // "N=4" becomes "N 4", and "N=" becomes "N " with nothing after the blank, which is not the
    // same as a bare "N", which becomes "N 1".
    if (end < option.size() && option[end] == '=')
        return option.substr(0, end) + " " + option.substr(end + 1);
    return option.substr(0, end) + " 1";
}

// Takes the argument of D, I or U: the rest of the word, else the next argument.
const char *optionArgument(int argc, char **argv, int &index, const char *rest) {
    if (*rest != '\0')
        return rest;
    // The index is the caller's loop counter, so advancing it keeps the consumed word from being
    // read again as an option or operand.
    if (index + 1 < argc)
        return argv[++index];
    return "";
}

int preprocessRun(const char *input, const char *output) {
    try {
        StartPreprocess(input, output);
        Preprocess();
        CloseAllInputs();
        CloseOutput();
        return kvfront::ErrorCount;
    } catch (const PpExit &exit) {
        CloseAllInputs();
        CloseOutput();
        return exit.status;
    } catch (const kvfront::RunAbandoned &) {
        CloseAllInputs();
        CloseOutput();
        return 1;
    } catch (const std::bad_alloc &) {
        // Reported directly, because PpOutOfMemory would throw PpExit from inside this handler,
        // and the handlers beside it do not catch that.
        kvfront::SourceError(reportName(), InputLine(), PpMessageText(8), "for malloc");
        return 1;
    }
}

} // namespace

const char *PpMessageText(int code) {
    return code >= 0 && code < messageCount ? messageTexts[code] : "";
}

void PpError(int code, const char *text) {
    kvfront::SourceError(reportName(), InputLine(), PpMessageText(code), text);
}

void PpWarning(int code, const char *text) { PpWarningText(PpMessageText(code), text); }

void PpWarningText(const char *message, const char *text) {
    if (warningsOn)
        kvfront::SourceWarning(reportName(), InputLine(), message, text);
}

void PpFatal(int code, const char *text) {
    // The message goes out before the throw, while the current input can still supply its name and
    // line.
    PpError(code, text);
    throw PpExit{1};
}

void PpOutOfMemory() { PpFatal(8, "for malloc"); }

void AddDefineOption(const char *text, int kind) { defineOptions.push_back({text, kind}); }

void StartPreprocess(const char *input, const char *output) {
    InitMacros();
    // Gives the option definitions a current input of their own, closed again before the real one
    // opens.
    OpenPseudoInput("command line");
    // Two passes over one list make -U win whatever the order: with "-UA -DA=2", A is first
    // defined as 2 and then undefined.
    for (const DefineOption &option : defineOptions)
        if (option.kind == 1)
            DoDefine(ScanFromText(definitionText(option.text)));
    warningsOn = false;
    for (const DefineOption &option : defineOptions)
        if (option.kind == 0)
            DoUndef(ScanFromText(option.text));
    warningsOn = true;
    CloseInput();
    OpenOutput(output != nullptr ? output : "");
    OpenInput(input);
}

int RunKvpp(int argc, char **argv) {
    // Without arguments the usage text is printed, so reading standard input takes at least one
    // option word; a lone "-" is enough, as it sets nothing and is no operand.
    if (argc < 2) {
        std::printf("%s%s", banner, usage);
        return 1;
    }
    const char *operands[2] = {nullptr, nullptr};
    int operandCount = 0;
    for (int i = 1; i < argc; ++i) {
        const char *word = argv[i];
        if (word[0] != '-') {
            if (operandCount == 2) {
                std::fprintf(stderr, "%s\n", usage);
                return 1;
            }
            operands[operandCount++] = word;
            continue;
        }
        for (const char *letter = word + 1; *letter != '\0'; ++letter) {
            char c = *letter;
            if (c == 'D' || c == 'I' || c == 'U') {
                const char *argument = optionArgument(argc, argv, i, letter + 1);
                // An option left without an argument at the end of the line is ignored.
                if (*argument != '\0') {
                    if (c == 'I')
                        AddIncludeDir(argument);
                    else
                        AddDefineOption(argument, c == 'D' ? 1 : 0);
                }
                break;
            }
            switch (c) {
            case 'C':
                KeepComments = true;
                break;
            case 'F':
                NoSystemDirs = true;
                break;
            case 'P':
                NoLineMarkers = true;
                break;
            case 'T':
                ShortNames = true;
                break;
            case 'V':
                ShowBanner = true;
                break;
            case 'o':
                NoGarbageCheck = true;
                break;
            default:
                std::fprintf(stderr, "CPP: Unrecognized option -%c\n", c);
                // POSIX systems keep the low eight bits of an exit status, so -1 is seen as 255.
                return -1;
            }
        }
    }
    if (ShowBanner)
        std::fprintf(stderr, "%s\n", banner);
    int status = preprocessRun(operands[0], operands[1]);
    // Also reached after a fatal error, since preprocessRun has turned the exception into a status
    // by then.
    FreeMacros();
    FreeIncludeDirs();
    defineOptions.clear();
    return status;
}

} // namespace kvpp

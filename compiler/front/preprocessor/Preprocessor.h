// The preprocessor between the scanner and the primary lexem feed: each call of preprocess()
// answers the next lexem of the translation unit with directives executed, skipped groups
// dropped and macros replaced. Also the services it gives the pass driver: its construction
// over the process-wide options, the preprocessed-output writer and the opening of sources.

#pragma once

#include "compiler/front/lexer/LexanPre.h"
#include "compiler/front/preprocessor/CPP-input.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace QOR::FEC {

class Macro;

class Preprocessor {
public:
    // Builds the input, the macro table and the conditional stack, with the predefined macros
    // and then the command-line definitions and removals of the process-wide options.
    Preprocessor();
    Preprocessor(const Preprocessor &) = delete;
    Preprocessor &operator=(const Preprocessor &) = delete;
    // Frees the pending lexems and the macro table.
    ~Preprocessor();

    // Writes the initial line directive of the current file when line output is on.
    void genStartLineDirective();

    // Connects the preprocessed-output writer: a line directive for each #line, and for the
    // start of each file and the return from an included one.
    void setOutput(PreprocessorOutputBase *output, bool lineDirectives, bool fileLineDirectives);
    // The next lexem of the translation unit; the main file's EOF comes last.
    Lexem *preprocess();

    // Moves the lexems of in to the end of list with macros replaced, until in is empty or its
    // front is EOF (not consumed).
    void preprocess(LexemList &list, Input *in);
    // Handles the IDENTIFIER at the front of in.
    void processIdentifier(LexemList &list, Input *in, bool topLevel);

    // Inserts under the macro's name; a name already in the table is left unchanged (and the
    // macro is then deleted, so nothing is lost).
    void insertMacro(Macro *macro);
    Macro *findMacro(std::string_view name) const;
    // Takes a macro out of the table (#undef, a redefinition that replaces it).
    void removeMacro(Macro *macro);
    bool isMacroProcess(const Macro *macro) const;
    // Applies a PP_MACRO_START or PP_MACRO_END marker to the macros in process.
    void applyMarker(const Lexem *marker);

    // #define and #undef with the stream after the `#`, at the directive word.
    void doDefineDirective(Input *in);
    void doUndefDirective(Input *in);
    // #if and #elif at the directive word: the condition's truth; any error makes it false. With
    // guard, a condition that is exactly `!defined NAME` or `!defined(NAME)` leaves NAME there.
    bool doIfOrElifDirective(Input *in, std::string *guard = nullptr);
    // Moves the lexems up to the line end into list, each `defined` operator resolved to an
    // INTEGER LITERAL 1 or 0; with names, the operands of those operators are appended to it.
    void popConditionalExpression(LexemList &list, Input *in,
                                  std::vector<std::string> *names = nullptr);
    // Unless -u was given or the name is in the -U set, defines a predefined macro.
    void definePredefinedMacro(const char *name, const char *value);

    // Skips the rest of a directive up to its line end (not consumed); without quiet, warns 1023
    // once for the first lexem skipped.
    static void skipDirective(Input *in, bool quiet);

    // The #pragma pack stack, bottom first: (name, packing in bytes). Its bottom entry holds the
    // packing in force when the preprocessor was built and is never popped.
    using PackEntry = std::pair<std::string, int32_t>;
    const std::vector<PackEntry> &pragmaPackStack() const { return packStack; }

private:
    void definePredefinedMacros();
    void processDirective();
    void scanDirective();
    void processEndOfFile();
    // After an included file ended or was skipped: the includer's line count and the line end or
    // line directive that stand for the return.
    void continueIncluder();
    // #ifdef and #ifndef at the directive word: whether the name is a macro; with name, the name
    // read is left there.
    bool doIfdefOrIfndefDirective(std::string *name = nullptr);
    void doIncludeDirective();
    void doLineDirective();
    void doErrorDirective(bool isError);
    void doPragmaDirective();
    // The pragma forms after their word; a failure throws its int code (see CPP-pragma.cpp).
    void parsePragmaSyscall();
    void parsePragmaPack();
    void parsePragmaDsp(int32_t kind);
    void genericPragma(Lexem *word);
    // The _Pragma operator at the front of the input (the C standard's 6.10.9).
    void doPragmaOpDirective();
    void genLineDirective(Lexem *number, Lexem *file, bool newlineBefore, bool newlineAfter);
    // Moves a `defined` operator at the front of in to list with its operand unreplaced.
    void passDefinedOperator(LexemList &list, Input *in);
    // The states of a conditional: 0 to 2 process lexems, 3 to 5 skip them.
    enum ConditionState : int32_t {
        condNone = 0,        // no conditional open in this file
        condTaken = 1,       // in a group whose condition was true
        condTakenElse = 2,   // in a taken #else group
        condSkipUntaken = 3, // skipping; no group taken yet
        condSkipTaken = 4,   // skipping; a group was taken, or inside a skipped group
        condSkipElse = 5,    // skipping an #else group after a taken group
    };
    int32_t &state() { return condStates.back(); }
    void pushCondition(int32_t state, uint32_t line);
    void popCondition();

    FileInput input;
    std::vector<int32_t> condStates{0};
    std::vector<uint32_t> condLines{0};
    PreprocessorOutputBase *output = nullptr;
    bool lineDirectives = false;
    bool fileLineDirectives = false;
    // Macros are being replaced in a condition, where `defined` and its operand, also when a
    // replacement produced them, stay as they are for the condition to resolve.
    bool inCondition = false;
    // The last lexem handed out was not a line end.
    bool lineOpen = false;

    LexemList pending;
    // FNV-1a: names are short, and a simple hash is cheaper than the library's.
    struct NameHash {
        size_t operator()(std::string_view name) const {
            uint32_t h = 2166136261u;
            for (char c : name)
                h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
            return h;
        }
    };
    // By name; the keys are the macros' own name texts. Nothing depends on the table's order.
    std::unordered_map<std::string_view, Macro *, NameHash> macros;
    // A mark for each (first character, length mod 32) that some macro's name has had: most
    // identifiers of a unit name no macro and are told so without a look-up. Marks stay when
    // macros go.
    std::vector<bool> nameMarks = std::vector<bool>(256 * 32);
    static size_t nameMark(std::string_view name) {
        return static_cast<unsigned char>(name.empty() ? '\0' : name.front()) * 32 +
               name.size() % 32;
    }
    std::vector<const Macro *> macrosInProcess;
    // Macros removed by #undef or replaced while still in process: kept until the end, without
    // their lexems, since the in-process set names them.
    std::vector<Macro *> retired;
    std::vector<PackEntry> packStack;

    // Include guards. A header whose whole content is one `#ifndef NAME` (or `#if !defined
    // NAME`) group, with nothing outside it but line ends (and dropped comments), gives only those
    // line ends when it is read while NAME is defined. Each reading of an included header is
    // watched for that form; once a reading has skipped the whole group without a diagnostic, a
    // later #include that finds the same path while NAME is defined hands out the same line ends
    // and the return to the includer without opening the file. Preprocessed text without line
    // directives shows no line for such an include, as it gives nothing but empty lines.
    struct LineEnd {
        FTB::SourcePos pos;
        bool spaces;
    };
    struct IncludeGuard {
        std::string macro;
        std::string lineName; // the file's name in line directives
        std::vector<LineEnd> lineEnds;
    };
    // The watch over one reading of an included header.
    struct GuardWatch {
        enum Phase { off, before, inside, after } phase = off;
        std::string lineName;
        std::string macro;
        size_t depth = 0;         // the size of condStates while the guard's group is open
        bool held = false;        // the includer's line end comes before the header's lexems
        uint32_t diagnostics = 0; // routedDiagnostics() when the header was opened
        std::vector<LineEnd> lineEnds;
    };
    // Hands out the line ends of the header the include finds when its guard is defined; false
    // when the header must be read. held is the include line's end, still to be handed out.
    bool skipGuardedInclude(const char *name, int32_t kind, Lexem *held);
    void startWatch(bool held);
    // A lexem at the top level of the watched header (outside the guard's group).
    void watchLexem(const Lexem *lexem);
    // A directive of the watched header, before it is carried out.
    void watchDirective(int32_t word);
    void stopWatch() {
        watch->phase = GuardWatch::off;
        watch = nullptr;
    }
    // At the end of the current file: remembers its guard when the reading showed one.
    void endWatch();
    // The watch of the current file after a file switch.
    void findWatch();

    // By include depth; the current file's watch while it is not off.
    std::vector<GuardWatch> guardWatches;
    GuardWatch *watch = nullptr;
    // By path as opened.
    std::unordered_map<std::string, IncludeGuard> guardedFiles;
    // By the includer's include depth, the guards its includes led to, by kind and name. An
    // include's search depends only on the files open below it, so while the includer stays open
    // the same name finds the same header again without a search; the entry goes with the file.
    std::vector<std::unordered_map<std::string, const IncludeGuard *>> knownGuards;
};

// The current preprocessor, owned by the pass driver.
extern Preprocessor *prepro;

// The texts of __DATE__ ("Mmm dd yyyy" with the C standard's English month abbreviations,
// whatever the locale) and __TIME__ ("hh:mm:ss").
std::string formatMacroDate(const struct tm &time);
std::string formatMacroTime(const struct tm &time);

// Connects the preprocessor to the preprocessed-output writer when preprocessing only with line
// numbers.
void preprocessorInit(Preprocessor *preprocessor);

// When the run is preprocess-only and an output file name is set, opens the preprocessed-output
// writer on that file.
void InitLexanPre();

// Opens a file as a front-end module (type 0 main source, 1 system header, 2 user header), makes
// it the current position and enters its full path into the tree's file names. A file that
// cannot be found is fatal diagnostic 1 (main source), 502 (system header) or 501 (user
// header); the report throws the tree's Fatal. Answers true; the flag is not used.
bool openSource(const char *fileName, int32_t moduleType, bool *flag);

} // namespace QOR::FEC

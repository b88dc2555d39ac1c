// kvpp's directives: dispatch by a perfect hash of the name, conditional inclusion, #include with
// its search of the include directories, #line and #error.
//
// The conditional stack holds one word per open conditional and a 0 where a file's conditionals
// start. Directives inside a skipped group are looked at only to count nesting: their names and
// expressions are not checked, as the C standard asks, so a skipped group may hold anything
// (tokens after its #else and #endif still give the "garbage after" warning).
// Includes nest on the input stack, not by recursion; `includeLimit` bounds that stack, so a
// file that includes itself ends the run instead of opening files until the system refuses.

#include "compiler/kvpp/Directives.h"

#include "compiler/kvfront/driver/TokenCodes.h"
#include "compiler/kvpp/Driver.h"
#include "compiler/kvpp/EvalIf.h"
#include "compiler/kvpp/Input.h"
#include "compiler/kvpp/Macros.h"
#include "compiler/kvpp/Output.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace kvpp {

using namespace kvfront::tok;

int SkipDepth = 0;

namespace {

enum Directive {
#define PP_DIRECTIVE(number, name) Directive_##name = number,
#include "compiler/kvpp/Directives.def"
#undef PP_DIRECTIVE
};

const char *const directiveNames[] = {
#define PP_DIRECTIVE(number, name) #name,
#include "compiler/kvpp/Directives.def"
#undef PP_DIRECTIVE
};
constexpr int directiveCount = sizeof directiveNames / sizeof *directiveNames;

constexpr int hashSize = 25;

constexpr int DirectiveHash(const char *name, size_t length) {
    return static_cast<int>((length * 5 + static_cast<unsigned char>(name[0]) +
                             static_cast<unsigned char>(name[length - 1])) %
                            hashSize);
}

struct HashSlots {
    int8_t slot[hashSize];
};

constexpr HashSlots makeSlots() {
    HashSlots slots{};
    for (int8_t &s : slots.slot)
        s = -1;
    for (int n = 0; n < directiveCount; ++n) {
        size_t length = 0;
        while (directiveNames[n][length] != '\0')
            ++length;
        int h = DirectiveHash(directiveNames[n], length);
        if (slots.slot[h] != -1)
            throw "two directive names share a hash";
        slots.slot[h] = static_cast<int8_t>(n);
    }
    return slots;
}
constexpr HashSlots slots = makeSlots();

int directiveNumber(const std::string &name) {
    if (name.empty())
        return -1;
    int n = slots.slot[DirectiveHash(name.c_str(), name.size())];
    return n >= 0 && name == directiveNames[n] ? n : -1;
}

// Files open at once, the main file among them; an #include beyond them is fatal error 24.
constexpr int includeLimit = 200;

constexpr uint32_t condOpen = 1;
constexpr uint32_t condElse = 2;
constexpr uint32_t condTaken = 4;

std::vector<uint32_t> conds;

struct IncludeDir {
    int kind; // 0 system, 1 user
    std::string directory;
};
std::vector<IncludeDir> includeDirs = {{0, "/usr/include/"}};

bool hasOpenConditional() { return !conds.empty() && conds.back() != 0; }

void garbageCheck(const std::vector<PpToken> &line, const char *name) {
    if (line[0].code != DirectiveEnd && !NoGarbageCheck)
        PpWarning(47, name);
}

void conditionalStart(int kind, const std::vector<PpToken> &line) {
    if (SkipDepth > 0) {
        ++SkipDepth;
        conds.push_back(condOpen | condTaken);
        return;
    }
    bool value;
    if (kind == Directive_if) {
        value = EvalIf(line);
    } else if (line[0].code != Identifier || line[1].code != DirectiveEnd) {
        PpError(41, "'if(n)def' directive");
        value = true;
    } else {
        value = IsDefinedName(line[0].text) == (kind == Directive_ifdef);
    }
    conds.push_back(condOpen | (value ? condTaken : 0));
    if (!value)
        SkipDepth = 1;
}

void DoConditional(int kind, const std::vector<PpToken> &line) {
    switch (kind) {
    case Directive_if:
    case Directive_ifdef:
    case Directive_ifndef:
        conditionalStart(kind, line);
        return;
    case Directive_elif:
        if (!hasOpenConditional()) {
            PpError(5, "in conditional directive");
            return;
        }
        // C's rule (C11 6.10.1 with DR 412): inside a skipped group, or after a group that was
        // taken, the expression is not evaluated, so it may be anything there, even missing.
        // Evaluating it would report errors on valid sources.
        if (SkipDepth > 1)
            return;
        if ((conds.back() & condElse) != 0) {
            // "#elif" after "#else" is out of place (C11 6.10's grammar of an if-section): error
            // 5. The #else group was taken or is being taken, so the rest of the conditional is
            // not.
            PpError(5, "in conditional directive");
            SkipDepth = 1;
        } else if ((conds.back() & condTaken) != 0) {
            SkipDepth = 1;
        } else if (EvalIf(line)) {
            conds.back() |= condTaken;
            SkipDepth = 0;
        }
        return;
    case Directive_else:
        garbageCheck(line, "#else");
        if (!hasOpenConditional() || (conds.back() & condElse) != 0) {
            PpError(5, "in conditional directive");
            return;
        }
        conds.back() |= condElse;
        if (SkipDepth > 1)
            return;
        if ((conds.back() & condTaken) != 0) {
            SkipDepth = 1;
        } else {
            conds.back() |= condTaken;
            SkipDepth = 0;
        }
        return;
    case Directive_endif:
        garbageCheck(line, "#endif");
        if (!hasOpenConditional()) {
            PpError(5, "in conditional directive");
            return;
        }
        if (SkipDepth > 0)
            --SkipDepth;
        conds.pop_back();
        return;
    }
}

bool absoluteName(const std::string &name) {
    return !name.empty() && (name[0] == '/' || name[0] == ':' || name[0] == '\\');
}

std::string findInclude(const std::string &name, bool userForm) {
    if (absoluteName(name))
        return name;
    std::vector<std::string> candidates;
    if (userForm)
        candidates.push_back(DirectoryOf(CurrentInputName()) + name);
    for (const IncludeDir &dir : includeDirs)
        if (dir.kind == 1)
            candidates.push_back(dir.directory + name);
    if (!NoSystemDirs)
        for (const IncludeDir &dir : includeDirs)
            if (dir.kind == 0) {
                candidates.push_back(dir.directory + name);
                if (!userForm)
                    break;
            }
    for (const std::string &candidate : candidates)
        if (FileExists(candidate))
            return candidate;
    return name;
}

// The name from the text after "include": <name>, "name", or macros that give a string literal.
void DoInclude(const std::string &rest) {
    size_t pos = rest.find_first_not_of(" \t\v\f\r");
    std::string name;
    bool userForm = true;
    bool ok = false;
    if (pos != std::string::npos && (rest[pos] == '<' || rest[pos] == '"')) {
        char close = rest[pos] == '<' ? '>' : '"';
        size_t end = rest.find(close, pos + 1);
        if (end != std::string::npos &&
            rest.find_first_not_of(" \t\v\f\r", end + 1) == std::string::npos) {
            name = rest.substr(pos + 1, end - pos - 1);
            userForm = close == '"';
            ok = true;
        }
    } else {
        std::vector<PpToken> line = ScanFromText(rest);
        if (line[0].code == Identifier) {
            Rescan(line);
            std::vector<PpToken> left;
            for (const PpToken &token : line)
                if (token.ends == nullptr && token.code != DirectiveEnd)
                    left.push_back(token);
            if (left.size() == 1 && left[0].code == String) {
                name = left[0].text.substr(1, left[0].text.size() - 2);
                ok = true;
            }
        }
    }
    if (!ok || name.empty() || HasControlCharacters(name)) {
        PpError(41, "'include' directive");
        return;
    }
    int openFiles = 0;
    for (const InputRecord *in = CurrentInput; in != nullptr; in = in->parent)
        ++openFiles;
    if (openFiles >= includeLimit)
        PpFatal(24, ("#include (" + std::to_string(includeLimit) + " files open)").c_str());
    std::string path = findInclude(name, userForm);
    SyncLines(CurrentInput->line);
    OpenInput(path.c_str());
}

// The text of a string literal's spelling, its escapes decoded.
std::string literalText(const std::string &spelling) {
    std::string text;
    for (size_t i = 1; i + 1 < spelling.size(); ++i) {
        if (spelling[i] == '\\') {
            ++i;
            text += static_cast<char>(PpEscape(spelling, i));
            --i;
        } else {
            text += spelling[i];
        }
    }
    return text;
}

void DoLine(std::vector<PpToken> line) {
    Rescan(line);
    std::vector<PpToken> left;
    for (const PpToken &token : line)
        if (token.ends == nullptr && token.code != DirectiveEnd)
            left.push_back(token);
    bool ok = !left.empty() && left.size() <= 2 &&
              left[0].text.find_first_not_of("0123456789") == std::string::npos &&
              !left[0].text.empty() && left[0].text.size() <= 10;
    uint64_t number = ok ? std::stoull(left[0].text) : 0;
    ok = ok && number >= 1 && number <= 0x7FFFFFFF;
    std::string name;
    if (ok && left.size() == 2) {
        ok = left[1].code == String;
        if (ok) {
            name = literalText(left[1].text);
            ok = !HasControlCharacters(name);
        }
    }
    if (!ok) {
        PpError(41, "`line' directive");
        return;
    }
    if (left.size() == 2)
        SetInputName(name);
    SetInputLine(static_cast<uint32_t>(number) - 1);
    PutLineMarker(static_cast<uint32_t>(number));
}

void DoError(std::vector<PpToken> line) {
    Rescan(line);
    std::string text;
    for (const PpToken &token : line) {
        if (token.ends != nullptr || token.code == DirectiveEnd)
            continue;
        if (!text.empty())
            text += ' ';
        text += token.text;
    }
    PpError(0, text.empty() ? "(empty)" : text.c_str());
}

} // namespace

void AddIncludeDir(const char *directory) {
    std::string dir = directory;
    char last = dir.back();
    if (last != '/' && last != ':' && last != '\\')
        dir += '/';
    includeDirs.push_back({1, dir});
}

void FreeIncludeDirs() { includeDirs = {{0, "/usr/include/"}}; }

void OpenCondLevel() { conds.push_back(0); }

void CloseFileConds() {
    while (!conds.empty() && conds.back() != 0) {
        PpError(5, "in conditional directive");
        conds.pop_back();
    }
    if (!conds.empty())
        conds.pop_back();
    SkipDepth = 0;
}

void DoDirective(const std::string &text) {
    std::vector<PpToken> tokens = ScanFromText(text);
    const PpToken &first = tokens[0];
    if (first.code == DirectiveEnd)
        return;
    if (first.code != Identifier) {
        if (SkipDepth == 0)
            PpError(33, "");
        return;
    }
    int number = directiveNumber(first.text);
    if (number < 0) {
        if (SkipDepth == 0)
            PpError(30, first.text.c_str());
        return;
    }
    if (SkipDepth > 0 && (number < Directive_if || number > Directive_endif))
        return;
    std::vector<PpToken> line(tokens.begin() + 1, tokens.end());
    switch (number) {
    case Directive_define:
        DoDefine(line);
        break;
    case Directive_undef:
        DoUndef(line);
        break;
    case Directive_include:
        DoInclude(text.substr(first.offset));
        break;
    case Directive_line:
        DoLine(line);
        break;
    case Directive_error:
        DoError(line);
        break;
    case Directive_pragma:
        break;
    default:
        DoConditional(number, line);
        break;
    }
}

} // namespace kvpp

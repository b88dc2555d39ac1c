// kvpp's macros: the table they live in, #define and #undef, the predefined names, and the
// expansion of names in the text and in token lists.
//
// A macro record holds its replacement as pieces: token lists, parameters and parameters to be
// turned into strings, each with a flag for a "##" after it. While a macro is expanded its use
// count is above 0 and its name is not expanded again; an end mark behind its replacement counts
// it down when the rescan passes it.
#pragma once

#include "compiler/kvpp/Input.h"

#include <string>
#include <vector>

namespace kvpp {

struct Piece {
    bool paste = false;
    int kind = 1; // 1 tokens, 2 "#" parameter, 3 parameter
    std::vector<PpToken> tokens;
    int param = 0; // for kinds 2 and 3, from 1
};

struct Macro {
    std::string name;
    int params = -1; // -1 for an object-like macro
    std::vector<std::string> paramNames;
    int uses = 0;
    std::vector<Piece> pieces;
    int pinned = 0;           // its arguments are being read
    bool removeLater = false; // #undef while in use
};

// Set while an #if expression is expanded: names that are no macro become 0.
extern bool InIfExpression;

// Takes the date and time and makes the empty table.
void InitMacros();
void FreeMacros();

Macro *LookupMacro(const std::string &name);
void InsertMacro(Macro *macro);
void RemoveMacro(Macro *macro);

// The directives, given the tokens after the directive name (ending with the code 500).
void DoDefine(const std::vector<PpToken> &line);
void DoUndef(const std::vector<PpToken> &line);

// The name is a macro or a predefined name.
bool IsDefinedName(const std::string &name);
// Expands the identifier just scanned in the text and writes the result: 0 the name was left
// alone, 1 replaced, 2 a function-like macro name without arguments.
int ExpandIdentifier(const PpToken &token);
// Expands the macros in the list in place.
void Rescan(std::vector<PpToken> &list);
// The spellings of the list, each followed by one blank.
std::string WriteTokens(const std::vector<PpToken> &list);

} // namespace kvpp

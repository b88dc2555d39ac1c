// Pragmas as the preprocessor leaves them for the token layer, and the state the pragmas that
// act at once change: the structure packing and the library-code mark.
//
// A pragma that the preprocessor does not execute becomes a pragma lexem (TOK_PRAGMA) whose
// length word holds its kind and whose value is a string object (kinds 19, 21, 22); the syscall
// kinds carry their operands as the lexems that follow it, exactly as many as the kind's row
// says.

#pragma once

#include <cstdint>

namespace QOR::FEC {

enum PragmaKind : int32_t {
#define PRAGMA_KIND(name, kind, operands) name = kind,
#include "compiler/front/preprocessor/PragmaKinds.def"
#undef PRAGMA_KIND
};

// The number of operand lexems that follow a pragma lexem of the kind (0 for a kind without
// a row).
int32_t pragmaOperandCount(int32_t kind);

// The codes KeywordPragma answers for the words the preprocessor acts on.
enum PragmaWord : int32_t {
    pragmaWordSyscall = 3,
    pragmaWordWarning = 15,
    pragmaWordPack = 18,
    pragmaWordLibrary = 20,
    pragmaWordDsp = 21,
    pragmaWordDspRoot = 22,
    pragmaWordDll = 101,
    pragmaWordVm = 102,
};

// The packing applied to classes declared from now on, in bits.
extern int32_t AlStructValue;
// Set by #pragma __library: the unit is library code.
extern bool likeLibrary;

} // namespace QOR::FEC

// The words of the chip's assembler, which inline-assembly operand substitution never takes
// for operand names. Kept in ascending byte order (strcmp on unsigned bytes): the lookup is a
// binary search.

#include "compiler/chip/AsmSubstitution.h"

namespace QOR::LCG::KV {

const char *const kvAsmKeywords[kvAsmKeywordCount] = {
    "CATSTR",  "EQU",     "IDSTR",   "INCLUDE", "INSTR",  "SIZESTR",   "SUBSTR", "activate",
    "addr",    "afifo",   "align",   "and",     "ar0",    "ar1",       "ar2",    "ar3",
    "ar4",     "ar5",     "ar6",     "ar7",     "begin",  "branch",    "call",   "callrel",
    "carry",   "cfalse",  "clear",   "code",    "common", "const",     "ctrue",  "data",
    "delayed", "double",  "dup",     "end",     "endif",  "endrepeat", "extern", "f1cr",
    "f1crh",   "f1crl",   "f2cr",    "f2crh",   "f2crl",  "false",     "flag",   "float",
    "from",    "ftw",     "global",  "gmicr",   "goto",   "gr0",       "gr1",    "gr2",
    "gr3",     "gr4",     "gr5",     "gr6",     "gr7",    "hiword",    "ica0",   "ica1",
    "icc0",    "icc1",    "if",      "import",  "intr",   "ireturn",   "label",  "lmicr",
    "local",   "locdesc", "long",    "loword",  "macro",  "mask",      "nb1",    "nb1h",
    "nb1l",    "nobits",  "noflags", "not",     "null",   "oca0",      "oca1",   "occ0",
    "occ1",    "offset",  "own",     "pc",      "pop",    "pswr",      "push",   "ram",
    "ref",     "rep",     "repeat",  "return",  "sb",     "sb1",       "sb1h",   "sb1l",
    "sb2",     "sb2h",    "sb2l",    "sconst",  "set",    "shift",     "sizeof", "skip",
    "sp",      "store",   "string",  "struct",  "t0",     "t1",        "true",   "uconst",
    "var",     "vfalse",  "vnul",    "vr",      "vregs",  "vrh",       "vrl",    "vsum",
    "vtrue",   "wait",    "weak",    "wfifo",   "with",   "word",      "wtw",    "xor",
};

} // namespace QOR::LCG::KV

// The scanner's services to the rest of the compiler: tokens and their positions, the reset of
// the keyword and name tables, the reading of source lines and the scanner's current position.

#pragma once

#include "compiler/front/lexer/Lexem.h"

#include <cstdint>

namespace QOR::IRI {
struct XSYM;
}

namespace QOR::FEC {

// Clears the built marks of the keyword hash tables, so they are built again for the new unit.
void InitWords();
// The suspended-token module keeps no state between units.
void InitSuspended();
// Interns the operator names and the internal names of the front end and the run-time
// interface, among them the three array iterators below.
void InitNames();
extern IRI::XSYM *NameArrayCtorIt;
extern IRI::XSYM *NameArrayCopyIt;
extern IRI::XSYM *NameArrayDtorIt;

// Reads the next physical line or lines of the current file into the source line buffer.
void readLine(bool continuation);

// Selects the source code page of the literal conversions: the source language's locale, or
// code page 1251 when that is refused. The process locale stays as it is.
void setSourceLocale();

// The file index, line and column of the scanner's position: that of the source file on top of
// the include-file stack; while no file is open, the end of the main source once it has been
// read, until the parse is over, else all zero.
int32_t &currFileName();
int32_t &currFileLine();
int32_t &currLineCol();
// The parse is over: the position without a file is all zero again.
void leaveSourceEnd();

// A keyword table entry.
struct KeywordEntry {
    const char *spelling;
    int32_t code;
    uint32_t flags;
};

// "_try", "__try", "_finally", "__finally", "_leave", "__leave", "_except", "__except" and
// "__inline"; keywords only while featureMsExceptions is on.
extern const KeywordEntry MSCExceptionsKeywords[9];

} // namespace QOR::FEC

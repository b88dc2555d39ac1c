// Stand-in for the scanner until it is built: every operation that needs it fails.

#include "compiler/app/kernel/Unavailable.h"
#include "compiler/front/lexer/Lexer.h"

namespace QOR::FEC {

namespace {

[[noreturn]] void absent() { throw SubsystemUnavailable("the lexical analysis"); }

} // namespace

IRI::XSYM *NameArrayCtorIt = nullptr;
IRI::XSYM *NameArrayCopyIt = nullptr;
IRI::XSYM *NameArrayDtorIt = nullptr;

int32_t &lexemFile(Lexem *) { absent(); }
int32_t &lexemLine(Lexem *) { absent(); }
int32_t &lexemCol(Lexem *) { absent(); }
void InitWords() { absent(); }
void InitSuspended() { absent(); }
void InitNames() { absent(); }
void readLine(bool) { absent(); }
void setSourceLocale() { absent(); }

} // namespace QOR::FEC

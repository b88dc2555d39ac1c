// Stand-in for the parser until it is built: every operation that needs it fails.

#include "compiler/app/kernel/Unavailable.h"
#include "compiler/front/parser/Parser.h"

namespace QOR::FEC {

namespace {

[[noreturn]] void absent() { throw SubsystemUnavailable("the parser"); }

} // namespace

void InitExtendedLexan() { absent(); }
void InitAmbiguity() { absent(); }
void StartExtLexan() { absent(); }
int yyparse() { absent(); }
void postponeError(int, int, const char *, long, int, const char *) { absent(); }
bool pendingErrors() { absent(); }

} // namespace QOR::FEC

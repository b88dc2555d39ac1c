// Stand-in for the scanner until it is built: every operation that needs it fails.

#include "compiler/app/kernel/Unavailable.h"
#include "compiler/front/lexer/Lexer.h"

namespace QOR::FEC {

namespace {

[[noreturn]] void absent() { throw SubsystemUnavailable("the lexical analysis"); }

} // namespace

void InitSuspended() { absent(); }

} // namespace QOR::FEC

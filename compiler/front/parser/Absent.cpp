// Stand-ins for the parts of the parser not built yet: the LALR driver, the token
// classifier (with the mapping of the length-type keywords it owns) and the identifier-list
// pre-scan. Each fails as not available, except the pre-scan's replay test: with no pre-scan there
// is never a buffer being replayed.

#include "compiler/app/kernel/Unavailable.h"
#include "compiler/front/parser/Ambiguity.h"
#include "compiler/front/parser/Parser.h"

namespace QOR::FEC {

namespace {

[[noreturn]] void absent() { throw SubsystemUnavailable("the parser"); }
[[noreturn]] void noClassifier() { throw SubsystemUnavailable("the token classification"); }

} // namespace

void InitAmbiguity() {}
int yyparse() { absent(); }
int ExtendedLexan() { noClassifier(); }
void mapLengthTypes() { noClassifier(); }
bool IsAmbiguityMode() { return false; }
Lexem *AmbiguityLexem() { absent(); }

} // namespace QOR::FEC

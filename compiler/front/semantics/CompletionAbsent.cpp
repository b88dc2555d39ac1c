// Stand-in for collecting the arguments of a call and completing a resolved call (access and
// deleted-function checks, instantiation, argument conversion, default arguments), not built
// yet: a call expression that reaches them fails as not available.

#include "compiler/front/semantics/Bestmatching.h"

#include "compiler/app/kernel/Unavailable.h"

namespace QOR::FEC {

namespace {
[[noreturn]] void absent() { throw SubsystemUnavailable("the completion of a resolved call"); }
} // namespace

int Bestmatcher::fillActualArguments(IRI::Node *) { absent(); }
IRI::SmallObject *Bestmatcher::checks() { absent(); }
void Bestmatcher::treeTyping() { absent(); }
void Bestmatcher::addDefaults() { absent(); }

} // namespace QOR::FEC

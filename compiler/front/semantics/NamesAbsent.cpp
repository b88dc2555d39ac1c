// Stand-ins for the names, scopes, types and statement trees still to be built: what the token
// layer asks of the declarations being parsed.
// Each fails as not available. The module resets do nothing: a module that is not built keeps
// no state, and the compilation must get past the resets to reach the parse.

#include "compiler/front/semantics/ParserServices.h"
#include "compiler/front/semantics/Semantics.h"

#include "compiler/app/kernel/Unavailable.h"

namespace QOR::FEC {

namespace {

constexpr const char *kAnalysis = "the semantic analysis";

} // namespace

// What the token layer asks of the declarations being parsed.

KV_STAND_IN IRI::TypeElem *globDummy() { notAvailable(kAnalysis); }

} // namespace QOR::FEC

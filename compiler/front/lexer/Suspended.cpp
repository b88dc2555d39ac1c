// The suspended-token module's reset: the module keeps no state between units.

#include "compiler/front/lexer/Lexer.h"

namespace QOR::FEC {

void InitSuspended() {}

} // namespace QOR::FEC

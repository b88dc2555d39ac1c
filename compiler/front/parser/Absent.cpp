// Stand-in for the grammar's generated tables until the grammar is built: asking for them fails
// as not available.

#include "compiler/app/kernel/Unavailable.h"
#include "compiler/front/parser/ParserTables.h"

namespace QOR::FEC {

const ParserTables &grammarTables() { throw SubsystemUnavailable("the parser"); }

} // namespace QOR::FEC

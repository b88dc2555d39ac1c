// Conversions and operators that call functions: converting constructors and conversion
// functions, class temporaries built from a value, user-defined operators called in place of the
// built-in ones, and dynamic_cast through the run-time library, for hand-built classes.

#include "compiler/hcg/tests/BodyFixture.h"
#include "compiler/hcg/tests/FunctionFixture.h"

namespace QOR::HCG::Testing {
namespace {

class ConversionCallsTest : public BodyTest {};

} // namespace
} // namespace QOR::HCG::Testing

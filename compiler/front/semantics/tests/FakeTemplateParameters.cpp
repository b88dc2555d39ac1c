// The two services of template parameters that the scopes call, for the tests of the type
// foundations that link no templates: no unit of these tests declares a template, so there is
// never a parameter to hide or to find redeclared.

#include "compiler/front/semantics/TemplateStack.h"

namespace QOR::FEC {

void SwitchTemplateParameters(IRI::SmallObject *, int) {}
void CheckParameterRedeclaration(IRI::SmallObject *, IRI::XSYM *, bool) {}

} // namespace QOR::FEC

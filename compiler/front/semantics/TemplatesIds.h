// Template-ids met while parsing and the completion of class types made from templates.
//
// ProcessTemplateInstance itself is declared with the grammar's template services in
// TemplateStack.h.

#pragma once

#include "compiler/tree/TypeElem.h"

namespace QOR::FEC {

// False for no type; for a class made from a template that is still only declared (also as
// the innermost element of an array) whether its instantiation succeeded; otherwise true.
bool Instantiate(IRI::TypeElem *type);

} // namespace QOR::FEC

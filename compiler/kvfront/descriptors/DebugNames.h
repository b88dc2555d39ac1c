// The qualified names of objects that the debug records carry.
//
// A name is qualified by its enclosing classes and namespaces, outermost first, each followed by
// "::" for a class and ":::" for a namespace, so that a reader can tell the two apart: a member
// function f of class C in namespace N is N:::C::f. The texts grow as far as a name needs.
#pragma once

#include "compiler/kvfront/tables/Tables.h"

#include <string>

namespace kvfront {

// Appends the qualifier that a scope gives the names declared in it: the qualifiers of its
// enclosing classes and namespaces, then its own name (nothing for an unnamed scope).
void QualifierPrefix(std::string &out, Object scope);
// The qualified name of an object, empty for an object without a name. The text stays valid
// until the next call.
const char *DebugName(Object object);

} // namespace kvfront

// The function and class from which a use of a member is judged.
//
// During the parse they are the innermost function and class scopes of the display (inside a
// base list, the class around the class being declared); in the second pass the function being
// compiled and its class. While the deferred checks of a declarator run, the declared function
// stands in for both.
#pragma once

#include "compiler/kvfront/tables/Tables.h"

namespace kvfront {

struct AccessScope {
    Object function;
    Object cls;
    bool parsing; // judged during the parse rather than the second pass
};

AccessScope CurrentAccessScope();

// The kinds that the checks of names used pass over: variables, parameters, functions,
// namespaces and anonymous-union members, whose uses are judged elsewhere or not at all.
bool SkippedByAccessChecks(Object object);
// Records a use to be checked once the declared function is known.
void DeferCheck(Object object, Object objectClass);

} // namespace kvfront

// What calls, casts, conversion nodes and returns ask of the modules around them that have no
// declaration elsewhere yet: the templates' instantiation on use and incomplete calls, and the
// declarations' default arguments. The operators, member selection, braced initialisers and the
// typing pass they call are declared in their own headers.

#pragma once

#include "compiler/front/semantics/CheckTypes.h"
#include "compiler/front/semantics/DeclarationServices.h"
#include "compiler/front/semantics/ExpressionTyping.h"
#include "compiler/front/semantics/Initialisation.h"
#include "compiler/front/semantics/Overloading.h"
#include "compiler/front/semantics/Selectors.h"
#include "compiler/front/semantics/Templates.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TTTContainers.h"
#include "compiler/tree/TreeForward.h"
#include "compiler/tree/TypeElem.h"

namespace QOR::FEC {

// Templates.
// Types the arguments of a call whose callee stayed incomplete in a template.
void ResolveIncompleteCall(IRI::Node *call);
// Types the template arguments of a list, function names among them left unresolved, and marks
// the list dependent when one of them is.
void treeTypeActuals(IRI::Node *actuals);
// Instantiates (or queues) a used function-template instance.
void makeFunctionInstantiationCtx(IRI::SmallObject *tmpl, IRI::SmallObject *instance, bool flag1,
                                  bool flag2);

// Declarations and classes.
// The default argument of parameter i (from 1, the object parameter counted for members), or
// null.
IRI::Node *getArgDefault(IRI::SmallObject *function, int i);

} // namespace QOR::FEC

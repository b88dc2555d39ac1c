// What calls, casts, conversion nodes and returns ask of the modules around them that have no
// declaration elsewhere yet: the templates' instantiation on use and incomplete calls, the
// declarations' default arguments and narrowing check, the typing pass's lvalue-to-rvalue step, and
// the operators' overloaded call, pseudo-destructor and register checks.

#pragma once

#include "compiler/front/semantics/DeclarationServices.h"
#include "compiler/front/semantics/Templates.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TTTContainers.h"
#include "compiler/tree/TreeForward.h"
#include "compiler/tree/TypeElem.h"

namespace QOR::FEC {

// Templates.
// Types the arguments of a call whose callee stayed incomplete in a template.
void ResolveIncompleteCall(IRI::Node *call);
// Instantiates (or queues) a used function-template instance.
void makeFunctionInstantiationCtx(IRI::SmallObject *tmpl, IRI::SmallObject *instance, bool flag1,
                                  bool flag2);

// Declarations and classes.
// The default argument of parameter i (from 1, the object parameter counted for members), or
// null.
IRI::Node *getArgDefault(IRI::SmallObject *function, int i);
void checkNarrowing(IRI::TypeElem *target, IRI::Node *expr);

// The typing pass (the overloaded sets are OverloadedSets.h's).
// The lvalue-to-rvalue conversion of *operand; the resulting type.
IRI::TypeElem *PopUpRValue(IRI::Node **operand, IRI::TypeElem *type, bool trial);

// Operators and member selection.
// The overloaded operator of tag for operands of types t1 and t2 at node; its result type.
IRI::TypeElem *OverloadedOperator(int tag, IRI::TypeElem *t1, IRI::TypeElem *t2, IRI::Node *node,
                                  IRI::Node *extra);
// True after OverloadedOperator reported an error.
extern bool OverloadedOperatorError;
// The object a pseudo-destructor selection names.
IRI::SmallObject *getPseudoDtor();
// The check that a register object is not converted where its address would be needed.
void checkRegister(IRI::TypeElem *type, IRI::Node *operand);

} // namespace QOR::FEC

// What calls, casts, conversion nodes and returns ask of the modules around them that have no
// declaration elsewhere yet: the templates' instantiation on use and incomplete calls, the
// declarations' deleted-function and default-argument services, the braced-list stubs and base
// access, the typing pass's lvalue-to-rvalue step and choice from an overloaded set, and the
// operators' overloaded call, pseudo-destructor and register checks.

#pragma once

#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TTTContainers.h"
#include "compiler/tree/TreeForward.h"
#include "compiler/tree/TypeElem.h"

namespace QOR::FEC {

// Templates.
// Types the arguments of a call whose callee stayed incomplete in a template.
void ResolveIncompleteCall(IRI::Node *call);
// Instantiates (or queues) a used member function of a class-template instance.
void makeFunMembInstantiationCtx(IRI::SmallObject *function, bool flag);
// Instantiates (or queues) a used function-template instance.
void makeFunctionInstantiationCtx(IRI::SmallObject *tmpl, IRI::SmallObject *instance, bool flag1,
                                  bool flag2);

// Declarations and classes.
// Error 829 when the function is deleted.
void checkDeleted(IRI::SmallObject *function, IRI::Node *at);
// The default argument of parameter i (from 1, the object parameter counted for members), or
// null.
IRI::Node *getArgDefault(IRI::SmallObject *function, int i);
bool isAggregate(IRI::TypeElem *type);
// Types a braced initialiser of a scalar; the node that stands for it.
IRI::Node *scalarBracedProcessing(IRI::TypeElem *target, IRI::Node *list);
// Initializer-list constructors are not resolved: answers null.
IRI::Node *resolveInitListConv(IRI::TypeElem *target, IRI::Conv *c, IRI::Node *list,
                               IRI::Node *node, IRI::SmallObject *object);
void checkNarrowing(IRI::TypeElem *target, IRI::Node *expr);
// Non-zero when base is accessible as a base of derived from the current point.
int check_class_accessible(IRI::SmallObject *derived, IRI::SmallObject *base);

// The typing pass.
// The target type against which the name or address of an overloaded function is resolved.
extern IRI::TypeElem *FAddrContext;
// The context in which the name of an overloaded function stays unresolved (its address).
extern IRI::TypeElem AnyFType;
// The lvalue-to-rvalue conversion of *operand; the resulting type.
IRI::TypeElem *PopUpRValue(IRI::Node **operand, IRI::TypeElem *type, bool trial);
// Replaces an overloaded-set expression by a reference to the chosen function; its type.
IRI::TypeElem *ResolveOverloadedSet(IRI::Node *e, IRI::FuncInfo chosen);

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

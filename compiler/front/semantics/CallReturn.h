// Calls and returns: the typing of a function-call node for every kind of callee, the passing of
// arguments to a known function type (counts, default arguments, the ellipsis promotions), the
// choice of the constructor that copies a class object, and the typing of return statements.
//
// A routine that reports an error and cannot go on throws a Btype holding the fundamental type
// of code 0; the typing pass catches it.

#pragma once

#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TreeForward.h"

namespace QOR::FEC {

// ---- Call resolution ----

// The type of a call; null when it is type-dependent, cannot be typed yet, or failed.
IRI::TypeElem *ResolveCall(IRI::Node *call);
// The return type of the called function; calleeType is null for an overloaded set or an untyped
// member name, which go to overload resolution.
IRI::TypeElem *ResolveFunction(IRI::TypeElem *calleeType, IRI::Node *call);
// The checks after resolution; qualified is non-zero for a qualified call.
void CallPostProcessing(IRI::Node *call, IRI::TypeElem *resultType, int qualified);
// The pure-virtual warnings of a call of a virtual function; the call unchanged.
IRI::Node *CallVirtual(IRI::Node *call, IRI::SmallObject *function, int qualified);
// Attaches the implicit object argument of a member call and converts it to the function's class.
void convert_hidden_this(IRI::Node *call, IRI::SmallObject *function);
// Types again a call whose callee was already resolved.
void repeatedCall(IRI::Node *call, IRI::SmallObject *function);
// Marks the call processed when its callee, object and arguments are.
void setProcForCall(IRI::Node *call);
// Hooks where the call-result type of a class value and the out-of-line emission of a used
// special member are decided; neither changes anything.
IRI::TypeElem *addNoRef_stub(IRI::TypeElem *type);
void setFunctionOutline(IRI::SmallObject *function);

// ---- Argument passing ----

// Converts the arguments of call to the parameters of functionType, adding default arguments.
void ProcessCallParameters(IRI::TypeElem *functionType, IRI::Node *call, bool direct,
                           bool checkNarrowing);
// Converts the argument at 0-based position of a call through a typed callee.
void ProcessOneCallParameter(IRI::Node *call, IRI::Node *argument, IRI::TypeElem *functionType,
                             int position, bool checkNarrowing);
// Converts one argument to its parameter type; true when a temporary was made to bind a
// reference parameter. Rank 6 marks an argument matched by an ellipsis.
bool ProcessOneArgument(IRI::Node *argument, IRI::TypeElem *argumentType,
                        IRI::TypeElem *parameterType, int rank, IRI::Conv *conversion);
// The type an argument passed to an ellipsis is promoted to.
IRI::TypeElem *EllipsisArgumentConversion(IRI::TypeElem *argumentType, IRI::Node *argument);
// Error 192 for parameter number (from 1) in a call of a function type or of a function.
void MakeErrorTypeMismatch(int number, IRI::TypeElem *functionType, IRI::Node *at);
void MakeErrorTypeMismatch(int number, IRI::SmallObject *function, IRI::Node *at);

// Default arguments of a resolved call: for parameters given + 1 to the last of f, appended to
// the arguments below the call node; the second form counts the given arguments itself.
void addDefaults(IRI::SmallObject *f, IRI::Node *call, int given, int missing, bool inBody);
void addDefaults(IRI::SmallObject *f, IRI::Node *args, bool inBody);

// ---- Return statements ----

// ProcessReturnNode is declared with the expression typing (ExpressionTyping.h).

} // namespace QOR::FEC

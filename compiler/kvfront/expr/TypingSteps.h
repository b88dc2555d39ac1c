// The routines of the overloading, call, member, class-conversion, exception and lifetime layers
// that expression typing calls. Each layer defines its own as it arrives; until then a stand-in
// answers what this build can answer (no operator function can be declared yet, so overloading
// finds none) and ends the run as not available for everything else.
#pragma once

#include "compiler/kvfront/tables/Tables.h"

#include <cstdint>

namespace kvfront {

struct Node;

// Operator overloading: the result type of the operator function the node became a call of, or
// none. OperatorOverloadError tells an error (1) from the absence of an operator function (0).
extern int32_t OperatorOverloadError;
TypeChain OverloadOperator(int32_t kind, TypeChain left, TypeChain right, Node *node);

// Member selection (. and ->): the member layer types it through MemberSelectionTyping, which
// it installs when a run starts; without it member selection is not available.
extern TypeChain (*MemberSelectionTyping)(Node *node, TypeChain left);
TypeChain MemberSelectionType(Node *node, TypeChain left);

// Pointers to members: the member-pointer layer installs its steps when a run starts; while they
// are missing, pointers to members are not available (MemberPointers() fails so). The steps:
// the operators .* and ->* with their calls; comparisons; conditionals and conversions that
// involve a pointer to member; the address of a member, &C::m (also the retyping of a constant
// that the qualified name became); the words of such a constant written into the data of a
// static object (false for a node that is no constant).
struct MemberPointerSteps {
    TypeChain (*selection)(Node *node, TypeChain left, TypeChain right);
    TypeChain (*comparison)(Node *node, TypeChain left, TypeChain right);
    TypeChain (*conversion)(Node *node, TypeChain target, TypeChain source);
    TypeChain (*address)(Node *node, Node *qualified);
    bool (*constantWords)(const Node *constant);
};
extern MemberPointerSteps MemberPointerTyping;
const MemberPointerSteps &MemberPointers();

// Calls and returns. The call layer types and resolves the calls through CallTyping, which it
// installs when a run starts (the layer types its callee and arguments through this one); without
// it calls are not available. An inline function whose call stays a call or whose address is
// taken needs its out-of-line copy (MarkUsed).
extern TypeChain (*CallTyping)(Node *call);
int32_t CheckReturn(Node *statement);
// The assignment of a returned value to the return-value object: for a class result a bitwise
// copy into the object whose address the caller passed; other values are converted already.
void ReturnIntoSlot(Node *assignment);
void MarkUsed(Object function);

// The class conversions: class operands of a built-in operator converted, through conversion
// functions, to types it accepts (1, the types replaced; 0 when nothing converts), and the
// resolution of a conversion node through a conversion function or a converting constructor.
int32_t ApplyClassConversions(Node *node, TypeChain *left, TypeChain *right);
TypeChain ConvertByUserConversion(TypeChain source, Node *conversion);
// The type of a temporary's registration (the call of _RegistryObject around the construction
// of a class temporary) typed again, reference to the temporary's class; none for any other node.
TypeChain RegisteredTemporaryType(Node *node);
// The class temporary that a class rvalue builds (registered or not, by a constructor or as a
// call's class result), made a static object that no statement declares or destroys; none when
// the rvalue builds no temporary that waits for its statement.
Object StaticClassTemporary(Node *rvalue);
// A registered class temporary that the rvalue builds, bound to the automatic reference that the
// binding initialises, lives to the end of its block.
void KeepBoundTemporary(Node *rvalue, Node *binding);
// The class lvalue becomes its copy into a class temporary of its own (built by the copy
// constructor, and registered when the destructor does something), which the node stands for;
// false when the copy cannot be typed.
bool CopyIntoTemporary(Node *lvalue, TypeChain type);
// The derived-to-base and base-to-derived adjustment of a pointer or reference between classes.
TypeChain AdjustClassPointer(Node *node, Object target, Object source, TypeChain type,
                             int32_t nullCheck);
// throw expressions and run-time type information: the exception layer, which links above this
// one, installs its steps when a run starts; while they are missing, they are not available
// (ExceptionSteps() fails so). The steps: a throw node expanded into its sequence (result void);
// the dynamic_cast of a pointer or reference to a class (a cast verdict); typeid of a class
// object; the run-time type-information object of a type.
struct ExceptionTypingSteps {
    TypeChain (*throwType)(Node *node);
    int32_t (*dynamicCast)(Node *node, TypeChain operand, TypeChain target);
    TypeChain (*polymorphicTypeid)(Node *node, TypeChain type);
    Object (*typeInfoObject)(TypeChain type);
};
extern ExceptionTypingSteps ExceptionTyping;
const ExceptionTypingSteps &ExceptionSteps();

// The new and delete forms are typed (and rewritten) through NewTyping and
// DeleteTyping, which the allocation layer installs when a run starts; without it they are not
// available.
extern TypeChain (*NewTyping)(Node *node);
extern TypeChain (*DeleteTyping)(Node *node);

} // namespace kvfront

// Overloading and calls: the grading of one argument against one parameter, the choice of the
// function a named call means among the functions of its name, and the rewriting of the call's
// arguments into what each parameter receives.
//
// A call node (kind 59) has the called expression as its first operand; its second operand cell
// holds the argument list: nothing, one expression, or a list node (kind 58) whose operand cells
// hold the arguments in order.
#pragma once

#include "compiler/kvfront/expr/TypingSteps.h"
#include "compiler/kvfront/tables/Tables.h"

#include <cstdint>
#include <vector>

namespace kvfront {

struct Node;

// The first argument of a call, or none; and its unlinking from the argument list, which leaves
// the argument itself whole.
Node *FirstCallArgument(Node *call);
void DetachFirstCallArgument(Node *call);

// Conversion ranks: 1 exact, 2 promotion, 3 standard conversion, 4 user-defined conversion,
// 5 ellipsis, 6 no match.
constexpr int32_t RankExact = 1, RankPromotion = 2, RankStandard = 3, RankUser = 4,
                  RankEllipsis = 5, RankNone = 6;

int32_t ConversionRank(TypeChain parameter, TypeChain argument, Node *node);
// -1 when the conversion to the first parameter type is better, 1 when the second is, else 0.
int32_t CompareConversions(TypeChain first, TypeChain second, TypeChain argument, Node *node);
// 1 when the first class is a base of the second, -1 the other way, else 0.
int32_t CompareDerivation(Object first, Object second);

// Best-match resolution of a named call: the function's companion to call, or none after a
// message.
Object ResolveCall(Object function, Node *cell);
extern int32_t ResolutionFailed;
int32_t EffectiveParamCount(Object function, Node *cell);
void ReportParamMismatch(int32_t number, Object function, Node *position);

// The arguments of a call: the list's elements in order, and the call's argument cell.
int32_t ArgumentCount(Node *cell);
Node *ArgumentAt(Node *cell, int32_t index);
// The argument list as a list node, made when the call has none.
Node *ArgumentList(Node *cell);

// The chosen candidate made concrete.
struct Candidate {
    Object function;
    int32_t rank;
    int32_t defaults;
    Object through;
    int32_t qualified;
    Object pattern;
};
// One argument of the call being resolved: its type (owned by the row), its node, the best rank
// any candidate reached for it and the candidates that reach it, by candidate index. The sets
// grow with the candidates, so no call has too many arguments or candidates.
struct ArgumentRow {
    TypeChain type;
    Node *node;
    int32_t bestRank;
    std::vector<bool> best;
    // An array argument's own type (the row's type is the pointer it decays to), owned by the
    // row: a reference parameter binds to the array itself.
    TypeChain array = nullptr;
};
// The type of the row's argument as the parameter of that type receives it.
TypeChain ArgumentTypeFor(const ArgumentRow &row, TypeChain parameter);
// Frees the types the row owns.
void FreeArgumentRow(ArgumentRow &row);
Object FinishSelection(const Candidate &chosen, Node *cell);
int32_t ConvertArguments(const Candidate &chosen, std::vector<ArgumentRow> rows, Node *cell);
void AppendDefaultArguments(const Candidate &chosen, int32_t count, Node *cell);
// The qualifiers of the object of a member call, as the called name's scale word left its type,
// and the class behind it.
struct ObjectMarks {
    bool isConst = false;
    bool isVolatile = false;
    Object cls = nullptr;
};
// The object of a member call, a pointer to the object, made its first argument, converted to a
// pointer to the function's class.
void InsertObjectArgument(const Candidate &chosen, Node *cell, Object owner,
                          const ObjectMarks &marks);

// The call of an implicitly declared special member without a body replaced by its effect.
void ExpandImplicitSpecialCall(Node *call, Object function);

// Argument passing.
void CheckArgCount(Object function, Node *call, TypeChain type);
int32_t PassArgument(Node *argument, Node *position, TypeChain argumentType,
                     TypeChain parameterType, int32_t rank);
// Warning 226 for a parameter that got a temporary.
void WarnTemporaryArgument(Node *position, int32_t slot);

// The expression that builds a temporary of the class made, in place, a call of _RegistryObject
// with it and the destructor's address when the destructor does something (true then).
bool RegisterTemporary(Node *node, TypeChain classType);

// C(arguments) for a class: the conversion of one argument, or the call of the class's
// constructors without an object (none when the class has no constructor). Typing finds the
// class such a call constructs (none for other calls) and gives it a temporary as its object.
Node *ConstructorCallNode(Object cls, Node *arguments);
// The class that a call's callee names (none for other callees), and such a call made, in place,
// what C(arguments) makes (false after an error).
Object CalledClass(Node *call);
bool ClassNamedAsFunction(Node *call, Object cls);
Object ConstructedClass(Node *call);
bool ConstructForTemporary(Node *call, Object cls);
// A temporary that a constructor's call builds as its first argument: typed again, the call
// builds the same one.
void NoteBuiltTemporary(Object temporary);

// The function that a function companion's type records.
Object CompanionFunction(Object companion);

// The class layer's rewrite of a call through a pointer into a call through the object's virtual
// table, installed with that layer; none while it is not.
extern void (*VirtualCallStep)(Node *call, Object function);

// The type of a call node, its callee resolved and its arguments passed: the call-typing step of
// expression typing.
TypeChain CallType(Node *call);

} // namespace kvfront

// What the declarations and trees ask of the expression typing: the type of an expression node
// and the unevaluated-context level its operands are typed in.
//
// A typing routine that gives up on an expression throws a Btype holding a fundamental type
// (0 after a reported error, 7 for a nested sizeof or alignof without a type).
#pragma once

#include <cstdint>

namespace QOR::IRI {
struct Conv;
struct Node;
struct SmallObject;
class Btype;
class TypeElem;
} // namespace QOR::IRI

namespace QOR::FEC {

// The type of expr, typing its operands first; null when it has none yet. memberOk is set where
// a non-static member may be named without an object.
IRI::TypeElem *Tree_Type(IRI::Node *expr, bool memberOk);
// Whether a node of the tag is an expression Tree_Type may type (not a statement or block).
bool TreeTypableNode(int32_t tag);
// A LIST head for an expression list, with the comma operator functions visible for it.
IRI::Node *CreateOpInitList(int32_t tag);
// Evaluates an ALIGNOF node whose semantic word is the type: the size type, and the alignment
// in the node's value once it is known.
IRI::Node *processAlignof(IRI::Node *e);
// The noexcept operator's node: bool, with the value 1 when its operand cannot throw.
void processNoexceptExpression(IRI::Node *e);
// Tree_Type in the declaration and block context of the point of the parse, while a body is
// still being parsed; plain Tree_Type afterwards.
IRI::TypeElem *Tree_TypeEx(IRI::Node *expr, bool memberOk);
// Tree_TypeEx that answers null instead of throwing.
IRI::TypeElem *Tree_TypeExEx(IRI::Node *expr, bool memberOk);
// Whether p is one of f's parameters (its object parameter among them).
bool parameterOf(IRI::SmallObject *f, IRI::SmallObject *p);
// Types a return statement against the current function.
void ProcessReturnNode(IRI::Node *ret);
// Forgets the return type deduced for a function outside any lambda (a new compilation).
void resetDeducedReturn();
// Marks a DATA-REF of a constexpr object as a read of its value.
void constexprToRvalue(IRI::Node *expr);
// Inside a lambda body: rewrites a use of var (of the enclosed this when var is null) into a
// member access through the closure pointer, and types the node again.
void lambdaChange(IRI::Node *expr, IRI::SmallObject *var);
// Resets the typing's state and installs it in the hooks below.
void InitExpressionTyping();
// Turns the operand in *slot, of type t, into an rvalue of the referenced type (unless keepTree,
// the operand is wrapped in the conversion); answers the rvalue's type.
IRI::TypeElem *PopUpRValue(IRI::Node **slot, IRI::TypeElem *t, bool keepTree);

// The typing and the conversion insertion lie above some of their callers (decltype and alignas
// in the type foundations, the promotions, throw expressions): those reach them through these
// hooks, which InitExpressionTyping and InitConversions install when a compilation's modules are
// reset. A program without the typing has empty hooks, and reaching one fails as not available.
struct ExpressionHooks {
    IRI::TypeElem *(*treeType)(IRI::Node *, bool) = nullptr;
    IRI::Node *(*insertSoftConversion)(IRI::Node *, IRI::TypeElem *, bool) = nullptr;
    IRI::TypeElem *(*popUpRValue)(IRI::Node **, IRI::TypeElem *, bool) = nullptr;
    IRI::Conv (*compareTypes)(IRI::TypeElem *, IRI::TypeElem *, IRI::Node *) = nullptr;
    IRI::Node *(*insertConversion)(IRI::Node *, IRI::TypeElem *, IRI::TypeElem *,
                                   IRI::Conv *) = nullptr;
    IRI::Conv (*conversionForGroup)(IRI::SmallObject *, bool (*)(IRI::Btype),
                                    IRI::Node *) = nullptr;
};
extern ExpressionHooks expressionHooks;
IRI::TypeElem *hookedTreeType(IRI::Node *expr, bool memberOk);
// hookedTreeType that answers null instead of throwing a typing failure.
IRI::TypeElem *hookedTreeTypeExEx(IRI::Node *expr, bool memberOk);
IRI::Node *hookedInsertSoftConversion(IRI::Node *expr, IRI::TypeElem *type, bool inPlace);
// The lvalue-to-rvalue step of the operand in *slot of type t; the rvalue's type.
IRI::TypeElem *hookedPopUpRValue(IRI::Node **slot, IRI::TypeElem *t, bool keepTree);
// The implicit conversion of E (of type S) to T, user conversions included, as classified, and
// that conversion inserted above E (the node that stands for E afterwards).
IRI::Conv hookedCompareTypes(IRI::TypeElem *T, IRI::TypeElem *S, IRI::Node *E);
IRI::Node *hookedInsertConversion(IRI::Node *E, IRI::TypeElem *T, IRI::TypeElem *S, IRI::Conv *c);
// The one conversion function of cls whose result satisfies the predicate (an ambiguity is
// reported at E); status none when there is no such function.
IRI::Conv hookedConversionForGroup(IRI::SmallObject *cls, bool (*predicate)(IRI::Btype),
                                   IRI::Node *E);

using uneval = int;

// 0 when evaluated; 3 for decltype operands, 4 for sizeof, alignof, typeid and alignas operands.
extern uneval unevaluatedContext;

// Sets a module global for its lifetime and restores it, also when a typing failure passes.
template <typename T, T *Var> class GlobVarSentinel {
public:
    explicit GlobVarSentinel(T value) : saved_(*Var) { *Var = value; }
    ~GlobVarSentinel() { *Var = saved_; }
    GlobVarSentinel(const GlobVarSentinel &) = delete;
    GlobVarSentinel &operator=(const GlobVarSentinel &) = delete;

private:
    T saved_;
};

} // namespace QOR::FEC

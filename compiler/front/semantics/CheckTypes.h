// Operator typing: the integral and default argument promotions and the usual arithmetic
// conversions, which decide the types in which arithmetic is done on the target; the typing of
// the built-in operators and of the conditional operator, with the routines they share.

#pragma once

#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TypeElem.h"

namespace QOR::IRI {
struct Node;
}

namespace QOR::FEC {

// C's rules in place of C++'s: an assignment, a prefix increment, a comma or a conditional
// expression gives no lvalue, and enumerations and bool step like the other integers.
inline bool cExpressionRules() { return getFeature(30); }

// The promoted type of T; unless noInsert, a conversion to it is put on node when it differs.
IRI::TypeElem *IntegralPromotion(IRI::Btype T, IRI::Node *node, bool noInsert);
// The promotion of an argument matched by an ellipsis.
IRI::TypeElem *Promotion(IRI::Btype T, IRI::Node *node, bool noInsert);
// The common type of two arithmetic operands; node is not used.
IRI::TypeElem *TypeArithmConversion(IRI::Node *node, IRI::Btype A, IRI::Btype B);
IRI::TypeElem *getComplexOver(IRI::TypeElem *T);
IRI::TypeElem *getComplexUnder(IRI::TypeElem *T);

// Types one built-in operator node for its operand types. In trial mode (trial true) it reports
// nothing, leaves the tree alone, answers null when the operator does not accept the operands
// and puts the built-in candidate's function type into *sig.
IRI::TypeElem *Check_Types(IRI::Node *node, IRI::TypeElem *t1, IRI::TypeElem *t2, IRI::Node *op1,
                           IRI::Node *op2, bool trial, IRI::TypeElem **sig);
// The same for a conditional operator; t1 and t2 hold the second and third operand types.
IRI::TypeElem *ProcessQuest(IRI::Node *node, IRI::TypeElem *condType, IRI::TypeElem **t1,
                            IRI::TypeElem **t2, IRI::Node *e1, IRI::Node *e2, bool trial,
                            IRI::TypeElem **sig, bool *flag);

// The composite pointer type of two pointer operands of node, stored into *L and *R; null
// when there is none (both left alone).
IRI::TypeElem *PointerConversion(IRI::Node *node, IRI::TypeElem **L, IRI::TypeElem **R);
// The common pointer-to-member type of the operands of == or !=, stored into *L and *R.
IRI::TypeElem *PMembComp(IRI::Node *node, IRI::TypeElem **L, IRI::TypeElem **R, bool trial);
// to (references removed), unless the classes of from and to are related through an
// ambiguous base, which is reported at node when report is set.
IRI::TypeElem *PMembConversion(IRI::Node *node, IRI::TypeElem *from, IRI::TypeElem *to,
                               bool report);
// The type of a .* or ->* access; null after a reported error (nothing reported in trial mode).
IRI::TypeElem *ReplaceMembPtr(IRI::Node *node, IRI::TypeElem **L, IRI::TypeElem **R, bool trial,
                              bool *lvalue);
// The right operand's parameter type of a compound assignment; records the computation type
// in the node's reserve word.
IRI::TypeElem *AddTypeToReserve(IRI::Node *node, IRI::TypeElem *T1, IRI::TypeElem *T2);

// Reports taking the address of a register object at a data reference node.
void checkRegister(IRI::Node *node);
// The same where an array operand of type T decays to a pointer, in the dialects that forbid it.
void checkRegister(IRI::TypeElem *T, IRI::Node *node);
// The conversion of node from `from` to `to` unless the two are the same type.
IRI::Node *InsertConversion00(IRI::Node *node, IRI::TypeElem *to, IRI::TypeElem *from, int mode,
                              IRI::Conv *conv);
// The conversion of an operand to its parameter type after a built-in operator was chosen.
IRI::Node *InsertConversionEx(IRI::Node *node, IRI::TypeElem *to, IRI::TypeElem *from,
                              IRI::Conv *conv);

// The conditional operator's helpers: the category (1 or 2 for a direct reference binding, else
// 0) in which the other operand can match this one, its conversion into *out; whether a
// reference conversion binds directly; T as the type of the category.
int cond_class_match(int vc, IRI::TypeElem *S, IRI::TypeElem *T, IRI::SmallObject *clsS,
                     IRI::SmallObject *clsT, IRI::Node *eS, IRI::Node *eT, IRI::Conv *out);
bool directBinding(const IRI::Conv &conv, IRI::Node *e);
IRI::TypeElem *adjustTypeByVC(IRI::TypeElem *T, int vc);

} // namespace QOR::FEC

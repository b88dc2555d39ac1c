// Conversion insertion: wrapping an expression in a type-conversion node (TYPE CONV) that carries
// the target type and the Conv record of the conversion's classification, finishing the standard
// part of the conversion with its checks (reference binding to non-lvalues, base-class access,
// ambiguity and virtual bases, copy constructors, deprecated string conversions), and checking
// the function of a user-defined conversion.
//
// A conversion that cannot be carried out is reported and abandons the expression by throwing a
// Btype holding the empty fundamental type; nodes already inserted stay in the tree.

#pragma once

#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TypeElem.h"

namespace QOR::IRI {
struct Node;
}

namespace QOR::FEC {

// Wraps an expression in a conversion to the type and answers the conversion node. With inPlace
// the node takes over the expression's own node object; otherwise it is linked in the
// expression's place.
IRI::Node *InsertSoftConversion(IRI::Node *node, IRI::TypeElem *type, bool inPlace);

// Converts E to T as an initialiser, argument, return value or operand: answers the node that now
// stands for E (E itself when no node is needed; null for a braced list of an aggregate). move is
// handed to the copy-constructor choice.
IRI::Node *InsertConversionEx(IRI::Node *E, IRI::TypeElem *T, IRI::Conv *c, bool move,
                              bool inPlace);
// Converts E of type S to T, checking base-class access; answers the conversion node.
IRI::Node *InsertConversion(IRI::Node *E, IRI::TypeElem *T, IRI::TypeElem *S, IRI::Conv *c,
                            bool inPlace);
// The conversion of an initialiser init of type S to T, as classified in c, put under slot in
// init's place: a value that a conversion function or a converting constructor makes is resolved
// into the call and the conversion of its result; a reference keeps the temporary's type and the
// function that makes the value, so that the value is built and bound. Answers the node.
IRI::Node *InsertInitialiserConversion(IRI::Node *slot, IRI::Node *init, IRI::TypeElem *T,
                                       IRI::TypeElem *S, const IRI::Conv &c);
IRI::Node *InsertConversion0(IRI::Node *E, IRI::TypeElem *T, IRI::TypeElem *S, bool checkBases,
                             IRI::Conv *c, bool inPlace);
// The type that the function of a user-defined conversion takes its operand (of type S) as: a
// conversion function's object, a constructor's first parameter or, without parameters, the
// ellipsis conversion of S.
IRI::TypeElem *UserConversionOperandType(IRI::SmallObject *f, IRI::TypeElem *S, IRI::Node *operand);
// Converts the operand E (of type S) of a user-defined conversion in place to P, the type its
// function takes: the standard conversion an argument gets, and for a reference parameter the
// temporary that a value of another type is bound through.
void ConvertToFunctionParameter(IRI::Node *E, IRI::TypeElem *S, IRI::TypeElem *P);

// The standard part of the conversion of the node n (or of an expression converted without a
// node) from S to T: its checks by c's status, and the answer of the converted type (T, or S when
// the status is undetermined). operand null takes n's operand; initialise is set when a class
// object is initialised from the operand.
IRI::TypeElem *ResolveTrivialConversion(IRI::Node *n, IRI::TypeElem *S, IRI::TypeElem *T,
                                        IRI::Conv *c, IRI::Node *operand, bool initialise,
                                        bool move);

// Checks the function of a user-defined conversion at E (access, deleted, implicit definition,
// instantiation, and the destructor of a temporary unless noTemporary) and replaces c's function
// by the one behind any using-declaration.
void checkUserConv(IRI::Conv *c, IRI::Node *E, bool noTemporary, bool forceAccess);
// The destructor that ends a temporary of the class made at E: checked, and defined when it is
// implicit.
void checkTemporaryDestruction(IRI::SmallObject *cls, IRI::Node *E);

// The class that t names through references, pointers to classes and member pointers, else null;
// isClass is set when t itself (references stripped) is a class.
IRI::SmallObject *get_class_from_type(IRI::TypeElem *t, bool *isClass = nullptr);

// Warning 349 for a narrow or wide string literal converted to a pointer to non-const char or
// wchar_t.
void check_deprecated_conversion(IRI::TypeElem *T, IRI::Node *operand);

// Types a conversion node: the classification when c is null, the steps of a user-defined
// conversion, and the standard part through ResolveTrivialConversion. Answers the node's type,
// null for a type-dependent node.
IRI::TypeElem *ResolveTypeConversion(IRI::Node *node, IRI::TypeElem *S, IRI::Conv *c);
// A bit-field operand bound to a reference of type T: error 147 unless T refers to a const,
// non-volatile type, for which c names the temporary's type.
void checkBitfield(IRI::TypeElem *T, IRI::Node *operand, IRI::Conv *c);

// Resets the conversion insertion and installs it in the hooks of the layers below.
void InitConversions();

} // namespace QOR::FEC

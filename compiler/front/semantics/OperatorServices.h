// What the operator typing and member selection use of their neighbours: the numbered messages
// they report, and the services of the expression typing, conversion insertion and braced
// initialisation they call.

#pragma once

#include "compiler/app/kernel/ErrorCode.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TypeElem.h"

namespace QOR::IRI {
struct Node;
}

namespace QOR::FEC {

// ---- Messages ----
constexpr ErrorCode errorAmbiguousMember = ErrorCode(25); // Ambiguous reference to member '%s'
constexpr ErrorCode errorCStyleConversion =
    ErrorCode(46); // C style - '%s' cannot be converted to '%s'
constexpr ErrorCode errorCStyleInitialization =
    ErrorCode(47); // C style - '%s' cannot be inizialized by '%s'
constexpr ErrorCode errorCompositePointer =
    ErrorCode(75); // Cannot determine composite type for pointers of...
constexpr ErrorCode errorQuestIncompatible =
    ErrorCode(106); // Incompatible types '%s' and '%s' in ?: operator
constexpr ErrorCode errorAssignMismatch = ErrorCode(109); // Type mismatch for assign '%s' to '%s'
constexpr ErrorCode errorAssignConstant =
    ErrorCode(110); // Cannot assign a value to object of constant type '%s'
constexpr ErrorCode errorQuestAmbiguous =
    ErrorCode(112); // ambiguous '?' operation: second operand of type...
constexpr ErrorCode errorCompareObjects =
    ErrorCode(123); // Cannot compare objects of types '%s' and '%s'
constexpr ErrorCode errorChangeConstant =
    ErrorCode(134); // Cannot change constant value of type '%s' in '%s'...
constexpr ErrorCode errorAggregateInitializer =
    ErrorCode(145); // Aggregate initializer for '%s' is not allowed
constexpr ErrorCode errorBitFieldAddress =
    ErrorCode(147); // Cannot take an address of bit-field '%s'
constexpr ErrorCode errorOperatorForType =
    ErrorCode(148); // Cannot use '%s' operator for operand of type '%s'
constexpr ErrorCode errorPostfixNotLvalue =
    ErrorCode(149); // Operand is not an lvalue in postfix '%s' operator
constexpr ErrorCode errorPrefixNotLvalue =
    ErrorCode(161); // Operand is not an lvalue in prefix '%s' operator
constexpr ErrorCode errorAddressNotLvalue =
    ErrorCode(162); // Operand is not an lvalue in unary '&' operator
constexpr ErrorCode errorVoidLeftOperand =
    ErrorCode(163); // Left operand of '%s' operator cannot be of type...
constexpr ErrorCode errorVoidRightOperand =
    ErrorCode(164); // Right operand of '%s' operator cannot be of type...
constexpr ErrorCode errorOperatorOperandTypes =
    ErrorCode(166); // Cannot apply '%s' operator for operands of types...
constexpr ErrorCode errorOperatorOperandType =
    ErrorCode(167); // Cannot apply '%s' operator for operands of type '%s'
constexpr ErrorCode errorUnaryOperandType =
    ErrorCode(168); // Cannot apply unary '%s' operator for operand of...
constexpr ErrorCode errorAssignNotLvalue =
    ErrorCode(169); // Left operand is not an lvalue in '%s' operator
constexpr ErrorCode errorPointerDifference =
    ErrorCode(172); // Cannot apply binary '-' operator for pointers of...
constexpr ErrorCode errorClassRequired =
    ErrorCode(195); // Class required on left side of '.' or '.*' operator
constexpr ErrorCode errorClassPointerRequired =
    ErrorCode(196); // Pointer to class required on left side of '->'...
constexpr ErrorCode errorDestructorNameMismatch =
    ErrorCode(214); // Destructor name must match the class name
constexpr ErrorCode errorInitializationMismatch =
    ErrorCode(216); // Type mismatch in initialization of '%s' by '%s'
constexpr ErrorCode errorMemberPointerRequired =
    ErrorCode(256); // Pointer to class member required in right...
constexpr ErrorCode errorDecrementBool =
    ErrorCode(257); // Cannot apply '--' operator for operand of type 'bool'
constexpr ErrorCode warningIncrementBool =
    ErrorCode(258); // The result of '++' operator for operand of type...
constexpr ErrorCode errorIllegalLeftType =
    ErrorCode(259); // Illegal type '%s' in left operand of '%s' operator
constexpr ErrorCode errorIllegalRightType =
    ErrorCode(260); // Illegal type '%s' in right operand of '%s' operator
constexpr ErrorCode errorMemberPointerClass =
    ErrorCode(262); // Class type mismatch in left operand of '.*' or...
constexpr ErrorCode errorMemberMustBeCalled = ErrorCode(265); // Member function must be called
constexpr ErrorCode warningInlineAddress =
    ErrorCode(273); // Cannot take an address of inline function '%s'
constexpr ErrorCode errorRegisterAddress =
    ErrorCode(274); // Cannot take an address of 'register' object '%s'
constexpr ErrorCode errorAmbiguousBaseClass =
    ErrorCode(313); // '%s' is ambiguous base class of '%s'
constexpr ErrorCode warningBaseDestructorCall =
    ErrorCode(377); // Explicit call for base class destructor '%s'
constexpr ErrorCode errorPseudoDestructorType =
    ErrorCode(399); // Pseudo-destructor is used for different type
constexpr ErrorCode errorConstructorInSelector =
    ErrorCode(584); // Cannot call constructor '%s' in selector
constexpr ErrorCode errorArrowOperatorLoop =
    ErrorCode(713);                                   // loop in sequence of 'operator ->' functions
constexpr ErrorCode errorNoMatching = ErrorCode(768); // no matching %s
constexpr ErrorCode errorDeletedFunctionUse = ErrorCode(829); // use of deleted function '%s'

// ---- Expression typing ----
// The lvalue-to-rvalue step of the operand in *slot of type t; unless keepTree, the operand is
// wrapped in the conversion. Answers the rvalue's type.
IRI::TypeElem *PopUpRValue(IRI::Node **slot, IRI::TypeElem *t, bool keepTree);
// Marks a data reference to a constexpr object as a use of its value.
void constexprToRvalue(IRI::Node *e);
// Reports an overloaded function set at e that matches no function (of the target type).
void OverloadedSetError(IRI::Node *e, IRI::TypeElem *target);
// Marks a call processed when its callee, object expression and arguments are.
void setProcForCall(IRI::Node *call);
// The function type against which an overloaded function set met while typing is resolved.
extern IRI::TypeElem *FAddrContext;

// ---- Conversion insertion ----
// The conversion of E (of type S) to T as classified by c (may be null).
IRI::Node *InsertConversion(IRI::Node *E, IRI::TypeElem *T, IRI::TypeElem *S, IRI::Conv *c,
                            bool inPlace);
IRI::Node *InsertConversion0(IRI::Node *E, IRI::TypeElem *T, IRI::TypeElem *S, bool checkBases,
                             IRI::Conv *c, bool inPlace);
IRI::Node *InsertConversionEx(IRI::Node *E, IRI::TypeElem *T, IRI::Conv *c, bool move,
                              bool inPlace);
// The standard part of the conversion at node n from S to T.
IRI::TypeElem *ResolveTrivialConversion(IRI::Node *n, IRI::TypeElem *S, IRI::TypeElem *T,
                                        IRI::Conv *c, IRI::Node *operand, bool initialise,
                                        bool move);

// ---- Braced initialisers ----
// Types a braced initialiser of a scalar target; the node that stands for it.
IRI::Node *scalarBracedProcessing(IRI::TypeElem *target, IRI::Node *list);

} // namespace QOR::FEC

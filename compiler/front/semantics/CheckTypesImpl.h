// The working state of one built-in operator typing, shared by the operator groups: the
// operands and their types, the parameter and result types worked out, and the rejection
// messages every group gives.
//
// A group that rejects its operands reports (outside trial mode) and throws OperatorRejected,
// which Check_Types turns into a null answer in trial mode and the front end's error exception
// otherwise.

#pragma once

#include "compiler/base/kernel/ErrorCode.h"
#include "compiler/front/semantics/CheckTypes.h"
#include "compiler/front/semantics/OperatorServices.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TypeElem.h"
#include "compiler/tree/TypeQueries.h"

namespace QOR::FEC {

struct OperatorRejected {};

struct OperatorTyping {
    IRI::Node *node = nullptr;
    IRI::TypeElem *t1 = nullptr;
    IRI::TypeElem *t2 = nullptr;
    IRI::Node *op1 = nullptr;
    IRI::Node *op2 = nullptr;
    bool trial = false;
    IRI::TypeElem **sig = nullptr;

    IRI::TypeElem *L = nullptr;
    IRI::TypeElem *R = nullptr;
    IRI::TypeElem *Res = nullptr;
    bool lvalue = false;
    bool noRight = false;
    bool lv1 = false;
    bool lv2 = false;
    const char *op = "";
    IRI::Conv conv1{IRI::CS_CONVERTIBLE, nullptr, nullptr, false};
    IRI::Conv conv2{IRI::CS_CONVERTIBLE, nullptr, nullptr, false};

    [[noreturn]] void fail() const { throw OperatorRejected{}; }
    // Reports outside trial mode only.
    void error(ErrorCode code, IRI::Node *at, ...) const;
    void warning(ErrorCode code, IRI::Node *at, ...) const;
    // 166 at the node with the two types as given, references removed.
    void typesError(IRI::Node *at, IRI::TypeElem *a, IRI::TypeElem *b) const;

    // The lvalue-to-rvalue step of an operand: *t becomes its rvalue type; outside trial mode
    // the operand is wrapped.
    void rvalue1();
    void rvalue2();
    // The void checks: 163 (left), 164 (right), 165 (unary) at the operand.
    void voidLeft() const;
    void voidRight() const;
    void voidUnary() const;
    // The shared rejections: of the left operand (167 or 166, or 168 for a unary operator) and of
    // the right operand (166).
    [[noreturn]] void rejectLeft() const;
    [[noreturn]] void rejectUnary() const;
    [[noreturn]] void rejectRight() const;

    // The size of the pointee of a pointer or array type T, unless store is false into the
    // node's offset; a pointee that cannot be measured fails (silently in trial mode).
    void storePointeeSize(IRI::TypeElem *T, IRI::Node *at, bool store = true);
};

// The groups: each sets L, R, Res and lvalue or fails.
void additiveGroup(OperatorTyping &w, bool minus);
void subscriptGroup(OperatorTyping &w);
void incDecGroup(OperatorTyping &w);
void comparisonGroup(OperatorTyping &w);
void assignGroup(OperatorTyping &w);
void compoundAssignGroup(OperatorTyping &w);
void indirectionGroup(OperatorTyping &w);
// Answers true when the address-of typing is complete without the common end.
bool addressGroup(OperatorTyping &w);

// The integral promotion of t, the tree left alone.
inline IRI::TypeElem *IP(IRI::TypeElem *t) { return IntegralPromotion(t, nullptr, true); }
// t without its reference layers.
inline IRI::TypeElem *noRefs(IRI::TypeElem *t) { return t != nullptr ? IRI::skipRefs(t) : nullptr; }

// Pointer to char, which void and function pointees are computed with.
IRI::TypeElem *charPointer();
// The pointee of a pointer or array type.
IRI::TypeElem *pointee(IRI::TypeElem *T);
bool voidOrFunction(IRI::TypeElem *T);

} // namespace QOR::FEC

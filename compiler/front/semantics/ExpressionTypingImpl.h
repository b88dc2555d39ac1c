// The small pieces the expression typing units share: the operand in an operand cell and the
// typing failure that abandons an expression.
#pragma once

#include "compiler/tree/Node.h"
#include "compiler/tree/TypeElem.h"

namespace QOR::FEC {

// The operand in the n-th operand cell of e (0 the first), or null.
inline IRI::Node *operandOf(IRI::Node *e, int n) {
    IRI::Node *cell = IRI::Right(e);
    for (; cell != nullptr && n > 0; --n)
        cell = IRI::Right(cell);
    return cell != nullptr ? IRI::Down(cell) : nullptr;
}

// Abandons the expression: 0 after a reported error, 7 for a nested sizeof without a type.
[[noreturn]] inline void typingFailure(IRI::TPCODE code) {
    throw IRI::Btype(IRI::getFundamentalType(code));
}

// Whether the function being defined is a lambda's call operator.
bool lambdaContext();

// The rules of the names unit, which Tree_Type dispatches to.
IRI::TypeElem *qualifiedNameRule(IRI::Node *e, bool memberOk);
IRI::TypeElem *typeidRule(IRI::Node *e);
IRI::TypeElem *thisRule(IRI::Node *e);
// A character literal of more than one character, or a wide one whose type is int, as the
// integer constant of its value.
void transformCharNode(IRI::Node *e);

} // namespace QOR::FEC

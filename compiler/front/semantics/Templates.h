// What the type foundations use of the templates subsystem: the comparison of dependent
// qualifications and expressions, the substitution that resolves alias-template instances, and
// class instantiation on demand.

#pragma once

#include "compiler/tree/Object.h"
#include "compiler/tree/TypeElem.h"

#include <cstdint>

namespace QOR::IRI {
struct Node;
}

namespace QOR::FEC {

struct EQTypesContext;

// How InstantiateType substitutes: the mode code and two switches.
struct InstTypeMode {
    InstTypeMode(int32_t mode, bool first, bool second)
        : mode(mode), first(first), second(second) {}

    int32_t mode;
    bool first;
    bool second;
};

// True when two qualification trees of dependent names are the same.
bool CompareTemplateQualifications(IRI::Node *a, IRI::Node *b, EQTypesContext *ctx);
// True when two expression trees are structurally the same.
bool CompareTrees(IRI::Node *a, IRI::Node *b, EQTypesContext *ctx);
// The head type of a qualified type, or null.
IRI::TypeElem *getQualHeadType(IRI::TypeElem *type);
IRI::TypeElem *InstantiateType(IRI::TypeElem *type, IRI::SmallObject *object, IRI::Node *node,
                               InstTypeMode mode, bool flag);
// Instantiates a class-template specialisation that is only declared; 1 when it succeeded.
int MakeClassInstantiation(IRI::SmallObject *cls, bool forParameter);

// The template whose body is being replayed, or null; whether a template header is open.
IRI::SmallObject *getBodyLexemOriginal();
bool templateStackNotEmpty();
} // namespace QOR::FEC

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

// A type that contains an auto placeholder: null when it has none, else the type with the
// placeholder replaced (the type itself when no replacement is given).
IRI::TypeElem *checkAuto(IRI::TypeElem *type, IRI::TypeElem *replacement);
// Makes qual the pending dependent qualification (null: none is pending).
void setIncomplete(IRI::Node *qual);
// Appends a type to a dependent qualification tree (a new one when qual is null).
IRI::Node *AddTypeToQual(IRI::Node *qual, IRI::TypeElem *type, bool flag);
// Whether a type contains a parameter pack; error 819 when it has none.
bool checkPackExpansion(IRI::TypeElem *type);
// Matches the open template header against a class declaration.
void CheckTemplateHeader(IRI::SmallObject *cls, int level, bool *isSpecialization);
// Whether a qualified type names a template through its qualification.
bool isTemplateQual(IRI::TypeElem *type);
// The templates being defined.
struct TemplateStack {
    static bool InTemplate();
    static bool IsCurrent(IRI::SmallObject *object);
};

// The template whose body is being replayed, or null; whether a template header is open.
IRI::SmallObject *getBodyLexemOriginal();
bool templateStackNotEmpty();
} // namespace QOR::FEC

// The name being declared and the declaration specifiers, both collected outside the tree while a
// declaration is parsed.
//
// The qualified-name record holds the classes or namespaces that qualify a declarator and its own
// name; there is a current record, a saved one and a scratch one for swapping. The specifier word
// holds one bit per specifier; AddSpec adds one specifier and rejects a duplicate (50) or one that
// does not go with those already present (51), leaving the word as it was.
#pragma once

#include "compiler/kvfront/tables/Tables.h"

#include <cstdint>

namespace kvfront {

constexpr int32_t MaxQualifiers = 256;

struct QualifiedNameRecord {
    int32_t count;
    Object qualifiers[MaxQualifiers];
    NameRecord *name;
};

void StartQualifiedName(NameRecord *name);
void AddQualifier(Object scope);
void SetQualifiedNameName(NameRecord *name);
QualifiedNameRecord *QualifiedName();
void SaveQualifiedName();
void RestoreQualifiedName();
void SwapQualifiedName();
void ResetQualifiedNames();
// A copy of the record as the class name of a class head left it, kept while its base list is
// read.
QualifiedNameRecord *KeepClassHeadName();

// Opens the qualifying scopes of the record (none: no record) and answers the placeholder object
// (kind 0) of the name in the scope it is declared in.
Object DeclareQualified(QualifiedNameRecord *record);

// The specifier bits beside those of the lexem table.
constexpr uint32_t UserTypeBit = 0x400000, TemplateInstanceBit = 0x1000000;
constexpr uint32_t MutableBit = 0x4000000, DefinesBodyBit = 0x20000000;

struct SpecifierWords {
    intptr_t word;
    Object type;
};
// Adds the specifiers of scale to the word: the new word, and the type object (the given one,
// else the new type).
SpecifierWords AddSpec(intptr_t word, Object type, intptr_t scale, Object newType);
// The test of the specifier table's row for that bit: the word with the bit added, or the word
// unchanged after error 50 or 51.
intptr_t ScaleRow(uint32_t bit, intptr_t word);

} // namespace kvfront

// The value of every grammar symbol: yylval for the lookahead token, each slot of the parser's
// value stack, the result of an action, and what trial records and the push-back stack save.
// The record is a union of views; each symbol uses one of them. A record is always copied as a
// whole: a rule begins with its result equal to its first value and an empty rule keeps the
// previous reduction's result, so words a view does not name may carry anything.
//
// Fields sit at word positions that other views read through: a mask in word 0 (word 1 kept
// free for it), a declaration list at word 12, and so on.

#pragma once

#include "compiler/base/files/FileTable.h"
#include "compiler/front/semantics/Specifiers.h"
#include "compiler/front/semantics/Types.h"
#include "compiler/tree/TreeForward.h"

#include <cstddef>
#include <cstdint>

namespace QOR::FEC {

struct Lexem;
struct QualIdent;

constexpr int kValueWords = 15;

// Declaration specifiers and their sequences, type names, simple declarations and
// init-declarator lists.
struct SpecifierValue {
    Specs specs;
    uintptr_t reserved[12 - sizeof(Specs) / sizeof(uintptr_t)];
    IRI::Node *declarations;  // word 12: the declaration nodes so far
    intptr_t count;           // word 13: declarators so far
    IRI::SmallObject *object; // word 14: the object declared last
};

struct ArraySuffixValue {
    uint64_t qualifiers;
    uintptr_t reserved[11];
    IRI::Node *bound;        // word 12
    intptr_t variableLength; // word 13
};

// Parameter parts and the FunctionParams, CtorParams and TrivialParams pseudo-tokens.
struct ParamsValue {
    intptr_t count;
    intptr_t refQualifier;
    uint64_t qualifiers; // word 2: the function qualifier mask
    uintptr_t reserved;
    IRI::SmallObject *scope;  // word 4: the parameter scope
    IRI::Node *exceptionSpec; // word 5
};

struct InitializerValue {
    // 0 "=" or none, 1 parenthesised, 2 braced, 3 stored property initializer.
    intptr_t kind;
    IRI::Node *node;
};

struct ObjectValue {
    IRI::SmallObject *object;
    uintptr_t second; // passed on with the object
};

struct NameValue {
    union {
        QualIdent *qualified;
        IRI::XSYM *ident;
    };
    uint64_t cv; // word 1: the cv code after a destructor name
};

struct MaskValue {
    uint64_t mask; // a specifier or qualifier mask; ref-qualifiers 0, 1, 2
};

struct SavedModeValue {
    uint64_t mode; // the type-specifier mode or parse state saved at the token
};

struct PositionValue {
    IRI::Node *temporaries; // the enclosing temporaries list
    intptr_t line;
    intptr_t column;
    // The template header levels and template depth in force at the block's brace.
    int32_t headerLevel;
    int32_t templateDepth;
};

struct SemanticValue {
    union {
        SpecifierValue specifier; // first, so that a value-initialised record is all zeros
        IRI::Node *node;
        TSP *declarator;
        PtrRef pointerOperator;
        ArraySuffixValue arraySuffix;
        ParamsValue params;
        InitializerValue initializer;
        ObjectValue object;
        NameValue name;
        IRI::TypeElem *type;
        MaskValue mask;
        SavedModeValue savedMode;
        PositionValue position;
        FTB::SourcePosLight source; // the position of "("
        Lexem *lexem;
    };
};

static_assert(sizeof(Specs) % sizeof(uintptr_t) == 0 && sizeof(Specs) <= 12 * sizeof(uintptr_t));
static_assert(offsetof(SpecifierValue, declarations) == 12 * sizeof(uintptr_t));
static_assert(offsetof(ArraySuffixValue, bound) == 12 * sizeof(uintptr_t));
static_assert(offsetof(ParamsValue, scope) == 4 * sizeof(uintptr_t));
static_assert(sizeof(SemanticValue) == kValueWords * sizeof(uintptr_t));

extern SemanticValue yylval;

// ---- Parser utilities ----

// The count of further scopes a stored function body closes, kept per display level.
int GiveSDepth();
void SetSDepth(int depth);
void ClearSDepth();
// The cv scale of a pointer operator: 1 const (0x4), 2 volatile (0x8), 4 restrict (bit 32).
uint8_t CVQualScaleToPtr(uint64_t mask);

// Flags of the grammar actions: the next block is the body of a condition-controlled
// statement whose scope is open; a class or enumeration was defined; the current
// declaration's specifiers define a class.
extern uint8_t AfterCondition;
extern uint8_t IsTypeDefined;
extern uint8_t IsClassDefined;

} // namespace QOR::FEC

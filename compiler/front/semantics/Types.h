// Declarator types: the per-declarator code list the grammar fills while it reads a declarator,
// and its interpretation into one shared type chain.
//
// Each declarator operator (`*`, `&`, `&&`, `C::*`, `[...]`, `(...)`, their qualifiers and
// modifiers) becomes a code cell followed by its operand cells, listed from the declarator-id
// outward; MakeTypeChain applies the list to the base type of the declaration specifiers from
// the last code inward. A record's cell store grows as operators are appended, so a declarator
// is never limited by a fixed array.
#pragma once

#include "compiler/front/semantics/Declarator.h"
#include "compiler/front/semantics/Specifiers.h"
#include "compiler/tree/Object.h"
#include "compiler/tree/TypeElem.h"

#include <cstdint>

namespace QOR::IRI {
struct Node;
struct BlockTables;
} // namespace QOR::IRI

namespace QOR::FEC {

// Declarator operator codes.
enum TypeCode : int32_t {
    TC_ARRAY = 1000,
    TC_FUNCTION = 1006, // plain; 1007..1017 the qualified, empty and ellipsis variants
    TC_ARRAY_NEW = 1021,
    TC_ARRAY_DEPENDENT = 1022,
    TC_ARRAY_VARIABLE = 1023,
    TC_CONST = 1028,
    TC_VOLATILE = 1029,
    TC_RESTRICT = 1030,
    TC_STATIC = 1031,
    TC_PTR_MEMBER = 1032,
    TC_LREF = 1033,
    TC_RREF = 1034,
    TC_POINTER = 1035,
    TC_MODS_BEFORE = 1036,
    TC_MODS_AFTER = 1037,
    TC_DSP = 1039,
    TC_RISC = 1040,
    TC_ATTRIBUTE = 1041, // operand: the attribute node, whose name the type keeps
};

// The cells a record starts with; the store doubles whenever an operator needs more.
constexpr int32_t initialTypeCells = 258;

// One declarator under construction.
struct TSP {
    IRI::SmallObject *object; // on the free list: the next free record
    TCCODE *codes;
    int32_t count;
    TCCODE *current; // where the most recent operator begins
    IRI::Node *nameNode;
    IRI::SmallObject *qualifier; // the last qualifier of a qualified declared name
    uint8_t pack;
    IRI::Node *attributes;
    int32_t capacity; // cells in codes
};

// A pointer-like operator as the grammar reduces it.
struct PtrRef {
    IRI::TypeElem *cls; // the class of a pointer to member, else null
    int32_t code;       // TC_PTR_MEMBER, TC_LREF, TC_RREF or TC_POINTER
    int32_t cv;         // bit 0 const, bit 1 volatile, bit 2 restrict
    IRI::Node *attributes;
};

// InitTypes (Semantics.h) empties the free list of records.
TSP *EmptyType();
void DestroyTypeSpec(TSP *tsp);
TSP *MakePtrRef(PtrRef ref, TSP *tsp, uint64_t funMods);
TSP *addFunMods(uint64_t specs, TSP *tsp, bool after);
void addQual(TCCODE code, TCCODE *&cursor, TSP *tsp);
TSP *MakeArray(int newArray, TSP *tsp, IRI::Node *size, uint64_t bracketQuals, int star);
TSP *MakeFunction(TSP *tsp, IRI::BlockTables *params, uint64_t scale, int count,
                  IRI::RefQualE refQual, IRI::Node *exceptions, IRI::TypeElem *trailing);
TSP *MakeBitField(TSP *tsp, IRI::Node *width);
IRI::TypeElem *MakeTypeChain(Specs &specs, TSP *tsp, bool keepLinkage, bool typeMayBeMissing);
IRI::TypeElem *MakeTypeId(int context, Specs specs, TSP *tsp, bool checkTemplate);
IRI::TypeElem *add_mod(TCCODE *from, TCCODE *end, IRI::TypeElem *base, uint64_t &pending,
                       bool keepLinkage);
IRI::TypeElem *CorrectFunctionTypes(TCCODE *fun, TCCODE *end, IRI::TypeElem *base,
                                    uint64_t &pending, bool keepLinkage, uint32_t mods);
IRI::TypeElem *add_cv_array(IRI::TypeElem *type, bool addConst, bool addVolatile);
void codeAddFunC(TCCODE *cell);
bool trailingReturnTypeDeclarator(TSP *tsp);
void CheckMemberFunction(TCCODE *current);
bool checkFunForQualifiers(IRI::TypeElem *type, bool report);
bool checkArrayForQualifiers(IRI::TypeElem *type);
IRI::TypeElem *checkFunctionType(IRI::TypeElem *ret, IRI::Node *at);
IRI::Node **collect_defaults(IRI::BlockTables *block, int n, int first);
uint32_t packTypeMods(uint64_t specs);

void reshuffleParameters(int n, IRI::BlockTables *block);
IRI::TypeElem *getClassBtypeEx(IRI::SmallObject *cls);
// Error 614 for a class template named without arguments outside its own definition; the type
// form checks only during the parse.
bool checkTemplateUsage(IRI::SmallObject *object);
bool checkTemplateUsage(IRI::TypeElem *type);

// What the declarator types ask of the token layer, which lies above them: whether it is reading
// the type of a new expression (GetNewState); that no type specifier is pending (SetTypeSpec);
// the empty identifier that stands for a decltype in
// the token stream with the pending bit the grammar reads back (InsertIdentifier and
// InsertedValue); and the token layer's flags the declarator code sets: the last operator was a
// pointer to member (WasPtrToMemb), a friend declaration is in progress (WasFriend). The
// front-end kernel installs them with the module resets; until then no new expression is read,
// no identifier can be inserted and there are no flags to set.
struct TokenLayerHooks {
    int (*newState)();
    void (*setTypeSpec)(int value, bool keep);
    void (*insertDecltype)(uint64_t value);
    int32_t *wasPtrToMemb;
    int32_t *wasFriend;
};
extern TokenLayerHooks tokenLayerHooks;

} // namespace QOR::FEC

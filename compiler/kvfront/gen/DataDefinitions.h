// What the data definitions, the aggregate initialisers and the static-initialisation functions
// share: the constant writers, the state of the definition in progress and the placement of
// initialisation code.
#pragma once

#include "compiler/kvfront/driver/SymbolRecords.h"
#include "compiler/kvfront/gen/Generation.h"
#include "compiler/kvfront/numbers/Folding.h"

#include <string>

namespace kvfront {

// The text of a folded constant as a data item of the type: integers in decimal (".0" added for
// floating targets, warning 95 for a char out of range), floating values converted to integer
// targets (warning 237 when they do not fit), addresses as label and word offset.
std::string ConstantText(const ConstValue &value, TypeChain type, const Node *node);
// One data item of the operand type (enums as int); its size in bits, 0 for other codes.
int32_t PutValueByType(TpWord code, const char *text);
// A constant as the data item of its type; a pointer that is a plain number as its word.
void PutConstantData(TypeChain type, const ConstValue &value, const Node *node);

// The definition in progress, besides DataContext: its declaration node, whether an aggregate
// initialiser wrote the data head already, and the zero fill owed before the next data item.
struct DataProgress {
    Node *declaration = nullptr;
    Node *lastInit = nullptr; // the last assignment placed after the declaration
    bool dataWritten = false;
    int32_t pendingFill = 0; // bits
};
extern DataProgress Progress;

// Automatic storage: auto or register.
bool AutomaticMode(int32_t mode);
// The data head of the definition in progress; its label goes into the declaration node.
void PutDataHead(bool withoutInitialiser, int32_t alignmentBits);
// The pending zero fill as &16; words, then none is owed.
void FlushAggregatePad();

// Initialisation code: appended to the static-initialisation function, or (inside a function)
// after the declaration in progress.
void AppendStaticInit(Node *statement);
// Finalisation code: put in front of the static-finalisation function, so that what is
// registered later runs first.
void PrependStaticFini(Node *statement);
void AppendInitCode(Node *statement);
void ResetStaticInitFunctions();

// Arrays from brace lists and strings: data items of a static array, assignments after the
// declaration of an automatic one. The number of elements an initialiser supplies.
void InitArrayAggregate(Node *target, TypeChain array);
// Structures and unions from brace lists (a union by its first member): 0 done, 1 not an
// aggregate (the caller reports it), 2 the aggregate ended on a reported error.
int InitClassAggregate(Node *target, TypeChain type);
int32_t CountArrayInitializers(Node *initializer, TypeChain array);

} // namespace kvfront

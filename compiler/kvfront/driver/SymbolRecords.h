// The symbol records (&80;) that tell kvgen every external or static symbol of the unit, and the
// data-label records that open a data object: section, global declaration, alignment, the array
// header of an array of class objects, and the label.
#pragma once

#include "compiler/kvfront/tables/Tables.h"

#include <cstdint>
#include <string>

namespace kvfront {

// Symbol classes of &80; records.
constexpr int32_t SymbolData = 0, SymbolFunction = 1, SymbolLocalFunction = 2, SymbolStaticData = 3;

// The six fixed symbols of the run-time support, then the symbols of the file scope.
void PutSymbolTable();
// The symbols of a block's objects, and of the blocks of its functions, classes and namespaces.
void PutBlockSymbols(Block block);
// One record of class 2 (local set) or 1 with the function's external name; nothing for a
// function without one.
void PutFunctionSymbol(Object function, bool local);
// One record of class 3.
void PutStaticSymbol(const char *name);

// The object that the data definitions are writing, which PutDataLabel labels. The data
// definitions fill it; the common-block counter and the function labelled last stay from one
// object to the next.
struct DataDefinition {
    Object object;
    int32_t objectKind; // 1 variable, 2 named constant, 3 static data member
    const char *name;   // the plain name of a named constant, the external name otherwise
    TypeChain type;
    int32_t storageMode; // 3 static, 4 extern, other codes as the storage code
    Node *initializer;
    Object function;  // the enclosing function, none outside functions
    bool commonBlock; // a local static of an inline function, emitted as a common block
    int32_t commonCounter;
    Object lastCommonFunction;
};
extern DataDefinition DataContext;

// The label that the next common block of DataContext's function takes: the function's external
// name, "__" and the number of its common blocks labelled before.
std::string NextCommonBlockName();

// Writes the data-label records of DataContext's object into the line buffer and returns its
// label (a new string). An external object without initialiser writes nothing.
char *PutDataLabel(bool withoutInitialiser, int32_t alignmentBits);

} // namespace kvfront

// The stabs debug records that -g puts into the intermediate code: the header with the source and
// its directory, the numbered type descriptions, and the records of functions, parameters,
// locals, data, lines, blocks and user labels.
//
// Types are numbered in the order in which a record first needs them. A class met inside another
// record's type descriptor is only numbered there; its full description is written the next time
// a record asks for it outside a descriptor, at the latest before a declaration that uses it.
// Every record goes into the line buffer; the callers place the buffered text.
#pragma once

#include "compiler/kvfront/tables/Tables.h"

#include <cstdint>
#include <string>

namespace kvfront {

struct Node;

// A new run numbers its types from 1 again and has described nothing.
void ResetStabs();

// The header: the source name, the current directory, the version record and the basic types.
void WriteStabHeader(const char *sourceName);

// The type number of a basic type (tp-code 0 to 14, or void), an enumeration, a class (0 for a
// class without layout); each is described the first time it is numbered.
int32_t BaseTypeStab(int32_t tpCode);
int32_t EnumStab(Object enumeration);
int32_t ClassStab(Object cls);
// Describes the named type that a declaration of this type refers to, before the declaration.
void PrepareTypeStabs(TypeChain type);
// Appends the descriptor of a type, or the parameter list of a function or prototype object.
void TypeString(std::string &out, TypeChain type);
void AppendParamList(std::string &out, Object function);

// Declaration records.
void TypedefStab(const char *name, TypeChain type);
// The function's record under its assembler name, which becomes the symbol that line and block
// records count from; the block nesting starts again at 0.
void FunctionStab(Object function, const char *assemblerName);
// A data object: external (G), static inside a function (V) or static outside (S); the value is
// the text given, or the object's name with an underscore.
void VariableStab(Object object, bool external, TypeChain type, bool inFunction, const char *value);
void LocalStab(const char *name, TypeChain type, int32_t frameOffset);
void ParamStab(Object parameter);
void PutLabelStab(const char *labelName, const char *labelText);

// Line and block records of the function whose record was written last.
void PutLineStab(const Node *statement);
void PutBlockBeginStab(const Node *block);
void PutBlockEndStab(const Node *block);

// The class layer's slot index of a virtual function in its class's table (-1 for none),
// installed with that layer; while it is missing a virtual function's record gives slot 0.
extern int32_t (*StabSlotIndex)(Object cls, Object function);

// Pieces that hold only debug records: the frame layout passes over them.
Node *MakeStabPiece(char *text, const Node *place);
bool IsStabPiece(const Node *node);

} // namespace kvfront

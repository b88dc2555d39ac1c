// The open language linkages (extern "C", extern "C++") and the builders of encoded names
// in the classic length-prefixed style ("f__Q21A1BFiPcc").
//
// The builders append to a growing string, so an encoded name of any length fits; the front end
// itself names only static data members this way, the external names of the assembly output
// come from the code generator's manglers.
#pragma once

#include "compiler/tree/TreeForward.h"

#include <string>

namespace QOR::FEC {

// ---- Language linkage ----

// Pushes a language linkage (1 "C++", 2 "C"), not braced yet.
void BeginExternSpec(int linkage);
// 2 throughout the C dialects, else the innermost open linkage, 0 outside every one.
int ExternSpec();
bool AtExternC();
// Whether the innermost open linkage has a braced body; true outside every one.
bool IsExternSpecAggregate();
void TopExternSpecAggregate();
void EndExternSpec();
// Empties the stack (a new translation unit).
void InitExternSpecs();

// ---- Encoded names ----

// The class signature of cls ("1A", "Q21A1B"), or with a null cls the signature of the scopes
// open on the display; skipFunctions leaves out functions and compound blocks.
void MakeClassSignature(std::string &out, IRI::SmallObject *cls, int skipFunctions);
// The type signature ("PCPCc", "A10_i", "PFie"); nothing for a type that has none.
void MakeTypeSignature(std::string &out, IRI::TypeElem *type);
// The parameter signature of a function type, "v" without parameters.
void MakeFunctionSignature(std::string &out, IRI::TypeElem *funcType);
// "_" and the mnemonic of the operator whose text follows "operator ".
void MakeOperatorSignature(std::string &out, const char *op);
// The whole encoded name of a function.
void MangleFunction(std::string &out, IRI::SmallObject *fn);
// The encoded name of a member made for class cls.
void MangleFunctionFromTemplate(std::string &out, IRI::SmallObject *fn, IRI::SmallObject *cls);
// Gives a static data member of cls its external name ("n__Q21A1B", CreateExternName).
void CreateDistortedMember(IRI::SmallObject *cls, IRI::SmallObject *member);
// The external-name hook of function declarations; the names come from the code generator.
void CreateDistortedName(IRI::SmallObject *object);

} // namespace QOR::FEC

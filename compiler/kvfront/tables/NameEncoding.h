// External names: the symbol names of functions and of objects with linkage, and the type strings
// that the exception run time compares and template-instance names carry.
//
// A name is the plain name, "__", the scope it was declared in and, for a function, "F" and its
// parameter types. Code compiled separately, the kit's run-time libraries among it, must make the
// same string for the same declaration, so the letters and their order are fixed: a class name
// comes before the pointer, reference and qualifier letters of a type that names it.
#pragma once

#include "compiler/kvfront/tables/Tables.h"

#include <string>

namespace kvfront {

// The assembler form of a name: with -Xuscore=1 an underscore in front, else the name as it is;
// a copy in table memory.
char *LabelName(const char *name);

// Sets the object's external name (kinds 1, 6, 7 and 8; another kind is internal message 253 and
// keeps its old name).
void MangleObject(Object object);
// The name of a static data member or a per-class table object: LabelName of its name, "__" and
// the class.
void NameWithClass(Object cls, Object object);
// The external name becomes LabelName of the text (run-time routines, names built already).
void SetLabelName(const char *text, Object object);
// The name that the data label of a named constant is made from: its plain name, and for one that
// a namespace owns "__" and its namespaces as a variable's name has them (outermost first, "Q"
// and their count when there are more than one), so that the constants of two namespaces never
// share a label.
const char *ConstantName(Object constant);

// The encoders append to out. EncodeType writes "?NULL TYPE" for no type; EncodeQualifier with
// a class puts the class form in front of what out holds from position on, and without one
// writes the scope display (with skipFunctions, function and block levels are left out and no
// count is written).
void EncodeType(std::string &out, TypeChain type);
void EncodeParams(std::string &out, Object function);
void EncodeQualifier(Object cls, std::string &out, size_t position, bool skipFunctions);
void EncodeOperator(const char *text, std::string &out);
void EncodeFunctionName(std::string &out, Object function);
void EncodeMemberName(std::string &out, Object function, Object owner);

} // namespace kvfront

// The declaration actions of objects, typedefs and parameters: the dispatch of one declarator of
// a simple declaration, the declarator entry points the grammar calls, the parameter-list
// actions and the declaration of objects without initialiser.
#pragma once

#include "compiler/app/kernel/ErrorCode.h"
#include "compiler/front/semantics/Specifiers.h"
#include "compiler/front/semantics/Types.h"
#include "compiler/tree/TreeForward.h"

#include <cstdint>

namespace QOR::FEC {

// The lexem code after "=" of a function declarator: none.
constexpr int kNoLexem = 10476;

// ---- Simple-declaration dispatch and the declarations of objects and typedefs ----

// Declares one declarator; the declared (or earlier, merged) object, or null when rejected.
IRI::SmallObject *intNewObject(Specs specs, TSP *tsp, IRI::Node *init, int32_t initKind,
                               IRI::TypeElem *type, bool definition, int lexem);
IRI::SmallObject *ObjectDeclaration(IRI::SmallObject *object, uint64_t specifiers, uint64_t extra,
                                    IRI::TypeElem *type, IRI::SmallObject *qualifier);
bool TypedefDeclaration(IRI::SmallObject *t, IRI::TypeElem *type, TCCODE *code,
                        IRI::SmallObject *earlier, bool noHash);
IRI::Node *TypedefInitialization(IRI::SmallObject *t);
struct QualIdent;
// The two actions of an alias declaration: before its type (the alias reserved, marked forward)
// and after it (declared; its debug node, or null when rejected).
IRI::SmallObject *aliasDeclaration1(QualIdent *name, IRI::SmallObject **earlier,
                                    IRI::Node *attributes);
IRI::Node *aliasDeclaration2(IRI::SmallObject *t, IRI::SmallObject *earlier, IRI::TypeElem *type);
bool ParameterDeclaration(IRI::SmallObject *p, bool isRegister, IRI::TypeElem *type,
                          IRI::Node *defaultArgument);
// The pending SYNC node of a redeclaration, handed over once.
IRI::Node *getSyncNode();
void putObjectInArrayDimTree(IRI::Node *node, IRI::SmallObject *object);
void InitDeclaration1();

// ---- Declarator entry points and parameter-list actions ----

IRI::Node *NewObject(Specs specs, TSP *tsp, IRI::Node *init, int32_t initKind,
                     IRI::SmallObject **out);
void xNewObject(Specs specs, TSP *tsp, IRI::Node *defaultArgument);
void argDeclarator(IRI::SmallObject *parameter);
void haulUpLastParameter(int position);
bool ReserveDefaultParameter();
void ProcessParameters(int count);
int checkDefaultParameter();
void CheckOutsideDecl(IRI::SmallObject *member);
void DelIn(uint64_t &mask, uint64_t bits);
// Reports (with code) the first declaration of the statement's outermost block that redeclares a
// name the condition or for-init declarations declare.
void check_redeclaration(IRI::Node *declarations, IRI::Node *statement, ErrorCode code);

} // namespace QOR::FEC

// The services of the qualified-name reader, expressions, declarations, templates and literal
// operators that the token classifier calls. The names are classified by Names.cpp, the records
// and coordinates kept by Context.cpp, namespaces entered by Namespace.cpp; the services of the
// subsystems not built yet fail as not available in this build.

#pragma once

#include "compiler/front/semantics/NameMangling.h"
#include "compiler/tree/TreeForward.h"

namespace QOR::IRI {
template <class T> class TTTVector;
}

#include <cstdint>

namespace QOR::FEC {

struct Lexem;

// ---- Qualified names ----

// Where the current declaration and the current qualified name begin (for diagnostics).
void SetDeclarationCoordinates(Lexem *lexem);
void SetQualCoordinates(Lexem *lexem);
// Reads a possibly qualified name starting at the read point and returns its token, or 0 when
// it declines (an unqualified name for StandaloneId).
int QualifiedItem(int mode, int afterClass, bool flag, IRI::SmallObject *scope,
                  IRI::TypeElem *type);
// Reads the name under the read point as the member of qualifier (already the last qualifier of
// the current record), as after `qualifier::`; 0 when no identifier follows.
int QualifiedNameIn(IRI::SmallObject *qualifier);
// Reads ~name as the destructor of qualifier (already the last qualifier of the current record),
// its "~" and name already read, as after `qualifier::`.
int QualifiedDestructorIn(IRI::SmallObject *qualifier, IRI::XSYM *name);
// Resolves the pending qualification as the declarator of a member of a class template defined
// outside its class: the member (token then TOK_DESTRUCTOR for a destructor name, else 0), or
// null. With null the pending name is gone after a reported error, replaced by the resolved
// incomplete node of a template-id ending the name, or kept when the name is no such member's.
// name receives the last name read: the one after "~" of a destructor, the operator name of a
// conversion function.
IRI::SmallObject *IdentifyTemplateQualification(int *token, bool friendDeclaration,
                                                IRI::XSYM **name);
// Classifies the unqualified name under the read point, consuming it.
int StandaloneId(int mode, int afterClass, Lexem *lexem);
// Reads the cv-qualifiers after a parameter list and returns their code.
uint64_t CVQualCode(IRI::Node *node);
// Appends a qualifier to the current record, with the entity it was found through.
void AddQualification(IRI::SmallObject *qualifier, IRI::SmallObject *declared);
// Tests a template name followed by "<": the template-id token 333, or 0.
int CheckTemplateName(IRI::SmallObject *object, IRI::TTTVector<IRI::SmallObject *> *overloads,
                      int typeSpec, bool takeIncomplete);
bool getFromTypename();
void setFromTypename(bool on);
void ProcessNamespaceAlias(IRI::XSYM *name);
IRI::SmallObject *NewNamespace(IRI::XSYM *name, bool isInline);
void incQualParsingLevel();
struct QualIdent;
// Stores the MEMBER node of a member selection in the qualified-identifier record.
void setQualMemberNode(QualIdent *record, IRI::Node *member);
void IncTemplateHeaderLevel();

// ---- Expressions, declarations, templates ----

int MemberSelectorNew(bool arrow);
void CurrentObject1(IRI::SmallObject *object);
IRI::SmallObject *Enumerator(IRI::XSYM *name);
// The parameter-list object of a template header, made at its `template <`.
IRI::SmallObject *CreateStartWord(int exportFlag);
// The incomplete node or qualification of the dependent name being read, or null.
IRI::Node *getIncomplete();
// True while a dependent name is being read.
bool IncompleteProcessingOn();
int ProcessIncompleteName(IRI::Node *node, bool flag);

// ---- Operator functions and literal operators ----

int SpecialFunctionId(IRI::SmallObject *scope, bool flag);
// The call of the literal operator of a literal with a user-defined suffix; `cooked` is the
// literal's node for strings and characters, null for numbers.
IRI::Node *selectLiteralOperator(Lexem *literal, IRI::Node *cooked);

} // namespace QOR::FEC

// The checks made on template arguments and on declarations under template headers: objects
// given to non-type parameters, unnamed and local types given to type parameters, objects
// declared beside a template, the scope of explicit specialisations, variables that an
// instantiation gives a function type, and the access checks met while a template is processed.
//
// CheckNontypeType, asked by the parameter declarations, is declared with them in
// TemplateStack.h.

#pragma once

#include "compiler/tree/Object.h"
#include "compiler/tree/TTTContainers.h"
#include "compiler/tree/TypeElem.h"

#include <cstdint>

namespace QOR::IRI {
struct Node;
} // namespace QOR::IRI

namespace QOR::FEC {

// How an access check met in a template is made: 1 now, 2 recorded in the template's access
// list for each instantiation, any other value not at all (the value is the answer).
extern int32_t templateAccessChecking;

// Whether obj may be the value of a non-type parameter (index from 1, 0 for none); with strict,
// a variable, constant or function needs external linkage, and a rejection is reported.
bool CheckNontypeObject(IRI::SmallObject *obj, int index, IRI::SmallObject *tmpl,
                        IRI::SmallObject *param, IRI::TypeElem *type, IRI::Node *pos, bool strict);
// Error 418: an argument's type does not match its parameter's.
void InitTypeError(IRI::SmallObject *param, IRI::TypeElem *paramType, IRI::TypeElem *actualType,
                   IRI::Node *pos);
// Error 447 (an argument, index from 1) or 448 (a default, index 0): an illegal value.
void InitValueError(IRI::Node *pos, IRI::SmallObject *param, int index, IRI::SmallObject *tmpl);
// Counts the arguments of a template-id's list and reports unnamed and local classes given as
// type arguments; the answer is always true.
bool CheckTemplateArgumentsThemselves(IRI::Node *list, int &count, bool report);
bool CheckTemplateTypeArgumentForNonLocalClass(IRI::TypeElem *type, bool report);
// A templated declaration of a class that also declares something else.
void CheckDeclaration(IRI::SmallObject *params, IRI::SmallObject *cls, IRI::Node *pos);
// False after error 738: an instantiated variable or data member has a function type.
bool checkFunctionVar(IRI::SmallObject *obj, IRI::Node *pos);
// Whether an instance used here needs no body now: true inside an unevaluated context of level 2
// or more, and while a default argument is processed, when inst is recorded with it instead.
bool instIrrealContextCheck(IRI::SmallObject *inst);
// The instances recorded with a parameter's default argument (or a member's initialiser), or
// null when none was.
const IRI::TTTVector<IRI::SmallObject *> *getDefaultInstances(IRI::SmallObject *owner);
// An access check met while a template is processed: made now, recorded, or not made.
bool templateCheckAccessRights(IRI::SmallObject *member, IRI::Node *pos, IRI::SmallObject *context,
                               IRI::SmallObject *naming);
// The same for an object found by lookup; kinds that need no check answer true.
bool templateCheckAccessRightsForObject(IRI::SmallObject *obj, IRI::Node *pos,
                                        IRI::SmallObject *context, IRI::SmallObject *naming);

} // namespace QOR::FEC

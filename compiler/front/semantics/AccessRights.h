// Access control: the decision whether a member or a base class may be used at the current
// point, and the pieces of it the class machinery asks for on its own. Access codes are those of
// the tree: 3 public (0 to 2 count as public), 4 protected, 5 private, 6 inaccessible.

#pragma once

#include "compiler/tree/Object.h"
#include "compiler/tree/TreeForward.h"

namespace QOR::FEC {

// "public", "protected", "private" or "unknown".
const char *VerbAccess(IRI::Access access);
// The effective access of member as a member of cls; 6 when cls has no such member.
int CheckInClass(IRI::SmallObject *cls, IRI::SmallObject *member);
int CheckInClass(IRI::SmallObject *cls, IRI::SmallObject *member, int depth);
// 0 when the use of a protected member through an object of class object meets the protected
// rule from class cls (and function), 6 otherwise.
int CheckProtected(IRI::SmallObject *member, IRI::SmallObject *object, IRI::SmallObject *cls,
                   IRI::SmallObject *function);
// The function and class of the current point; answers the function, or the class without one.
IRI::SmallObject *determine_current_point(IRI::SmallObject **function, IRI::SmallObject **cls);
// Non-zero when member, named through class naming in an object of class object, is accessible
// at the current point (recorded with the template when the point lies in one).
int accessible_member(IRI::SmallObject *member, IRI::SmallObject *naming, IRI::SmallObject *object,
                      IRI::Node *where);
// Non-zero when member may be used from inside class cls, without function or object.
int accessibleFromClass(IRI::SmallObject *member, IRI::SmallObject *cls);
// Non-zero when base is accessible as a base of derived, from function and class cls; the
// second form goes through the direct bases of derived with top as the complete class.
int int_check_class_accessible0(IRI::SmallObject *derived, IRI::SmallObject *base,
                                IRI::SmallObject *function, IRI::SmallObject *cls);
int int_check_class_accessible(IRI::SmallObject *top, IRI::SmallObject *derived,
                               IRI::SmallObject *base, IRI::SmallObject *function,
                               IRI::SmallObject *cls);
int int_check_class_accessible(IRI::SmallObject *top, IRI::SmallObject *derived,
                               IRI::SmallObject *base, IRI::SmallObject *function,
                               IRI::SmallObject *cls, int depth);
// ---- The access lists of templates ----

// Clears the lists and the list of each display level at the start of a compilation.
void InitAccessLists();
// Makes the list of o current, creating it when o has none yet (a formal parameter or data
// member keeps it in an attribute; a function, member function, conversion function or class in
// the module's map), and answers it; null o stands for the current list, other kinds have none.
// byLevel also stores it for the current display level (not for a parameter).
IRI::Node *createAccessList(IRI::SmallObject *o, bool byLevel);
// The list of o, without creating one; null o: the current list.
IRI::Node *getAccessList(IRI::SmallObject *o);
IRI::Node *getCurrentAccessList();
// The list that checks met now are recorded in; an instantiation clears it for its scope.
extern IRI::Node *currentAccessList;
// Stores the current list for the current display level.
void setLevelAccessList();
// Replays one recorded check: entry is the list's cell, check its ACCESS CHECK node.
int checkAccessNode(IRI::Node *entry, IRI::Node *check);

// Whether the current context is an instance of a class or function template.
bool instContext();
void CheckAccessModifiers(IRI::SmallObject *object);

} // namespace QOR::FEC

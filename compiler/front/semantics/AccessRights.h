// Access control: the decision whether a member or a base class may be used at the current
// point, and the pieces of it the class machinery asks for on its own. Access codes are those of
// the tree: 3 public (0 to 2 count as public), 4 protected, 5 private, 6 inaccessible.

#pragma once

#include "compiler/tree/Object.h"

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
// Whether the current context is an instance of a class or function template.
bool instContext();
void CheckAccessModifiers(IRI::SmallObject *object);

} // namespace QOR::FEC

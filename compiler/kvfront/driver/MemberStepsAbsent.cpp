// Stand-ins for the steps of the access-control and special-member layers that class
// declarations pass through, which this build does not contain yet.
//
// They sit in a library of their own, so that the class layer's tests can put benign ones in
// their place and read a class definition to its end.

#include "compiler/kvfront/classes/Classes.h"
#include "compiler/kvfront/driver/Unavailable.h"
#include "compiler/kvfront/lexparse/GrammarSteps.h"

namespace kvfront {

namespace {

[[noreturn]] void specialMembers() { Unavailable("special member function processing"); }
[[noreturn]] void access() { Unavailable("access control"); }

} // namespace

Node *SpecialFunction(Object, Node *) { specialMembers(); }
Node *MakeCtorInitializers(Node *) { specialMembers(); }
Node *MakeImplicitMembers(Object) { specialMembers(); }

void CheckClassEnd(Object) { access(); }
void SetAccess(int32_t) { access(); }
void AccessDeclaration(Object) { access(); }
void CheckObjectAccess(Object) { access(); }
void DeferAccessCheck(Object) { access(); }
// Nothing reads the base-class records in this build: registering and completing them does
// nothing, and no base is taken as accessible.
void RegisterBaseRecords(Object) {}
void CompleteBaseRecords(Object) {}
bool IsAccessibleBase(Object, Object) { access(); }

} // namespace kvfront

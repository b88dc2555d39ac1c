// Stand-ins for the special-member steps of class declarations that this build does not contain
// yet: member functions with constructor initialisers and the bodies of special members.
//
// They sit in a library of their own, so that the class layer's tests can put benign ones in
// their place and read a class definition to its end.

#include "compiler/kvfront/driver/Unavailable.h"
#include "compiler/kvfront/lexparse/GrammarSteps.h"

namespace kvfront {

Node *SpecialFunction(Object, Node *) { Unavailable("special member function processing"); }
Node *MakeCtorInitializers(Node *) { Unavailable("special member function processing"); }

} // namespace kvfront

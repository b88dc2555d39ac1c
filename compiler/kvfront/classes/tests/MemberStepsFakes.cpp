// The special-member steps as the class layer's tests see them: member bodies are their bodies,
// constructor initialisers stand as written and the end of a class lays it out without declaring
// implicit members, so that a class definition is read to its end.

#include "compiler/kvfront/lexparse/GrammarSteps.h"
#include "compiler/kvfront/tables/SyntaxTree.h"

namespace kvfront {

Node *SpecialFunction(Object, Node *body) { return body != nullptr ? body : NewNode(4); }
Node *MakeCtorInitializers(Node *list) { return list; }
Node *MakeImplicitMembers(Object cls) {
    GetClassLayout(cls);
    return nullptr;
}

} // namespace kvfront

// The access-control and special-member steps as the class layer's tests see them: a class
// definition is read to its end, the special-member layer lays the class out when the
// definition ends (as the implicit members need), member bodies are their bodies, no access is
// refused and every base is accessible.

#include "compiler/kvfront/classes/Classes.h"
#include "compiler/kvfront/lexparse/GrammarSteps.h"
#include "compiler/kvfront/tables/SyntaxTree.h"

namespace kvfront {

Node *SpecialFunction(Object, Node *body) { return body != nullptr ? body : NewNode(4); }
Node *MakeCtorInitializers(Node *list) { return list; }
Node *MakeImplicitMembers(Object cls) {
    GetClassLayout(cls);
    return nullptr;
}

void CheckClassEnd(Object) {}
void SetAccess(int32_t) {}
void AccessDeclaration(Object) {}
void CheckObjectAccess(Object) {}
void DeferAccessCheck(Object) {}
void RegisterBaseRecords(Object) {}
void CompleteBaseRecords(Object) {}
bool IsAccessibleBase(Object, Object) { return true; }

} // namespace kvfront

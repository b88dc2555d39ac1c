// The hooks through which the tables' messages reach the type and object texts.

#include "compiler/kvfront/tables/NameTexts.h"

#include "compiler/kvfront/driver/Messages.h"
#include "compiler/kvfront/tables/SyntaxTree.h"

#include <string>

namespace kvfront {

const char *(*TypeTextHook)(TypeChain) = nullptr;
const char *(*ObjectTextHook)(Object) = nullptr;

const char *TypeNameText(TypeChain type) {
    return TypeTextHook != nullptr && type != nullptr ? TypeTextHook(type) : "";
}

const char *ObjectNameText(Object object) {
    return ObjectTextHook != nullptr && object != nullptr ? ObjectTextHook(object) : "";
}

void IssueWithTexts(int code, Node *node, const char *a, const char *b) {
    SourcePlace place = NodePlace(node);
    const SourcePlace *at = node != nullptr ? &place : nullptr;
    if (code >= 1000)
        Warning(code - 1000, at, a, b);
    else
        Error(code, at, a, b);
}

void ObjectPairError(int code, Node *node, Object a, Object b) {
    // Both texts come from one shared buffer: the first is copied before the second is built.
    std::string first = ObjectNameText(a);
    IssueWithTexts(code, node, first.c_str(), ObjectNameText(b));
}

} // namespace kvfront

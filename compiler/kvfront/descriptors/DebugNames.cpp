// Qualified debug names.
//
// Only classes and namespaces qualify a name: the chain of owners stops at the first owner of
// another kind (a function, for a local class) and at the file scope.

#include "compiler/kvfront/descriptors/DebugNames.h"

namespace kvfront {

namespace {

bool qualifies(Object owner) {
    return owner != nullptr && (objKind(owner) == 9 || objKind(owner) == 17);
}

} // namespace

void QualifierPrefix(std::string &out, Object scope) {
    Object owner = getOwner(scope);
    if (qualifies(owner))
        QualifierPrefix(out, owner);
    const char *name = getName(scope);
    if (name == nullptr || *name == '\0')
        return;
    out += name;
    out += objKind(scope) == 17 ? ":::" : "::";
}

const char *DebugName(Object object) {
    static std::string text;
    text.clear();
    const char *name = object != nullptr ? getName(object) : nullptr;
    if (name == nullptr || *name == '\0')
        return "";
    Object owner = getOwner(object);
    if (qualifies(owner))
        QualifierPrefix(text, owner);
    text += name;
    return text.c_str();
}

} // namespace kvfront

// The attributes of an instance's entities: the attribute list written in the template is
// copied for each entity of an instance and instantiated with the instance's bindings, so that
// an alignas that names a template parameter or expands a pack takes its value there.

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/front/semantics/TemplateStack.h"
#include "compiler/front/semantics/Templates.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/front/semantics/TreeType.h"
#include "compiler/front/semantics/Types2.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/Object.h"

namespace QOR::FEC {

using namespace IRI;

void instantiateObjectAttributes(SmallObject *obj, SmallObject *context, InstTypeMode mode) {
    Node *attributes = obj != nullptr ? getObUsAttr(obj) : nullptr;
    if (attributes == nullptr)
        return;
    Node *copy = InstantiateTree(clone_tree(attributes, false, false), context, mode);
    if (copy == nullptr)
        return;
    // A copied list has lost its last-element word; later declarations append to it.
    copy->semantic = findLastInList(copy);
    setObUsAttr(obj, copy);
}

void instantiateEntityAttributes(SmallObject *copy, SmallObject *context, InstTypeMode mode) {
    instantiateObjectAttributes(copy, context, mode);
    const int alignment = handleAlignas(getObUsAttr(copy), copy);
    switch (copy->kind) {
    case ObVar:
    case ObVarMemb:
    case ObMou:
        break;
    default:
        // A class compares its alignment with the one its layout needs when it is laid out.
        return;
    }
    TypeElem *type = getType(copy);
    Node *at = nullptr;
    getExplicitAlignment(copy, &at);
    if (alignment > 0 && type != nullptr && alignment < alignOfType(type, at))
        MakeError(warningAlignasTooSmall, at);
}

} // namespace QOR::FEC

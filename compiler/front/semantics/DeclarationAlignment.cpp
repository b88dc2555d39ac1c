// The alignment an alignas attribute gives a declared object: checked against the alignment its
// type needs, and compared or carried over when a later declaration of the same object names
// one too. The value of an ALIGNAS node (its reserve word) is the evaluated alignment in the
// chip's units.

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/front/semantics/Templates.h"
#include "compiler/front/semantics/Types2.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/NodeOps.h"

namespace QOR::FEC {

using namespace IRI;

void checkAlignas(SmallObject *object) {
    Node *at = nullptr;
    const int explicitAlignment = object != nullptr ? getExplicitAlignment(object, &at) : 0;
    TypeElem *type = explicitAlignment > 0 ? getType(object) : nullptr;
    if (type == nullptr || CheckObjectTypeForTemplate(type))
        return;
    const int32_t natural = alignOfType(type, at);
    if (explicitAlignment >= natural)
        return;
    MakeError(warningAlignasTooSmall, at);
    Reserve(at) = reinterpret_cast<void *>(intptr_t(natural));
}

void mergeAlignment(SmallObject *earlier, SmallObject *declared) {
    if (earlier == nullptr || declared == nullptr || earlier == declared)
        return;
    Node *given = nullptr;
    const int alignment = getExplicitAlignment(declared, &given);
    if (given == nullptr)
        return;
    const int before = getExplicitAlignment(earlier, nullptr);
    if (before != 0) {
        if (before != alignment)
            MakeError(errorAlignmentsDiffer, given, getObIdent(earlier));
        return;
    }
    // The earlier object takes a node of its own: the new declaration's list may be shared by
    // the other declarators of its declaration.
    Node *copy = CreateNode(N_ALIGNAS);
    Pos(copy) = Pos(given);
    Reserve(copy) = Reserve(given);
    TreeProcessed(copy, true);
    Node *list = getObUsAttr(earlier);
    if (list == nullptr) {
        list = CreateInitList(N_LIST);
        setObUsAttr(earlier, list);
    }
    AddListNode(list, copy, false);
}

} // namespace QOR::FEC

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

namespace {

// Appends a copy of an evaluated ALIGNAS node to the object's attribute list: the node itself may
// be shared by the other declarators of its declaration.
void carryAlignment(Node *given, SmallObject *target) {
    Node *copy = CreateNode(N_ALIGNAS);
    Pos(copy) = Pos(given);
    Reserve(copy) = Reserve(given);
    TreeProcessed(copy, true);
    Node *list = getObUsAttr(target);
    if (list == nullptr) {
        list = CreateInitList(N_LIST);
        setObUsAttr(target, list);
    }
    AddListNode(list, copy, false);
}

// Another declaration's alignas node (given, of that alignment) against what the object has:
// error 886 at `at` when they differ; the object takes it when it has none.
void compareWith(Node *given, int alignment, SmallObject *object, Node *at) {
    Node *own = nullptr;
    const int before = getExplicitAlignment(object, &own);
    if (before == 0) {
        carryAlignment(given, object);
        return;
    }
    if (before != alignment)
        MakeError(errorAlignmentsDiffer, at != nullptr ? at : own, getObIdent(object));
}

} // namespace

void mergeAlignment(SmallObject *earlier, SmallObject *declared) {
    if (earlier == nullptr || declared == nullptr || earlier == declared)
        return;
    Node *given = nullptr;
    const int alignment = getExplicitAlignment(declared, &given);
    if (given != nullptr)
        compareWith(given, alignment, earlier, given);
}

void compareAlignas(Node *attributes, SmallObject *cls) {
    Node *given = nullptr;
    const int alignment = getExplicitAlignment(attributes, &given);
    if (given != nullptr && alignment != 0)
        compareWith(given, alignment, cls, given);
}

void compareAlignas(SmallObject *cls, Node *earlier) {
    Node *given = nullptr;
    const int alignment = getExplicitAlignment(earlier, &given);
    if (given != nullptr && alignment != 0)
        compareWith(given, alignment, cls, nullptr);
}

} // namespace QOR::FEC

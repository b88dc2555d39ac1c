// Stand-ins for the services of the expressions subsystem that the overloading layer calls and
// whose stand-ins need its own code: they sit in this layer, above the ones they use.

#include "compiler/front/semantics/CompareTypesConv.h"
#include "compiler/front/semantics/Conv.h"
#include "compiler/front/semantics/ExpressionTyping.h"

#include "compiler/app/kernel/Unavailable.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/TreeMemory.h"
#include "compiler/tree/TypeQueries.h"

namespace QOR::FEC {

using namespace IRI;

namespace {

bool scalar(TypeElem *t) { return t != nullptr && grpSCALAR(Btype(t)); }

} // namespace

// Replaced by the resolution of conversion nodes. A standard conversion between scalar types (no
// conversion function, no intermediate type) is classified when no record came with the node and
// finished by its standard part; any other needs the resolution.
KV_STAND_IN TypeElem *ResolveTypeConversion(Node *node, TypeElem *S, Conv *c) {
    auto *T = static_cast<TypeElem *>(Semantic(node));
    Node *operand = Right(node) != nullptr ? Down(Right(node)) : nullptr;
    Conv classified;
    if (c == nullptr && operand != nullptr && scalar(T)) {
        S = Tree_Type(operand, false);
        if (S != nullptr && scalar(skipRefs(S)))
            classified =
                CompareTypes(T, skipRefs(S), nullptr, operand, nullptr, false, false, false);
        c = &classified;
    }
    if (c == nullptr || S == nullptr || c->function != nullptr || c->type != nullptr ||
        (c->status != CS_IDENTITY && c->status != CS_CONVERTIBLE))
        notAvailable("the resolution of conversion nodes");
    auto *record = static_cast<Conv *>(Reserve(node));
    if (record == nullptr)
        record = new (AllocTTT) Conv(*c);
    const uint8_t kind = record->kind;
    *record = *c;
    record->kind = kind;
    Reserve(node) = record;
    State(node) = 2;
    TypeElem *type = ResolveTrivialConversion(node, S, T, record, nullptr, false, false);
    TreeProcessed(node) = operand == nullptr || TreeProcessed(operand);
    return type;
}

} // namespace QOR::FEC

// The scripted constant evaluator of the overloading tests (FakeEvaluator.h).

#include "compiler/front/semantics/tests/FakeEvaluator.h"

#include "compiler/front/semantics/ConstExpression.h"

#include <cstdlib>

namespace QOR::FEC {

namespace testing {
// A test fills this map by node address, and iCalculateTree below looks here before it examines
// the node itself, so a scripted value wins over the spelling of an integer literal.
std::map<IRI::Node *, int64_t> constantValues;
} // namespace testing

IRI::general_type iCalculateTree(IRI::Node *node, bool, bool, IRI::general_type *,
                                 IRI::SmallObject *, bool) {
    IRI::general_type value;
    if (node == nullptr)
        return value;
    if (auto it = testing::constantValues.find(node); it != testing::constantValues.end()) {
        value.kind = IRI::CT_INTEGER;
        value._82.value.integer = it->second;
    } else if (IRI::Type(node) == IRI::N_INTEGER && IRI::Semantic(node) != nullptr) {
        value.kind = IRI::CT_INTEGER;
        // Base 0 lets the prefix choose the radix: "0x10" gives 16 and "010" gives 8.
        value._82.value.integer =
            int64_t(std::strtoll(static_cast<const char *>(IRI::Semantic(node)), nullptr, 0));
    }
    return value;
}

} // namespace QOR::FEC

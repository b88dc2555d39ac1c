// The actions of "..." after list elements, run on hand-made values: an optional "..." after a
// base-specifier or a mem-initializer tells whether it was written.

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/base/kernel/FrontendFeatures.h"
#include "compiler/base/kernel/tests/FakeFrontEnd.h"
#include "compiler/front/parser/SemanticValue.h"
#include "compiler/front/parser/grammar/RuleActions.h"
#include "compiler/tree/TTT.h"

#include <gtest/gtest.h>

#include <memory>

namespace QOR::FEC {
namespace {

using namespace IRI;

// Installs a fresh tree, a fake diagnostics host and the pack expansion feature for each test; all
// three are reached through global state, so TearDown has to undo them.
class PackExpansionActionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        tree = std::make_unique<TTT>();
        tree->set_ttt();
        InitErrors();
        setDiagnosticsHost(&host);
        setFeature(featurePackExpansions, true);
    }
    // The global pointers are cleared while the tree and host still exist, so neither is left
    // pointing at a destroyed object when the next test starts.
    void TearDown() override {
        setFeature(featurePackExpansions, false);
        setDiagnosticsHost(nullptr);
        TTT::set_ttt(nullptr);
        tree.reset();
    }

    std::unique_ptr<TTT> tree;
    testing::FakeFrontEnd host;
    SemanticValue result{};
    SemanticValue rhs[2]{};
};

TEST_F(PackExpansionActionsTest, OptionalEllipsisTellsWhetherItWasWritten) {
    const struct {
        int rule;
        uint64_t mask;
    } rows[] = {{820, 1}, {821, 0}};
    for (const auto &row : rows) {
        // 7 is neither expected mask, so an action that left the result untouched would fail for
        // rule 820 (1) and for rule 821 (0).
        result.mask.mask = 7;
        ASSERT_EQ(grammarAction(row.rule, result, rhs), 0) << row.rule;
        EXPECT_EQ(result.mask.mask, row.mask) << row.rule;
    }
}

} // namespace
} // namespace QOR::FEC

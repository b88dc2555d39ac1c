// Tests of the tree container: construction, the current tree, kernel descriptions, tree memory,
// Fatal and the debug-message hook.

#include "TreeHarness.h"

#include "compiler/tree/BlockTables.h"
#include "compiler/tree/Fatal.h"
#include "compiler/tree/FileNames.h"
#include "compiler/tree/TypeElem.h"

#include <cstring>
#include <optional>

namespace QOR::IRI::testing {
namespace {

// Checks the tree container from construction to destruction, along with the memory, errors and
// messages around it. The current tree is static state that outlives a test, so the tests that set
// it by hand end with none current, and this one asserts that on entry. The tree memory tests use
// the fixture instead, which makes a fresh tree current before the body runs. The Fatal and
// Message tests set up no tree; the latter installs a global hook and removes it again.
TEST(Tree, FreshTreeHasRootBlockNoNamesAndIsNotLeftCurrent) {
    ASSERT_EQ(TTT::get_ttt(), nullptr);
    TTT tree;
    EXPECT_EQ(TTT::get_ttt(), nullptr);
    EXPECT_EQ(tree.getNodeCounter(), 1);
    ASSERT_NE(tree.getRoot(), nullptr);
    EXPECT_EQ(tree.getRoot()->tag, N_START);
    EXPECT_EQ(tree.getRoot()->number, 1);
    ASSERT_NE(tree.getRootBlock(), nullptr);
    EXPECT_EQ(tree.getRootBlock()->owner, nullptr);
    EXPECT_EQ(tree.getRootBlock()->size, 0);
    EXPECT_EQ(tree.getTypesDescription(), nullptr);
    EXPECT_EQ(tree.nKernel(), 0);
    // numFileNames takes no tree argument, so the tree has to be current for the call; the guard
    // puts back null when the test ends.
    LockCurrentTTT lock(&tree);
    EXPECT_EQ(numFileNames(), 0);
    for (unsigned b = 0; b < NAME_HASH_BUCKETS; ++b)
        ASSERT_EQ(tree.getNameBuckets()[b], nullptr);
}

TEST(Tree, RootNodeIgnoresTheCurrentPosition) {
    FTB::SourcePos pos(2, 30, 4);
    // All three coordinates are non-zero, so zeros in the root show that the position was not
    // used. The pointer must be cleared before pos goes out of scope.
    CurrentPosPtr(&pos);
    TTT tree;
    CurrentPosPtr(nullptr);
    EXPECT_EQ(tree.getRoot()->pos.file, 0);
    EXPECT_EQ(tree.getRoot()->pos.line, 0);
    EXPECT_EQ(tree.getRoot()->pos.col, 0);
}

TEST(Tree, DestroyingTheCurrentTreeLeavesNoneCurrent) {
    auto a = std::make_unique<TTT>();
    a->set_ttt();
    a.reset();
    EXPECT_EQ(TTT::get_ttt(), nullptr);

    TTT current;
    current.set_ttt();
    auto other = std::make_unique<TTT>();
    other.reset();
    EXPECT_EQ(TTT::get_ttt(), &current);
    TTT::set_ttt(nullptr);
}

TEST(Tree, NestedGuardsRestoreInReverseOrder) {
    TTT a, b, c;
    a.set_ttt();
    {
        // A guard restores the tree it displaced, not null: a gives way to b and b to c, then
        // leaving the scopes brings back b and a.
        LockCurrentTTT first(&b);
        EXPECT_EQ(TTT::get_ttt(), &b);
        {
            LockCurrentTTT second(&c);
            EXPECT_EQ(TTT::get_ttt(), &c);
        }
        EXPECT_EQ(TTT::get_ttt(), &b);
    }
    EXPECT_EQ(TTT::get_ttt(), &a);
    TTT::set_ttt(nullptr);
}

TEST(Tree, GuardRestoresWhenAnExceptionPasses) {
    TTT a, b;
    a.set_ttt();
    try {
        LockCurrentTTT lock(&b);
        throw Fatal(8, "compiler tables");
    } catch (const Fatal &) {
    }
    EXPECT_EQ(TTT::get_ttt(), &a);
    TTT::set_ttt(nullptr);
}

TEST(Tree, TreeOwnsItsKernelDescriptions) {
    // Declared outside the tree's scope because the destructors still write to it while the tree
    // is being destroyed.
    int destroyed = 0;
    {
        TTT tree;
        auto *d0 = new CountingDescription(&destroyed);
        tree.setTypesDescription(d0, 0);
        EXPECT_EQ(tree.nKernel(), 1);
        EXPECT_EQ(tree.getTypesDescription(), d0);
        EXPECT_EQ(tree.getTypesDescription(0), d0);
        EXPECT_EQ(tree.getTypesDescription(1), nullptr);

        // A new table: the earlier description stays alive for whoever still holds it.
        tree.setNKernel(2);
        EXPECT_EQ(tree.nKernel(), 2);
        EXPECT_EQ(tree.getTypesDescription(), nullptr);
        EXPECT_EQ(destroyed, 0);
        tree.setTypesDescription(new CountingDescription(&destroyed), 0);
        tree.setTypesDescription(new CountingDescription(&destroyed), 1);
        // Replacing the description in slot 1 does not destroy the displaced one; it stays owned
        // by the tree.
        tree.setTypesDescription(new CountingDescription(&destroyed), 1);
        // Index 3 lies past the two existing slots, so the table grows to 3 + 1 = 4.
        tree.setTypesDescription(new CountingDescription(&destroyed), 3);
        EXPECT_EQ(tree.nKernel(), 4);
        EXPECT_EQ(destroyed, 0);
    }
    // d0, the two first placed in slots 0 and 1, the replacement in slot 1 and the one in slot 3
    // make five, each destroyed once.
    EXPECT_EQ(destroyed, 5);
}

class TreeMemoryTest : public TreeTest {};

TEST_F(TreeMemoryTest, PlacementsAreZeroFilledAndAligned) {
    auto *zero = static_cast<unsigned char *>(place_forever(100));
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(zero[i], 0);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(Malloc(3)) % alignof(std::max_align_t), 0u);
    char *text = PutIdent("name");
    EXPECT_STREQ(text, "name");
    EXPECT_EQ(PutIdent(nullptr), nullptr);
    long long value = -5;
    long long *cell = PlaceForeverX64(&value);
    EXPECT_NE(cell, &value);
    EXPECT_EQ(*cell, -5);
    Free(text);
    EXPECT_STREQ(text, "name") << "tree memory is released only with the tree";
}

TEST_F(TreeMemoryTest, DeleteRunsTheDestructor) {
    struct Counted {
        int *count;
        ~Counted() { ++*count; }
    };
    int count = 0;
    auto *c = new (AllocTTT) Counted{&count};
    Delete(c);
    EXPECT_EQ(count, 1);
    // The template argument is spelled out because nullptr gives nothing to deduce it from.
    // Deleting null must run no destructor.
    Delete<Counted>(nullptr);
    EXPECT_EQ(count, 1);
}

TEST(Fatal, CopyKeepsTheTextAfterTheSourceIsGone) {
    std::optional<Fatal> copy;
    {
        char buffer[] = "extended Object Table";
        Fatal original(8, buffer);
        // Overwrites the characters but keeps the terminator. An object that had kept only the
        // pointer would now show a row of x.
        std::memset(buffer, 'x', sizeof buffer - 1);
        copy.emplace(original);
    }
    EXPECT_EQ(copy->GetCode(), 8);
    EXPECT_STREQ(copy->GetText(), "extended Object Table");
    EXPECT_EQ(Fatal().GetCode(), 0);
    EXPECT_EQ(Fatal().GetText(), nullptr);
    EXPECT_EQ(Fatal(420, nullptr).GetText(), nullptr);
}

std::string lastMessage;
int lastLevel;

// Formats at once, since args is valid only during the call. Text beyond 127 characters is cut.
void recordMessage(int level, const char *format, va_list args) {
    char text[128];
    vsnprintf(text, sizeof text, format, args);
    lastLevel = level;
    lastMessage = text;
}

TEST(Message, GoesToTheHookOnlyWhenOneIsInstalled) {
    lastMessage = "untouched";
    Message(3, "%s %d", "node", 7);
    EXPECT_EQ(lastMessage, "untouched");
    DebugMessage = recordMessage;
    Message(4, "%s %d", "node", 7);
    DebugMessage = nullptr;
    EXPECT_EQ(lastLevel, 4);
    EXPECT_EQ(lastMessage, "node 7");
}

} // namespace
} // namespace QOR::IRI::testing

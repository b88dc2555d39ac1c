// The generators' parts that no C function of this build reaches whole: the one-time guards of
// local statics, the scope records' upkeep of labels and jumps, and the growth of the frame
// offset stack.

#include "compiler/kvfront/gen/Generation.h"
#include "compiler/kvfront/driver/Driver.h"
#include "compiler/kvfront/driver/IcWriter.h"
#include "compiler/kvfront/driver/MemPools.h"
#include "compiler/kvfront/driver/Messages.h"
#include "compiler/kvfront/driver/tests/CapturedOutput.h"
#include "compiler/kvfront/tables/Tables.h"
#include "compiler/kvfront/tables/TypeChains.h"
#include "compiler/kvfront/tables/TypeCompare.h"

#include <gtest/gtest.h>

#include <string>

namespace kvfront {
namespace {

using testing_output::CapturedOutput;

class Generation : public ::testing::Test {
protected:
    void SetUp() override {
        CompilerPass = 2;
        OptionG = 0;
        ResetMessages();
        ResetWriter();
        ResetTables();
        InitScopes();
    }
    void TearDown() override {
        SetCurrentFunction(nullptr);
        TopScope = nullptr;
        FreeAllBlocks();
    }
    // A variable under the name, of type int, with the assembler name given.
    static Object variable(const char *name, const char *assemblerName) {
        Object v = NewNamedObject(FindOrAddName(name), 1);
        setStorage(v, 3);
        setType(v, SimpleType(tpInt));
        setModName(v, assemblerName);
        return v;
    }
    static Node *declaration(Object object, int32_t line) {
        Node *node = NewNode(56);
        node->object = object;
        node->file = 0;
        node->line = line;
        return node;
    }
    static std::string text(char *piece) {
        std::string s = piece != nullptr ? piece : "";
        if (piece != nullptr)
            FreeString(piece);
        return s;
    }
};

// Inside a function the guard is the object's name with "__init"; the first piece skips the
// initialisation when the guard is 1 and sets it, the second defines the skip label. In the
// two-step form the guard is 2 during the initialisation and 1 after it.
TEST_F(Generation, GuardsOfALocalStaticTestAndSetTheirWord) {
    CapturedOutput output;
    SetCurrentFunction(NewNamedObject(FindOrAddName("f"), 6));
    Node *node = declaration(variable("n", "_n"), 5);
    char *first = nullptr, *second = nullptr;
    GuardedInitBegin(node, &first, &second, true, false, false);
    EXPECT_EQ("&4;\n&1;1;\n&10;_n__init\n&16;1;\n", output.take());
    EXPECT_EQ(".5;\n109;0;\n81;4;\n2;0;0;4;_n__init\n4;1;0;4;\n4;1;0;4;\n"
              ".5;\n58;4;\n2;0;0;4;_n__init\n4;1;0;4;\n",
              text(first));
    EXPECT_EQ("&9;1;\n", text(second));
    ASSERT_NE(nullptr, GuardName(node));
    EXPECT_STREQ("_n__init", GuardName(node));

    // The destruction is skipped while the guard is 0; the guard's name is then forgotten.
    GuardedTermBegin(node, &first, &second);
    EXPECT_EQ(".5;\n109;0;\n81;4;\n2;0;0;4;_n__init\n4;0;0;4;\n4;2;0;4;\n&9;3;\n", text(first));
    EXPECT_EQ("&9;2;\n", text(second));
    EXPECT_EQ(nullptr, GuardName(node));

    Node *twoStep = declaration(variable("m", "_m"), 7);
    GuardedInitBegin(twoStep, &first, &second, false, false, true);
    EXPECT_EQ(".7;\n109;0;\n81;4;\n2;0;0;4;_m__init\n4;1;0;4;\n4;4;0;4;\n"
              ".7;\n58;4;\n2;0;0;4;_m__init\n4;2;0;4;\n",
              text(first));
    EXPECT_EQ("&9;4;\n.7;\n58;4;\n2;0;0;4;_m__init\n4;1;0;4;\n", text(second));
    EXPECT_EQ(nullptr, GuardName(twoStep));
}

// Outside a function the guard is a new label name; an object already guarded only sets it.
TEST_F(Generation, GuardsOutsideFunctionsAreNumberedLabels) {
    CapturedOutput output;
    Node *node = declaration(variable("g", "_g"), 2);
    char *first = nullptr, *second = nullptr;
    GuardedInitBegin(node, &first, &second, true, false, false);
    EXPECT_EQ("&4;\n&1;1;\n&10;L1\n&16;1;\n", output.take());
    EXPECT_EQ(".2;\n109;0;\n81;4;\n2;0;0;4;L1\n4;1;0;4;\n4;2;0;4;\n.2;\n58;4;\n2;0;0;4;L1\n"
              "4;1;0;4;\n",
              text(first));
    text(second);
    GuardedInitBegin(node, &first, &second, true, true, false);
    EXPECT_EQ("", output.take());
    EXPECT_EQ(".2;\n58;4;\n2;0;0;4;L1\n4;1;0;4;\n", text(first));
    EXPECT_EQ("", text(second));
}

// A block whose labels are still needed stays on the stack until its enclosing block ends; a
// label defined after an initialised object records the object when the object's scope ends.
TEST_F(Generation, ScopeRecordsKeepBlocksWithLabelsAndMarkBypassedLabels) {
    Node *outerEnd = NewNode(6), *innerEnd = NewNode(6);
    ScopeRecord *outer = PushBlockScope(nullptr);
    EXPECT_EQ(outer, outer->initialised);
    ScopeRecord *inner = PushBlockScope(nullptr);
    EXPECT_EQ(outer, inner->initialised);
    Object i = variable("i", "i");
    setStorage(i, 1);
    i[7] = 1; // an initialiser
    ScopeRecord *object = PushObjectScope(i);
    EXPECT_EQ(object, object->initialised);
    EXPECT_EQ(outer, object->destructible);
    ScopeLabel after{};
    AddScopeLabel(object, &after);
    PopBlockScopes(innerEnd);
    EXPECT_EQ(i, after.bypassed);
    // The inner block had no label left of its own: it is gone.
    EXPECT_EQ(outer, TopScope);

    ScopeRecord *kept = PushBlockScope(nullptr);
    ScopeLabel plain{};
    AddScopeLabel(kept, &plain);
    PopBlockScopes(innerEnd);
    EXPECT_EQ(kept, TopScope);
    EXPECT_EQ(2, kept->kind);
    // The enclosing block's end moves the kept block's label out to it.
    PopBlockScopes(outerEnd);
    EXPECT_EQ(outer, TopScope);
    EXPECT_EQ(outer, plain.scope);
    EXPECT_EQ(nullptr, plain.bypassed);
    FreeScopeRecord(outer);
    FreeNode(outerEnd);
    FreeNode(innerEnd);
}

// The frame offset stack grows past its first 256 levels; each level starts where the enclosing
// one stands.
TEST_F(Generation, FrameLevelsGrowBeyondTheirFirstRoom) {
    int32_t level = 0;
    for (int i = 0; i < 600; ++i)
        level = PushFrameLevel();
    EXPECT_GE(level, 600);
    for (int i = 0; i < 600; ++i)
        PopFrameLevel();
    EXPECT_EQ(0, ErrorCount);
}

} // namespace
} // namespace kvfront

// Overloaded function sets met as expressions: the function a target type selects, the only
// function of a set without one, 276 for an overloaded name standing alone, main taken as a
// value, and argument-dependent lookup through the namespace of an enumeration and of a class
// with its hidden friends, the global namespace among them.

#include "compiler/front/semantics/OverloadedSets.h"
#include "compiler/front/semantics/ExpressionTyping.h"
#include "compiler/front/semantics/FunctionSets.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/front/semantics/tests/OverloadingFixture.h"

#include "compiler/front/lexer/Words.h"
#include "compiler/tree/NodeOps.h"

#include <vector>

namespace QOR::FEC::testing {
namespace {

class OverloadedSetsTest : public OverloadingTest {
protected:
    void SetUp() override {
        OverloadingTest::SetUp();
        InitExpressionTyping();
    }
    Node *nameOf(SmallObject *f) {
        Node *ref = CreateDataRefNode(f);
        host.nodes.insert_or_assign(ref, FTB::SourcePos(-1, 0, 0));
        CreateUnTree(CreateNode(N_LIST), ref);
        return ref;
    }
    TypeElem *ofInt() { return fn(t(TP_VOID), {t(TP_INT)}); }
    TypeElem *ofDouble() { return fn(t(TP_VOID), {t(TP_DOUBLE)}); }
};

struct Collector : FunctionAdder {
    void addFunction(SmallObject *function, SmallObject *) override { found.push_back(function); }
    std::vector<SmallObject *> found;
};

TEST_F(OverloadedSetsTest, TargetTypeChoosesTheFunction) {
    SmallObject *fInt = function("f", ofInt());
    SmallObject *fDouble = function("f", ofDouble());
    setOverload(fInt, fDouble);
    struct Row {
        TypeElem *target;
        SmallObject *chosen;
    } rows[] = {
        {addPtr(ofInt()), fInt},
        {addPtr(ofDouble()), fDouble},
        {addRef(Btype(ofDouble())), fDouble},
        {addPtr(fn(t(TP_INT), {})), nullptr},
        {nullptr, nullptr}, // two candidates and no target: none
    };
    for (const Row &row : rows)
        EXPECT_EQ(FindFunctionOfType(row.target, nameOf(fInt), false).function, row.chosen);
    // Candidates come in the order of declaration, each once.
    Node *twice = CreateInitList(N_FUNCTION_SET);
    AddListNode(twice, CreateDataRefNode(fInt), false);
    AddListNode(twice, CreateDataRefNode(fInt), false);
    TTTVector<FuncInfo> set = createFunSet(twice);
    ASSERT_EQ(set.size(), 2u);
    EXPECT_EQ(set[0].function, fInt);
    EXPECT_EQ(set[1].function, fDouble);
}

TEST_F(OverloadedSetsTest, NameStandingAlone) {
    SmallObject *g = function("g", ofInt());
    Node *single = nameOf(g);
    EXPECT_EQ(Tree_Type(single, false), ofInt());
    EXPECT_TRUE(L_Value(single));
    EXPECT_EQ(Semantic(single), g);
    EXPECT_EQ(messages(), "");

    SmallObject *fInt = function("f", ofInt());
    setOverload(fInt, function("f", ofDouble()));
    EXPECT_THROW(Tree_Type(nameOf(fInt), false), Btype);
    EXPECT_NE(messages().find("error 0276: No function address context defined for function 'f'"),
              std::string::npos);

    // With a context to come the set waits unresolved.
    FAddrContext = &AnyFType;
    Node *waiting = nameOf(fInt);
    EXPECT_EQ(Tree_Type(waiting, false), nullptr);
    EXPECT_TRUE(isOverloadedSetReady(waiting));
    FAddrContext = nullptr;
    EXPECT_EQ(messages(), "");
}

TEST_F(OverloadedSetsTest, MainAsAValueOnlyInCpp) {
    SmallObject *m = AddId(NameMain, ObFun, CurrLevel);
    setType(m, fn(t(TP_INT), {}));
    feature(8, false);
    EXPECT_THROW(Tree_Type(nameOf(m), false), Btype);
    EXPECT_NE(messages().find("error 0175"), std::string::npos);
    feature(8, true);
    EXPECT_EQ(Tree_Type(nameOf(m), false), fn(t(TP_INT), {}));
    EXPECT_EQ(messages(), "");
}

TEST_F(OverloadedSetsTest, ArgumentOfAnEnumerationFindsItsNamespace) {
    SmallObject *n = makeNamespace("N");
    SmallObject *e = declare(ObEnum, "E", getNamspLocals(n));
    setEnumOwner(e, n);
    TypeElem *enumType = createEnumType(e);
    SmallObject *inN = declare(ObFun, "h", getNamspLocals(n));
    setType(inN, fn(t(TP_VOID), {enumType}));
    SmallObject *global = function("h", ofInt());
    Node *argument = expr(enumType, true);
    CreateUnTree(CreateNode(N_LIST), argument);
    Collector found;
    DoKoenigLookup(Up(argument), &found, id("h"), false);
    EXPECT_EQ(found.found, std::vector<SmallObject *>{inN}) << "not the global h";
    (void)global;

    Collector none;
    Node *plain = expr(t(TP_INT), true);
    CreateUnTree(CreateNode(N_LIST), plain);
    DoKoenigLookup(Up(plain), &none, id("h"), false);
    EXPECT_TRUE(none.found.empty()) << "a fundamental argument has no associated namespace";
}

TEST_F(OverloadedSetsTest, ArgumentOfAClassFindsItsNamespaceAndHiddenFriends) {
    SmallObject *n = makeNamespace("N");
    SmallObject *c = makeClass("C", getNamspLocals(n));
    SetRepr(c, new (AllocTTT) ClassRepresentation{});
    setClassOwner(c, n);
    SmallObject *inN = declare(ObFun, "f", getNamspLocals(n));
    setType(inN, fn(t(TP_VOID), {addPtr(type(c))}));
    // A friend declared only inside C: its declaration lies in N but no lookup of N sees it.
    BlockTables *friends = CreateBlockTables(c, false);
    setClassFriendBlock(c, friends);
    SmallObject *hidden = declare(ObFun, "g", getNamspLocals(n));
    setType(hidden, fn(t(TP_VOID), {type(c)}));
    setFunFromInner(hidden, true);
    setFunMoved(declare(ObFun, "g", friends), hidden);
    function("f", ofInt());
    function("g", ofInt());

    struct Row {
        const char *name;
        TypeElem *argument;
        std::vector<SmallObject *> found;
    } rows[] = {
        {"f", addPtr(type(c)), {inN}},
        {"g", type(c), {hidden}},
        {"g", addRef(Btype(type(c))), {hidden}},
        {"f", t(TP_INT), {}},
    };
    for (const Row &row : rows) {
        Node *argument = expr(row.argument, true);
        CreateUnTree(CreateNode(N_LIST), argument);
        Collector found;
        DoKoenigLookup(Up(argument), &found, id(row.name), false);
        EXPECT_EQ(found.found, row.found) << row.name;
    }

    // A class that is only declared associates nothing.
    setClassForward(c, true);
    Node *argument = expr(type(c), true);
    CreateUnTree(CreateNode(N_LIST), argument);
    Collector none;
    DoKoenigLookup(Up(argument), &none, id("g"), false);
    EXPECT_TRUE(none.found.empty());
}

// A class declared at file scope associates the global namespace, whose functions are found on
// every lookup (its added mark is cleared again each time).
TEST_F(OverloadedSetsTest, ArgumentOfAGlobalClassFindsTheGlobalFunctions) {
    SmallObject *c = klass("C");
    SmallObject *f = function("f", fn(t(TP_VOID), {type(c)}));
    for (int round = 0; round < 2; ++round) {
        Node *argument = expr(type(c), true);
        CreateUnTree(CreateNode(N_LIST), argument);
        Collector found;
        DoKoenigLookup(Up(argument), &found, id("f"), false);
        EXPECT_EQ(found.found, std::vector<SmallObject *>{f}) << "round " << round;
    }
}

} // namespace
} // namespace QOR::FEC::testing

// The scope display: nesting limit, the end-of-scope checks of a function, labels moved out of
// a compound block, redeclaration messages and the namespace display.

#include "compiler/front/semantics/tests/SemanticsFixture.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/NodeOps.h"

namespace QOR::FEC::testing {
namespace {

// Opens and closes scopes by hand and checks what the block tables, the name lookup and the
// diagnostics make of them. enterFunction supplies a named function scope, and NewScope and
// AddScope nest further ones inside it. A scope is left through RemoveScope, which runs the
// end-of-scope checks, through SaveScope, which keeps the labels, or through PredLevel. The tests
// share the display and CurrLevel with the code they call, so each declaration depends on which
// scope is innermost at that moment.
class TableTest : public SemanticsTest {
protected:
    // A named function with its block, entered as the innermost scope.
    SmallObject *enterFunction(const char *name) {
        SmallObject *f = declare(ObFun, name);
        // AddScope is handed only the function, so the block has to be attached to it first.
        setFunLocals(f, CreateBlockTables(f, false));
        AddScope(f);
        return f;
    }
};

TEST_F(TableTest, TwoHundredFiftyFiveLevelsAboveTheGlobalBlock) {
    for (int i = 0; i < 255; ++i)
        NewScope(ObCmpd, nullptr, 0);
    // The global block is level 0, so 255 new scopes end at level 255 and the next one is refused.
    EXPECT_EQ(CurrentLevel(), 255);
    EXPECT_THROW(NewScope(ObCmpd, nullptr, 0), FakeFatal);
    EXPECT_NE(shown().find("fatal 0017: Maximum blocks nesting depth has been exceeded"),
              std::string::npos);
    // The refused scope must not have raised the level before the fatal error was thrown.
    EXPECT_EQ(CurrentLevel(), 255);
}

// The text in what is more than a label: the loop compares and searches it to decide which object
// to declare, so rewording a row changes what it tests.
struct EndCheck {
    const char *what;
    bool checkParams;
    const char *expected; // "" for no diagnostic
};

TEST_F(TableTest, EndOfFunctionChecks) {
    const EndCheck cases[] = {
        {"unused auto", true,
         "warning 0159: Variable 'v' is declared in function f but never used"},
        {"assigned auto", true,
         "warning 0153: Variable 'v' is assigned a value that is never used in function f"},
        {"unused static", true, ""},
        {"used auto", true, ""},
        {"unused parameter", true, "warning 0154: Parameter 'p' of function 'f' is never used"},
        {"unused parameter", false, ""},
        {"undefined label", false, "error 0152: Undefined label 'l' in function f"},
        {"defined label", false, ""},
    };
    for (const EndCheck &c : cases) {
        enterFunction("f");
        std::string what = c.what;
        if (what.find("auto") != std::string::npos || what == "unused static") {
            SmallObject *v = variable("v", nullptr, what == "unused static" ? ST_STATIC : ST_AUTO);
            // An initial value without the used flag turns warning 159 into warning 153.
            if (what == "assigned auto")
                setVarInitValue(v, CreateNode(N_EMPTY));
            // The whole text is compared, because "unused auto" also contains "used auto".
            if (what == "used auto")
                setVarUsed(v, true);
        } else if (what == "unused parameter") {
            declare(ObFormPar, "p");
        } else {
            SmallObject *l = declare(ObLabel, "l");
            setLabelDefined(l, what == "defined label");
        }
        // The two parameter rows differ in this flag alone: true gives warning 154, false gives
        // nothing. The undefined label is reported even with false.
        RemoveScope(c.checkParams);
        std::string text = shown();
        if (*c.expected == '\0')
            EXPECT_EQ(text, "") << c.what;
        else
            EXPECT_NE(text.find(c.expected), std::string::npos) << c.what << ": " << text;
        EXPECT_EQ(CurrentLevel(), 0);
    }
}

TEST_F(TableTest, UnnamedFunctionsGetNoParameterWarning) {
    SmallObject *prototype = newFunctionScope();
    EXPECT_EQ(DisplayTop(), prototype);
    EXPECT_TRUE(functionPrototypeScope());
    declare(ObFormPar, "p");
    // The parameter check is requested, as in the row that gives warning 154, but a function
    // without a name stays silent.
    RemoveScope(true);
    EXPECT_EQ(shown(), "");
}

TEST_F(TableTest, LabelsOutliveTheirCompoundBlock) {
    SmallObject *f = enterFunction("f");
    NewScope(ObCmpd, nullptr, 0);
    SmallObject *label = declare(ObLabel, "done");
    Node *statement = CreateNode(N_LABEL);
    // Label and statement refer to each other, so moving the label must also redirect the
    // statement.
    setLabelNode(label, statement);
    setLabelDefined(label, true);
    // Closes the compound block and carries its label into the block of f as a new object.
    SaveScope();
    EXPECT_EQ(DisplayTop(), f);
    int out = 0;
    SmallObject *found = FindId(id("done"), SK_LABEL, out, false, nullptr, false, nullptr);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->kind, ObLabel);
    EXPECT_EQ(getBlock(f), CurrLevel);
    EXPECT_EQ(statement->semantic, found);
    // The old object is emptied, so a label pointer held from before SaveScope no longer names the
    // label.
    EXPECT_EQ(label->kind, ObNone);
}

TEST_F(TableTest, CompoundAndTryBlocks) {
    SmallObject *f = enterFunction("f");
    SmallObject *tryBlock = NewScope(ObCmpd, nullptr, 84);
    EXPECT_TRUE(getCmpdTry(tryBlock));
    EXPECT_EQ(getCmpdOwner(tryBlock), f);
    // The innermost scope is the try block; the search goes outward from it to f.
    EXPECT_EQ(CurrentFunction(false), f);
    PredLevel();
    NewScope(ObLabel, nullptr, 0);
    EXPECT_NE(shown().find("(internal) 'incorrect mode' in 'NewScope()' function"),
              std::string::npos);
    // f is level 1 after PredLevel. The wrong mode is reported, yet a scope is still opened, which
    // makes 2.
    EXPECT_EQ(CurrentLevel(), 2);
}

// The innermost scope picks the message: error 511 with nothing opened yet, 510 in a namespace,
// and 20 in a class even though both namespaces are still open around it.
TEST_F(TableTest, RedeclarationMessagesFollowTheScope) {
    MakeErrorBlock(nullptr, id("x"));
    EXPECT_NE(shown().find("error 0511: Multiple declaration of 'x' in current block"),
              std::string::npos);
    SmallObject *outer = makeNamespace("outer");
    AddScope(outer);
    SmallObject *inner = makeNamespace("inner");
    setNamspOwner(inner, outer);
    AddScope(inner);
    MakeErrorBlock(nullptr, id("x"));
    EXPECT_NE(shown().find("error 0510: Redefinition of 'x' in namespace 'outer::inner'"),
              std::string::npos);
    SmallObject *cls = makeClass("C");
    AddScope(cls);
    MakeErrorBlock(nullptr, id("x"));
    EXPECT_NE(shown().find("error 0020: Multiple definition of 'x' in 'C'"), std::string::npos);
}

TEST_F(TableTest, BlockWalksAndDestroyedObjects) {
    BlockTables *saved = CurrLevel;
    // With no current block the walk functions must answer null. The saved block is put back
    // before anything is declared.
    CurrLevel = nullptr;
    EXPECT_EQ(StartSearch(), nullptr);
    EXPECT_EQ(CurrentObject(), nullptr);
    CurrLevel = saved;
    enterFunction("f");
    SmallObject *a = declare(ObVar, "a");
    SmallObject *b = declare(ObVar, "b");
    // The walk runs from the newest object to the oldest: b, a, then null. PreviousObject takes no
    // position, so the walk's place is kept between the calls.
    EXPECT_EQ(StartSearch(), b);
    EXPECT_EQ(PreviousObject(), a);
    EXPECT_EQ(PreviousObject(), nullptr);
    DestroyLastObject(b);
    // b was the last object, so destroying it shrinks the block from 2 objects to 1.
    EXPECT_EQ(GiveBlockSize(CurrLevel), 1);
    DestroyLastObject(b, CurrLevel); // no longer last: withdrawn in place
    EXPECT_EQ(CurrentObject(), a);
}

TEST_F(TableTest, BlockStringsKeepTheirLength) {
    const TreeString *s = MakeString("dsp1 dsp2");
    // Without a given length the terminator is counted: 9 characters and the zero make 10.
    EXPECT_EQ(GetStringLen(s), 10);
    EXPECT_STREQ(GetString(s), "dsp1 dsp2");
    // A given length is kept as it is, embedded zero included, with nothing added for a
    // terminator.
    const TreeString *raw = MakeString("ab\0cd", 5);
    EXPECT_EQ(GetStringLen(raw), 5);
    EXPECT_EQ(std::string(GetString(raw), 5), std::string("ab\0cd", 5));
}

TEST_F(TableTest, UsingDirectivesAreVisibleWhileTheirScopeIsOpen) {
    SmallObject *a = makeNamespace("A");
    AddScope(a);
    SmallObject *b = makeNamespace("B");
    setNamspOwner(b, a);
    SmallObject *x = variable("x", getBlock(b), ST_EXTERN);
    // x is declared only in B, which is never opened; the lookup from A can reach it only through
    // this directive.
    AddNamespace(getBlock(a), b, false);
    setDisplayChanged();
    int out = 0;
    EXPECT_EQ(FindId(id("x"), SK_ANY, out, false, nullptr, false, nullptr), x);
    EXPECT_EQ(getNamespacesIntersection(1, b), 1);
    // Leaving A takes its directive out of reach, so the same lookup from C finds nothing.
    PredLevel();
    SmallObject *c = makeNamespace("C");
    AddScope(c);
    EXPECT_EQ(FindId(id("x"), SK_ANY, out, false, nullptr, false, nullptr), nullptr);
    // A miss is told by the null result, not by out, which is 1 here.
    EXPECT_EQ(out, 1);
}

} // namespace
} // namespace QOR::FEC::testing

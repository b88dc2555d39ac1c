// The body check over hand-built statement trees: misplaced break and continue, unreachable
// statements, unused results, jumps past initialisations, variable-length arrays and variably
// modified typedefs (with their texts, also when a file name holds '%'), the RELEASE nodes of a
// jump that leaves a block with a destructible local, the path state of if and loop statements, and
// the redeclarations of condition variables the statement grammar checks.
//
// The class layout is scripted: a class's layout record names its destructor.

#include "compiler/front/semantics/ClassLayout.h"
#include "compiler/front/semantics/Conv.h"
#include "compiler/front/semantics/Declarations.h"
#include "compiler/front/semantics/ExpressionTyping.h"
#include "compiler/front/semantics/GenBlock.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/front/semantics/tests/SemanticsFixture.h"
#include "compiler/tree/FileNames.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectAttributes.h"

#include <map>

namespace QOR::FEC {

using namespace IRI;

std::map<ClassRepresentation *, SmallObject *> scriptedDestructors;
SmallObject *getReprDestructor(ClassRepresentation *repr) { return scriptedDestructors[repr]; }
SmallObject *getReprDefaultConstructor(ClassRepresentation *) { return nullptr; }

namespace testing {
namespace {

class BodyCheckTest : public SemanticsTest {
protected:
    void SetUp() override {
        SemanticsTest::SetUp();
        InitExpressionTyping();
        InitConversions();
        InitGenBlock();
        InitGenLabel();
        InitGenStackFrame();
        feature(21, true); // no missing-return check in these bodies
        feature(32, false);
        file1 = addFileName("/src/t.c");
        file2 = addFileName("/src/inc%s%n.h");
    }
    void TearDown() override {
        scriptedDestructors.clear();
        SemanticsTest::TearDown();
    }

    // A statement node at a line of a file, known to the diagnostics by that position.
    Node *at(Node *n, int32_t line, int32_t file = 0) {
        Pos(n) = FTB::SourcePos(file, line, 1);
        host.nodes.insert_or_assign(n, Pos(n));
        return n;
    }
    Node *stmt(NodeTag tag, int32_t line, int32_t file = 0) {
        return at(CreateNode(tag), line, file);
    }

    // A block holding the statements, with the START node at the first line given.
    Node *block(std::initializer_list<Node *> statements, int32_t line = 1) {
        Node *b = CreateCmpdNode();
        at(b, line);
        at(static_cast<Node *>(Semantic(b)), line);
        Node *end = static_cast<Node *>(Semantic(b));
        for (Node *s : statements) {
            if (Type(s) != N_START_BLCK) {
                b = AddNode(b, s);
                continue;
            }
            // A nested block stays a block: its START and END nodes are linked in.
            Node *innerEnd = static_cast<Node *>(Semantic(s));
            BindNodes(Up(end), s, 0);
            BindNodes(innerEnd, end, 0);
        }
        return b;
    }

    // A local int variable and its declaration, initialised when asked.
    Node *local(const char *name, int32_t line, bool initialised, int32_t file = 0) {
        SmallObject *v = variable(name, CurrLevel, ST_AUTO);
        Node *d = stmt(N_DATUM, line, file);
        Semantic(d) = v;
        setObBackRef(v, d);
        if (initialised)
            setVarInitValue(v, CreateIntegerNode(1));
        return d;
    }

    // A label and a goto to it.
    Node *label(const char *name, int32_t line) {
        SmallObject *l = declare(ObLabel, name);
        Node *n = stmt(N_LABEL, line);
        Semantic(n) = l;
        setLabelNode(l, n);
        setLabelDefined(l, true);
        return n;
    }
    Node *jump(Node *labelNode, int32_t line) {
        Node *g = stmt(N_GOTO, line);
        Semantic(g) = labelNode;
        return g;
    }

    int32_t file1 = 0;
    int32_t file2 = 0;
};

TEST_F(BodyCheckTest, BreakAndContinueOutsideLoops) {
    cg_block(block({stmt(N_BREAK, 2)}));
    EXPECT_NE(shown().find("(2, 1): error 0030: Statement 'break' must be within"),
              std::string::npos);
    cg_block(block({stmt(N_CONTINUE, 3)}));
    EXPECT_NE(shown().find("(3, 1): error 0029: Statement 'continue' must be within"),
              std::string::npos);

    Node *loop = stmt(N_WHILE, 2);
    CreateBinTree(loop, CreateIntegerNode(1), block({stmt(N_CONTINUE, 3)}, 2));
    Node *again = stmt(N_DO, 4);
    CreateUnTree(again, block({stmt(N_BREAK, 5)}, 4));
    cg_block(block({loop, again}));
    EXPECT_EQ(shown(), "");
}

TEST_F(BodyCheckTest, UnreachableStatementsAndUnusedResults) {
    cg_block(block({stmt(N_RETURN, 2), stmt(N_PLUS, 3)}));
    std::string text = shown();
    EXPECT_NE(text.find("(3, 1): warning 0038: The statement is unreachable"), std::string::npos)
        << text;

    cg_block(block({stmt(N_RETURN, 2), label("L", 3), stmt(N_RETURN, 4)}));
    EXPECT_EQ(shown(), "");

    cg_block(block({stmt(N_PLUS, 2), stmt(N_ASSIGN, 3), stmt(N_FUN_CALL, 4)}));
    text = shown();
    EXPECT_NE(text.find("(2, 1): warning 0037: Expression result is not used"), std::string::npos);
    EXPECT_EQ(text.find("(3, 1)"), std::string::npos) << text;
    EXPECT_EQ(text.find("(4, 1)"), std::string::npos) << text;
}

// A goto forward over an initialised local to a label in the same block, in C++ and in C.
TEST_F(BodyCheckTest, ForwardJumpPastAnInitialisation) {
    for (bool c : {false, true}) {
        feature(32, c);
        Node *l = label("L", 5);
        cg_block(block({jump(l, 2), local("x", 3, true), l}));
        const std::string text = shown();
        EXPECT_NE(
            text.find(std::string("(5, 1): ") + (c ? "warning " : "error ") +
                      "0132: Jump to 'L' in line 2 bypasses initialization of `x' in line 3'"),
            std::string::npos)
            << text;
    }
    // An uninitialised local is no bypass.
    Node *l = label("L", 5);
    cg_block(block({jump(l, 2), local("y", 3, false), l}));
    EXPECT_EQ(shown().find("0132"), std::string::npos);
}

// A goto backward into a closed block whose initialised local precedes the label.
TEST_F(BodyCheckTest, BackwardJumpIntoAClosedBlock) {
    Node *l = label("M", 4);
    cg_block(block({block({local("x", 3, true), l}, 2), jump(l, 6)}));
    EXPECT_NE(shown().find("(4, 1): error 0132: Jump to 'goto for M bypasses initialization of x "
                           "in line 3'"),
              std::string::npos);
    // A label before the initialisation lies outside its scope.
    Node *k = label("K", 3);
    cg_block(block({block({k, local("y", 4, true)}, 2), jump(k, 6)}));
    EXPECT_EQ(shown(), "");
}

// The names are the message's arguments: a file name holding conversions is shown as it is.
TEST_F(BodyCheckTest, FileNamesAreArgumentsOfTheText) {
    Node *l = label("L", 5);
    cg_block(block({jump(l, 2), local("x", 3, true, file2), l}));
    EXPECT_NE(shown().find("bypasses initialization of `x' in line 3 (/src/inc%s%n.h)'"),
              std::string::npos);
}

TEST_F(BodyCheckTest, VariableLengthArraysAndVariablyModifiedTypedefs) {
    feature(32, true);
    Node *dim = CreateNode(N_DATUM);
    Node *vla = local("a", 3, false);
    setVarType(static_cast<SmallObject *>(Semantic(vla)),
               addArray(getFundamentalType(TP_INT), dim));
    Node *l = label("L", 5);
    cg_block(block({jump(l, 2), vla, l}));
    EXPECT_NE(shown().find("error 0132: Jump to 'L' in line 2 bypasses declaration of variable "
                           "length array `a' in line 3'"),
              std::string::npos);

    SmallObject *t = declare(ObTypedef, "T");
    Node *debug = stmt(N_EMPTY, 3);
    setTypedefDebugNode(t, debug);
    Node *array = stmt(N_ARRAY_DIMENSION, 3);
    Reserve(array) = t;
    Node *m = label("M", 5);
    cg_block(block({jump(m, 2), array, m}));
    EXPECT_NE(shown().find("error 0132: Jump to 'M' in line 2 bypasses variably modified type "
                           "definition `T' in line 3'"),
              std::string::npos);
}

TEST_F(BodyCheckTest, CompilerTemporariesStayOutOfTheModel) {
    Node *l = label("L", 5);
    cg_block(block({jump(l, 2), local("__tmp12", 3, true), l}));
    EXPECT_EQ(shown().find("0132"), std::string::npos);
    Node *m = label("M", 5);
    cg_block(block({jump(m, 2), local("__tmpx", 3, true), m}));
    EXPECT_NE(shown().find("`__tmpx'"), std::string::npos);
}

// A goto that leaves a block with a destructible local gets a RELEASE of the block's REGISTRY;
// a goto back to a label already met gets none.
TEST_F(BodyCheckTest, JumpsOutOfBlocksWithDestructibleLocals) {
    SmallObject *cls = makeClass("C");
    auto *repr = new (AllocTTT) ClassRepresentation();
    getClassLocals(cls)->repr = repr;
    scriptedDestructors[repr] = declare(ObFunMemb, "~C", getClassLocals(cls));
    Node *object = local("c", 3, false);
    setVarType(static_cast<SmallObject *>(Semantic(object)), getClassType(cls));

    Node *back = label("B", 2);
    Node *out = label("L", 8);
    Node *forward = jump(out, 4);
    Node *backward = jump(back, 5);
    Node *inner = block({object, forward, backward}, 2);
    cg_block(block({back, inner, out}));
    EXPECT_EQ(shown().find("0132"), std::string::npos);

    Node *registry = Down(inner);
    ASSERT_EQ(Type(registry), N_REGISTRY);
    ASSERT_EQ(Type(Up(forward)), N_RELEASE);
    EXPECT_EQ(Semantic(Up(forward)), registry);
    EXPECT_NE(Type(Up(backward)), N_RELEASE);
    Node *end = static_cast<Node *>(Semantic(inner));
    ASSERT_EQ(Type(Up(end)), N_RELEASE);
    EXPECT_EQ(Semantic(Up(end)), registry);
}

// An if statement ends the path only when both branches do.
TEST_F(BodyCheckTest, IfEndsThePathWhenBothBranchesDo) {
    auto path = [&](Node *thenPart, Node *elsePart) {
        Node *test = stmt(N_IF, 2);
        CreateTripletTree(test, CreateIntegerNode(1), thenPart, elsePart);
        cg_add_blockdelimeter();
        cg_block(block({test}));
        const int ends = last_node_return;
        cg_del_labels(StackModelTop);
        InitGenStackFrame();
        return ends;
    };
    EXPECT_EQ(path(block({stmt(N_RETURN, 3)}), nullptr), 0);
    EXPECT_EQ(path(block({stmt(N_RETURN, 3)}), block({stmt(N_PLUS, 4)})), 0);
    EXPECT_EQ(path(block({stmt(N_RETURN, 3)}), block({stmt(N_THROW, 4)})), 1);
    shown();
}

// A loop that its condition can end leaves the path open; one whose condition is a true literal
// does not.
TEST_F(BodyCheckTest, LoopsEndThePathOnlyWithATrueCondition) {
    auto path = [&](const char *condition) {
        Node *loop = stmt(N_WHILE, 2);
        Node *test = CreateNode(N_BOOL);
        Semantic(test) = const_cast<char *>(condition);
        CreateBinTree(loop, test, block({stmt(N_RETURN, 3)}, 2));
        cg_add_blockdelimeter();
        cg_block(block({loop}));
        const int ends = last_node_return;
        InitGenStackFrame();
        return ends;
    };
    EXPECT_EQ(path("0"), 0);
    EXPECT_EQ(path("1"), 1);
}

// A condition's (or for-init's) variable declared again in the controlled block's own scope;
// a nested block has a scope of its own.
TEST_F(BodyCheckTest, RedeclarationsOfConditionVariables) {
    check_redeclaration(block({local("i", 1, false)}), block({local("i", 2, false)}),
                        errorRedeclaredInFor);
    EXPECT_NE(shown().find("(2, 1): error 0615: Multiple declaration of 'i' in 'for' statement"),
              std::string::npos);
    check_redeclaration(local("j", 1, false), block({block({local("j", 3, false)}, 2)}),
                        errorRedeclaredInWhile);
    check_redeclaration(local("k", 1, false), block({local("m", 2, false)}), errorRedeclaredInIf);
    EXPECT_EQ(shown(), "");
}

TEST_F(BodyCheckTest, LabelNames) {
    EXPECT_EQ(cg_mkExternLabel("_f"), "_f");
    EXPECT_EQ(cg_mkExternLabel(nullptr), "L1");
    EXPECT_EQ(cg_ReserveNLab()->number, 2);
    EXPECT_EQ(cg_ReserveSLab(), "L3");
}

} // namespace
} // namespace testing
} // namespace QOR::FEC

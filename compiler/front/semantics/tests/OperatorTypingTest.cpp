// Tests of the built-in operator typing: the built-in candidates' signatures in trial mode (as a
// table), the diagnostics and tree changes of the real typing, the conditional operator, the
// operator nodes the parser builds and the resolution of class operands.

#include "compiler/base/kernel/Options.h"
#include "compiler/front/semantics/CheckTypes.h"
#include "compiler/front/semantics/ExpressionTyping.h"
#include "compiler/front/semantics/Overloading.h"
#include "compiler/front/semantics/ParserServices.h"
#include "compiler/front/semantics/Selectors.h"
#include "compiler/front/semantics/TemplatesInstances.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/front/semantics/tests/FakeConversions.h"
#include "compiler/front/semantics/tests/OverloadingFixture.h"
#include "compiler/tree/NodeOps.h"

namespace QOR::FEC {
// The default-constructor check of a function named as a value belongs to the class completion;
// the functions these tests name are no constructors, so it has nothing to check.
void CheckDefaultCtor(IRI::Node *, IRI::SmallObject *, bool) {}
} // namespace QOR::FEC

namespace QOR::FEC::testing {
namespace {

// The tests build operator nodes by hand, run one typing entry point on them and compare the
// resulting type, the rewritten tree and the diagnostics. candidate() asks Check_Types for a
// signature in trial mode, working from operand types alone. typed() runs the same function for
// real on a tree whose operands already have types, where it may convert operands, report errors
// or throw. The selector, comma and arrow fixtures further down derive from this class and add
// builders for their own tree shapes.
class OperatorTypingTest : public OverloadingTest {
protected:
    void SetUp() override {
        OverloadingTest::SetUp();
        // Several tests assert the exact number of recorded conversions, so entries left by an
        // earlier test would make those counts wrong.
        insertedConversions.clear();
    }

    TypeElem *ptr(TypeElem *t) { return addPtr(t); }

    // The built-in candidate of tag for the operand types: its function type, or null.
    TypeElem *candidate(NodeTag tag, TypeElem *a, TypeElem *b) {
        // The node gets no operands: in trial mode Check_Types judges the candidate from the types
        // passed to it, so the tag is what the node contributes.
        Node *op = CreateNode(tag);
        TypeElem *sig = nullptr;
        // The true argument selects the trial and the last one receives the signature. For two
        // short operands of '&' the call returns int and sets sig to a function type int(int,
        // int).
        TypeElem *r = Check_Types(op, a, b, nullptr, nullptr, true, &sig);
        // Null means there is no built-in candidate. Returning here keeps the check below from
        // reading a signature that was not set.
        if (r == nullptr)
            return nullptr;
        // The returned type and the signature's return type must agree, so callers can read the
        // result from the signature alone.
        EXPECT_EQ(getRetType(sig), r);
        return sig;
    }

    // An operator node over operand expressions of the types, all lvalues.
    Node *tree(NodeTag tag, Node *a, Node *b) {
        // The operator node needs a source position before it is typed, because diagnostics are
        // placed by it. insert_or_assign replaces an entry already held under the same node
        // pointer instead of keeping the old one.
        Node *op = CreateNode(tag);
        host.nodes.insert_or_assign(op, FTB::SourcePos(-1, 0, 0));
        // A null b builds a unary tree, so one helper serves both arities and the tables can leave
        // the second operand null.
        return b != nullptr ? CreateBinTree(op, a, b) : CreateUnTree(op, a);
    }

    // Types the node for real; the diagnostics shown, "typed" appended when it kept a type.
    std::string typed(Node *op) {
        // The operands are fetched before the call because their types are its arguments. They
        // must have a type already, as those built by expr() do; a node made with CreateNode has
        // to be given one by the test.
        Node *a = Operand(op, 0);
        Node *b = Operand(op, 1);
        // Typing abandons an expression by throwing a Btype. The catch then returns the
        // diagnostics without the "typed" mark, so a test tells an abandoned node from one that
        // was merely warned about by looking for that word.
        try {
            Check_Types(op, NType(a), b != nullptr ? NType(b) : nullptr, nullptr, nullptr, false,
                        nullptr);
        } catch (const Btype &) {
            return shown();
        }
        // A silent success therefore gives exactly "typed", and a success with a warning gives the
        // warning text followed by "typed". shown() hands over what was reported since its last
        // call, so one call's messages do not leak into the next.
        return shown() + "typed";
    }

    // A class that is declared but not completed: the forward mark makes its size unknown to the
    // pointer operators.
    SmallObject *incomplete(const char *name) {
        SmallObject *cls = makeClass(name);
        setClassForward(cls, 1);
        return cls;
    }
};

// Each row gives operand types and the expected signature, whose parameters are the types the
// operands would be converted to. For short * short both parameters are int. For int / double the
// left parameter stays int although the result is double, since operands are promoted one by one.
// For int* - const int* both become const int* and the result is the pointer difference type.
TEST_F(OperatorTypingTest, BuiltInCandidateSignatures) {
    TypeElem *i = t(TP_INT), *s = t(TP_SHORT), *d = t(TP_DOUBLE), *ll = t(TP_LLONG);
    TypeElem *b = t(TP_BOOL), *pi = ptr(i), *pc = ptr(t(TP_CHAR)), *pv = ptr(t(TP_VOID));
    TypeElem *cpi = ptr(addConst(i));
    struct Case {
        NodeTag tag;
        TypeElem *a, *b;
        TypeElem *result, *left, *right; // null result: no candidate
    } cases[] = {
        {N_MULT, s, s, i, i, i},
        {N_AND, s, s, i, i, i},
        {N_DIVIDE, i, d, d, i, d},
        {N_REST, d, i, nullptr, nullptr, nullptr},
        {N_LEFT_SHIFT, s, ll, i, i, ll},
        {N_LOG_AND, i, pi, b, b, b},
        {N_PLUS, i, pi, pi, ptrdiff_t_type, pi},
        {N_PLUS, pi, i, pi, pi, ptrdiff_t_type},
        {N_MINUS, pi, cpi, ptrdiff_t_type, cpi, cpi},
        {N_MINUS, pi, pc, nullptr, nullptr, nullptr},
        {N_LESS_THAN, pi, cpi, b, cpi, cpi},
        {N_EQ, pv, pi, b, pv, pv},
        {N_INDEX, i, pi, addRef(i), ptrdiff_t_type, pi},
        {N_INDEX, pi, i, addRef(i), pi, ptrdiff_t_type},
        {N_REST_ASSIGN, addRef(s), ll, addRef(s), addRef(s), ll},
        {N_MULT_ASSIGN, addRef(s), d, s, addRef(s), d},
        {N_QUESTION, i, i, nullptr, nullptr, nullptr},
    };
    // candidate() builds a new node for each row, so no row sees a tree changed by another.
    for (const Case &c : cases) {
        TypeElem *sig = candidate(c.tag, c.a, c.b);
        // The rows have no label of their own, so the operator's name is attached to the failures
        // reported below it.
        SCOPED_TRACE(NodeName(CreateNode(c.tag)));
        // Rows without a result stand for operands the operator does not take, such as double %
        // int or a difference of int* and char*. The signature must be null, and the parameter
        // checks are skipped because there is nothing to read.
        if (c.result == nullptr) {
            EXPECT_EQ(sig, nullptr);
            continue;
        }
        ASSERT_NE(sig, nullptr);
        EXPECT_EQ(getRetType(sig), c.result);
        EXPECT_EQ(getParamType(sig, 0), Btype(c.left));
        EXPECT_EQ(getParamType(sig, 1), Btype(c.right));
    }
    // Checked after all rows, the refused ones included: a trial that fails must leave no message
    // behind, because overload resolution may still choose another candidate.
    EXPECT_EQ(shown(), "") << "trial mode reports nothing";
    // A unary operator's signature has one parameter, so it is checked apart from the table, which
    // reads two. The short operand is promoted, giving int for '~'.
    TypeElem *unary = candidate(N_COMPLMNT, s, nullptr);
    ASSERT_NE(unary, nullptr);
    EXPECT_EQ(getNumPars(unary), 1);
    EXPECT_EQ(getRetType(unary), i);
}

// Adding to a pointer or subtracting two pointers needs the size of what they point to, which
// neither an incomplete class nor void has. The trial has to answer with null in silence, where
// the real typing would report an error.
TEST_F(OperatorTypingTest, IncompletePointeesOfferNoCandidateAndReportNothing) {
    SmallObject *cls = incomplete("Incomplete");
    TypeElem *p = ptr(getClassType(cls));
    EXPECT_EQ(candidate(N_PLUS, p, t(TP_INT)), nullptr);
    EXPECT_EQ(candidate(N_MINUS, p, p), nullptr);
    EXPECT_EQ(candidate(N_UNARY_MUL, p, nullptr), nullptr);
    EXPECT_EQ(candidate(N_PLUS, ptr(t(TP_VOID)), t(TP_INT)), nullptr);
    EXPECT_EQ(shown(), "");
}

// The same kinds of refusal as in the trial table, now in real typing, where each must report its
// message and abandon the node. In the pointer difference row the left operand points to int and
// the right to char, and the message names the right one first.
TEST_F(OperatorTypingTest, RejectionsAndTheirMessages) {
    TypeElem *i = t(TP_INT), *d = t(TP_DOUBLE), *pi = ptr(i);
    struct Case {
        NodeTag tag;
        TypeElem *a, *b;
        const char *message;
    } cases[] = {
        {N_REST, i, d, "0166: Cannot apply '%' operator for operands of types 'int' and 'double'"},
        {N_REST, d, d, "0167: Cannot apply '%' operator for operands of type 'double'"},
        {N_MINUS, pi, ptr(t(TP_CHAR)),
         "0172: Cannot apply binary '-' operator for pointers of "
         "different types 'char' and 'int'"},
        {N_NEGATION, t(TP_VOID), nullptr, "0165: Operand of unary '!' operator cannot be"},
        {N_MULT, pi, i, "0166: Cannot apply '*' operator"},
        {N_LESS_THAN, pi, ptr(t(TP_CHAR)), "0075: Cannot determine composite type"},
        {N_UNARY_MUL, i, nullptr,
         "0168: Cannot apply unary '*' operator for operand of type 'int'"},
    };
    for (const Case &c : cases) {
        // The operands are lvalues, so a row cannot fail for lack of one and each message is about
        // the types.
        Node *op = tree(c.tag, expr(c.a, true), c.b != nullptr ? expr(c.b, true) : nullptr);
        const std::string out = typed(op);
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
        EXPECT_EQ(out.find("typed"), std::string::npos) << out;
    }
}

// Equality with a pointer depends on the value of the integer operand and not just its type: 0 is
// a null pointer constant and 1 is not. That is why these operands are literals instead of expr()
// nodes, which carry only a type.
TEST_F(OperatorTypingTest, NullPointerConstantsInEquality) {
    TypeElem *pi = ptr(t(TP_INT));
    Node *zero = tree(N_EQ, expr(pi, true), literal("0"));
    EXPECT_EQ(typed(zero), "typed");
    EXPECT_EQ(NType(zero), t(TP_BOOL));
    EXPECT_EQ(NType(Operand(zero, 1)), pi) << "the literal is converted to the pointer type";
    Node *one = tree(N_EQ, expr(pi, true), literal("1"));
    const std::string out = typed(one);
    EXPECT_NE(out.find("0166: Cannot apply '==' operator for operands of types 'int *' and 'int'"),
              std::string::npos)
        << out;
}

TEST_F(OperatorTypingTest, RealTypingConvertsOperandsAndSetsTheNode) {
    TypeElem *s = t(TP_SHORT), *i = t(TP_INT), *ll = t(TP_LLONG);
    Node *a = expr(s, true), *b = expr(s, true);
    Node *op = tree(N_AND, a, b);
    EXPECT_EQ(typed(op), "typed");
    EXPECT_EQ(NType(op), i);
    // The operands are lvalues but the result of '&' is a computed value, so the node must not
    // inherit their lvalue flag.
    EXPECT_FALSE(L_Value(op));
    EXPECT_EQ(insertedConversions.size(), 2u) << "both operands become int";
    // A shift promotes its operands separately and does not bring them to a common type. Short <<
    // long long promotes the left to int and leaves the right as long long, and the result is int,
    // not long long.
    Node *shift = tree(N_LEFT_SHIFT, expr(s, true), expr(ll, true));
    EXPECT_EQ(typed(shift), "typed");
    EXPECT_EQ(NType(shift), i) << "a shift keeps the promoted left type";
    EXPECT_EQ(NType(Operand(shift, 1)), ll);
    // A comma expression has the right operand's type and lvalue-ness, nothing converted.
    insertedConversions.clear();
    // The left operand is an rvalue and the right an lvalue, and their types differ, so the
    // expected type and lvalue flag can come from the right operand alone.
    Node *comma = tree(N_COMMA, expr(s, false), expr(ll, true));
    EXPECT_EQ(typed(comma), "typed");
    EXPECT_EQ(NType(comma), ll);
    EXPECT_TRUE(L_Value(comma));
    EXPECT_TRUE(insertedConversions.empty());
    // A pointer step records the element size (one 32-bit unit for an int).
    Node *step = tree(N_PLUS, expr(ptr(i), true), expr(i, false));
    EXPECT_EQ(typed(step), "typed");
    EXPECT_EQ(intptr_t(ReserveOffset(step)), 1);
    EXPECT_EQ(NType(step), ptr(i));
}

TEST_F(OperatorTypingTest, SubscriptsAddressesAndMemberPointers) {
    TypeElem *i = t(TP_INT), *pi = ptr(i);
    Node *braced = CreateNode(N_AGGREGATE);
    NType(braced) = i; // typed, so that the operator does not type the list itself
    // i[p] is typed as p[i]: the operands change places in the tree.
    Node *index = expr(i, false), *pointer = expr(pi, false);
    // The node of the subscript stays the same object while its two operand cells are exchanged,
    // which the pointer comparisons below verify.
    Node *sub = tree(N_INDEX, index, pointer);
    EXPECT_EQ(typed(sub), "typed");
    EXPECT_EQ(Operand(sub, 0), pointer);
    EXPECT_EQ(Operand(sub, 1), index);
    EXPECT_EQ(NType(sub), addRef(i));
    EXPECT_TRUE(L_Value(sub));
    // These rows hold finished operand nodes instead of types, because what is refused depends on
    // the node: a braced list, or an rvalue under '&'.
    struct Case {
        NodeTag tag;
        Node *a, *b;
        const char *message;
    } cases[] = {
        {N_PLUS, expr(i, false), braced, "0145: Aggregate initializer for '' is not allowed"},
        {N_UNARY_MINUS, expr(pi, false), nullptr, "0168: Cannot apply unary '-' operator"},
        {N_DOT_STAR, expr(type(klass("K")), true), expr(i, false),
         "0256: Pointer to class member required"},
        {N_UNARY_AND, expr(i, false), nullptr, "0162: Operand is not an lvalue in unary '&'"},
    };
    for (const Case &c : cases) {
        // The braced list was made without a source position. The right operands get one here
        // before typing, and the null of a unary row is left out of the map.
        if (c.b != nullptr)
            host.nodes.insert_or_assign(c.b, FTB::SourcePos(-1, 0, 0));
        const std::string out = typed(tree(c.tag, c.a, c.b));
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
        EXPECT_EQ(out.find("typed"), std::string::npos) << out;
    }
    // The address of a register variable is only warned about outside the C dialect's rule.
    SmallObject *r = variable("r", nullptr, ST_REGISTER);
    Node *ref = CreateDataRefNode(r);
    host.nodes.insert_or_assign(ref, FTB::SourcePos(-1, 0, 0));
    // The reference is given its type and lvalue flag by hand. Without the flag, '&' would stop at
    // the "not an lvalue" error shown in the table above and not reach the storage class check.
    NType(ref) = i;
    L_Value(ref) = true;
    Node *address = tree(N_UNARY_AND, ref, nullptr);
    const std::string out = typed(address);
    EXPECT_NE(out.find("warning 0274"), std::string::npos) << out;
    EXPECT_NE(out.find("typed"), std::string::npos) << out;
    EXPECT_EQ(NType(address), pi);
}

TEST_F(OperatorTypingTest, IncrementsAndAssignments) {
    TypeElem *b = t(TP_BOOL), *i = t(TP_INT);
    // For a bool, decrement is an error and abandons the node, whereas increment is warned about
    // and keeps its type. The two have to be tested apart.
    EXPECT_NE(typed(tree(N_POST_DEC, expr(b, true), nullptr))
                  .find("0257: Cannot apply '--' operator for operand of type 'bool'"),
              std::string::npos);
    const std::string warned = typed(tree(N_PRE_INC, expr(b, true), nullptr));
    EXPECT_NE(warned.find("warning 0258"), std::string::npos) << warned;
    EXPECT_NE(warned.find("typed"), std::string::npos);
    EXPECT_NE(typed(tree(N_POST_INC, expr(i, false), nullptr))
                  .find("0149: Operand is not an lvalue in postfix '++' operator"),
              std::string::npos);
    // The enumeration has int as its underlying type, so it could be promoted like an integer;
    // '++' must refuse it all the same.
    SmallObject *e = named(ObEnum, "E");
    setEnumUnder(e, i);
    EXPECT_NE(typed(tree(N_PRE_INC, expr(createEnumType(e), true), nullptr)).find("0148"),
              std::string::npos)
        << "also an unscoped enumeration";
    // The left side is an lvalue but const, so the constness check is the one that fires. The next
    // assignment has a non-const rvalue on the left and draws a different error.
    const std::string constant = typed(tree(N_ASSIGN, expr(addConst(i), true), expr(i, false)));
    EXPECT_NE(constant.find("0110: Cannot assign a value to object of constant type 'int const '"),
              std::string::npos)
        << constant;
    EXPECT_NE(typed(tree(N_ASSIGN, expr(i, false), expr(i, false))).find("0169"),
              std::string::npos);
    Node *assign = tree(N_ASSIGN, expr(i, true), expr(t(TP_DOUBLE), false));
    EXPECT_EQ(typed(assign), "typed");
    EXPECT_TRUE(L_Value(assign));
    EXPECT_EQ(NType(Operand(assign, 1)), i) << "the double is converted to int";
    // A compound assignment has two types. For short %= long the node's type is short&, the object
    // assigned to, while the remainder is computed in long. The latter is kept in the node's
    // reserve word, because the tree has no separate node for the computation.
    Node *mod = tree(N_REST_ASSIGN, expr(t(TP_SHORT), true), expr(t(TP_LONG), false));
    EXPECT_EQ(typed(mod), "typed");
    EXPECT_EQ(NType(mod), addRef(t(TP_SHORT)));
    EXPECT_EQ(static_cast<TypeElem *>(Reserve(mod)), t(TP_LONG)) << "the computation type";
}

// The dialects that compute with void and function pointers as with char pointers (82), that
// let a difference of unrelated pointers through with a warning (80) and that make the address
// of a register variable an error (48).
TEST_F(OperatorTypingTest, PointerOperatorsUnderTheirDialectFeatures) {
    TypeElem *i = t(TP_INT), *vp = ptr(t(TP_VOID)), *pi = ptr(i), *pc = ptr(t(TP_CHAR));
    SmallObject *r = variable("r", nullptr, ST_REGISTER);
    // Most features are tried both on and off over the same operands, so a pair of rows shows what
    // the feature changes: under 80 the difference of int* and char* is typed with a warning,
    // without it the same code is an error and is abandoned.
    struct Case {
        int feature;
        bool on;
        NodeTag tag;
        TypeElem *a, *b;  // b null: r's address
        TypeElem *result; // null: abandoned
        const char *message;
        intptr_t offset;
    } cases[] = {
        {82, true, N_PLUS, vp, i, vp, "", 1},
        {82, false, N_PLUS, vp, i, nullptr, "error 0249: Storage size of 'void' is unknown", 0},
        {82, true, N_MINUS, vp, vp, ptrdiff_t_type, "", 1},
        {82, true, N_UNARY_MUL, vp, nullptr, addRef(t(TP_VOID)), "warning 0165", 0},
        {82, false, N_UNARY_MUL, vp, nullptr, nullptr, "error 0165", 0},
        {80, true, N_MINUS, pi, pc, ptrdiff_t_type, "warning 0172", 1},
        {80, false, N_MINUS, pi, pc, nullptr, "error 0172", 0},
        {48, true, N_UNARY_AND, i, nullptr, pi, "error 0274", 0},
        {48, false, N_UNARY_AND, i, nullptr, pi, "warning 0274", 0},
    };
    for (const Case &c : cases) {
        // The row sets only its own feature and the others stay as earlier rows left them. In the
        // table the last row for each feature turns it off, so the next feature's rows do not run
        // under it.
        feature(c.feature, c.on);
        Node *a = nullptr;
        // The storage class is known from the variable, so this operand has to be a reference to
        // r, typed and marked as an lvalue by hand. The other rows need only a typed expression.
        if (c.tag == N_UNARY_AND) {
            a = CreateDataRefNode(r);
            host.nodes.insert_or_assign(a, FTB::SourcePos(-1, 0, 0));
            NType(a) = i;
            L_Value(a) = true;
        } else {
            a = expr(c.a, false);
        }
        Node *op = tree(c.tag, a, c.b != nullptr ? expr(c.b, false) : nullptr);
        const std::string out = typed(op);
        const std::string label =
            std::to_string(c.feature) + (c.on ? " on " : " off ") + NodeName(op) + " " + out;
        // An empty message is found at position 0 of any output, so for such rows the type and
        // offset checks below carry the test.
        EXPECT_NE(out.find(c.message), std::string::npos) << label;
        if (c.result == nullptr) {
            EXPECT_EQ(out.find("typed"), std::string::npos) << label;
            continue;
        }
        EXPECT_NE(out.find("typed"), std::string::npos) << label;
        EXPECT_EQ(NType(op), c.result) << label;
        // Zero marks a row with no recorded step to compare. The others expect 1, including void*
        // + int under feature 82, where void counts as an element of one unit.
        if (c.offset != 0) {
            EXPECT_EQ(intptr_t(ReserveOffset(op)), c.offset) << label;
        }
    }
}

TEST_F(OperatorTypingTest, EnumerationAssignmentUnderTheOldStyleOption) {
    SmallObject *e = named(ObEnum, "E");
    setEnumUnder(e, t(TP_INT));
    TypeElem *et = createEnumType(e);
    // The whole output is compared, which checks two things at once: the wording, and that no
    // "typed" follows, so the assignment was abandoned.
    const std::string out = typed(tree(N_ASSIGN, expr(et, true), expr(t(TP_INT), false)));
    EXPECT_EQ(out, "command line: error 0046: C style - 'int' cannot be converted to 'enum E'\n");
    // As a warning the conversion is made and the assignment stays typed.
    optSetOldStyle(true);
    Node *assign = tree(N_ASSIGN, expr(et, true), expr(t(TP_INT), false));
    const std::string lenient = typed(assign);
    // The option is set through a free function and the fixtures here do not restore it, so it is
    // switched back right after the typing, before anything else can run under it.
    optSetOldStyle(false);
    EXPECT_NE(lenient.find("warning 0046"), std::string::npos) << lenient;
    EXPECT_NE(lenient.find("typed"), std::string::npos) << lenient;
    EXPECT_EQ(NType(assign), et);
    EXPECT_EQ(NType(Operand(assign, 1)), et);
}

// The table compares ProcessQuest's trial signature. For short and long the result is long, yet
// the second parameter is int, the promoted short, and not long. Two shorts stay short, since
// equal types need no conversion. For int* and const int* the result is the more const pointer,
// and each parameter keeps its own type.
TEST_F(OperatorTypingTest, ConditionalOperator) {
    TypeElem *s = t(TP_SHORT), *l = t(TP_LONG), *i = t(TP_INT);
    struct Case {
        TypeElem *a, *b, *result, *second, *third;
    } cases[] = {
        {s, l, l, i, l},
        {s, s, s, s, s},
        {ptr(i), ptr(addConst(i)), ptr(addConst(i)), ptr(i), ptr(addConst(i))},
    };
    for (const Case &c : cases) {
        Node *q = CreateNode(N_QUESTION);
        // The operand types are passed by address, so the call is free to change them. It gets
        // copies, and the row keeps the original values.
        TypeElem *a = c.a, *b = c.b, *sig = nullptr;
        TypeElem *r = ProcessQuest(q, t(TP_BOOL), &a, &b, nullptr, nullptr, true, &sig, nullptr);
        ASSERT_EQ(r, c.result);
        EXPECT_EQ(getParamType(sig, 0), Btype(t(TP_BOOL)));
        EXPECT_EQ(getParamType(sig, 1), Btype(c.second));
        EXPECT_EQ(getParamType(sig, 2), Btype(c.third));
    }
    // Two int lvalues give an int lvalue; int and void give no type and ask for error 112.
    Node *q = tree(N_QUESTION, expr(t(TP_BOOL), false), nullptr);
    Node *e1 = expr(i, true), *e2 = expr(i, true);
    TypeElem *a = i, *b = i;
    // With two lvalues of the same type the result is again an lvalue, expressed both by the
    // reference type int& and by the flag on the node.
    EXPECT_EQ(ProcessQuest(q, t(TP_BOOL), &a, &b, e1, e2, false, nullptr, nullptr), addRef(i));
    EXPECT_TRUE(L_Value(q));
    // The last argument lets the function ask the caller for the error instead of reporting it
    // itself. It starts out false, so a true afterwards must have been set by the call.
    bool flag = false;
    TypeElem *v = t(TP_VOID);
    EXPECT_EQ(ProcessQuest(q, t(TP_BOOL), &a, &v, nullptr, nullptr, true, nullptr, &flag), nullptr);
    EXPECT_TRUE(flag);
    // A trial never converts the condition.
    insertedConversions.clear();
    // The condition is an int, which real typing would have to convert to bool. The absence of a
    // recorded conversion therefore shows that the trial left it alone.
    Node *cond = expr(i, false);
    Node *q2 = tree(N_QUESTION, cond, nullptr);
    // The earlier calls received the addresses of these variables and may have changed them, so
    // both are set to int again.
    a = b = i;
    ProcessQuest(q2, i, &a, &b, nullptr, nullptr, true, nullptr, nullptr);
    EXPECT_TRUE(insertedConversions.empty());
}

TEST_F(OperatorTypingTest, IncompatibleConditionalReportsOnlyItsOwnError) {
    Node *q = CreateNode(N_QUESTION);
    host.nodes.insert_or_assign(q, FTB::SourcePos(-1, 0, 0));
    // Here the condition and both alternatives are in the tree, since OverloadedQuestOperator is
    // given only the node and must read the operands from it.
    CreateTripletTree(q, expr(t(TP_BOOL), false), expr(t(TP_INT), false),
                      expr(ptr(t(TP_VOID)), false));
    EXPECT_THROW(OverloadedQuestOperator(q), Btype);
    const std::string out = shown();
    EXPECT_NE(out.find("0106: Incompatible types 'int' and 'void *' in ?: operator"),
              std::string::npos)
        << out;
    // One mistake must give one message: the failed search for an operator is not reported on top
    // of the incompatible types.
    EXPECT_EQ(out.find("0768"), std::string::npos);
}

TEST_F(OperatorTypingTest, OperatorTreesRecordVisibleOperatorFunctions) {
    SmallObject *cls = klass("C");
    TypeElem *ct = type(cls);
    // The function has to be declared before the node is built, because CreateOpBinTree records
    // the operators visible at that moment.
    SmallObject *plus = function("operator +", fn(ct, {ct, ct}));
    (void)plus;
    Node *a = expr(ct, true), *b = expr(ct, true);
    Node *op = CreateOpBinTree(CreateNode(N_PLUS), a, b);
    EXPECT_EQ(State(op), NS_PTR_TO_TREE);
    ASSERT_NE(Semantic(op), nullptr) << "the global operator + was found";
    // C++ allows operator = only as a member, so a search among non-member functions has nothing
    // to look for and the semantic word stays null.
    Node *assign = CreateOpBinTree(CreateNode(N_ASSIGN), expr(ct, true), expr(ct, true));
    EXPECT_EQ(Semantic(assign), nullptr) << "= looks up no non-member function";
    // No operator ! is declared, so no set is recorded, but the node's state is the same as for
    // '+'. The state tells how the node was built and not whether functions were found.
    Node *neg = CreateOpUnTree(CreateNode(N_NEGATION), expr(t(TP_INT), false));
    EXPECT_EQ(Semantic(neg), nullptr);
    EXPECT_EQ(State(neg), NS_PTR_TO_TREE);
    // Prefix and postfix forms share one operator name. A tag that is no operator, such as a data
    // reference, has none and gives null.
    EXPECT_EQ(OperatorName(N_POST_INC), NameIncrement);
    EXPECT_EQ(OperatorName(N_QUESTION), NameQuest);
    EXPECT_EQ(OperatorName(N_DATA_REF), nullptr);
}

TEST_F(OperatorTypingTest, FundamentalOperandsNeverReachResolution) {
    Node *op = tree(N_PLUS, expr(t(TP_INT), false), expr(t(TP_INT), false));
    // Any non-null value will do as the recorded set here. C++ overloads operators only for class
    // and enumeration operands, so for int + int the set must be cleared without being used.
    Semantic(op) = op;
    EXPECT_EQ(OverloadedOperator(N_PLUS, t(TP_INT), t(TP_INT), op, nullptr), nullptr);
    EXPECT_EQ(Semantic(op), nullptr) << "the parse-time set is dropped";
    EXPECT_EQ(shown(), "");
}

TEST_F(OperatorTypingTest, MemberSelectionOfANonClass) {
    Node *sel = CreateNode(N_DIR_PTR);
    host.nodes.insert_or_assign(sel, FTB::SourcePos(-1, 0, 0));
    Node *member = CreateNode(N_MEMBER);
    Semantic(member) = find_in_hash("m", true);
    // A selector has three cells: the object, the qualifier, which is null when none was written,
    // and the member. The member here is still a bare name, and the object's type is refused
    // before that name matters.
    CreateTripletTree(sel, expr(t(TP_INT), true), nullptr, member);
    EXPECT_THROW(ProcessSelector(sel, t(TP_INT)), Btype);
    EXPECT_NE(shown().find("0195: Class required on left side of '.' or '.*' operator"),
              std::string::npos);
}

// A selector object.member (or ->) over an object expression of the type.
class MemberSelectionTest : public OperatorTypingTest {
protected:
    // Builds object.name or pointer->name as it stands before member lookup: the qualifier cell is
    // empty and the member node holds just the interned name. Tests that need a qualifier link it
    // into the middle cell afterwards.
    Node *select(NodeTag tag, TypeElem *objectType, bool lvalue, const char *name) {
        Node *sel = CreateNode(tag);
        host.nodes.insert_or_assign(sel, FTB::SourcePos(-1, 0, 0));
        Node *m = CreateNode(N_MEMBER);
        host.nodes.insert_or_assign(m, FTB::SourcePos(-1, 0, 0));
        Semantic(m) = find_in_hash(name, true);
        CreateTripletTree(sel, expr(objectType, lvalue), nullptr, m);
        return sel;
    }
};

// D derives from B and adds its own data, static and enumerator-like names, so one object
// expression reaches members that differ in owner and storage. The checks go through direct
// members, base members, static members and the arrow form in turn.
TEST_F(MemberSelectionTest, DataStaticAndEnumeratorMembers) {
    SmallObject *base = makeClass("B");
    member(base, "b");
    SmallObject *derived = makeClass("D");
    addBase(derived, base);
    member(derived, "m");
    SmallObject *s = declare(ObVar, "s", getClassLocals(derived));
    setVarStorage(s, ST_STATIC);
    setVarType(s, t(TP_LONG));
    setVarMembOwner(member(derived, "k"), derived);
    TypeElem *dt = getClassType(derived);

    Node *m = select(N_DIR_PTR, addConst(dt), true, "m");
    EXPECT_EQ(ProcessSelector(m, NType(Operand(m, 0))), addConst(t(TP_INT)))
        << "a member of a const object is const";
    EXPECT_TRUE(L_Value(m));
    // Processing replaces the bare name in the third cell with a reference to the member found, so
    // later passes need no lookup.
    EXPECT_EQ(Type(Operand(m, 2)), N_DATA_REF);

    insertedConversions.clear();
    Node *b = select(N_DIR_PTR, dt, true, "b");
    EXPECT_EQ(ProcessSelector(b, dt), t(TP_INT));
    // The member b belongs to B, so the D object is first converted to B&. A reference is the
    // target because the object's identity and lvalue nature must survive the conversion.
    ASSERT_EQ(insertedConversions.size(), 1u) << "the object is converted to the base";
    EXPECT_EQ(insertedConversions[0].second, addRef(getClassType(base)));

    // The object is const and an rvalue, and neither may affect a static member, which is not part
    // of the object: its type remains plain long.
    Node *st = select(N_DIR_PTR, addConst(dt), false, "s");
    EXPECT_EQ(ProcessSelector(st, addConst(dt)), t(TP_LONG)) << "the declared type";
    EXPECT_TRUE(L_Value(st)) << "an lvalue even through an rvalue object";

    // The pointer is an rvalue, but what it points to is an lvalue, so the selected member is one
    // too.
    Node *arrow = select(N_INDR_PTR, ptr(dt), false, "m");
    EXPECT_EQ(ProcessSelector(arrow, ptr(dt)), t(TP_INT));
    EXPECT_TRUE(L_Value(arrow));
    EXPECT_EQ(shown(), "");

    // The class has no operator ->, so an arrow applied to the object itself has no pointer to
    // follow.
    EXPECT_THROW(ProcessSelector(select(N_INDR_PTR, dt, true, "m"), dt), Btype);
    EXPECT_NE(shown().find("0196: Pointer to class required"), std::string::npos);
}

// object.B::x, where the object's class has an x of its own: the member is the base's, and the
// selector is processed once its parts are, the qualifier among them (a statement around it is
// typed no further than an unprocessed operand).
TEST_F(MemberSelectionTest, AQualifiedDataMemberIsProcessed) {
    SmallObject *base = makeClass("B");
    SmallObject *inBase = member(base, "x");
    SmallObject *derived = makeClass("D");
    addBase(derived, base);
    member(derived, "x");
    TypeElem *dt = getClassType(derived);
    Node *sel = CreateNode(N_DIR_PTR);
    Node *name = CreateNode(N_MEMBER);
    Semantic(name) = find_in_hash("x", true);
    Node *object = expr(dt, true);
    // A selector counts as processed only if its parts do. The object is marked beforehand, so the
    // remaining marks must come from ProcessSelector itself, the qualifier's being the one easily
    // forgotten.
    TreeProcessed(object) = true;
    Node *qualifier = CreateDataRefNode(base);
    for (Node *n : {sel, name, qualifier})
        host.nodes.insert_or_assign(n, FTB::SourcePos(-1, 0, 0));
    CreateTripletTree(sel, object, qualifier, name);
    EXPECT_EQ(ProcessSelector(sel, dt), t(TP_INT));
    // Both classes have an x of type int, so the type cannot tell them apart. The member node must
    // point to the base's x.
    EXPECT_EQ(Semantic(Operand(sel, 2)), inBase);
    EXPECT_TRUE(TreeProcessed(qualifier));
    EXPECT_TRUE(TreeProcessed(sel));
    EXPECT_EQ(shown(), "");
}

TEST_F(MemberSelectionTest, AnonymousUnionMembersAreReachedThroughTheirUnion) {
    SmallObject *outer = makeClass("S");
    SmallObject *un = makeClass("U"); // the anonymous union's class
    SmallObject *a = member(un, "a");
    // The union's storage is a hidden data member of S. The alias declared next gives S a name "a"
    // that pairs this hidden object with the union's own member, and lookup in S finds the alias.
    SmallObject *object = declare(ObVarMemb, "__u", getClassLocals(outer));
    setVarMembOwner(object, outer);
    setVarMembType(object, getClassType(un));
    SmallObject *alias = declare(ObMou, "a", getClassLocals(outer));
    setMouObject(alias, object);
    setMouMember(alias, a);
    setMouOwner(alias, outer);
    TypeElem *st = getClassType(outer);
    struct Case {
        NodeTag tag;
        TypeElem *objectType;
        TypeElem *result;
    } cases[] = {
        {N_DIR_PTR, addConst(st), addConst(t(TP_INT))},
        {N_INDR_PTR, ptr(st), t(TP_INT)},
    };
    // Each row starts from a new selector because processing rebuilds it into two nested ones. The
    // const of the object must pass through both steps, so a const S gives const int.
    for (const Case &c : cases) {
        Node *sel = select(c.tag, c.objectType, true, "a");
        EXPECT_EQ(ProcessSelector(sel, c.objectType), c.result);
        EXPECT_TRUE(L_Value(sel));
        // object.a is spelled out as (object.__u).a, or (pointer->__u).a.
        EXPECT_EQ(Type(sel), N_DIR_PTR);
        EXPECT_EQ(Semantic(Operand(sel, 2)), a);
        Node *inner = Operand(sel, 0);
        ASSERT_NE(inner, nullptr);
        // The inner selector keeps the operator as written, while the outer one is a dot even for
        // an arrow: pointer->__u already names an object, not a pointer.
        EXPECT_EQ(Type(inner), c.tag);
        EXPECT_EQ(Semantic(Operand(inner, 2)), object);
    }
    EXPECT_EQ(shown(), "");
}

TEST_F(MemberSelectionTest, AnotherClasssDestructorOnlyForAQualifiedBase) {
    SmallObject *base = klass("B");
    SmallObject *dtor = method(base, "~B", 2, fn(t(TP_VOID), {}));
    SmallObject *derived = klass("D");
    addBase(derived, base);
    SmallObject *other = klass("O");
    // object.Q::~B() called, with a qualifier naming Q or none.
    auto call = [&](SmallObject *objectClass, SmallObject *qualifier) {
        Node *sel = CreateNode(N_DIR_PTR);
        host.nodes.insert_or_assign(sel, FTB::SourcePos(-1, 0, 0));
        Node *ref = CreateDataRefNode(dtor);
        host.nodes.insert_or_assign(ref, FTB::SourcePos(-1, 0, 0));
        CreateTripletTree(sel, expr(type(objectClass), true),
                          qualifier != nullptr ? CreateDataRefNode(qualifier) : nullptr, ref);
        CreateUnTree(CreateNode(N_FUN_CALL), sel);
        return sel;
    };
    EXPECT_NE(ProcessSelector(call(derived, base), type(derived)), nullptr);
    std::string out = shown();
    EXPECT_NE(out.find("warning 0377: Explicit call for base class destructor"), std::string::npos)
        << out;
    // Without a qualifier the destructor must be that of the object's own class. With one it must
    // still belong to a base of it, which B is not for O. Both failures are gathered before the
    // output is read.
    EXPECT_THROW(ProcessSelector(call(derived, nullptr), type(derived)), Btype);
    EXPECT_THROW(ProcessSelector(call(other, base), type(other)), Btype);
    out = shown();
    EXPECT_NE(out.find("0214: Destructor name must match the class name"), std::string::npos)
        << out;
    // The earlier shown() took away the warning of the accepted call, so its absence here means
    // that the refused calls did not give it as well.
    EXPECT_EQ(out.find("0377"), std::string::npos) << out;
    EXPECT_NE(ProcessSelector(call(base, nullptr), type(base)), nullptr) << "its own destructor";
    EXPECT_EQ(shown(), "");
}

TEST_F(MemberSelectionTest, CalledMemberFunctionsBecomeTheCallee) {
    SmallObject *base = klass("B");
    SmallObject *f = method(base, "f", 0, fn(t(TP_LONG), {}));
    conversion(base, t(TP_INT));
    SmallObject *derived = klass("D");
    addBase(derived, base);
    // object.<member>() with the member node and the qualifier given.
    auto call = [&](Node *member, Node *qualifier, Node *&object) {
        Node *sel = CreateNode(N_DIR_PTR);
        host.nodes.insert_or_assign(sel, FTB::SourcePos(-1, 0, 0));
        host.nodes.insert_or_assign(member, FTB::SourcePos(-1, 0, 0));
        object = expr(type(derived), true);
        CreateTripletTree(sel, object, qualifier, member);
        Node *c = CreateUnTree(CreateNode(N_FUN_CALL), sel);
        return c;
    };
    Node *object = nullptr;
    // A conversion function's name waits for the call, with the class it is looked for in.
    Node *conv = CreateNode(N_MEMBER_CONV);
    Semantic(conv) = t(TP_INT);
    Node *c1 = call(conv, nullptr, object);
    Node *sel = Operand(c1, 0);
    // Null here is not an error: the conversion function has not been chosen yet, so the selector
    // has no type to give.
    EXPECT_EQ(ProcessSelector(sel, type(derived)), nullptr);
    // The callee is read from the call again, since processing may have put another node in that
    // place.
    sel = Operand(c1, 0);
    EXPECT_EQ(Type(sel), N_MEMBER_CONV);
    EXPECT_EQ(Reserve(sel), derived);
    EXPECT_EQ(Semantic(sel), t(TP_INT));
    EXPECT_EQ(Semantic(c1), object);
    // object.B::f(): the qualified name of the function, the object in the call.
    Node *named = CreateNode(N_MEMBER);
    Semantic(named) = find_in_hash("f", true);
    Node *c2 = call(named, CreateDataRefNode(base), object);
    // The selector gives the function's own type. Its tree becomes a qualified name with an empty
    // first cell, then the class B, then f, and the object moves to the call's semantic word.
    EXPECT_EQ(ProcessSelector(Operand(c2, 0), type(derived)), getType(f));
    sel = Operand(c2, 0);
    EXPECT_EQ(Type(sel), N_QUAL_NAME);
    EXPECT_EQ(Operand(sel, 0), nullptr);
    EXPECT_EQ(Semantic(Operand(sel, 1)), base);
    EXPECT_EQ(Semantic(Operand(sel, 2)), f);
    EXPECT_EQ(Semantic(c2), object);
    EXPECT_EQ(shown(), "");
}

// &object.f, &object.sf and their qualified forms &object.B::f: the selector becomes the name of
// the function, whose address is taken as of &f or &B::f. A non-static member function named
// without a qualifier is the nonstandard form (688) outside the dialect of feature 110.
TEST_F(MemberSelectionTest, AddressesOfSelectedMemberFunctions) {
    SmallObject *base = klass("B");
    SmallObject *f = method(base, "f", 0, fn(t(TP_LONG), {}));
    SmallObject *sf = method(base, "sf", 0, fn(t(TP_INT), {t(TP_INT)}));
    setStorage(sf, ST_STATIC);
    SmallObject *derived = klass("D");
    derive(derived, base);
    // The pointer to member belongs to B, where f is declared, although the object is a D. The
    // static function has no object, so its address is an ordinary function pointer.
    TypeElem *pmf = addPtrMemb(Btype(getType(f)), base, nullptr);
    TypeElem *psf = addPtr(getType(sf));
    struct Case {
        const char *name;
        bool qualified;
        bool feature110;
        TypeElem *result;
        NodeTag operand;
        const char *message;
    } cases[] = {
        {"f", false, false, pmf, N_DATA_REF, "error 0688: Nonstandard form for taking the address"},
        {"f", false, true, pmf, N_DATA_REF, ""},
        {"sf", false, false, psf, N_DATA_REF, ""},
        {"f", true, false, pmf, N_QUAL_NAME, ""},
        {"sf", true, false, psf, N_DATA_REF, ""},
    };
    for (const Case &c : cases) {
        feature(110, c.feature110);
        Node *sel = select(N_DIR_PTR, type(derived), true, c.name);
        if (c.qualified) {
            Node *q = CreateDataRefNode(base);
            // The qualifier is linked in both directions, down from the cell and up from the node,
            // because tree walks use both.
            Down(Right(Right(sel))) = q;
            Up(q) = Right(Right(sel));
        }
        Node *address = tree(N_UNARY_AND, sel, nullptr);
        TypeElem *result = nullptr;
        std::string out;
        try {
            result = Tree_Type(address, false);
        } catch (const Btype &) {
            out = "abandoned ";
        }
        out += shown();
        // The unqualified form still has the expected type after error 688, so that error is
        // reported without abandoning the expression.
        EXPECT_EQ(result, c.result) << c.name << " " << out;
        EXPECT_EQ(NType(address), c.result) << c.name;
        EXPECT_FALSE(L_Value(address)) << c.name;
        Node *operand = Operand(address, 0);
        ASSERT_EQ(operand, sel) << "the selector's node stands for the function's name";
        EXPECT_EQ(Type(operand), c.operand) << c.name;
        if (*c.message == 0) {
            EXPECT_EQ(out, "") << c.name;
        } else {
            EXPECT_NE(out.find(c.message), std::string::npos) << c.name << " " << out;
        }
        // Taking the address is a legitimate use without a call, so the "must be called" error
        // must not appear in any row.
        EXPECT_EQ(out.find("0265"), std::string::npos) << c.name << " " << out;
    }
}

// object.f not called and not under &: alone it must be called (265), except inside the
// unevaluated context of level 3; as an operand it is the nonstandard address form (688), or under
// the dialect of feature 110 its address; under the dialect of feature 165 it is a closure.
TEST_F(MemberSelectionTest, MemberFunctionsNamedWithoutACall) {
    SmallObject *cls = klass("C");
    SmallObject *f = method(cls, "f", 0, fn(t(TP_LONG), {}));
    TypeElem *pmf = addPtrMemb(Btype(getType(f)), cls, nullptr);
    TypeElem *closure = addClos(getType(f));
    // Where the name of the function stands: alone, alone in an unevaluated context, under '&', or
    // as the right side of an assignment. The context decides which rule applies to the same
    // selector.
    enum Form { Alone, Unevaluated, Address, AssignedTo };
    struct Case {
        Form form;
        int feature; // 0, 110 or 165
        TypeElem *result;
        const char *message;
    } cases[] = {
        {Alone, 0, nullptr, "error 0265: Member function must be called"},
        {Unevaluated, 0, getType(f), ""},
        {Alone, 165, closure, ""},
        {Address, 165, closure, ""},
        {AssignedTo, 0, pmf, "error 0688: Nonstandard form"},
        {AssignedTo, 110, pmf, ""},
    };
    for (const Case &c : cases) {
        const std::string label = std::to_string(int(c.form)) + "/" + std::to_string(c.feature);
        // Both features are set for each row, so at most one is on and nothing is carried over
        // from the row before.
        feature(110, c.feature == 110);
        feature(165, c.feature == 165);
        Node *sel = select(N_DIR_PTR, type(cls), true, "f");
        Node *top = sel;
        if (c.form == Address)
            top = tree(N_UNARY_AND, sel, nullptr);
        if (c.form == AssignedTo)
            top = tree(N_ASSIGN, expr(pmf, true), sel);
        TypeElem *result = nullptr;
        std::string out;
        try {
            // The sentinel sets the level for this block and restores it on leaving, also when
            // Tree_Type throws, so the next row does not inherit level 3.
            GlobVarSentinel<uneval, &unevaluatedContext> level(c.form == Unevaluated ? 3 : 0);
            result = Tree_Type(top, false);
        } catch (const Btype &) {
            out = "abandoned ";
        }
        out += shown();
        if (*c.message == 0) {
            EXPECT_EQ(out, "") << label;
        } else {
            EXPECT_NE(out.find(c.message), std::string::npos) << label << " " << out;
        }
        if (c.form == AssignedTo) {
            // The right operand: its address under feature 110, else the qualified name.
            Node *right = Operand(top, 1);
            // The selector is rewritten in place, so the assignment's right operand is the same
            // node with a new kind.
            EXPECT_EQ(right, sel) << label;
            EXPECT_EQ(Type(right), c.feature == 110 ? N_UNARY_AND : N_QUAL_NAME) << label;
            EXPECT_EQ(NType(right), c.result) << label;
            EXPECT_EQ(result, pmf) << label;
            EXPECT_TRUE(L_Value(top)) << label;
        } else {
            EXPECT_EQ(result, c.result) << label;
        }
    }
}

// A member function named with explicit template arguments (an INCOMPLFUN member) becomes the
// callee with its arguments, also after a qualifier, and also when the arguments come from a
// template-id type. Instantiating a static member of a class template waits for the templates.
TEST_F(MemberSelectionTest, TemplateIdsAndStaticMembersOfClassTemplates) {
    SmallObject *base = klass("B");
    SmallObject *f = method(base, "f", 0, fn(t(TP_LONG), {}));
    SmallObject *derived = klass("D");
    derive(derived, base);
    for (bool qualified : {false, true}) {
        Node *arguments = literal("1");
        // The member node carries the function in its semantic word, the template arguments in its
        // reserve word and a reference to the function as its operand. All three have to survive
        // the rewriting.
        Node *named = CreateNode(N_INCOMPLFUN);
        Semantic(named) = f;
        Reserve(named) = arguments;
        CreateUnTree(named, CreateDataRefNode(f));
        Node *sel = CreateNode(N_DIR_PTR);
        host.nodes.insert_or_assign(sel, FTB::SourcePos(-1, 0, 0));
        host.nodes.insert_or_assign(named, FTB::SourcePos(-1, 0, 0));
        Node *object = expr(type(derived), true);
        CreateTripletTree(sel, object, qualified ? CreateDataRefNode(base) : nullptr, named);
        Node *call = CreateUnTree(CreateNode(N_FUN_CALL), sel);
        ProcessSelector(sel, type(derived));
        EXPECT_EQ(Operand(call, 0), sel);
        EXPECT_EQ(Semantic(call), object) << "the object goes with the call";
        // Without a qualifier the selector node itself takes over the template-id, so the
        // arguments are looked for in sel. With a qualifier sel becomes the qualified name, and
        // the template-id remains as its third cell.
        Node *templateId = qualified ? Operand(sel, 2) : sel;
        EXPECT_EQ(Type(sel), qualified ? N_QUAL_NAME : N_INCOMPLFUN);
        if (qualified) {
            EXPECT_EQ(templateId, named);
        }
        EXPECT_EQ(Type(templateId), N_INCOMPLFUN);
        EXPECT_EQ(Reserve(templateId), arguments);
        ASSERT_NE(Operand(templateId, 0), nullptr);
        EXPECT_EQ(Semantic(Operand(templateId, 0)), f);
    }
    EXPECT_EQ(shown(), "");

    // obj.f<...> spelled as a template-id type: its arguments are built from the type, and the
    // member becomes the callee with them.
    Node *sel = CreateNode(N_DIR_PTR);
    host.nodes.insert_or_assign(sel, FTB::SourcePos(-1, 0, 0));
    Node *id = CreateNode(N_INCOMPLETE);
    host.nodes.insert_or_assign(id, FTB::SourcePos(-1, 0, 0));
    // The type names f with zero arguments. It is enough to show that the name is looked up in the
    // object's class and that the node turns into the resolved form.
    Semantic(id) = getInstIdType(find_in_hash("f", true), 0, nullptr);
    CreateTripletTree(sel, expr(type(derived), true), nullptr, id);
    CreateUnTree(CreateNode(N_FUN_CALL), sel);
    ProcessSelector(sel, type(derived));
    EXPECT_EQ(Type(id), N_INCOMPLFUN);
    EXPECT_EQ(Semantic(id), f);

    // A static member of a class made from a template whose record pairs it with no template
    // member has nothing to be defined from: it is used as declared, and so is a defined one.
    SmallObject *inst = klass("T<int>");
    SmallObject *record = declare(ObTemplInst, "T<int> info");
    CreateMatches(record);
    setClassTmplInfo(inst, record);
    SmallObject *s = declare(ObVar, "s", getClassLocals(inst));
    setVarStorage(s, ST_STATIC);
    setVarType(s, t(TP_LONG));
    EXPECT_EQ(ProcessSelector(select(N_DIR_PTR, type(inst), true, "s"), type(inst)), t(TP_LONG));
    // The back reference stays null, so using the member did not create a definition for it.
    EXPECT_EQ(getObBackRef(s), nullptr);
    // A non-null back reference makes the member count as defined, and the same selection must
    // then give the same type.
    setObBackRef(s, CreateNode(N_DATUM));
    EXPECT_EQ(ProcessSelector(select(N_DIR_PTR, type(inst), true, "s"), type(inst)), t(TP_LONG))
        << "a defined static member is used as it is";
}

// object.*pmf for a member function: called it is a pointer to the function type; not called
// it must be (265), except in the dialect of feature 165, where it is a closure.
TEST_F(MemberSelectionTest, PointersToMemberFunctionsApplied) {
    SmallObject *cls = klass("C");
    TypeElem *ft = fn(t(TP_LONG), {t(TP_INT)});
    TypeElem *pmf = addPtrMemb(Btype(ft), cls, nullptr);
    struct Case {
        bool called;
        bool closures;
        TypeElem *result;
        const char *message;
    } cases[] = {
        {true, false, addPtr(ft), ""},
        {false, false, nullptr, "error 0265: Member function must be called"},
        {false, true, addClos(ft), ""},
    };
    for (const Case &c : cases) {
        feature(165, c.closures);
        Node *access = tree(N_DOT_STAR, expr(type(cls), true), expr(pmf, false));
        // The call is placed above the access before typing, because the same operands are
        // accepted or refused depending on what stands over them.
        if (c.called)
            CreateUnTree(CreateNode(N_FUN_CALL), access);
        const std::string out = typed(access);
        const std::string label =
            std::string(c.called ? "called" : "not called") + (c.closures ? " with closures" : "");
        if (*c.message == 0) {
            EXPECT_EQ(out, "typed") << label;
            EXPECT_EQ(NType(access), c.result) << label;
            // A function reached through a pointer to member can be called but is not an object,
            // so neither the called form nor the closure is an lvalue.
            EXPECT_FALSE(L_Value(access)) << label;
        } else {
            EXPECT_NE(out.find(c.message), std::string::npos) << label << " " << out;
            EXPECT_EQ(out.find("typed"), std::string::npos) << label;
        }
    }
}

// A member of a base reached through the derived class is checked for access with the object's
// class as the naming class (or the qualifier's class); one that an access declaration brought in
// is checked as that declaration, which grants its own access. The selection itself is made with
// the member the declaration names: the object is converted to the base that holds it.
TEST_F(MemberSelectionTest, MembersBroughtInByAccessDeclarations) {
    SmallObject *base = makeClass("B");
    SmallObject *x = member(base, "x");
    SmallObject *plain = makeClass("P");
    addBase(plain, base);
    SmallObject *declaring = makeClass("D"); // struct D : private B { public: using B::x; };
    addBase(declaring, base);
    // B is a private base of D, so access to x through D rests on the public declaration alone. If
    // the member were checked instead of the declaration, D's own grant would be lost.
    setClassAccess(GiveObjectByNum(0, getClassLocals(declaring)), AC_PRIVATE);
    SmallObject *declaration = declare(ObAcc, "x", getClassLocals(declaring));
    setAccOrigin(declaration, x);
    setAccOwner(declaration, declaring);
    setAccAccess(declaration, AC_PUBLIC);
    struct Case {
        SmallObject *cls;
        bool qualified; // object.B::x
        // What the access check must be asked about. A null naming class means the object's own
        // class. With the qualifier B the name is looked up in B, so x itself is found even for D,
        // whose declaration is bypassed.
        SmallObject *checked, *naming;
    } cases[] = {
        {plain, false, x, nullptr},
        {declaring, false, declaration, nullptr},
        {plain, true, x, base},
        {declaring, true, x, base},
    };
    for (const Case &c : cases) {
        const std::string label = std::string(getObIdent(c.cls)) + (c.qualified ? " B::x" : " x");
        Node *sel = select(N_DIR_PTR, type(c.cls), true, "x");
        if (c.qualified) {
            Node *q = CreateDataRefNode(base);
            Down(Right(Right(sel))) = q;
            Up(q) = Right(Right(sel));
        }
        insertedConversions.clear();
        // The row expects exactly one access check, so the records of the previous row are
        // dropped, like the conversions above.
        accessChecks.clear();
        EXPECT_EQ(ProcessSelector(sel, type(c.cls)), t(TP_INT)) << label;
        ASSERT_EQ(accessChecks.size(), 1u) << label;
        EXPECT_EQ(accessChecks[0].member, c.checked) << label;
        EXPECT_EQ(accessChecks[0].naming, c.naming) << label;
        EXPECT_EQ(accessChecks[0].object, c.cls) << label;
        Node *named = Operand(sel, 2);
        EXPECT_EQ(Type(named), N_DATA_REF) << label;
        EXPECT_EQ(Semantic(named), x) << label << ": the member itself, not its declaration";
        // The last conversion is the one compared, so the object must arrive at B whatever steps
        // came before.
        ASSERT_FALSE(insertedConversions.empty()) << label;
        EXPECT_EQ(insertedConversions.back().second, addRef(type(base))) << label;
    }
    EXPECT_EQ(shown(), "");
}

// A member of a base that the object's class holds twice is ambiguous (25); named through one of
// the two paths it is not, and the object is converted along that path.
TEST_F(MemberSelectionTest, MembersOfABaseReachedTwice) {
    // D derives from L and R, and each has its own A, so a D object contains two members named a.
    SmallObject *a = makeClass("A");
    member(a, "a");
    SmallObject *left = makeClass("L");
    addBase(left, a);
    SmallObject *right = makeClass("R");
    addBase(right, a);
    SmallObject *both = makeClass("D");
    addBase(both, left);
    addBase(both, right);
    EXPECT_THROW(ProcessSelector(select(N_DIR_PTR, type(both), true, "a"), type(both)), Btype);
    std::string out = shown();
    EXPECT_NE(out.find("error 0025: Ambiguous reference to member 'a'"), std::string::npos) << out;
    // The selection is built anew, since the refused one was abandoned part way. The qualifier L
    // picks one of the two A parts.
    Node *sel = select(N_DIR_PTR, type(both), true, "a");
    Node *q = CreateDataRefNode(left);
    Down(Right(Right(sel))) = q;
    Up(q) = Right(Right(sel));
    insertedConversions.clear();
    EXPECT_EQ(ProcessSelector(sel, type(both)), t(TP_INT));
    EXPECT_EQ(shown(), "");
    // Converting D to A in one step would be ambiguous again. Going from D to L and then from L to
    // A keeps to the chosen path, hence two conversions in this order.
    ASSERT_EQ(insertedConversions.size(), 2u);
    EXPECT_EQ(insertedConversions[0].second, addRef(type(left))) << "first to the path's class";
    EXPECT_EQ(insertedConversions[1].second, addRef(type(a)));
}

// A selector already resolved to its member: the object and the member node only, or the member
// node standing in the third cell's place. Without a reserve word on the member node the object
// is converted to the member's class and qualifies the member; with one only the member's type is
// taken.
TEST_F(MemberSelectionTest, ResolvedSelectors) {
    SmallObject *base = makeClass("B");
    SmallObject *b = member(base, "b");
    SmallObject *derived = makeClass("D");
    addBase(derived, base);
    // The object is const so that the two ways of typing differ: the member's own type is int, and
    // qualified by the object it is const int.
    TypeElem *object = addConst(type(derived));
    struct Case {
        bool inThirdPlace;
        bool reserved;
        TypeElem *result;
        size_t conversions;
    } cases[] = {
        {false, false, addConst(t(TP_INT)), 1},
        {true, false, addConst(t(TP_INT)), 1},
        {false, true, t(TP_INT), 0},
        {true, true, t(TP_INT), 0},
    };
    for (const Case &c : cases) {
        const std::string label = std::string(c.inThirdPlace ? "third place" : "two cells") +
                                  (c.reserved ? ", reserved" : "");
        Node *sel = CreateNode(N_DIR_PTR);
        host.nodes.insert_or_assign(sel, FTB::SourcePos(-1, 0, 0));
        Node *ref = CreateDataRefNode(b);
        host.nodes.insert_or_assign(ref, FTB::SourcePos(-1, 0, 0));
        // The reserve word marks the member node as already attached to its class, so neither a
        // conversion nor the object's const is applied again.
        if (c.reserved)
            Reserve(ref) = base;
        // The tree is built with an empty second operand, and the reference is then bound at the
        // cell after it. Both layouts must give the same results.
        if (c.inThirdPlace) {
            CreateBinTree(sel, expr(object, true), nullptr);
            BindNodes(Right(Right(sel)), ref, 1);
        } else {
            CreateBinTree(sel, expr(object, true), ref);
        }
        insertedConversions.clear();
        EXPECT_EQ(ProcessSelector(sel, object), c.result) << label;
        EXPECT_EQ(insertedConversions.size(), c.conversions) << label;
        EXPECT_EQ(NType(ref), t(TP_INT)) << label;
    }
    EXPECT_EQ(shown(), "");
    // Two cells whose member is not yet resolved are a damaged tree.
    Node *sel = CreateNode(N_DIR_PTR);
    host.nodes.insert_or_assign(sel, FTB::SourcePos(-1, 0, 0));
    Node *m = CreateNode(N_MEMBER);
    Semantic(m) = find_in_hash("b", true);
    CreateBinTree(sel, expr(object, true), m);
    // An unresolved name needs the full three-cell form. With two cells the function reports the
    // structure and returns null; it does not throw as it does for errors in the user's code.
    EXPECT_EQ(ProcessSelector(sel, object), nullptr);
    const std::string out = shown();
    EXPECT_NE(out.find("wrong structure of selector's tree"), std::string::npos) << out;
}

TEST_F(MemberSelectionTest, AddressOfABitField) {
    SmallObject *cls = makeClass("S");
    SmallObject *bits = declare(ObBitField, "f", getClassLocals(cls));
    setBitFieldOwner(bits, cls);
    setBitFieldType(bits, t(TP_INT));
    Node *sel = select(N_DIR_PTR, getClassType(cls), true, "f");
    // Selecting the bit-field is fine and gives int. It has to be done first, because typed()
    // reads the operand's type from the node.
    ASSERT_EQ(ProcessSelector(sel, getClassType(cls)), t(TP_INT));
    Node *address = tree(N_UNARY_AND, sel, nullptr);
    const std::string out = typed(address);
    EXPECT_NE(out.find("0147: Cannot take an address of bit-field 'f'"), std::string::npos) << out;
}

TEST_F(OperatorTypingTest, ClassOperandWithoutOperator) {
    SmallObject *cls = klass("C");
    Node *op = tree(N_PLUS, expr(type(cls), true), literal("1"));
    // C has no operator + and no conversion, so neither a function nor the built-in operator can
    // apply. Null is returned after the report, without a throw.
    EXPECT_EQ(OverloadedOperator(N_PLUS, type(cls), t(TP_INT), op, nullptr), nullptr);
    const std::string out = shown();
    EXPECT_NE(out.find("0768: no matching operator +"), std::string::npos) << out;
}

TEST_F(OperatorTypingTest, MutuallyConvertibleConditionalOperands) {
    SmallObject *a = klass("A");
    SmallObject *b = klass("B");
    // A converts to B and B converts to A, so either alternative could be brought to the other's
    // type. With no reason to prefer one direction the expression is ambiguous, which is a
    // different error from incompatible types.
    conversion(a, type(b));
    conversion(b, type(a));
    Node *q = CreateNode(N_QUESTION);
    host.nodes.insert_or_assign(q, FTB::SourcePos(-1, 0, 0));
    CreateTripletTree(q, expr(t(TP_BOOL), false), expr(type(a), false), expr(type(b), false));
    EXPECT_THROW(OverloadedQuestOperator(q), Btype);
    const std::string out = shown();
    EXPECT_NE(out.find("0112: ambiguous '?' operation"), std::string::npos) << out;
    EXPECT_EQ(out.find("0768"), std::string::npos) << out;
    EXPECT_EQ(out.find("0106"), std::string::npos) << out;
}

// A comma expression as the parser builds it: a list of the two operands turned into a COMMA
// node, the operator functions visible at that point in its semantic word.
class CommaTest : public OperatorTypingTest {
protected:
    // The position is recorded for the node the conversion returns, since that is the one the
    // tests go on to type.
    Node *comma(Node *a, Node *b) {
        Node *list = CreateOpInitList(N_LIST);
        AddListNode(list, a, false);
        AddListNode(list, b, false);
        Node *e = ConvertListToComma(list);
        host.nodes.insert_or_assign(e, FTB::SourcePos(-1, 0, 0));
        return e;
    }
};

TEST_F(CommaTest, BuiltInOperandsKeepTheCommaNode) {
    SmallObject *cls = klass("C");
    // This operator takes C and int, so no row below matches it: the first two have no class
    // operand, and the third has C on the right where int is wanted.
    function(NameList->text, fn(t(TP_LONG), {type(cls), t(TP_INT)}));
    struct Case {
        TypeElem *a, *b;
        bool lvalue;
    } cases[] = {
        {t(TP_INT), t(TP_DOUBLE), true},
        {t(TP_VOID), ptr(t(TP_CHAR)), false},
        {type(cls), type(cls), true}, // no viable operator: the built-in comma, silently
    };
    for (const Case &c : cases) {
        Node *e = comma(expr(c.a, false), expr(c.b, c.lvalue));
        EXPECT_EQ(Tree_Type(e, false), c.b);
        EXPECT_EQ(Type(e), N_COMMA);
        EXPECT_EQ(NType(e), c.b);
        EXPECT_EQ(L_Value(e), c.lvalue);
        EXPECT_EQ(Semantic(e), nullptr) << "the parse-time set is not kept";
    }
    EXPECT_EQ(shown(), "");
    // Without operator overloading the set is never consulted.
    feature(39, true);
    // With these operands the declared operator would match and give long. The expected int shows
    // that under feature 39 the built-in comma is used.
    Node *e = comma(expr(type(cls), false), literal("1"));
    EXPECT_EQ(Tree_Type(e, false), t(TP_INT));
    EXPECT_EQ(Type(e), N_COMMA);
    EXPECT_EQ(shown(), "");
}

TEST_F(CommaTest, AnOperatorFunctionTurnsTheCommaIntoItsCall) {
    SmallObject *cls = klass("C");
    SmallObject *global = function(NameList->text, fn(t(TP_LONG), {type(cls), t(TP_INT)}));
    Node *first = expr(type(cls), true);
    Node *e = comma(first, literal("1"));
    EXPECT_EQ(Tree_Type(e, false), t(TP_LONG));
    // The comma node itself is turned into the call, so pointers to it from the enclosing tree
    // stay valid. Its first operand is now the callee.
    EXPECT_EQ(Type(e), N_FUN_CALL);
    EXPECT_EQ(NType(e), t(TP_LONG));
    ASSERT_NE(Operand(e, 0), nullptr);
    EXPECT_EQ(Semantic(Operand(e, 0)), global);
    EXPECT_EQ(shown(), "");

    SmallObject *other = klass("M");
    // For a member operator the left operand is the object and not an argument, so it is kept in
    // the call's semantic word.
    SmallObject *member = method(other, NameList->text, 0, fn(addRef(t(TP_SHORT)), {t(TP_INT)}));
    Node *object = expr(type(other), true);
    Node *m = comma(object, literal("2"));
    EXPECT_EQ(Tree_Type(m, false), addRef(t(TP_SHORT)));
    EXPECT_EQ(Type(m), N_FUN_CALL);
    EXPECT_TRUE(L_Value(m)) << "an lvalue reference result";
    EXPECT_EQ(Semantic(m), object) << "the object expression of the member call";
    EXPECT_EQ(Semantic(Operand(m, 0)), member);
    EXPECT_EQ(shown(), "");
}

// Builds classes with a member operator -> and selectors over them. Resolution applies one
// operator after another, each to the result of the last, until one returns a pointer, and it has
// to end as well when none does.
class ArrowChainTest : public OperatorTypingTest {
protected:
    SmallObject *arrow(SmallObject *cls, TypeElem *ret) {
        return method(cls, NameIndirectPtr->text, 0, fn(ret, {}));
    }
    Node *selector(TypeElem *objectType) {
        Node *sel = CreateNode(N_INDR_PTR);
        host.nodes.insert_or_assign(sel, FTB::SourcePos(-1, 0, 0));
        // The member node is left without a name: the chain depends on the object's type alone and
        // is followed before any member is looked up.
        CreateTripletTree(sel, expr(objectType, true), nullptr, CreateNode(N_MEMBER));
        return sel;
    }
};

TEST_F(ArrowChainTest, ChainsEndAtAPointerALoopOrTheDepthLimit) {
    SmallObject *target = klass("T");
    SmallObject *a = klass("A");
    SmallObject *last = arrow(a, ptr(type(target)));
    Node *sel = selector(type(a));
    // The function returned is the last of the chain, the one whose result is a pointer.
    EXPECT_EQ(OverloadedSelectOperator(NameIndirectPtr, type(a), sel), last);
    EXPECT_EQ(Type(Operand(sel, 0)), N_FUN_CALL) << "the object became the call of operator ->";
    EXPECT_EQ(shown(), "");

    SmallObject *x = klass("X");
    SmallObject *y = klass("Y");
    // X gives Y and Y gives X, so the chain comes back to a class already visited and would not
    // end by itself.
    arrow(x, type(y));
    arrow(y, type(x));
    EXPECT_EQ(OverloadedSelectOperator(NameIndirectPtr, type(x), selector(type(x))), nullptr);
    std::string out = shown();
    EXPECT_NE(out.find("0713: loop in sequence of 'operator ->' functions"), std::string::npos)
        << out;
    // The search starts just after the first match, so finding nothing proves there is a single
    // report even though the loop runs through two functions.
    EXPECT_EQ(out.find("0713", out.find("0713") + 1), std::string::npos) << "reported once";

    // Ever-new classes, each returning the next, stop at the depth limit.
    std::vector<SmallObject *> chain;
    // This makes two classes more than the limit. If the limit were 3, k would run from 0 to 4 and
    // give C0 to C4, with four links between them.
    for (int k = 0; k <= maxArrowChain + 1; ++k)
        chain.push_back(klass(("C" + std::to_string(k)).c_str()));
    for (size_t k = 0; k + 1 < chain.size(); ++k)
        arrow(chain[k], type(chain[k + 1]));
    // The last class does return a pointer, so the chain would succeed if it were followed to its
    // end. A null result can then come only from the limit.
    arrow(chain.back(), ptr(type(target)));
    EXPECT_EQ(OverloadedSelectOperator(NameIndirectPtr, type(chain[0]), selector(type(chain[0]))),
              nullptr);
    out = shown();
    EXPECT_NE(out.find("0713"), std::string::npos) << out;
}

TEST_F(ArrowChainTest, ParseTimeClassOfTheMemberName) {
    SmallObject *target = klass("T");
    SmallObject *a = klass("A");
    arrow(a, ptr(type(target)));
    // The selector as the parser starts it: -> over its object, the member still to come.
    auto start = [&](TypeElem *objectType) {
        Node *object = expr(objectType, true);
        Node *sel = CreateNode(N_INDR_PTR);
        host.nodes.insert_or_assign(sel, FTB::SourcePos(-1, 0, 0));
        CreateUnTree(sel, object);
        return object;
    };
    Node *object = start(type(a));
    // The selector is recovered from the object: up to the cell that holds it, then left to the
    // node that owns the cell. It is taken before the call, while the object still hangs directly
    // below it.
    Node *sel = Left(Up(object));
    EXPECT_EQ(ArrowChainClass(object, type(a)), target);
    EXPECT_EQ(Type(Operand(sel, 0)), N_FUN_CALL) << "the chain is in the selector's object";
    EXPECT_NE(Reserve(sel), nullptr) << "the typing does not resolve it again";
    // A class without operator -> gives null in silence, unlike the loop below, which gives null
    // with an error. The caller cannot tell the two apart by the result.
    EXPECT_EQ(ArrowChainClass(start(type(klass("Plain"))), type(klass("Plain"))), nullptr);
    EXPECT_EQ(shown(), "");
    SmallObject *x = klass("X");
    // The shortest loop: the operator returns its own class, so the second step already meets a
    // class seen before.
    arrow(x, type(x));
    EXPECT_EQ(ArrowChainClass(start(type(x)), type(x)), nullptr);
    const std::string out = shown();
    EXPECT_NE(out.find("0713"), std::string::npos) << out;
}

TEST_F(ArrowChainTest, AUserOperatorTurnsTheNodeIntoACall) {
    SmallObject *cls = klass("C");
    SmallObject *plus = method(cls, NamePlus->text, 0, fn(t(TP_LONG), {t(TP_INT)}));
    Node *object = expr(type(cls), true);
    Node *op = tree(N_PLUS, object, literal("1"));
    // The member operator matches exactly, so the result is its return type long and not the int
    // that the built-in '+' would give for arithmetic operands.
    EXPECT_EQ(OverloadedOperator(N_PLUS, type(cls), t(TP_INT), op, nullptr), t(TP_LONG));
    EXPECT_EQ(Type(op), N_FUN_CALL);
    EXPECT_EQ(Semantic(op), object) << "the object expression of the member call";
    ASSERT_NE(Operand(op, 0), nullptr);
    EXPECT_EQ(Semantic(Operand(op, 0)), plus);
    EXPECT_EQ(Type(Operand(op, 1)), N_INTEGER) << "the argument follows the callee";
    EXPECT_EQ(shown(), "");
}

} // namespace
} // namespace QOR::FEC::testing

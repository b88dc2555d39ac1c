// The typing of qualified member names, typeid, members named without an object, a variable
// named inside its own deduced initialiser, and uses of enclosing variables inside a lambda
// body, on hand-built trees. The lambda's captures come from a scripted capture service.

#include "compiler/base/kernel/Unavailable.h"
#include "compiler/front/semantics/CompareTypes.h"
#include "compiler/front/semantics/Conv.h"
#include "compiler/front/semantics/ExpressionTyping.h"
#include "compiler/front/semantics/ExpressionTypingImpl.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/front/semantics/tests/OverloadingFixture.h"

#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectAttributes.h"

#include <vector>

namespace QOR::FEC {

namespace testing {
namespace {
// The scripted captures: the closure member for a variable, and the variables asked for.
std::map<IRI::SmallObject *, IRI::SmallObject *> captureMembers;
std::vector<IRI::SmallObject *> captureRequests;
} // namespace
} // namespace testing

IRI::SmallObject *addCapture(IRI::SmallObject *var, IRI::Node *, int, bool, int, int) {
    testing::captureRequests.push_back(var);
    auto it = testing::captureMembers.find(var);
    return it != testing::captureMembers.end() ? it->second : nullptr;
}

// No scripted name is typed in an unevaluated operand of a lambda.
IRI::TypeElem *addCaptureUneval(IRI::SmallObject *, IRI::Node *, int, int) {
    notAvailable("lambda captures");
}

namespace testing {
namespace {

class ExpressionTypingNamesTest : public OverloadingTest {
protected:
    void SetUp() override {
        OverloadingTest::SetUp();
        InitExpressionTyping();
        InitConversions();
        captureMembers.clear();
        captureRequests.clear();
    }
    void TearDown() override {
        SetContext(nullptr);
        TypeInfoClass = BadTypeIdClass = nullptr;
        OverloadingTest::TearDown();
    }
    Node *at(Node *n) {
        host.nodes.insert_or_assign(n, FTB::SourcePos(-1, 0, 0));
        return n;
    }
    Node *ref(SmallObject *o) { return at(CreateDataRefNode(o)); }
    // A member function of cls with its implicit object parameter; static without one.
    SmallObject *memberFunction(SmallObject *cls, const char *name, bool isStatic) {
        SmallObject *f = method(cls, name, 0, fn(t(TP_VOID), {}));
        if (isStatic) {
            setStorage(f, ST_STATIC);
        } else {
            SmallObject *self = declare(ObFormPar, "__this", getFunMembLocals(f));
            setFormParType(self, addPtr(type(cls)));
        }
        return f;
    }
    // cls::name as written inside a member function of context: the implicit object (when
    // the function has one), the qualifier, the member.
    Node *qualified(SmallObject *context, SmallObject *self, SmallObject *cls, SmallObject *m) {
        Node *q = CreateTripletTree(at(CreateNode(N_QUAL_NAME)), self ? ref(self) : nullptr,
                                    ref(cls), ref(m));
        Reserve(q) = context;
        return at(q);
    }
};

TEST_F(ExpressionTypingNamesTest, QualifiedMembersNeedAnObjectOfAnUnambiguousBase) {
    SmallObject *a = klass("A");
    SmallObject *x = member(a, "x");
    SmallObject *s = member(a, "s");
    setVarMembStorage(s, ST_STATIC);
    SmallObject *inA = memberFunction(a, "f", false);
    SmallObject *staticInA = memberFunction(a, "g", true);

    // Inside a member function the member is reached through the implicit object.
    SetContext(inA);
    Node *through = qualified(a, FunctionParam(inA, 1), a, x);
    EXPECT_EQ(Tree_Type(through, false), t(TP_INT));
    EXPECT_TRUE(L_Value(through));
    EXPECT_TRUE(TreeProcessed(through));
    // A static member drops the object.
    Node *shared = qualified(a, FunctionParam(inA, 1), a, s);
    EXPECT_EQ(Tree_Type(shared, false), t(TP_INT));
    EXPECT_EQ(operandOf(shared, 0), nullptr);
    EXPECT_EQ(messages(), "");

    // A static member function has no object: 157, unless a member may be named bare.
    SetContext(staticInA);
    EXPECT_THROW(Tree_Type(qualified(a, nullptr, a, x), false), Btype);
    EXPECT_NE(messages().find("error 0157: Member 'x' cannot be used without an object"),
              std::string::npos);
    EXPECT_EQ(Tree_Type(qualified(a, nullptr, a, x), true), t(TP_INT));

    // D reaches A along two paths: A::x inside D is ambiguous.
    SmallObject *b = klass("B");
    SmallObject *c = klass("C");
    SmallObject *d = klass("D");
    addBase(b, a);
    addBase(c, a);
    addBase(d, b);
    addBase(d, c);
    SmallObject *inD = memberFunction(d, "h", false);
    SetContext(inD);
    EXPECT_THROW(Tree_Type(qualified(d, FunctionParam(inD, 1), a, x), false), Btype);
    EXPECT_NE(messages().find("error 0025: Ambiguous reference to member 'x'"), std::string::npos);
    EXPECT_EQ(Tree_Type(qualified(d, FunctionParam(inD, 1), b, x), false), t(TP_INT));
}

TEST_F(ExpressionTypingNamesTest, MembersWithoutObjectAndOwnInitialisers) {
    SmallObject *a = klass("A");
    SmallObject *x = member(a, "x");
    // A bare data member is reported and still typed; a parentless operand at level 3 is not.
    Node *bare = ref(x);
    EXPECT_EQ(Tree_Type(bare, false), t(TP_INT));
    EXPECT_NE(messages().find("error 0157"), std::string::npos);
    {
        GlobVarSentinel<uneval, &unevaluatedContext> level(3);
        EXPECT_EQ(Tree_Type(ref(x), false), t(TP_INT));
    }
    EXPECT_EQ(messages(), "");

    SmallObject *v = variable("v", global(), ST_AUTO);
    setInitProc(v, true);
    EXPECT_THROW(Tree_Type(ref(v), false), Btype);
    EXPECT_NE(messages().find("error 0771"), std::string::npos);
}

TEST_F(ExpressionTypingNamesTest, TypeidIsAConstTypeInfoReference) {
    // Without type_info, or with it only declared: 621 and the expression fails.
    Node *first = at(CreateUnTree(at(CreateNode(N_TYPEIDENT)), CreateTypeIdNode(t(TP_INT), false)));
    EXPECT_THROW(Tree_Type(first, false), Btype);
    EXPECT_NE(messages().find("error 0621"), std::string::npos);
    TypeInfoClass = klass("type_info");
    setClassForward(TypeInfoClass, true);
    EXPECT_THROW(
        Tree_Type(at(CreateUnTree(at(CreateNode(N_TYPEIDENT)), CreateTypeIdNode(t(TP_INT), false))),
                  false),
        Btype);
    EXPECT_NE(messages().find("error 0621"), std::string::npos);

    setClassForward(TypeInfoClass, false);
    TypeElem *result = addRef(addConst(type(TypeInfoClass)));
    // References are stripped from the operand's type and counted.
    Node *e = at(CreateUnTree(at(CreateNode(N_TYPEIDENT)),
                              CreateTypeIdNode(addRef(Btype(t(TP_INT))), false)));
    EXPECT_EQ(Tree_Type(e, false), result);
    EXPECT_EQ(Semantic(e), t(TP_INT));
    EXPECT_EQ(reinterpret_cast<intptr_t>(Reserve(e)), 1);
    EXPECT_TRUE(L_Value(e));
    EXPECT_TRUE(TreeProcessed(e));
    EXPECT_EQ(unevaluatedContext, 0);

    // A polymorphic class while bad_typeid is only declared: 395, and still typed.
    SmallObject *p = klass("P");
    setClassVirtFunc(p, true);
    BadTypeIdClass = klass("bad_typeid");
    setClassForward(BadTypeIdClass, true);
    Node *poly = at(CreateUnTree(at(CreateNode(N_TYPEIDENT)), CreateTypeIdNode(type(p), false)));
    EXPECT_EQ(Tree_Type(poly, false), result);
    EXPECT_NE(messages().find("error 0395"), std::string::npos);
    setClassForward(BadTypeIdClass, false);
    EXPECT_EQ(
        Tree_Type(at(CreateUnTree(at(CreateNode(N_TYPEIDENT)), CreateTypeIdNode(type(p), false))),
                  false),
        result);
    EXPECT_EQ(messages(), "");
}

TEST_F(ExpressionTypingNamesTest, LambdaBodyReadsEnclosingVariablesThroughTheClosure) {
    SmallObject *closure = klass("__lambda");
    SmallObject *captured = member(closure, "__x");
    SmallObject *op = memberFunction(closure, "operator()", false);
    setFunMembLambda(op, true);
    SmallObject *x = variable("x", global(), ST_AUTO);
    SmallObject *k = variable("k", global(), ST_AUTO);
    setVarConstexpr(k, true);
    captureMembers[x] = captured;
    SetContext(op);

    Node *use = ref(x);
    CreateUnTree(CreateNode(N_LIST), use);
    try {
        Tree_Type(use, false);
    } catch (const Btype &) {
    }
    ASSERT_EQ(Type(use), N_INDR_PTR);
    ASSERT_NE(operandOf(use, 0), nullptr);
    EXPECT_EQ(Semantic(operandOf(use, 0)), FunctionParam(op, 1));
    EXPECT_EQ(operandOf(use, 1), nullptr);
    ASSERT_NE(operandOf(use, 2), nullptr);
    EXPECT_EQ(Semantic(operandOf(use, 2)), captured);
    EXPECT_EQ(captureRequests, std::vector<SmallObject *>{x});

    // A constexpr local is read as its value; outside a lambda nothing is captured.
    Node *constant = ref(k);
    EXPECT_EQ(Tree_Type(constant, false), t(TP_INT));
    EXPECT_EQ(Type(constant), N_DATA_REF);
    SetContext(nullptr);
    Node *outside = ref(x);
    EXPECT_EQ(Tree_Type(outside, false), t(TP_INT));
    EXPECT_EQ(Type(outside), N_DATA_REF);
    EXPECT_EQ(captureRequests.size(), 1u);
}

} // namespace
} // namespace testing
} // namespace QOR::FEC

// The initialisers of declared entities that no program reaches yet: members declared in the body
// of a class being defined (built here, as the member declarator hands them over), the pure
// specifier of member functions, and the temporaries of constexpr references, whose comma the
// evaluator reads where constant commas are on.

#include "compiler/front/lexer/Words.h"
#include "compiler/front/semantics/ClassEnum.h"
#include "compiler/front/semantics/CompareTypes.h"
#include "compiler/front/semantics/ConstExpression.h"
#include "compiler/front/semantics/Conv.h"
#include "compiler/front/semantics/DataProcess.h"
#include "compiler/front/semantics/Declarations.h"
#include "compiler/front/semantics/ExpressionTyping.h"
#include "compiler/front/semantics/Specifiers.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/front/semantics/Types2.h"
#include "compiler/front/semantics/tests/ChipTypes.h"
#include "compiler/front/semantics/tests/SemanticsFixture.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectAttributes.h"

#include <string>
#include <vector>

namespace QOR::FEC::testing {
namespace {

class InitialisationTest : public SemanticsTest {
protected:
    void SetUp() override {
        SemanticsTest::SetUp();
        tree->setTypesDescription(chipDescription(), 0);
        InitTypes2();
        InitConstExpression();
        InitExpressionTyping();
        InitConversions();
        InitData();
    }
    static TypeElem *t(TPCODE code) { return getFundamentalType(code); }
    // A node that messages can point at.
    Node *positioned(Node *n) {
        host.nodes.insert_or_assign(n, FTB::SourcePos(0, 1, 1));
        return n;
    }
    Node *integer(int value) {
        return positioned(
            CreateIntConstNode(std::to_string(value).c_str(), t(TP_INT), nullptr, false));
    }
    // Whether the text shown holds the message of the code (empty: nothing shown).
    void expectShown(const std::string &code) {
        const std::string text = shown();
        if (code.empty())
            EXPECT_EQ(text, "");
        else
            EXPECT_NE(text.find(code), std::string::npos) << text;
    }
};

// ---- Members of a class being defined ----

class MemberInitialisationTest : public InitialisationTest {
protected:
    void SetUp() override {
        InitialisationTest::SetUp();
        cls = makeClass("S");
        setClassForward(cls, 1);
        AddScope(cls);
    }
    void TearDown() override {
        RemoveScopes();
        InitialisationTest::TearDown();
    }
    SmallObject *dataMember(const char *name, TypeElem *type, bool isStatic,
                            Access access = AC_PUBLIC) {
        SmallObject *m = member(cls, name);
        setVarMembType(m, type);
        setVarMembStorage(m, isStatic ? ST_STATIC : ST_MEMBER);
        setVarMembAccess(m, access);
        return m;
    }
    SmallObject *function(const char *name, TypeElem *returned, std::vector<TypeElem *> pars,
                          uint64_t mask = SP_VIRTUAL) {
        std::vector<Btype> types(pars.begin(), pars.end());
        TypeElem *type = addFunType(int(types.size()), returned, types.data(), nullptr, false,
                                    false, false, LK_NONE, 0, RQ_NONE, nullptr);
        SmallObject *f = ReserveObject(getClassLocals(cls), ObReserved);
        setObXIdent(f, id(name));
        const int slots = IsIn(mask, SP_STATIC) ? 0 : 1;
        BlockTables *params = InitFunction(f, int(pars.size()) + slots, nullptr);
        for (size_t i = 0; i < pars.size(); ++i) {
            SmallObject *p = GiveObjectByNum(int(i) + slots, params);
            setFormParType(p, pars[i]);
            setFormParMode(p, ST_AUTO);
        }
        return FunctionMemberDeclaration(f, nullptr, mask, nullptr, type, params, nullptr, 0,
                                         kNoLexem);
    }

    SmallObject *cls = nullptr;
};

// A static constant member of integral type initialised in the class becomes a named constant of
// its value, owned by the class and keeping its access; one of another literal type stays a
// member, marked constexpr, with its converted initialiser.
TEST_F(MemberInitialisationTest, StaticConstantsTakeTheirValueInTheClass) {
    SmallObject *m = dataMember("m", addConst(t(TP_INT)), true, AC_PRIVATE);
    MemberInitialization(m, SP_STATIC, integer(2), 0);
    expectShown("");
    ASSERT_EQ(getObMode(m), ObCnst);
    EXPECT_EQ(*getCnstValueInt(m), 2);
    EXPECT_EQ(getCnstStorage(m), ST_STATIC);
    EXPECT_EQ(getCnstOwner(m), cls);
    EXPECT_EQ(getCnstAccess(m), int(AC_PRIVATE));
    EXPECT_EQ(getCnstType(m), addConst(t(TP_INT)));

    SmallObject *d = dataMember("d", addConst(t(TP_DOUBLE)), true);
    MemberInitialization(d, SP_STATIC | SP_CONSTEXPR, integer(1), 0);
    expectShown("");
    ASSERT_EQ(getObMode(d), ObVarMemb);
    EXPECT_TRUE(getConstexpr(d));
    ASSERT_NE(getVarMembInitValue(d), nullptr);
    EXPECT_EQ(NType(getVarMembInitValue(d)), addConst(t(TP_DOUBLE)));
    EXPECT_EQ(getObBackRef(d), nullptr); // declared in the class, defined elsewhere
}

// What a member may not be initialised with in the class, and the members that need nothing:
// each refused initialiser is dropped, a rejected auto member turns into a rejected declaration.
TEST_F(MemberInitialisationTest, RefusedMemberInitialisers) {
    struct Row {
        const char *name;
        TypeElem *type;
        bool isStatic;
        uint64_t specifiers;
        bool withInit;
        bool autoType;
        const char *expected;
    } rows[] = {
        {"n", t(TP_INT), false, 0, true, false, "error 0224"},
        {"c", t(TP_INT), false, SP_CONSTEXPR, false, false, "error 0912"},
        {"f", t(TP_FLOAT), true, SP_STATIC, true, false, "error 0685"},
        {"a", t(TP_INT), true, SP_STATIC, false, true, "error 0773"},
        {"p", t(TP_INT), true, SP_STATIC, false, false, ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        SmallObject *m = dataMember(row.name, row.type, row.isStatic);
        setVarMembAuto(m, row.autoType);
        Node *init = row.withInit ? integer(1) : nullptr;
        setVarMembInitValue(m, init);
        MemberInitialization(m, row.specifiers, init, 0);
        expectShown(row.expected);
        EXPECT_EQ(getObMode(m), row.autoType ? ObUndefined : ObVarMemb);
        if (!row.autoType) {
            EXPECT_EQ(getVarMembInitValue(m), nullptr);
        }
    }
    SmallObject *alias = declare(ObTypedef, "T", getClassLocals(cls));
    MemberInitialization(alias, 0, integer(1), 0);
    expectShown("error 0515");
}

// Where non-static members may have initialisers, the initialiser waits for the constructors:
// kept as the member's initial value, neither placed nor folded to a constant.
TEST_F(MemberInitialisationTest, NonStaticInitialisersWaitForTheConstructors) {
    feature(193, true);
    SmallObject *m = dataMember("m", addConst(t(TP_INT)), false);
    Node *init = integer(3);
    MemberInitialization(m, 0, init, 0);
    expectShown("");
    EXPECT_EQ(getObMode(m), ObVarMemb);
    EXPECT_EQ(getVarMembInitValue(m), init);
    EXPECT_FALSE(getConstexpr(m));
}

// "= 0" makes a member function pure and its class abstract; afterwards a member returning the
// class by value is error 342. A static member, a friend and a function at namespace scope are
// error 585, and anything but a literal 0 is no pure specifier (error 67).
TEST_F(MemberInitialisationTest, PureSpecifiers) {
    SmallObject *f = function("f", t(TP_VOID), {});
    FunctionInitialization(f, positioned(CreateIntegerNode(0)), SP_VIRTUAL);
    expectShown("");
    EXPECT_TRUE(getFunMembPureVirtual(f));
    EXPECT_TRUE(getClassAbstract(cls));

    SmallObject *g = function("g", getClassType(cls), {});
    FunctionInitialization(g, positioned(CreateIntegerNode(0)), SP_VIRTUAL);
    expectShown("error 0342");

    SmallObject *s = function("s", t(TP_VOID), {}, SP_STATIC);
    FunctionInitialization(s, positioned(CreateIntegerNode(0)), SP_STATIC);
    expectShown("error 0585: Cannot use pure specifier '=0' for non-member function 's'");
    EXPECT_FALSE(getFunMembPureVirtual(s));
    SmallObject *h = function("h", t(TP_VOID), {}, 0);
    FunctionInitialization(h, positioned(CreateIntegerNode(0)), SP_FRIEND);
    expectShown("error 0585");
    SmallObject *outside = declare(ObFun, "outside", global());
    FunctionInitialization(outside, positioned(CreateIntegerNode(0)), 0);
    expectShown("error 0585");

    SmallObject *k = function("k", t(TP_VOID), {});
    FunctionInitialization(k, positioned(CreateIntegerNode(1)), SP_VIRTUAL);
    expectShown("error 0067");
    EXPECT_FALSE(getFunMembPureVirtual(k));
}

// A function's body is where its definition node is; a declared function has none.
TEST_F(InitialisationTest, FunctionBodiesAreWhereTheirDefinitionIs) {
    SmallObject *f = declare(ObFun, "f", global());
    setForward(f, 1);
    EXPECT_EQ(getFunBodyCoordinates(f), nullptr);
    Node *body = CreateNode(N_FUN_BODY);
    Pos(body) = FTB::SourcePos(0, 3, 7);
    setObBackRef(f, body);
    setForward(f, 0);
    ASSERT_EQ(getFunBodyCoordinates(f), &Pos(body));
    EXPECT_EQ(getFunBodyCoordinates(f)->line, 3);
    EXPECT_EQ(getFunBodyCoordinates(variable("v", global(), ST_STATIC)), nullptr);
}

// ---- Temporaries of constexpr references ----

class RefTemporariesTest : public InitialisationTest {
protected:
    // A constexpr reference to const int at namespace scope, initialised by init.
    Node *reference(const char *name, Node *init, SmallObject **out) {
        SmallObject *r = variable(name, global(), ST_NAMESPACE_DEFINITION);
        setVarType(r, addRef(addConst(t(TP_INT))));
        setConstexpr(r, true);
        setVarInitValue(r, init);
        Node *datum = CreateUnTree(CreateNode(N_DATUM), init);
        SetSem(datum, r, false);
        setObBackRef(r, datum);
        *out = r;
        return datum;
    }
    static Node *placed(Node *datum) { return Down(Right(datum)); }
    static uintptr_t storedKind(Node *datum) {
        auto *text = static_cast<general_type_str *>(Semantic(Right(datum)));
        return text != nullptr ? text->words[0] : 0;
    }
};

// A value gets a hidden static temporary, numbered per unit, defined by a comma that the
// reference binds through; the evaluator reads it as a reference constant. An lvalue binds
// directly.
TEST_F(RefTemporariesTest, AValueLivesInAHiddenTemporary) {
    feature(190, true);
    SmallObject *r = nullptr;
    Node *datum = reference("r", integer(5), &r);
    ASSERT_EQ(dataManufacture(datum, nullptr, nullptr), 1);
    expectShown("");
    Node *conversion = placed(datum);
    ASSERT_EQ(Type(conversion), N_TYPE_CONV);
    Node *comma = Operand(conversion, 0);
    ASSERT_EQ(Type(comma), N_COMMA);
    EXPECT_EQ(ReserveOffset(comma), 1);
    Node *definition = Operand(comma, 0);
    ASSERT_EQ(Type(definition), N_DATUM);
    auto *temporary = static_cast<SmallObject *>(Semantic(definition));
    EXPECT_STREQ(getObIdent(temporary), "__temporary0$");
    EXPECT_EQ(getObMode(temporary), ObVar);
    EXPECT_EQ(getObHidden(temporary), temporary);
    EXPECT_EQ(getVarStorage(temporary), ST_STATIC);
    EXPECT_EQ(getVarType(temporary), t(TP_INT));
    EXPECT_EQ(getVarOwner(temporary), nullptr);
    EXPECT_TRUE(getConstexpr(temporary));
    EXPECT_TRUE(getVarGenerated(temporary));
    EXPECT_EQ(getObBackRef(temporary), definition);
    EXPECT_EQ(Type(Operand(definition, 0)), N_INTEGER);
    Node *use = Operand(comma, 1);
    ASSERT_EQ(Type(use), N_DATA_REF);
    EXPECT_EQ(Semantic(use), temporary);
    EXPECT_TRUE(getInnerDefs(r));
    EXPECT_TRUE(getConstexpr(r));
    EXPECT_EQ(storedKind(datum), uintptr_t(CT_REFERENCE));

    SmallObject *s = nullptr;
    Node *second = reference("s", integer(6), &s);
    ASSERT_EQ(dataManufacture(second, nullptr, nullptr), 1);
    EXPECT_STREQ(
        getObIdent(static_cast<SmallObject *>(Semantic(Operand(Operand(placed(second), 0), 0)))),
        "__temporary1$");

    SmallObject *x = variable("x", global(), ST_NAMESPACE_DEFINITION);
    Node *ref = CreateDataRefNode(x);
    SmallObject *b = nullptr;
    Node *direct = reference("b", ref, &b);
    ASSERT_EQ(dataManufacture(direct, nullptr, nullptr), 1);
    expectShown("");
    EXPECT_EQ(Operand(placed(direct), 0), ref);
    EXPECT_FALSE(getInnerDefs(b));
}

// Without constant commas the temporary is made but its comma is no constant: error 150, and
// the reference is no longer constexpr.
TEST_F(RefTemporariesTest, WithoutConstantCommasTheBindingIsNoConstant) {
    feature(190, false);
    SmallObject *r = nullptr;
    Node *datum = reference("r", integer(5), &r);
    dataManufacture(datum, nullptr, nullptr);
    expectShown("error 0150");
    EXPECT_FALSE(getConstexpr(r));
    EXPECT_EQ(Type(Operand(placed(datum), 0)), N_COMMA);
}

// Inside a function the temporary belongs to the function, with the reference's storage; in an
// unevaluated operand it is a numbered temporary. A conversion through an intermediate type
// binds its operand, which then initialises the temporary by copy.
TEST_F(RefTemporariesTest, TemporariesOfFunctionsAndUnevaluatedOperands) {
    feature(190, true);
    SmallObject *f = declare(ObFun, "f", global());
    InitFunction(f, 0, nullptr);
    SetContext(f);
    SmallObject *r = variable("r", getBlock(f), ST_AUTO);
    setVarType(r, addRef(addConst(t(TP_INT))));
    Node *holder = CreateUnTree(CreateNode(N_EMPTY), integer(7));
    Tree_Type(Operand(holder, 0), false);
    Node *conversion = InsertSoftConversion(Operand(holder, 0), addRef(addConst(t(TP_INT))), false);
    static_cast<Conv *>(Reserve(conversion))->type = t(TP_INT);
    insertRefTemporary(conversion, r, false);
    Node *definition = Operand(Operand(conversion, 0), 0);
    auto *temporary = static_cast<SmallObject *>(Semantic(definition));
    EXPECT_EQ(getVarOwner(temporary), f);
    EXPECT_EQ(getVarStorage(temporary), ST_AUTO);
    EXPECT_FALSE(getConstexpr(temporary));
    EXPECT_EQ(getVarInitMode(temporary), IT_NONE);
    EXPECT_EQ(static_cast<Conv *>(Reserve(conversion))->type, nullptr);
    SetContext(nullptr);

    GlobVarSentinel<uneval, &unevaluatedContext> unevaluated(1);
    Node *inner = CreateUnTree(CreateNode(N_EMPTY), integer(8));
    Tree_Type(Operand(inner, 0), false);
    Node *bound = InsertSoftConversion(Operand(inner, 0), addRef(addConst(t(TP_INT))), false);
    insertRefTemporary(bound, nullptr, false);
    Node *comma = Operand(bound, 0);
    ASSERT_EQ(Type(comma), N_COMMA);
    EXPECT_EQ(Type(Operand(comma, 0)), N_TEMPORARY_INIT);
    EXPECT_EQ(Type(Operand(comma, 1)), N_TEMPORARY);
    EXPECT_EQ(Semantic(Operand(comma, 0)), Semantic(Operand(comma, 1)));
    expectShown("");
}

} // namespace
} // namespace QOR::FEC::testing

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
#include "compiler/front/semantics/DeclarationServices.h"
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

#include <algorithm>
#include <iterator>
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

// Definitions of static members outside their complete class, as the declarator of
// "int S::n = 3;" hands them over inside the class's scope: the definition gets the member's
// node, with its initialiser placed; a const integral member with a constant value becomes a
// named constant that keeps its access; a constexpr member initialised in the class is defined
// by that initialiser's node, and a named constant without initialiser gets a node of its own.
// A member or constant that has a value already is error 86.
TEST_F(MemberInitialisationTest, DefinitionsOutsideTheClass) {
    SmallObject *n = dataMember("n", t(TP_INT), true);
    SmallObject *k = dataMember("k", addConst(t(TP_INT)), true, AC_PRIVATE);
    SmallObject *d = dataMember("d", addConst(t(TP_DOUBLE)), true);
    MemberInitialization(d, SP_STATIC | SP_CONSTEXPR, integer(1), 0);
    SmallObject *c = dataMember("c", addConst(t(TP_INT)), true);
    MemberInitialization(c, SP_STATIC, integer(2), 0);
    ASSERT_EQ(getObMode(c), ObCnst);
    setClassForward(cls, 0);
    expectShown("");

    Node *datum = ObjectInitialization(n, 0, integer(3), 0);
    expectShown("");
    ASSERT_NE(datum, nullptr);
    EXPECT_EQ(Type(datum), N_DATUM);
    EXPECT_EQ(Semantic(datum), n);
    EXPECT_EQ(getObBackRef(n), datum);
    EXPECT_EQ(getObMode(n), ObVarMemb);
    ASSERT_NE(Right(datum), nullptr);
    EXPECT_EQ(Type(Down(Right(datum))), N_INTEGER);
    EXPECT_NE(getVarMembModName(n), nullptr);

    Node *constant = ObjectInitialization(k, 0, integer(4), 0);
    expectShown("");
    ASSERT_EQ(getObMode(k), ObCnst);
    EXPECT_EQ(*getCnstValueInt(k), 4);
    EXPECT_EQ(getCnstAccess(k), int(AC_PRIVATE));
    EXPECT_EQ(getCnstOwner(k), cls);
    EXPECT_EQ(getCnstStorage(k), ST_STATIC);
    EXPECT_EQ(getObBackRef(k), constant);

    Node *inClass = getVarMembInitValue(d);
    Node *placed = ObjectInitialization(d, SP_CONSTEXPR, nullptr, 0);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(Semantic(placed), d);
    EXPECT_EQ(Down(Right(placed)), inClass);
    EXPECT_EQ(getObBackRef(d), placed);

    Node *defined = ObjectInitialization(c, 0, nullptr, 0);
    ASSERT_NE(defined, nullptr);
    EXPECT_EQ(Right(defined), nullptr);
    EXPECT_EQ(getObBackRef(c), defined);
    EXPECT_EQ(getObMode(c), ObCnst);
    expectShown("");

    for (SmallObject *twice : {c, d}) {
        SCOPED_TRACE(getObIdent(twice));
        EXPECT_EQ(ObjectInitialization(twice, 0, integer(5), 0), nullptr);
        expectShown("error 0086");
    }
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

// ---- Alignments of declared objects ----

class AlignmentsTest : public MemberInitialisationTest {
protected:
    // An attribute list holding one evaluated alignas of the given units.
    Node *alignas_(int units) {
        Node *a = positioned(CreateNode(N_ALIGNAS));
        Reserve(a) = reinterpret_cast<void *>(intptr_t(units));
        TreeProcessed(a, true);
        Node *list = CreateInitList(N_LIST);
        AddListNode(list, a, false);
        return list;
    }
    // The object a declarator of name reserves in the current scope, with its attributes.
    SmallObject *reserved(const char *name, Node *attributes) {
        SmallObject *o = ReserveObject(CurrentScope(), ObReserved);
        setObXIdent(o, id(name));
        setObUsAttr(o, attributes);
        return o;
    }
};

// A redeclaration naming another alignment than the earlier declaration is error 886; one that
// only the redeclaration names goes to the earlier object; equal ones say nothing. So for
// variables redeclared at namespace scope and for static members defined outside their class.
TEST_F(AlignmentsTest, RedeclarationsCompareTheirAlignments) {
    struct Row {
        const char *name;
        int earlier, later;
        const char *expected;
        int after;
    } rows[] = {
        {"a", 8, 16, "error 0886: different delarations of 'a' specify different alignments", 8},
        {"b", 0, 16, "", 16},
        {"c", 4, 4, "", 4},
        {"d", 4, 0, "", 4},
    };
    std::vector<SmallObject *> members;
    for (const Row &row : rows)
        members.push_back(MemberDeclaration(
            reserved(row.name, row.earlier != 0 ? alignas_(row.earlier) : nullptr), true, t(TP_INT),
            nullptr, 0, false, false));
    setClassForward(cls, 0);
    RemoveScope(false);
    for (size_t i = 0; i < std::size(rows); ++i) {
        const Row &row = rows[i];
        SCOPED_TRACE(row.name);
        Node *earlier = row.earlier != 0 ? alignas_(row.earlier) : nullptr;
        Node *later = row.later != 0 ? alignas_(row.later) : nullptr;
        SmallObject *v =
            ObjectDeclaration(reserved(row.name, earlier), SP_EXTERN, 0, t(TP_INT), nullptr);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(ObjectDeclaration(reserved(row.name, later), 0, 0, t(TP_INT), nullptr), v);
        expectShown(row.expected);
        EXPECT_EQ(getExplicitAlignment(v, nullptr), row.after);

        AddScope(cls);
        EXPECT_EQ(
            MemberDeclaration(reserved(row.name, row.later != 0 ? alignas_(row.later) : nullptr),
                              false, t(TP_INT), nullptr, 0, false, false),
            members[i]);
        RemoveScope(false);
        expectShown(row.expected);
        EXPECT_EQ(getExplicitAlignment(members[i], nullptr), row.after);
    }
    AddScope(cls);
}

// An alignas below the alignment the object's type needs is error 885, and the alignas then gives
// the type's alignment; at or above it nothing is said. The initialisation of objects and of
// members checks it.
TEST_F(AlignmentsTest, AnAlignmentBelowTheTypesIsRaised) {
    SmallObject *m =
        MemberDeclaration(reserved("m", alignas_(1)), true, t(TP_LONG), nullptr, 0, false, false);
    MemberInitialization(m, SP_STATIC, nullptr, 0);
    expectShown("error 0885");
    EXPECT_EQ(getExplicitAlignment(m, nullptr), alignOfType(t(TP_LONG), nullptr));
    RemoveScope(false);
    for (int units : {1, 2, 4}) {
        SCOPED_TRACE(units);
        const std::string name = "v" + std::to_string(units);
        SmallObject *v =
            ObjectDeclaration(reserved(name.c_str(), alignas_(units)), 0, 0, t(TP_LONG), nullptr);
        ObjectInitialization(v, 0, nullptr, 0);
        expectShown(units < 2 ? "error 0885" : "");
        EXPECT_EQ(getExplicitAlignment(v, nullptr), std::max(units, 2));
    }
    AddScope(cls);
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

// A constexpr reference reads back as the object it is bound to, a temporary or a constexpr
// variable: its image holds no address, which is kept beside it.
TEST_F(RefTemporariesTest, ReferencesReadBackAsTheirObject) {
    feature(190, true);
    SmallObject *x = variable("x", global(), ST_NAMESPACE_DEFINITION);
    setVarType(x, addConst(t(TP_INT)));
    setConstexpr(x, true);
    Node *xDatum = CreateUnTree(CreateNode(N_DATUM), integer(7));
    SetSem(xDatum, x, false);
    setObBackRef(x, xDatum);
    ASSERT_EQ(dataManufacture(xDatum, nullptr, nullptr), 1);
    struct Row {
        const char *name;
        Node *init;
        long long value;
    } rows[] = {{"r", integer(5), 5}, {"b", CreateDataRefNode(x), 7}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        SmallObject *r = nullptr;
        Node *datum = reference(row.name, row.init, &r);
        ASSERT_EQ(dataManufacture(datum, nullptr, nullptr), 1);
        expectShown("");
        const general_type value =
            iCalculateTree(CreateDataRefNode(r), false, false, nullptr, nullptr, false);
        ASSERT_EQ(value.kind, CT_INTEGER);
        EXPECT_EQ(value._82.value.integer, row.value);
        const general_type address =
            iCalculateTree(CreateDataRefNode(r), true, false, nullptr, nullptr, false);
        EXPECT_EQ(address.kind, CT_REFERENCE);
    }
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

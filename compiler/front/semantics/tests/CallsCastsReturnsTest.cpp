// Calls, argument passing, casts, conversion nodes and return statements over trees built
// directly: the answers of the cast checks, the errors that stop a call or a cast before anything
// is converted, the ellipsis promotions, the collection of every actual argument, and the checks
// of return statements. Conversion insertion is not part of this program, so the paths that
// would insert a conversion are left to the command-line cases.

#include "compiler/front/semantics/CallReturn.h"
#include "compiler/front/semantics/Casts.h"
#include "compiler/front/semantics/Conv.h"
#include "compiler/front/semantics/ExpressionTyping.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/front/semantics/tests/OverloadingFixture.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectAttributes.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/Verbalize.h"

namespace QOR::FEC::testing {
namespace {

class CallsCastsReturnsTest : public OverloadingTest {
protected:
    void TearDown() override {
        SetContext(nullptr);
        OverloadingTest::TearDown();
    }
    // A node made by the code under test, given a position for its messages.
    Node *placed(Node *n) {
        host.nodes.insert_or_assign(n, FTB::SourcePos(-1, 0, 0));
        return n;
    }
    Node *cast(uint64_t kind, TypeElem *type, Node *operand) {
        return placed(ProcessCast(kind, type, operand));
    }
    // An operand of the type that the typing pass has already typed.
    Node *typed(TypeElem *type, bool lvalue) {
        Node *n = expr(type, lvalue);
        TreeProcessed(n) = true;
        return n;
    }
    Node *dataRef(SmallObject *o) {
        Node *n = expr(nullptr, false);
        Type(n) = N_DATA_REF;
        Semantic(n) = o;
        return n;
    }
    // A call of callee with the arguments: none, one, or a LIST of them.
    Node *call(Node *callee, std::vector<Node *> args) {
        Node *arguments = nullptr;
        if (args.size() == 1) {
            arguments = args[0];
        } else if (!args.empty()) {
            arguments = CreateInitList(N_LIST);
            for (Node *a : args)
                AddListNode(arguments, a, false);
        }
        return CreateBinTree(placed(CreateNode(N_FUN_CALL)), callee, arguments);
    }
    Node *returnOf(Node *value) { return CreateUnTree(placed(CreateNode(N_RETURN)), value); }
    SmallObject *definedFunction(const char *name, TypeElem *type) {
        SmallObject *f = function(name, type);
        SetContext(f);
        return f;
    }
    TypeElem *ptr(TypeElem *t) { return addPtr(t); }
    TypeElem *cchar() { return addConst(t(TP_CHAR)); }
};

TEST_F(CallsCastsReturnsTest, CastNodesCarryTheirTagAndTargetType) {
    const std::pair<uint64_t, NodeTag> kinds[] = {
        {1, N_CONST_CAST}, {2, N_DYN_CAST}, {3, N_REINT_CAST}, {4, N_STATC_CAST}, {9, N_UNKNOWN}};
    for (auto [kind, tag] : kinds) {
        Node *operand = typed(t(TP_INT), true);
        Node *node = cast(kind, t(TP_LONG), operand);
        EXPECT_EQ(Type(node), tag);
        EXPECT_EQ(Semantic(node), t(TP_LONG));
        EXPECT_EQ(Down(Right(node)), operand);
    }
    EXPECT_EQ(Semantic(cast(4, nullptr, typed(t(TP_INT), true))), t(TP_INT));
}

TEST_F(CallsCastsReturnsTest, ConstCastChangesOnlyQualifiersOfTheSameShape) {
    struct Row {
        TypeElem *S, *T;
        bool lvalue;
        int answer;
    };
    const Row rows[] = {
        {ptr(cchar()), ptr(t(TP_CHAR)), false, 3},
        {ptr(cchar()), ptr(t(TP_INT)), false, 1},
        {ptr(ptr(cchar())), ptr(ptr(t(TP_CHAR))), false, 3},
        {ptr(cchar()), t(TP_INT), false, 1},
        {addConst(t(TP_INT)), addRef(t(TP_INT)), true, 3},
        // An rvalue cannot become a reference.
        {t(TP_INT), addRef(t(TP_INT)), false, 1},
    };
    for (const Row &r : rows) {
        Conv c;
        Node *node = cast(1, r.T, typed(r.S, r.lvalue));
        EXPECT_EQ(check_const_cast(node, r.S, r.T, &c), r.answer)
            << VerbalizeType(r.S, false, false, false) << " to "
            << VerbalizeType(r.T, false, false, false);
    }
}

TEST_F(CallsCastsReturnsTest, ReinterpretCastKeepsFunctionsApartAndPointersWhole) {
    TypeElem *function = fn(t(TP_VOID), {});
    TypeElem *narrow =
        getTypePrecision(t(TP_CHAR)) < getTypePrecision(ptr(t(TP_INT))) ? t(TP_CHAR) : nullptr;
    struct Row {
        TypeElem *S, *T;
        int answer;
    };
    std::vector<Row> rows = {
        {ptr(function), ptr(t(TP_INT)), 1}, {ptr(function), ptr(fn(t(TP_INT), {t(TP_INT)})), 3},
        {t(TP_INT), ptr(t(TP_CHAR)), 3},    {ptr(t(TP_INT)), ptr(t(TP_DOUBLE)), 3},
        {ptr(cchar()), ptr(t(TP_CHAR)), 1}, {ptr(t(TP_INT)), t(TP_DOUBLE), 1},
        {t(TP_INT), t(TP_INT), 3},          {nullptr, t(TP_INT), 1},
    };
    if (narrow != nullptr)
        rows.push_back({ptr(t(TP_INT)), narrow, 1});
    for (const Row &r : rows) {
        Conv c;
        Node *node = cast(3, r.T, typed(r.S, false));
        EXPECT_EQ(check_reinterpret_cast(node, r.S, r.T, &c), r.answer);
    }
    // The explicit cast of C may cast constness away.
    Conv c;
    EXPECT_EQ(check_reinterpret_cast(cast(3, ptr(t(TP_CHAR)), typed(ptr(cchar()), false)),
                                     ptr(cchar()), ptr(t(TP_CHAR)), &c, true),
              3);
    if (narrow != nullptr) {
        feature(133, true);
        EXPECT_EQ(check_reinterpret_cast(cast(3, narrow, typed(ptr(t(TP_INT)), false)),
                                         ptr(t(TP_INT)), narrow, &c),
                  3);
    }
    // A reference target needs an lvalue and gives one.
    Node *lvalue = cast(3, addRef(t(TP_FLOAT)), typed(t(TP_INT), true));
    EXPECT_EQ(check_reinterpret_cast(lvalue, t(TP_INT), addRef(t(TP_FLOAT)), &c), 3);
    EXPECT_TRUE(L_Value(lvalue));
    Node *rvalue = cast(3, addRef(t(TP_FLOAT)), typed(t(TP_INT), false));
    EXPECT_EQ(check_reinterpret_cast(rvalue, t(TP_INT), addRef(t(TP_FLOAT)), &c), 1);
}

TEST_F(CallsCastsReturnsTest, StaticCastOfTheSameTypeNeedsNoConversion) {
    Conv c(CS_NONE, nullptr, nullptr, false);
    Node *node = cast(4, t(TP_INT), typed(t(TP_INT), false));
    EXPECT_EQ(check_static_cast(node, t(TP_INT), t(TP_INT), &c), 3);
    EXPECT_EQ(c.status, CS_IDENTITY);
    // An implicit conversion is carried out as one.
    Node *widening = cast(4, t(TP_LONG), typed(t(TP_INT), false));
    EXPECT_EQ(check_static_cast(widening, t(TP_INT), t(TP_LONG), &c), 2);
    EXPECT_NE(c.status, CS_NONE);
}

TEST_F(CallsCastsReturnsTest, StaticCastMakesAnLvalueAnXvalueOfItsOwnType) {
    TypeElem *cint = addConst(t(TP_INT));
    struct Row {
        TypeElem *S, *T;
        bool lvalue;
        int answer;
    };
    const Row rows[] = {
        // An int, or an int named through an int&, as int&& and const int&&.
        {t(TP_INT), addRRef(t(TP_INT)), true, 3},
        {addRef(t(TP_INT)), addRRef(t(TP_INT)), true, 3},
        {t(TP_INT), addRRef(cint), true, 3},
        // Constness is not cast away.
        {cint, addRRef(t(TP_INT)), true, 1},
        {addRef(cint), addRRef(t(TP_INT)), true, 1},
    };
    for (const Row &r : rows) {
        Conv c;
        Node *node = cast(4, r.T, typed(r.S, r.lvalue));
        EXPECT_EQ(check_static_cast(node, r.S, r.T, &c), r.answer)
            << VerbalizeType(r.S, false, false, false) << " to "
            << VerbalizeType(r.T, false, false, false);
        if (r.answer == 3) {
            EXPECT_FALSE(L_Value(node));
            EXPECT_TRUE(X_Value(node));
        }
    }
}

TEST_F(CallsCastsReturnsTest, EllipsisPromotesArgumentsAndDecaysArrays) {
    const std::pair<TypeElem *, TypeElem *> rows[] = {
        {t(TP_CHAR), t(TP_INT)},
        {t(TP_SHORT), t(TP_INT)},
        {t(TP_BOOL), t(TP_INT)},
        {t(TP_FLOAT), t(TP_DOUBLE)},
        {t(TP_DOUBLE), t(TP_DOUBLE)},
        {addRef(t(TP_SHORT)), t(TP_INT)},
        {addArray(t(TP_INT), 4), ptr(t(TP_INT))},
        {t(TP_NULLPTR), ptr(t(TP_VOID))},
        {ptr(t(TP_CHAR)), ptr(t(TP_CHAR))},
    };
    for (auto [from, to] : rows)
        EXPECT_EQ(EllipsisArgumentConversion(from, typed(from, false)), to)
            << VerbalizeType(from, false, false, false);
    EXPECT_EQ(messages(), "");
}

TEST_F(CallsCastsReturnsTest, WrongArgumentCountsThroughAPointerStopTheCall) {
    SmallObject *fp = named(ObVar, "fp");
    setType(fp, ptr(fn(t(TP_VOID), {t(TP_INT), t(TP_INT)})));
    struct Row {
        int count;
        const char *message;
    };
    const Row rows[] = {
        {1, "error 0246: Missing parameter(s) in call to 'void (int, int)'"},
        {3, "error 0227: Extra parameters in call to 'void (int, int)'"},
        {0, "error 0246: Missing parameter(s) in call to 'void (int, int)'"},
    };
    for (const Row &r : rows) {
        std::vector<Node *> args;
        for (int i = 0; i < r.count; ++i)
            args.push_back(literal("1"));
        Node *c = call(dataRef(fp), args);
        EXPECT_EQ(ResolveCall(c), t(TP_VOID));
        EXPECT_NE(messages().find(r.message), std::string::npos) << r.count;
        // Nothing was converted.
        for (Node *a : args)
            EXPECT_EQ(Type(a), N_INTEGER);
    }
}

TEST_F(CallsCastsReturnsTest, CallOfANonfunctionIsAbandoned) {
    SmallObject *x = named(ObVar, "x");
    setType(x, t(TP_INT));
    Node *c = call(dataRef(x), {});
    EXPECT_THROW(ResolveCall(c), Btype);
    EXPECT_NE(messages().find("error 0108: Call of nonfunction"), std::string::npos);
}

TEST_F(CallsCastsReturnsTest, EveryActualArgumentTakesPartInResolution) {
    SmallObject *f = function("f", fn(t(TP_VOID), {t(TP_INT)}, true));
    std::vector<Node *> args;
    for (int i = 0; i < 300; ++i)
        args.push_back(literal("1"));
    Node *c = call(dataRef(f), args);
    Bestmatcher bm(BM_ORDINARY, false, false, false);
    bm.fillActualArguments(Right(Right(c)));
    bm.addFunction(f, nullptr);
    ASSERT_EQ(bm.run(), f);
    EXPECT_EQ(bm.getConv(0).rank, 1);
    // The arguments the ellipsis takes are all ranked as ellipsis matches.
    EXPECT_EQ(bm.getConv(255).rank, 6);
    EXPECT_EQ(bm.getConv(299).rank, 6);
    // A preset count still limits the walk.
    Bestmatcher preset(BM_ORDINARY, false, false, false);
    preset.setArgsNumber(2, -1);
    preset.fillActualArguments(Right(Right(c)));
    preset.addFunction(f, nullptr);
    ASSERT_EQ(preset.run(), f);
    EXPECT_EQ(preset.getConv(2).status, CS_NONE);
}

TEST_F(CallsCastsReturnsTest, CallOfADeletedFunctionIsReported) {
    SmallObject *f = function("gone", fn(t(TP_VOID), {}));
    setDeleted(f, true);
    EXPECT_THROW(BestMatching(dataRef(f), CreateNode(N_EMPTY), nullptr, false, false, false),
                 Btype);
    EXPECT_NE(messages().find("error 0828: call of deleted function"), std::string::npos);
}

TEST_F(CallsCastsReturnsTest, MissingDefaultArgumentsAreReported) {
    SmallObject *f = function("g", fn(t(TP_VOID), {t(TP_INT), t(TP_INT)}));
    Node *holder = CreateNode(N_EMPTY);
    addDefaults(f, holder, 0, 2, false);
    EXPECT_NE(messages().find("error 0324: Missing default value for unnamed function parameter"),
              std::string::npos);
    // Nothing to add when the count is complete.
    addDefaults(f, holder, 2, 0, false);
    EXPECT_EQ(messages(), "");
}

// A literal bound to a const reference parameter makes a temporary. Only a member function of a
// class other than the one whose constructors are being chosen warns about it.
TEST_F(CallsCastsReturnsTest, TemporaryForAReferenceWarnsOnlyForMembersOfAnotherClass) {
    SmallObject *A = klass("A");
    TypeElem *byRef = fn(t(TP_VOID), {addRef(addConst(t(TP_INT)))});
    SmallObject *free = function("f", byRef);
    SmallObject *member = method(A, "m", 0, byRef);
    SmallObject *ctor = method(A, "A", 1, byRef);
    const struct {
        SmallObject *function;
        BestMatchTypes kind;
        const char *warning;
    } rows[] = {
        {free, BM_ORDINARY, ""},
        {member, BM_ORDINARY,
         "warning 0226: Passing non-lvalue by reference in parameter 1 (temporary created)"},
        {ctor, BM_CONSTRUCTOR, ""},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(getObIdent(row.function));
        Node *argument = literal("1");
        Node *c = call(dataRef(row.function), {argument});
        placed(Right(Right(c)));
        Bestmatcher bm(row.kind, false, false, false);
        bm.fillActualArguments(Right(Right(c)));
        bm.addFunction(row.function, nullptr);
        ASSERT_EQ(bm.run(), row.function);
        bm.treeTyping();
        EXPECT_EQ(NType(Down(Right(Right(c)))), addRef(addConst(t(TP_INT))));
        const std::string shown = messages();
        if (*row.warning == 0)
            EXPECT_EQ(shown, "");
        else
            EXPECT_NE(shown.find(row.warning), std::string::npos) << shown;
    }
}

TEST_F(CallsCastsReturnsTest, ConversionToAnArrayTypeIsRefused) {
    Node *conversion =
        placed(CreateTypeConversion(addArray(t(TP_INT), 2), typed(t(TP_INT), false), false, false));
    EXPECT_THROW(ResolveTypeConversion(conversion, nullptr, nullptr), Btype);
    EXPECT_NE(messages().find("error 0341: Conversion to array type"), std::string::npos);
}

TEST_F(CallsCastsReturnsTest, ExplicitConversionThatNoCastAllowsIsRefused) {
    Node *conversion =
        placed(CreateTypeConversion(ptr(t(TP_INT)), typed(t(TP_DOUBLE), false), false, false));
    EXPECT_THROW(ResolveTypeConversion(conversion, nullptr, nullptr), Btype);
    EXPECT_NE(messages().find("error 0107: Cannot convert 'double' to 'int *'"), std::string::npos);
}

TEST_F(CallsCastsReturnsTest, NamedCastsAnswerOrReport) {
    // Allowed without conversion: the node is resolved with the target type.
    Node *allowed = cast(1, ptr(t(TP_CHAR)), typed(ptr(cchar()), true));
    EXPECT_EQ(ResolveTypeConversion(allowed, nullptr, nullptr), ptr(t(TP_CHAR)));
    EXPECT_EQ(State(allowed), 2);
    EXPECT_EQ(NType(allowed), ptr(t(TP_CHAR)));
    EXPECT_EQ(Type(Down(Right(allowed))), N_EMPTY);
    // Refused: the error names both types and abandons the expression.
    Node *refused = cast(1, ptr(t(TP_INT)), typed(ptr(cchar()), true));
    EXPECT_THROW(ResolveTypeConversion(refused, nullptr, nullptr), Btype);
    const std::string text = messages();
    EXPECT_NE(text.find("error 0289: const_cast<int *> cannot convert 'char const *'"),
              std::string::npos)
        << text;
}

TEST_F(CallsCastsReturnsTest, ReturnStatementsAgainstTheFunction) {
    definedFunction("v", fn(t(TP_VOID), {}));
    ProcessReturnNode(returnOf(literal("1")));
    EXPECT_NE(messages().find("error 0184: Void function cannot return a value"),
              std::string::npos);
    // A void value is accepted, except under the dialect that refuses every value.
    Node *voidValue = returnOf(typed(t(TP_VOID), false));
    ProcessReturnNode(voidValue);
    EXPECT_EQ(messages(), "");
    EXPECT_EQ(State(voidValue), 2);
    feature(47, true);
    ProcessReturnNode(returnOf(typed(t(TP_VOID), false)));
    EXPECT_NE(messages().find("error 0184"), std::string::npos);
    // A processed return statement is left alone.
    ProcessReturnNode(voidValue);
    EXPECT_EQ(messages(), "");
}

TEST_F(CallsCastsReturnsTest, ReturnWithoutValueFromAFunctionWithOne) {
    SmallObject *f = definedFunction("i", fn(t(TP_INT), {}));
    feature(21, false);
    feature(54, false);
    ProcessReturnNode(returnOf(nullptr));
    EXPECT_NE(messages().find("error 0187: Function 'int ::i()' should return a value"),
              std::string::npos);
    // With assembler code under the dialect that allows it, only a warning.
    feature(54, true);
    setHasAsm(f, true);
    ProcessReturnNode(returnOf(nullptr));
    EXPECT_NE(messages().find("warning 0187"), std::string::npos);
    // C does not ask for the value.
    feature(21, true);
    ProcessReturnNode(returnOf(nullptr));
    EXPECT_EQ(messages(), "");
}

} // namespace
} // namespace QOR::FEC::testing

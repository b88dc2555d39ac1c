// Overload resolution over candidate sets offered by type, with no parser: which candidate is
// chosen, how each argument ranks, and what the failed resolutions report. The expected
// verdicts follow the C++98 rules for the same declarations.

#include "compiler/front/lexer/Words.h"
#include "compiler/front/semantics/ClassConversion.h"
#include "compiler/front/semantics/tests/ChipTypes.h"
#include "compiler/front/semantics/tests/SemanticsFixture.h"
#include "compiler/tree/BaseDerived.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/TreeMemory.h"
#include "compiler/tree/TypesDescription.h"
#include "testing/Process.h"
#include "testing/Scratch.h"

namespace QOR::FEC {
void InitTypes2();
}

namespace QOR::FEC::testing {
namespace {

class OverloadingTest : public SemanticsTest {
protected:
    void SetUp() override {
        SemanticsTest::SetUp();
        TypesDescriptionImpl::FundamentalEntry entries[TPCODE_COUNT];
        for (int i = 0; i < TPCODE_COUNT; ++i)
            entries[i] = {{chipTypes[i].size, chipTypes[i].alignment, chipTypes[i].bits},
                          const_cast<char *>(typeNames[i])};
        TypesDescriptionImpl::DataHolder d{TPCODE_COUNT, entries, TP_SCHAR, TP_INT, TP_UINT,
                                           TP_UINT,      TP_UINT, {1, 1},   {1, 1}, {1, 1},
                                           {3, 1},       32,      {0, 0}};
        tree->setTypesDescription(new TypesDescriptionImpl(&d), 0);
        InitTypes2();
    }
    static TypeElem *t(TPCODE code) { return getFundamentalType(code); }
    static TypeElem *type(SmallObject *cls) { return getClassType(cls); }
    static TypeElem *fn(TypeElem *ret, std::initializer_list<TypeElem *> pars,
                        bool ellipsis = false, bool isConst = false) {
        std::vector<Btype> list(pars.begin(), pars.end());
        return addFunType(int(list.size()), ret, list.data(), nullptr, ellipsis, isConst, false,
                          LK_CPP, 0, RQ_NONE, nullptr);
    }
    static SmallObject *named(ObModeE kind, const char *name) { return declare(kind, name); }
    // Records base as a public base of derived reached along one path.
    static void derive(SmallObject *derived, SmallObject *base) {
        addBase(derived, base);
        add_base_derived(base, derived);
        BDHashElem *e = find_base_derived(base, derived);
        e->unambiguity[0] = 1;
        e->publicAccess = int32_t(AC_PUBLIC);
    }
    std::string messages() { return shown(); }
    SmallObject *function(const char *name, TypeElem *type) {
        SmallObject *f = named(ObFun, name);
        setType(f, type);
        return f;
    }
    SmallObject *method(SmallObject *cls, const char *name, int ctorDtor, TypeElem *type) {
        SmallObject *f = declare(ObFunMemb, name, getClassLocals(cls));
        setFunMembCtorDtor(f, ctorDtor);
        setFunMembType(f, type);
        setFunMembLocals(f, CreateBlockTables(f, false));
        StoreOwner(getBlock(f), cls);
        return f;
    }
    SmallObject *conversion(SmallObject *cls, TypeElem *to) {
        SmallObject *f = AddId(NameOperator, ObFunConv, getClassLocals(cls));
        setFunConvType(f, fn(to, {}, false, true));
        setFunConvLocals(f, CreateBlockTables(f, false));
        StoreOwner(getBlock(f), cls);
        return f;
    }
    Node *expr(TypeElem *type, bool lvalue) {
        Node *n = CreateNode(N_EMPTY);
        host.nodes.insert_or_assign(n, FTB::SourcePos(-1, 0, 0));
        NType(n) = type;
        L_Value(n) = lvalue;
        return n;
    }
    Node *literal(const char *text) {
        Node *n = CreateNode(N_INTEGER);
        host.nodes.insert_or_assign(n, FTB::SourcePos(-1, 0, 0));
        NType(n) = CreateType(TP_INT);
        Semantic(n) = const_cast<char *>(text);
        return n;
    }
    // Resolves one call of candidates with the arguments; answers the chosen index or -1.
    int resolve(std::vector<SmallObject *> fs, std::vector<Node *> args, Bestmatcher &bm) {
        bm.setArgsNumber(int(args.size()), -1);
        for (size_t i = 0; i < args.size(); ++i)
            bm.setArg(int(i), NType(args[i]), args[i]);
        for (SmallObject *f : fs)
            bm.addFunction(f, nullptr);
        SmallObject *r = bm.run();
        for (size_t i = 0; i < fs.size(); ++i)
            if (fs[i] == r)
                return int(i);
        return -1;
    }
};

struct RankCase {
    TPCODE argument;
    TPCODE parameter;
    int rank;
};

// Exact match, promotion and conversion between fundamental types.
TEST_F(OverloadingTest, FundamentalRanks) {
    const RankCase cases[] = {
        {TP_INT, TP_INT, 1},       {TP_SHORT, TP_INT, 3},    {TP_CHAR, TP_INT, 3},
        {TP_BOOL, TP_INT, 3},      {TP_FLOAT, TP_DOUBLE, 3}, {TP_INT, TP_LONG, 4},
        {TP_INT, TP_DOUBLE, 4},    {TP_DOUBLE, TP_INT, 4},   {TP_SHORT, TP_UINT, 4},
        {TP_FLOAT, TP_LDOUBLE, 4}, {TP_INT, TP_BOOL, 4},
    };
    for (const RankCase &c : cases)
        EXPECT_EQ(CalculateDifference(t(c.parameter), t(c.argument), nullptr, nullptr, true),
                  c.rank)
            << typeNames[c.argument] << " to " << typeNames[c.parameter];
}

TEST_F(OverloadingTest, QualificationAndPointerRanks) {
    TypeElem *pc = addPtr(t(TP_CHAR));
    TypeElem *pcc = addPtr(addConst(t(TP_CHAR)));
    TypeElem *ppi = addPtr(addPtr(t(TP_INT)));
    TypeElem *ppci = addPtr(addPtr(addConst(t(TP_INT))));
    TypeElem *pcpci = addPtr(addConst(addPtr(addConst(t(TP_INT)))));
    EXPECT_EQ(CalculateDifference(pcc, pc, nullptr, nullptr, true), 1);
    EXPECT_EQ(CalculateDifference(pc, pcc, nullptr, nullptr, true), 7);
    EXPECT_EQ(CalculateDifference(pc, addArray(Btype(t(TP_CHAR)), 4), nullptr, nullptr, true), 1);
    EXPECT_EQ(CalculateDifference(pcc, addArray(Btype(t(TP_CHAR)), 4), nullptr, nullptr, true), 1);
    EXPECT_EQ(CalculateDifference(ppci, ppi, nullptr, nullptr, true), 7);
    EXPECT_EQ(CalculateDifference(pcpci, ppi, nullptr, nullptr, true), 1);
    EXPECT_EQ(CalculateDifference(addPtr(t(TP_VOID)), pc, nullptr, nullptr, true), 4);
    EXPECT_EQ(CalculateDifference(t(TP_BOOL), pc, nullptr, nullptr, true), 4);
    // Only the literal zero is a null pointer constant.
    EXPECT_EQ(CalculateDifference(pc, t(TP_INT), literal("0"), nullptr, true), 4);
    EXPECT_EQ(CalculateDifference(pc, t(TP_INT), literal("1"), nullptr, true), 7);
    EXPECT_EQ(CalculateDifference(pc, t(TP_INT), nullptr, nullptr, true), 7);
}

TEST_F(OverloadingTest, ChoiceAmongFundamentalCandidates) {
    struct Case {
        TPCODE argument;
        std::vector<TPCODE> parameters;
        int chosen;
        int code;
    };
    const Case cases[] = {
        {TP_INT, {TP_LONG, TP_DOUBLE}, -1, BM_AMBIGUOUS},
        {TP_SHORT, {TP_LONG, TP_INT}, 1, BM_FOUND},
        {TP_SHORT, {TP_INT, TP_LONG}, 0, BM_FOUND},
        {TP_FLOAT, {TP_INT, TP_DOUBLE}, 1, BM_FOUND},
        {TP_CHAR, {TP_CHAR, TP_INT}, 0, BM_FOUND},
        {TP_INT, {TP_UINT, TP_CHAR}, -1, BM_AMBIGUOUS},
    };
    for (const Case &c : cases) {
        std::vector<SmallObject *> fs;
        for (TPCODE p : c.parameters)
            fs.push_back(function("f", fn(t(TP_VOID), {t(p)})));
        Bestmatcher bm(BM_ORDINARY, false, false, false);
        EXPECT_EQ(resolve(fs, {expr(t(c.argument), true)}, bm), c.chosen) << typeNames[c.argument];
        EXPECT_EQ(bm.getCode(), c.code) << typeNames[c.argument];
        bm.releaseCandidates();
    }
}

TEST_F(OverloadingTest, ReferenceBinding) {
    TypeElem *i = t(TP_INT), *ci = addConst(t(TP_INT));
    TypeElem *temporary = nullptr;
    Conv c = need_temp_for_ref_init(addRef(i), i, expr(i, true), &temporary, 0, true);
    EXPECT_EQ(c.status, CS_IDENTITY);
    EXPECT_EQ(temporary, nullptr);
    c = need_temp_for_ref_init(addRef(ci), i, literal("5"), &temporary, 0, true);
    EXPECT_EQ(c.status, CS_CONVERTIBLE);
    ASSERT_NE(temporary, nullptr);
    EXPECT_EQ(getQuals(temporary) & 1, 1u);
    EXPECT_EQ(need_temp_for_ref_init(addRef(i), i, literal("5"), &temporary, 0, true).status,
              CS_NONE);
    EXPECT_EQ(need_temp_for_ref_init(addRRef(i), i, expr(i, true), &temporary, 0, true).status,
              CS_NONE);
    EXPECT_EQ(need_temp_for_ref_init(addRef(i), ci, expr(ci, true), &temporary, 0, true).status,
              CS_NONE);
    EXPECT_EQ(need_temp_for_ref_init(addRef(ci), ci, expr(ci, true), &temporary, 0, true).status,
              CS_IDENTITY);
    // A double lvalue binds a const int& through a temporary.
    c = need_temp_for_ref_init(addRef(ci), t(TP_DOUBLE), expr(t(TP_DOUBLE), true), &temporary, 0,
                               true);
    EXPECT_EQ(c.status, CS_CONVERTIBLE);
    EXPECT_NE(temporary, nullptr);
    // f(int&) against f(const int&): an lvalue picks the first, an rvalue the second.
    SmallObject *f1 = function("f", fn(t(TP_VOID), {addRef(i)}));
    SmallObject *f2 = function("f", fn(t(TP_VOID), {addRef(ci)}));
    {
        Bestmatcher bm(BM_ORDINARY, false, false, false);
        EXPECT_EQ(resolve({f1, f2}, {expr(i, true)}, bm), 0);
    }
    {
        Bestmatcher bm(BM_ORDINARY, false, false, false);
        EXPECT_EQ(resolve({f1, f2}, {literal("5")}, bm), 1);
    }
}

TEST_F(OverloadingTest, DerivedToBase) {
    SmallObject *A = makeClass("A"), *B = makeClass("B"), *D = makeClass("D");
    derive(B, A);
    derive(D, B);
    derive(D, A);
    TypeElem *pD = addPtr(type(D));
    EXPECT_EQ(CalculateDifference(addPtr(type(B)), pD, nullptr, nullptr, true), 4);
    EXPECT_EQ(CompareICS(addPtr(type(B)), addPtr(t(TP_VOID)), pD, nullptr, nullptr, nullptr, false,
                         false),
              -1);
    EXPECT_EQ(CompareICS(addRef(type(B)), addRef(type(A)), type(D), nullptr, nullptr, nullptr,
                         false, false),
              -1);
    SmallObject *fA = function("g", fn(t(TP_VOID), {addRef(type(A))}));
    SmallObject *fB = function("g", fn(t(TP_VOID), {addRef(type(B))}));
    Bestmatcher bm(BM_ORDINARY, false, false, false);
    EXPECT_EQ(resolve({fA, fB}, {expr(type(D), true)}, bm), 1);
    EXPECT_EQ(bm.getConv(0).rank, 4);
}

TEST_F(OverloadingTest, UserDefinedConversions) {
    SmallObject *X = makeClass("X"), *Y = makeClass("Y");
    SmallObject *toInt = conversion(X, t(TP_INT));
    method(Y, "Y", 1, fn(t(TP_VOID), {t(TP_INT)}));
    Conv c = CompareTypes(t(TP_LONG), type(X), nullptr, expr(type(X), true), nullptr, true, false,
                          false);
    EXPECT_EQ(c.status, CS_CONVERTIBLE);
    EXPECT_EQ(c.function, toInt);
    EXPECT_EQ(CalculateDifference(t(TP_LONG), type(X), expr(type(X), true), nullptr, true), 5);
    EXPECT_EQ(
        CompareTypes(t(TP_LONG), type(X), nullptr, nullptr, nullptr, false, false, false).status,
        CS_NONE);
    // Through Y's converting constructor.
    c = CompareTypes(type(Y), t(TP_SHORT), nullptr, expr(t(TP_SHORT), true), nullptr, true, false,
                     false);
    EXPECT_EQ(c.status, CS_CONVERTIBLE);
    EXPECT_EQ(c.rank, 5);
    // f(long) beats f(Y) for an int; f(Y) is chosen for an X through operator int and Y(int)?
    // No: two user-defined conversions in a row are never tried, so an X does not reach Y.
    EXPECT_EQ(
        CompareTypes(type(Y), type(X), nullptr, expr(type(X), true), nullptr, true, false, false)
            .status,
        CS_NONE);
}

TEST_F(OverloadingTest, AmbiguousConversionFunctionsStayAmbiguousForClassTargets) {
    // X has two equally good conversions to T; T's constructors take none of X's results, so
    // the second search finds nothing and must not clear the first one's ambiguity.
    SmallObject *X = makeClass("X"), *T = makeClass("T");
    conversion(X, type(T));
    conversion(X, addConst(type(T)));
    bool ambiguous = false;
    Conv R;
    SmallObject *f =
        FindConversion(type(T), type(X), nullptr, expr(type(X), true), &ambiguous, 0, &R, false);
    EXPECT_EQ(f, nullptr);
    EXPECT_TRUE(ambiguous);
    Conv c =
        CompareTypes(type(T), type(X), nullptr, expr(type(X), true), nullptr, true, false, false);
    EXPECT_EQ(c.status, CS_NONE);
    EXPECT_EQ(c.ambiguous, 1);
}

TEST_F(OverloadingTest, ConversionAndConstructorTogetherAreAmbiguous) {
    SmallObject *X = makeClass("X"), *Y = makeClass("Y");
    conversion(X, type(Y));
    method(Y, "Y", 1, fn(t(TP_VOID), {addRef(type(X))}));
    bool ambiguous = false;
    Conv R;
    EXPECT_EQ(
        FindConversion(type(Y), type(X), nullptr, expr(type(X), true), &ambiguous, 0, &R, false),
        nullptr);
    EXPECT_TRUE(ambiguous);
}

TEST_F(OverloadingTest, Diagnostics) {
    struct Case {
        std::vector<std::vector<TPCODE>> candidates;
        std::vector<TPCODE> arguments;
        const char *expected;
    };
    const Case cases[] = {
        {{}, {TP_INT}, "error 0019: Identifier '' is undefined"},
        {{{TP_INT}, {TP_DOUBLE}}, {TP_INT, TP_INT}, "error 0193: Extra or missing parameters"},
        {{{TP_LONG}, {TP_DOUBLE}}, {TP_INT}, "error 0708: unable to find the best candidate"},
    };
    for (const Case &c : cases) {
        std::vector<SmallObject *> fs;
        for (const auto &pars : c.candidates) {
            std::vector<TypeElem *> types;
            for (TPCODE p : pars)
                types.push_back(t(p));
            std::vector<Btype> list(types.begin(), types.end());
            fs.push_back(
                function("f", addFunType(int(list.size()), t(TP_VOID), list.data(), nullptr, false,
                                         false, false, LK_CPP, 0, RQ_NONE, nullptr)));
        }
        std::vector<Node *> args;
        for (TPCODE a : c.arguments)
            args.push_back(expr(t(a), true));
        Bestmatcher bm(BM_ORDINARY, false, false, false);
        resolve(fs, args, bm);
        bm.diagnostics();
        EXPECT_NE(messages().find(c.expected), std::string::npos) << c.expected;
        bm.releaseCandidates();
    }
}

TEST_F(OverloadingTest, AmbiguityListsEveryViableCandidateOnItsOwnLine) {
    // Many equally good candidates: every one is listed, none is cut off.
    std::vector<SmallObject *> fs;
    const TPCODE pars[] = {TP_LONG, TP_DOUBLE, TP_UINT, TP_FLOAT, TP_ULONG, TP_BOOL, TP_LDOUBLE};
    for (TPCODE p : pars)
        fs.push_back(function("f", fn(t(TP_VOID), {t(p)})));
    Bestmatcher bm(BM_ORDINARY, false, false, false);
    resolve(fs, {expr(t(TP_INT), true)}, bm);
    bm.diagnostics();
    std::string text = messages();
    size_t lines = 0;
    for (size_t at = text.find("\n    "); at != std::string::npos; at = text.find("\n    ", at + 1))
        ++lines;
    EXPECT_EQ(lines, std::size(pars));
}

TEST_F(OverloadingTest, MismatchOfTheOnlyCandidateNamesTheArgument) {
    SmallObject *f = function("f", fn(t(TP_VOID), {t(TP_INT), addPtr(t(TP_INT))}));
    Bestmatcher bm(BM_ORDINARY, false, false, false);
    resolve({f}, {expr(t(TP_INT), true), expr(t(TP_DOUBLE), true)}, bm);
    bm.diagnostics();
    EXPECT_NE(messages().find("error 0192: Type mismatch in parameter 2"), std::string::npos);
}

TEST_F(OverloadingTest, ManyCandidatesStayInsideTheTable) {
    // More candidates than the classic fixed table held: all are admitted and ranked.
    std::vector<SmallObject *> fs;
    for (int i = 0; i < 1100; ++i)
        fs.push_back(function("f", fn(t(TP_VOID), {t(TP_LONG)})));
    fs.push_back(function("f", fn(t(TP_VOID), {t(TP_INT)})));
    Bestmatcher bm(BM_ORDINARY, false, false, false);
    EXPECT_EQ(resolve(fs, {expr(t(TP_INT), true)}, bm), 1100);
    EXPECT_EQ(bm.candidates().size(), 1101u);
}

TEST_F(OverloadingTest, BuiltInOperatorCandidates) {
    // x + 1 with x convertible to int and to double: the built-in candidates for (int, int) and
    // (double, int) are offered as types; an enumeration operand meets the same candidates.
    SmallObject *X = makeClass("X");
    conversion(X, t(TP_INT));
    conversion(X, t(TP_DOUBLE));
    EXPECT_EQ(collectClassConversions(X).size(), 2u);
    Bestmatcher bm(BM_OPERATOR, false, false, false);
    bm.setName(find_in_hash("operator+", true));
    bm.setArgsNumber(2, -1);
    bm.setArg(0, type(X), expr(type(X), true));
    bm.setArg(1, t(TP_INT), literal("1"));
    bm.addType(fn(t(TP_INT), {t(TP_INT), t(TP_INT)}));
    bm.addType(fn(t(TP_DOUBLE), {t(TP_DOUBLE), t(TP_DOUBLE)}));
    // The first operand ties (two conversion functions), the second is exact for (int, int).
    EXPECT_EQ(bm.run(), nullptr);
    EXPECT_EQ(bm.getCode(), BM_FOUND);
    EXPECT_EQ(bm.getBest(), 0);
    EXPECT_EQ(bm.getConv(0).rank, 5);
    // With a long second operand both candidates convert it: ambiguous, listed as built-ins.
    bm.setArg(1, t(TP_LONG), expr(t(TP_LONG), true));
    EXPECT_EQ(bm.run(), nullptr);
    EXPECT_EQ(bm.getCode(), BM_AMBIGUOUS);
    bm.diagnostics();
    std::string text = messages();
    EXPECT_NE(text.find("built-in int operator+(int, int)"), std::string::npos) << text;
    // A user operator with the parameters of a built-in candidate wins over it.
    Bestmatcher user(BM_OPERATOR, false, false, false);
    user.setArgsNumber(2, -1);
    user.setArg(0, t(TP_INT), expr(t(TP_INT), true));
    user.setArg(1, addPtr(t(TP_INT)), expr(addPtr(t(TP_INT)), true));
    TypeElem *pointerSum = fn(addPtr(t(TP_INT)), {t(TP_INT), addPtr(t(TP_INT))});
    user.addType(pointerSum);
    SmallObject *op = function("operator+", pointerSum);
    user.addFunction(op, nullptr);
    EXPECT_EQ(user.run(), op);
    user.releaseCandidates();
    EXPECT_TRUE(isAssignOperator(N_ASSIGN));
    EXPECT_TRUE(isAssignOperator(N_OR_ASSIGN));
    EXPECT_FALSE(isAssignOperator(NodeTag(45)));
    EXPECT_TRUE(isConvertibleToBool(addPtr(t(TP_INT))));
    EXPECT_FALSE(isConvertibleToBool(type(X)));
}

// The host's g++ in C++98 mode resolves the same declarations; its verdict (the chosen
// candidate, or none when the call does not compile) must be ours.
TEST_F(OverloadingTest, AgreesWithGxxOnFundamentalCalls) {
    if (!kvtest::haveProgram("g++"))
        GTEST_SKIP() << "g++ is not installed";
    struct Case {
        TPCODE argument;
        std::vector<TPCODE> parameters;
    };
    const Case cases[] = {
        {TP_INT, {TP_LONG, TP_DOUBLE}},      {TP_SHORT, {TP_LONG, TP_INT}},
        {TP_FLOAT, {TP_INT, TP_DOUBLE}},     {TP_CHAR, {TP_CHAR, TP_INT}},
        {TP_INT, {TP_UINT, TP_CHAR}},        {TP_BOOL, {TP_INT, TP_LONG}},
        {TP_DOUBLE, {TP_FLOAT, TP_LDOUBLE}}, {TP_UCHAR, {TP_UINT, TP_INT}},
    };
    kvtest::ScratchDir dir("overload");
    for (const Case &c : cases) {
        std::string probe = "#include <cstdio>\n";
        std::vector<SmallObject *> fs;
        for (size_t i = 0; i < c.parameters.size(); ++i) {
            probe += std::string("void f(") + typeNames[c.parameters[i]] + ") { std::printf(\"" +
                     std::to_string(i) + "\"); }\n";
            fs.push_back(function("f", fn(t(TP_VOID), {t(c.parameters[i])})));
        }
        probe += std::string("int main() { ") + typeNames[c.argument] + " a = 0; f(a); }\n";
        kvtest::writeBytes(dir / "probe.cpp", probe);
        kvtest::Outcome built = kvtest::shell("g++ -std=c++98 -o '" + (dir / "probe") + "' '" +
                                              (dir / "probe.cpp") + "'");
        int expected = -1;
        if (built.exit != 0 && built.err.find("ambiguous") == std::string::npos)
            ADD_FAILURE() << built.err;
        if (built.exit == 0)
            expected = std::stoi(kvtest::run({dir / "probe"}, {}).out);
        Bestmatcher bm(BM_ORDINARY, false, false, false);
        EXPECT_EQ(resolve(fs, {expr(t(c.argument), true)}, bm), expected) << probe;
        bm.releaseCandidates();
    }
}

} // namespace
} // namespace QOR::FEC::testing

// Overload resolution over candidate sets offered by type, with no parser: which candidate is
// chosen, how each argument ranks, and what the failed resolutions report. The expected
// verdicts follow the C++98 rules for the same declarations.

#include "compiler/front/semantics/tests/OverloadingFixture.h"
#include "testing/Process.h"
#include "testing/Scratch.h"

namespace QOR::FEC::testing {
namespace {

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
    SmallObject *A = klass("A"), *B = klass("B"), *D = klass("D");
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

// A conversion to bool loses to a conversion of the same rank to a pointer, from a pointer as
// from nullptr: f(void *) beats f(bool) for both.
TEST_F(OverloadingTest, ConversionToBoolLoses) {
    TypeElem *untyped = addPtr(t(TP_VOID));
    TypeElem *pointer = addPtr(t(TP_INT));
    for (TypeElem *source : {pointer, t(TP_NULLPTR)}) {
        EXPECT_EQ(CompareICS(untyped, t(TP_BOOL), source, nullptr, nullptr, nullptr, false, false),
                  -1);
        EXPECT_EQ(CompareICS(t(TP_BOOL), untyped, source, nullptr, nullptr, nullptr, false, false),
                  1);
    }
}

TEST_F(OverloadingTest, UserDefinedConversions) {
    SmallObject *X = klass("X"), *Y = klass("Y");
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
    SmallObject *X = klass("X"), *T = klass("T");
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
    SmallObject *X = klass("X"), *Y = klass("Y");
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
    SmallObject *X = klass("X");
    conversion(X, t(TP_INT));
    conversion(X, t(TP_DOUBLE));
    SmallObject **table = get_class_conversions(X);
    ASSERT_NE(table, nullptr);
    EXPECT_NE(table[1], nullptr);
    EXPECT_EQ(table[2], nullptr);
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
        {TP_SHORT, {TP_UINT, TP_DOUBLE}},    {TP_FLOAT, {TP_DOUBLE, TP_LDOUBLE}},
        {TP_BOOL, {TP_CHAR, TP_DOUBLE}},     {TP_USHORT, {TP_UINT, TP_INT, TP_LONG}},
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

// The conversion-function tables of classes, the built-in operator candidates, the entry points
// of overload resolution and the diagnostics they leave, over objects built directly in the
// tree. The operator typing is the scripted one of FakeOperatorTyping.cpp.

#include "compiler/base/kernel/Unavailable.h"
#include "compiler/front/semantics/CompareTypesConv.h"
#include "compiler/front/semantics/SpecialFuns.h"
#include "compiler/front/semantics/Templates.h"
#include "compiler/front/semantics/tests/FakeOperatorTyping.h"
#include "compiler/front/semantics/tests/OverloadingFixture.h"
#include "compiler/tree/ObjectRelations.h"

namespace QOR::FEC::testing {
namespace {

class OverloadingCallsTest : public OverloadingTest {
protected:
    static std::vector<SmallObject *> table(SmallObject *cls) {
        std::vector<SmallObject *> list;
        for (SmallObject **p = get_class_conversions(cls); p != nullptr && *p != nullptr; ++p)
            list.push_back(*p);
        return list;
    }
    // An operator node with its operand holders.
    static Node *operatorNode(NodeTag tag, Node *left, Node *right) {
        Node *op = CreateNode(tag);
        Node *first = CreateNode(N_EMPTY);
        Right(op) = first;
        Down(first) = left;
        if (right != nullptr) {
            Right(first) = CreateNode(N_EMPTY);
            Down(Right(first)) = right;
        }
        return op;
    }
    // The type of a new enumeration over int.
    TypeElem *enumeration(const char *name) {
        SmallObject *e = declare(ObEnum, name);
        setEnumUnder(e, t(TP_INT));
        return createEnumType(e);
    }
    // Links the functions into one overload chain starting at the one the class search finds.
    static void chain(SmallObject *found, std::vector<SmallObject *> all) {
        SmallObject *last = found;
        for (SmallObject *f : all)
            if (f != found) {
                setOverload(last, f);
                last = f;
            }
    }
    Node *dataRef(SmallObject *f) {
        Node *n = expr(nullptr, false);
        Type(n) = N_DATA_REF;
        Semantic(n) = f;
        return n;
    }
    void SetUp() override {
        OverloadingTest::SetUp();
        operatorTypingAsked.clear();
    }
};

TEST_F(OverloadingCallsTest, OwnConversionHidesTheInheritedOne) {
    SmallObject *A = klass("A"), *B = klass("B");
    derive(B, A);
    conversion(A, t(TP_INT));
    SmallObject *own = conversion(B, t(TP_INT));
    SmallObject *toLong = conversion(A, t(TP_LONG));
    EXPECT_EQ(table(B), (std::vector<SmallObject *>{own, toLong}));
    // Built once and kept in the layout record.
    EXPECT_EQ(get_class_conversions(B), GiveRepr(B)->conversions);
    EXPECT_EQ(get_class_conversions(B), get_class_conversions(B));
}

TEST_F(OverloadingCallsTest, UnrelatedBasesKeepBothConversionsAndTheChoiceIsAmbiguous) {
    SmallObject *L = klass("L"), *R = klass("R"), *D = klass("D");
    derive(D, L);
    derive(D, R);
    SmallObject *fromL = conversion(L, t(TP_INT)), *fromR = conversion(R, t(TP_INT));
    EXPECT_EQ(table(D), (std::vector<SmallObject *>{fromL, fromR}));
    BestMatchCodes code = BM_FOUND;
    EXPECT_EQ(ConvBestmatching(type(D), t(TP_INT), &code, nullptr, expr(type(D), true), false),
              nullptr);
    EXPECT_EQ(code, BM_AMBIGUOUS);
}

TEST_F(OverloadingCallsTest, TableGrowsAndStaysNullTerminated) {
    SmallObject *X = klass("X");
    std::vector<SmallObject *> made;
    TypeElem *target = t(TP_INT);
    for (int i = 0; i < 25; ++i) {
        target = addPtr(target);
        made.push_back(conversion(X, target));
    }
    // The class's own functions come in the order of its conversion-function chain, the most
    // recently declared first.
    EXPECT_EQ(table(X), std::vector<SmallObject *>(made.rbegin(), made.rend()));
}

TEST_F(OverloadingCallsTest, ClassesWithoutATableGiveNone) {
    // A class not laid out yet is laid out first.
    SmallObject *unlaid = makeClass("Unlaid");
    SmallObject *own = conversion(unlaid, t(TP_INT));
    SmallObject **list = get_class_conversions(unlaid);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list[0], own);
    SmallObject *fwd = klass("Fwd");
    setClassForward(fwd, 1);
    EXPECT_EQ(get_class_conversions(fwd), nullptr);
    EXPECT_NE(messages().find("error 0022: Base class"), std::string::npos);
}

TEST_F(OverloadingCallsTest, IncompleteInstanceOfAnUndefinedTemplateWarns) {
    SmallObject *base = klass("B"), *inst = klass("S<int>"), *origin = klass("S");
    setClassForward(inst, 1);
    setClassForward(origin, 1);
    SmallObject *info = AddId(id("S<int>"), ObTemplInst, CurrLevel);
    setTemplInstOrigin(info, origin);
    setClassTmplInfo(inst, info);
    EXPECT_EQ(CompareClassTypes(type(base), type(inst)), 2);
    EXPECT_NE(messages().find("warning 0296: Cannot instantiate undefined template"),
              std::string::npos);
}

TEST_F(OverloadingCallsTest, BuiltInCandidatesFromConversionFunctions) {
    // x + 1 with x convertible to int, double and short: the pairs (short, int), (double, int)
    // and (int, int) are tried in the order of the class's chain; (int, int) gives
    // int(int, int) again, offered once.
    SmallObject *X = klass("X"), *Y = klass("Y");
    conversion(X, t(TP_INT));
    conversion(X, t(TP_DOUBLE));
    conversion(X, t(TP_SHORT));
    conversion(X, type(Y)); // a class result offers no built-in candidate
    Node *op = operatorNode(N_PLUS, expr(type(X), true), literal("1"));
    Bestmatcher bm(BM_OPERATOR, false, false, false);
    bm.setArgsNumber(2, -1);
    bm.setArg(0, type(X), Down(Right(op)));
    bm.setArg(1, t(TP_INT), Down(Right(Right(op))));
    EXPECT_EQ(FindConversionForOper(type(X), t(TP_INT), op, &bm), 1);
    using Pair = std::pair<TypeElem *, TypeElem *>;
    EXPECT_EQ(operatorTypingAsked,
              (std::vector<Pair>{
                  {t(TP_SHORT), t(TP_INT)}, {t(TP_DOUBLE), t(TP_INT)}, {t(TP_INT), t(TP_INT)}}));
    ASSERT_EQ(bm.candidates().size(), 2u);
    EXPECT_EQ(bm.candidates()[0].type, fn(t(TP_INT), {t(TP_INT), t(TP_INT)}));
    EXPECT_EQ(bm.candidates()[1].type, fn(t(TP_DOUBLE), {t(TP_DOUBLE), t(TP_DOUBLE)}));
    bm.run();
    EXPECT_EQ(bm.getBest(), 0);
}

TEST_F(OverloadingCallsTest, OperatorsThatOfferNoBuiltInCandidate) {
    SmallObject *X = klass("X");
    conversion(X, t(TP_INT));
    struct Case {
        NodeTag tag;
        TypeElem *left, *right;
        int answer;
    };
    const Case cases[] = {
        {N_ASSIGN, type(X), t(TP_INT), 0},            // assignment to a class object
        {N_PLUS, t(TP_INT), t(TP_LONG), 1},           // nothing to convert
        {N_PLUS, type(klass("Empty")), t(TP_INT), 1}, // a class without conversions
    };
    for (const Case &c : cases) {
        Node *op = operatorNode(c.tag, expr(c.left, true), expr(c.right, true));
        Bestmatcher bm(BM_OPERATOR, false, false, false);
        EXPECT_EQ(FindConversionForOper(c.left, c.right, op, &bm), c.answer);
        EXPECT_TRUE(bm.candidates().empty());
    }
    EXPECT_TRUE(operatorTypingAsked.empty());
}

TEST_F(OverloadingCallsTest, EnumerationOperandsMeetBuiltInAndUserOperators) {
    TypeElem *e = enumeration("E");
    Node *op = operatorNode(N_OR, expr(e, true), expr(e, true));
    SmallObject *user = function("operator|", fn(e, {e, e}));
    for (bool withUser : {false, true}) {
        operatorTypingAsked.clear();
        Bestmatcher bm(BM_OPERATOR, false, false, false);
        bm.setArgsNumber(2, -1);
        bm.setArg(0, e, Down(Right(op)));
        bm.setArg(1, e, Down(Right(Right(op))));
        if (withUser)
            bm.addFunction(user, nullptr);
        EXPECT_EQ(FindConversionForOper(e, e, op, &bm), 1);
        // The built-in candidate comes from the enumeration types themselves.
        ASSERT_EQ(operatorTypingAsked.size(), 1u);
        EXPECT_EQ(operatorTypingAsked[0].first, e);
        SmallObject *chosen = bm.run();
        EXPECT_EQ(bm.getCode(), BM_FOUND);
        if (withUser) {
            EXPECT_EQ(chosen, user) << "an exact match beats the promotion to int";
        } else {
            EXPECT_EQ(chosen, nullptr);
            EXPECT_EQ(bm.getConv(0).rank, 3);
        }
        bm.releaseCandidates();
    }
}

TEST_F(OverloadingCallsTest, ImpliedObjectMismatchIsTheOnlyMessage) {
    // A const object calling a non-const member function, its only candidate.
    SmallObject *X = klass("X");
    SmallObject *f = method(X, "f", 0, fn(t(TP_VOID), {t(TP_INT)}));
    Bestmatcher bm(BM_ORDINARY, true, false, false);
    EXPECT_EQ(resolve({f}, {expr(t(TP_DOUBLE), true)}, bm), -1);
    bm.diagnostics();
    std::string text = messages();
    EXPECT_NE(text.find("error 0709: implied object argument"), std::string::npos) << text;
    EXPECT_EQ(text.find("0192"), std::string::npos) << text;
}

TEST_F(OverloadingCallsTest, RvalueReferencesWinTies) {
    // Member functions g() const & and g() &&: an rvalue object takes the second, an lvalue
    // object only the first, in either order of offer.
    SmallObject *X = klass("X");
    SmallObject *lref = method(X, "g", 0, fn(t(TP_VOID), {}, false, true, RQ_LVALUE));
    SmallObject *rref = method(X, "g", 0, fn(t(TP_VOID), {}, false, false, RQ_RVALUE));
    for (bool rvalue : {true, false})
        for (auto order : {std::vector<SmallObject *>{lref, rref}, {rref, lref}}) {
            Bestmatcher bm(BM_ORDINARY, false, false, rvalue);
            int chosen = resolve(order, {}, bm);
            ASSERT_GE(chosen, 0) << rvalue;
            EXPECT_EQ(order[size_t(chosen)], rvalue ? rref : lref) << rvalue;
        }
    // f(const int&) against f(int&&) for an rvalue argument.
    SmallObject *f1 = function("f", fn(t(TP_VOID), {addRef(addConst(t(TP_INT)))}));
    SmallObject *f2 = function("f", fn(t(TP_VOID), {addRRef(t(TP_INT))}));
    Bestmatcher bm(BM_ORDINARY, false, false, false);
    EXPECT_EQ(resolve({f1, f2}, {literal("5")}, bm), 1);
}

TEST_F(OverloadingCallsTest, DefaultConstructorAndCopyAssignmentOfAClass) {
    SmallObject *X = klass("X");
    SmallObject *fromInt = method(X, "X", 1, fn(t(TP_VOID), {t(TP_INT)}));
    BestMatchCodes code = BM_FOUND;
    EXPECT_EQ(defCtorBestmatching(X, &code), nullptr);
    EXPECT_EQ(code, BM_NO_VIABLE);
    SmallObject *plain = method(X, "X", 1, fn(t(TP_VOID), {}));
    chain(FindCtorInClass(X), {fromInt, plain});
    EXPECT_EQ(defCtorBestmatching(X, &code), plain);
    EXPECT_EQ(code, BM_FOUND);

    SmallObject *copy = AddId(NameAssign, ObFunMemb, getClassLocals(X));
    setFunMembType(copy, fn(addRef(type(X)), {addRef(addConst(type(X)))}));
    SmallObject *fromLong = AddId(NameAssign, ObFunMemb, getClassLocals(X));
    setFunMembType(fromLong, fn(addRef(type(X)), {t(TP_LONG)}));
    for (SmallObject *f : {copy, fromLong}) {
        setFunMembLocals(f, CreateBlockTables(f, false));
        StoreOwner(getBlock(f), X);
    }
    chain(FindAssOp(X), {copy, fromLong});
    EXPECT_EQ(assOpBestmatching(t(TP_SHORT), X, expr(t(TP_SHORT), true), &code), fromLong);
    EXPECT_EQ(assOpBestmatching(type(X), X, expr(type(X), true), &code), copy);
    EXPECT_EQ(code, BM_FOUND);
}

TEST_F(OverloadingCallsTest, CallsWithDependentArgumentsChooseNothingAndSayNothing) {
    SmallObject *f = function("f", fn(t(TP_VOID), {t(TP_INT)}));
    Node *callee = dataRef(f);
    Node *argument = expr(t(TP_INT), true);
    TypeDependent(argument) = true;
    Bestmatcher bm(BM_ORDINARY, false, false, false);
    bm.setArgsNumber(1, -1);
    bm.setArg(0, t(TP_INT), argument);
    EXPECT_EQ(bm.ordinaryBestmatching(callee, nullptr, nullptr, nullptr), nullptr);
    EXPECT_TRUE(bm.dependent());
    EXPECT_TRUE(TypeDependent(callee));
    EXPECT_EQ(messages(), "");
}

// An argument given by its type alone is dependent when the type, or what it points or refers
// to, is known only from template arguments.
TEST_F(OverloadingCallsTest, ArgumentTypesThatDependOnTemplateParameters) {
    // A type parameter belongs to its template's parameter list.
    SmallObject *par = named(ObTypedef, "T");
    setMembOwner(par, named(ObTemplPars, ""));
    SmallObject *tmpl = named(ObClass, "A");
    TypeElem *param = getTypeType(par);
    TypeElem *qualified = getQualType(expr(nullptr, false));
    TypeElem *instance = getInstType(tmpl, 0, nullptr);
    TypeElem *decltype_ = add_decltype_type(expr(nullptr, false), nullptr);
    struct Row {
        const char *what;
        TypeElem *type;
        bool dependent;
    };
    const Row rows[] = {
        {"T", param, true},
        {"T::x", qualified, true},
        {"A<>", instance, true},
        {"decltype(e)", decltype_, true},
        {"const A<> &", addRef(addConst(instance)), true},
        {"T::x *", addPtr(qualified), true},
        {"decltype(e) &&", addRRef(decltype_), true},
        {"int", t(TP_INT), false},
        {"int *&", addRef(addPtr(t(TP_INT))), false},
        {"B", type(klass("B")), false},
    };
    SmallObject *f = function("f", fn(t(TP_VOID), {t(TP_INT)}));
    for (const Row &row : rows) {
        EXPECT_EQ(CheckTypeForTemplate(row.type, true) != 0, row.dependent) << row.what;
        Bestmatcher bm(BM_ORDINARY, false, false, false);
        bm.setArgsNumber(1, -1);
        bm.setArg(0, row.type, nullptr);
        bm.addFunction(f, nullptr);
        EXPECT_EQ(bm.checkActualArguments(), row.dependent) << row.what;
        EXPECT_EQ(bm.dependent(), row.dependent) << row.what;
    }
    EXPECT_EQ(messages(), "");
}

TEST_F(OverloadingCallsTest, CallResolutionReportsOrCompletesTheCall) {
    SmallObject *f = function("f", fn(t(TP_VOID), {t(TP_INT)}));
    SmallObject *g = function("f", fn(t(TP_VOID), {t(TP_DOUBLE)}));
    setOverload(f, g);
    {
        // The named chain is offered; nothing takes a pointer: error 190 at the callee.
        Bestmatcher bm(BM_ORDINARY, false, false, false);
        bm.setArgsNumber(1, -1);
        bm.setArg(0, addPtr(t(TP_INT)), expr(addPtr(t(TP_INT)), true));
        EXPECT_EQ(bm.ordinaryBestmatching(dataRef(f), nullptr, nullptr, nullptr), nullptr);
        EXPECT_EQ(bm.candidates().size(), 2u);
        EXPECT_NE(messages().find("error 0190: Cannot find match for call 'f(int *)'"),
                  std::string::npos);
    }
    {
        // A choice goes on to the completion of the call: the argument is converted to the
        // chosen function's parameter.
        Bestmatcher bm(BM_ORDINARY, false, false, false);
        bm.setArgsNumber(1, -1);
        Node *argument = expr(t(TP_SHORT), true);
        bm.setArg(0, t(TP_SHORT), argument);
        EXPECT_EQ(bm.ordinaryBestmatching(dataRef(f), nullptr, nullptr, nullptr), f);
        EXPECT_EQ(bm.getBest(), 0);
        EXPECT_EQ(NType(argument), t(TP_INT));
    }
}

TEST_F(OverloadingCallsTest, OneConversionOfAKind) {
    SmallObject *X = klass("X"), *Y = klass("Y");
    conversion(X, type(Y));
    SmallObject *toPointer = conversion(X, addPtr(t(TP_CHAR)));
    SmallObject *toInt = conversion(X, t(TP_INT));
    auto integral = [](Btype b) { return grpINTEGRAL(b); };
    auto anything = [](Btype) { return true; };
    Conv c = FindConversionForGroup(X, integral, nullptr);
    EXPECT_EQ(c.status, CS_CONVERTIBLE);
    EXPECT_EQ(c.function, toInt);
    // A class result is never taken; the two others make the request ambiguous.
    EXPECT_EQ(FindConversionForGroup(X, anything, nullptr).status, CS_NONE);
    std::string text = messages();
    EXPECT_NE(text.find("error 0191: Ambiguity between"), std::string::npos) << text;
    // The pointer result is the one of its kind: a request for a pointer takes it.
    Conv pointer = FindConversionForGroup(
        X, [](Btype b) { return grpPOINTER(b); }, nullptr);
    EXPECT_EQ(pointer.status, CS_CONVERTIBLE);
    EXPECT_EQ(pointer.function, toPointer);
}

TEST_F(OverloadingCallsTest, StaticCastToAClass) {
    SmallObject *fwd = klass("Fwd");
    setClassForward(fwd, 1);
    Node *cast = expr(nullptr, false);
    EXPECT_EQ(castToClass(type(fwd), cast, literal("1")).status, CS_NONE);
    EXPECT_NE(messages(), "");
    // A braced list is left to list-initialisation: nothing recorded yet.
    Node *list = expr(nullptr, false);
    Type(list) = N_AGGREGATE;
    EXPECT_EQ(castToClass(type(klass("X")), cast, list).status, CS_UNKNOWN);
}

TEST_F(OverloadingCallsTest, AnAbandonedResolutionReleasesItsCandidates) {
    SmallObject *f = function("f", fn(t(TP_VOID), {t(TP_INT)}));
    {
        Bestmatcher abandoned(BM_ORDINARY, false, false, false);
        abandoned.setArgsNumber(1, -1);
        abandoned.addFunction(f, nullptr);
    }
    Bestmatcher bm(BM_ORDINARY, false, false, false);
    EXPECT_EQ(resolve({f}, {expr(t(TP_INT), true)}, bm), 0);
}

// A function template goes through deduction and stays a candidate; the plain function of the
// exact conversion beats it.
TEST_F(OverloadingCallsTest, TemplateCandidatesGoThroughDeduction) {
    SmallObject *plain = function("f", fn(t(TP_VOID), {t(TP_INT)}));
    SmallObject *templ = function("f", fn(t(TP_VOID), {t(TP_LONG)}));
    SmallObject *header = AddId(id("f"), ObTemplPars, CurrLevel);
    setTemplParsOwnTmpl(header, templ);
    setTmplPar(templ, header);
    ASSERT_TRUE(isFunctionTemplate(templ));
    {
        Bestmatcher bm(BM_ORDINARY, false, false, false);
        EXPECT_EQ(resolve({plain}, {expr(t(TP_INT), true)}, bm), 0);
    }
    Bestmatcher bm(BM_ORDINARY, false, false, false);
    EXPECT_EQ(resolve({plain, templ}, {expr(t(TP_INT), true)}, bm), 0);
    EXPECT_EQ(bm.getCode(), BM_FOUND);
    EXPECT_EQ(bm.getNViables(), 2);
}

} // namespace
} // namespace QOR::FEC::testing

// Single steps of candidate admission, candidate comparison and conversion classification
// that decide a resolution on their own: access declarations, parameter packs, braced-list
// arguments, overloaded-set arguments and null pointer constants; and the matching of handlers
// and throw lists by type.

#include "compiler/base/kernel/Unavailable.h"
#include "compiler/front/semantics/CompareTypesConv.h"
#include "compiler/front/semantics/ExceptionHandlers.h"
#include "compiler/front/semantics/Types2.h"
#include "compiler/front/semantics/tests/ExceptionSpecs.h"
#include "compiler/front/semantics/tests/OverloadingFixture.h"
#include "compiler/tree/ObjectRelations.h"

#include <cstring>

namespace QOR::FEC::testing {
namespace {

using ResolutionStepsTest = OverloadingTest;

// A function found directly and again through an access declaration is one candidate, and the
// declaration is qualified as the function it names.
TEST_F(ResolutionStepsTest, AccessDeclarationStandsForTheFunctionItNames) {
    SmallObject *B = klass("B"), *D = klass("D");
    derive(D, B);
    SmallObject *f = method(B, "f", 0, fn(t(TP_VOID), {t(TP_INT)}));
    SmallObject *access = declare(ObAcc, "f", getClassLocals(D));
    setAccOrigin(access, f);
    for (auto order : {std::vector<SmallObject *>{f, access}, {access, f}}) {
        Bestmatcher bm(BM_ORDINARY, false, false, false);
        EXPECT_GE(resolve(order, {expr(t(TP_INT), true)}, bm), 0);
        EXPECT_EQ(bm.getCode(), BM_FOUND);
        EXPECT_EQ(bm.getNViables(), 1);
    }
    // A const object cannot call the non-const member through the declaration either.
    Bestmatcher bm(BM_ORDINARY, true, false, false);
    EXPECT_EQ(resolve({access}, {expr(t(TP_INT), true)}, bm), -1);
    EXPECT_EQ(bm.getCode(), BM_NO_VIABLE);
}

// A parameter pack takes any number of arguments: the template goes on to deduction instead of
// being refused for its arity. No argument leaves the expansion empty and the instance viable;
// arguments for an expansion that names no template parameter pack are refused by deduction.
TEST_F(ResolutionStepsTest, ParameterPackPassesTheArityTests) {
    SmallObject *variadic = function("f", fn(t(TP_VOID), {addPack(t(TP_INT), 0)}));
    SmallObject *header = AddId(id("f"), ObTemplPars, CurrLevel);
    setTemplParsOwnTmpl(header, variadic);
    setTmplPar(variadic, header);
    SmallObject *plain = function("g", fn(t(TP_VOID), {t(TP_INT)}));
    for (size_t count : {0u, 2u}) {
        std::vector<Node *> args(count, nullptr);
        for (Node *&a : args)
            a = expr(t(TP_INT), true);
        {
            Bestmatcher bm(BM_ORDINARY, false, false, false);
            resolve({variadic}, args, bm);
            EXPECT_EQ(bm.getCode(), count == 0 ? BM_FOUND : BM_NO_VIABLE) << count;
        }
        Bestmatcher bm(BM_ORDINARY, false, false, false);
        EXPECT_EQ(resolve({plain}, args, bm), -1) << count;
        EXPECT_EQ(bm.getCode(), BM_NO_VIABLE) << count;
    }
}

// f({p}) with p an int*: both f(bool) and f(void*) convert, and the list's element decides that
// a pointer to bool is the worse conversion.
TEST_F(ResolutionStepsTest, BracedListArgumentIsComparedByItsElement) {
    SmallObject *toBool = function("f", fn(t(TP_VOID), {t(TP_BOOL)}));
    SmallObject *toVoidPointer = function("f", fn(t(TP_VOID), {addPtr(t(TP_VOID))}));
    for (auto order :
         {std::vector<SmallObject *>{toBool, toVoidPointer}, {toVoidPointer, toBool}}) {
        Node *list = CreateNode(N_AGGREGATE);
        Right(list) = CreateNode(N_EMPTY);
        Down(Right(list)) = expr(addPtr(t(TP_INT)), false);
        Bestmatcher bm(BM_ORDINARY, false, false, false);
        bm.setArgsNumber(1, -1);
        bm.setArg(0, nullptr, list);
        for (SmallObject *f : order)
            bm.addFunction(f, nullptr);
        EXPECT_EQ(bm.run(), toVoidPointer);
        EXPECT_EQ(bm.getConv(0).rank, 4);
    }
}

// An argument naming an overloaded function asks for the function of the set that fits the
// parameter; a set with none converts to nothing, and a target that is itself a set takes
// nothing.
TEST_F(ResolutionStepsTest, OverloadedSetArgumentAsksForTheFunctionOfItsType) {
    Node *set = CreateNode(N_DATA_REF);
    set->state = NS_OVERLOADED_SET;
    TypeElem *pointer = addPtr(Btype(fn(t(TP_VOID), {t(TP_INT)})));
    EXPECT_EQ(CompareTypes(pointer, nullptr, nullptr, set, nullptr, true, false, false).status,
              CS_NONE);
    SmallObject *g = function("g", fn(t(TP_VOID), {pointer}));
    Bestmatcher bm(BM_ORDINARY, false, false, false);
    bm.setArgsNumber(1, -1);
    bm.setArg(0, nullptr, set);
    bm.addFunction(g, nullptr);
    EXPECT_EQ(bm.run(), nullptr);
    EXPECT_EQ(
        CompareTypes(nullptr, t(TP_INT), set, expr(t(TP_INT), true), nullptr, true, false, false)
            .status,
        CS_NONE);
}

// Any integral constant zero is a null pointer constant and becomes the literal 0 of its type;
// a character zero converts but keeps its form.
TEST_F(ResolutionStepsTest, IntegralZeroIsANullPointerConstant) {
    TypeElem *pc = addPtr(t(TP_CHAR));
    auto difference = [&](TPCODE type, int64_t value) {
        Node *minus = CreateNode(N_MINUS);
        NType(minus) = t(type);
        Down(minus) = literal("1");
        constantValues[minus] = value;
        ConvStatus s =
            CompareTypes(pc, t(type), nullptr, minus, nullptr, true, false, false).status;
        return std::make_pair(s, minus);
    };
    auto [zero, folded] = difference(TP_INT, 0);
    EXPECT_EQ(zero, CS_CONVERTIBLE);
    EXPECT_EQ(Type(folded), N_INTEGER);
    EXPECT_STREQ(static_cast<const char *>(Semantic(folded)), "0");
    EXPECT_EQ(Down(folded), nullptr);
    EXPECT_EQ(difference(TP_INT, 1).first, CS_NONE);
    auto [character, kept] = difference(TP_CHAR, 0);
    EXPECT_EQ(character, CS_CONVERTIBLE);
    EXPECT_EQ(Type(kept), N_MINUS);
    Node *unknown = expr(t(TP_INT), false);
    EXPECT_EQ(CompareTypes(pc, t(TP_INT), nullptr, unknown, nullptr, true, false, false).status,
              CS_NONE);
}

class HandlersTest : public OverloadingTest {
protected:
    void SetUp() override {
        OverloadingTest::SetUp();
        A = klass("A");
        B = klass("B");
        derive(B, A);
        find_base_derived(A, B)->unambiguity[2] = 1; // one path, through public bases only
    }
    SmallObject *A = nullptr;
    SmallObject *B = nullptr;
};

TEST_F(HandlersTest, HandlerMatchesThrownType) {
    TypeElem *a = type(A), *b = type(B);
    struct Case {
        const char *what;
        TypeElem *handler;
        TypeElem *thrown;
        bool caught;
    } cases[] = {
        {"const A& / A", addRef(addConst(a)), a, true},
        {"A& / B", addRef(a), b, true},
        {"B / A", b, a, false},
        {"A* / B*", addPtr(a), addPtr(b), true},
        {"const A* / B*", addPtr(addConst(a)), addPtr(b), true},
        {"B* / A*", addPtr(b), addPtr(a), false},
        {"void* / B*", addPtr(t(TP_VOID)), addPtr(b), true},
        {"int* / const int*", addPtr(t(TP_INT)), addPtr(addConst(t(TP_INT))), false},
        {"int* / nullptr_t", addPtr(t(TP_INT)), t(TP_NULLPTR), true},
        {"int A::* / nullptr_t", addPtrMemb(t(TP_INT), a, nullptr), t(TP_NULLPTR), true},
        {"long / int", t(TP_LONG), t(TP_INT), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(handlerMatch(c.handler, c.thrown), c.caught) << c.what;
    // A private base catches nothing.
    find_base_derived(A, B)->unambiguity[2] = 0;
    EXPECT_FALSE(handlerMatch(a, b));
}

TEST_F(HandlersTest, ThrowListNotMoreRestrictive) {
    TypeElem *a = type(A), *b = type(B);
    struct Case {
        const char *what;
        Node *x;
        Node *y;
        bool answer;
    } cases[] = {
        {"noexcept(false) / throw(A)", noexceptSpec(0), throwList({a}), true},
        {"none / throw(A)", nullptr, throwList({a}), true},
        {"throw() / noexcept", throwList({}), noexceptSpec(1), true},
        {"throw(A) / throw()", throwList({a}), throwList({}), false},
        {"throw() / throw(A)", throwList({}), throwList({a}), false},
        {"throw(A) / noexcept(false)", throwList({a}), noexceptSpec(0), false},
        {"throw(A) / none", throwList({a}), nullptr, false},
        {"throw(A) / throw(B)", throwList({a}), throwList({b}), true},
        {"throw(B) / throw(A)", throwList({b}), throwList({a}), false},
        {"throw(A) / throw(B, A)", throwList({a}), throwList({b, a}), true},
        {"throw(B) / throw(B, A)", throwList({b}), throwList({b, a}), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(exceptionSpecsNotMoreRestrictive(c.x, c.y), c.answer) << c.what;
}

} // namespace
} // namespace QOR::FEC::testing

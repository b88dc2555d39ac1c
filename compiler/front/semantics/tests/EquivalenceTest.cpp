// Tests of type equivalence and exception-list compatibility, as tables of type pairs
// built through the tree's shared chains.

#include "compiler/base/kernel/Unavailable.h"
#include "compiler/front/semantics/tests/ExceptionSpecs.h"
#include "compiler/front/semantics/tests/TypesFixture.h"

namespace QOR::FEC::testing {
namespace {

class EquivalenceTest : public TypesTest {
protected:
    struct Pair {
        const char *what;
        TypeElem *a;
        TypeElem *b;
        bool equivalent;
    };

    void expectAll(const std::vector<Pair> &pairs, EQTypesContext *ctx = nullptr) {
        for (const Pair &p : pairs) {
            EXPECT_EQ(bool(EQTypes(p.a, p.b, ctx)), p.equivalent) << p.what;
            EXPECT_EQ(bool(EQTypes(p.b, p.a, ctx)), p.equivalent) << p.what << " (reversed)";
        }
    }
};

TEST_F(EquivalenceTest, QualifiersFundamentalsAndArrays) {
    TypeElem *i = t(TP_INT);
    SmallObject *a = makeClass("A");
    SmallObject *b = makeClass("B");
    expectAll({
        {"const int / int", addConst(i), i, false},
        {"int* / int* const", addPtr(i), addConst(addPtr(i)), false},
        {"const int* / int*", addPtr(addConst(i)), addPtr(i), false},
        {"char / signed char", t(TP_CHAR), t(TP_SCHAR), false},
        {"int[3] / int[4]", addArray(i, 3), addArray(i, 4), false},
        {"int[3] / int[3]", addArray(i, 3), addArray(i, 3), true},
        {"int[] / int[3]", addArray(i, 0), addArray(i, 3), false},
        {"int* / int[]", addPtr(i), addArray(i, 0), false},
        {"int& / int&&", addRef(i), addRRef(i), false},
        {"A / A", type(a), type(a), true},
        {"A / B", type(a), type(b), false},
        {"A* / B*", addPtr(type(a)), addPtr(type(b)), false},
        {"__dsp int* / int*", addPtr(getMemSpecType(i, MS_DSP)), addPtr(i), false},
    });
}

TEST_F(EquivalenceTest, VariableLengthArraysAndMembersOfUnknownBound) {
    TypeElem *i = t(TP_INT);
    Node *dim = CreateNode(N_EMPTY);
    TypeElem *vla = addArray(i, dim);
    SmallObject *c = makeClass("C");
    expectAll({
        {"vla / int[4]", vla, addArray(i, 4), true},
        {"int* C::* / int[2] C::*", addPtrMemb(addPtr(i), type(c), nullptr),
         addPtrMemb(addArray(i, 2), type(c), nullptr), false},
    });
    // Inside the chain a pointer on the left agrees with an array of unknown bound of one
    // element on the right; an array on the left must meet an array.
    TypeElem *pointerMember = addPtrMemb(addPtr(i), type(c), nullptr);
    TypeElem *unknownBoundMember = addPtrMemb(addArray(i, 0), type(c), nullptr);
    EXPECT_TRUE(EQTypes(pointerMember, unknownBoundMember));
    EXPECT_FALSE(EQTypes(unknownBoundMember, pointerMember));
}

TEST_F(EquivalenceTest, EnumerationsAreTheirUnderlyingTypeOnlyInC) {
    SmallObject *e = named(ObEnum, "E");
    setEnumUnder(e, t(TP_UINT));
    TypeElem *et = createEnumType(e);
    setEnumType(e, et);
    EXPECT_FALSE(EQTypes(et, t(TP_UINT)));
    setFeature(featureEnumsAsIntegers, true);
    EXPECT_TRUE(EQTypes(et, t(TP_UINT)));
    EXPECT_TRUE(EQTypes(addPtr(t(TP_UINT)), addPtr(et)));
    EXPECT_FALSE(EQTypes(et, t(TP_INT)));
}

TEST_F(EquivalenceTest, FunctionTypesIgnoreExceptionsButNotLinkage) {
    TypeElem *i = t(TP_INT);
    TypeElem *f = fn(i, {i});
    TypeElem *withThrow = setFunExspec(f, throwList({}));
    expectAll({
        {"int(int) / int(int) throw()", f, withThrow, true},
        {"int(int) / int(long)", f, fn(i, {t(TP_LONG)}), false},
        {"int(int) / int(int, ...)", f, fn(i, {i}, true), false},
        {"int(int) / extern C int(int)", f, fn(i, {i}, false, false, RQ_NONE, LK_C), false},
        {"int(*)(int) / void(*)(int)", addPtr(f), addPtr(fn(t(TP_VOID), {i})), false},
    });
}

TEST_F(EquivalenceTest, TemplateParametersByNameOrByPosition) {
    auto templateWith = [&](const char *name, std::initializer_list<const char *> params,
                            std::vector<SmallObject *> &out) {
        SmallObject *tmpl = named(ObFun, name);
        SmallObject *header = makeObject(ObTemplPars);
        BlockTables *block = CreateBlockTables(header, false);
        ReserveObject(block, ObReserved); // parameter i lies at position i
        setTemplParsOwnBlock(header, block);
        for (const char *p : params) {
            SmallObject *par = ReserveObject(block, ObTypedef);
            par->ident = find_in_hash(p, true);
            setTypedefOwner(par, header);
            out.push_back(par);
        }
        setTemplParsNumPars(header, int(params.size()));
        setFunTmplPar(tmpl, header);
        return tmpl;
    };
    std::vector<SmallObject *> fp, gp;
    SmallObject *f = templateWith("f", {"T", "U"}, fp);
    SmallObject *g = templateWith("g", {"U", "T"}, gp);
    TypeElem *fT = new (AllocTTT) TemplParType(fp[0]);
    TypeElem *gT = new (AllocTTT) TemplParType(gp[1]);
    TypeElem *gU = new (AllocTTT) TemplParType(gp[0]);
    EXPECT_TRUE(EQTypes(fT, gT)) << "same name, no context";
    EXPECT_FALSE(EQTypes(fT, gU)) << "other name, no context";
    EQTypesContext byPosition{f, g};
    EXPECT_FALSE(EQTypes(fT, gT, &byPosition)) << "T is first of f, second of g";
    EXPECT_TRUE(EQTypes(fT, gU, &byPosition)) << "both first";
    // Without a second template a bound parameter of the left side is compared through its
    // bound type; an unbound one matches nothing but itself.
    EQTypesContext bound{f, nullptr};
    EXPECT_FALSE(EQTypes(fT, gT, &bound));
    setTypedefType(fp[0], t(TP_INT));
    EXPECT_FALSE(EQTypes(fT, gT, &bound)) << "int is no template parameter";
    EXPECT_TRUE(EQTypes(fT, fT, &bound));
}

TEST_F(EquivalenceTest, InstancesComparedArgumentByArgument) {
    SmallObject *tmpl = makeClass("X");
    TypeElem *intArg[1] = {t(TP_INT)};
    TypeElem *intArg2[1] = {t(TP_INT)};
    TypeElem *longArg[1] = {t(TP_LONG)};
    TypeElem *a = add_inst_type(tmpl, 1, intArg);
    TypeElem *b = add_inst_type(tmpl, 1, intArg2);
    ASSERT_NE(a, b);
    EXPECT_TRUE(EQTypes(a, b));
    EXPECT_FALSE(EQTypes(a, add_inst_type(tmpl, 1, longArg)));
    EXPECT_FALSE(EQTypes(a, add_inst_type(makeClass("Y"), 1, intArg)));
}

TEST_F(EquivalenceTest, ExpressionBoundsGoThroughTheEvaluator) {
    TypeElem *i = t(TP_INT);
    Node *three = CreateNode(N_EMPTY);
    Node *alsoThree = CreateNode(N_EMPTY);
    Node *four = CreateNode(N_EMPTY);
    Node *dependent = CreateNode(N_EMPTY);
    neighbours().constants = {{three, 3}, {alsoThree, 3}, {four, 4}};
    neighbours().dependent = {dependent};
    TypeElem *a3 = addArrayPreType(i, three, nullptr);
    EXPECT_TRUE(EQTypes(a3, addArrayPreType(i, alsoThree, nullptr)));
    EXPECT_FALSE(EQTypes(a3, addArrayPreType(i, four, nullptr)));
    // A dependent bound compares its expression: the same tree is the same bound; any other
    // tree needs the templates' comparison, which this program does not link.
    TypeElem *d = addArrayPreType(i, dependent, nullptr);
    EXPECT_TRUE(EQTypes(d, addArrayPreType(i, dependent, nullptr)));
    EXPECT_THROW(EQTypes(d, a3), SubsystemUnavailable);
    EXPECT_TRUE(EQTypes(add_node_type(three), add_node_type(alsoThree)));
    EXPECT_FALSE(EQTypes(add_node_type(three), add_node_type(four)));
}

TEST_F(EquivalenceTest, ElementsNoRuleComparesAreDifferent) {
    SmallObject *a = named(ObTypedef, "auto");
    TypeElem *x = new (AllocTTT) AutoType(a);
    TypeElem *y = new (AllocTTT) AutoType(a);
    EXPECT_FALSE(EQTypes(x, y));
    EXPECT_TRUE(EQTypes(x, x));
}

TEST_F(EquivalenceTest, ExceptionLists) {
    TypeElem *a = type(makeClass("A"));
    TypeElem *b = type(makeClass("B"));
    struct Case {
        const char *what;
        Node *x;
        Node *y;
        bool compatible;
    } cases[] = {
        {"none / none", nullptr, nullptr, true},
        {"none / throw()", nullptr, throwList({}), false},
        {"throw() / noexcept(true)", throwList({}), noexceptSpec(1), true},
        {"noexcept(false) / noexcept(false)", noexceptSpec(0), noexceptSpec(0), true},
        {"noexcept(false) / noexcept(true)", noexceptSpec(0), noexceptSpec(1), false},
        {"throw(A) / throw(A, B)", throwList({a}), throwList({a, b}), true},
        {"throw(B, A) / throw(A, B)", throwList({b, a}), throwList({a, b}), true},
        {"throw(A, B) / throw(A)", throwList({a, b}), throwList({a}), false},
        {"throw(A, A) / throw(A)", throwList({a, a}), throwList({a}), false},
        {"throw(A) / noexcept(false)", throwList({a}), noexceptSpec(0), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(exceptionSpecsCompatible(c.x, c.y, nullptr), c.compatible) << c.what;
    EXPECT_TRUE(nonThrowingSpec(getFunExceptions(setFunNoexcept(fn(t(TP_INT), {})))));
    EXPECT_TRUE(allThrowingSpec(noexceptSpec(0)));
    EXPECT_FALSE(allThrowingSpec(nullptr));
}

// Function types are shared: an implicit member made noexcept must not make noexcept every
// other function of its signature (a virtual A *f() beside A's default constructor).
TEST_F(EquivalenceTest, ANewThrowClauseLeavesTheSharedTypeAsItWas) {
    TypeElem *shared = fn(t(TP_INT), {});
    TypeElem *withNoexcept = setFunNoexcept(shared);
    EXPECT_NE(withNoexcept, shared);
    EXPECT_EQ(getFunExceptions(shared), nullptr);
    EXPECT_EQ(fn(t(TP_INT), {}), shared);
    EXPECT_TRUE(nonThrowingSpec(getFunExceptions(withNoexcept)));
}

} // namespace
} // namespace QOR::FEC::testing

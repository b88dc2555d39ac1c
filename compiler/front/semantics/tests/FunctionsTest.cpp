// Tests of the comparison of function types and declarations and of overriding.

#include "compiler/front/semantics/tests/TypesFixture.h"

namespace QOR::FEC::testing {
namespace {

// Builds small function types and member objects by hand and checks the verdicts of the comparison
// functions on them, from bare types up to overriding. CompareParameterTypes answers a FunDiff
// that says where two types part; CompareFunTypes also weighs linkage, CompareFunWords brings in
// the names, and vFunCompare applies the rule for returned class pointers and references. The two
// tables each drive one loop that prints the row's text on failure, so a new case is a new row.
class FunctionsTest : public TypesTest {
protected:
    // The type is stored by kind: ObFunMemb has its own field, and a call with another kind stores
    // it as the type of a conversion function. The name may be null, as for the conversion
    // functions below.
    SmallObject *member(const char *name, TypeElem *type, ObModeE kind = ObFunMemb) {
        SmallObject *f = named(kind, name);
        if (kind == ObFunMemb)
            setFunMembType(f, type);
        else
            setFunConvType(f, type);
        return f;
    }
    // Distinct layout records, so that the access of a base is read from its record.
    static void laidOut(SmallObject *cls) { SetRepr(cls, new (AllocTTT) ClassRepresentation{}); }
};

// The return type gives bit 1, const 2, the reference qualifier 4 and the parameters 8. A
// parameter mismatch is answered alone: void f(int) against long f(long) const also differs in
// return type and const, yet the bits are 8 and not 11. An ellipsis on one side or another number
// of parameters gives 8 too.
TEST_F(FunctionsTest, DifferenceBits) {
    TypeElem *i = t(TP_INT);
    TypeElem *v = t(TP_VOID);
    struct Case {
        const char *what;
        TypeElem *l;
        TypeElem *r;
        int bits;
        int signature;
    } cases[] = {
        {"void f(int) / int f(int)", fn(v, {i}), fn(i, {i}), 1, 0},
        {"void f(int) const / void f(int)", fn(v, {i}, false, true), fn(v, {i}), 2, 2},
        {"void f() & / void f() &&", fn(v, {}, false, false, RQ_LVALUE),
         fn(v, {}, false, false, RQ_RVALUE), 4, 2},
        {"void f(int) / long f(long) const", fn(v, {i}), fn(t(TP_LONG), {t(TP_LONG)}, false, true),
         8, 2},
        {"void f(int) / void f(int, ...)", fn(v, {i}), fn(v, {i}, true), 8, 2},
        {"void f(int) / void f(int, int)", fn(v, {i}), fn(v, {i, i}), 8, 2},
        {"same element", fn(v, {i}), fn(v, {i}), 0, 0},
    };
    for (const Case &c : cases) {
        FunDiff d = CompareParameterTypes(c.l, c.r);
        EXPECT_EQ(d.bits(), c.bits) << c.what;
        // As an int the difference leaves out the return type: bits 1 become 0, while 2, 4 and 8
        // become 2.
        EXPECT_EQ(int(d), c.signature) << c.what;
    }
    // The accessors answer true for agreement, so a different return type turns ret() and all()
    // false and leaves pars() and parsqual() true.
    FunDiff retOnly = CompareParameterTypes(fn(v, {i}), fn(i, {i}));
    EXPECT_FALSE(retOnly.all());
    EXPECT_FALSE(retOnly.ret());
    EXPECT_TRUE(retOnly.pars());
    EXPECT_TRUE(retOnly.parsqual());
    FunDiff qual = CompareParameterTypes(fn(v, {i}, false, true), fn(v, {i}));
    EXPECT_FALSE(qual.parsqual());
    EXPECT_TRUE(qual.pars());
    // A qualifier on one side only is already a difference.
    EXPECT_FALSE(CompareParameterTypes(fn(v, {}, false, false, RQ_LVALUE), fn(v, {})).ref());
    // Conversion functions differ by what they convert to.
    EXPECT_EQ(CompareConversionParameterTypes(fn(i, {}), fn(t(TP_LONG), {})).bits(), 8);
    // This comparison answers a plain int on the scale of the signature above: 0 for another
    // return type, 2 for const.
    EXPECT_EQ(CompareExplicitParameterTypes(fn(v, {i}), fn(i, {i})), 0);
    EXPECT_EQ(CompareExplicitParameterTypes(fn(v, {i}, false, true), fn(v, {i})), 2);
}

TEST_F(FunctionsTest, LinkageAndItsDialectSwitch) {
    TypeElem *i = t(TP_INT);
    TypeElem *cpp = fn(i, {i});
    TypeElem *c = fn(i, {i}, false, false, RQ_NONE, LK_C);
    EXPECT_FALSE(CompareFunTypes(cpp, c));
    EXPECT_TRUE(CompareFunTypesIgnoringLinkage(cpp, c));
    // The switch lifts the linkage only; the return type still separates int from long in the last
    // check.
    setFeature(featureIgnoreLinkage, true);
    EXPECT_TRUE(CompareFunTypes(cpp, c));
    EXPECT_FALSE(CompareFunTypes(cpp, fn(t(TP_LONG), {i})));
}

TEST_F(FunctionsTest, DeclarationsByNameAndSignature) {
    TypeElem *i = t(TP_INT);
    EXPECT_TRUE(CompareFunWords(member("g", fn(i, {i})), member("g", fn(i, {i})), true, true));
    EXPECT_FALSE(CompareFunWords(member("g", fn(i, {i})), member("h", fn(i, {i})), true, false));
    // A null name matches any other, so the signature decides.
    EXPECT_TRUE(CompareFunWords(member(nullptr, fn(i, {i})), member("h", fn(i, {i})), true, false));
    // The return type counts only with the whole type.
    EXPECT_TRUE(
        CompareFunWords(member("g", fn(i, {i})), member("g", fn(t(TP_VOID), {i})), true, false));
    EXPECT_FALSE(
        CompareFunWords(member("g", fn(i, {i})), member("g", fn(t(TP_VOID), {i})), true, true));
}

// vFunCompare answers 1 for an override, 0 when the two are different functions, and -1 when name
// and parameters match but the return types forbid the override.
TEST_F(FunctionsTest, OverridersAndCovariantReturns) {
    SmallObject *a = makeClass("A");
    SmallObject *b = makeClass("B");
    SmallObject *p = makeClass("P");
    SmallObject *d = makeClass("D");
    derive(b, a, AC_PUBLIC);
    // P reaches A only through a private base and D holds A twice, so a pointer to either is no
    // valid covariant return and the rows expect -1.
    derive(p, a, AC_PRIVATE);
    derive(d, a, AC_PUBLIC, 2); // A twice in D
    for (SmallObject *cls : {a, b, p, d})
        laidOut(cls);
    // Both sides get the same name and no parameters, which leaves the return type to decide each
    // row.
    auto returning = [&](TypeElem *ret) { return member("f", fn(ret, {})); };
    TypeElem *pa = addPtr(type(a));
    struct Case {
        const char *what;
        TypeElem *derivedReturn;
        TypeElem *baseReturn;
        int answer;
    } cases[] = {
        {"B* over A*", addPtr(type(b)), pa, 1},
        {"B& over A&", addRef(type(b)), addRef(type(a)), 1},
        {"B& over A*", addRef(type(b)), pa, -1},
        {"P* over A*, private base", addPtr(type(p)), pa, -1},
        {"D* over A*, ambiguous base", addPtr(type(d)), pa, -1},
        // The overrider's class may be no more cv-qualified than the base's.
        {"B* over const A*", addPtr(type(b)), addPtr(addConst(type(a))), 1},
        {"const B* over A*", addPtr(addConst(type(b))), pa, -1},
        {"A* over B*", pa, addPtr(type(b)), -1},
        {"int over A*", t(TP_INT), pa, -1},
        {"A* over A*", pa, pa, 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(vFunCompare(returning(c.derivedReturn), returning(c.baseReturn)), c.answer)
            << c.what;
    TypeElem *i = t(TP_INT);
    EXPECT_EQ(vFunCompare(member("g", fn(i, {i})), member("g", fn(i, {t(TP_LONG)}))), 0);
    SmallObject *dtor = member("~B", fn(t(TP_VOID), {}));
    SmallObject *baseDtor = member("~A", fn(t(TP_VOID), {}));
    // The names ~B and ~A differ, so the answer 1 has to come from this mark on both objects and
    // not from a match of names.
    setFunMembCtorDtor(dtor, 2);
    setFunMembCtorDtor(baseDtor, 2);
    EXPECT_EQ(vFunCompare(dtor, baseDtor), 1);
    // The target type identifies a conversion function, so int against long makes two unrelated
    // functions, 0, and not an override with a bad return type, -1.
    EXPECT_EQ(vFunCompare(member(nullptr, fn(i, {}), ObFunConv),
                          member(nullptr, fn(t(TP_LONG), {}), ObFunConv)),
              0);
}

} // namespace
} // namespace QOR::FEC::testing

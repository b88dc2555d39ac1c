// Special members of small classes, conversion functions in a base and a derived class,
// function equivalence and base entries.

#include "compiler/front/semantics/SpecialFuns.h"
#include "compiler/front/lexer/Words.h"
#include "compiler/front/semantics/tests/SemanticsFixture.h"
#include "compiler/tree/NodeOps.h"

namespace QOR::FEC::testing {
namespace {

class SpecialFunsTest : public SemanticsTest {
protected:
    static TypeElem *voidType() { return getFundamentalType(TP_VOID); }
    static TypeElem *functionType(int n, TypeElem *ret, TypeElem *par = nullptr) {
        auto *pars = static_cast<Btype *>(Malloc(sizeof(Btype) * 2));
        pars[0] = Btype(par);
        return addFunType(n, ret, pars, nullptr, false, false, false, LK_CPP, 0, RQ_NONE, nullptr);
    }
    // A member function of cls named name; ctorDtor 1 makes a constructor, 2 a destructor.
    // Overloads of one name are chained newest first, as the declaration code chains them.
    static SmallObject *method(SmallObject *cls, XSYM *name, int ctorDtor, TypeElem *type) {
        BlockTables *block = getClassLocals(cls);
        SmallObject *previous = FindInScopeInt(block, nullptr, name, 0, false, false);
        SmallObject *f = AddId(name, ObFunMemb, block);
        setFunMembCtorDtor(f, ctorDtor);
        setFunMembType(f, type);
        setFunMembOverload(f, previous);
        BlockTables *locals = CreateBlockTables(f, false);
        setFunMembLocals(f, locals);
        ReserveObject(locals, ObFormPar); // the object parameter
        for (int i = 0; i < getNumPars(Btype(type)); ++i)
            ReserveObject(locals, ObFormPar);
        return f;
    }
    static SmallObject *conversion(SmallObject *cls, TypeElem *to) {
        SmallObject *f = AddId(NameOperator, ObFunConv, getClassLocals(cls));
        setFunConvType(f, functionType(0, to));
        setFunConvLocals(f, CreateBlockTables(f, false));
        StoreOwner(getBlock(f), cls);
        return f;
    }
};

TEST_F(SpecialFunsTest, MembersOfASmallClass) {
    SmallObject *cls = makeClass("Point");
    TypeElem *intType = getFundamentalType(TP_INT);
    SmallObject *fromInt = method(cls, id("Point"), 1, functionType(1, voidType(), intType));
    EXPECT_EQ(FindCtorInClass(cls), fromInt);
    EXPECT_EQ(FindDefaultCtor(cls), nullptr);
    setFormParThunk(FunctionParam(fromInt, 2), CreateNode(N_EMPTY));
    EXPECT_EQ(FindDefaultCtor(cls), fromInt);
    SmallObject *dtor = method(cls, id("Point"), 2, functionType(0, voidType()));
    EXPECT_EQ(FindAnyInClass(cls), dtor);
    EXPECT_EQ(FindCtorInClass(cls), fromInt);
    EXPECT_EQ(FindDtorInClass(cls), nullptr); // the class is not marked as having one
    setClassDtor(cls, true);
    EXPECT_EQ(FindDtorInClass(cls), dtor);
    EXPECT_EQ(FindAssOp(cls), nullptr);
    SmallObject *assign = method(cls, NameAssign, 0, functionType(1, voidType(), intType));
    EXPECT_EQ(FindAssOp(cls), assign);
    EXPECT_FALSE(ThisIsCtorDtor(assign));
}

TEST_F(SpecialFunsTest, UnnamedClassesKeepConstructorsUnderUnnam) {
    SmallObject *cls = CreateClass(nullptr, CM_STRUCT, false, nullptr, nullptr);
    SmallObject *ctor = method(cls, NameUnnamed, 1, functionType(0, voidType()));
    EXPECT_EQ(FindDefaultCtor(cls), ctor);
    EXPECT_EQ(FindCtorInClass(cls), ctor);
}

TEST_F(SpecialFunsTest, NotAClass) {
    SmallObject *v = variable("v", nullptr, ST_EXTERN);
    EXPECT_EQ(FindCtorInClass(v), nullptr);
    EXPECT_NE(shown().find("(internal) 'incorrect mode' in 'intFindSpecialFunction()'"),
              std::string::npos);
}

TEST_F(SpecialFunsTest, DerivedConversionHidesTheBaseOne) {
    SmallObject *base = makeClass("Base");
    SmallObject *derived = makeClass("Derived");
    addBase(derived, base);
    TypeElem *intType = getFundamentalType(TP_INT);
    SmallObject *inBase = conversion(base, intType);
    SmallObject *inDerived = conversion(derived, intType);
    SmallObject *toLong = conversion(derived, getFundamentalType(TP_LONG));
    EXPECT_EQ(functionDomination(inBase, inDerived), inDerived);
    EXPECT_EQ(functionDomination(inDerived, inBase), inDerived);
    EXPECT_EQ(functionDomination(inBase, toLong), nullptr);
    EXPECT_EQ(FindConversionFunction(getClassLocals(derived), intType, nullptr), inDerived);
    EXPECT_EQ(FindConversionFunction(getClassLocals(derived), getFundamentalType(TP_LONG), nullptr),
              toLong);
    EXPECT_EQ(FindConversionFunction(getClassLocals(derived), getFundamentalType(TP_CHAR), nullptr),
              nullptr);
}

TEST_F(SpecialFunsTest, FunctionEquivalence) {
    TypeElem *intType = getFundamentalType(TP_INT);
    SmallObject *f = declare(ObFun, "f");
    setFunType(f, functionType(1, intType, intType));
    SmallObject *g = declare(ObFun, "g");
    setFunType(g, functionType(1, voidType(), intType));
    SmallObject *h = declare(ObFun, "h");
    setFunType(h, functionType(1, intType, getFundamentalType(TP_LONG)));
    EXPECT_TRUE(EQFunctions(f, g)); // the result type does not tell functions apart
    EXPECT_FALSE(EQFunctions(f, h));
    SmallObject *header = declare(ObTemplPars, nullptr);
    EXPECT_FALSE(EQFunctions(ObFun, getType(f), getType(g), header, nullptr, false));
    EXPECT_TRUE(EQFunctions(ObFunConv, getType(f), getType(f), nullptr, nullptr, false));
    EXPECT_FALSE(EQFunctions(ObFunConv, getType(f), getType(g), nullptr, nullptr, false));
}

TEST_F(SpecialFunsTest, BaseEntries) {
    SmallObject *a = makeClass("A");
    SmallObject *b = makeClass("B");
    SmallObject *c = makeClass("C");
    addBase(c, a);
    addBase(c, b);
    EXPECT_EQ(FindBaseClass(c, b, -1), GiveObjectByNum(1, getClassLocals(c)));
    EXPECT_EQ(FindBaseClass(c, b, 1), nullptr);
    EXPECT_EQ(FindBaseClass(c, c, -1), nullptr);
}

} // namespace
} // namespace QOR::FEC::testing

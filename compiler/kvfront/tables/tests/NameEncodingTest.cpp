// External names: the encoder against the names that separately compiled code and the run-time
// libraries expect, letter for letter.

#include "compiler/kvfront/tables/NameEncoding.h"
#include "compiler/kvfront/driver/Linkage.h"
#include "compiler/kvfront/driver/XOptions.h"
#include "compiler/kvfront/tables/tests/TablesFixture.h"

namespace kvfront::testing_tables {
namespace {

class NameEncodingTest : public TablesTest {
protected:
    void SetUp() override {
        TablesTest::SetUp();
        ResetXOptions();
        ResetCLinkage();
    }
    void TearDown() override {
        // Several tests end with scopes still pushed, so these are unwound here before the base
        // class's own teardown.
        while (ScopeLevel() > 0)
            PopScope();
        ResetCLinkage();
        TablesTest::TearDown();
    }
    static std::string type(TypeChain t) {
        std::string out;
        EncodeType(out, t);
        return out;
    }
    static std::string mangled(Object o) {
        // MangleObject leaves its result in the object. A missing one becomes "(none)", since a
        // std::string must not be built from null.
        MangleObject(o);
        return getModName(o) != nullptr ? getModName(o) : "(none)";
    }
    // A member function of cls: its block starts with __this, then the given parameters.
    Object member(Object cls, const char *name, std::initializer_list<TypeChain> parameters,
                  int special = 0, bool isStatic = false) {
        // The count takes in __this, so g(int) has two parameters, while a static member has no
        // __this. The encoder leaves __this out of the letters, so both kinds end in Fi for one
        // int.
        std::vector<TypeChain> all;
        if (!isStatic)
            all.push_back(chain({tpPointer, tpClass, word(cls)}));
        all.insert(all.end(), parameters);
        Object f = makeFunction(7, name, chain({tpVoid}), {});
        for (TypeChain p : all)
            setType(NewObject(getBlock(f), 5), p);
        setNumPars(f, static_cast<int32_t>(all.size()));
        setStorage(f, isStatic ? 3 : 6);
        setObjByte(f, 22, special);
        getBlock(f)[3] = reinterpret_cast<Cell>(cls);
        return f;
    }
};

// Modifiers keep the order C, U, V, so const volatile unsigned char is CUVc. A class name goes
// before the letters of the pointer or reference over it, so a pointer to const X is 1XPC and not
// PC1X.
TEST_F(NameEncodingTest, BasicAndDerivedTypesFollowTheLetterOrder) {
    Object x = declareClass("X");
    struct Row {
        TypeChain chain;
        const char *letters;
    } rows[] = {
        {chain({tpChar}), "c"},
        {chain({tpSChar}), "Sc"},
        {chain({tpShort}), "Ss"},
        {chain({tpUShort}), "Us"},
        {chain({tpUInt}), "Ui"},
        {chain({tpULong}), "Ul"},
        {chain({tpLDouble}), "r"},
        {chain({tpConst, tpVolatile, tpUChar}), "CUVc"},
        {chain({tpPointer, tpConst, tpChar}), "PCc"},
        {chain({tpReference, tpInt}), "Ri"},
        {chain({tpArray, 10, tpInt}), "A10_i"},
        {chain({tpPointer, tpConst, tpClass, word(x)}), "1XPC"},
        {chain({tpReference, tpConst, tpStruct, word(x)}), "1XRC"},
        {chain({tpMemberPointer, word(x), tpInt}), "M1Xi"},
        {nullptr, "?NULL TYPE"},
    };
    for (const Row &row : rows)
        EXPECT_EQ(row.letters, type(row.chain));
}

TEST_F(NameEncodingTest, ClassNamesComeBeforeTheirPointerLetters) {
    Object x = declareClass("X");
    Object first = makeFunction(6, "f", chain({tpVoid}),
                                {chain({tpPointer, tpClass, word(x)}), chain({tpInt})});
    Object second = makeFunction(6, "f", chain({tpVoid}),
                                 {chain({tpClass, word(x)}), chain({tpPointer, tpInt})});
    // f(X *, int) gives 1XP and then i; f(X, int *) gives 1X and then Pi. Both come to 1XPi, and
    // the test fixes that equality because the names have to match those of separately compiled
    // code.
    std::string a, b;
    EncodeParams(a, first);
    EncodeParams(b, second);
    EXPECT_EQ("1XPi", a);
    EXPECT_EQ(a, b);
}

TEST_F(NameEncodingTest, FunctionsAtFileScopeAndInNamespaces) {
    // A name is built from an underscore, the function's name, two underscores, F and the
    // parameter letters. No parameters give v, and an ellipsis adds e, even after v. main is left
    // as it is.
    EXPECT_EQ("_f__Fi", mangled(makeFunction(6, "f", chain({tpInt}), {chain({tpInt})})));
    EXPECT_EQ("_v__Fv", mangled(makeFunction(6, "v", chain({tpVoid}), {})));
    EXPECT_EQ("_p__Fve", mangled(makeFunction(6, "p", chain({tpInt}), {}, true)));
    EXPECT_EQ("_q__Fie", mangled(makeFunction(6, "q", chain({tpInt}), {chain({tpInt})}, true)));
    EXPECT_EQ("main", mangled(makeFunction(6, "main", chain({tpInt}), {})));

    Object n = DeclareObject(FindOrAddName("N"), 17);
    setBlock(n, NewBlock(n, true));
    // Entering the namespace first places the function in it. The scope names then stand before
    // the F, each with its length: 1N here and 1N1M for the nested one.
    PushScope(n);
    EXPECT_EQ("_h__1NFPc",
              mangled(makeFunction(6, "h", chain({tpInt}), {chain({tpPointer, tpChar})})));
    Object inner = DeclareObject(FindOrAddName("M"), 17);
    setBlock(inner, NewBlock(inner, true));
    PushScope(inner);
    // Nested namespaces count no levels for a function.
    EXPECT_EQ("_k__1N1MFv", mangled(makeFunction(6, "k", chain({tpVoid}), {})));
}

TEST_F(NameEncodingTest, OperatorFunctionsTakeTheirCodes) {
    // `operator ->*`, `operator ->` and `operator -` share a beginning, so these rows show that
    // the whole spelling decides the code: rm, rf and mi.
    struct Row {
        const char *name;
        TypeChain parameter;
        const char *mangled;
    } rows[] = {
        {"operator new", chain({tpUInt}), "__nw__FUi"},
        {"operator new []", chain({tpUInt}), "__nwa__FUi"},
        {"operator delete", chain({tpPointer, tpVoid}), "__dl__FPv"},
        {"operator delete []", chain({tpPointer, tpVoid}), "__dla__FPv"},
        {"operator ->*", chain({tpInt}), "__rm__Fi"},
        {"operator ->", chain({tpInt}), "__rf__Fi"},
        {"operator -", chain({tpInt}), "__mi__Fi"},
        {"operator <<=", chain({tpInt}), "__als__Fi"},
        {"operator ()", chain({tpInt}), "__cl__Fi"},
    };
    for (const Row &row : rows)
        EXPECT_EQ(row.mangled, mangled(makeFunction(6, row.name, chain({tpInt}), {row.parameter})))
            << row.name;
}

TEST_F(NameEncodingTest, MemberFunctionsConstructorsAndDestructors) {
    Object x = declareClass("X");
    PushScope(x);
    EXPECT_EQ("_g__1XFi", mangled(member(x, "g", {chain({tpInt})})));
    EXPECT_EQ("__ct__1XF1XRC",
              mangled(member(x, "X", {chain({tpReference, tpConst, tpClass, word(x)})}, 1)));
    // A destructor's parameters never count, whatever it declares.
    EXPECT_EQ("__dt__1XFv", mangled(member(x, "~X", {chain({tpInt})}, 2)));
    EXPECT_EQ("_s__1XFi", mangled(member(x, "s", {chain({tpInt})}, 0, true)));

    Object data = DeclareObject(FindOrAddName("m"), 3);
    NameWithClass(x, data);
    EXPECT_STREQ("_m__1X", getModName(data));

    Object y = declareClass("Y");
    // The owner makes Y a nested class, and its name then carries Q, the number of levels and both
    // class names: Q2, 1X, 1Y.
    setMembOwner(y, x);
    PushScope(y);
    EXPECT_EQ("_g__Q21X1YFv", mangled(member(y, "g", {})));
}

TEST_F(NameEncodingTest, StaticLocalsAndNamespaceVariablesCarryTheirScopes) {
    Object f = makeFunction(6, "f", chain({tpVoid}), {});
    PushScope(f);
    NewScope(10);
    Object x = DeclareObject(FindOrAddName("x"), 1);
    setType(x, chain({tpInt}));
    setStorage(x, 3);
    // The static local is qualified by the function and by the block inside it: Q2, then 1f, then
    // 6__cmpd, where 6 is the length of __cmpd. The automatic variable below keeps its plain name.
    EXPECT_EQ("x__Q21f6__cmpd", mangled(x));
    Object automatic = DeclareObject(FindOrAddName("a"), 1);
    setStorage(automatic, 1);
    EXPECT_EQ("a", mangled(automatic));
    PopScope();
    PopScope();

    Object n = DeclareObject(FindOrAddName("N"), 17);
    setBlock(n, NewBlock(n, true));
    PushScope(n);
    Object v = DeclareObject(FindOrAddName("v"), 1);
    setStorage(v, 5);
    EXPECT_EQ("v__1N", mangled(v));
}

TEST_F(NameEncodingTest, LinkageAndTheUnderscoreKey) {
    ChangeCLinkageDepth(1);
    EXPECT_EQ("_c", mangled(makeFunction(6, "c", chain({tpInt}), {chain({tpInt})})));
    // Under C linkage c lost its parameter letters, but a static function (storage 3) still gets
    // the full encoding.
    Object st = makeFunction(6, "st", chain({tpInt}), {});
    setStorage(st, 3);
    EXPECT_EQ("_st__Fv", mangled(st));
    ChangeCLinkageDepth(0);

    // At 0 the leading underscore is left off, for encoded names and labels alike. At 1 it is
    // added even to a label that already starts with one, so _RegistryObject gets a second.
    XUscore = 0;
    EXPECT_EQ("f__Fi", mangled(makeFunction(6, "f", chain({tpInt}), {chain({tpInt})})));
    Object r = makeFunction(6, "r", chain({tpInt}), {});
    SetLabelName("setjmp", r);
    EXPECT_STREQ("setjmp", getModName(r));
    XUscore = 1;
    SetLabelName("_RegistryObject", r);
    EXPECT_STREQ("__RegistryObject", getModName(r));
}

TEST_F(NameEncodingTest, AnObjectOfAnotherKindKeepsItsName) {
    // Kind 11, a typedef, is not something the encoder names, so asking for it is reported as an
    // internal error.
    Object t = DeclareObject(FindOrAddName("T"), 11);
    MangleObject(t);
    EXPECT_NE(printed().find("(internal) Wrong object for mangling"), std::string::npos);
}

} // namespace
} // namespace kvfront::testing_tables

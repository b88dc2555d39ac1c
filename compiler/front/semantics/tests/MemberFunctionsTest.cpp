// Member functions declared in the body of a class being defined, as the declarator actions hand
// them over: their kind, mode and "this" parameter, the overloads and duplicates the search among
// the class's members finds, the errors of static members, and the friend declaration of a
// member of another, complete class.

#include "compiler/front/lexer/Words.h"
#include "compiler/front/semantics/ClassEnum.h"
#include "compiler/front/semantics/Declarations.h"
#include "compiler/front/semantics/tests/SemanticsFixture.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/ObjectRelations.h"

#include <vector>

namespace QOR::FEC::testing {
namespace {

class MemberFunctionsTest : public ClassBodyTest {
protected:
    void TearDown() override {
        RemoveScopes();
        ClassBodyTest::TearDown();
    }
    static TypeElem *funType(TPCODE ret, std::vector<TPCODE> pars, bool isConst = false,
                             RefQualE ref = RQ_NONE) {
        std::vector<Btype> types;
        for (TPCODE p : pars)
            types.push_back(t(p));
        return addFunType(int(types.size()), t(ret), types.data(), nullptr, false, isConst, false,
                          LK_NONE, 0, ref, nullptr);
    }
    // Declares name with the type in the class at the top of the display, as the declarator of
    // "name(...);" in its body would: the object reserved under its name, with a parameter block
    // whose first slot is kept for the object parameter unless the member is static.
    SmallObject *declareIn(SmallObject *in, const char *name, TypeElem *type, uint64_t mask = 0,
                           uint64_t modifiers = 0, XSYM *ident = nullptr) {
        SmallObject *f = ReserveObject(getClassLocals(in), ObReserved);
        setObXIdent(f, ident != nullptr ? ident : id(name));
        const int n = getNumPars(Btype(type));
        const int slots = IsIn(mask, SP_STATIC) ? 0 : 1;
        BlockTables *params = InitFunction(f, n + slots, nullptr);
        for (int i = 0; i < n; ++i) {
            SmallObject *p = GiveObjectByNum(i + slots, params);
            setFormParType(p, getParamType(Btype(type), i));
            setFormParMode(p, ST_AUTO);
        }
        return FunctionMemberDeclaration(f, nullptr, mask, nullptr, type, params, nullptr,
                                         modifiers, kNoLexem);
    }
    SmallObject *declare(const char *name, TypeElem *type, uint64_t mask = 0,
                         uint64_t modifiers = 0) {
        return declareIn(cls, name, type, mask, modifiers);
    }
    SmallObject *found(const char *name) {
        return FindInScope(getClassLocals(cls), id(name), SK_ORDINARY, false, false, false, false);
    }
};

// A non-static member gets "this" as its first parameter: a const pointer to the class, const
// for a const member; a static member has none, and its first parameter is the first written.
// The two forms of f are overloads, found through one name; virtual makes the class polymorphic.
TEST_F(MemberFunctionsTest, MembersGetTheirObjectParameterAndOverload) {
    SmallObject *f = declare("f", funType(TP_VOID, {TP_INT}));
    SmallObject *fc = declare("f", funType(TP_VOID, {TP_INT}, true));
    SmallObject *h = declare("h", funType(TP_INT, {TP_CHAR}), SP_STATIC);
    SmallObject *v = declare("v", funType(TP_VOID, {}), SP_VIRTUAL);
    EXPECT_EQ(shown(), "");
    ASSERT_NE(f, fc);
    for (SmallObject *m : {f, fc, h, v}) {
        EXPECT_EQ(getObMode(m), ObFunMemb);
        EXPECT_EQ(getMembOwner(m), cls);
        EXPECT_EQ(getBlock(m)->owner, m);
        EXPECT_TRUE(getFunMembForward(m));
    }
    EXPECT_EQ(getFunMembMode(f), ST_MEMBER);
    EXPECT_EQ(getFunMembMode(h), ST_STATIC);
    EXPECT_EQ(getFunMembMode(v), ST_VIRTUAL);
    EXPECT_TRUE(getClassVirtFunc(cls));

    SmallObject *self = FunctionParam(f, 1);
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(getObXIdent(self), NameThis);
    EXPECT_TRUE(getFormParUsed(self));
    EXPECT_EQ(getFormParType(self), addConst(addPtr(getClassType(cls))));
    EXPECT_EQ(getFormParType(FunctionParam(fc, 1)), addConst(addPtr(addConst(getClassType(cls)))));
    EXPECT_EQ(FindInScope(getBlock(f), NameThis, SK_ORDINARY, false, false, false, false), self);
    EXPECT_EQ(getFormParType(FunctionParam(f, 2)), t(TP_INT));
    EXPECT_EQ(getFormParType(FunctionParam(h, 1)), t(TP_CHAR));

    EXPECT_EQ(found("f"), fc);
    EXPECT_EQ(getOverload(fc), f);
}

// Redeclarations inside the class body: the same signature again is a duplicate, a different
// return type a mismatch, and a static and a non-static member that differ only in their
// qualifiers clash. Each rejected member is kept, found by no lookup.
TEST_F(MemberFunctionsTest, RedeclarationsInTheBodyAreRefused) {
    struct Row {
        const char *name;
        TypeElem *first, *second;
        uint64_t firstMask, secondMask;
        const char *expected;
        bool rejectsSecond;
    } rows[] = {
        {"d", funType(TP_VOID, {}), funType(TP_VOID, {}), 0, 0,
         "error 0020: Multiple definition of 'd' in 'S'", true},
        {"r", funType(TP_VOID, {TP_INT}), funType(TP_INT, {TP_INT}), 0, 0, "error 0200", true},
        {"s", funType(TP_VOID, {}, true), funType(TP_VOID, {}), 0, SP_STATIC, "error 0785", false},
    };
    for (const Row &row : rows) {
        SmallObject *first = declare(row.name, row.first, row.firstMask);
        SmallObject *second = declare(row.name, row.second, row.secondMask);
        const std::string out = shown();
        EXPECT_NE(out.find(row.expected), std::string::npos) << row.name << ": " << out;
        EXPECT_EQ(found(row.name), row.rejectsSecond ? first : second) << row.name;
        EXPECT_EQ(getObMode(second), row.rejectsSecond ? ObRejectedFunMemb : ObFunMemb) << row.name;
    }
    // A data member takes the name first: the member function is reported, and still declared.
    member(cls, "x");
    declare("x", funType(TP_VOID, {}));
    EXPECT_NE(shown().find("error 0020"), std::string::npos);
}

// The errors of the declaration itself: qualifiers and ref-qualifiers of static members, a
// member named like its class, and a default argument followed by a parameter without one.
TEST_F(MemberFunctionsTest, StaticQualifiersAndClassNamedMembersAreErrors) {
    struct Row {
        const char *name;
        TypeElem *type;
        uint64_t mask;
        const char *expected;
    } rows[] = {
        {"c", funType(TP_VOID, {}, true), SP_STATIC, "error 0361"},
        {"q", funType(TP_VOID, {}, false, RQ_LVALUE), SP_STATIC, "error 0802"},
        {"S", funType(TP_INT, {}), 0, "error 0535: Constructor cannot return a value"},
    };
    for (const Row &row : rows) {
        SmallObject *m = declare(row.name, row.type, row.mask);
        EXPECT_NE(shown().find(row.expected), std::string::npos) << row.name;
        EXPECT_EQ(getObMode(m), ObFunMemb) << row.name;
    }
    TypeElem *two = funType(TP_VOID, {TP_INT, TP_INT});
    SmallObject *f = ReserveObject(getClassLocals(cls), ObReserved);
    setObXIdent(f, id("g"));
    BlockTables *params = InitFunction(f, 3, nullptr);
    for (int i = 1; i <= 2; ++i) {
        setFormParType(GiveObjectByNum(i, params), t(TP_INT));
        setObXIdent(GiveObjectByNum(i, params), id(i == 1 ? "a" : "b"));
    }
    setFormParThunk(GiveObjectByNum(1, params), CreateNode(N_INTEGER));
    FunctionMemberDeclaration(f, nullptr, 0, nullptr, two, params, nullptr, 0, kNoLexem);
    EXPECT_NE(shown().find("error 0323: Missing default value for function parameter 'b'"),
              std::string::npos);
}

// A member declared with a function type but without parameter block (through a typedef) gets
// one made from its type, with the object parameter in front.
TEST_F(MemberFunctionsTest, AMemberWithoutBlockGetsOneFromItsType) {
    SmallObject *f = ReserveObject(getClassLocals(cls), ObReserved);
    setObXIdent(f, id("k"));
    SmallObject *k = FunctionMemberDeclaration(
        f, nullptr, 0, nullptr, funType(TP_VOID, {TP_INT, TP_CHAR}), nullptr, nullptr, 0, kNoLexem);
    ASSERT_EQ(k, f);
    EXPECT_EQ(getObXIdent(FunctionParam(k, 1)), NameThis);
    EXPECT_EQ(getFormParType(FunctionParam(k, 2)), t(TP_INT));
    EXPECT_EQ(getFormParType(FunctionParam(k, 3)), t(TP_CHAR));
    EXPECT_EQ(shown(), "");
}

// The modifier word's bits become function and member attributes; a deleted member is marked.
TEST_F(MemberFunctionsTest, ModifierBitsBecomeAttributes) {
    SmallObject *m = declare("m", funType(TP_VOID, {}), 0, 0x8 | 0x10 | 0x40000 | 0x80000);
    EXPECT_EQ(getFunMembFAttr(m), 1u | 4u);
    EXPECT_TRUE(getFunMembAttribute(m, 4));
    EXPECT_TRUE(getFunMembAttribute(m, 8));
    EXPECT_FALSE(getFunMembAttribute(m, 1));
    SmallObject *f = ReserveObject(getClassLocals(cls), ObReserved);
    setObXIdent(f, id("gone"));
    SmallObject *gone = FunctionMemberDeclaration(f, nullptr, 0, nullptr, funType(TP_VOID, {}),
                                                  nullptr, nullptr, 0, kDeleteLexem);
    EXPECT_TRUE(getDeleted(gone));
}

// A friend declaration of a member of a complete class X names X's member: the befriending class
// is recorded as its friend and enters it into its friend block. A member X does not have is
// error 197, and the friend has no match.
TEST_F(MemberFunctionsTest, AFriendDeclarationNamesTheMemberOfACompleteClass) {
    RemoveScopes();
    SmallObject *x = makeClass("X");
    setClassForward(x, 1);
    AddScope(x);
    SmallObject *xf = declareIn(x, "f", funType(TP_VOID, {TP_INT}));
    setClassForward(x, 0);
    RemoveScopes();
    AddScope(cls);
    EXPECT_EQ(shown(), "");

    // As the parser leaves a qualified friend: the back reference names the befriending class,
    // and the scope of the qualifying class is open.
    auto befriend = [&](const char *name) {
        AddScope(x);
        SmallObject *f = ReserveObject(getClassLocals(x), ObReserved);
        setObXIdent(f, id(name));
        setObBackRef(f, reinterpret_cast<Node *>(cls));
        BlockTables *params = InitFunction(f, 2, nullptr);
        setFormParType(GiveObjectByNum(1, params), t(TP_INT));
        SmallObject *r =
            FunctionMemberDeclaration(f, nullptr, SP_FRIEND, nullptr, funType(TP_VOID, {TP_INT}),
                                      params, nullptr, 0, kNoLexem);
        RemoveScope(false);
        return r;
    };
    EXPECT_EQ(befriend("f"), xf);
    EXPECT_EQ(shown(), "");
    ASSERT_EQ(getFriends(xf), 1);
    EXPECT_TRUE(sameClass(getFriend(xf, 1), cls));
    SmallObject *entry =
        FindInScope(getFriendBlock(cls), id("f"), SK_ANY, false, false, false, false);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(getObMode(entry), ObAcc);
    EXPECT_EQ(found("f"), nullptr);

    befriend("g");
    const std::string out = shown();
    EXPECT_NE(out.find("error 0197"), std::string::npos) << out;
    EXPECT_NE(out.find("error 0710"), std::string::npos) << out;
}

// In a program for several kernels, a member of a class on the DSP side works in the DSP space:
// its type is moved there, and it belongs to its class's root; a constructor takes no root.
TEST_F(MemberFunctionsTest, MembersOfADspClassWorkInTheDspSpace) {
    tree->setNKernel(2);
    initMulticore();
    setClassType(cls, addDsp(getClassType(cls)));
    setClassDspRoot(cls, true);
    EXPECT_FALSE(isDsp(getParamType(Btype(funType(TP_VOID, {TP_INT})), 0)));
    SmallObject *m = declare("m", funType(TP_VOID, {TP_INT}));
    ASSERT_EQ(getObMode(m), ObFunMemb);
    EXPECT_TRUE(isDsp(getParamType(Btype(getType(m)), 0)));
    EXPECT_TRUE(getFunMembDspRoot(m));
    SmallObject *ctor = declare("S", funType(TP_VOID, {}), SP_CTOR);
    EXPECT_FALSE(getFunMembDspRoot(ctor));
    EXPECT_EQ(shown(), "");
}

} // namespace
} // namespace QOR::FEC::testing

// The implicit declarations by dialect feature, the run-time helpers, temporaries' names and
// the typeid check without type_info.

#include "compiler/front/lexer/Words.h"
#include "compiler/front/semantics/tests/SemanticsFixture.h"
#include "compiler/tree/NodeOps.h"

namespace QOR::FEC::testing {
namespace {

class RunTimeTest : public SemanticsTest {
protected:
    void SetUp() override {
        SemanticsTest::SetUp();
        size_t_type = getFundamentalType(TP_UINT);
    }
    SmallObject *global(XSYM *name, int kind = SK_ANY) {
        int out = 0;
        return FindInOrdinalBlockInt(getBlock(Display[0]), name, kind, out, nullptr, false, false);
    }
};

TEST_F(RunTimeTest, TypeInfoClassesByFeature) {
    feature(featureTypeInfoClasses, false);
    GlobalVirtualSupport();
    EXPECT_EQ(StdSpace, nullptr);
    EXPECT_EQ(TypeInfoClass, nullptr);

    feature(featureTypeInfoClasses, true);
    feature(featureGlobalTypeInfo, false);
    GlobalVirtualSupport();
    ASSERT_NE(StdSpace, nullptr);
    EXPECT_EQ(global(NameStd, SK_QUALIFIER), StdSpace);
    int out = 0;
    EXPECT_EQ(FindInOrdinalBlockInt(getBlock(StdSpace), NameTypeInfo, SK_CLASS, out, nullptr, false,
                                    false),
              TypeInfoClass);
    EXPECT_EQ(getClassOwner(TypeInfoClass), StdSpace);
    EXPECT_TRUE(getClassForward(TypeInfoClass));
    EXPECT_EQ(getClassLocals(TypeInfoClass), nullptr);
    EXPECT_EQ(global(NameTypeInfo, SK_CLASS), nullptr);
}

TEST_F(RunTimeTest, GlobalTypeInfoKeepsBadTypeidInStd) {
    feature(featureTypeInfoClasses, true);
    feature(featureGlobalTypeInfo, true);
    GlobalVirtualSupport();
    EXPECT_EQ(global(NameTypeInfo, SK_CLASS), TypeInfoClass);
    EXPECT_EQ(getClassOwner(TypeInfoClass), nullptr);
    EXPECT_EQ(getClassOwner(BadTypeIdClass), StdSpace);
}

TEST_F(RunTimeTest, TypeidWithoutTypeInfoFailsTheExpression) {
    feature(featureTypeInfoClasses, false);
    GlobalVirtualSupport();
    EXPECT_THROW(requireTypeInfoClass(nullptr), Btype);
    EXPECT_NE(shown().find("error 0621: Cannot use 'typeid' operator without complete "
                           "definition of class 'std::type_info'"),
              std::string::npos);
    feature(featureTypeInfoClasses, true);
    GlobalVirtualSupport();
    EXPECT_EQ(requireTypeInfoClass(nullptr), TypeInfoClass);
}

TEST_F(RunTimeTest, AllocationFunctions) {
    feature(featureNoArrayNewDelete, false);
    SmallObject *arrayNew = CreateMallocFunction();
    EXPECT_EQ(arrayNew, global(NameArrayNew));
    EXPECT_EQ(CreateMallocFunction(), arrayNew);
    SmallObject *plainNew = global(NameNew);
    ASSERT_NE(plainNew, nullptr);
    EXPECT_EQ(getStorage(plainNew), ST_EXTERN);
    SmallObject *size = FunctionParam(plainNew, 1);
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(getFormParType(size), size_t_type);
    EXPECT_EQ(getRetType(getType(plainNew)),
              static_cast<TypeElem *>(addPtr(getFundamentalType(TP_VOID))));
    SmallObject *plainDelete = CreateFreeFunction();
    EXPECT_EQ(plainDelete, global(NameDelete));
    EXPECT_NE(global(NameArrayDelete), nullptr);
}

TEST_F(RunTimeTest, NoArrayFormsWithFeature111) {
    feature(featureNoArrayNewDelete, true);
    SmallObject *plainNew = CreateMallocFunction();
    EXPECT_EQ(plainNew, global(NameNew));
    EXPECT_EQ(MallocSemWord, plainNew);
    CreateFreeFunction();
    EXPECT_EQ(global(NameArrayNew), nullptr);
    EXPECT_EQ(global(NameArrayDelete), nullptr);
}

TEST_F(RunTimeTest, HelpersCannotBeFoundByName) {
    SmallObject *user = declare(ObFun, "_ArrayCtorIterator", getBlock(Display[0]));
    SmallObject *helper = CreateRunTimeFun(NameArrayCtorIt, getFundamentalType(TP_INT));
    ASSERT_NE(helper, nullptr);
    EXPECT_EQ(global(id("_ArrayCtorIterator")), user);
    EXPECT_EQ(global(NameArrayCtorIt), nullptr);
    EXPECT_STREQ(getFunModName(helper), "_ArrayCtorIterator");
    EXPECT_EQ(getFunLinkage(helper), LK_C);
    EXPECT_TRUE(getFunGenerated(helper));
    EXPECT_TRUE(IRI::getEllipsis(Btype(getType(helper))));
}

TEST_F(RunTimeTest, MembersNeedAClassBlock) {
    SmallObject *closure = CreateClass(id("closure"), CM_CLASS, false, nullptr, nullptr);
    SmallObject *captured = CreateMember(closure, id("x"), getFundamentalType(TP_INT));
    ASSERT_NE(captured, nullptr);
    EXPECT_EQ(getMembOwner(captured), closure);
    EXPECT_EQ(getStorage(captured), ST_MEMBER);
    int out = 0;
    EXPECT_EQ(FindMemberInt(getClassLocals(closure), id("x"), SK_ANY, out, false, true), captured);
    // Not forward: reserved without a name entry.
    EXPECT_EQ(global(id("closure"), SK_CLASS), nullptr);
    SmallObject *forward = CreateClass(id("fwd"), CM_CLASS, true, nullptr, nullptr);
    EXPECT_EQ(CreateMember(forward, id("x"), getFundamentalType(TP_INT)), nullptr);
    EXPECT_NE(shown().find("(internal) 'no block in class fwd' in 'CreateMember()' function"),
              std::string::npos);
}

TEST_F(RunTimeTest, TemporaryNames) {
    const std::pair<const char *, bool> cases[] = {
        {"__tmp12", true}, {"__tmp0", true},   {"__tmp", false},
        {"__tmpx", false}, {"__tmp1a", false}, {"_tmp1", false},
    };
    for (auto [text, expected] : cases)
        EXPECT_EQ(isTemporaryName(text), expected) << text;
}

} // namespace
} // namespace QOR::FEC::testing

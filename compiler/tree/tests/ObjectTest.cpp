// Tests of objects: the bit-field primitives, the kind check, extension words, the head fields
// and the object predicates.

#include "TreeHarness.h"

#include "compiler/tree/Ident.h"

namespace QOR::IRI::testing {
namespace {

class ObjectTest : public TreeTest {};
using ObjectDeathTest = ObjectTest;

TEST(BitFields, GetAndSetOverEveryPlace) {
    EXPECT_EQ(Masks[0], 0u);
    EXPECT_EQ(Masks[16], 0xFFFFu);
    for (int width = 1; width <= 16; ++width) {
        for (int hibit = width - 1; hibit <= 31; ++hibit) {
            int lo = hibit - width + 1;
            AttrWord field = AttrWord(Masks[width]) << lo;
            AttrWord word = ~AttrWord(0);
            setf(word, hibit, width, 0);
            ASSERT_EQ(word, ~field) << hibit << "/" << width;
            setf(word, hibit, width, -1);
            ASSERT_EQ(word, ~AttrWord(0));
            word = 0;
            setf(word, hibit, width, int(Masks[width] + 1) | 1); // bits above the width dropped
            ASSERT_EQ(word, AttrWord(1) << lo);
            ASSERT_EQ(getf(word, hibit, width), 1u);
            ASSERT_EQ(getf(~AttrWord(0), hibit, width), Masks[width]);
        }
    }
}

TEST_F(ObjectTest, ThreeBitFieldDropsHighBitsAndKeepsTheRest) {
    SmallObject *fun = makeObject(ObFun);
    fun->words[0] = ~AttrWord(0);
    setFunInline(fun, 9); // bits 7-5
    EXPECT_EQ(getFunInline(fun), 1);
    EXPECT_EQ(fun->words[0], ~(AttrWord(6) << 5));
}

// Without assertions the access goes ahead after the marker line.
TEST_F(ObjectDeathTest, FamilyAccessorOnAnotherKindIsCaught) {
    SmallObject *cls = makeObject(ObClass);
    EXPECT_DEBUG_DEATH(getVarUsed(cls), "tyutuytuyt");
    EXPECT_DEBUG_DEATH(setFunMembUsed(cls, true), "tyutuytuyt");
    EXPECT_DEBUG_DEATH(GETA(cls, 1, ObNamsp), "tyutuytuyt");
}

TEST_F(ObjectTest, ExtensionWordsComeWithTheFirstAccess) {
    SmallObject *fun = makeObject(ObFun);
    EXPECT_EQ(fun->ext, nullptr);
    EXPECT_FALSE(getFunConstexpr(fun));
    ASSERT_NE(fun->ext, nullptr);
    AttrWord *ext = fun->ext;
    for (int i = 0; i < EXTENSION_WORDS; ++i)
        EXPECT_EQ(ext[i], 0u);
    EXPECT_EQ(getFunSpecId(fun), nullptr);
    EXPECT_EQ(fun->ext, ext) << "allocated once";
    XSYM *id = find_in_hash("bank0", true);
    setFunSpecId(fun, id);
    setFunSpec(fun, FS_REGISTER_BANK);
    EXPECT_EQ(getFunSpecId(fun), id);
    EXPECT_EQ(getFunSpec(fun), FS_REGISTER_BANK);

    // Only a function's accessors place extension words.
    SmallObject *var = makeObject(ObVar);
    ALLOCE(var, ObVar);
    EXPECT_EQ(var->ext, nullptr);
}

TEST_F(ObjectTest, HeadFields) {
    SmallObject *o = makeObject(ObVar);
    EXPECT_EQ(getObIdent(o), nullptr);
    XSYM *id = find_in_hash("x", true);
    setObXIdent(o, id);
    EXPECT_STREQ(getObIdent(o), "x");
    EXPECT_EQ(getObXIdent(o), id);
    EXPECT_FALSE(objectDefined(o));
    Node *def = node(N_DATUM);
    setObBackRef(o, def);
    EXPECT_TRUE(objectDefined(o));
    EXPECT_EQ(getObBackRef(o), def);
    setObHidden(o, o);
    EXPECT_EQ(getObHidden(o), o);
    o->hashChain = o;
    setObHashChain0(o);
    EXPECT_EQ(o->hashChain, nullptr);
    setObMode(o, ObCnst);
    EXPECT_EQ(getObMode(o), ObCnst);
    Node *attributes = node(N_ATTRIBUTE);
    setObUsAttr(o, attributes);
    EXPECT_EQ(getObUsAttr(o), attributes);
}

TEST_F(ObjectTest, FunctionKinds) {
    for (int k = 0; k < int(OB_MODE_COUNT); ++k) {
        SmallObject *o = makeObject(ObModeE(k));
        bool function = k == 7 || k == 8 || k == 9 || k == 18 || k == 19 || k == 20;
        EXPECT_EQ(isFunction(o), function) << k;
        EXPECT_EQ(isConversionFunction(o), k == 9) << k;
    }
}

TEST_F(ObjectTest, TestNoneFollowsPlaceholders) {
    SmallObject *cls = makeObject(ObClass);
    SmallObject *second = placeholderOf(cls);
    SmallObject *first = placeholderOf(second);
    EXPECT_EQ(TestNone(first), cls);
    SmallObject *loose = makeObject(ObNone);
    EXPECT_EQ(TestNone(loose), loose);
    EXPECT_EQ(TestNone(nullptr), nullptr);
}

TEST_F(ObjectTest, TestNoneAccessorsWorkOnTheSuccessor) {
    SmallObject *constant = makeObject(ObCnst);
    SmallObject *placeholder = placeholderOf(constant);
    setCnstAccess(placeholder, 5);
    EXPECT_EQ(getCnstAccess(constant), 5);
    EXPECT_EQ(getCnstAccess(placeholder), 5);
    EXPECT_EQ(placeholder->words[0], 0u);

    // A setter through TestNone with a getter that is not.
    SmallObject *var = makeObject(ObVar);
    SmallObject *varPlaceholder = placeholderOf(var);
    setVarAuto(varPlaceholder, true);
    EXPECT_TRUE(getVarAuto(var));
}

TEST_F(ObjectDeathTest, GetterWithoutTestNoneReadsThePlaceholder) {
    SmallObject *var = makeObject(ObVar);
    SmallObject *placeholder = placeholderOf(var);
    setVarAuto(var, true);
    EXPECT_DEBUG_DEATH(getVarAuto(placeholder), "tyutuytuyt");
}

TEST_F(ObjectTest, SharedPlaces) {
    SmallObject *td = makeObject(ObTypedef);
    setTypedefForward(td, true);
    EXPECT_TRUE(getTypedefAuto(td));

    SmallObject *memb = makeObject(ObFunMemb);
    setFunMembIndexVT(memb, 4);
    setFunMembSecond(memb, memb);
    EXPECT_EQ(getFunMembSecond(memb), memb);
    EXPECT_NE(getFunMembIndexVT(memb), 4);
    setFunMembIndexVT(memb, -1);
    EXPECT_EQ(getFunMembIndexVT(memb), -1);
    EXPECT_EQ(getFunMembSecond(memb), reinterpret_cast<SmallObject *>(intptr_t(-1)));

    SmallObject *cls = makeObject(ObClass);
    setClassNumBase(cls, 3);
    setClassQuasiInjected(cls, true);
    EXPECT_EQ(getClassNumBase(cls), 3);
    setClassForward(cls, 2);
    EXPECT_EQ(getClassForward(cls), 0) << "a one-bit int field stores bit 0";
    setFunPred(memb = makeObject(ObFun), 3);
    EXPECT_TRUE(getFunPred(memb));
}

TEST_F(ObjectTest, ExternalNameAndFramePairTakeTurns) {
    for (ObModeE kind : {ObFun, ObFunMemb, ObFunConv}) {
        SmallObject *f = makeObject(kind);
        auto setName = [&](char *name) {
            kind == ObFun       ? setFunModName(f, name)
            : kind == ObFunMemb ? setFunMembModName(f, name)
                                : setFunConvModName(f, name);
        };
        auto getName = [&] {
            return kind == ObFun       ? getFunModName(f)
                   : kind == ObFunMemb ? getFunMembModName(f)
                                       : getFunConvModName(f);
        };
        auto setPair = [&](int nesting, int frame) {
            if (kind == ObFun) {
                setFunMaxBlockNesting(f, nesting);
                setFunFrameSizeVM(f, frame);
            } else if (kind == ObFunMemb) {
                setFunMembMaxBlockNesting(f, nesting);
                setFunMembFrameSizeVM(f, frame);
            } else {
                setFunConvMaxBlockNesting(f, nesting);
                setFunConvFrameSizeVM(f, frame);
            }
        };
        auto getFrame = [&] {
            return kind == ObFun       ? getFunFrameSizeVM(f)
                   : kind == ObFunMemb ? getFunMembFrameSizeVM(f)
                                       : getFunConvFrameSizeVM(f);
        };
        setPair(3, 120);
        EXPECT_EQ(getFrame(), 120);
        EXPECT_DEBUG_DEATH(setName(PutIdent("_f")), "nesting and frame size") << kind;
        EXPECT_DEBUG_DEATH(getName(), "nesting and frame size") << kind;
        setName(nullptr); // clearing the name ends the pair's use
        char *name = PutIdent("_f");
        setName(name);
        EXPECT_EQ(getName(), name);
        EXPECT_DEBUG_DEATH(setPair(1, 2), "external name") << kind;
#ifdef NDEBUG
        // Without assertions the newer use replaces the older one.
        EXPECT_EQ(getName(), nullptr);
        EXPECT_EQ(getFrame(), 2);
#else
        EXPECT_DEATH(getFrame(), "external name") << kind;
#endif
    }
}

} // namespace
} // namespace QOR::IRI::testing

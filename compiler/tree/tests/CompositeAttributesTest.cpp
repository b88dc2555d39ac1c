#include "compiler/tree/CompositeAttributes.h"

#include "compiler/tree/BlockTables.h"
#include "compiler/tree/TTTContainers.h"
#include "compiler/tree/TypeElem.h"
#include "compiler/tree/tests/TreeHarness.h"

namespace QOR::IRI {
namespace {

using testing::TreeTest;

class CompositeAttributesTest : public TreeTest {};

TEST_F(CompositeAttributesTest, ByKindAnswers) {
    TypeElem *intT = tree().getFundamentalTypes()[TP_INT];
    TypeElem *charT = tree().getFundamentalTypes()[TP_CHAR];
    SmallObject *var = makeObject(ObVar);
    setVarType(var, intT);
    SmallObject *acc = makeObject(ObAcc);
    setAccType(acc, charT);
    EXPECT_EQ(getType(acc), charT);
    setAccOrigin(acc, var);
    EXPECT_EQ(getType(acc), intT);
    EXPECT_EQ(getType(makeObject(ObUndefined)), nullptr);

    EXPECT_EQ(getStorage(makeObject(ObBitField)), ST_MEMBER);
    EXPECT_EQ(getStorage(acc), ST_REFERENCE);
    EXPECT_EQ(getStorage(makeObject(ObClass)), ST_NONE);
    EXPECT_EQ(getIndexVT(var), -1);

    SmallObject *cls = makeObject(ObClass);
    setForward(cls, 2);
    EXPECT_FALSE(getForward(cls));
    setForward(cls, 3);
    EXPECT_TRUE(getForward(cls));
    EXPECT_TRUE(getForward(var)); // not defined
}

TEST_F(CompositeAttributesTest, RejectedFunctionsReadAsTheirAcceptedKind) {
    SmallObject *memb = makeObject(ObFunMemb);
    BlockTables *block = CreateBlockTables(memb, false);
    setFunMembLocals(memb, block);
    setObMode(memb, ObRejectedFunMemb);
    EXPECT_EQ(getBlock(memb), block);
    EXPECT_EQ(memb->kind, ObRejectedFunMemb);

    SmallObject *fn = makeObject(ObFun);
    SmallObject *other = makeObject(ObFun);
    setFunSuspended(fn, other);
    char name[] = "f_ext";
    setFunModName(fn, name);
    setObMode(fn, ObRejectedFun);
    EXPECT_EQ(getSuspended(fn), other);
    EXPECT_EQ(fn->kind, ObRejectedFun);
    char changed[] = "g";
    setModName(fn, changed);
    EXPECT_STREQ(getModName(fn), "f_ext");
    EXPECT_EQ(fn->kind, ObRejectedFun);
}

TEST_F(CompositeAttributesTest, UsedOwnersAndAlignment) {
    SmallObject *pure = makeObject(ObFunMemb);
    setFunMembUsed(pure, true);
    setFunMembPureVirtual(pure, true);
    EXPECT_FALSE(getUsed(pure));
    SmallObject *virt = makeObject(ObFunMemb);
    setFunMembMode(virt, ST_VIRTUAL);
    EXPECT_TRUE(getUsed(virt));

    SmallObject *cls = makeObject(ObClass);
    SmallObject *en = makeObject(ObEnum);
    setEnumOwner(en, cls);
    SmallObject *enumerator = makeObject(ObEnumConst);
    setEnumConstEnum(enumerator, en);
    EXPECT_EQ(getMembOwner(enumerator), cls);
    setEnumScoped(en, true);
    EXPECT_EQ(getMembOwner(enumerator), en);

    Node *out = node(N_DATUM);
    EXPECT_EQ(getExplicitAlignment(cls, &out), 0);
    EXPECT_EQ(out, nullptr);
    Node *align = node(N_ALIGNAS);
    Reserve(align) = reinterpret_cast<void *>(intptr_t(16));
    setObUsAttr(cls, list(N_LIST, {node(N_ATTRIBUTE), align}));
    EXPECT_EQ(getExplicitAlignment(cls, &out), 16);
    EXPECT_EQ(out, align);
}

TEST_F(CompositeAttributesTest, TreeContainers) {
    TTTSmallSet<SmallObject *> set;
    SmallObject *a = makeObject(ObVar);
    SmallObject *b = makeObject(ObVar);
    EXPECT_TRUE(set.insert(a).second);
    EXPECT_TRUE(set.insert(b).second);
    auto again = set.insert(a);
    EXPECT_FALSE(again.second);
    EXPECT_EQ(again.first, set.begin());
    EXPECT_EQ(set.size(), 2u);

    // A vector keeps drawing from the tree it was built in.
    TTTVector<int> v;
    {
        TTT other;
        LockCurrentTTT lock(&other);
        for (int i = 0; i < 1000; ++i)
            v.push_back(i);
    }
    EXPECT_EQ(v.get_allocator(), TTTAllocator<int>(*tree().getAlloc()));
    EXPECT_EQ(v[999], 999);

    PackInfo info;
    EXPECT_FALSE(info.active());
    info.index = -1;
    EXPECT_TRUE(info.active());
    info.setppb(makeObject(ObTypedef), true);
    ASSERT_NE(info.body, nullptr);
    EXPECT_EQ(info.body->kind, EK_TYPES);
    info.desactivate();
    EXPECT_FALSE(info.active());
    EXPECT_NE(info.body, nullptr);
    EXPECT_EQ(PackBody(EK_VALUES, false, 3).elements.size(), 3u);

    auto *vt = new (AllocTTT) ClassVirtualTable();
    EXPECT_TRUE(vt->slots.empty());
    vt->slots.push_back({a, a});
    EXPECT_EQ(vt->slots[0].overrider, a);
}

} // namespace
} // namespace QOR::IRI

// Tests of blocks: object slots across extenders, scope entries and name search, namespace lists,
// object copies, the order of creation and the exhaustion of tree tables.

#include "compiler/tree/BlockTables.h"

#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Fatal.h"
#include "compiler/tree/Ident.h"
#include "compiler/tree/tests/TreeHarness.h"

#include <vector>

namespace QOR::IRI {
namespace {

using testing::TreeTest;

class BlockTablesTest : public TreeTest {
protected:
    BlockTables *block() { return CreateBlockTables(nullptr, false); }

    static std::vector<SmallObject *> objects(BlockTables *b) {
        std::vector<SmallObject *> result;
        for (int i = 0; i < GiveBlockSize(b); ++i)
            result.push_back(GiveObjectByNum(i, b));
        return result;
    }

    static std::vector<SmallObject *> fill(BlockTables *b, int n) {
        std::vector<SmallObject *> made;
        for (int i = 0; i < n; ++i)
            made.push_back(ReserveObject(b, ObVar));
        return made;
    }
};

TEST_F(BlockTablesTest, ExtendersAreMadeOneObjectEarly) {
    BlockTables *b = block();
    EXPECT_EQ(GiveBlockSize(b), 0);
    EXPECT_EQ(GiveObjectByNum(0, b), nullptr);
    EXPECT_EQ(CurrentObjectInBlock(b), nullptr);
    EXPECT_EQ(ReserveObject(nullptr, ObVar), nullptr);

    std::vector<SmallObject *> made = fill(b, 49);
    EXPECT_EQ(getExtenderByNo(b, 1), nullptr);
    made.push_back(ReserveObject(b, ObVar));
    EXPECT_NE(getExtenderByNo(b, 1), nullptr);
    SmallObject **slot49 = GiveObjectPointerByNum(49, b);

    for (SmallObject *o : fill(b, 2551 - 50))
        made.push_back(o);
    EXPECT_NE(getExtenderByNo(b, 50), nullptr);
    EXPECT_NE(getExtenderByNo(b, 51), nullptr);
    EXPECT_EQ(GiveObjectByNum(123, b), getExtenderByNo(b, 2)->slots[23]);
    EXPECT_EQ(GiveObjectByNum(2550, b), getExtenderByNo(b, 50)->link->slots[0]);
    EXPECT_EQ(GiveObjectPointerByNum(49, b), slot49); // slots never move
    EXPECT_EQ(objects(b), made);
    EXPECT_EQ(CurrentObjectInBlock(b), made.back());
    EXPECT_EQ(made[7]->kind, ObVar);

    SetObjectByNum(2600, b, made[0]);
    EXPECT_EQ(GiveBlockSize(b), 2601);
    EXPECT_EQ(GiveObjectByNum(2600, b), made[0]);
}

TEST_F(BlockTablesTest, MovingAndFriendSlots) {
    BlockTables *b = block();
    std::vector<SmallObject *> a = fill(b, 6);
    moveSemword(5, 2, b);
    EXPECT_EQ(objects(b), (std::vector<SmallObject *>{a[0], a[1], a[5], a[2], a[3], a[4]}));

    BlockTables *c = block();
    std::vector<SmallObject *> f = fill(c, 3);
    SmallObject **slot = ReservePlaceForFriend(c, 2);
    SmallObject *n = *slot;
    EXPECT_EQ(objects(c), (std::vector<SmallObject *>{f[0], n, f[1], f[2]}));
    EXPECT_EQ(n->kind, ObNone);
    EXPECT_EQ(slot, GiveObjectPointerByNum(1, c));
}

TEST_F(BlockTablesTest, NameChains) {
    BlockTables *b = block();
    BlockTables *other = block();
    XSYM *x = find_in_hash("x", true);
    std::vector<SmallObject *> xs = fill(b, 3);
    for (SmallObject *o : xs) {
        setObXIdent(o, x);
        IncludeInHashChain(b, o);
    }
    EXPECT_EQ(search_in_scope(b, x), xs[2]);
    EXPECT_EQ(search_in_scope(other, x), nullptr);
    std::vector<SmallObject *> walk;
    for (SmallObject *o = PreSearch(x, nullptr, b); o != nullptr; o = PreSearch(x, o, b))
        walk.push_back(o);
    EXPECT_EQ(walk, (std::vector<SmallObject *>{xs[2], xs[1], xs[0]}));

    DelFromHash(xs[1], b);
    EXPECT_EQ(getObNextChain(xs[2]), xs[0]);
    EXPECT_EQ(getObNextChain(xs[1]), nullptr);
    char name[] = "x";
    EXPECT_EQ(PreSearch(name, nullptr, b), xs[2]);
    char empty[] = "";
    EXPECT_EQ(PreSearch(empty, nullptr, b), nullptr);

    // Many blocks declaring one name all stay findable.
    std::vector<BlockTables *> blocks;
    for (int i = 0; i < 40; ++i) {
        blocks.push_back(block());
        SmallObject *o = ReserveObject(blocks.back(), ObVar);
        setObXIdent(o, x);
        IncludeInHashChain(blocks.back(), o);
    }
    for (BlockTables *bl : blocks)
        EXPECT_EQ(search_in_scope(bl, x), GiveObjectByNum(0, bl));
}

TEST_F(BlockTablesTest, HashAllObjectsDescendsIntoBlocks) {
    BlockTables *root = tree().getRootBlock();
    XSYM *y = find_in_hash("y", true);
    SmallObject *ns = ReserveObject(root, ObNamsp);
    BlockTables *inner = CreateBlockTables(ns, false);
    setNamspLocals(ns, inner);
    SmallObject *v = ReserveObject(inner, ObVar);
    setObXIdent(v, y);
    HashAllObjects(nullptr);
    EXPECT_EQ(search_in_scope(inner, y), v);
}

TEST_F(BlockTablesTest, NamespaceListGrowsPastItsFirstRoom) {
    BlockTables *b = block();
    EXPECT_EQ(GiveNamespaceNum(b), 0);
    EXPECT_EQ(GiveNamespaceNum(nullptr), 0);
    std::vector<SmallObject *> spaces;
    for (int i = 0; i < 600; ++i) {
        spaces.push_back(makeObject(ObNamsp));
        AddNamespace(b, spaces.back(), i % 2 == 1);
    }
    AddNamespace(b, spaces[3], false); // already an entry
    ASSERT_EQ(GiveNamespaceNum(b), 600);
    for (int n = 1; n <= 600; ++n) {
        bool flag = false;
        EXPECT_EQ(GiveNamespace(b, n, &flag), spaces[std::size_t(n - 1)]);
        EXPECT_EQ(flag, n % 2 == 0);
    }
    SetNamespace(b, 300, nullptr);
    EXPECT_EQ(GiveNamespace(b, 300, nullptr), nullptr);
    EXPECT_THROW(SetNamespace(b, 601, nullptr), Fatal);
    DestroyNamespaces(b);
    EXPECT_EQ(GiveNamespaceNum(b), 0);
    EXPECT_THROW(SetNamespace(b, 1, nullptr), Fatal);
}

TEST_F(BlockTablesTest, OwnersAndClasses) {
    SmallObject *cls = makeObject(ObClass);
    SmallObject *fn = makeObject(ObFunMemb);
    BlockTables *fb = CreateBlockTables(fn, false);
    setFunMembLocals(fn, fb);
    setFunMembOwner(fn, cls);
    EXPECT_EQ(GetOwner(fb), cls);
    EXPECT_EQ(GetTrueOwner(fb), fn);
    EXPECT_EQ(getMembOwner(fn), cls);
    EXPECT_GT(GiveUnique(fb), GiveUnique(tree().getRootBlock()));

    BlockTables *cb = CreateBlockTables(cls, false);
    setClassLocals(cls, cb);
    SmallObject *injected = makeObject(ObClass);
    setClassLocals(injected, cb);
    EXPECT_EQ(getClassReal(injected), cls);
    EXPECT_TRUE(sameObject(injected, cls));
    EXPECT_FALSE(sameObject(cls, makeObject(ObNamsp)));
    EXPECT_EQ(GiveRepr(cls, nullptr), nullptr);
    DestroyTable(nullptr, true);
}

TEST_F(BlockTablesTest, CopiesKeepTheirOwnNameAndValues) {
    BlockTables *b = block();
    SmallObject *from = ReserveObject(b, ObCnst);
    long long value = 42;
    setCnstValueInt(from, PlaceForeverX64(&value));
    setObXIdent(from, find_in_hash("from", true));
    setObHidden(from, from);
    SmallObject *to = ReserveObject(b, ObCnst);
    setObXIdent(to, find_in_hash("to", true));
    CopyObAttributes(to, from);
    EXPECT_STREQ(getObIdent(to), "to");
    EXPECT_EQ(getObHidden(to), to);
    ASSERT_NE(getCnstValueInt(to), getCnstValueInt(from));
    EXPECT_EQ(*getCnstValueInt(to), 42);

    SmallObject *fn = ReserveObject(b, ObFun);
    setFunSpec(fn, FS_TASK); // an extension word
    SmallObject *dup = DuplicateObjectToBlock(b, fn);
    EXPECT_NE(dup->ext, fn->ext);
    EXPECT_EQ(getFunSpec(dup), FS_TASK);
}

// Sets ordered by creation walk objects as they were made, over blocks and copies: a copy is
// a new object with its own number, never taken for the one it copies.
TEST_F(BlockTablesTest, CreationOrderFollowsMakingAndCopies) {
    BlockTables *first = block();
    BlockTables *second = block();
    SmallObject *a = ReserveObject(second, ObFun);
    SmallObject *b = ReserveObject(first, ObFun);
    SmallObject *copy = DuplicateObjectToBlock(second, a);
    SmallObject *c = ReserveObject(first, ObVar);
    EXPECT_LT(a->number, b->number);
    EXPECT_LT(b->number, copy->number);
    ObjectsByCreation set{c, copy, b, a};
    EXPECT_EQ(std::vector<SmallObject *>(set.begin(), set.end()),
              (std::vector<SmallObject *>{a, b, copy, c}));
    CopyObAttributes(c, b);
    EXPECT_EQ(set.count(c), 1u);
    EXPECT_EQ(*std::prev(set.end()), c);
}

} // namespace
} // namespace QOR::IRI

// Tests of the type table and the fundamental types every tree starts with.

#include "TreeHarness.h"

#include "compiler/tree/TypeElem.h"

namespace QOR::IRI::testing {
namespace {

// Checks how type elements are stored and found: the preset fundamental types, the hash table with
// its chains of equal hashes, and the conversion to Btype. Elements are allocated directly and put
// in by hand, so a test can choose the hashes and force collisions.
class TypeTableTest : public TreeTest {};

TEST_F(TypeTableTest, EveryFundamentalCodeHasOneElement) {
    Btype *table = tree().getFundamentalTypes();
    for (int code = 0; code < TPCODE_COUNT; ++code) {
        Btype t = getFundamentalType(TPCODE(code));
        ASSERT_NE(static_cast<TypeElem *>(t), nullptr) << code;
        EXPECT_EQ(t, table[code]);
        // Btype converts to a plain element pointer, which is needed to read the fields.
        TypeElem *e = t;
        EXPECT_EQ(e->getTag(), TT_FUND);
        EXPECT_EQ(static_cast<FundType *>(e)->code, code);
        EXPECT_EQ(e->hash, unsigned(code));
        EXPECT_EQ(e->size, -1);
        EXPECT_EQ(e->ir, -1);
    }
    TTT other;
    // While the lock lives, the other tree is the current one and answers getFundamentalType;
    // table still points into the fixture's tree.
    LockCurrentTTT lock(&other);
    EXPECT_FALSE(getFundamentalType(TP_INT) == table[TP_INT]) << "each tree has its own";
}

TEST_F(TypeTableTest, ElementsOfOneHashChainNewestFirst) {
    auto *older = new (AllocTTT) FundType(TP_INT);
    auto *newer = new (AllocTTT) FundType(TP_INT);
    const unsigned h = 123456;
    EXPECT_EQ(hash_table.find(h), nullptr);
    hash_table.put(older, h);
    // A second element with a hash already present goes in front of the first, and put returns the
    // element it was given.
    EXPECT_EQ(hash_table.put(newer, h), newer);
    EXPECT_EQ(hash_table.find(h), newer);
    EXPECT_EQ(next_chain(newer), older);
    EXPECT_EQ(next_chain(older), nullptr);
    EXPECT_EQ(older->hash, h);
}

TEST_F(TypeTableTest, WalksToOtherHashesPassThroughAChain) {
    // Hashes of one bucket around a chain: smaller and larger ones stay findable.
    const unsigned h = 2001 * 50 + 7;
    std::vector<TypeElem *> made;
    // Hash offset 25 is inserted at positions 0, 3 and 6, so its chain must read made[6], made[3],
    // made[0], while the other offsets fall on both sides of it.
    for (unsigned k : {25u, 10u, 40u, 25u, 5u, 45u, 25u, 30u}) {
        auto *e = new (AllocTTT) FundType(TP_VOID);
        hash_table.put(e, h + 2001 * k);
        made.push_back(e);
    }
    EXPECT_EQ(hash_table.find(h + 2001 * 25), made[6]);
    EXPECT_EQ(next_chain(made[6]), made[3]);
    EXPECT_EQ(next_chain(made[3]), made[0]);
    EXPECT_EQ(next_chain(made[0]), nullptr);
    EXPECT_EQ(hash_table.find(h + 2001 * 10), made[1]);
    EXPECT_EQ(hash_table.find(h + 2001 * 40), made[2]);
    EXPECT_EQ(hash_table.find(h + 2001 * 5), made[4]);
    EXPECT_EQ(hash_table.find(h + 2001 * 45), made[5]);
    EXPECT_EQ(hash_table.find(h + 2001 * 30), made[7]);
    // Offset 31 lies between the stored 30 and 40, so the search must end with null and not settle
    // for a neighbour.
    EXPECT_EQ(hash_table.find(h + 2001 * 31), nullptr);
}

TEST_F(TypeTableTest, BtypeDropsQualifiersAndOneModifierLayer) {
    TypeElem *intType = getFundamentalType(TP_INT);
    // The lowest bit of the pointer carries a qualifier, so such a pointer must not be
    // dereferenced before the bit is cleared.
    auto *constInt = reinterpret_cast<TypeElem *>(reinterpret_cast<uintptr_t>(intType) | 1);
    EXPECT_EQ(static_cast<TypeElem *>(Btype(constInt)), intType);
    auto *layer = new (AllocTTT) ModfType(intType, 5);
    auto *constLayer = reinterpret_cast<TypeElem *>(reinterpret_cast<uintptr_t>(layer) | 1);
    // Both go in one conversion: first the qualifier bit, then the layer that the cleaned pointer
    // leads to.
    EXPECT_EQ(Btype(constLayer), Btype(intType));
    EXPECT_EQ(static_cast<TypeElem *>(Btype()), nullptr);
    EXPECT_EQ(static_cast<TypeElem *>(Btype(nullptr)), nullptr);
}

} // namespace
} // namespace QOR::IRI::testing

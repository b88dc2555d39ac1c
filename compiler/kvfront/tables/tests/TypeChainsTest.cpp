// Tests of type chains: the code table, chain lengths, shared chains, prefixes and layouts.
#include "compiler/kvfront/tables/tests/TablesFixture.h"

namespace {

using namespace kvfront;
using kvfront::testing_tables::TablesTest;

// Checks type chains, word arrays in which a code may be followed by operand words, against
// lengths and sizes worked out by hand. Chains come either from chain(), which makes a plain
// array, or from SimpleType(), which answers shared ones that must not be changed or released. The
// layout test uses several measures of one type, which have different units and must not be mixed.
TEST_F(TablesTest, ChainLengthsFollowTheCodeTable) {
    Object cls = declareClass("C");
    Object f = NewObject(CurrentBlock(), 6);
    struct Case {
        std::initializer_list<TpWord> words;
        size_t length;
    };
    // Codes 39, 22 and 38 each take one operand word, and 38 ends its chain. In the last row 64 is
    // followed by the class and a count of 2, then by the chains {6} and {18, 1}, so the length is
    // 3 + 1 + 2 = 6 words.
    const Case cases[] = {
        {{18, 15, 6}, 3},
        {{39, 10, 6}, 3},
        {{22, word(cls), 38, word(f)}, 4},
        {{64, word(cls), 2, 6, 18, 1}, 6},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.length * sizeof(TpWord), TypeChainSize(chain(c.words)));
    EXPECT_EQ(0u, TypeChainSize(nullptr));
    EXPECT_TRUE(IsPointerCode(22) && IsMemberPointerCode(22) && !IsMemberPointerCode(18));
    EXPECT_TRUE(IsFloatingCode(14) && !IsIntegralCode(12) && IsCharCode(3) && IsTerminalCode(38));
}

TEST_F(TablesTest, SharedChainsAreNeverCopiedOrFreed) {
    EXPECT_EQ(SimpleType(6), SimpleType(6));
    // Releasing a shared chain must do nothing, since the next line asks for it again.
    FreeType(SimpleType(6));
    EXPECT_EQ(SimpleType(6), DupType(SimpleType(6)));
    // SimpleType(15) is not a chain of the one word 15 but {18, 15, 1}, shared like the others,
    // and even CopyType() answers the same pointer.
    TypeChain literal = SimpleType(15);
    EXPECT_EQ(18, literal[0]);
    EXPECT_EQ(15, literal[1]);
    EXPECT_EQ(1, literal[2]);
    EXPECT_EQ(literal, CopyType(literal));
}

TEST_F(TablesTest, PrefixTypeDoesNotRepeatQualifiers) {
    // Code 15 is found behind the leading 16, so nothing is added and the chain stays three words
    // long; in {16, 6} it is missing and goes in front.
    TypeChain p = PrefixType(15, chain({16, 15, 6}));
    EXPECT_EQ(3 * sizeof(TpWord), TypeChainSize(p));
    EXPECT_EQ(16, p[0]);
    TypeChain q = PrefixType(15, chain({16, 6}));
    EXPECT_EQ(15, q[0]);
    EXPECT_EQ(16, q[1]);
    EXPECT_EQ(6, q[2]);
    // A pointer to a reference becomes a pointer to what the reference refers to: {26, 6} gives
    // {18, 6}.
    TypeChain pointer = MakePointerTo(chain({26, 6}));
    EXPECT_EQ(18, pointer[0]);
    EXPECT_EQ(6, pointer[1]);
    for (TypeChain made : {p, q, pointer})
        FreeType(made);
}

TEST_F(TablesTest, LayoutsAndStorageSizes) {
    Object f = NewObject(CurrentBlock(), 6);
    setType(f, SimpleType(tpInt));
    Object cls = declareClass("C");
    struct Case {
        std::initializer_list<TpWord> words;
        int32_t words32; // StorageSize
        int32_t coff;
    };
    // Array sizes multiply, so {39, 2, 39, 3, 6} takes 2 * 3 * 1 = 6 words. StorageSize looks
    // through a reference, giving 10 for the fourth-last array row as for the plain array, while
    // the coff word tells them apart: 84 against 20.
    const Case cases[] = {
        {{6}, 1, 4},
        {{8}, 2, 5},
        {{13}, 2, 7},
        {{1}, 1, 2},
        {{39, 10, 6}, 10, 20},
        {{26, 39, 10, 6}, 10, 84},
        {{39, 2, 39, 3, 6}, 6, 20},
        {{18, 6}, 1, 20},
        {{18, 38, word(f)}, 1, 148},
    };
    for (const Case &c : cases) {
        TypeChain type = chain(c.words);
        EXPECT_EQ(c.words32, StorageSize(type, nullptr)) << c.words.begin()[0];
        EXPECT_EQ(c.coff, CoffTypeWord(type)) << c.words.begin()[0];
    }
    int32_t d, size, align;
    ASSERT_EQ(1, TypeLayout(chain({39, 2, 39, 3, 6}), &d, &size, &align));
    // StorageSize counts 6 words for this same chain, so the two functions cannot stand in for
    // each other.
    EXPECT_EQ(256, size);
    TypeLayout(chain({22, word(cls), 38, word(f)}), &d, &size, &align);
    EXPECT_EQ(128, size);
    TypeLayout(chain({22, word(cls), 6}), &d, &size, &align);
    EXPECT_EQ(64, size);
    EXPECT_EQ(36, CoffTypeWord(chain({38, word(f)})));
    printed();
    // A function has no storage size: the answer is 0 with a message, so a 0 must not be used as a
    // real size.
    EXPECT_EQ(0, StorageSize(chain({38, word(f)}), nullptr));
    EXPECT_NE(std::string::npos, printed().find("cannot get function storage size"));
    EXPECT_EQ(0, PointeeStorageSize(chain({18, 30}), nullptr));
    EXPECT_NE(std::string::npos, printed().find("storage size of `void' is unknown"));
    EXPECT_EQ(2, PointeeStorageSize(chain({18, 13}), nullptr));
    EXPECT_EQ(12, AlignLcm(4, 6));
    EXPECT_EQ(64, AlignLcm(64, 32));
}

} // namespace

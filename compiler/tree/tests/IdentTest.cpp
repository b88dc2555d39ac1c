// Tests of the identifier table and the tree's file-name table.

#include "TreeHarness.h"

#include "compiler/tree/FileNames.h"
#include "compiler/tree/Ident.h"

#include <cstring>
#include <string>

namespace QOR::IRI::testing {
namespace {

// Checks that find_in_hash answers one record for each text and that addFileName gives each file
// name one number. Both tables belong to the current tree, so these tests use the fixture, while
// the hash function is tested without it. Hash picks the bucket; records within a bucket are told
// apart by their text.
class IdentTest : public TreeTest {};

// The bucket function computed step by step as the table defines it.
unsigned referenceHash(const std::string &text) {
    uint32_t h = 0;
    for (char c : text) {
        // The character is widened with its sign first, so 0xFF adds 0xFFFFFFFF and not 255.
        h = h * 8 + uint32_t(int32_t(static_cast<signed char>(c)));
        // g holds the top four bits. The first XOR changes only the low eight, so the second one
        // clears the top four; h then stays below 2^28 and the next multiplication by 8 loses
        // nothing.
        if (uint32_t g = h & 0xF0000000u) {
            h ^= h >> 24;
            h ^= g;
        }
    }
    return h % 7000;
}

TEST(IdentHash, FoldsAfterEveryCharacter) {
    EXPECT_EQ(Hash(""), 0u);
    EXPECT_EQ(Hash("a"), 97u);
    // 97 * 8 + 98 is 874: no folding yet, and below the modulus.
    EXPECT_EQ(Hash("ab"), (97u * 8 + 98) % 7000);
    for (const char *text : {"x", "operator new", "__func__", "a_rather_long_identifier_name",
                             "\xE9t\xE9", "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF"})
        EXPECT_EQ(Hash(text), referenceHash(text)) << text;
    // Characters above 127 count as negative values: -1 gives 0xFFFFFFFF, folded to 0x0FFFFF00.
    EXPECT_EQ(Hash("\xFF"), 0x0FFFFF00u % 7000);
}

TEST_F(IdentTest, InterningAnswersOneRecordPerText) {
    XSYM *a = find_in_hash("count", true);
    ASSERT_NE(a, nullptr);
    EXPECT_STREQ(a->text, "count");
    EXPECT_EQ(a->entries, nullptr);
    char buffer[] = "count";
    // Equal text at another address finds the same record, so identifiers can be compared by
    // pointer.
    EXPECT_EQ(find_in_hash(buffer, true), a);
    EXPECT_NE(static_cast<const void *>(a->text), static_cast<const void *>(buffer));
    // Neither an empty nor a null text gets a record, even when a copy is asked for.
    EXPECT_EQ(find_in_hash("", true), nullptr);
    EXPECT_EQ(find_in_hash(static_cast<const char *>(nullptr), true), nullptr);
}

TEST_F(IdentTest, TextsOfOneBucketAreFoundInEitherOrder) {
    // Texts of one bucket: the first few that share the bucket of "n0".
    std::vector<std::string> same;
    // The first hit is "n0" itself. The upper bound ends the search if the hash never yields four
    // such texts.
    for (int i = 0; same.size() < 4 && i < 1000000; ++i) {
        std::string text = "n";
        text += std::to_string(i);
        if (Hash(text.c_str()) == Hash("n0"))
            same.push_back(text);
    }
    ASSERT_EQ(same.size(), 4u);
    std::vector<XSYM *> forward;
    for (const std::string &text : same)
        forward.push_back(find_in_hash(text.c_str(), true));
    // Looking up must not depend on the order of insertion, so the records are asked for in
    // reverse.
    for (int i = 3; i >= 0; --i)
        EXPECT_EQ(find_in_hash(same[i].c_str(), true), forward[i]);

    // Declared before the lock, so the tree outlives it.
    TTT other;
    LockCurrentTTT lock(&other);
    for (int i = 3; i >= 0; --i)
        find_in_hash(same[i].c_str(), true);
    for (int i = 0; i < 4; ++i)
        EXPECT_STREQ(find_in_hash(same[i].c_str(), true)->text, same[i].c_str());
}

TEST_F(IdentTest, WithoutCopyTheRecordKeepsTheCallersText) {
    static char image[] = "loaded";
    XSYM *x = find_in_hash(image, false);
    EXPECT_EQ(x->text, image);
    // A change through the buffer shows in the record, so a text passed without copying must live
    // as long as the record does.
    image[0] = 'L';
    EXPECT_STREQ(x->text, "Loaded");
}

TEST_F(IdentTest, PutInHashMakesAnUnlinkedRecord) {
    XSYM *loose = put_in_hash("alone");
    EXPECT_STREQ(loose->text, "alone");
    EXPECT_EQ(loose->greater, nullptr);
    EXPECT_EQ(loose->lesser, nullptr);
    // The loose record is not in the table, so looking up the same text makes a second one.
    XSYM *interned = find_in_hash("alone", true);
    EXPECT_NE(interned, loose);
}

TEST_F(IdentTest, FileNamesAreNumberedOnce) {
    EXPECT_EQ(numFileNames(), 0);
    EXPECT_EQ(addFileName("a.c"), 0);
    EXPECT_EQ(addFileName("b.h"), 1);
    // A repeated name gets its first number back and does not raise the count.
    EXPECT_EQ(addFileName("a.c"), 0);
    EXPECT_EQ(numFileNames(), 2);
    EXPECT_STREQ(getFileName(1), "b.h");
    // Valid numbers run from 0 to the count less one; on either side of that the answer is null.
    EXPECT_EQ(getFileName(2), nullptr);
    EXPECT_EQ(getFileName(-1), nullptr);
}

} // namespace
} // namespace QOR::IRI::testing

// String initialisers over hand-built literal nodes: the split of a placed literal into its
// characters (by code unit of the literal's width, embedded zeros included) and the length rules
// of a character array, with the C cut of a longer literal.

#include "compiler/front/lexer/TreeString.h"
#include "compiler/front/semantics/DataProcess.h"
#include "compiler/front/semantics/tests/SemanticsFixture.h"
#include "compiler/tree/NodeOps.h"

#include <cstring>
#include <string>
#include <vector>

namespace QOR::FEC::testing {
namespace {

class StringInitialisersTest : public SemanticsTest {
protected:
    // A literal node of the tag over the given bytes (its terminator included).
    Node *literal(NodeTag tag, const std::string &bytes) {
        Node *n = CreateNode(tag);
        Semantic(n) = MakeString(bytes.data(), int32_t(bytes.size()));
        host.nodes.insert_or_assign(n, FTB::SourcePos(0, 1, 1));
        return n;
    }
    // The constant values on the cells of a split literal (an integer's stored form holds its
    // decimal text).
    static std::vector<int64_t> values(Node *list) {
        std::vector<int64_t> out;
        for (Node *cell = Right(list); cell != nullptr; cell = Right(cell)) {
            auto *text = static_cast<general_type_str *>(Semantic(cell));
            const bool integer = text != nullptr && text->words[0] == uintptr_t(CT_INTEGER);
            out.push_back(integer ? std::stoll(reinterpret_cast<const char *>(text->words[1]))
                                  : -1);
        }
        return out;
    }
};

TEST_F(StringInitialisersTest, SplitKeepsEveryCodeUnitOfTheLiteralsWidth) {
    struct Case {
        NodeTag tag;
        std::string bytes;
        int dimension;
        std::vector<int64_t> expected;
    };
    const Case cases[] = {
        // Units past an embedded zero stay; the terminator only when the array has room.
        {N_STRING, std::string("a\0b\0", 4), 4, {'a', 0, 'b', 0}},
        {N_STRING, std::string("a\0b\0", 4), 3, {'a', 0, 'b'}},
        {N_STRING, std::string("ab\0", 3), 5, {'a', 'b', 0}},
        // Two-byte units: u"ab".
        {N_STRING16, std::string("a\0b\0\0\0", 6), 3, {'a', 'b', 0}},
        {N_STRING32, std::string("\xe9\x03\0\0\0\0\0\0", 8), 2, {0x3e9, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.dimension);
        Node *string = literal(c.tag, c.bytes);
        EXPECT_EQ(changeStringForMemberwise(string, c.dimension), int(c.expected.size()));
        EXPECT_EQ(Type(string), N_AGGREGATE);
        EXPECT_EQ(values(string), c.expected);
    }
}

TEST_F(StringInitialisersTest, ALongerLiteralIsCutInCAndAnErrorElsewhere) {
    TypeElem *element = getFundamentalType(TP_CHAR);
    feature(feature::cutStrings, false);
    Node *plain = literal(N_STRING, std::string("abc\0", 4));
    EXPECT_FALSE(checkArrayStringInitialization(element, 2, plain, nullptr));
    EXPECT_NE(shown().find("error 0310"), std::string::npos);
    EXPECT_TRUE(checkArrayStringInitialization(element, 4, plain, nullptr));

    feature(feature::cutStrings, true);
    Node *cut = literal(N_STRING, std::string("abc\0", 4));
    EXPECT_TRUE(checkArrayStringInitialization(element, 2, cut, nullptr));
    EXPECT_EQ(stringUnits(cut), 2);
    EXPECT_EQ(std::string(GetString(static_cast<TreeString *>(Semantic(cut))), 2), "ab");
    EXPECT_EQ(shown(), "");
}

TEST_F(StringInitialisersTest, ElementTypesFollowTheLiteralsKind) {
    Node *narrow = literal(N_STRING, std::string("ab\0", 3));
    EXPECT_FALSE(checkArrayStringInitialization(getFundamentalType(TP_INT), 0, narrow, nullptr));
    EXPECT_NE(shown().find("error 0210"), std::string::npos);
    Node *u32 = literal(N_STRING32, std::string(12, '\0'));
    EXPECT_FALSE(checkArrayUStringInitialization(getFundamentalType(TP_CHAR16), 3, u32, nullptr));
    EXPECT_NE(shown().find("error 0210"), std::string::npos);
    Node *u16 = literal(N_STRING16, std::string(6, '\0'));
    EXPECT_TRUE(checkArrayUStringInitialization(getFundamentalType(TP_CHAR16), 3, u16, nullptr));
}

} // namespace
} // namespace QOR::FEC::testing

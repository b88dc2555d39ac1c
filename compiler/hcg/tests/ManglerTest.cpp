// The generic manglers: universal-character-name escapes, their inverse, and the names of
// objects in C.

#include "compiler/hcg/tests/HcgFixture.h"

#include "compiler/tree/Ident.h"

#include <random>

namespace QOR::HCG::Testing {
namespace {

TEST(GenericMangler, EscapesAndTheirInverse) {
    EXPECT_EQ(HCG::convertToUCN("a::b"), "a\\u003A\\u003Ab");
    EXPECT_EQ(HCG::convertToUCN("plain_1"), "plain_1");
    EXPECT_EQ(HCG::foldUCN("a\\u003A\\u003Ab"), "a::b");
    // An escape cut short by the end of the name is copied, never read past the end.
    EXPECT_EQ(HCG::foldUCN("ab\\u"), "ab\\u");
    EXPECT_EQ(HCG::foldUCN("ab\\"), "ab\\");
    EXPECT_EQ(HCG::foldUCN("ab\\u00"), "ab\\u00");
    std::mt19937 random(10106);
    std::uniform_int_distribution<int> length(0, 20), character(0x20, 0x7E);
    for (int round = 0; round < 1000; ++round) {
        std::string s;
        for (int i = length(random); i > 0; --i)
            s += char(character(random));
        ASSERT_EQ(HCG::foldUCN(HCG::convertToUCN(s)), s) << s;
    }
}

TEST_F(HcgTest, GenericCManglerNamesObjects) {
    IRI::TTT &tree = *tree_;
    ManglerC c(&tree);
    EXPECT_EQ(c.mangle(std::string("main")), "__main");
    EXPECT_EQ(c.mangle(std::string("x")), "_x");
    EXPECT_EQ(c.mangle(variable("v", fund(IRI::TP_INT))), "_v");
    SmallObject *mainFunction = IRI::ReserveObject(tree.getRootBlock(), IRI::ObFun);
    mainFunction->ident = IRI::find_in_hash("main", true);
    EXPECT_EQ(c.mangle(mainFunction), "__main");
    EXPECT_EQ(c.demangle("__main"), "main");
    EXPECT_EQ(c.demangle("_a\\u003A\\u003Ab"), "a::b");
    EXPECT_EQ(c.demangle(""), "");
    // The chip's C mangler names the same objects.
    EXPECT_EQ(mangler_->mangle(mainFunction), "__main");
}

} // namespace
} // namespace QOR::HCG::Testing

// Tests of functional type conversions: T() of each basic type, the one expression of a list,
// and the conversion chosen by the kind of type converted to, with its messages.
#include "compiler/kvfront/lexparse/FunctionalConversion.h"
#include "compiler/kvfront/lexparse/tests/TokenLayerFixture.h"

#include "compiler/kvfront/tables/TypeChains.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace kvfront;
using kvfront::testing_tokens::TokenLayerTest;

class Functional : public TokenLayerTest {
protected:
    void SetUp() override {
        TokenLayerTest::SetUp();
        ConversionServices = FunctionalConversionServices{};
        ConversionServices.typeOfSpecifiers = [](intptr_t, Object) { return SimpleType(tpInt); };
        ConversionServices.constructorCall = [](Object, Node *) -> Node * { return nullptr; };
        open("");
    }
    // Builds an argument list, a node of kind 58, holding the constants 1 to elements; 0 leaves it
    // empty.
    static Node *list(int elements) {
        Node *head = NewSelfNode(58);
        for (int i = 0; i < elements; ++i)
            AppendToList(head, MakeIntConstNode(i + 1));
        return head;
    }
};

TEST_F(Functional, TheValueOfAnEmptyConversionHasTheLiteralKindOfItsType) {
    // Specifier bits can combine: 0x2000 alone gives 40, but 0x2800, which is 0x2000 with 0x800,
    // gives 74 just as 0x800 does.
    const std::pair<intptr_t, int32_t> cases[] = {
        {0x100, 41}, {0x800, 74}, {0x2800, 74}, {0x4000, 42}, {0x8000, 73},
        {0x200, 40}, {0x400, 40}, {0x1000, 40}, {0x2000, 40},
    };
    for (const auto &[specifiers, kind] : cases) {
        Node *node = UndefinedValue(specifiers);
        ASSERT_NE(node, nullptr) << specifiers;
        EXPECT_EQ(node->kind, kind) << specifiers;
        EXPECT_EQ(node->object, nullptr);
        FreeNode(node);
    }
    EXPECT_EQ(UndefinedValue(0x10000), nullptr);
    EXPECT_NE(printed().find("bad scale in fun-like conversion in UndefinedValue()"),
              std::string::npos);
}

// A list of one is unwrapped and its element cut loose from it, hence the null previous. A node
// that is no list comes back as it is, and a list of two comes back whole with a message.
TEST_F(Functional, ASingleExpressionIsTheOnlyElementOfItsList) {
    Node *one = SingleExpression(list(1));
    EXPECT_EQ(one->kind, 40);
    EXPECT_EQ(one->previous, nullptr);
    EXPECT_EQ(SingleExpression(one), one);
    FreeTree(one, true);
    Node *two = SingleExpression(list(2));
    EXPECT_EQ(two->kind, 58);
    FreeTree(two, true);
    EXPECT_NE(printed().find("must be one expression in an explicit type cast"), std::string::npos);
}

TEST_F(Functional, TheKindOfTypeChoosesTheConversion) {
    struct Case {
        intptr_t specifiers;
        int elements; // -1: no arguments
        int32_t kind; // of the result, -1 for none
        const char *message;
    };
    // With 0x400, no arguments give a literal of kind 40, one gives a conversion node 62 around
    // the constant, and two give back the list, 58. The added 0x20000000 brings a message, but the
    // conversion is still built.
    const Case cases[] = {
        {0x400, -1, 40, ""},
        {0x400, 1, 62, ""},
        {0x400, 2, 58, "must be one expression in an explicit type cast"},
        {0x400 | 0x20000000, 1, 62, "cannot define type inside type conversion"},
        {0x40000, -1, 62, "undefined value of enumeration type"},
        {0x40000, 1, 62, ""},
        {0, 1, -1, "wrong type in function-like conversion in FunctionalTypeConversion()"},
    };
    for (const Case &c : cases) {
        // Each conversion as the first error of its unit: after an error a type without a kind
        // is one that the error left so, and is not reported again.
        ErrorCount = 0;
        Node *arguments = c.elements < 0 ? nullptr : list(c.elements);
        Node *result = FunctionalTypeConversion(c.specifiers, nullptr, arguments);
        EXPECT_EQ(result != nullptr ? result->kind : -1, c.kind) << c.specifiers;
        if (result != nullptr && result->kind == 62) {
            EXPECT_EQ(Operand(result, 1)->kind, 40);
        }
        FreeTree(result, true);
        std::string out = printed();
        EXPECT_NE(out.find(c.message), std::string::npos) << c.specifiers << ": " << out;
    }
    // Repeats the last row with an error already counted: the result is still null, but nothing is
    // printed.
    ErrorCount = 1;
    EXPECT_EQ(FunctionalTypeConversion(0, nullptr, list(1)), nullptr);
    EXPECT_EQ(printed(), "");
}

TEST_F(Functional, AClassWithoutADefaultConstructorCannotBeMadeFromNothing) {
    Object cls = DeclareObject(FindOrAddName("K"), 9);
    // K gets a block but no constructor, so a conversion without arguments finds nothing to call.
    NewTableBlock(cls);
    EXPECT_EQ(FunctionalTypeConversion(0x100000, cls, nullptr), nullptr);
    EXPECT_NE(printed().find("cannot find default constructor in `K'"), std::string::npos);
}

} // namespace

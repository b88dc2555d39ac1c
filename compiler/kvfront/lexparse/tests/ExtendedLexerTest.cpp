// Tests of the extended lexer: the parser token and semantic value of each class of raw token in
// each parse context, the token state with its push-back, labels and the syntax-error message.
#include "compiler/kvfront/lexparse/tests/TokenLayerFixture.h"

#include "compiler/kvfront/driver/TokenCodes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace kvfront;
using kvfront::testing_tokens::TokenLayerTest;

// Each test opens a source text in a parse context, pulls parser tokens with yylex and looks at
// the code returned and the value left in yylval. Most tests are tables of cases run through
// expectTokens, where takeNode gives the kind of a node value and frees it, and printed() gives
// the messages. The others step through the token state by hand, with calls such as
// CurrentLexToken, SaveLexPosition and PushBackToken, where each step depends on the position that
// the one before it left.
constexpr intptr_t anyValue = -1;
constexpr int32_t noNode = -1;

// A node kind takes precedence over a value: {296, anyValue, 40} checks the code and the node,
// {316, 0x400} the code and the word, and {260} the code alone. A value of -1 cannot be asked for,
// since it means that the value is not compared.
struct Expected {
    int32_t code;
    intptr_t value = anyValue; // the value word, when not anyValue
    int32_t node = noNode;     // the kind of the node in the value word (freed), when not noNode
};

class ExtendedLexing : public TokenLayerTest {
protected:
    // Lexes the whole source and compares the tokens; the printed messages are returned.
    std::string expectTokens(const char *source, int32_t context,
                             const std::vector<Expected> &tokens) {
        open(source, context);
        for (const Expected &want : tokens) {
            int32_t code = yylex();
            EXPECT_EQ(code, want.code) << source;
            // takeNode also frees the node, so a token that carries one should name its kind here.
            if (want.node != noNode) {
                EXPECT_EQ(takeNode(), want.node) << source;
            } else if (want.value != anyValue) {
                EXPECT_EQ(yylval.value, want.value) << source;
            }
        }
        // Shows that nothing is left over, which is what proves that several raw tokens were
        // folded into one.
        EXPECT_EQ(yylex(), -1) << source << ": the tokens end there";
        return printed();
    }
};

TEST_F(ExtendedLexing, PunctuationGivesTheTokenOfItsContext) {
    struct Case {
        const char *source;
        int32_t context;
        std::vector<Expected> tokens;
    };
    // The values of folded tokens add up. In a declaration "(void)" gives 0x800000 and ") const"
    // gives 0x2000000, so "() const" gives 0x2800000; a volatile adds 0x4000000 for 0x6800000.
    // Likewise ", ...)" gives 0x1000000 and "...) const" 0x3000000. The context decides whether
    // folding happens: "(void)" is one token in a declaration but three in an expression, and ">"
    // is 351 in the one and an operator with a node in the other.
    const Case cases[] = {
        {"()", ExpressionContext, {{314}}},
        {"()", DeclarationContext, {{314}}},
        {"() const", DeclarationContext, {{312, 0x2800000}}},
        {"() volatile const", ExpressionContext, {{312, 0x6800000}}},
        {"(...)", DeclarationContext, {{313, 0x1000000}}},
        {"(void)", DeclarationContext, {{312, 0x800000}}},
        {"(void)", ExpressionContext, {{260}, {316, 0x10000}, {261}}},
        {"(x)", DeclarationContext, {{260}, {295}, {261}}},
        {") const", ExpressionContext, {{311, 0x2000000}}},
        {"[]", ExpressionContext, {{350}}},
        {"[3]", ExpressionContext, {{262}, {296, anyValue, 40}, {263}}},
        {", }", ExpressionContext, {{315}}},
        {", ...)", DeclarationContext, {{311, 0x1000000}}},
        {"...) const", DeclarationContext, {{311, 0x3000000}}},
        {"* const volatile", ExpressionContext, {{279, 0}}},
        {"*", DeclarationContext, {{279, 0}}},
        {"* &", ExpressionContext, {{269}, {271}}},
        {">", ExpressionContext, {{320, anyValue, 17}}},
        {">", DeclarationContext, {{351}}},
        {":", DeclarationContext, {{266}}},
        {"~ x", ExpressionContext, {{272, anyValue, 75}, {295}}},
        {"try", DeclarationContext, {{277}}},
        {"{ }", DeclarationContext, {{258}, {259}}},
    };
    // The empty string means that no message may be printed for these sources.
    for (const Case &c : cases)
        EXPECT_EQ(expectTokens(c.source, c.context, c.tokens), "") << c.source;
}

TEST_F(ExtendedLexing, KeywordsFoldWhatMustFollowAndCarryTheirValues) {
    struct Case {
        const char *source;
        int32_t context;
        std::vector<Expected> tokens;
    };
    // Some keywords swallow what follows: "break;" and "public:" are one token each, while "union
    // {" leaves its brace to the next. "inline virtual" gives 3 in either order and a repeated
    // mutable gives one token, but "const volatile" stays two tokens with the values 4 and 8. For
    // delete, the node kind records the form: 65 plain, 67 with "[]" and 68 with "::" before it as
    // well.
    const Case cases[] = {
        {"break;", ExpressionContext, {{332, anyValue, 29}}},
        {"if (", ExpressionContext, {{327}}},
        {"while (", ExpressionContext, {{328, anyValue, 33}}},
        {"public:", DeclarationContext, {{305, 1}}},
        {"protected", BaseListContext, {{305, 2}}},
        {"static_cast<", ExpressionContext, {{347, 4}}},
        {"inline virtual", DeclarationContext, {{307, 3}}},
        {"virtual inline", DeclarationContext, {{307, 3}}},
        {"mutable mutable", DeclarationContext, {{308, 0x4000000}}},
        {"extern int", DeclarationContext, {{308, 0x80}, {316, 0x400}}},
        {"const volatile", DeclarationContext, {{309, 4}, {309, 8}}},
        {"int", DeclarationContext, {{316, 0x400}}},
        {"void", ExpressionContext, {{316, 0x10000}}},
        {"new [", ExpressionContext, {{338, 0x3F}, {262}}},
        {"true false", ExpressionContext, {{296, anyValue, 95}, {296, anyValue, 95}}},
        {"12u 3.5f 'c'",
         ExpressionContext,
         {{296, anyValue, 70}, {296, anyValue, 42}, {296, anyValue, 41}}},
        {"L\"wide\" \"narrow\"", ExpressionContext, {{296, anyValue, 97}, {296, anyValue, 43}}},
        {"sizeof this", ExpressionContext, {{354, anyValue, 81}, {364}}},
        {"+= == <= << - % ->*",
         ExpressionContext,
         {{318, anyValue, 49},
          {319, anyValue, 20},
          {320, anyValue, 18},
          {321, anyValue, 14},
          {322, anyValue, 10},
          {323, anyValue, 13},
          {324, anyValue, 61}}},
        {"delete [] p", ExpressionContext, {{339, anyValue, 67}, {295}}},
        {"delete p", ExpressionContext, {{339, anyValue, 65}, {295}}},
        {":: new", ExpressionContext, {{338, 64}}},
        {":: delete []", ExpressionContext, {{339, anyValue, 68}}},
        {"asm(\"nop\");", DeclarationContext, {{282, anyValue, 3}}},
        {"extern \"C\"", DeclarationContext, {{310, 0}}},
        {"class", DeclarationContext, {{301, 0x80000}}},
        {"union {", DeclarationContext, {{301, 0x200000}, {258}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(expectTokens(c.source, c.context, c.tokens), "") << c.source;
}

// The suffix of "12L" shows only in the node's kind, 71, and not in its spelling "12"; true is
// kept as the spelling "1".
TEST_F(ExtendedLexing, LiteralNodesKeepTheirSpellingAndStringsTheirBytes) {
    open("12L true L\"a\\0b\"", ExpressionContext);
    ASSERT_EQ(yylex(), 296);
    auto *number = reinterpret_cast<Node *>(yylval.value);
    EXPECT_EQ(number->kind, 71);
    EXPECT_STREQ(static_cast<const char *>(number->object), "12");
    // Frees the node, so the checks on number have to come first.
    takeNode();
    ASSERT_EQ(yylex(), 296);
    EXPECT_STREQ(static_cast<const char *>(reinterpret_cast<Node *>(yylval.value)->object), "1");
    takeNode();
    ASSERT_EQ(yylex(), 296);
    auto *record = static_cast<Cell *>(reinterpret_cast<Node *>(yylval.value)->object);
    // The length is 4: the three characters and the terminating zero. The bytes are compared with
    // memcmp because a string comparison would stop at the zero in the middle.
    EXPECT_EQ(record[0], 4u);
    EXPECT_EQ(std::memcmp(record + 1, "a\0b", 4), 0);
    takeNode();
}

// After the message the lexer still gives a usable token and does not lose the next one: "break }"
// reports the missing semicolon, returns the break node and then the "}". After ":: ;" the token
// 296 comes with a zero value in place of a node.
TEST_F(ExtendedLexing, WrongUsesAreReportedAndLexingGoesOn) {
    struct Case {
        const char *source;
        int32_t context;
        std::vector<Expected> tokens;
        const char *message;
    };
    const Case cases[] = {
        {"& const", DeclarationContext, {{280, 0}}, "cannot declare constant or volatile"},
        {"extern \"Pascal\"", DeclarationContext, {{310, 0}}, "unknown language `Pascal'"},
        {"explicit x", DeclarationContext, {{295}}, "cannot specify `explicit' outside"},
        {":: ;", ExpressionContext, {{296, 0}, {265}}, "illegal syntax after ::"},
        {"break }", ExpressionContext, {{332, anyValue, 29}, {259}}, "';' expected"},
        {":: delete [n]", ExpressionContext, {{339, anyValue, 68}}, "array size for `delete'"},
        {"delete [n] p",
         ExpressionContext,
         {{339, anyValue, 67}, {295}},
         "error: (old C++ style) array size"},
    };
    for (const Case &c : cases) {
        // Done for each case, as every source in this table causes an error.
        ResetMessages();
        std::string out = expectTokens(c.source, c.context, c.tokens);
        EXPECT_NE(out.find(c.message), std::string::npos) << c.source << ": " << out;
    }
}

// The same word is lexed twice from one source with the flag changed in between, giving 291 and
// then 316, so the flag must be read at each call of yylex.
TEST_F(ExtendedLexing, ATypeKeywordWhileAnExpressionIsExpectedIsItsExpressionForm) {
    open("int int", DeclarationContext);
    SetExprExpected(1);
    EXPECT_EQ(yylex(), 291);
    EXPECT_EQ(GetTypeSpecSeen(), 1);
    SetExprExpected(0);
    EXPECT_EQ(yylex(), 316);
}

TEST_F(ExtendedLexing, ThePushedBackTokenComesAgainWithItsText) {
    open("alpha ( beta");
    EXPECT_EQ(CurrentLexToken(), tok::Identifier);
    SaveLexPosition();
    EXPECT_EQ(CurrentLexToken(), tok::LeftParen);
    // The "(" has already been read at this point. Pushing back makes alpha current again with its
    // text and name record, and the "(" must then come a second time.
    PushBackToken();
    EXPECT_STREQ(CurrentTokenText(), "alpha");
    EXPECT_EQ(CurrentTokenName(), FindOrAddName("alpha"));
    SaveLexPosition();
    EXPECT_EQ(CurrentLexToken(), tok::LeftParen);
    // A refused token is not consumed, which the next line proves by accepting the "(".
    EXPECT_EQ(AcceptToken(tok::Comma), 0);
    EXPECT_EQ(AcceptToken(tok::LeftParen), 1);
    // The missing semicolon is reported but nothing is skipped, so beta can still be accepted
    // afterwards.
    ExpectToken(tok::Semicolon);
    EXPECT_NE(printed().find("';' expected"), std::string::npos);
    EXPECT_EQ(AcceptIdentifier(), 1);
    EXPECT_EQ(PreviousToken(), tok::Identifier);
    EXPECT_STREQ(PreviousTokenText(), "beta");
    SkipBalanced(tok::Semicolon); // not a closer: nothing read
    EXPECT_EQ(CurrentLexToken(), tok::EndOfInput);
}

TEST_F(ExtendedLexing, SkippingToAMissingTokenIsFatal) {
    // The ")" after b closes the inner "(", so the skip finds no closer of its own and runs to the
    // end of the source.
    open("( a ( b ) c");
    SaveLexPosition();
    EXPECT_THROW(SkipBalanced(tok::RightParen), RunAbandoned);
    EXPECT_NE(printed().find("unexpected end of source file"), std::string::npos);
}

// A label needs a function scope, so the first call returns null. A jump made before the
// definition is linked when the definition arrives, and one made after it is linked at once. A
// second definition returns null with a message and leaves the first in force.
TEST_F(ExtendedLexing, LabelsLinkTheirJumpsToTheDefinition) {
    open("");
    EXPECT_EQ(DeclareLabel(FindOrAddName("out"), NewNode(31)), nullptr) << "no function";
    NewScope(6);
    NameRecord *out = FindOrAddName("out");
    Node *early = DeclareLabel(out, NewNode(31));
    ASSERT_NE(early, nullptr);
    Node *definition = DeclareLabel(out, NewNode(39));
    ASSERT_NE(definition, nullptr);
    EXPECT_EQ(early->object, definition);
    Node *late = DeclareLabel(out, NewNode(31));
    EXPECT_EQ(late->object, definition);
    EXPECT_EQ(DeclareLabel(out, NewNode(39)), nullptr);
    EXPECT_NE(printed().find("duplicate label definition"), std::string::npos);
    FreeNode(early);
    FreeNode(definition);
    FreeNode(late);
}

TEST_F(ExtendedLexing, AGotoDeclaresItsLabelAndNeedsItsSemicolon) {
    open("goto done;");
    NewScope(6);
    ASSERT_EQ(yylex(), 334);
    auto *jump = reinterpret_cast<Node *>(yylval.value);
    ASSERT_NE(jump, nullptr);
    EXPECT_EQ(jump->kind, 31);
    // No definition has been seen, so the jump still points at the label's object and not at a
    // defining node.
    EXPECT_EQ(objKind(static_cast<Object>(jump->object)), 12);
    // The name and the semicolon were folded into the goto token.
    EXPECT_EQ(yylex(), -1);
    FreeNode(jump);
    EXPECT_EQ(printed(), "");
}

// The context supplies the phrase, as in "in declaration". The second argument of yyerror shows up
// only for the enumerator list, which has no phrase here. The token named is the last one lexed,
// and with none lexed the "before" part is left out.
TEST_F(ExtendedLexing, ASyntaxErrorMessageNamesThePhraseAndTheToken) {
    struct Case {
        const char *source;
        int32_t context;
        int tokens; // lexed before the report
        const char *message;
    };
    const Case cases[] = {
        {"", DeclarationContext, 0, "error: syntax error in declaration\n"},
        {"x", ExpressionContext, 1, "error: syntax error in expression before `x'\n"},
        {"; ;", MemberDeclarationContext, 1,
         "error: syntax error in member declaration before `;'\n"},
        {";", EnumeratorListContext, 1, "error: syntax error, here before `;'\n"},
    };
    for (const Case &c : cases) {
        open(c.source, c.context);
        for (int i = 0; i < c.tokens; ++i)
            yylex();
        yyerror("syntax error", ", here");
        std::string out = printed();
        EXPECT_NE(out.find(c.message), std::string::npos) << c.source << ": " << out;
    }
}

TEST_F(ExtendedLexing, AServiceNotBuiltYetFailsTheRun) {
    open("namespace n {");
    EXPECT_THROW(yylex(), RunAbandoned);
    EXPECT_NE(printed().find("namespaces is not available in this build"), std::string::npos);
}

} // namespace

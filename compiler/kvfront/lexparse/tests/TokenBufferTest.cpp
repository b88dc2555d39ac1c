// Tests of the token buffers and the ambiguity buffer: tokens kept with their spellings across
// chunks, member bodies recorded in a class that is still open and replayed with their own lines
// once it is complete, and the 300-byte limit of the look-ahead.
#include "compiler/kvfront/lexparse/tests/TokenLayerFixture.h"

#include "compiler/kvfront/driver/FileNames.h"
#include "compiler/kvfront/driver/TokenCodes.h"
#include "compiler/kvfront/lexparse/Lexer.h"
#include "compiler/kvfront/lexparse/TokenBuffer.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using namespace kvfront;
using kvfront::testing_tokens::TokenLayerTest;

// One raw token, copied out while it is current, since the lexer keeps only the token it stands
// on.
struct Raw {
    int32_t code;
    std::string text; // identifiers and numbers only
    uint32_t line;
};

// Reads the lexer's current token, so it must be called before SaveLexPosition moves on. Codes
// from Integer to Character are taken as one unbroken run; any code outside it, other than
// Identifier, gives an empty string.
std::string spelling(int32_t code) {
    bool spelled = code == tok::Identifier || (code >= tok::Integer && code <= tok::Character);
    return spelled ? CurrentTokenText() : "";
}

class Recording : public TokenLayerTest {
protected:
    // Null until openInClass runs; each further call replaces it with a new class K.
    Object cls = nullptr;

    // Opens the source inside the body of a class that is still being defined.
    void openInClass(const std::string &source) {
        open(source);
        cls = DeclareObject(FindOrAddName("K"), 9);
        NewTableBlock(cls);
        // Marks the class as incomplete. It has to be cleared again before StartReplay, as
        // replay() and the tests that register members themselves do.
        setForward(cls, 1);
        PushScope(cls);
    }
    // Registers a member for each recorded body, completes the class and replays: the raw
    // tokens up to the end of input.
    std::vector<Raw> replay(int members) {
        // The count must match the number of bodies recorded so far. The members are named m0, m1
        // and so on, in the order of the bodies.
        for (int i = 0; i < members; ++i) {
            Object member = NewObject(getBlock(cls), 7);
            setCellPtr(member, 1, FindOrAddName(("m" + std::to_string(i)).c_str()));
            RegisterSuspendedMember(member);
        }
        setForward(cls, 0);
        StartReplay();
        std::vector<Raw> tokens;
        // CurrentLexToken only looks at the token and SaveLexPosition steps past it; without that
        // step the loop would push the same token forever. EndOfInput itself is not stored.
        for (int32_t code; (code = CurrentLexToken()) != tok::EndOfInput;) {
            tokens.push_back({code, spelling(code), CurrentLine()});
            SaveLexPosition();
        }
        return tokens;
    }
    static std::vector<int32_t> codes(const std::vector<Raw> &tokens) {
        std::vector<int32_t> result;
        for (const Raw &t : tokens)
            result.push_back(t.code);
        return result;
    }
};

TEST_F(TokenLayerTest, ATokenBufferKeepsSpellingsAcrossItsChunks) {
    open("");
    TokenBuffer *buffer = NewTokenBuffer();
    std::vector<std::pair<int32_t, std::string>> written;
    // The codes rotate by i % 3: 0 is a comma, 1 the identifier "n1", 2 the long integer "n2", up
    // to 249, again a comma. A comma is appended with a text set too, but is expected to have
    // none, so only its code is compared.
    for (int i = 0; i < 250; ++i) {
        std::string text = "n" + std::to_string(i);
        int32_t code = i % 3 == 0 ? tok::Comma : i % 3 == 1 ? tok::Identifier : tok::LongInteger;
        SetTokenText(text.data(), text.size());
        TokenBufferAppend(buffer, code);
        written.emplace_back(code, code == tok::Comma ? "" : text);
    }
    // The literal holds NULs, so its length is given: built from a bare pointer, the string would
    // end after the first byte. The four bytes and the "w" make the 5 passed below, and the
    // comparison by size shows that the buffer does not stop at a NUL.
    std::string wide = std::string("\x02\0\0\0", 4) + "w";
    SetTokenText(wide.data(), 5);
    TokenBufferAppend(buffer, tok::WideString);
    for (const auto &[code, text] : written) {
        ASSERT_EQ(TokenBufferRead(buffer), code);
        if (!text.empty()) {
            EXPECT_EQ(std::string(TokenSpelling(), TokenSpellingSize()), text);
        }
    }
    ASSERT_EQ(TokenBufferRead(buffer), tok::WideString);
    EXPECT_EQ(std::string(TokenSpelling(), TokenSpellingSize()), wide);
    EXPECT_EQ(TokenBufferRead(buffer), -1);
    FreeTokenBuffer(buffer);

    TokenBuffer *unread = NewTokenBuffer(); // freed with its texts before it is read
    for (int i = 0; i < 150; ++i) {
        SetTokenText("x", 1);
        TokenBufferAppend(unread, tok::Identifier);
    }
    FreeTokenBuffer(unread);
}

TEST_F(Recording, AMemberBodyComesBackWhenTheClassIsCompleteWithItsSpellings) {
    openInClass("void f() {\n  return 12u + L\"w\";\n  x;\n}\nint");
    // "void" "f" "()" are the declaration; the body is one token.
    EXPECT_EQ(yylex(), 316);
    EXPECT_EQ(yylex(), xlxm::Id);
    EXPECT_EQ(yylex(), xlxm::EmptyList);
    EXPECT_EQ(yylex(), xlxm::SuspendedBody);
    std::vector<Raw> tokens = replay(1);
    // 341 comes ahead of the body's own tokens, and 459 is its opening brace. The closing 427 is
    // the "int" after the body, which the parser had not yet read when the replay began.
    std::vector<int32_t> want = {341, 459, 358, 392, 419, 401, 265, 473, 265, 259, 427};
    EXPECT_EQ(codes(tokens), want);
    // Stops the test on a wrong count, since the checks below index up to tokens[10].
    ASSERT_EQ(tokens.size(), want.size());
    EXPECT_EQ(tokens[3].text, "12");
    EXPECT_EQ(tokens[2].line, 2u) << "the body's own lines";
    EXPECT_EQ(tokens[7].line, 3u);
    EXPECT_EQ(tokens[7].text, "x");
    EXPECT_EQ(tokens[10].line, 5u) << "the source's line after the replay";
    EXPECT_FALSE(Replaying());
    EXPECT_EQ(printed(), "");
}

TEST_F(Recording, ReplayedBracesReachTheParserAsPlainTokens) {
    openInClass("{ a; } ");
    EXPECT_EQ(yylex(), xlxm::SuspendedBody);
    Object member = NewObject(getBlock(cls), 7);
    RegisterSuspendedMember(member);
    setForward(cls, 0);
    StartReplay();
    std::vector<int32_t> parsed;
    // Reads through yylex, not the raw lexer, so the name arrives as xlxm::Id instead of 473 and
    // the opening brace as 258 instead of 459.
    for (int32_t code; (code = yylex()) != -1;)
        parsed.push_back(code);
    EXPECT_EQ(parsed, (std::vector<int32_t>{341, 258, xlxm::Id, 265, 259}));
    EXPECT_EQ(ParseContext(), DeclarationContext);
}

TEST_F(Recording, AFunctionTryBlockKeepsEveryHandlerAndACtorInitializerItsList) {
    struct Case {
        const char *source;
        // Passed to SetCtorInitPermission. Only the source that starts with a colon needs 1; the
        // list after "try :" is recorded with 0.
        int ctorInitializer;
        std::vector<int32_t> codes; // replayed, without the line reports
        int32_t after;              // the parser's token after the body
    };
    const Case cases[] = {
        {"try { a; }\ncatch (int) { b; }\ncatch (...) { c; } int",
         0,
         {341, 461, 459, 473, 265, 259, 275, 260, 427, 261, 258,
          473, 265, 259, 275, 260, 465, 261, 258, 473, 265, 259},
         316},
        {"try : m(1) { } catch (int) { } ;",
         0,
         {341, 461, 460, 473, 260, 391, 261, 258, 259, 275, 260, 427, 261, 258, 259},
         265},
        {": m(1), n() { } ;", 1, {341, 460, 473, 260, 391, 261, 264, 473, 260, 261, 258, 259}, 265},
    };
    for (const Case &c : cases) {
        openInClass(c.source);
        SetCtorInitPermission(c.ctorInitializer);
        EXPECT_EQ(yylex(), xlxm::SuspendedBody) << c.source;
        // Takes the token behind the body before the replay starts, which is why the expected
        // codes end at the last brace and hold no "int" or semicolon.
        EXPECT_EQ(yylex(), c.after) << c.source;
        EXPECT_EQ(codes(replay(1)), c.codes) << c.source;
        // Undoes the PushScope of openInClass, so that the next case does not open its class
        // inside this one.
        PopScope();
    }
    EXPECT_EQ(printed(), "");
}

TEST_F(Recording, EndOfInputInsideARecordedBodyIsFatal) {
    // Two braces open and one closes, so the input ends at depth one, still inside the body.
    openInClass("{ a; { b; }");
    EXPECT_THROW(yylex(), RunAbandoned);
    EXPECT_NE(printed().find("unexpected end of source file"), std::string::npos);
}

TEST_F(Recording, TwoBodiesOpenTheirMembersInTheOrderTheyWereRecorded) {
    openInClass("{ a; }\n\n{ b; }");
    EXPECT_EQ(yylex(), xlxm::SuspendedBody);
    EXPECT_EQ(yylex(), xlxm::SuspendedBody);
    Object first = NewObject(getBlock(cls), 7);
    Object second = NewObject(getBlock(cls), 7);
    RegisterSuspendedMember(first);
    RegisterSuspendedMember(second);
    setForward(cls, 0);
    StartReplay();
    // Opens the scope of the next registered member, which the caller has to pop before asking for
    // another.
    NextSuspendedMember();
    EXPECT_EQ(CurrentScope(), first);
    PopScope();
    NextSuspendedMember();
    EXPECT_EQ(CurrentScope(), second);
    PopScope();
    std::vector<Raw> tokens;
    for (int32_t code; (code = CurrentLexToken()) != tok::EndOfInput; SaveLexPosition())
        tokens.push_back({code, spelling(code), CurrentLine()});
    // Each body replays as five tokens: the leading 341, the opening brace, the name, the
    // semicolon and the closing brace. The "b" therefore stands at 5 + 2 = 7.
    ASSERT_EQ(tokens.size(), 10u);
    EXPECT_EQ(tokens[7].text, "b");
    EXPECT_EQ(tokens[7].line, 3u) << "the second body keeps its own line";
}

TEST_F(TokenLayerTest, ALookAheadBeyondThreeHundredBytesIsFatal) {
    // The parentheses take 150 characters and the name 10 + 150 = 160, so neither passes 300 alone
    // but together they reach 310.
    open("int " + std::string(150, '(') + "long_name_" + std::string(150, 'x') + ")",
         ExpressionContext);
    EXPECT_THROW(yylex(), RunAbandoned);
    EXPECT_NE(printed().find("not enough memory for Ambiguity Buffer"), std::string::npos);
}

TEST_F(TokenLayerTest, TheParserReadsTheBufferedTokensOnceInSourceOrder) {
    // The typedef name T, read from the buffer, asks again: the second decision buffers what it
    // reads over the entries already read.
    open("int (T(x)); T", ExpressionContext);
    // Kind 11 makes the fixture's classifier answer T through ChooseDeclOrExpr(283, 290). T must
    // be declared before the first yylex, whose look-ahead may already reach it.
    DeclareObject(FindOrAddName("T"), 11);
    std::vector<int32_t> got;
    for (int32_t code; (code = yylex()) != -1;)
        got.push_back(code);
    // The same name gives both answers: 290 for the T inside the parentheses, 283 for the T at the
    // end. Each token appears once, although the look-ahead had read some of them before the
    // parser did.
    EXPECT_EQ(got, (std::vector<int32_t>{291, 260, 290, 260, 295, 261, 261, 265, 283}));
    EXPECT_EQ(printed(), "");
}

} // namespace

// The token layer over the compiler's own scanner and preprocessor: the raw feed's joined strings
// and rewrites, the token buffer's look-ahead and insertions, trial records driven directly,
// pragma nodes read from the buffer, inline assembler, suspended bodies and the syntax-error
// report.

#include "compiler/front/lexer/Lexer.h"
#include "compiler/front/lexer/Suspended.h"
#include "compiler/front/lexer/TreeString.h"
#include "compiler/front/parser/Parser.h"
#include "compiler/front/parser/TrialParsing.h"
#include "compiler/front/parser/tests/FakeSemantics.h"
#include "compiler/front/parser/tests/TokenLayerFixture.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Ident.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/TreeMemory.h"

namespace {

using namespace QOR;
using namespace QOR::FEC;
using QOR::FEC::testing::FakeFatal;
using QOR::FEC::testing::fakeScopes;

class TokenLayer : public QOR::FEC::testing::TokenLayerTest {};

TEST_F(TokenLayer, SkipUntilStopsAtTheMatchingCloser) {
    source("a ( b ) c ) d");
    SkipUntil(TOK_RPAREN);
    EXPECT_EQ(render(Lexan()), "d");
    pp.reset();
    source("( x");
    EXPECT_THROW(SkipUntil(TOK_RPAREN), FakeFatal);
    EXPECT_NE(host.take().find("fatal 0004"), std::string::npos);
}

TEST_F(TokenLayer, AFatalDiagnosticInsideATrialIsShownAndLeavesNothingHeld) {
    source("x");
    yynotify(0, 0, yyTry, 0);
    MakeError(errorUndefinedIdentifier, nullptr, "held");
    EXPECT_THROW(yyerror(1), FakeFatal);
    EXPECT_NE(host.take().find("fatal 0428"), std::string::npos);
    AbandonTrials();
    EXPECT_FALSE(postpone);
    EXPECT_FALSE(pendingErrors());
    EXPECT_TRUE(su->trials.empty());
    // A recycled record comes back empty.
    yynotify(0, 0, yyTry, 0);
    EXPECT_TRUE(su->trials.back()->errors.empty());
    EXPECT_FALSE(su->trials.back()->hasErrors);
}

TEST_F(TokenLayer, MoreNestedTrialsThanParserSlotsIsFatal) {
    source("x");
    for (int i = 0; i < TRIAL_SLOTS; ++i)
        yynotify(0, i, yyTry, 0);
    EXPECT_THROW(yynotify(0, TRIAL_SLOTS, yyTry, 0), FakeFatal);
    EXPECT_NE(host.take().find("fatal 0428"), std::string::npos);
    EXPECT_EQ(su->tryDepth(), TRIAL_SLOTS);
}

TEST_F(TokenLayer, UndoRollsBackSymbolsAndScopes) {
    source("x");
    auto *created = new (IRI::AllocTTT) IRI::SmallObject();
    yynotify(0, 0, yyTry, 0);
    fakeScopes.level = 3;
    registerNewSemword(created, nullptr);
    yynotify(0, 0, yyUndo, 0);
    EXPECT_EQ(fakeScopes.level, 0);
    ASSERT_EQ(fakeScopes.destroyed.size(), 1u);
    EXPECT_EQ(fakeScopes.destroyed[0], created);
}

TEST_F(TokenLayer, SyscallPragmasReadExactlyTheirOperands) {
    struct Case {
        const char *pragma;
        int kind;
        const char *operands; // which of the four operands are set
    } cases[] = {
        {"syscall(dll, \"lib\", 12, stdcall)", 4, "SI--"},
        {"syscall(dll, \"lib\", \"fn\", stdcall)", 6, "S-S-"},
        {"syscall(dll, \"lib\", 12, stdcall, v)", 5, "SI--"},
        {"syscall(vm, \"name\")", 8, "S-"},
    };
    for (const Case &c : cases) {
        pp.reset();
        source("#pragma " + std::string(c.pragma) + "\nint i;\n");
        Lexem *pragma = Step();
        Forget();
        ASSERT_EQ(pragma->code, TOK_PRAGMA) << c.pragma;
        ASSERT_EQ(pragma->len, c.kind);
        IRI::Node *node = Pragma(pragma->len, pragma->id);
        ASSERT_NE(node, nullptr);
        std::string shape;
        for (IRI::Node *slot = node->right; slot != nullptr; slot = slot->right)
            shape += slot->down == nullptr ? '-' : slot->down->tag == IRI::N_STRING ? 'S' : 'I';
        EXPECT_EQ(shape, c.operands) << c.pragma;
        EXPECT_EQ(render(Step()), "int") << c.pragma; // the next declaration is untouched
    }
    EXPECT_NE(host.take().find("0421"), std::string::npos); // v is unknown
}

TEST_F(TokenLayer, GenericAndDspPragmas) {
    source("#pragma message(\"x\")\n");
    Lexem *pragma = Lexan();
    IRI::Node *node = Pragma(pragma->len, pragma->id);
    EXPECT_EQ(IRI::ReserveOffset(node), 13);
    EXPECT_EQ(GetString(static_cast<TreeString *>(IRI::Semantic(node->right->down))),
              std::string("message(\"x\")"));
    auto *ns = new (IRI::AllocTTT) IRI::SmallObject();
    IRI::setObMode(ns, IRI::ObNamsp);
    fakeScopes.top = ns;
    EXPECT_EQ(Pragma(21, MakeString("a b")), nullptr);
    EXPECT_EQ(Pragma(21, MakeString("b c")), nullptr);
    auto *names = static_cast<DspNames *>(IRI::getDspList(ns));
    ASSERT_NE(names, nullptr);
    EXPECT_EQ(names->size(), 3u);
    auto *fn = new (IRI::AllocTTT) IRI::SmallObject();
    IRI::setObMode(fn, IRI::ObFun);
    fakeScopes.top = fn;
    fakeScopes.level = 2;
    EXPECT_EQ(Pragma(21, MakeString("d")), nullptr);
    EXPECT_NE(host.take().find("0739"), std::string::npos);
}

TEST_F(TokenLayer, SyntaxErrorsFollowTheParseState) {
    source("{ a");
    EXPECT_EQ(yyerror(0), 1); // nothing consumed yet: at the current position
    EXPECT_NE(host.take().find("0422"), std::string::npos);
    Step();
    Forget();
    Step(); // a peeked behind {
    SetState(stateExpr);
    yyerror(0);
    EXPECT_NE(host.take().find("error 0425: Syntax error in expression before '{'"),
              std::string::npos);
    EXPECT_EQ(render(lastLexem()), "a"); // the peeked lexem was consumed
    SetState(7);
    SetState(4);
    EXPECT_TRUE(InEnum());
    SetState(5);
    EXPECT_FALSE(InEnum());
}

} // namespace

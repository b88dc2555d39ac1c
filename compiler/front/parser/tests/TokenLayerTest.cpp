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

// Runs source texts through the real scanner and preprocessor and checks what the token layer
// makes of them. A test loads its text with source(), then pulls lexems straight from the raw feed
// with Lexan, or through the token buffer, where Step peeks, Forget consumes and Recall steps
// back. Trials are opened, committed and undone by calling yynotify directly, in place of a
// parser. The buffer su, the flag postpone and suspended_buffer are globals shared with the token
// layer, so the order of calls within a test matters. Diagnostics that are not held back by a
// trial collect in host until take() fetches them.
class TokenLayer : public QOR::FEC::testing::TokenLayerTest {};

TEST_F(TokenLayer, AJoinedStringStandsAtItsLastPieceWithTheLastSuffix) {
    source("\"a\"\n\"b\" L\"c\" x");
    Lexem *joined = Lexan();
    // A wide string holds 32-bit units.
    EXPECT_EQ(render(joined), "10401:a\\0\\0\\0b\\0\\0\\0c\\0\\0\\0\\0\\0\\0\\0");
    EXPECT_EQ(joined->pos.line, 2);
    EXPECT_EQ(joined->pos.col, 5);
    // The join ends only when a lexem that is no string turns up, so x has been looked at by then
    // and must still be delivered.
    EXPECT_EQ(render(Lexan()), "x");

    // Has to come before source(), which builds the keyword tables from the features set at that
    // moment.
    feature(211, true);
    struct Case {
        const char *source;
        const char *suffix;
        int errorLine; // 0: no error 907
    } cases[] = {
        {"\"a\"_x \"b\" \"c\"", "_x", 0},
        {"\"a\" \"b\" \"c\"_x", "_x", 0},
        {"\"a\"_x\n\"b\"\n\"c\"_y", "_y", 2},
        {"\"a\"_x \"b\" \"c\"_x", "_x", 0},
    };
    for (const Case &c : cases) {
        source(c.source);
        Lexem *lexem = Lexan();
        EXPECT_EQ(render(lexem), "10399:abc\\0") << c.source;
        EXPECT_EQ(lexem->ud, makeLiteralOperatorId(c.suffix)) << c.source;
        // take() must also empty the host's text: the fourth case expects no 0907 right after the
        // third has produced one.
        const std::string shown = host.take();
        if (c.errorLine == 0)
            EXPECT_EQ(shown.find("0907"), std::string::npos) << c.source << shown;
        else
            EXPECT_NE(shown.find("(" + std::to_string(c.errorLine) + ","), std::string::npos)
                << c.source << shown;
    }
}

TEST_F(TokenLayer, LookAheadInsertionAndRecall) {
    source("a b c d");
    Lexem *a = Step();
    EXPECT_EQ(Step(), a);             // a second Step peeks the same lexem
    EXPECT_EQ(lastId(), lexemXId(a)); // peeked, not consumed
    Forget();
    EXPECT_EQ(lastLexem(), a);
    EXPECT_EQ(lastId(), lexemXId(a));
    // Were this Forget to consume something, b would be lost and the next Step would give c.
    Forget(); // nothing peeked: nothing consumed
    EXPECT_EQ(render(Step()), "b");

    // An insertion made during an undone trial turns into a placeholder that reads skip and the
    // next insertion reuses.
    yynotify(0, 0, yyTry, 0);
    // b is already peeked here, yet an insertion goes in front of it: the next Step reads the
    // inserted lexem, and b follows once that is consumed or undone.
    const unsigned high = su->highWater;
    InsertIdentifier("inserted");
    EXPECT_EQ(su->highWater, high + 1);
    EXPECT_EQ(render(Step()), "inserted");
    yynotify(0, 0, yyUndo, 0);
    Lexem *p = createLexem(TOK_SEMICOLON);
    InsertLexem(p, false);
    EXPECT_EQ(su->highWater, high + 1); // the placeholder's slot was reused
    EXPECT_EQ(Step(), p);
    Forget();
    EXPECT_EQ(render(Step()), "b");

    // Reads skip a placeholder; Recall steps back over it to the real lexem before it.
    yynotify(0, 0, yyTry, 0);
    // The buffer now reads p, placeholder, b, with p consumed. Step passes over the placeholder to
    // b, and Recall from there has to reach p, not the dead slot.
    InsertIdentifier("gone");
    yynotify(0, 0, yyUndo, 0);
    EXPECT_EQ(render(Step()), "b");
    Recall();
    EXPECT_EQ(Step(), p);

    // checkLexem looks one lexem further and leaves both unread.
    source("b a");
    EXPECT_TRUE(checkLexem(LEX_IDENTIFIER, LEX_IDENTIFIER));
    source("( a");
    // The arguments run against reading order: first the code wanted for the lexem after next,
    // then the code for the next one. In "( a" the identifier is second and the parenthesis first.
    EXPECT_TRUE(checkLexem(LEX_IDENTIFIER, TOK_LPAREN));
    EXPECT_EQ(render(Step()), "(");
    // Fails because the next lexem is ( and not a semicolon. A failed check must leave the read
    // position alone as well.
    EXPECT_FALSE(checkLexem(TOK_RPAREN, TOK_SEMICOLON));
    EXPECT_EQ(render(Step()), "(");
}

TEST_F(TokenLayer, WithNoTrialOpenTheBufferKeepsOnlyTheLastLexemAndThePeeked) {
    source("a b c d e");
    for (int i = 0; i < 2; ++i) {
        Step();
        Forget();
        su->shiftLookahead();
    }
    Step();
    Forget();
    Step(); // d peeked
    // a and b have been shifted out by now. c stays as the last consumed lexem, which lastLexem
    // needs, and d stays because it was peeked, so d moves to index 1 and readPoint with it.
    su->shiftLookahead();
    ASSERT_EQ(su->lexems.size(), 2u);
    EXPECT_EQ(render(su->lexems[0]), "c");
    EXPECT_EQ(render(lastLexem()), "c");
    EXPECT_EQ(su->readPoint, 1u);
    EXPECT_EQ(render(Step()), "d");
}

TEST_F(TokenLayer, HeldDiagnosticsAreShownAtTheOutermostCommitOnly) {
    source("a\nb\nc");
    Lexem *a = Step();
    Forget();
    yynotify(0, 0, yyTry, 0);
    MakeErrorLexem(errorLexemExpected, a, "x");
    EXPECT_TRUE(pendingErrors());
    EXPECT_EQ(host.take(), "");
    // Undo throws the held record away, so 'x' is never shown, and closing the outermost trial
    // also ends postponing.
    yynotify(0, 0, yyUndo, 0);
    EXPECT_FALSE(pendingErrors());
    EXPECT_FALSE(postpone);

    yynotify(0, 0, yyTry, 0);
    MakeErrorLexem(errorLexemExpected, a, "outer");
    Lexem *b = Step();
    Forget();
    yynotify(0, 0, yyTry, 0);
    MakeErrorLexem(errorIdentifierExpected, b);
    // An inner commit only moves its records outward, because the outer trial may still be undone.
    // The outer list then holds two: its own 'outer' and the one made at b.
    yynotify(0, 0, yyCommit, 0);
    EXPECT_EQ(host.take(), ""); // the inner records went to the outer trial
    ASSERT_EQ(su->trials.size(), 1u);
    EXPECT_EQ(su->trials.back()->errors.size(), 2u);
    EXPECT_TRUE(pendingErrors());
    yynotify(0, 0, yyCommit, 0);
    const std::string shown = host.take();
    const size_t outer = shown.find("error 0406: 'outer' expected");
    const size_t inner = shown.find("error 0674");
    ASSERT_NE(outer, std::string::npos) << shown;
    ASSERT_NE(inner, std::string::npos) << shown;
    // Records moved outward are appended, so the diagnostics appear in the order they were made.
    EXPECT_LT(outer, inner);
    EXPECT_NE(shown.find("(2,"), std::string::npos) << shown; // b's position, held with it
    EXPECT_FALSE(postpone);
    EXPECT_FALSE(pendingErrors());
    // The outermost commit rebased the buffer on the trial's start.
    EXPECT_EQ(render(Step()), "c");
}

TEST_F(TokenLayer, InlineAssemblerText) {
    feature(52, true);
    struct Case {
        const char *source;
        bool skipComments;
        const char *text;
        const char *next; // the lexem the raw feed delivers after the statement
    } cases[] = {
        {"__asm mov eax, 1 }", false, "mov eax, 1", "}"},
        {"_asm mov eax,1\nx", false, "mov eax,1", "x"},
        {"_asm {\n mov a, b\n nop\n} x", false, "}\nmov a, b\nnop\n", "x"},
        {"_asm mov a ; comment\nx", true, "mov a", "x"},
        {"_asm { mov a ; c\n nop\n} x", true, "}mov a\nnop\n", "x"},
        {"_asm { mov a ; c }\n nop", true, "}mov a", "nop"}, // a brace ends even a comment
    };
    // The text of a braced statement starts with } as a mark, and its line ends are kept while the
    // blanks that indent a line are dropped. In the fifth case " mov a ; c", " nop" and the
    // closing brace give "}mov a\nnop\n". Without braces the statement ends at the line end or
    // before a }, which is then delivered as the next lexem.
    for (const Case &c : cases) {
        options.setSkipAsmComments(c.skipComments);
        source(c.source);
        Lexem *lexem = Lexan();
        ASSERT_TRUE(lexem->code == LEX__ASM || lexem->code == LEX___ASM) << c.source;
        EXPECT_STREQ(lexemId(lexem), c.text) << c.source;
        EXPECT_EQ(render(Lexan()), c.next) << c.source;
    }
    // The input ends before the closing brace, which is fatal; the fake front end turns that into
    // an exception.
    source("_asm { mov a");
    EXPECT_THROW(Lexan(), FakeFatal);
    EXPECT_NE(host.take().find("fatal 0004"), std::string::npos);
}

TEST_F(TokenLayer, SuspendedBodiesAreStoredAndReplayedInPlace) {
    source("{ return g(); } int\nz");
    auto *cls = new (IRI::AllocTTT) IRI::SmallObject();
    auto *fn = new (IRI::AllocTTT) IRI::SmallObject();
    IRI::setObMode(fn, IRI::ObFunMemb);
    Step();
    Forget(); // the parser has read the body's {
    // Takes the lexems up to the matching } out of the input and leaves a TOK_SUSP_BODY and a
    // semicolon in their place, so the parser sees a finished declaration.
    SuspendFunctionBody(cls, fn);
    EXPECT_EQ(Step()->code, TOK_SUSP_BODY);
    Forget();
    EXPECT_EQ(render(Step()), ";");
    Forget();
    ASSERT_EQ(suspended_buffer.bodies.size(), 1u);
    std::string stored;
    for (const Lexem *lexem : suspended_buffer.bodies[0].second)
        stored += std::string(stored.empty() ? "" : " ") + lexemName(lexem->code);
    // The stored list opens with a marker lexem whose id is the function, and includes the { that
    // the parser had already consumed.
    EXPECT_EQ(stored, "NEXT SUSP BODY {' return IDENTIFIER ( ) ; }'");
    EXPECT_EQ(suspended_buffer.bodies[0].second.front()->id, fn);

    // The replay comes before the rest of the input; its braces leave the level alone, and the
    // scanner's position follows the replayed lexems and is restored at the end.
    Step();
    Forget(); // int
    currPos() = FTB::SourcePos(0, 9, 9);
    SwitchSuspended(cls);
    const int32_t level = rawBraceLevel();
    std::string replayed;
    // The raw feed closes the replay with LEX_END_SUSPENDED; after that it goes on with the live
    // input, here z.
    for (Lexem *lexem = Lexan(); lexem->code != LEX_END_SUSPENDED; lexem = Lexan()) {
        replayed += std::string(replayed.empty() ? "" : " ") + lexemName(lexem->code);
        if (lexem->code == LEX_IDENTIFIER) {
            EXPECT_EQ(currPos().col, lexem->pos.col);
        }
    }
    EXPECT_EQ(replayed, "NEXT SUSP BODY {' return IDENTIFIER ( ) ; }'");
    EXPECT_EQ(rawBraceLevel(), level);
    EXPECT_EQ(currPos().line, 9);
    EXPECT_EQ(render(Lexan()), "z");
}

TEST_F(TokenLayer, ConstructorInitialisersAreStoredWithTheBody) {
    source(": a(1), b{2} { f(); } z");
    auto *fn = new (IRI::AllocTTT) IRI::SmallObject();
    IRI::setObMode(fn, IRI::ObFunMemb);
    Step();
    Forget();
    SuspendFunctionBody(nullptr, fn);
    std::string body;
    // back() picks the body just added. The test passes no class, and the list is global.
    for (const Lexem *lexem : suspended_buffer.bodies.back().second)
        body += std::string(body.empty() ? "" : " ") +
                (lexem->code == LEX_IDENTIFIER ? lexemIdent(lexem) : lexemName(lexem->code));
    // The brace of b's initialiser follows no ) or } and so does not open the body.
    EXPECT_EQ(body, "NEXT SUSP BODY :' a ( INTEGER LITERAL ) , b { INTEGER LITERAL } { f ( ) ; }'");
    // The fixture does not clear this list, and its marker points to fn, which lives in this
    // test's tree. Left behind, it would also upset the test that expects exactly one stored body.
    suspended_buffer.bodies.clear();
}

TEST_F(TokenLayer, SkipUntilStopsAtTheMatchingCloser) {
    source("a ( b ) c ) d");
    // The ( before b opens a nested pair, so the first ) only closes that. The second ) is the
    // match, and it is consumed too.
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
    // A non-zero argument makes the error fatal, and a fatal one is shown at once even though the
    // open trial holds back the others.
    EXPECT_THROW(yyerror(1), FakeFatal);
    EXPECT_NE(host.take().find("fatal 0428"), std::string::npos);
    // The exception left the trial open with no commit or undo to follow, so it has to be dropped
    // here along with its held record.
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
    // Slots run from 0 to TRIAL_SLOTS - 1, so this index is the first one out of range. The
    // refused trial must not be recorded, and the depth stays as it was.
    EXPECT_THROW(yynotify(0, TRIAL_SLOTS, yyTry, 0), FakeFatal);
    EXPECT_NE(host.take().find("fatal 0428"), std::string::npos);
    EXPECT_EQ(su->tryDepth(), TRIAL_SLOTS);
}

TEST_F(TokenLayer, UndoRollsBackSymbolsAndScopes) {
    source("x");
    auto *created = new (IRI::AllocTTT) IRI::SmallObject();
    yynotify(0, 0, yyTry, 0);
    fakeScopes.level = 3;
    // Registration is what ties the object to the trial, not its allocation, which came earlier.
    // Undo destroys it and puts the scope level back from 3 to the 0 it had when the trial opened.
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
        // The operands hang on a chain of right links, each slot holding its value in down. An
        // absent operand keeps its slot with a null down, so "S-S-" means a library, no number, a
        // function name and nothing more.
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
    // The two calls add to one list on the namespace, and b, named twice, counts once: a, b, c.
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
    // The message names the last consumed lexem, {, and not the peeked a. Its wording comes from
    // the state set just before.
    EXPECT_NE(host.take().find("error 0425: Syntax error in expression before '{'"),
              std::string::npos);
    EXPECT_EQ(render(lastLexem()), "a"); // the peeked lexem was consumed
    SetState(7);
    SetState(4);
    // InEnum follows the latest SetState: 4 turns it on and 5 turns it off again.
    EXPECT_TRUE(InEnum());
    SetState(5);
    EXPECT_FALSE(InEnum());
}

} // namespace

// The replay of a class's stored parts, over the compiler's scanner, token layer, parser and
// semantics: small sources are parsed with the grammar's own actions, except at the class's
// close, where the harness stands in for the completion of C++ classes. At the closing brace it
// splices the stored member initialisers (which the harness stores itself, as no dialect stores
// them), default arguments and bodies back into the input, and the completion that follows does
// no more than the replay needs.

#include "compiler/base/kernel/Unavailable.h"
#include "compiler/driver/PassDriver.h"
#include "compiler/front/lexer/Lexan.h"
#include "compiler/front/lexer/Suspended.h"
#include "compiler/front/lexer/Words.h"
#include "compiler/front/parser/ExtendedLexan.h"
#include "compiler/front/parser/Parser.h"
#include "compiler/front/parser/ParserTables.h"
#include "compiler/front/parser/SemanticValue.h"
#include "compiler/front/parser/TrialParsing.h"
#include "compiler/front/parser/grammar/RuleActions.h"
#include "compiler/front/parser/tests/TokenFeedFixture.h"
#include "compiler/front/semantics/Context.h"
#include "compiler/front/semantics/ParserServices.h"
#include "compiler/front/semantics/Semantics.h"
#include "compiler/front/semantics/Table.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Ident.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/TypeElem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace QOR::FEC::testing {
namespace {

using namespace IRI;

// Member initialisers to store for the class when its brace closes: member name and lexems.
std::vector<std::pair<std::string, std::vector<Lexem *>>> storedMemInits;
// The functions of the stored bodies are withdrawn before the replay.
bool withdrawFunctions = false;

SmallObject *memberNamed(SmallObject *cls, const char *name) {
    BlockTables *block = cls != nullptr ? getClassLocals(cls) : nullptr;
    for (int i = 0; block != nullptr && i < GiveBlockSize(block); ++i) {
        SmallObject *m = GiveObjectByNum(i, block);
        if (m != nullptr && getObIdent(m) != nullptr && std::strcmp(getObIdent(m), name) == 0)
            return m;
    }
    return nullptr;
}

// The class close: the brace starts the replay of what the class stored, with the member
// initialisers of the test stored and the functions withdrawn first; the completion only
// returns to the declaration state.
int harnessAction(int rule, SemanticValue &result, SemanticValue *rhs) {
    if (rule == 445) {
        SetState(4);
        SetTypeSpec(1, false);
        return 0;
    }
    if (rule == 446) {
        SmallObject *cls = CurrentClass();
        LexemList list;
        for (auto &[name, lexems] : storedMemInits) {
            Lexem *header = createLexem(TOK_NEXT_SUSP_MEM_INIT);
            header->setShared(memberNamed(cls, name.c_str()));
            list.push_back(header);
            for (Lexem *lexem : lexems)
                list.push_back(createLexem(lexem));
            list.push_back(createLexem(TOK_END_SUSP_MEM_INIT));
        }
        if (!list.empty())
            suspended_buffer.meminits.emplace_back(cls, std::move(list));
        storedMemInits.clear();
        if (withdrawFunctions)
            for (auto &entry : suspended_buffer.bodies)
                for (Lexem *lexem : entry.second)
                    if (lexem->code == TOK_NEXT_SUSP_BODY)
                        setObMode(static_cast<SmallObject *>(lexem->id), ObNone);
    }
    return grammarAction(rule, result, rhs);
}

class SuspendedReplay : public TokenFeedTest {
protected:
    void SetUp() override {
        TokenFeedTest::SetUp();
        options.setExceptions(true);
        InitModules();
        StartTables();
        InitNames();
        makeFundamentalTypes();
    }
    void TearDown() override {
        storedMemInits.clear();
        withdrawFunctions = false;
        suspended_buffer.bodies.clear();
        suspended_buffer.defaults.clear();
        suspended_buffer.meminits.clear();
        suspended_buffer.list.clear();
        InitContext();
        TokenFeedTest::TearDown();
    }

    // The raw lexems of a text, as the token layer stores them.
    std::vector<Lexem *> lexemsOf(const std::string &text) {
        source(text);
        std::vector<Lexem *> lexems;
        for (Lexem *lexem = Lexan(); lexem->code != LEX_EOF; lexem = Lexan())
            lexems.push_back(lexem);
        return lexems;
    }

    int parse(const std::string &text) {
        source(text);
        ParserTables tables = grammarTables();
        tables.action = &harnessAction;
        return yyparseWith(tables, grammarHooks());
    }

    static SmallObject *classNamed(const char *name) {
        SmallObject *cls = FindId(find_in_hash(name, false), 0);
        return cls != nullptr && getObMode(cls) == ObClass ? cls : nullptr;
    }
    static SmallObject *parameter(SmallObject *f, const char *name) {
        BlockTables *block = getBlock(f);
        for (int i = 0; block != nullptr && i < GiveBlockSize(block); ++i) {
            SmallObject *p = GiveObjectByNum(i, block);
            if (p != nullptr && getObIdent(p) != nullptr && std::strcmp(getObIdent(p), name) == 0)
                return p;
        }
        return nullptr;
    }
    // The body a function's definition holds.
    static Node *bodyOf(SmallObject *f) {
        Node *definition = getObBackRef(f);
        if (definition == nullptr || Type(definition) != N_FUN_BODY)
            return nullptr;
        Node *cell = Right(definition) != nullptr ? Right(Right(definition)) : nullptr;
        return cell != nullptr ? Down(cell) : nullptr;
    }
    static bool has(const std::string &text, const char *part) {
        return text.find(part) != std::string::npos;
    }
};

// A stored default argument becomes its parameter's; a braced one is error 413 without its
// feature and is then not stored.
TEST_F(SuspendedReplay, StoredDefaultArgumentsBecomeTheParametersDefaults) {
    for (bool braced : {false, true}) {
        SCOPED_TRACE(braced);
        feature(197, braced);
        ASSERT_EQ(parse("struct S { int f(int a = 2, int b = {3}); int g(int c = a); };"), 0);
        SmallObject *cls = classNamed("S");
        SmallObject *f = memberNamed(cls, "f");
        ASSERT_NE(f, nullptr);
        Node *a = getFormParThunk(parameter(f, "a"));
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(Type(a), N_INTEGER);
        Node *b = getFormParThunk(parameter(f, "b"));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(Type(b) == N_AGGREGATE, braced);
        const std::string messages = host.take();
        EXPECT_EQ(has(messages, "error 0413: Function default parameter cannot be initialized as "
                                "aggregate"),
                  !braced)
            << messages;
        // Names in a default argument are looked up in the class: a is unknown there.
        EXPECT_TRUE(has(messages, "'a'")) << messages;
        EXPECT_EQ(defaultProcessing, nullptr);
        EXPECT_EQ(CurrentLevel(), 0);
    }
}

// At the class close the stored default arguments are converted to their parameters' types:
// an int default of a long parameter gets its conversion, one of an int parameter stays as
// written, one that cannot be converted is reported and dropped, and a braced one refused
// without its feature (413) leaves nothing to convert.
TEST_F(SuspendedReplay, StoredDefaultArgumentsAreConvertedAtTheClassClose) {
    feature(197, false);
    ASSERT_EQ(parse("struct P { int q; };\n"
                    "struct S { int f(long a = 2, int b = 3); int g(int c = (P *)0);\n"
                    "  int h(int d = {1}); };"),
              0);
    SmallObject *cls = classNamed("S");
    Node *a = getFormParThunk(parameter(memberNamed(cls, "f"), "a"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(Type(a), N_TYPE_CONV);
    Node *b = getFormParThunk(parameter(memberNamed(cls, "f"), "b"));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(Type(b), N_INTEGER);
    EXPECT_EQ(getFormParThunk(parameter(memberNamed(cls, "g"), "c")), nullptr);
    const std::string messages = host.take();
    EXPECT_TRUE(has(messages, "error 0413")) << messages;
    EXPECT_TRUE(has(messages, "(2, 61): error 0107")) << messages;
    EXPECT_EQ(CurrentLevel(), 0);
}

// A stored member initialiser becomes the member's, with its kind, read where the class's
// members are visible; an initialiser whose typing fails is reported and the replay goes on.
TEST_F(SuspendedReplay, StoredMemberInitialisersBecomeTheMembers) {
    storedMemInits = {
        {"n", lexemsOf("= m")}, {"q", lexemsOf("= nothing")}, {"k", lexemsOf("{ 4 }")}};
    ASSERT_EQ(parse("struct T { int m; int n; int k; int q; };"), 0);
    SmallObject *cls = classNamed("T");
    Node *n = getVarMembInitValue(memberNamed(cls, "n"));
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(getVarMembInitMode(memberNamed(cls, "n")), InitializerTag(0));
    ASSERT_EQ(Type(n), N_DATA_REF);
    EXPECT_EQ(Semantic(n), memberNamed(cls, "m"));
    Node *k = getVarMembInitValue(memberNamed(cls, "k"));
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(getVarMembInitMode(memberNamed(cls, "k")), InitializerTag(2));
    EXPECT_EQ(Type(k), N_AGGREGATE);
    EXPECT_EQ(getVarMembInitValue(memberNamed(cls, "m")), nullptr);
    EXPECT_NE(getVarMembInitValue(memberNamed(cls, "q")), nullptr);
    EXPECT_TRUE(has(host.take(), "'nothing'"));
    EXPECT_FALSE(memInitProcessing);
    EXPECT_EQ(defaultProcessing, nullptr);
    EXPECT_EQ(CurrentLevel(), 0);
}

// After an earlier error the stored bodies are attached to their definitions without the
// passes: a plain body, and a try block with its handler in place of the body; the scopes the
// headers opened are all closed again.
TEST_F(SuspendedReplay, StoredBodiesBecomeTheMembersBodies) {
    ASSERT_EQ(parse("int x = y;\n"
                    "struct S { void f(int a) { m = a + 1; } int m;\n"
                    "  void h() try { m = 1; } catch (...) { m = 2; } };"),
              0);
    EXPECT_TRUE(has(host.take(), "'y'"));
    SmallObject *cls = classNamed("S");
    Node *f = bodyOf(memberNamed(cls, "f"));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(Type(f), N_START_BLCK);
    ASSERT_NE(Down(f), nullptr);
    EXPECT_NE(Type(Down(f)), N_END_BLOCK);
    Node *h = bodyOf(memberNamed(cls, "h"));
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(Type(h), N_START_BLCK);
    ASSERT_NE(Down(h), nullptr);
    Node *tryBlock = Down(h);
    ASSERT_EQ(Type(tryBlock), N_TRY);
    EXPECT_TRUE(IsTryBody(tryBlock));
    Node *handlers = Operand(tryBlock, 1);
    ASSERT_NE(handlers, nullptr);
    ASSERT_NE(Right(handlers), nullptr);
    EXPECT_EQ(Type(Down(Right(handlers))), N_CATCH);
    EXPECT_EQ(CurrentLevel(), 0);
}

// Without an earlier error the passes run over the finished body, which completes the member
// function's definition: its statements are typed.
TEST_F(SuspendedReplay, TheFinishedBodyGoesThroughThePasses) {
    ASSERT_EQ(parse("struct S { int m; void f(int a) { m = a + 1; } };"), 0);
    Node *body = bodyOf(memberNamed(classNamed("S"), "f"));
    ASSERT_NE(body, nullptr);
    EXPECT_NE(Type(Down(body)), N_END_BLOCK);
    EXPECT_EQ(host.take(), "");
}

// A body whose function was withdrawn meanwhile opens no scope at its header, and so closes
// none at its end; it is dropped, and the parse goes on with the scopes as they were.
TEST_F(SuspendedReplay, ABodyOfAWithdrawnFunctionLeavesTheScopesAlone) {
    withdrawFunctions = true;
    ASSERT_EQ(parse("struct S { int m; void f(int a) { m = 1; } };\nint z;"), 0);
    EXPECT_EQ(CurrentLevel(), 0);
    SmallObject *z = FindId(find_in_hash("z", false), 0);
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(getMembOwner(z), nullptr);
    EXPECT_EQ(host.take(), "");
}

} // namespace
} // namespace QOR::FEC::testing

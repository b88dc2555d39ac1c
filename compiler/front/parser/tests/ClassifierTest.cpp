// The token classifier and the identifier-list pre-scan over the compiler's own scanner and
// preprocessor: C identifiers by what the lookup knows of them, keywords and folded lexem pairs
// with their values, literal suffixes, sizeof... after its errors, the length types, one-character
// literals of type int, pragmas set aside, and old-style parameter lists rewritten, reported or
// left alone.

#include "compiler/base/kernel/Unavailable.h"
#include "compiler/front/lexer/Lexan.h"
#include "compiler/front/lexer/LexemCodes.h"
#include "compiler/front/lexer/TreeString.h"
#include "compiler/front/parser/Ambiguity.h"
#include "compiler/front/parser/Parser.h"
#include "compiler/front/parser/TrialParsing.h"
#include "compiler/front/parser/tests/FakeSemantics.h"
#include "compiler/front/parser/tests/TokenLayerFixture.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Ident.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TreeMemory.h"

namespace {

using namespace QOR;
using namespace QOR::FEC;
using QOR::FEC::testing::fakeScopes;

class Classifier : public QOR::FEC::testing::TokenLayerTest {
protected:
    IRI::SmallObject *declare(const char *name, IRI::ObModeE kind) {
        auto *object = new (IRI::AllocTTT) IRI::SmallObject();
        IRI::setObMode(object, kind);
        fakeScopes.names[IRI::find_in_hash(name, true)] = object;
        return object;
    }

    // A token as the parser sees it: identifiers by name, the empty list as "()", others by the
    // lexem they were read from.
    static std::string spelled(int token) {
        if (token == TOK_IDENTIFIER)
            return std::string("id:") + yylval.name.ident->text;
        if (token == TOK_EMPTY_PARAMS)
            return "()";
        if (token == TOK_LPAREN)
            return "(";
        return lexemText(su->lastLexem());
    }

    // The tokens up to the end of input, each with its number.
    std::string tokens(int count = 1000) {
        return parsed([](int token) { return std::to_string(token) + ":" + spelled(token); },
                      count);
    }
};

TEST_F(Classifier, CIdentifiersAreTypedefNamesTagsOrPlainIdentifiers) {
    IRI::SmallObject *type = declare("T", IRI::ObTypedef);
    IRI::SmallObject *tag = declare("s", IRI::ObClass);
    declare("v", IRI::ObVar);
    source("T x; struct s y; struct n *v");
    EXPECT_EQ(yylex(), TOK_QUALTYPESPEC);
    EXPECT_EQ(yylval.specifier.specs.typeObject, type);
    EXPECT_EQ(tokens(4), "292:id:x 265:; 296:struct 285:s");
    EXPECT_EQ(yylval.specifier.specs.typeObject, tag);
    EXPECT_EQ(tokens(), "292:id:y 265:; 296:struct 292:id:n 269:* 292:id:v");
}

TEST_F(Classifier, KeywordsAndFoldedPairsCarryTheirValues) {
    source("unsigned const x[] = {1, }; f() g(...) a += b; if (c) goto l; while");
    EXPECT_EQ(yylex(), TOK_STDTYPESPEC);
    EXPECT_EQ(yylval.specifier.specs.bits, 0x2000u);
    EXPECT_EQ(yylex(), TOK_CV_QUAL);
    EXPECT_EQ(yylval.specifier.specs.bits, 0x4u);
    EXPECT_EQ(tokens(10), "292:id:x 345:] 268:= 258:{ 293:1 310:} 265:; 292:id:f 309:() "
                          "292:id:g");
    EXPECT_EQ(yylex(), TOK_ELLIPSIS_PARAMS);
    EXPECT_EQ(yylval.mask.mask, 0x1000000u);
    EXPECT_EQ(yylex(), TOK_IDENTIFIER);
    EXPECT_EQ(yylex(), TOK_ASSIGNMENT);
    EXPECT_EQ(IRI::Type(yylval.node), static_cast<IRI::NodeTag>(49));
    EXPECT_EQ(tokens(3), "292:id:b 265:; 323:(");
    EXPECT_EQ(IRI::Type(yylval.node), static_cast<IRI::NodeTag>(27));
    EXPECT_EQ(tokens(), "292:id:c 261:) 330:; 324:while");
    EXPECT_NE(host.take().find("'(' expected"), std::string::npos); // after while
}

TEST_F(Classifier, ALongLongLiteralKeepsItsUserDefinedSuffix) {
    feature(56, true);
    feature(211, true);
    source("1ull 2ll");
    EXPECT_EQ(yylex(), TOK_PRIMARYEXPR);
    EXPECT_EQ(IRI::Type(yylval.node), static_cast<IRI::NodeTag>(129));
    EXPECT_EQ(yylex(), TOK_PRIMARYEXPR);
    EXPECT_EQ(IRI::Type(yylval.node), static_cast<IRI::NodeTag>(128));
    // With a suffix the literal goes to its literal operator, whose name keeps the suffix.
    struct Case {
        const char *text;
        int code;
    } cases[] = {{"1ull_x", LEX_UNSIGNED_LONG_LONG_LITERAL},
                 {"2ll_x", LEX_LONG_LONG_LITERAL},
                 {"3_x", LEX_INTEGER_LITERAL},
                 {"4.0_x", LEX_DOUBLE_FLOAT_LITERAL}};
    for (const Case &c : cases) {
        fakeScopes.literals.clear();
        source(c.text);
        EXPECT_EQ(yylex(), TOK_PRIMARYEXPR) << c.text;
        ASSERT_EQ(fakeScopes.literals.size(), 1u) << c.text;
        EXPECT_EQ(fakeScopes.literals[0].first, c.code) << c.text;
        EXPECT_EQ(fakeScopes.literals[0].second, makeLiteralOperatorId("_x")) << c.text;
    }
}

TEST_F(Classifier, SizeofPackAfterItsErrorIsAnIntegerZero) {
    IRI::SmallObject *pack = declare("p", IRI::ObVar);
    IRI::setPack(pack, true);
    declare("v", IRI::ObVar);
    struct Case {
        const char *text;
        const char *error; // empty: none
    } cases[] = {
        {"sizeof...(p)", ""},
        {"sizeof...(v)", "0820"},
        {"sizeof...(u)", "0019"},
    };
    for (const Case &c : cases) {
        source(c.text);
        EXPECT_EQ(yylex(), TOK_PRIMARYEXPR) << c.text;
        const std::string shown = host.take();
        if (*c.error == '\0') {
            EXPECT_EQ(IRI::Type(yylval.node), IRI::N_SIZEOF_PACK);
            EXPECT_EQ(IRI::Semantic(yylval.node), pack);
            EXPECT_EQ(shown, "");
            continue;
        }
        EXPECT_NE(shown.find(c.error), std::string::npos) << c.text << shown;
        EXPECT_EQ(IRI::Type(yylval.node), IRI::N_INTEGER) << c.text;
        EXPECT_STREQ(static_cast<const char *>(IRI::Semantic(yylval.node)), "0");
        EXPECT_EQ(yylex(), -1) << c.text;
    }
}

TEST_F(Classifier, LengthTypesTakeTheFirstBasicTypeWideEnough) {
    feature(57, true);
    const int precision[] = {8, 16, 16, 32, 64}; // char, short, int, long, long long
    const int codes[] = {2, 5, 7, 9, 11};
    for (int i = 0; i < 5; ++i)
        fakeScopes.precision[IRI::CreateType(static_cast<IRI::TPCODE>(codes[i]))] = precision[i];
    mapLengthTypes();
    source("__int8 __int16 __int32 __int64");
    const uint64_t masks[] = {0x100, 0x200, 0x800, 0x80000800};
    for (uint64_t mask : masks) {
        EXPECT_EQ(yylex(), TOK_STDTYPESPEC);
        EXPECT_EQ(yylval.specifier.specs.bits, mask);
    }

    // Without a 64-bit type the feature goes off; __int64 keeps what it had.
    fakeScopes.precision[IRI::CreateType(static_cast<IRI::TPCODE>(11))] = 32;
    mapLengthTypes();
    EXPECT_FALSE(getFeature(57));
    fakeScopes.precision.clear();
}

TEST_F(Classifier, AOneCharacterLiteralHasTypeIntWhereTheDialectSaysSo) {
    feature(14, true);
    source("'a' 'ab' L'a' \"a\"");
    EXPECT_EQ(yylex(), TOK_PRIMARYEXPR);
    ASSERT_EQ(fakeScopes.conversions.size(), 1u);
    IRI::TypeElem *intType = IRI::CreateType(IRI::TP_INT);
    EXPECT_EQ(fakeScopes.conversions[0].first, intType);
    EXPECT_EQ(fakeScopes.conversions[0].second, yylval.node);
    EXPECT_EQ(IRI::Type(yylval.node), IRI::N_CHARACTER);
    // Two characters, a wide character and a string keep their own types.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(yylex(), TOK_PRIMARYEXPR) << i;
    EXPECT_EQ(yylex(), -1);
    EXPECT_EQ(fakeScopes.conversions.size(), 1u);
    host.take();

    feature(14, false);
    source("'a'");
    EXPECT_EQ(yylex(), TOK_PRIMARYEXPR);
    EXPECT_EQ(IRI::Type(yylval.node), IRI::N_CHARACTER);
    EXPECT_EQ(fakeScopes.conversions.size(), 1u);
}

TEST_F(Classifier, PragmasAfterTheFirstTokenAreSavedBesideTheTokens) {
    source("#pragma message(\"a\")\nint x;\n#pragma message(\"b\")\nint y;\n");
    auto text = [](IRI::Node *pragma) {
        return std::string(
            GetString(static_cast<TreeString *>(IRI::Semantic(pragma->right->down))));
    };
    // Before any token a pragma is a token of its own.
    EXPECT_EQ(yylex(), TOK_PRAGMA);
    ASSERT_NE(yylval.node, nullptr);
    EXPECT_EQ(text(yylval.node), "message(\"a\")");
    EXPECT_TRUE(fakeScopes.pragmas.empty());
    // Later ones go to the semantics and the tokens run on without them.
    EXPECT_EQ(tokens(), "311:int 292:id:x 265:; 311:int 292:id:y 265:;");
    ASSERT_EQ(fakeScopes.pragmas.size(), 1u);
    ASSERT_NE(fakeScopes.pragmas[0], nullptr);
    EXPECT_EQ(IRI::ReserveOffset(fakeScopes.pragmas[0]), 13);
    EXPECT_EQ(text(fakeScopes.pragmas[0]), "message(\"b\")");
}

// Old-style parameter lists: the pre-scan runs at a "(" of a declaration while trial point 8 is
// the one open trial.
class PreScan : public Classifier {
protected:
    // The tokens of the text with the trial opened after the first `before` tokens.
    std::string scanned(const std::string &text, int before) {
        DeclCompleted(0); // a declaration whose declarator is not complete yet
        source(text);
        std::string head = tokens(before);
        EXPECT_EQ(su->yynotify(8, 0, yyTry, 0), 0);
        const std::string rest = tokens();
        su->yynotify(8, 0, yyCommit, 0);
        return head + " | " + rest;
    }
};

TEST_F(PreScan, IdentifierListsBecomePrototypes) {
    feature(15, true);
    struct Case {
        const char *text;
        const char *tokens;
    } cases[] = {
        {"f(a, b) { }", "260:( 311:int 292:id:a 264:, 311:int 292:id:b 261:) 258:{ 259:}"},
        {"f(a, b) char *b; { }",
         "260:( 311:int 292:id:a 264:, 311:char 269:* 292:id:b 261:) 258:{ 259:}"},
        {"f(x) int x, *y; { }", "260:( 311:int 292:id:x 261:) 258:{ 259:}"},
        {"f(x) struct s *x; { }", "260:( 296:struct 292:id:s 269:* 292:id:x 261:) 258:{ 259:}"},
        {"f(p) int (*p)(int); { }",
         "260:( 311:int 260:( 269:* 292:id:p 261:) 260:( 311:int 261:) 261:) 258:{ 259:}"},
        {"f(const x) { }", "260:( 304:const 292:id:x 261:) 258:{ 259:}"},
        {"f(int x) { }", "260:( 311:int 292:id:x 261:) 258:{ 259:}"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(scanned(c.text, 1), std::string("292:id:f | ") + c.tokens) << c.text;
        EXPECT_EQ(host.take(), "") << c.text;
    }
}

TEST_F(PreScan, AListBeforeASemicolonIsReportedAndDropped) {
    feature(15, true);
    EXPECT_EQ(scanned("int f(a, b);", 2), "311:int 292:id:f | 309:() 265:;");
    EXPECT_NE(host.take().find("error 0722"), std::string::npos);
}

TEST_F(PreScan, ACompilationStartsWithoutWhatAnUnwoundScanLeft) {
    feature(15, true);
    declare("N", IRI::ObNamsp);
    DeclCompleted(0);
    source("f(N::x) { }");
    EXPECT_EQ(yylex(), TOK_IDENTIFIER);
    EXPECT_EQ(su->yynotify(8, 0, yyTry, 0), 0);
    // A namespace member needs the qualified-name reader: the scan ends holding N :: x.
    EXPECT_THROW(yylex(), SubsystemUnavailable);
    su->abandonTrials();
    InitAmbiguity();
    EXPECT_EQ(scanned("g(a) { }", 1), "292:id:g | 260:( 311:int 292:id:a 261:) 258:{ 259:}");
    EXPECT_EQ(host.take(), "");
}

TEST_F(PreScan, ListsPassUnchangedWhereTheyCannotBeOldStyle) {
    const std::string unchanged = "292:id:g | 260:( 292:id:a 261:) 258:{ 259:}";
    feature(15, false);
    EXPECT_EQ(scanned("g(a) { }", 1), unchanged);
    feature(15, true);
    declare("a", IRI::ObVar);
    fakeScopes.level = 1; // a known variable inside a block
    EXPECT_EQ(scanned("g(a) { }", 1), unchanged);
    fakeScopes.level = 0; // at file scope the same list is rewritten
    EXPECT_EQ(scanned("g(a) { }", 1), "292:id:g | 260:( 311:int 292:id:a 261:) 258:{ 259:}");
    optSetOldStyle(true);
    EXPECT_EQ(scanned("g(a) { }", 1), unchanged);
}

} // namespace

namespace {

TEST_F(Classifier, CppPairsAttributesAndTheReorderedExplicit) {
    feature(19, false);
    source("::new new ::delete[] a >> b [[noreturn]] [[vendor(1, 2)]]");
    EXPECT_EQ(yylex(), TOK_NEWX);
    EXPECT_EQ(yylval.mask.mask, 64u);
    EXPECT_EQ(yylex(), TOK_NEWX);
    EXPECT_EQ(yylval.mask.mask, 63u);
    EXPECT_EQ(yylex(), TOK_DELETEX);
    EXPECT_EQ(IRI::Type(yylval.node), static_cast<IRI::NodeTag>(68));
    EXPECT_EQ(tokens(3), "292:id:a 317:>> 292:id:b"); // outside a template header
    EXPECT_EQ(yylex(), 418);
    EXPECT_EQ(yylex(), 419);
    EXPECT_STREQ(static_cast<const char *>(IRI::Semantic(yylval.node)), "vendor(1 , 2 )");
    EXPECT_EQ(yylex(), -1);
    EXPECT_NE(host.take().find("unknown attribute 'vendor' is ignored"), std::string::npos);

    fakeScopes.classBody = true;
    source("explicit inline f");
    EXPECT_EQ(yylex(), TOK_FUNCTION_SPEC); // inline first
    EXPECT_EQ(yylval.mask.mask, 0x1u);
    EXPECT_EQ(yylex(), TOK_EXPLICIT_X); // explicit before a name
    source("explicit operator");
    EXPECT_EQ(yylex(), TOK_FUNCTION_SPEC);
    EXPECT_EQ(yylval.mask.mask, 0x10000000000000u);
}

} // namespace

// Keyword tables, identifier conversion, the primary feed and the preprocessed output.

#include "compiler/front/lexer/Words.h"
#include "compiler/front/lexer/LexanPre.h"
#include "compiler/front/lexer/tests/ScannerFixture.h"

#include "compiler/tree/Ident.h"
#include "compiler/tree/TreeMemory.h"

#include <fstream>
#include <iterator>
#include <string>

using namespace QOR::FEC;
using QOR::FEC::testing::ScannerTest;

namespace {

class Words : public ScannerTest {
protected:
    void SetUp() override {
        ScannerTest::SetUp();
        options.setDoCompile(true);
        setOptions(&options);
        InitWords();
    }
    int32_t convert(const char *name) {
        Lexem *l = new (QOR::IRI::AllocTTT) Lexem(LEX_IDENTIFIER, name, 0, 1, 1);
        return ConvertIdentifier(l)->code;
    }
};

TEST_F(Words, DialectKeywords) {
    EXPECT_EQ(convert("class"), LEX_CLASS);
    EXPECT_EQ(convert("nullptr"), LEX_NULLPTR);
    EXPECT_EQ(convert("and"), TOK_ANDAND);
    EXPECT_EQ(convert("inline"), LEX_INLINE);
    feature(25, true);
    InitWords();
    EXPECT_EQ(convert("class"), LEX_IDENTIFIER);
    EXPECT_EQ(convert("true"), LEX_IDENTIFIER);
    EXPECT_EQ(convert("inline"), LEX_IDENTIFIER);
    feature(154, true);
    InitWords();
    EXPECT_EQ(convert("inline"), LEX_INLINE);
    feature(42, true);
    EXPECT_EQ(convert("and"), LEX_IDENTIFIER);
    InAsmStatment = true;
    EXPECT_EQ(convert("int"), LEX_IDENTIFIER);
    InAsmStatment = false;
}

TEST_F(Words, ConvertedLexems) {
    Lexem *name = new (QOR::IRI::AllocTTT) Lexem(LEX_IDENTIFIER, "value", 0, 1, 1);
    ConvertIdentifier(name);
    EXPECT_EQ(name->len, 0);
    EXPECT_EQ(lexemXId(name), QOR::IRI::find_in_hash("value", false));
    Lexem *word = new (QOR::IRI::AllocTTT) Lexem(LEX_IDENTIFIER, "and", 0, 1, 1);
    EXPECT_STREQ(lexemText(ConvertIdentifier(word)), "and");
}

TEST_F(Words, VaArgsOutsideMacros) {
    feature(151, true);
    EXPECT_EQ(convert("__VA_ARGS__"), LEX_IDENTIFIER);
    EXPECT_NE(host.take().find("error 1060"), std::string::npos);
}

TEST_F(Words, WordTables) {
    EXPECT_EQ(KeywordCpp("foo"), UNKNOWN_WORD);
    EXPECT_EQ(KeywordPragma("message"), 1);
    EXPECT_EQ(getAttrCode(nullptr, "noreturn"), 1);
    EXPECT_EQ(getAttrCode("gnu", "noreturn"), 0);
    EXPECT_EQ(getAttrCode(nullptr, "dsp"), 0);
}

TEST_F(Words, InternalNames) {
    InitNames();
    EXPECT_STREQ(NameLE->text, "operator <=");
    EXPECT_EQ(NameMain, QOR::IRI::find_in_hash("main", false));
    EXPECT_STREQ(NameArrayCtorIt->text, "_ArrayCtorIterator");
    EXPECT_NE(NameThis, QOR::IRI::find_in_hash("__this", false));
    EXPECT_EQ(NameFinal, nullptr);
    EXPECT_TRUE(isUnnamed(QOR::IRI::find_in_hash("UNNAMED_3", true)));
}

TEST_F(Words, FeedReportsIllegalCharacters) {
    source("a @ b\n");
    EXPECT_EQ(PrimaryLexem(false)->code, LEX_IDENTIFIER);
    EXPECT_EQ(lexemXId(PrimaryLexem(false)), QOR::IRI::find_in_hash("b", false));
    EXPECT_NE(host.take().find("error 0013"), std::string::npos);
    source("@\n");
    EXPECT_EQ(PrimaryLexem(true)->code, LEX_ILLEGAL);
}

TEST_F(Words, MicrosoftSplitComments) {
    auto names = []() {
        std::string out;
        for (Lexem *l = PrimaryLexem(false); l->code != LEX_EOF; l = PrimaryLexem(false))
            out += l->code == LEX_NEW_LINE ? std::string("|") : std::string(lexemText(l));
        return out;
    };
    source("a / / b c\nx / y / * z * / w\n");
    EXPECT_EQ(names(), "a//bc|x/y/*z*/w|");
    feature(62, true);
    source("a / / b c\nx / y / * z * / w\n");
    EXPECT_EQ(names(), "ax/yw|");
}

class Output : public Words {
protected:
    std::string preprocess(const std::string &text, bool keepComments) {
        std::string out = path + ".i";
        options.setDoCompile(false)
            .setDoPreprocess(false)
            .setKeepComments(keepComments)
            .setOutputFilename(out);
        setOptions(&options);
        source(text);
        EXPECT_TRUE(preprocessor_output.initialize(out.c_str()));
        EXPECT_EQ(PrimaryLexem(false)->code, LEX_EOF);
        std::ifstream in(out);
        std::string written{std::istreambuf_iterator<char>(in), {}};
        std::remove(out.c_str());
        return written;
    }
};

TEST_F(Output, WhiteSpaceAndComments) {
    EXPECT_EQ(preprocess("a   /* x */  b\n", false), "a b\n");
    EXPECT_EQ(preprocess("a   /* x */  b\n", true), "a/* x */ b\n");
    EXPECT_EQ(preprocess("x<%y%>\n", false), "x<%y%>\n");
}

TEST_F(Output, UnwritableFileIsAnError) {
    EXPECT_FALSE(preprocessor_output.initialize("/nonexistent-dir/out.i"));
    EXPECT_NE(host.take().find("error 0085"), std::string::npos);
    EXPECT_GT(ErrStatistics.errors, 0);
    Lexem a(LEX_IDENTIFIER, "a", 0, 1, 1);
    preprocessor_output.out(&a); // writes nothing, no crash
}

TEST_F(Output, FailedWriteIsAnError) {
    if (!preprocessor_output.initialize("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    Lexem a(LEX_IDENTIFIER, "a", 0, 1, 1);
    preprocessor_output.out(&a);
    preprocessor_output.terminate();
    EXPECT_NE(host.take().find("error 0085"), std::string::npos);
}

} // namespace

// The directive loop: conditional groups, skipping, #include, #line, #error and #warning, the
// end of files and the pass-through of #pragma.

#include "compiler/base/files/FileTable.h"
#include "compiler/front/preprocessor/tests/PreprocessorFixture.h"
#include "compiler/tree/FileNames.h"
#include "compiler/tree/TTT.h"

namespace {

using QOR::FEC::testing::FakeFatal;
using QOR::FEC::testing::PreprocessorTest;
using namespace QOR::FEC;

class Directives : public PreprocessorTest {};

TEST_F(Directives, ConditionalGroups) {
    EXPECT_EQ(run("#define A 1\n"
                  "#if A\na\n#elif 1/0\nb\n#else\nc\n#endif\n"
                  "#ifdef B\nd\n#elif A == 1\ne\n#endif\n"
                  "#ifndef B\nf\n#else\ng\n#endif\n"
                  "#\n"
                  "x A\n"),
              // A skipped group loses its line ends, the directive that ends it keeps its own.
              "\n\na\n\n\ne\n\n\nf\n\n\nx 1\n");
    EXPECT_EQ(diagnostics(), "");
}

TEST_F(Directives, SkippedGroupsAreSilentButForStructure) {
    run("#if 0\n#if 1\n#elif 2\n#else\n#else\n#elif 3\n#endif\n#unknown\n# 5\n#endif\n");
    EXPECT_EQ(diagnostics(), " 1006 1004 1008");
}

TEST_F(Directives, Errors) {
    struct Case {
        const char *source;
        const char *codes;
    } cases[] = {
        {"#else junk more\n#endif\n", " 1005 1023 1007"},
        {"#if 1\n#else\n#else\n#endif\n", " 1006"},
        {"#if 1\n#else x y\n#endif\n", " 1023"},
        {"#endif\n", " 1007"},
        {"#elif 1\n", " 1003 1023"},
        {"#foo\n", " 1000"},
        {"#5\n", " 1008"},
        {"#ifndef\nx\n#endif\n", " 1010"},
        {"#if 1\n", " 1002"},
        {"#line\n", " 1041"},
        {"#line \"f.c\"\n", " 1041"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.source);
        pp.reset();
        run(c.source);
        EXPECT_EQ(diagnostics(), c.codes);
    }
}

TEST_F(Directives, IncludeAndFileEnds) {
    scanner.headers["a.h"] = "#if 1\nin_a\n";
    scanner.headers["b.h"] = "in_b\n";
    EXPECT_EQ(run("#define H <a.h>\n#if 1\n#include H\n#include \"b.h\"\n#endif\nend\n"),
              "\n\n\n\nin_a\n\nin_b\n\nend\n");
    EXPECT_EQ(scanner.opened, (std::vector<std::string>{"1a.h", "2b.h"}));
    EXPECT_EQ(diagnostics(), " 1002");
    pp.reset();
    run("#include FOO\n");
    EXPECT_EQ(diagnostics(), " 1043 1023");
}

// Collects the line directives as text.
class LineOutput : public PreprocessorOutputBase {
public:
    void out(const Lexem *lexem) override {
        if (lexem->spaces)
            text += ' ';
        text += lexemText(lexem);
    }
    std::string text;
};

TEST_F(Directives, LineDirectivesOfTheOutput) {
    LineOutput output;
    scanner.headers["a.h"] = "in_a\n";
    scanner.line = 1;
    preprocessor().setOutput(&output, true, true);
    preprocessor().genStartLineDirective();
    run("#include \"a.h\"\n#line 7\n");
    EXPECT_EQ(output.text, "#line 1 \"\"\n#line 1 \"\"\n\n#line 2 \"\"#line 7");
}

TEST_F(Directives, LineSetsTheNextLineNumber) {
    run("#line 0x10 \"f.c\"\n");
    EXPECT_EQ(scanner.line, 15u);
    EXPECT_STREQ(QOR::IRI::getFileName(scanner.fileName), "f.c");
    // A name #line gives is never read, so nothing shows its lines later.
    EXPECT_FALSE((*QOR::IRI::TTT::get_ttt()->getFileNames())[scanner.fileName].wasRead());
    run("#define N 7\n#line N\n");
    EXPECT_EQ(scanner.line, 6u);
    run("#line 3 \"dir\\\\f.c\"\n"); // the name's escapes are resolved
    EXPECT_STREQ(QOR::IRI::getFileName(scanner.fileName), "dir\\f.c");
    EXPECT_EQ(diagnostics(), "");
    run("#line \"f.c\"\n#line\n#line 4 f.c\n#line 4 \"f.c\" x\n");
    EXPECT_EQ(diagnostics(), " 1041 1041 1041 1023");
}

TEST_F(Directives, ErrorEndsTheCompilationAndWarningGoesOn) {
    EXPECT_EQ(run("#warning  two words\nx\n"), "\nx\n");
    EXPECT_NE(host.take().find(" two words"), std::string::npos);
    EXPECT_THROW(run("#error " + std::string(5000, 'e') + "\n"), FakeFatal);
}

// Only preprocessing: #pragma lines and the _Pragma operator come out as #pragma lines.
TEST_F(Directives, PragmaPassesThrough) {
    Options given;
    given.setDoPreprocess(true);
    given.setDoCompile(false);
    setOptions(&given);
    define("FOO bar");
    EXPECT_EQ(run("#pragma once FOO\n"), "#pragma once bar\n");
    EXPECT_EQ(run("_Pragma(\"x\")\n"), "_Pragma(\"x\")\n"); // an identifier before C99
    feature(152, true);
    EXPECT_EQ(run("a _Pragma(\"x \\\"q\\\" \\\\ \\t\") b\n"), "a\n#pragma x \"q\" \\ \\t\nb\n");
    EXPECT_EQ(diagnostics(), "");
    // A lexem that does not fit is left where it is, the line end and the end of file too.
    EXPECT_EQ(run("_Pragma x\n_Pragma(1)\n_Pragma(\"a\"\n"), "x\n1)\n\n");
    EXPECT_EQ(diagnostics(), " 1058 1058 1058");
    Options defaults;
    setOptions(&defaults);
}

} // namespace

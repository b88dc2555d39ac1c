// #pragma when compiling: the pragma lexems left for the token layer with their operands, the
// pack stack and the packing, __library, and the reports of malformed pragmas.

#include "compiler/front/preprocessor/Pragma.h"
#include "compiler/front/lexer/Lexer.h"
#include "compiler/front/lexer/TreeString.h"
#include "compiler/front/preprocessor/tests/PreprocessorFixture.h"

namespace {

using namespace QOR::FEC;
using QOR::FEC::testing::PreprocessorTest;

// The front end's pragma hook: accepts and keeps every pragma unless told to refuse.
class PragmaHook : public FrontEndServices {
public:
    bool refuse = false;
    void handleOpenModule(const char *, int32_t) override {}
    void handleCloseModule() override {}
    bool handlePragma(const char *, bool &keep) override {
        keep = true;
        return !refuse;
    }
};

class Pragmas : public PreprocessorTest {
protected:
    // The base SetUp comes first because feature() and the tests rely on the tree it makes.
    // InitWords comes last so that the words are set up with feature 55 already on. AlStructValue
    // is in bits, so 8 means a packing of one byte.
    void SetUp() override {
        PreprocessorTest::SetUp();
        setOptions(&options);
        AlStructValue = 8;
        likeLibrary = false;
        feature(55, true); // the word pack
        InitWords();
    }
    // InitWords runs after the base has put the saved features back. Called earlier, it would
    // still run with feature 55 on.
    void TearDown() override {
        PreprocessorTest::TearDown();
        InitWords();
    }

    // The lexems of the text when compiling: a pragma lexem as [kind value], other lexems by
    // their spelling, line ends dropped.
    std::string lexems(const std::string &text) {
        // The preprocessor is kept between calls, so macros and the pack stack carry over to the
        // next text unless the test resets pp.
        scanner.open(text);
        std::string result;
        for (;;) {
            Lexem *lexem = preprocessor().preprocess();
            // The code is copied because it is still needed after the lexem has been deleted
            // below.
            const int32_t code = lexem->code;
            std::string piece;
            if (code == TOK_PRAGMA) {
                piece = "[" + std::to_string(lexem->len);
                if (lexem->id != nullptr)
                    piece +=
                        std::string(" ") + GetString(static_cast<const TreeString *>(lexem->id));
                piece += "]";
            } else if (code == LEX_STRING) {
                // The prefix tells a string from an identifier of the same spelling: "lib" gives
                // s:lib, while a bare lib gives lib.
                piece = std::string("s:") + lexemId(lexem);
            } else if (code != LEX_NEW_LINE && code != LEX_EOF) {
                piece = lexemText(lexem);
            }
            deleteLexem(lexem);
            if (code == LEX_EOF)
                return result;
            if (!piece.empty())
                result += (result.empty() ? "" : " ") + piece;
        }
    }

    // Lists the stack from the bottom up, with the values in bytes. The bottom entry has an empty
    // name and holds the packing outside every push.
    std::string packs() {
        std::string text;
        for (const auto &[name, value] : preprocessor().pragmaPackStack())
            text += "(" + name + "," + std::to_string(value) + ")";
        return text;
    }

    Options options;
    PragmaHook hook;
};

TEST_F(Pragmas, GenericPragmasKeepTheirTextWithoutMacroReplacement) {
    define("FOO bar");
    EXPECT_EQ(lexems("#pragma message(\"x\")\nint a;\n#pragma FOO  once\n"),
              "[19 message(\"x\")] int a ; [19 FOO once]");
    EXPECT_EQ(diagnostics(), "");
    hook.refuse = true;
    EXPECT_EQ(lexems("#pragma refused by the hook\nx\n"), "x");
    EXPECT_EQ(diagnostics(), " 1022");
}

TEST_F(Pragmas, UnknownAndWarningPragmas) {
    EXPECT_EQ(lexems("#pragma\n#pragma 5\ny\n"), "y");
    EXPECT_EQ(diagnostics(), " 1022 1022");
    feature(85, true);
    EXPECT_EQ(lexems("#pragma warning\n#pragma warning(disable: 1)\nz\n"), "z");
    EXPECT_EQ(diagnostics(), " 1023 1023");
    feature(85, false);
    EXPECT_EQ(lexems("#pragma warning(disable: 1)\n"), "[19 warning(disable: 1)]");
}

TEST_F(Pragmas, SyscallLeavesExactlyItsOperands) {
    struct Case {
        const char *pragma;
        const char *lexems;
    } cases[] = {
        {"syscall(dll, \"lib\", 12, stdcall)", "[4] s:lib 12"},
        {"syscall(dll, \"lib\", 12, stdcall, v)", "[5] s:lib 12 v"},
        {"syscall(dll, \"lib\", \"fn\", stdcall)", "[6] s:lib s:fn"},
        {"syscall(dll, \"lib\", \"fn\", stdcall, v)", "[7] s:lib s:fn v"},
        {"syscall(vm, \"name\")", "[8] s:name"},
        {"syscall(vm, \"name\", v)", "[9] s:name v"},
    };
    // The kind depends on the operands: dll with a number gives 4, dll with a second string 6, and
    // vm 8, and a trailing name adds one to each. The word junk shows that text after the closing
    // parenthesis is dropped without a report.
    for (const Case &c : cases) {
        pp.reset();
        EXPECT_EQ(lexems("#pragma " + std::string(c.pragma) + " junk\nint i;\n"),
                  std::string(c.lexems) + " int i ;")
            << c.pragma;
    }
    // Reports gather in the host until they are taken, so this one check covers all the cases
    // above.
    EXPECT_EQ(diagnostics(), "");
}

TEST_F(Pragmas, SyscallErrors) {
    struct Case {
        const char *pragma;
        const char *codes;
    } cases[] = {
        {"syscall", " 1022"},
        {"syscall(5)", " 1015"},
        {"syscall(far, \"x\")", " 1015"},
        {"syscall(dll \"x\")", " 1016"},
        {"syscall(vm, 5)", " 1017"},
        {"syscall(dll, \"x\", +, stdcall)", " 1018"},
        {"syscall(dll, \"x\", 1, 2)", " 1019"},
        {"syscall(dll, \"x\", 1, cdecl)", " 1020"},
        {"syscall(dll, \"x\", 1, stdcall, )", " 1021"},
        {"syscall(vm, \"x\" v)", " 1016"},
    };
    for (const Case &c : cases) {
        pp.reset();
        EXPECT_EQ(lexems("#pragma " + std::string(c.pragma) + "\nk\n"), "k") << c.pragma;
        EXPECT_EQ(diagnostics(), c.codes) << c.pragma;
    }
}

TEST_F(Pragmas, PackSetsThePackingAndRejectsOtherValues) {
    // The operand is in bytes and AlStructValue in bits, so pack(4) gives 32. The stray x is
    // ignored without a report.
    EXPECT_EQ(lexems("#pragma pack(4) x\ny\n"), "y");
    EXPECT_EQ(AlStructValue, 32);
    EXPECT_EQ(diagnostics(), "");
    for (const char *bad : {"pack(3)", "pack(32)", "pack(0)", "pack(show)", "pack 4", "pack(4"}) {
        lexems(std::string("#pragma ") + bad + "\n");
        EXPECT_EQ(AlStructValue, 32) << bad;
        EXPECT_EQ(diagnostics(), " 1022") << bad;
    }
    // Empty parentheses keep the current 32 bits and do not go back to the 8 set in SetUp.
    lexems("#pragma pack()\n");
    EXPECT_EQ(AlStructValue, 32);
}

// Each push adds an entry with the new packing, and a pop makes the entry below it current. In the
// third case the stack grows to (,2)(a,4)(b,8), and popping a removes b as well, leaving 2. A name
// that is not found clears everything down to the bottom entry, which itself is never popped.
TEST_F(Pragmas, PackStackRestoresThePackingTheUnitStartedWith) {
    struct Case {
        int32_t start; // the packing before the preprocessor is built, in bits
        const char *pragmas;
        int32_t packing; // bytes afterwards
        const char *stack;
    } cases[] = {
        // A balanced push and pop in a header leaves the packing as it was.
        {64, "pack(push, r, 2)\n#pragma pack(pop, r)", 8, "(,8)"},
        {8, "pack(push, r, 2)\n#pragma pack(pop, r)", 1, "(,1)"},
        {8, "pack(2)\n#pragma pack(push, a, 4)\n#pragma pack(push, b, 8)\n#pragma pack(pop, a)", 2,
         "(,2)"},
        {8, "pack(2)\n#pragma pack(push, a, 4)\n#pragma pack(pop, a)\n#pragma pack(pop, a)", 2,
         "(,2)"},
        {8, "pack(push, 4)\n#pragma pack(push, b, 8)\n#pragma pack(pop, nobody)", 1, "(,1)"},
        // Without a name, pop takes the top entry off; a number given with it is overridden.
        {8, "pack(push, 4)\n#pragma pack(push, 8)\n#pragma pack(pop, 16)", 4, "(,1)(,4)"},
        {8, "pack(pop)", 1, "(,1)"},
    };
    for (const Case &c : cases) {
        // The next preprocessor is built on first use, inside lexems(), and takes its bottom entry
        // from AlStructValue. The reset and the start value must therefore both come before that
        // call.
        pp.reset();
        AlStructValue = c.start;
        lexems("#pragma " + std::string(c.pragmas) + "\n");
        EXPECT_EQ(AlStructValue, c.packing * 8) << c.pragmas;
        EXPECT_EQ(packs(), c.stack) << c.pragmas;
    }
    EXPECT_EQ(diagnostics(), "");
}

TEST_F(Pragmas, LibraryAndDsp) {
    EXPECT_EQ(lexems("#pragma __library anything\nq\n"), "q");
    EXPECT_TRUE(likeLibrary);
    // Outside the multicore mode dsp is a pragma like any other.
    EXPECT_EQ(lexems("#pragma dsp(a,   b)\n"), "[19 dsp(a, b)]");
    tree->setNKernel(2);
    InitWords();
    EXPECT_EQ(lexems("#pragma dsp(a, b)\n#pragma dsp_root(c)\n"), "[21 a b] [22 c]");
    EXPECT_EQ(diagnostics(), "");
    EXPECT_EQ(lexems("#pragma dsp(a b)\n#pragma dsp()\n#pragma dsp(1)\n"), "");
    EXPECT_EQ(diagnostics(), " 1022 1022 1022");
}

TEST_F(Pragmas, PragmaOperatorWhenCompiling) {
    feature(152, true);
    EXPECT_EQ(lexems("a _Pragma(\"message(\\\"q\\\")\") b\n"), "a [19 message(\"q\")] b");
}

} // namespace

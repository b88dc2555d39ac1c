// Skipped groups over the real scanner: whole lines that can hold nothing but dropped lexems are
// taken at once. Every source here is preprocessed twice, once with that shortcut and once with
// the scanner refusing it, and both runs must hand out the same lexems at the same positions
// and report the same diagnostics at the same places.

#include "compiler/front/lexer/Lexan.h"
#include "compiler/front/lexer/tests/ScannerHost.h"
#include "compiler/front/preprocessor/tests/LexerRun.h"
#include "compiler/front/preprocessor/tests/PreprocessRun.h"
#include "testing/Scratch.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace QOR;
using namespace QOR::FEC;

// The lexer's services, with the line shortcut refused or counted.
class Scanner : public FEC::testing::ForwardingScanner {
public:
    bool refuse = false;
    int skipped = 0;

    bool skipPlainLine() override {
        if (refuse || !lexer.skipPlainLine())
            return false;
        ++skipped;
        return true;
    }
};

class Skipping : public ::testing::Test {
protected:
    // Every lexem as "spelling@line:col", a blank marked "_", then the diagnostics.
    std::string run(const std::string &source, bool refuse, int *skipped = nullptr) {
        kvtest::writeBytes(dir / "main.c", source);
        FEC::testing::ReportingHost host;
        Scanner scanner;
        scanner.refuse = refuse;
        std::string result;
        if (!FEC::testing::PreprocessFile(dir / "main.c", host, &scanner, [&](const Lexem *lexem) {
                result += std::string(lexem->spaces ? "_" : "") + lexemText(lexem) + "@" +
                          std::to_string(lexem->pos.line) + ":" + std::to_string(lexem->pos.col) +
                          " ";
            }))
            result += "fatal ";
        if (skipped != nullptr)
            *skipped = scanner.skipped;
        return result + "|" + host.shown;
    }

    kvtest::ScratchDir dir{"kvskip"};
    // The main source only: the sources here include nothing.
    FEC::testing::FileFrontEnd modules;
};

TEST_F(Skipping, PlainLinesGoAtOnceWithTheSameResult) {
    const std::string source = "#if 0\nint a = 1;\n  x y[2] * z;\n\n\t\n#else\nb __LINE__\n#endif\n"
                               "#ifdef NOTHING\nc d\n#endif\nafter __LINE__\n";
    int skipped = 0;
    EXPECT_EQ(run(source, false, &skipped), run(source, true));
    EXPECT_EQ(skipped, 5);
}

// Lines whose lexems are more than dropped text, each inside a skipped group: comments that
// hide or cross a directive, splices, form feeds, literals, digraphs, trigraphs, characters of
// the code page, universal character names, carriage returns, an end-of-file byte, a line too
// long and a group the file ends in.
TEST_F(Skipping, LinesWithMoreThanPlainTextAreScanned) {
    const char *sources[] = {
        "#if 0\na /* b\n#endif\n*/ c\n#else\nd\n#endif\ne __LINE__\n",
        "#if 0\na // x\n#endif\nb\n",
        "#if 0\na \f#endif\nb\n#endif\nc __LINE__\n",
        "#if 0\na \\\n#endif\nb\n#endif\nc __LINE__\n",
        "#if 0\nx \"#endif\n#endif\ny 'q\n#endif\nz\n",
        "#if 0\n  %:endif\nz\n",
        "#if 0\n?\?=endif\nw __LINE__\n",
        "#if 0\n\\uD800 x\n#endif\nv\n",
        "#if 0\r\nx\r\n  y \r z\r\n#endif\r\nz\n",
        "#if 0\na \x1a b\n#endif\nc\n",
        "#if 0\n\xe9t\xe9\n#endif\nd\n",
        "#if 0\nx\ny",
        "#if 0\nx\n",
        "#if 0\nR\"(\n#endif\n)\"\n#endif\nr\n",
    };
    for (const char *source : sources) {
        SCOPED_TRACE(source);
        EXPECT_EQ(run(source, false), run(source, true));
    }
    const std::string longLine = "#if 0\n" + std::string(70000, 'x') + "\n#endif\nl __LINE__\n";
    EXPECT_EQ(run(longLine, false), run(longLine, true));
}

} // namespace

// Source lines as comments, against what sed prints of the same files: the first position of a
// file, positions that never move back, an include and the return from it, a missing file, a
// name that needs escaping and an empty line; and the files that must not be shown: one named only
// by #line, a FIFO, and the over-long and CRLF lines that are cut and stripped.

#include "compiler/ici/SourceComments.h"
#include "compiler/base/files/FileTable.h"
#include "compiler/ici/tests/GraphFixture.h"
#include "testing/Scratch.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include <sys/stat.h>

namespace QOR::ICI::Testing {
namespace {

class SourceComments : public testing::Test {
protected:
    SourceComments() {
        write("main.c", "int g;\n"
                        "#include \"inc.h\"\n"
                        "int main() {\n"
                        "\n"
                        "    return g;\n"
                        "}\n"
                        "// the end\n");
        write("inc.h", "#pragma once\nint h1;\nint h2;\n");
        main = add("main.c", true);
        inc = add("inc.h", true);
        missing = add("missing.c", true);
    }

    std::string path(const std::string &name) const { return scratch.path() + "/" + name; }
    void write(const std::string &name, const std::string &text) const {
        std::ofstream(path(name), std::ios::binary) << text;
    }
    int add(const std::string &name, bool read) {
        int index = files.add(path(name));
        if (read)
            files[index].markRead();
        return index;
    }
    // The comments written when the position moves to the line of the file.
    std::string show(int file, int line) {
        std::ostringstream out;
        wanted = SrcPos{file, line};
        sourceOutput(out, state);
        return out.str();
    }
    // What sed prints of lines first to last, as comments.
    std::string sed(const std::string &name, int first, int last) {
        std::string command =
            "sed -n '" + std::to_string(first) + "," + std::to_string(last) + "p' " + path(name);
        FILE *pipe = popen(command.c_str(), "r");
        std::string shown, text;
        char buffer[4096];
        while (fgets(buffer, sizeof buffer, pipe) != nullptr)
            text += buffer;
        pclose(pipe);
        std::istringstream lines(text);
        std::string line;
        for (int n = first; std::getline(lines, line); ++n) {
            std::string number = std::to_string(n) + ":";
            shown += "//" + number + std::string(number.size() < 6 ? 6 - number.size() : 0, ' ') +
                     line + "\n";
        }
        return shown;
    }
    std::string header(const std::string &name) { return "//--- " + path(name) + "\n"; }

    kvtest::ScratchDir scratch{"kvcomments"};
    FTB::FileTable files;
    GraphFixture code;
    std::stack<SrcPos> stack;
    SrcPos current{-1, 0}, wanted{-1, 0};
    CommentsOutputState state{*code.unit.exprTable(), files, stack, current, wanted};
    int main = 0, inc = 0, missing = 0;
};

TEST_F(SourceComments, FirstPositionShowsTheFileFromItsFirstLine) {
    EXPECT_EQ(show(main, 3), "\n" + header("main.c") + "\n" + sed("main.c", 1, 3) + "\n");
    // The same line again, and an earlier one, write nothing; a later one the lines between.
    EXPECT_EQ(show(main, 3), "");
    EXPECT_EQ(show(main, 2), "");
    EXPECT_EQ(show(main, 5), "\n" + sed("main.c", 4, 5) + "\n");
    // The empty line 4 is the number and its padding alone.
    EXPECT_EQ(sed("main.c", 4, 4), "//4:    \n");
    // Past the end of the file: the rest, then nothing more.
    EXPECT_EQ(show(main, 40), "\n" + sed("main.c", 6, 7) + "\n");
    EXPECT_EQ(show(main, 41), "");
}

TEST_F(SourceComments, IncludedFileAndTheReturnFromIt) {
    EXPECT_EQ(show(main, 2), "\n" + header("main.c") + "\n" + sed("main.c", 1, 2) + "\n");
    EXPECT_EQ(show(inc, 2), "\n" + header("inc.h") + "\n" + sed("inc.h", 1, 2) + "\n");
    // Back in main.c: the rest of inc.h first, then main.c again after line 2.
    EXPECT_EQ(show(main, 5),
              "\n" + sed("inc.h", 3, 3) + header("main.c") + "\n" + sed("main.c", 3, 5) + "\n");
    EXPECT_TRUE(stack.empty());
}

// A name with a line end or a quote cannot start a line of its own in the text.
TEST_F(SourceComments, FileNamesAreEscaped) {
    const int odd = add("a\n//x'\"\\.c", true);
    EXPECT_EQ(show(odd, 1), "\n//--- " + scratch.path() + "/a\\012//x\\047\\042\\134.c\n" +
                                "//--- File not exist\n\n\n");
    EXPECT_EQ(escapedPath("/a b/c.c\t\x7f"), "/a b/c.c\\011\\177");
}

TEST_F(SourceComments, MissingFileIsAnnouncedOnce) {
    EXPECT_EQ(show(missing, 4), "\n" + header("missing.c") + "//--- File not exist\n\n\n");
    EXPECT_EQ(show(missing, 9), "");
}

TEST_F(SourceComments, FilesTheFrontEndDidNotReadAreNeverShown) {
    write("secret", "password\n");
    int secret = add("secret", false);
    ASSERT_EQ(mkfifo(path("fifo").c_str(), 0600), 0);
    int fifo = add("fifo", true);
    int directory = files.add(scratch.path());
    files[directory].markRead();
    for (int file : {secret, fifo, directory}) {
        std::string shown = show(file, 3);
        EXPECT_NE(shown.find("//--- File not exist\n"), std::string::npos) << shown;
        EXPECT_EQ(shown.find("password"), std::string::npos);
    }
}

TEST_F(SourceComments, CarriageReturnsGoAndLongLinesAreCut) {
    std::string longLine(kMaxShownLineLength + 100, 'x');
    write("crlf.c", "int a;\r\n\r\n" + longLine + "\r\nlast");
    int crlf = add("crlf.c", true);
    EXPECT_EQ(show(crlf, 9), "\n" + header("crlf.c") + "\n//1:    int a;\n//2:    \n//3:    " +
                                 std::string(kMaxShownLineLength, 'x') + "\n//4:    last\n\n");
}

TEST_F(SourceComments, OperationsLeadThePosition) {
    ExprTab &table = *code.unit.exprTable();
    code.at(code.start());
    Operation *first =
        (*code.generator.nop(table.installSourceLine(2, main, 1), 0))->firstOperation();
    Operation *bare = (*code.generator.nop(0, 0))->firstOperation();
    std::ostringstream out;
    srcOutput(out, first, &state);
    EXPECT_EQ(out.str(), "\n" + header("main.c") + "\n" + sed("main.c", 1, 2) + "\n");
    std::ostringstream none;
    srcOutput(none, bare, &state);
    EXPECT_EQ(none.str(), "");
    EXPECT_EQ(current.line, 2);
}

} // namespace
} // namespace QOR::ICI::Testing

// Tests of the include-file stack on a small directory tree built in a temporary directory.
//
// Every header holds one line naming where it lies, so a test reads which of several same-named
// headers a search opened.

#include "compiler/base/files/FileStack.h"
#include "testing/Scratch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

using QOR::FileStackForFE;
using QOR::FST::FileNotFoundException;
using QOR::FST::FileStack;
using QOR::FST::FileStackIS;
using QOR::FST::IncludeSearch;
using QOR::FTB::FileTable;
using FrontEndStack = FileStackForFE<FileStackIS>;

namespace fs = std::filesystem;

class FileStackTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Resolved, so that expected table entries match what the stack resolves.
        root_ = FileStack::makeAbsolutePath(scratch_.path());
        write("main/main.c", "main");
        for (const char *header : {"x.h", "z.h", "m.h", "sib.h"})
            write(std::string("main/") + header, "main");
        for (const char *header : {"ba.h", "bb.h", "ea.h", "eb.h"})
            write(std::string("main/") + header, std::string(header, 2));
        for (const char *header : {"x.h", "y.h", "sib.h"})
            write(std::string("user/") + header, "user");
        write("user/u.h", "u");
        write("user/a.h", "a");
        write("user/inner/deep.h", "deep");
        write("user/inner/sib.h", "inner");
        for (const char *header : {"x.h", "y.h", "z.h", "s.h", "sysonly.h"})
            write(std::string("sys/") + header, "sys");
        fs::create_symlink(path("main/main.c"), path("main/link.c"));
        fs::create_symlink(path("user"), path("dirlink"));
    }

    std::string path(const std::string &relative) const { return root_ + "/" + relative; }

    void write(const std::string &relative, const std::string &text) const {
        fs::create_directories(fs::path(path(relative)).parent_path());
        std::ofstream(path(relative)) << text << "\n";
    }

    // A stack on main/main.c whose user and system paths are user/ and sys/, each behind a
    // directory that does not exist.
    std::unique_ptr<FileStackIS> mainStack() {
        auto stack = std::make_unique<FileStackIS>(path("main/main.c"), table_);
        stack->setUserPaths(path("nowhere") + ";" + path("user"));
        stack->setSystemPaths(path("nowhere") + ";" + path("sys"));
        return stack;
    }

    kvtest::ScratchDir scratch_{"kvfiles"};
    std::string root_;
    FileTable table_;
};

// The line the top file holds.
std::string currentText(FileStack &stack) {
    std::string line;
    std::getline(stack.currentFile()->stream(), line);
    return line;
}

std::string currentPath(FileStack &stack) {
    return stack.fileTable()[stack.currentFile()->index()].fullPath();
}

// Reads every file the way the front end does: the top file to its end, then closes it, until
// the stack is empty.
std::vector<std::string> readToEnd(FileStack &stack) {
    std::vector<std::string> seen;
    while (stack.size() >= 0) {
        std::string line;
        if (std::getline(stack.currentFile()->stream(), line))
            seen.push_back(line);
        stack.decludeFile();
    }
    return seen;
}

TEST(FileStackPaths, SplitPathsCutsAtEverySemicolon) {
    struct Case {
        const char *list;
        std::vector<std::string> pieces;
    };
    const Case cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a;", {"a"}},
        {";", {""}},
        {";a", {"", "a"}},
        {"a;;b", {"a", "", "b"}},
        {"a;b;", {"a", "b"}},
        {";;", {"", ""}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FileStack::splitPaths(c.list), c.pieces) << '"' << c.list << '"';
}

TEST(FileStackPaths, AbsoluteMeansEmptyOrLeadingSlash) {
    EXPECT_TRUE(FileStack::isAbsolutePath(""));
    EXPECT_TRUE(FileStack::isAbsolutePath("/a"));
    EXPECT_FALSE(FileStack::isAbsolutePath("a/b"));
    EXPECT_FALSE(FileStack::isAbsolutePath("\\a"));
}

TEST_F(FileStackTest, MakeAbsolutePathResolvesOrLeavesUnchanged) {
    EXPECT_EQ(FileStack::makeAbsolutePath(path("main/../user/./x.h")), path("user/x.h"));
    EXPECT_EQ(FileStack::makeAbsolutePath(path("dirlink/u.h")), path("user/u.h"));
    EXPECT_EQ(FileStack::makeAbsolutePath(path("nowhere/x.h")), path("nowhere/x.h"));
    EXPECT_EQ(FileStack::makeAbsolutePath(""), "");
}

TEST_F(FileStackTest, MissingMainSourceThrowsWithTheNameAsGiven) {
    try {
        FileStackIS stack("no/such.c", table_);
        FAIL() << "opened a missing main source";
    } catch (const FileNotFoundException &error) {
        EXPECT_EQ(error.filepath(), "no/such.c");
        EXPECT_STREQ(error.what(), "File no/such.c not found");
    }
    EXPECT_EQ(table_.size(), 0u);
}

TEST_F(FileStackTest, OnlyRegularFilesOpen) {
    for (const std::string &notAFile : {path("main"), path("dirlink"), std::string("/dev/null")}) {
        EXPECT_THROW((FileStackIS{notAFile, table_}), FileNotFoundException) << notAFile;
        EXPECT_EQ(table_.size(), 0u) << notAFile;
    }

    // A link to a regular file opens, under its resolved path.
    FileStackIS stack(path("main/link.c"), table_);
    EXPECT_EQ(currentPath(stack), path("main/main.c"));
    EXPECT_EQ(stack.openFile(path("user")), nullptr);
    stack.setUserPaths(path("user"));
    EXPECT_THROW(stack.includeSystemFile("inner"), FileNotFoundException);
    // An empty name would otherwise open every searched directory itself.
    EXPECT_THROW(stack.includeUserFile(""), FileNotFoundException);
    EXPECT_EQ(stack.size(), 0);
    EXPECT_EQ(table_.size(), 1u);
}

TEST_F(FileStackTest, SizeAndPositionsFollowPushesAndPops) {
    FileStackIS stack(path("main/main.c"), table_);
    EXPECT_EQ(stack.size(), 0);
    EXPECT_EQ(stack.currentFile()->index(), 0);
    EXPECT_TRUE(stack.includeUserFile("x.h"));
    EXPECT_EQ(stack.size(), 1);
    QOR::FTB::SourcePos *pos = stack.currentFile()->pos();
    EXPECT_EQ(pos->file, 1);
    EXPECT_EQ(pos->line, -1);
    EXPECT_EQ(pos->col, -1);
    pos->line = 12;
    EXPECT_EQ(stack.currentFile()->pos()->line, 12);
    stack.decludeFile();
    EXPECT_EQ(stack.size(), 0);
    stack.decludeFile();
    EXPECT_EQ(stack.size(), -1);
    EXPECT_EQ(stack.currentFile(), nullptr);
    EXPECT_EQ(&stack.fileTable(), &table_);
}

TEST_F(FileStackTest, NextLineGivesEveryPhysicalLineAcrossTheBlocks) {
    // Lines that end just before, on and after the edges of the growing blocks, one longer than
    // the largest block, carriage returns and zero bytes kept, and a last line without a feed.
    std::vector<std::string> lines;
    for (size_t length : {0, 1, 4094, 4095, 4096, 8190, 8191, 70000, 3, 65535, 65536, 0, 2})
        lines.push_back(std::string(length, 'x'));
    lines[1] = "\r";
    lines[8] = std::string("a\0b", 3);
    std::string text;
    for (const std::string &line : lines)
        text += line + "\n";
    text += "last";
    std::ofstream(path("main/lines.c"), std::ios::binary) << text;

    FileStackIS stack(path("main/lines.c"), table_);
    QOR::FST::SourceFile *file = stack.currentFile();
    std::string_view line;
    bool plain;
    for (const std::string &expected : lines) {
        ASSERT_TRUE(file->nextLine(line, plain));
        EXPECT_EQ(line, expected);
        // Never plain when it is not.
        if (expected.find_first_of(std::string("\r\0", 2)) != std::string::npos) {
            EXPECT_FALSE(plain);
        }
    }
    EXPECT_FALSE(file->nextLine(line, plain));
    EXPECT_EQ(line, "last");
    EXPECT_FALSE(file->nextLine(line, plain));
    EXPECT_EQ(line, "");

    // A file that ends with its line feed ends with an empty line; an empty one at once.
    std::ofstream(path("main/fed.c"), std::ios::binary) << "a\n";
    std::ofstream(path("main/empty.c"), std::ios::binary);
    FileStackIS fed(path("main/fed.c"), table_);
    ASSERT_TRUE(fed.currentFile()->nextLine(line, plain));
    EXPECT_EQ(line, "a");
    EXPECT_TRUE(plain);
    EXPECT_FALSE(fed.currentFile()->nextLine(line, plain));
    EXPECT_EQ(line, "");
    FileStackIS empty(path("main/empty.c"), table_);
    EXPECT_FALSE(empty.currentFile()->nextLine(line, plain));
    EXPECT_EQ(line, "");
}

TEST_F(FileStackTest, SearchOrderOfQuotedAndAngledIncludes) {
    struct Case {
        const char *header;
        bool angled;
        bool userFirst;
        bool skipUser;
        bool skipSystem;
        const char *found; // null: not found
    };
    const Case cases[] = {
        // Quoted: main source directory, user paths, system paths.
        {"x.h", false, false, false, false, "main"},
        {"y.h", false, false, false, false, "user"},
        {"s.h", false, false, false, false, "sys"},
        {"y.h", false, false, true, false, "sys"},
        {"s.h", false, false, false, true, nullptr},
        {"m.h", false, false, true, true, "main"},
        {"none.h", false, false, false, false, nullptr},
        // Quoted with the user paths first.
        {"x.h", false, true, false, false, "user"},
        {"z.h", false, true, false, false, "main"},
        {"x.h", false, true, true, false, "main"},
        // Angled: user paths, then system paths; never the main source directory.
        {"x.h", true, false, false, false, "user"},
        {"x.h", true, true, false, false, "user"},
        {"z.h", true, false, false, false, "sys"},
        {"x.h", true, false, true, false, "sys"},
        {"y.h", true, false, false, true, "user"},
        {"m.h", true, false, false, false, nullptr},
        {"x.h", true, false, true, true, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.angled ? "<" : "\"") + c.header +
                     (c.userFirst ? " user-first" : "") + (c.skipUser ? " skip-user" : "") +
                     (c.skipSystem ? " skip-system" : ""));
        FileTable table;
        FileStackIS stack(path("main/main.c"), table);
        stack.setUserPaths(path("nowhere") + ";" + path("user"));
        stack.setSystemPaths(path("nowhere") + ";" + path("sys"));
        stack.setProcessUserPathsFirstFlag(c.userFirst);
        stack.setProcessUserPathsFlag(c.skipUser);
        stack.setProcessSystemPathsFlag(c.skipSystem);
        auto include = [&] {
            return c.angled ? stack.includeSystemFile(c.header) : stack.includeUserFile(c.header);
        };
        // Finding searches alike and opens nothing.
        const std::string found =
            c.angled ? stack.findSystemFile(c.header) : stack.findUserFile(c.header);
        EXPECT_EQ(stack.size(), 0);
        EXPECT_EQ(table.size(), 1u);
        if (!c.found) {
            EXPECT_EQ(found, "");
            try {
                include();
                ADD_FAILURE() << "found " << currentPath(stack);
            } catch (const FileNotFoundException &error) {
                EXPECT_EQ(error.filepath(), c.header);
            }
            EXPECT_EQ(stack.size(), 0);
            EXPECT_EQ(table.size(), 1u);
            continue;
        }
        EXPECT_TRUE(include());
        EXPECT_EQ(stack.size(), 1);
        EXPECT_EQ(currentText(stack), c.found);
        EXPECT_EQ(found, currentPath(stack));
    }
}

TEST_F(FileStackTest, IncludingFilesDirectoriesComeFirstAndLeaveOnClose) {
    auto stack = mainStack();
    stack->includeSystemFile("a.h");        // user/a.h
    stack->includeUserFile("inner/deep.h"); // below a.h's directory
    EXPECT_EQ(currentPath(*stack), path("user/inner/deep.h"));
    stack->includeUserFile("sib.h");
    EXPECT_EQ(currentText(*stack), "inner");
    stack->decludeFile();
    stack->decludeFile();
    stack->includeUserFile("sib.h");
    EXPECT_EQ(currentText(*stack), "user");
    stack->decludeFile();
    stack->decludeFile();
    stack->includeUserFile("sib.h");
    EXPECT_EQ(currentText(*stack), "main");
}

// A search that found a file is remembered for the run: found again from the same place, it gives
// the same file without a look at the file system, even where the tree changed since. Only an
// include of a remembered file that no longer opens searches again.
TEST_F(FileStackTest, FoundFilesAreRememberedForTheRun) {
    auto stack = mainStack();
    EXPECT_EQ(stack->findUserFile("y.h"), path("user/y.h"));
    stack->includeUserFile("y.h");
    stack->decludeFile();
    write("main/y.h", "new"); // a fresh quoted search would find this one first
    EXPECT_EQ(stack->findUserFile("y.h"), path("user/y.h"));
    stack->includeUserFile("y.h");
    EXPECT_EQ(currentText(*stack), "user");
    stack->decludeFile();

    fs::rename(path("user/y.h"), path("user/y.gone"));
    EXPECT_EQ(stack->findUserFile("y.h"), path("user/y.h"));
    // An angled include is another search.
    EXPECT_EQ(stack->findSystemFile("y.h"), path("sys/y.h"));
    stack->includeUserFile("y.h");
    EXPECT_EQ(currentText(*stack), "new");
    EXPECT_EQ(stack->findUserFile("y.h"), path("main/y.h"));
    stack->decludeFile();

    // From another including file's directory the same spelling is a search of its own.
    stack->includeSystemFile("a.h"); // user/a.h
    EXPECT_EQ(stack->findUserFile("sib.h"), path("user/sib.h"));
    stack->decludeFile();
    EXPECT_EQ(stack->findUserFile("sib.h"), path("main/sib.h"));
}

TEST_F(FileStackTest, ChangedListsAndFlagsForgetTheFilesFound) {
    struct Case {
        const char *change;
        const char *header;
        bool angled;
        void (*apply)(FileStackIS &, const std::string &root);
        const char *before, *after; // "" for not found
    };
    const Case cases[] = {
        {"user paths set", "x.h", true,
         [](FileStackIS &s, const std::string &root) { s.setUserPaths(root + "/sys"); }, "user",
         "sys"},
        {"user paths added", "y.h", true,
         [](FileStackIS &s, const std::string &root) {
             s.setUserPaths(root + "/nowhere");
             EXPECT_EQ(s.findSystemFile("y.h"), root + "/sys/y.h");
             s.addUserPaths(root + "/user");
         },
         "user", "user"},
        {"system paths set", "z.h", true,
         [](FileStackIS &s, const std::string &root) { s.setSystemPaths(root + "/nowhere"); },
         "sys", ""},
        {"user paths left out", "x.h", true,
         [](FileStackIS &s, const std::string &) { s.setProcessUserPathsFlag(true); }, "user",
         "sys"},
        {"system paths left out", "s.h", false,
         [](FileStackIS &s, const std::string &) { s.setProcessSystemPathsFlag(true); }, "sys", ""},
        {"user paths first", "x.h", false,
         [](FileStackIS &s, const std::string &) { s.setProcessUserPathsFirstFlag(true); }, "main",
         "user"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.change);
        auto stack = mainStack();
        auto find = [&] {
            const std::string found =
                c.angled ? stack->findSystemFile(c.header) : stack->findUserFile(c.header);
            if (found.empty())
                return std::string();
            return FileTable::splitPath(found.substr(root_.size() + 1)).first;
        };
        EXPECT_EQ(find(), c.before);
        c.apply(*stack, root_);
        EXPECT_EQ(find(), c.after);
    }
}

TEST_F(FileStackTest, BackslashesReadAsSlashes) {
    auto stack = mainStack();
    std::string userPaths = path("user");
    std::replace(userPaths.begin(), userPaths.end(), '/', '\\');
    stack->setUserPaths(userPaths + "\\");
    stack->includeSystemFile("inner\\deep.h");
    EXPECT_EQ(currentPath(*stack), path("user/inner/deep.h"));
    // The directory it was found in takes part in later quoted includes.
    stack->includeUserFile(".\\sib.h");
    EXPECT_EQ(currentText(*stack), "inner");
}

TEST_F(FileStackTest, EmptyPathPieceSearchesTheRoot) {
    const std::string belowRoot = path("sys/s.h").substr(1);
    for (const std::string &list : {";" + path("nowhere"), path("nowhere") + ";;" + path("x")}) {
        auto stack = mainStack();
        stack->setUserPaths(list);
        stack->setProcessSystemPathsFlag(true);
        EXPECT_TRUE(stack->includeSystemFile(belowRoot)) << list;
        EXPECT_EQ(currentPath(*stack), path("sys/s.h")) << list;
    }
    // A trailing ";" adds no empty piece.
    auto stack = mainStack();
    stack->setUserPaths(path("nowhere") + ";");
    stack->setProcessSystemPathsFlag(true);
    EXPECT_THROW(stack->includeSystemFile(belowRoot), FileNotFoundException);
}

TEST_F(FileStackTest, TableHoldsResolvedPathsAndAbsoluteNamesAsWritten) {
    auto stack = mainStack();
    EXPECT_EQ(table_[0].fullPath(), path("main/main.c"));

    stack->setUserPaths(path("main/../dirlink"));
    EXPECT_EQ(stack->findSystemFile("y.h"), path("user/y.h"));
    stack->includeSystemFile("y.h");
    EXPECT_EQ(currentPath(*stack), path("user/y.h"));
    int index = stack->currentFile()->index();
    stack->decludeFile();
    stack->setUserPaths(path("user"));
    stack->includeSystemFile("y.h");
    EXPECT_EQ(stack->currentFile()->index(), index);
    stack->decludeFile();

    // An absolute name opens as written; one that does not open is tried below each directory.
    EXPECT_EQ(stack->findUserFile(path("sys/./s.h")), path("sys/./s.h"));
    stack->includeUserFile(path("sys/./s.h"));
    EXPECT_EQ(currentPath(*stack), path("sys/./s.h"));
    stack->decludeFile();
    stack->includeSystemFile("/sysonly.h");
    EXPECT_EQ(currentPath(*stack), path("sys/sysonly.h"));
}

TEST_F(FileStackTest, PathListsAndFlagsStartEmptyAndFalse) {
    FileStackIS stack(path("main/main.c"), table_);
    EXPECT_EQ(stack.getUserPaths(), "");
    EXPECT_EQ(stack.getSystemPaths(), "");
    EXPECT_FALSE(stack.getProcessSystemPathsFlag());
    EXPECT_FALSE(stack.getProcessUserPathsFlag());
    EXPECT_FALSE(stack.getProcessUserPathsFirstFlag());
    stack.addUserPaths("a");
    stack.addUserPaths("b;c");
    EXPECT_EQ(stack.getUserPaths(), "a;b;c");
    stack.setUserPaths("d");
    EXPECT_EQ(stack.getUserPaths(), "d");
    stack.setProcessUserPathsFirstFlag(true);
    EXPECT_TRUE(stack.getProcessUserPathsFirstFlag());
}

TEST_F(FileStackTest, BeginAndEndListsFrameTheMainSource) {
    FrontEndStack stack(path("main/main.c"), table_, "ba.h;bb.h", "ea.h;eb.h");
    EXPECT_EQ(stack.size(), 1);
    EXPECT_EQ(currentPath(stack), path("main/ba.h"));
    // An include of a begin-list file closes without starting the next one.
    stack.includeUserFile("x.h");
    stack.decludeFile();
    EXPECT_EQ(currentPath(stack), path("main/ba.h"));

    EXPECT_EQ(readToEnd(stack), (std::vector<std::string>{"ba", "bb", "main", "ea", "eb"}));
    EXPECT_EQ(stack.size(), -1);
}

TEST_F(FileStackTest, BeginListSearchesWithTheSettingsGiven) {
    // Found only through the user paths: the settings must be in force for the first entry.
    FrontEndStack stack(path("main/main.c"), table_, "u.h", "",
                        IncludeSearch{path("user"), path("sys"), true});
    EXPECT_EQ(currentText(stack), "u");
    EXPECT_EQ(stack.getUserPaths(), path("user"));
    EXPECT_EQ(stack.getSystemPaths(), path("sys"));
    EXPECT_TRUE(stack.getProcessSystemPathsFlag());

    EXPECT_THROW((FrontEndStack{path("main/main.c"), table_, "s.h", "",
                                IncludeSearch{"", path("sys"), true}}),
                 FileNotFoundException);
    FrontEndStack system(path("main/main.c"), table_, "s.h", "", IncludeSearch{"", path("sys")});
    EXPECT_EQ(currentText(system), "sys");
}

TEST_F(FileStackTest, BeginListWithoutSettingsFindsLaterEntriesThroughTheSetters) {
    try {
        FrontEndStack stack(path("main/main.c"), table_, "u.h", "");
        FAIL() << "found u.h without user paths";
    } catch (const FileNotFoundException &error) {
        EXPECT_EQ(error.filepath(), "u.h");
    }
    FrontEndStack stack(path("main/main.c"), table_, "m.h;u.h", "");
    stack.setUserPaths(path("user"));
    EXPECT_EQ(currentText(stack), "main");
    stack.decludeFile();
    EXPECT_EQ(currentText(stack), "u");
}

TEST_F(FileStackTest, MissingEndListFileThrowsWhenTheMainSourceCloses) {
    FrontEndStack stack(path("main/main.c"), table_, "", "missing.h");
    EXPECT_EQ(stack.size(), 0);
    EXPECT_THROW(stack.decludeFile(), FileNotFoundException);
    EXPECT_EQ(stack.size(), -1);
}

// Only files the stack opened are marked read; a name entered otherwise (as #line enters one) is
// not, so nothing shows its lines later.
TEST_F(FileStackTest, OpenedFilesAreMarkedRead) {
    FileStackIS stack(path("main/main.c"), table_);
    int named = table_.add(path("user/u.h"));
    EXPECT_FALSE(table_[named].wasRead());
    EXPECT_TRUE(table_[stack.currentFile()->index()].wasRead());
    stack.setUserPaths(path("user"));
    stack.includeUserFile("a.h");
    EXPECT_TRUE(table_[stack.currentFile()->index()].wasRead());
    EXPECT_FALSE(table_[named].wasRead());
}

} // namespace

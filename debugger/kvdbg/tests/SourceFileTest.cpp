// Source files: reading and splitting texts, the list's lookups and its failures.
#include "debugger/kvdbg/SourceFiles.h"

#include "debugger/kvdbg/DebugErrors.h"
#include "testing/Scratch.h"

#include <gtest/gtest.h>

namespace {

// Checks how source texts are split into lines numbered from 1, and how the list of source files
// grows, finds entries and reports failed lookups. Each splitting case goes through a scratch
// file, and linesOf walks lineCount and getLine so that whole vectors can be compared. The list
// cases need no files on disk, because their paths serve as keys to look up.
std::vector<std::string> linesOf(DBG_SRCFILE &file) {
    std::vector<std::string> lines;
    for (uint32_t n = 1; n <= file.lineCount(); ++n)
        lines.push_back(file.getLine(n));
    return lines;
}

TEST(SourceFile, SplitsLines) {
    using Lines = std::vector<std::string>;
    struct Case {
        std::string text;
        Lines lines;
    } cases[] = {
        {"a\nb\n", {"a", "b"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nlast", {"a", "last"}},
        {"", {}},
        {"\n\n", {"", ""}},
        {"one\rtwo", {"one", "two"}},
        // A NUL byte is part of its line; the separator after it still counts.
        {std::string("x\0y\nz", 5), {"x", "z"}},
    };
    kvtest::ScratchDir dir("kvsrc");
    for (const Case &c : cases) {
        kvtest::writeBytes(dir / "t.c", c.text);
        DBG_SRCFILE file((dir / "t.c").c_str(), "t.c", 1);
        EXPECT_EQ(file.valid, 1);
        // The size counts raw bytes with the separators: "a\r\nb\r\n" gives two lines but a size
        // of 6.
        EXPECT_EQ(file.size, c.text.size());
        EXPECT_EQ(linesOf(file), c.lines) << c.text;
    }
    kvtest::writeBytes(dir / "t.c", "a\nb");
    DBG_SRCFILE file((dir / "t.c").c_str(), "t.c", 1);
    // Past the end and zero are different errors: the text has two lines, so 3 has no entry, while
    // 0 is outside the numbering altogether.
    EXPECT_THROW(file.getLine(3), DEBUG_NO_ENTRY);
    EXPECT_THROW(file.getLine(0), Dwarf_Error_Tab_Range);
    // With 0 as the last argument the file is found and measured, yet its lines are not available.
    DBG_SRCFILE unread((dir / "t.c").c_str(), "t.c", 0);
    EXPECT_EQ(unread.valid, 1);
    EXPECT_EQ(unread.size, 3u);
    EXPECT_THROW(unread.getLine(1), DEBUG_ERROR_UNDEFINED);
    // Constructing the object for an absent file does not throw; the failure shows in valid and in
    // each later access.
    DBG_SRCFILE missing((dir / "none.c").c_str(), "none.c", 1);
    EXPECT_EQ(missing.valid, 0);
    EXPECT_THROW(missing.getLine(1), DEBUG_ERROR_INVALID_FILE);
    EXPECT_THROW(missing.lineCount(), DEBUG_ERROR);
}

TEST(SourceFileList, LookupsAndGrowth) {
    DBG_SRCFILE_LIST list(1, 10);
    for (int i = 0; i < 25; ++i)
        EXPECT_EQ(list.add(("/d/f" + std::to_string(i)).c_str(), "own"), i);
    // Two doublings of the constructor's 10 give 20 and then 40, the first of these sizes that
    // holds 25 entries.
    EXPECT_EQ(list.capacity, 40);
    EXPECT_EQ(list.indexOfPath("/d/f17"), 17);
    EXPECT_THROW(list.indexOfPath("/d/F17"), DEBUG_NO_ENTRY);
    // The path alone makes a duplicate; a different name does not help.
    EXPECT_THROW(list.add("/d/f3", "x"), DEBUG_ERROR);
    EXPECT_THROW(list.get(25), DEBUG_NO_ENTRY);
    EXPECT_THROW(list.isValid(-1), DEBUG_NO_ENTRY);
    EXPECT_EQ(list.isValid(3), 0);
    EXPECT_STREQ(list.get(3)->path.get(), "/d/f3");

    DBG_SRCFILE_LIST names(1, 10);
    names.add("/a/x.c", "x.c");
    names.add("/b/y.c", "y.c");
    EXPECT_EQ(names.indexOfName("y.c"), 1);
    EXPECT_THROW(names.indexOfName("z.c"), DEBUG_NO_ENTRY);
    names.add("/c/x.c", "x.c");
    try {
        // The name belongs to entries 0 and 2, so no single index is right; the error gives the
        // later path first and does not own the two texts.
        names.indexOfName("x.c");
        FAIL();
    } catch (const DEBUG_ERROR_AMBIGUITY &error) {
        EXPECT_STREQ(error.firstText, "/c/x.c");
        EXPECT_STREQ(error.secondText, "/a/x.c");
        EXPECT_EQ(error.ownsTexts, 0);
    }
}

} // namespace

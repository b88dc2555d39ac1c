// Tests of the file table and the position records.

#include "compiler/base/files/FileTable.h"

#include <gtest/gtest.h>

#include <string>

using QOR::FTB::FileInfo;
using QOR::FTB::FileTable;
using QOR::FTB::SourcePos;
using QOR::FTB::SourcePosLight;

TEST(FileTable, AddGivesOneIndexPerExactPath) {
    FileTable table;
    EXPECT_EQ(table.size(), 0u);
    EXPECT_EQ(table.add("a.h"), 0);
    EXPECT_EQ(table.add("a.h"), 0);
    EXPECT_EQ(table.size(), 1u);
    EXPECT_EQ(table.add("b.h"), 1);
    // No normalisation: the same file under another spelling is another entry.
    EXPECT_EQ(table.add("./a.h"), 2);
    EXPECT_EQ(table.add("A.h"), 3);
    EXPECT_EQ(table.size(), 4u);
    EXPECT_EQ(table[2].fullPath(), "./a.h");
    const FileTable &constTable = table;
    EXPECT_STREQ(constTable[1].fullPathCStr(), "b.h");
}

TEST(FileTable, EntriesStayInPlaceWhileTheTableGrows) {
    FileTable table;
    table.add("m.c");
    const char *path = table[0].fullPathCStr();
    FileInfo *entry = &table[0];
    for (int i = 1; i <= 200; ++i)
        ASSERT_EQ(table.add(std::to_string(i) + ".h"), i);
    EXPECT_EQ(&table[0], entry);
    EXPECT_EQ(table[0].fullPathCStr(), path);
    EXPECT_STREQ(path, "m.c");
}

TEST(FileTable, FileInfoCopiesOwnTheirPath) {
    FileInfo original("dir/a.h");
    FileInfo copy(original);
    FileInfo assigned("x");
    assigned = original;
    original = FileInfo("other.h");
    EXPECT_EQ(copy.fullPath(), "dir/a.h");
    EXPECT_STREQ(assigned.fullPathCStr(), "dir/a.h");
    EXPECT_NE(copy.fullPathCStr(), assigned.fullPathCStr());
}

TEST(FileTable, SplitPathAtTheLastSlash) {
    struct Case {
        const char *path;
        const char *directory;
        const char *name;
    };
    const Case cases[] = {
        {"a\\b/c.h", "a/b", "c.h"}, {"c.h", "", "c.h"},           {"/c.h", "", "c.h"},
        {"dir/", "dir", ""},        {"\\\\srv\\x", "//srv", "x"}, {"", "", ""},
    };
    for (const Case &c : cases) {
        auto [directory, name] = FileTable::splitPath(c.path);
        EXPECT_EQ(directory, c.directory) << c.path;
        EXPECT_EQ(name, c.name) << c.path;
    }
}

TEST(SourcePos, ConvertsFieldByField) {
    SourcePos pos(3, -1, 7);
    SourcePosLight light = pos;
    EXPECT_EQ(light.file, 3);
    EXPECT_EQ(light.line, -1);
    EXPECT_EQ(light.col, 7);
    SourcePos back(SourcePosLight{-1, 2147483647, -1});
    EXPECT_EQ(back.file, -1);
    EXPECT_EQ(back.line, 2147483647);
    EXPECT_EQ(back.col, -1);
    SourcePos copy(pos);
    EXPECT_EQ(copy.file, 3);
    EXPECT_EQ(copy.line, -1);
    EXPECT_EQ(copy.col, 7);
}

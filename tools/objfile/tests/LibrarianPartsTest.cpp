// kvlib's parts: diagnostics, the output sink, response files and name splitting.
#include "tools/objfile/kvlib/Librarian.h"
#include "tools/objfile/tests/Fixture.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace objtest;

namespace {

// Gives the message as it is streamed, with its leading newline, severity and code. GetText, used
// beside it below, gives the body alone.
std::string Printed(const OUT_MESSAGE &message) {
    std::ostringstream out;
    out << message;
    return out.str();
}

// A header is an optional quoted source with its line in parentheses, then the severity, the
// prefix and the number. The number is padded to at least three digits but not cut: 7 gives
// LBR007, 1234 gives LBR1234.
TEST(Messages, HeadersAndBodies) {
    EXPECT_EQ(Printed(LE_REPLACE_FILE("a.elf")),
              "\nERROR LBR405: File \"a.elf\" is already in library.");
    EXPECT_EQ(Printed(LE_UNKNOWN_MODE(7)), "\nINTERNAL LBR801: Unknown working mode: 7.");
    EXPECT_EQ(Printed(LE_CANT_FIND_OUT_TIME("x")),
              "\nWARNING LBR001: Error when obtaining file \"x\" time, set current.");
    EXPECT_EQ(LE_CANT_READ_PARAMETER(1).GetText(), "Can't read parameter-command.");
    EXPECT_EQ(LE_CANT_READ_PARAMETER(2).GetText(), "Library name is not specified.");
    EXPECT_EQ(LE_CANT_READ_PARAMETER(5).GetText(), "Can't read parameter number 5.");
    EXPECT_EQ(LE_NAME_CONFLICT("f.elf", "main").GetText(),
              "Symbol \"main\" (file \"f.elf\") is already in library.");
    EXPECT_EQ(Printed(OUT_MESSAGE("src.c", 12, "ERROR", "LBR", 7)),
              "\n\"src.c\"(12): ERROR LBR007: ");
    EXPECT_EQ(Printed(OUT_MESSAGE("src.c", "WARNING", "LBR", 1234)),
              "\n\"src.c\": WARNING LBR1234: ");

    // No fixed buffer: a long name and a long library error come out whole.
    std::string name(3000, 'n');
    // The error text already contains the name, so the expected body carries it twice, over 6000
    // characters in all.
    ELF_ERROR error("Elf error - Could not open file ", name.c_str());
    EXPECT_EQ(LE_NOT_LIBRARY(name, error).GetText(),
              "File \"" + name + "\" is not a library (\"Elf error - Could not open file " + name +
                  "\").");
}

TEST(Output, PagingPausesAtTheTwentiethText) {
    std::ostringstream out;
    std::istringstream in("xy");
    LOCAL_OUT sink(out, in);
    sink.MoreOn();
    for (int i = 0; i < 19; ++i)
        sink << "t";
    sink << 'c' << 5 << LE_UNKNOWN_MODE(1); // these do not count
    EXPECT_EQ(out.str().find("More"), std::string::npos);
    // This is the twentieth text. The prompt follows it, and the pause takes exactly one
    // character: x is consumed and y is left.
    sink << "u";
    EXPECT_EQ(out.str().substr(out.str().size() - 12), "u\n - More -\r");
    EXPECT_EQ(in.get(), 'y');
    sink.Off();
    sink << "hidden";
    sink.On();
    sink.MoreOff();
    sink << "shown";
    EXPECT_EQ(out.str().substr(out.str().size() - 5), "shown");
}

TEST(Output, FileModeWritesTextsAsTheyAre) {
    TempDir dir;
    std::ostringstream console;
    {
        // The inner scope destroys the sink before the log is read back, so no output can still be
        // waiting in a buffer.
        LOCAL_OUT sink(console);
        sink.SetMode(2, (dir / "log.txt").c_str());
        sink << "a" << 'b' << 42 << LE_NO_LIBRARY("x.lib") << "";
        sink.SetMode(0);
        sink << "nowhere";
    }
    EXPECT_EQ(console.str(), "");
    EXPECT_EQ(ReadBytes(dir / "log.txt"), "ab42\nERROR LBR407: Library \"x.lib\" not found.");
}

TEST(Response, WordsAndSeparators) {
    TempDir dir;
    std::string words = "  first\tsecond\r\nna\xE9me " + std::string(300, 'w') + "\nlast";
    WriteBytes(dir / "r.txt", words);
    R_FILER reader;
    ASSERT_EQ(reader.Init(dir / "r.txt"), 1);
    std::vector<std::string> got;
    for (std::string w; reader.GetWord(w);)
        got.push_back(w);
    // Byte E9 separates words just as white space does. A word over 260 characters is handed out
    // in pieces, so 300 gives 260 and 40.
    EXPECT_EQ(got, (std::vector<std::string>{"first", "second", "na", "me", std::string(260, 'w'),
                                             std::string(40, 'w'), "last"}));
    // At the end of the file the word is emptied too, so a caller cannot mistake its old content
    // for a new word.
    std::string w = "x";
    EXPECT_EQ(reader.GetWord(w), 0);
    EXPECT_EQ(w, "");
    EXPECT_EQ(reader.Init(dir / "missing"), 0);
    EXPECT_EQ(reader.GetWord(w), 0);
}

TEST(Names, SplitAndMatch) {
    // The directory keeps its last separator, which may be either slash. The extension starts
    // after the last dot of the file name, so the dot in "dir.d/noext" does not count.
    struct Case {
        const char *path, *directory, *base, *extension;
    } cases[] = {
        {"", "", "", ""},
        {"a.elf", "", "a", "elf"},
        {"obj/A.ELF", "obj/", "A", "ELF"},
        {"c:\\lib\\x.y.z", "c:\\lib\\", "x.y", "z"},
        {"dir.d/noext", "dir.d/", "noext", ""},
        {"a/b\\c/d.", "a/b\\c/", "d", ""},
    };
    for (const Case &c : cases) {
        std::string directory, base, extension;
        SplitName(c.path, directory, base, extension);
        EXPECT_EQ(directory, c.directory) << c.path;
        EXPECT_EQ(base, c.base) << c.path;
        EXPECT_EQ(extension, c.extension) << c.path;
    }
    // With false the directory is left out of the comparison; with true it counts. Letter case and
    // extension matter either way.
    LIBRARIAN librarian;
    EXPECT_TRUE(librarian.Match("x.elf", "obj/x.elf", false));
    EXPECT_FALSE(librarian.Match("x.elf", "obj/x.elf", true));
    EXPECT_FALSE(librarian.Match("X.elf", "x.elf", false));
    EXPECT_FALSE(librarian.Match("x", "x.elf", false));
}

} // namespace

// Tests of the intermediate-code writers: each record form as exact text, the line buffer, and a
// write failure, which must end with an error and no file left.
#include "compiler/kvfront/driver/IcWriter.h"
#include "compiler/kvfront/driver/FileNames.h"
#include "compiler/kvfront/driver/MemPools.h"
#include "compiler/kvfront/driver/tests/AllocationCount.h"
#include "compiler/kvfront/driver/tests/CapturedOutput.h"
#include "testing/Process.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

using namespace kvfront;

// Points OutputFile at a temporary file for each test and reads back what was written.
class Writer : public testing::Test {
protected:
    // The message counters and the file table are global too: the tests below expect labels to
    // start at 1, ErrorCount to be 0 and the first registered file to be number 1.
    void SetUp() override {
        ResetWriter();
        ResetMessages();
        FreeFileNames();
        output = std::make_unique<kvfront::testing_output::CapturedOutput>();
    }
    void TearDown() override {
        // The capture goes first: its destructor points OutputFile back at stdout before it closes
        // the temporary file. The pools are released last, which also covers whatever the calls
        // before put into them.
        output.reset();
        ResetWriter();
        FreeFileNames();
        ReleasePools();
    }
    std::string written() { return output->take(); }
    std::unique_ptr<kvfront::testing_output::CapturedOutput> output;
};

TEST_F(Writer, DirectivesAndFunctionFrames) {
    PutLeadingRecords();
    PutDirective(2);
    // Setting the flag writes no record of its own.
    SetProfileFlag(1);
    // With the third argument true the name goes out first as a &24 record; for _f below it is
    // false and that record is missing. The 1 before the name in both &13 records therefore does
    // not follow this argument.
    PutFunctionHead(3, 7, true, "_main", 4, 32, 32);
    PutFrame(3, 96);
    // The end takes the same number as the head's second argument, 7: it becomes the &9 label
    // record in front of &14 and the closing bracket.
    PutFunctionEnd(7);
    PutFunctionHead(4, 8, false, "_f", 0, 0, 0);
    PutDirectiveNumber(1, 2);
    PutDirectiveValue(6, "-5");
    PutDirectiveText(10, "_table");
    PutDataObject(3, "_buf");
    PutSymbol(2, "_local");
    PutCase(12, -3);
    EXPECT_EQ(written(), "&18;\n&33;1;\n&2;\n"
                         "&24;_main\n&62;4;32;32;\n&13;3;7;1;_main\n"
                         "[3;96;t6;13;t\n&9;7;\n&14;\n];\n"
                         "&62;0;0;0;\n&13;4;8;1;_f\n"
                         "&1;2;\n&6;-5;\n&10;_table\n&17;3;_buf;\n&80;2;_local\n&21;12;-3;\n");
}

TEST_F(Writer, OperandRecords) {
    PutBinary(58, 4);
    PutUnary(13, 20);
    PutObjectOperand(1, 4, "_x");
    // Without a name the record ends with the type and a semicolon; with one, as for _arr, the
    // name follows and no semicolon closes the record.
    PutConstant(-2, 4, nullptr);
    PutConstant(3, 20, "_arr");
    PutFrameOperand(-4, 14, 4);
    // The four struct writers get the same three numbers; records 99 and 102 carry an extra 0 in
    // front of them.
    PutStructAssign(24, 96, 32);
    PutStructArgument(24, 96, 32);
    PutStructCall(24, 96, 32);
    PutStructCallNoArguments(24, 96, 32);
    // The first argument is written as one plain number: 5 * 64 + 3 comes out as 323.
    PutBitField(5 * 64 + 3, 4);
    PutFrameAddress(2, 14, 20);
    PutFloatConstant(7, "2.5");
    EXPECT_EQ(written(), "58;4;\n13;0;20;\n2;1;0;4;_x\n4;-2;0;4;\n4;3;0;20;_arr\n95;-4;14;4;\n"
                         "98;24;96;32;\n99;0;24;96;32;\n100;24;96;32;\n102;0;24;96;32;\n"
                         "103;323;4;\n112;2;14;20;\n119;0;0;7;2.5\n");
}

TEST_F(Writer, LineRecordsNameTheFileWhenTheTableHasIt) {
    RegisterFile("x.cpp");
    // Only file 1 is registered, so the place in file 4 gives a record with the line alone. The
    // third call repeats the name in full: the writer does not drop it for being the same as
    // before.
    SourcePlace named{1, 5}, unnamed{4, 6};
    PutLine(&named);
    PutLine(&unnamed);
    PutLine(&named);
    EXPECT_EQ(written(), ".5;x.cpp;\n.6;\n.5;x.cpp;\n");
}

// A file name from #line or a directory, or a name, may hold the records' separators: they are
// escaped, so each record stays one line with its fields.
TEST_F(Writer, TextFieldsNeverAddLinesOrFields) {
    // An escaped character becomes a backslash and three octal digits, so ; is \073 and a newline
    // \012. The fixed width matters where a digit follows: "_o;1" becomes _o\0731, which still
    // splits into \073 and 1. Inside the quoted field of a stab the semicolon stays as it is,
    // while quotes and backslashes are escaped.
    RegisterFile("dir;\"x\"\nnext.cpp");
    SourcePlace place{1, 3};
    PutLine(&place);
    PutSymbol(0, "_a;b\nc");
    PutDirectiveText(24, "_g\r");
    PutObjectOperand(0, 4, "_o;1");
    PutStab("C:\\src\\\"q\".cpp;t1", 100, 0, 2, "0");
    PutStabIndex("dir\n", 100, 0, 2, 0);
    std::string out = written();
    EXPECT_EQ(out, ".3;dir\\073\\042x\\042\\012next.cpp;\n&80;0;_a\\073b\\012c\n&24;_g\\015\n"
                   "2;0;0;4;_o\\0731\n&56;\"C:\\134src\\134\\042q\\042.cpp;t1\",100,0,2,0\n"
                   "&68;\".stab.index\",\"dir\\012\",100,0,2,0\n");
}

// Names are the writers' most frequent fields: one that needs no escaping costs no copy, so a
// record with a long name takes one allocation, its own text.
TEST_F(Writer, APlainNameIsWrittenWithoutACopy) {
    // 300 characters are too many for the buffer inside a std::string, so a copy of the name would
    // show up as an allocation. The count starts after the name is built and is read before
    // written(), which allocates text of its own.
    std::string name(300, 'n');
    testing_allocations::AllocationCount count;
    PutDirectiveText(10, name.c_str());
    EXPECT_EQ(1, count.taken());
    EXPECT_EQ("&10;" + name + "\n", written());
}

TEST_F(Writer, StringLiteralsAreEscapedOrWrittenByteByByte) {
    // The sizes include the closing NUL, which the text record leaves out: the four bytes of a"b
    // and its NUL give one &30 record. The last case has no NUL, so its x is written as the number
    // 120 in a &7 record. A run of 116 plain characters still fits one text record.
    struct Case {
        std::string bytes;
        std::string records;
    } cases[] = {
        {std::string("a\"b", 4), "&30;a\\\"b\n"},
        {std::string("'\\", 3), "&30;\\'\\\\\n"},
        {std::string("\xff\n\x7f", 4), "&30;\\377\\012\\177\n"},
        {std::string(116, 'p') + '\0', "&30;" + std::string(116, 'p') + "\n"},
        {std::string("x", 1), "&7;120;\n"},
    };
    for (const Case &c : cases) {
        PutStringData(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(written(), c.records);
    }
    // Escaped to 117 characters: every byte, the NUL included, as a signed value.
    std::string longer = std::string(115, 'p') + "\x80" + '\0';
    // Bytes are written as signed numbers: 0x80 comes out as -128 and each p as 112.
    PutStringData(longer.data(), longer.size());
    std::string expected;
    for (int i = 0; i < 115; ++i)
        expected += "&7;112;\n";
    EXPECT_EQ(written(), expected + "&7;-128;\n&7;0;\n");
    // The count is in elements, not bytes. Wide strings have no text form here: each element gets
    // its own &5 record, the closing zero included.
    int32_t wide[] = {65, -1, 0};
    PutWideStringData(wide, 3);
    EXPECT_EQ(written(), "&5;65;\n&5;-1;\n&5;0;\n");
}

TEST_F(Writer, RawTextIsOneRecordPerLine) {
    const char twoLines[] = "mov r1,r2\nnop";
    // sizeof counts the closing NUL, which must not reach the output. The last line needs no
    // newline to become a record, and a final newline, as in withNul below, does not add an empty
    // one. A NUL in the middle is dropped, so a and b join to "ab".
    PutRawText(twoLines, sizeof twoLines);
    EXPECT_EQ(written(), ");mov r1,r2\n);nop\n");
    const char withNul[] = "a\0b\n";
    PutRawText(withNul, sizeof withNul);
    EXPECT_EQ(written(), ");ab\n");
    // Empty text still gives one empty record, whether or not the size counts a NUL.
    PutRawText("", 1);
    PutRawText("", 0);
    EXPECT_EQ(written(), ");\n);\n");
}

TEST_F(Writer, StabsRecords) {
    PutStab("int:t1=r1;0;4294967295;", 128, 0, 0, "0");
    // An empty last argument leaves nothing after the final comma, but the comma stays.
    PutStabn(192, 0, 0, "");
    PutStabIndex("x.cpp", 100, 0, 2, 0);
    EXPECT_EQ(written(), "&56;\"int:t1=r1;0;4294967295;\",128,0,0,0\n&58;192,0,0,\n"
                         "&68;\".stab.index\",\"x.cpp\",100,0,2,0\n");
}

TEST_F(Writer, LabelsAreNumberedFromOneOverTheRun) {
    // A null label asks for a new one, while the second call with first writes number 1 again
    // without using up another. Names draw on the same counter, so the null name below becomes L2.
    Label *first = PutLabelNumber(nullptr);
    EXPECT_EQ(LabelNumber(first), 1);
    const char *name = PutLabelName(nullptr);
    EXPECT_STREQ(name, "L2");
    PutLabelName("_s");
    PutLabelNumber(first);
    EXPECT_EQ(written(), "&9;1;\n&10;L2\n&10;_s\n&9;1;\n");
    // The new label and the new name belong to the caller, which gives each back through its own
    // function.
    FreeLabel(first);
    FreeString(const_cast<char *>(name));
}

TEST_F(Writer, BufferedLinesJoinInOrderAndTheBufferGrows) {
    // An empty buffer gives null and not an empty string.
    EXPECT_EQ(FlushLines(), nullptr);
    RegisterFile("a.cpp");
    SourcePlace place{1, 2};
    PutLineB(&place);
    PutDirectiveB(25);
    PutAlignB(1);
    PutWordB("L3");
    PutCaseB(4, 9);
    PutLabelDef("L5");
    PutLabelRecord(6);
    PutFrameB(1, 64);
    PutStabs("s", 36, 0, 1, "_f");
    PutStabnB(68, 0, 3, "L7");
    PutStabIndexB("f", 36, 0, 0, 0);
    PutBinaryB(6, 4);
    // An assignment is buffered as 58;4;, the same record that PutBinary(58, 4) writes directly.
    PutAssignB(4);
    PutReturnValueB(4);
    PutObjectOperandB(0, 4, "_g");
    PutConstantB(1, 4, nullptr);
    PutFrameOperandB(2, 14, 4);
    PutFrameAddressB(3, 14, 20);
    char *text = FlushLines();
    EXPECT_STREQ(text, ".2;a.cpp;\n&25;\n&1;1;\n&6;L3;\n&21;4;9;\n&10;L5\n&9;6;\n[1;64;t6;13;t\n"
                       "&56;\"s\",36,0,1,_f\n&58;68,0,3,L7\n&68;\".stab.index\",\"f\",36,0,0,0\n"
                       "6;4;\n58;4;\n120;0;4;\n2;0;0;4;_g\n4;1;0;4;\n95;2;14;4;\n112;3;14;20;\n");
    // FlushLines hands the text over to the caller and leaves the buffer empty, so the line count
    // below starts again from 0.
    FreeString(text);
    EXPECT_EQ(BufferedLineCount(), 0u);

    // More lines, and longer ones, than the old fixed buffer held.
    std::string longName(5000, 'q');
    // 12000 label records and the one long name make the 12001 lines counted below.
    for (int i = 0; i < 12000; ++i)
        PutLabelRecord(i);
    PutLabelDef(longName.c_str());
    EXPECT_EQ(BufferedLineCount(), 12001u);
    WriteBufferedLines();
    std::string out = written();
    EXPECT_EQ(out.substr(0, 12), "&9;0;\n&9;1;\n");
    // The last line is 5005 characters long: four for "&10;", 5000 for the name and one for the
    // newline.
    EXPECT_EQ(out.substr(out.size() - 5005), "&10;" + longName + "\n");
    EXPECT_EQ(ErrorCount, 0);
}

// Runs the writing in a child whose files may not grow past a few kilobytes, as on a full disk.
TEST(WriterFailure, AFailedWriteIsAnErrorAndTheFileIsRemoved) {
    // The process number in the name keeps test processes that run at the same time out of each
    // other's directory.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("kvfront_write_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::string path = (dir / "out.ic").string();
    // The result becomes the child's exit status and tells the failures apart: 10 means the file
    // could not be opened, 11 that closing reported success, 12 that the error count did not rise
    // by exactly one.
    const auto writeTooMuch = [&] {
        // The child inherits what earlier tests of this process counted.
        const int errorsBefore = ErrorCount;
        if (!OpenOutputFile(path.c_str()))
            return 10;
        // The shortest record, "&9;0;", takes six bytes with its newline, so 20000 of them need at
        // least 120000 bytes against the limit of 4096.
        for (int i = 0; i < 20000; ++i)
            PutLabelRecord(i);
        WriteBufferedLines();
        bool closed = CloseOutputFile();
        std::fflush(stdout);
        return closed ? 11 : ErrorCount == errorsBefore + 1 ? 0 : 12;
    };
    EXPECT_EQ(kvtest::exitStatusUnderFileSizeLimit(4096, writeTooMuch), 0);
    // The parent looks only after the child has ended, so the child must have removed the partial
    // file itself.
    EXPECT_FALSE(std::filesystem::exists(path));
    std::filesystem::remove_all(dir);
}

} // namespace

// The reader and translator of the intermediate code on damaged input: each truncated or
// malformed record gives an IcError at its line, and the installed kvgen then exits with 1, names
// the file and the line, and writes no output file.

#include "outside/kvgen/IcReader.h"
#include "testing/Scratch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/wait.h>

namespace {

using kvgen::IcError;

// A function whose body is the text given, after the leading records.
std::string inFunction(const std::string &body) {
    return "&18;\n&33;1;\n&2;\n&24;__main\n&62;4;32;32;\n&13;1;1;0;__main\n[1;32;t6;13;t\n" + body +
           "&9;1;\n&14;\n];\n";
}

struct BadInput {
    const char *what;
    std::string text;
    // Lines count from 1. When the text stops inside an operand tree, the line is the one after
    // the last record: five records ending in "95;0;14;4;" give 6. A record without its newline is
    // reported at its own line.
    int line;
    // A part of the exception's text, matched as a substring.
    const char *message;
};

const BadInput kBadInputs[] = {
    {"a last line without its newline", "&18;\n&33;1;\n&3", 3, "ends inside a record"},
    {"a tree cut off after its operator", "&18;\n&33;1;\n&2;\n58;4;\n95;0;14;4;\n", 6,
     "ends inside an operand tree"},
    {"a directive in place of an operand", inFunction("120;0;4;\n&25;\n"), 9,
     "operand record expected"},
    {"an operator code no record has", inFunction("57;4;\n"), 8, "unknown operator code 57"},
    {"a binary record with a field too many", inFunction("6;4;4;\n4;1;0;4;\n4;1;0;4;\n"), 8,
     "malformed addition record"},
    {"a number that is none", inFunction("120;0;4;\n95;x;14;4;\n&25;\n"), 9, "bad offset 'x'"},
    {"a frame record without its fixed text", "&18;\n&33;1;\n&2;\n&13;1;1;0;_f\n[1;32;t6;13\n", 5,
     "malformed frame record"},
    {"a record of no kind", "&18;\n&33;1;\n?what\n", 3, "unknown record"},
    {"a directive without its ';'", "&18;\n&33;1;\n&2\n", 3, "malformed directive"},
};

class IcReaderBadInput : public ::testing::TestWithParam<BadInput> {};

// Only IcError is caught, so an exception of another type also fails the case.
TEST_P(IcReaderBadInput, FailsAtTheRecordsLine) {
    const BadInput &c = GetParam();
    try {
        kvgen::readIc(c.text);
        // Reached only when readIc accepts the text; FAIL returns from the test at once.
        FAIL() << c.what << ": no error";
    } catch (const IcError &e) {
        EXPECT_EQ(e.line(), c.line) << c.what;
        EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
            << c.what << ": " << e.what();
    }
}

// No name generator is given, so gtest names the cases by their index in the table; the `what`
// text in a failure message tells which row it was.
INSTANTIATE_TEST_SUITE_P(Table, IcReaderBadInput, ::testing::ValuesIn(kBadInputs));

TEST(IcReader, JoinsOperandRecordsIntoTreesInPrefixOrder) {
    // a = b + 1 with int globals, as kvfront writes it.
    auto items = kvgen::readIc("58;4;\n2;0;0;4;_a\n6;4;\n2;0;0;4;_b\n4;1;0;4;\n&25;\n");
    // Fatal, because the lines below index the items and dereference the tree.
    ASSERT_EQ(items.size(), 2u);
    const kvgen::IcNode &root = *items[0].tree;
    EXPECT_EQ(root.op, 58);
    ASSERT_EQ(root.kids.size(), 2u);
    EXPECT_EQ(root.kids[0]->name, "_a");
    EXPECT_EQ(root.kids[1]->op, 6);
    EXPECT_EQ(root.kids[1]->kids[1]->value, 1);
    EXPECT_EQ(root.kids[1]->kids[1]->line, 5);
    EXPECT_EQ(items[1].code, 25);
}

TEST(IcReader, UndoesTheWritersEscapes) {
    // The input holds backslash sequences as characters, and the octal \012 and \377 become single
    // bytes, leaving six characters: a, quote, b, newline, 0xff and backslash. The number further
    // down exceeds the largest signed 64-bit value, 9223372036854775807, so it is compared as
    // uint64_t.
    EXPECT_EQ(kvgen::icUnescape("a\\\"b\\012\\377\\\\"), std::string("a\"b\n\xff\\"));
    // An unsigned 64-bit value keeps its bits.
    EXPECT_EQ(uint64_t(kvgen::icNumber("18000000000000000000", 1, "value")),
              18000000000000000000ull);
}

// Runs the installed kvgen on the text: its status, with its messages in `messages`.
int runKvgen(const kvtest::ScratchDir &dir, const std::string &text, std::string &messages) {
    const char *kit = std::getenv("KORVANE");
    // The callers require status 1, so an unset KORVANE fails their tests rather than skipping
    // them.
    if (kit == nullptr)
        return -1;
    kvtest::writeBytes(dir / "p.ic", text);
    // The shell creates err for the redirection before kvgen starts, so the file exists even when
    // nothing is printed.
    const std::string command = "'" + std::string(kit) + "/bin/kvgen' -q '" + (dir / "p.ic") +
                                "' -o'" + (dir / "p.asm") + "' 2>'" + (dir / "err") + "'";
    const int raw = std::system(command.c_str());
    messages = kvtest::readBytes(dir / "err");
    // The result of system() is a wait status, not an exit code. Anything but a normal exit gives
    // -1, so a crash cannot pass for the expected status 1.
    return raw != -1 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// Unlike BadInput there is no line field: the expected line is part of the message, as in "p.ic:5:
// error:".
struct Refused {
    const char *what;
    std::string text;
    const char *message;
};

// Faults the translation finds: each names its line, and no output is written.
const Refused kRefused[] = {
    {"a tree cut off", "&18;\n&33;1;\n&2;\n58;4;\n", "p.ic:5: error: the file ends inside"},
    {"a jump to a label the function never defines", inFunction("&11;7;\n"),
     "p.ic:8: error: label L7 is never defined"},
    {"a label defined twice", inFunction("&9;3;\n&9;3;\n"),
     "p.ic:9: error: label L3 defined twice"},
    {"a frame slot in the link words", inFunction("120;0;4;\n95;-2;14;4;\n&25;\n"),
     "p.ic:9: error: frame slot -2 lies in the call's link words"},
    {"a slot of another register", inFunction("120;0;4;\n95;0;3;4;\n&25;\n"),
     "p.ic:9: error: frame slot of register 3"},
    {"an operand type kvfront never writes", inFunction("120;0;4;\n95;0;14;9;\n&25;\n"),
     "p.ic:9: error: unknown operand type 9"},
    {"a function without its end", "&18;\n&33;1;\n&2;\n&13;1;1;0;_f\n[1;32;t6;13;t\n",
     "p.ic:4: error: function _f has no end record"},
    {"a switch table without a switch value", inFunction("&19;0;\n&22;\n"),
     "p.ic:8: error: switch table without a switch value"},
    {"initialised data in the uninitialised section", "&18;\n&33;1;\n&4;\n&10;_x\n&6;1;\n",
     "p.ic:5: error: initialised data in the uninitialised section"},
    {"a format kvgen does not read", "&18;\n&33;2;\n", "p.ic:2: error: intermediate-code format 2"},
    {"no leading records", "&2;\n", "p.ic:1: error: the leading record &18; is missing"},
};

class KvgenRefuses : public ::testing::TestWithParam<Refused> {};

TEST_P(KvgenRefuses, WithTheLineAndStatusOneAndNoOutput) {
    const Refused &c = GetParam();
    kvtest::ScratchDir dir("kvgen");
    std::string messages;
    ASSERT_EQ(runKvgen(dir, c.text, messages), 1) << c.what << ": " << messages;
    EXPECT_NE(messages.find(c.message), std::string::npos) << c.what << ": " << messages;
    // The comparison is exact and in order: the input and the captured messages are there, and a
    // p.asm, even an empty one, would fail it.
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"err", "p.ic"})) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Table, KvgenRefuses, ::testing::ValuesIn(kRefused));

TEST(Kvgen, RefusesABadCommandLineWithoutWriting) {
    const char *kit = std::getenv("KORVANE");
    ASSERT_NE(kit, nullptr);
    kvtest::ScratchDir dir("kvgen");
    const std::string tool = "'" + std::string(kit) + "/bin/kvgen'";
    // The cases are no arguments, an input that does not exist, the option -z, and no -o. The
    // first element is spelled as std::string so that the whole list deduces to one type.
    for (const std::string &arguments :
         {std::string(""), "-q '" + (dir / "none.ic") + "' -o'" + (dir / "p.asm") + "'",
          "-z '" + (dir / "p.ic") + "' -o'" + (dir / "p.asm") + "'", "'" + (dir / "p.ic") + "'"}) {
        const int raw = std::system((tool + " " + arguments + " 2>/dev/null").c_str());
        EXPECT_TRUE(raw != -1 && WIFEXITED(raw) && WEXITSTATUS(raw) == 1) << arguments;
    }
    // The test puts nothing in the directory itself and sends stderr to /dev/null, so any entry
    // would have come from kvgen.
    EXPECT_TRUE(dir.entries().empty());
}

} // namespace

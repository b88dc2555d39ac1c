// The assembly text of whole units: the head and banners, external references, declarations,
// data sections with every kind of initial value and their runs, section names, the code of a
// function with its instruction joins, static constructors, and a write that fails.

#include "compiler/base/kernel/Unavailable.h"
#include "compiler/chip/tests/WriterFixture.h"
#include "testing/Scratch.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>

#include <sys/resource.h>

namespace QOR::ICI::KV::Testing {

// Checks the assembly writer by building small compilation units and comparing the text it
// produces. Most tests add variables, functions and blocks to the fixture's unit and then call
// written(); the others make a writer of their own to use a fresh unit, see the return value or
// catch an exception. The chunk pool and the arena are function-local statics on the heap that are
// never deleted, so whatever is built in them stays valid until the process ends and is shared by
// all tests.
MMF::ChunkPool &writerChunks() {
    static MMF::LinuxMemoryPool *heap = new MMF::LinuxMemoryPool();
    static MMF::ChunkPool *chunks = new MMF::ChunkPool(*heap, true, 4096);
    return *chunks;
}

// Calling writerChunks() inside the initialiser makes the pool exist before the arena that draws
// on it, whichever of the two functions a test reaches first.
MMF::Arena &WriterFixture::writerArena() {
    static MMF::Arena *arena = new MMF::Arena(writerChunks());
    return *arena;
}

namespace {

// The three banners are written even when nothing stands under them.
const std::string kEmptyUnit = "\n\t// External references.\n"
                               "\n\t// Function declaration.\n"
                               "\n\t// Data declaration.\n"
                               "\n";
const std::string kTextPair = "\nbegin \".text\"\n\nend \".text\";\n";

class ChipWriter : public WriterFixture, public ::testing::Test {
protected:
    // The data section lines of the unit's only variable.
    std::string section() {
        const std::string text = written();
        const std::size_t from = text.find("\t// Data declaration.\n");
        const std::size_t start = text.find("\n\n", from) + 2;
        return text.substr(start, text.find(kTextPair) - start);
    }
};

TEST_F(ChipWriter, EmptyUnitHasTheHeadBannersAndTextPair) {
    EXPECT_EQ(written(), kEmptyUnit + kTextPair);
}

TEST_F(ChipWriter, UninitialisedArrayIsDeclaredAndReserved) {
    // The number is the array length. It prints as word[10], whereas 0 stands for a scalar and
    // prints as word without brackets, as for _g in the next test.
    global("_x", vbGlobal, 10);
    EXPECT_EQ(written(), "\n\t// External references.\n"
                         "\n\t// Function declaration.\n"
                         "\n\t// Data declaration.\n"
                         "extern _x : word[10];\n"
                         "\n"
                         "nobits \".bss\"\n"
                         "\tglobal _x : word[10];\n"
                         "end \".bss\";\n" +
                             kTextPair);
}

TEST_F(ChipWriter, DeclarationsByBinding) {
    // An initial value puts _g into a data section, while variables without one go to nobits. The
    // weak _w is declared extern but defined as weak, and the static _s is local in both places.
    // The common _c has a declaration and no section, and the temporary appears in neither.
    // Neighbours with the same section name are not merged: _s and _w each open their own .bss.
    global("_g", vbGlobal, 0, {number("1", typeInt)});
    global("_s", vbStatic, 2);
    global("_w", vbWeak, 1);
    global("_c", vbCommon, 4);
    global("L1__temporary__", vbTemporary, 1);
    const std::string text = written();
    EXPECT_NE(text.find("\t// Data declaration.\n"
                        "extern _g : word;\nlocal _s : word[2];\nextern _w : word[1];\n"
                        "common _c : word[4];\n\n"
                        "data \".data\"\n\tglobal _g : word = (1);\nend \".data\";\n"
                        "nobits \".bss\"\n\tlocal _s : word[2];\nend \".bss\";\n"
                        "nobits \".bss\"\n\tweak _w : word[1];\nend \".bss\";\n" +
                        kTextPair),
              std::string::npos)
        << text;
}

TEST_F(ChipWriter, DataReferencesThatAreVariablesAreNotExtern) {
    global("_mine", vbGlobal, 1);
    // _mine is a variable of this unit and gets its extern line among the data declarations, so it
    // must not be listed here too. The true flag of _f\x marks a function, which is declared as a
    // label, and the backslash in its name is written as a dot.
    unit.addExternRefs(ExternalReference("_mine", false, 0));
    unit.addExternRefs(ExternalReference("_theirs", false, 0));
    unit.addExternRefs(ExternalReference("_f\\x", true, 0));
    const std::string text = written();
    EXPECT_NE(text.find("\t// External references.\nextern _theirs : word;\n"
                        "extern _f.x : label;\n\n"),
              std::string::npos)
        << text;
}

TEST_F(ChipWriter, InitialValues) {
    const Type uInt = 2, tLong = 3, tLongLong = 5, tULongLong = 6, tFloat = 7, tDouble = 8,
               tPointer = 10;
    struct Case {
        std::vector<InitElement> values;
        const char *text;
    };
    // Equal neighbouring numbers become "value dup count", so three zeros give 0 dup 3; strings
    // and references are not joined. Two-word values are written low word first: 4294967296 is 0
    // in the low word and 1 in the high one. Floating values are written as the integer with the
    // same bits: -2.5f is 0xC0200000, which read as a signed word is -1071644672, and the high
    // word of the double 1.0 is 0x3FF00000, or 1072693248. In strings a quote or a backslash is
    // doubled and unprintable bytes become three octal digits.
    const Case cases[] = {
        {{number("0", typeInt), number("0", typeInt), number("0", typeInt), number("5", typeInt)},
         "(0 dup 3, 5)"},
        {{number("-1", tLongLong)}, "(4294967295, 4294967295)"},
        {{number("18446744073709551615", tULongLong)}, "(4294967295, 4294967295)"},
        {{number("-9223372036854775808", tLongLong)}, "(0, 2147483648)"},
        {{number("4294967296", tLong)}, "(0, 1)"},
        {{number("1.0", tFloat)}, "(1065353216)"},
        {{number("-2.5", tFloat)}, "(-1071644672)"},
        {{number("1.0", tDouble)}, "(0, 1072693248)"},
        {{number("-1", uInt), number("-1", typeInt), number("7", tPointer)}, "(4294967295, -1, 7)"},
        // Equal texts of different types are different values.
        {{number("1", typeInt), number("1", tFloat)}, "(1, 1065353216)"},
        // A count after a two-word value would repeat only its high word.
        {{number("0", tLongLong), number("0", tLongLong)}, "(0, 0, 0, 0)"},
        {{number("1", typeInt), number("1", typeInt),
          InitElement("1", tPointer, 0, ikReference, "_y\\z", false)},
         "(1 dup 2, _y.z + 1)"},
        {{InitElement("0", tPointer, 0, ikReference, "_y", false),
          InitElement("0", tPointer, 0, ikReference, "_y", false)},
         "(_y + 0, _y + 0)"},
        {{InitElement("a\"b\\c\n\x7f\xff", typeInt, 0, ikString)},
         "(\"a\"\"b\\\\c\\012\\177\\377\")"},
        {{InitElement("ab", typeInt, 0, ikString), InitElement("ab", typeInt, 0, ikString)},
         "(\"ab\", \"ab\")"},
        {{InitElement("ab", typeInt, 0, ikWString)}, "( 97, 98)"},
    };
    for (const Case &c : cases) {
        // Each case gets its own unit, so that the name _v can be used again and one case's
        // variable cannot show up in the next one's text.
        CompilationUnit &fresh = *CompilationUnit::CreateCU(writerChunks());
        MMF::Arena &arena = fresh.getArena();
        // The length of 4 is independent of the initial values: the text says word[4] however many
        // of them a case gives.
        auto *variable = new (arena) Variable(arena, "_v", vbGlobal, 4, 1);
        variable->setInit(c.values);
        fresh.globalVarTable()->newVariable(variable);
        std::ostringstream out;
        // The null last argument is enough here because the unit holds only variables; a unit with
        // a function needs the register counter.
        LCG::KV::AssemblyWriter writer(out, processor, 2, settings, nullptr);
        ASSERT_TRUE(writer.write(fresh));
        EXPECT_NE(out.str().find(std::string("\tglobal _v : word[4] = ") + c.text + ";\n"),
                  std::string::npos)
            << c.text << "\n"
            << out.str();
    }
}

TEST_F(ChipWriter, SectionNames) {
    // An empty name takes the default, a plain name gets a leading dot, one that has a dot is left
    // alone, and one that comes with its quotes is used unchanged.
    EXPECT_EQ(LCG::KV::sectionName("", ".data"), "\".data\"");
    EXPECT_EQ(LCG::KV::sectionName("fast", ".data"), "\".fast\"");
    EXPECT_EQ(LCG::KV::sectionName(".own", ".data"), "\".own\"");
    EXPECT_EQ(LCG::KV::sectionName("\"as is\"", ".data"), "\"as is\"");
    EXPECT_EQ(LCG::KV::sectionName("fast.bss", ".bss"), "\".fast.bss\"");

    Variable &initialised = global("_i", vbGlobal, 0, {number("3", typeInt)});
    initialised.setSegment("fast");
    // The same segment name leads to two sections: the initialised _i goes to .fast, and the
    // uninitialised _u to .fast.bss, since nobits space cannot share a section with data.
    global("_u", vbGlobal, 2).setSegment("fast");
    MMF::Arena &arena = unit.getArena();
    // The last constructor argument is the alignment: 2 prints as a bare .align, 16 as .align 16.
    auto *aligned = new (arena) Variable(arena, "_a", vbGlobal, 2, 2);
    unit.globalVarTable()->newVariable(aligned);
    // A wider alignment names its words.
    unit.globalVarTable()->newVariable(new (arena) Variable(arena, "_w", vbGlobal, 3, 16));
    const std::string text = written();
    EXPECT_NE(text.find("data \".fast\"\n\tglobal _i : word = (3);\nend \".fast\";\n"
                        "nobits \".fast.bss\"\n\tglobal _u : word[2];\nend \".fast.bss\";\n"
                        "nobits \".bss\"\n\t.align;\n\tglobal _a : word[2];\nend \".bss\";\n"
                        "nobits \".bss\"\n\t.align 16;\n\tglobal _w : word[3];\nend \".bss\";\n"),
              std::string::npos)
        << text;
}

TEST_F(ChipWriter, FunctionCodeAndInstructionJoins) {
    Function &f = function("_f\\g");
    f.setSegment("\"code\"");
    // A block may have several labels, and each gets its own line in front of the code.
    Block &b = block(f, {"L1", "L2"});
    MMF::Arena &arena = code(f);
    // The outer numbers are what the position comment shows: line(3, 0, 5) prints as 3,5.
    const Expr l3 = line(3, 0, 5), l4 = line(4, 0, 2);
    // Each add() call makes one instruction, and the operations inside its braces are the ones to
    // be joined.
    add(b, {new (arena) Entry(arena, f.exprTable()->installNumber(0), l3, 0)});
    // The left copy takes the instruction's first half, the right copy its scalar part.
    add(b, {new (arena) LeftCopy(arena, ar0, gr0, typeInt, bankAny, l3, 0),
            new (arena) LeftCopy(arena, gr0, ar0, typeInt, bankAny, l4, 0)});
    // A position of 0 writes no comment, so this line ends right after its semicolon.
    add(b, {new (arena) LeftCopy(arena, ar0, gr0, typeInt, bankAny, 0, 0),
            new (arena) RightCopy(arena, gr0, gr7, 0, 0)});
    // A pseudo operation writes nothing, not even its position: in the expected text the pop of
    // the return follows directly.
    add(b, {new (arena) Pseudo(arena, ar0, l4, 0)});
    add(b, {new (arena) Return(arena, typeInt, bankAny, gr7, 0, l4, 0)});
    // These three have no code and check only the words for their bindings: local, weak, and no
    // word at all for fbNone.
    function("_local", fbLocal);
    function("_weak", fbWeak);
    function("_none", fbNone);
    const std::string text = written();
    const std::string pad = "                                  //<";
    EXPECT_NE(text.find("\t// Function declaration.\nglobal _f.g : label;\nlocal _local : label;\n"
                        "weak _weak : label;\n_none : label;\n"),
              std::string::npos)
        << text;
    // Shows both joins. The two vector halves are separated by a semicolon and a tab, and each
    // adds its own position comment to the line; the scalar part is attached with the word "with".
    // The entry expands to the push and the new frame register, the return to the pop.
    EXPECT_NE(text.find("\nbegin \"code\"\n\nglobal _f.g : label;\n<_f.g>\n<L1>\n<L2>\n"
                        "\tpush ar6, gr6;\n\tar6 = ar7;\n" +
                        pad + "3,5>\n" + "\tar0 = gr0 set;\tgr0 = ar0 set;" + pad +
                        "3,5>    //<4,2>\n" + "\tar0 = gr0 set with gr0 = gr7 noflags;\n" +
                        "\tpop ar6,gr6;\nreturn;" + pad + "4,2>\n" +
                        "\n\t//end of function\n\nend \"code\";\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\nbegin \".text\"\n\nlocal _local : label;\n<_local>\n"
                        "\n\t//end of function\n\nend \".text\";\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\nbegin \".text\"\n_none : label;\n<_none>\n"), std::string::npos) << text;
    EXPECT_EQ(text.substr(text.size() - kTextPair.size()), kTextPair);
}

TEST_F(ChipWriter, StaticConstructorsAreCalledFromInit) {
    // Only functions marked with setInit are called, in the order they were added; _b is left out.
    function("_a").setInit(true);
    function("_b");
    function("_c\\d").setInit(true);
    const std::string text = written();
    const std::string end =
        kTextPair + "\nbegin \".init\"\n\tcall _a;\n\tcall _c.d;\n\nend \".init\";\n";
    // Without this the subtraction below would wrap for a text that is too short, and substr would
    // throw instead of the test failing with a readable message.
    ASSERT_GT(text.size(), end.size());
    EXPECT_EQ(text.substr(text.size() - end.size()), end) << text;
}

TEST_F(ChipWriter, BlockOrdersAreKept) {
    Function &f = function("_f");
    // The blocks are created in one order and filled in the other. The text has to follow the
    // code, so L1 comes first although its block is the younger one.
    Block &second = block(f, {"L2"});
    Block &first = block(f, {"L1"});
    MMF::Arena &arena = code(f);
    add(first, {new (arena) Entry(arena, f.exprTable()->installNumber(0), line(1), 0)});
    add(second, {new (arena) Return(arena, typeInt, bankAny, gr7, 0, line(2), 0)});
    const std::string text = written();
    EXPECT_LT(text.find("<L1>"), text.find("<L2>"));
    // The map is filled while the unit is written, so it can be read only after written(). Its
    // vectors are indexed by the block's index.
    const std::vector<int> &order = LCG::KV::blockIdxMap().at(&f);
    EXPECT_EQ(order[std::size_t(first.index())], 1);
    EXPECT_EQ(order[std::size_t(second.index())], 4);
}

// Without the register counts of a function its prologue cannot be written.
TEST_F(ChipWriter, FunctionsNeedTheRegisterCounter) {
    simpleFunction("_f", 0);
    std::ostringstream out;
    LCG::KV::AssemblyWriter writer(out, processor, 2, settings, nullptr);
    EXPECT_THROW(writer.write(unit), QOR::SubsystemUnavailable);
}

TEST_F(ChipWriter, FailedWriteIsReported) {
    // Every variable takes a declaration and a section of its own, so 200 of them go far beyond
    // the 512 bytes allowed below.
    for (int i = 0; i < 200; ++i)
        global("_v" + std::to_string(i), vbGlobal, 10);
    kvtest::ScratchDir scratch("kvwriter");
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Passing the file size limit raises SIGXFSZ, whose default action ends the process. Ignored,
    // it leaves the write to fail with an error that the stream can notice.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = saved;
    // Only the soft limit is lowered; the hard one stays, so the process may raise the soft limit
    // again afterwards.
    limited.rlim_cur = 512;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    // Starts as true so that the false checked below can only have come from write().
    bool ok = true;
    {
        std::ofstream out(scratch / "x.asm");
        LCG::KV::AssemblyWriter writer(out, processor, 2, settings, nullptr);
        ok = writer.write(unit);
    }
    // Limit and signal handler belong to the whole process, so both are put back before anything
    // is checked; otherwise gtest's own report and the later tests could run into them.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(ok);

    // The same unit is written again without the limit, which shows that the failure came from the
    // stream and that a failed write leaves the unit usable.
    std::ofstream out(scratch / "y.asm");
    LCG::KV::AssemblyWriter writer(out, processor, 2, settings, nullptr);
    EXPECT_TRUE(writer.write(unit));
}

} // namespace
} // namespace QOR::ICI::KV::Testing

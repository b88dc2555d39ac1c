// The generic back end: the pass switches of each level, the message table and counters, the stage
// order of generate and the output file it opens, writes and removes again when it cannot be
// finished.

#include "compiler/lcg/Backend.h"
#include "compiler/base/shell/ReportMessage.h"
#include "compiler/ici/CompilationUnit.h"
#include "compiler/ici/InstGeneratorHighCode.h"
#include "compiler/ici/tests/TestLowCode.h"
#include "compiler/ici/tests/TestProcessor.h"
#include "testing/Process.h"
#include "testing/Scratch.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace QOR;
using namespace QOR::LCG;

// Gathers the eight pass switches of an options object, so that a level's full set is compared as
// one value and a switch left on by mistake shows up as well as a missing one.
struct Switches {
    bool registerVariables, removeCopies, coalescing, deadCode, constantProp, localCSE, scheduling,
        tailRecursion;
};

// The values are listed in the field order of Switches. Since all eight are bool, a swapped pair
// would still compile and would quietly compare the wrong switches.
Switches switchesOf(const Backend::Options &o) {
    return {o.registerVariables, o.removeCopies, o.coalescing, o.deadCode,
            o.constantProp,      o.localCSE,     o.scheduling, o.tailRecursion};
}

// Compares member by member, so a switch added to Switches has to be added here and in switchesOf
// too, or a difference in it goes unnoticed.
bool operator==(const Switches &a, const Switches &b) {
    return a.registerVariables == b.registerVariables && a.removeCopies == b.removeCopies &&
           a.coalescing == b.coalescing && a.deadCode == b.deadCode &&
           a.constantProp == b.constantProp && a.localCSE == b.localCSE &&
           a.scheduling == b.scheduling && a.tailRecursion == b.tailRecursion;
}

TEST(BackendOptions, SwitchesPerLevel) {
    // The empty braces set every switch to false; levels below 1 and above 4 are expected to match
    // this row.
    const Switches none{};
    const Switches low{true, true, true, true, false, true, false, false};
    // Level 2 adds constant propagation, scheduling and tail recursion to the five switches of
    // level 1.
    const Switches high{true, true, true, true, true, true, true, true};
    // Levels 3 and 4 keep tail recursion off rather than undecided.
    const Switches upper{true, true, false, true, false, false, false, false};
    const struct {
        int level;
        Switches expected;
    } rows[] = {{0, none}, {-1, none}, {-100, none}, {5, none}, {1000, none},
                {1, low},  {2, high},  {3, upper},   {4, upper}};
    for (const auto &row : rows) {
        // The second argument is true for the level 2 row alone, so the debug check below sees
        // both values of the flag, and the switches expected for level 2 are those of a run with
        // debug on.
        Backend::Options options(row.level, row.level == 2);
        EXPECT_TRUE(switchesOf(options) == row.expected) << "level " << row.level;
        EXPECT_EQ(options.debug, row.level == 2);
        // One expectation covers three switches: the disjunction is true as soon as one of them is
        // on, so all must be off at every level tested.
        EXPECT_FALSE(options.usedRegisters || options.chipPeepholes || options.globalAllocation);
        EXPECT_FALSE(options.redundancy || options.reassociate || options.valueNumbering);
        EXPECT_TRUE(options.locale.empty());
    }
}

TEST(BackEndDiags, TablesAndEncodings) {
    BackEndDiags diags;
    EXPECT_STREQ(diags.get_name(), "en_US.850");
    EXPECT_STREQ(diags.get_format(2001), "Use inline assembler on your own risk!");
    EXPECT_STREQ(diags.get_format(2000),
                 "Total size of local variables exceeded platform limit %s bytes");
    // An id inside the table that has no text gives an empty string, while one past lastId gives a
    // null pointer. A caller can therefore tell an unused number from one out of range.
    EXPECT_STREQ(diags.get_format(5), "");
    EXPECT_STREQ(diags.get_format(0), "");
    EXPECT_STREQ(diags.get_format(2002), "Using of undefined variable %s");
    EXPECT_EQ(diags.get_format(BackEndDiags::lastId + 1), nullptr);

    EXPECT_TRUE(diags.set_encoding("ru_RU.1251"));
    EXPECT_STREQ(diags.get_name(), "ru_RU.1251");
    // Code page 1251: "Использование" begins with the capital I (0xC8).
    const std::string russian = diags.get_format(2001);
    EXPECT_EQ(russian.substr(0, 4), "\xC8\xF1\xEF\xEE");
    EXPECT_EQ(russian.back(), '!');
    EXPECT_STREQ(diags.get_format(10), "");

    // The Russian table is chosen again on every turn, because a refused name switches back to
    // en_US.850 and without a different table beforehand that change could not be seen. The
    // trailing blank in the last name shows that names have to match exactly.
    for (const char *other : {"ru_RU", "", "en_US", "ru_RU.1251 "}) {
        EXPECT_TRUE(diags.set_encoding("ru_RU.1251"));
        EXPECT_FALSE(diags.set_encoding(other)) << other;
        EXPECT_STREQ(diags.get_name(), "en_US.850") << other;
    }
    EXPECT_TRUE(diags.set_encoding("en_US.850"));
}

// The result word is the low 16 bits of a message code times 256, plus a severity of 1 for a
// warning, 2 for an error and 3 for a fatal error. With nothing recorded it is 0.
TEST(BackendStatistic, ResultWord) {
    Backend::Statistic none;
    EXPECT_EQ(none.makeErrorLevel(), 0);
    EXPECT_FALSE(none.wereErrors());

    Backend::Statistic s;
    s.setStatInfo(SHL::mtWarning, 2001);
    EXPECT_EQ(s.makeErrorLevel(), 2001 * 256 + 1);
    EXPECT_FALSE(s.wereErrors());
    // The more severe message replaces the code of the earlier one even though its own number is
    // smaller: 2000 * 256 + 2 = 512002.
    s.setStatInfo(SHL::mtError, 2000);
    EXPECT_EQ(s.makeErrorLevel(), 512002);
    EXPECT_TRUE(s.wereErrors());
    // Information and debug messages leave the counters alone, so the sum stays at the one warning
    // and one error recorded above.
    s.setStatInfo(SHL::mtInformation, 7);
    s.setStatInfo(SHL::mtDebug, 8);
    EXPECT_EQ(s.warnings + s.errors + s.fatals, 2);
    // A code wider than 16 bits loses its upper part: 0x12345 goes into the word as 0x2345, which
    // keeps it clear of overflowing the fields above.
    s.setStatInfo(SHL::mtFatal, 0x12345);
    EXPECT_EQ(s.makeErrorLevel(), 0x2345 * 256 + 3);
}

// Records what it is handed, formatted.
class RecordingSink : public SHL::ReportMessage {
public:
    void report(SHL::MessageType type, int code, const char *, int, int, const char *format,
                va_list args) override {
        // The buffer bounds the formatted text: vsnprintf cuts anything longer than 255 characters
        // and still ends it with a null, so expected lines must stay below that length.
        char text[256];
        std::vsnprintf(text, sizeof text, format, args);
        lines += std::to_string(type) + " " + std::to_string(code) + " " + text + "\n";
    }
    // Displayed text is dropped, so the recorded lines hold nothing but what came through report.
    void display(SHL::MessageType, int, const char *) override {}

    std::string lines;
};

// A back end whose writer writes a fixed text, or fails, and which records the stages.
class TestBackend : public Backend {
public:
    using Backend::Backend;

    // Adds its word to the stage record before answering, so a preparation that is told to fail
    // still shows up as having been reached.
    bool highCodePreparation(ICI::CompilationUnit *) override {
        stages += "prepare ";
        return prepare;
    }
    bool lowCodeCompletion(ICI::CompilationUnit *) override {
        stages += "complete ";
        return true;
    }
    // Notes whether the function still has its graph at the moment the writer gets it. A graph
    // released too early would put "(no graph)" into the stage string and fail the comparison.
    bool functionOutput(ICI::Function *function) override {
        stages += function->getName() + (function->getCFG() != nullptr ? " " : " (no graph) ");
        return true;
    }
    bool programOutput(ICI::CompilationUnit *) override {
        stages += "output ";
        *output << text;
        // The bit vector starts with room for index 0 alone, so indexes 3 and 9 make
        // printCommentLabel enlarge it. The size is kept because the vector itself ends with this
        // block.
        if (labels) {
            std::vector<bool> printed(1, false);
            for (unsigned index : {3u, 3u, 0u, 9u, 1u})
                printCommentLabel(printed, index, 7);
            labelBits = printed.size();
        }
        // A false answer comes after the text has gone to the stream, which models a writer that
        // fails with output already begun.
        return answer;
    }

    std::string stages;
    std::string text = "\t// External references.\n";
    bool prepare = true;
    bool answer = true;
    bool labels = false;
    std::size_t labelBits = 0;
};

class BackendRun : public ::testing::Test {
protected:
    BackendRun()
        : processor_(region_.arena), lowCode_(&processor_),
          unit_(ICI::CompilationUnit::CreateCU(ICI::Testing::runChunks())) {}

    // A null output name asks for a run that writes nothing. The back end works on the fixture's
    // processor, generators and sink, so it must not outlive the test.
    std::unique_ptr<TestBackend> backend(const char *output) {
        return std::make_unique<TestBackend>(region_.chunks, &processor_, &highCode_, &lowCode_,
                                             output, sink_, nullptr);
    }

    // Members are built in the order of declaration: the processor takes the region's arena and
    // the low-code generator takes the processor's address, so the region has to stay first and
    // the processor ahead of lowCode_.
    ICI::Testing::TestRegion region_;
    ICI::Testing::TestProcessor processor_;
    ICI::HC::InstGenerator_HighCode highCode_;
    ICI::Testing::TestLowCode lowCode_;
    ICI::CompilationUnit *unit_;
    RecordingSink sink_;
    kvtest::ScratchDir dir_{"lcg"};
};

// Preparation and completion still run without an output name, but programOutput is not reached,
// and the run counts as a success rather than a failed output.
TEST_F(BackendRun, WithoutOutputNameEveryStageRunsAndNothingIsWritten) {
    auto b = backend(nullptr);
    Backend::Options options(2, false);
    EXPECT_TRUE(b->generate(unit_, &options));
    EXPECT_EQ(b->stages, "prepare complete ");
    EXPECT_FALSE(b->outputFailed());
    EXPECT_TRUE(dir_.entries().empty());
}

// The four runs share one path, and the file equals a single copy of the text after each of them,
// so a run replaces earlier content instead of appending to it.
TEST_F(BackendRun, UnitWithoutFunctionsIsWritten) {
    std::string path = dir_ / "t.asm";
    for (int level : {0, 1, 2, 3}) {
        auto b = backend(path.c_str());
        Backend::Options options(level, false);
        EXPECT_TRUE(b->generate(unit_, &options)) << level;
        EXPECT_EQ(b->stages, "prepare complete output ");
        EXPECT_EQ(kvtest::readBytes(path), b->text);
    }
}

// The indexes handed over are 3, 3, 0, 9 and 1. The second 3 prints nothing because its bit is
// already set, 0 prints nothing at all, and the others appear in the order they came, not sorted.
// The first number in a label is the 7 passed along.
TEST_F(BackendRun, CommentLabelsOncePerIndex) {
    std::string path = dir_ / "t.asm";
    auto b = backend(path.c_str());
    b->text.clear();
    b->labels = true;
    Backend::Options options(0, false);
    EXPECT_TRUE(b->generate(unit_, &options));
    EXPECT_EQ(kvtest::readBytes(path), "Lop_7_3:\nLop_7_9:\nLop_7_1:\n");
    // Index 9 needs ten bits, yet the vector ends with 16: it grows beyond the index asked for.
    EXPECT_EQ(b->labelBits, 16u);
}

// The output is not opened until the stages before it have succeeded, so a failed preparation
// leaves the directory empty. outputFailed stays false, which separates a failed stage from a
// failed file.
TEST_F(BackendRun, FailedStageCreatesNoFile) {
    std::string path = dir_ / "t.asm";
    auto b = backend(path.c_str());
    b->prepare = false;
    Backend::Options options(0, false);
    EXPECT_FALSE(b->generate(unit_, &options));
    EXPECT_EQ(b->stages, "prepare ");
    EXPECT_FALSE(b->outputFailed());
    EXPECT_TRUE(dir_.entries().empty());
}

// The directory "missing" is never created, so opening fails. Both earlier stages are on record
// and "output" is not, which fixes the moment of opening between completion and the writer.
TEST_F(BackendRun, OutputThatCannotBeOpenedFails) {
    std::string path = dir_ / "missing/t.asm";
    auto b = backend(path.c_str());
    Backend::Options options(0, false);
    EXPECT_FALSE(b->generate(unit_, &options));
    EXPECT_TRUE(b->outputFailed());
    EXPECT_EQ(b->stages, "prepare complete ");
}

// The text was already handed to the stream when the writer gave up, so the file has to be removed
// for the directory to be empty.
TEST_F(BackendRun, WriterFailureRemovesTheFile) {
    std::string path = dir_ / "t.asm";
    auto b = backend(path.c_str());
    b->answer = false;
    Backend::Options options(0, false);
    EXPECT_FALSE(b->generate(unit_, &options));
    EXPECT_TRUE(b->outputFailed());
    EXPECT_TRUE(dir_.entries().empty());
}

TEST_F(BackendRun, OutputCutByTheFileSizeLimitIsRemoved) {
    std::string path = dir_ / "t.asm";
    // Everything is folded into one small number because the result comes back as an exit status:
    // 0 for success, 1 for a failed output, 2 for any other failure. Expecting 1 therefore also
    // rules out a failure in an earlier stage.
    const auto generateTooMuch = [&] {
        auto b = backend(path.c_str());
        // The writer itself answers true here, so the failure has to be noticed from the state of
        // the stream or file and not from programOutput.
        b->text = std::string(300000, 'x');
        Backend::Options options(0, false);
        bool ok = b->generate(unit_, &options);
        return ok ? 0 : b->outputFailed() ? 1 : 2;
    };
    EXPECT_EQ(kvtest::exitStatusUnderFileSizeLimit(100, generateTooMuch), 1);
    EXPECT_TRUE(dir_.entries().empty());
}

// Each function goes through every stage and to the writer before the next one starts; its
// graph goes after the writer has it, unless the debug information needs it at the end or
// nothing is written.
TEST_F(BackendRun, FunctionsGoThroughTheStagesOneByOne) {
    MMF::Arena &arena = unit_->getArena();
    std::vector<ICI::Function *> functions;
    for (const char *name : {"_f", "_g"}) {
        // The functions are placed in the unit's own arena, so nothing here deletes them.
        functions.push_back(new (arena) ICI::Function(arena, name, ICI::fbGlobal, highCode_));
        unit_->addNewFunction(functions.back());
    }
    std::string path = dir_ / "t.asm";
    struct Case {
        const char *output;
        bool debug;
        const char *stages;
        bool graphsKept;
    };
    const Case cases[] = {
        {path.c_str(), false, "prepare complete _f prepare complete _g output ", false},
        {path.c_str(), true, "prepare complete _f prepare complete _g output ", true},
        {nullptr, false, "prepare complete prepare complete ", true},
    };
    for (const Case &c : cases) {
        // A case that releases the graphs leaves none for the next one. They are made anew here,
        // or the second case would record "(no graph)" for both functions.
        for (ICI::Function *f : functions)
            if (f->getCFG() == nullptr)
                f->replaceCFG(ICI::CFG::CreateCFG(arena.getChunkPool(), highCode_, f));
        auto b = backend(c.output);
        Backend::Options options(0, c.debug);
        EXPECT_TRUE(b->generate(unit_, &options));
        EXPECT_EQ(b->stages, c.stages);
        // Releasing a graph does not take the function out of the unit: both stay listed in every
        // case.
        EXPECT_EQ(unit_->getFunctions().size(), 2u);
        for (ICI::Function *f : functions)
            EXPECT_EQ(f->getCFG() != nullptr, c.graphsKept) << c.stages << c.debug;
    }
}

// The function's presence makes the level 1 passes do real work on a graph. The file still holds
// just the fixed text, since functionOutput of the test back end records the function without
// writing it.
TEST_F(BackendRun, UnitWithAFunctionGoesThroughLevelOne) {
    MMF::Arena &arena = unit_->getArena();
    unit_->addNewFunction(new (arena) ICI::Function(arena, "_f", ICI::fbGlobal, highCode_));
    std::string path = dir_ / "t.asm";
    auto b = backend(path.c_str());
    // Copy coalescing, dead code and local CSE run over the function before the output.
    Backend::Options options(1, false);
    EXPECT_TRUE(b->generate(unit_, &options));
    EXPECT_EQ(kvtest::readBytes(path), b->text);
}

// Short names and full table names both select a table, while an empty or unknown locale falls
// back to English without failing the run. The table is read after generate, which is what applies
// the locale.
TEST_F(BackendRun, LocaleChoosesTheMessageTable) {
    const struct {
        const char *locale;
        const char *table;
    } rows[] = {{"ru", "ru_RU.1251"},         {"russian", "ru_RU.1251"}, {"en", "en_US.850"},
                {"ru_RU.1251", "ru_RU.1251"}, {"", "en_US.850"},         {"de_DE", "en_US.850"}};
    for (const auto &row : rows) {
        auto b = backend(nullptr);
        Backend::Options options(0, false);
        options.locale = row.locale;
        EXPECT_TRUE(b->generate(unit_, &options));
        EXPECT_STREQ(b->getDiags().get_name(), row.table) << row.locale;
    }
}

// A message is both counted and passed to the sink with its arguments filled in. The leading 2 and
// 3 in the lines are the message type values, which differ from the severities 1 and 2 that the
// result word carries for the same messages.
TEST_F(BackendRun, ErrorCountsAndFormats) {
    auto b = backend(nullptr);
    b->error(SHL::mtWarning, 2001, nullptr, 0, 0);
    b->error(SHL::mtError, 2000, "t.c", 3, 1, "64");
    EXPECT_EQ(b->getStatistic().makeErrorLevel(), 512002);
    EXPECT_EQ(sink_.lines,
              "2 2001 Use inline assembler on your own risk!\n"
              "3 2000 Total size of local variables exceeded platform limit 64 bytes\n");
}

// A processor that lays out locals before parameters, and a back end whose hooks reorder the
// locals, move the parameter area and watch (or stop) the rewriting.
class LocalsFirstProcessor : public ICI::Testing::TestProcessor {
public:
    using TestProcessor::TestProcessor;
    // Puts the locals at the start of the frame, so the parameter offsets depend on the total size
    // of the locals and on what fixLocalsOffset adds to it.
    bool calcLocalsBeforeParams() const override { return true; }
};

class HookedBackend : public Backend {
public:
    using Backend::Backend;

    // Position 1 names the variable laid out first: 3, 1, 2 means c, a, b. Variables are numbered
    // from 1, so the 0 in front names none of those the fixture adds.
    bool getLocVarOrder(ICI::Function *, ICI::VarTable *, std::vector<int> &order) override {
        order = {0, 3, 1, 2};
        return true;
    }
    // Runs between the locals and the parameters: the locals end at 6, so the first parameter
    // lands at 16.
    void fixLocalsOffset(ICI::Function *, int &offset) override { offset += 10; }
    // Counts first and compares afterwards, so the default stopAt of 0 is never met and rewriting
    // goes on to the end.
    bool modifyLocalOffsets(MMF::Arena &, ICI::CompilationUnit *, ICI::Block *, ICI::InstIterator,
                            ICI::Operation *, ICI::ExprTab *) override {
        return ++seen != stopAt;
    }

    int seen = 0;
    int stopAt = 0;
};

class FrameHooks : public ::testing::Test {
protected:
    FrameHooks()
        : processor_(region_.arena),
          unit_(ICI::CompilationUnit::CreateCU(ICI::Testing::runChunks())) {
        MMF::Arena &arena = unit_->getArena();
        function_ = new (arena) ICI::Function(arena, "_f", ICI::fbGlobal, highCode_);
        unit_->addNewFunction(function_);
        ICI::ExprTab &table = *function_->exprTable();
        // Locals get positive numbers and parameters negative ones, so a local offset of 1 stands
        // for a and -1 for p until the real offsets replace them.
        for (auto [name, size] : {std::pair{"a", 1}, {"b", 3}, {"c", 2}})
            addVariable(*function_->localVarTable(), name, size, 1);
        for (auto [name, size] : {std::pair{"p", 2}, {"q", 1}})
            addVariable(*function_->paramVarTable(), name, size, -1);
        ICI::CFG &graph = *function_->getCFG();
        ICI::Block *block = graph.createEmptyBlock(highCode_);
        highCode_.setParameters(graph.getArena(), *block, block->instructionList().end());
        // The three loads cover a plain local, a parameter inside a sum, and local offset 0, which
        // belongs to no variable. The second shows that an offset nested in a larger expression is
        // rewritten too.
        for (ICI::Expr offset :
             {table.installLocalOffset(1, nullptr),
              table.installSum(table.installLocalOffset(-1, nullptr), table.installNumber(4)),
              table.installLocalOffset(0, nullptr)})
            highCode_.loadRegOffset(0, 1, 2, 10, 1, offset, 0, false, 0);
        block_ = block;
    }

    // The offset installed here is symbolic: it carries the variable's own index with the sign of
    // its table, and the layout later puts a number in its place.
    void addVariable(ICI::VarTable &table, const char *name, int size, int sign) {
        MMF::Arena &arena = unit_->getArena();
        auto *v = new (arena) ICI::Variable(arena, name, ICI::vbLocal, size, 1);
        int index = table.newVariable(v);
        v->setOffset(function_->exprTable()->installLocalOffset(sign * index, nullptr));
    }

    // The offsets of the three loads, as written.
    std::string offsets() {
        // Operations without a constant are skipped, such as the one that opens the block, so the
        // string has one entry per load, each followed by a blank.
        std::string text;
        const ICI::ExprTab &table = *function_->exprTable();
        for (ICI::Instruction *instruction : block_->instructionList())
            for (ICI::Operation *operation : instruction->operationList())
                if (operation->numConsts() > 0)
                    text += std::string(table.getString(operation->constExpr(0))) + " ";
        return text;
    }

    std::string offsetOf(ICI::VarTable *variables, int i) {
        return function_->exprTable()->getString(variables->getVariable(i)->getOffset());
    }

    ICI::Testing::TestRegion region_;
    LocalsFirstProcessor processor_;
    ICI::HC::InstGenerator_HighCode highCode_;
    ICI::Testing::TestLowCode lowCode_{&processor_};
    ICI::CompilationUnit *unit_;
    ICI::Function *function_ = nullptr;
    ICI::Block *block_ = nullptr;
    RecordingSink sink_;
};

TEST_F(FrameHooks, OrderedLocalsFirstThenTheMovedParameters) {
    HookedBackend backend(region_.chunks, &processor_, &highCode_, &lowCode_, nullptr, sink_,
                          nullptr);
    EXPECT_TRUE(backend.replaceLocalOffsets(unit_));
    // c, a, b from 0; the locals end at 6 and the parameters start 10 further on.
    EXPECT_EQ(offsetOf(function_->localVarTable(), 3), "0");
    EXPECT_EQ(offsetOf(function_->localVarTable(), 1), "2");
    EXPECT_EQ(offsetOf(function_->localVarTable(), 2), "3");
    EXPECT_EQ(offsetOf(function_->paramVarTable(), 1), "16");
    EXPECT_EQ(offsetOf(function_->paramVarTable(), 2), "18");
    // a sits at 2, p at 16 gives 20 with the 4 added, and local offset 0 becomes 6, the end of the
    // locals.
    EXPECT_EQ(offsets(), "2 20 6 ");
    EXPECT_EQ(backend.seen, 3);
}

TEST_F(FrameHooks, AFalseHookStopsTheRewriting) {
    HookedBackend backend(region_.chunks, &processor_, &highCode_, &lowCode_, nullptr, sink_,
                          nullptr);
    // The hook is called after an operation has been rewritten, so the second load already reads
    // 20 when the run stops. The third keeps its symbolic offset, printed as @0.
    backend.stopAt = 2;
    EXPECT_FALSE(backend.replaceLocalOffsets(unit_));
    EXPECT_EQ(offsets(), "2 20 @0 ");
}

// The unsigned types are a fixed list and not simply the even numbers: 0 and 8 have to answer
// false.
TEST(PRO, UnsignedTypes) {
    for (uint32_t type = 0; type <= 11; ++type)
        EXPECT_EQ(PRO::isUnsigned(type), type == 2 || type == 4 || type == 6 || type == 10) << type;
}

} // namespace

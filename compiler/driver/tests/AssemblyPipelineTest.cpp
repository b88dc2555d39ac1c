// Units of data from trees as the front end leaves them, through the high-code generator and the
// chip's back end as kvcpp runs them, to the assembly text: the declarations, the sections and
// the initial values of each kind of number.

#include "compiler/base/shell/ReportMessage.h"
#include "compiler/chip/BackendFactory_KV2103.h"
#include "compiler/hcg/tests/HcgFixture.h"
#include "compiler/ici/CompilationUnit.h"
#include "testing/Scratch.h"

#include <gtest/gtest.h>

#include <sstream>

namespace QOR::HCG::Testing {
namespace {

// Runs trees that hold only data through the high-code generator and a back end from the chip
// factory, then compares the assembly text read back from a scratch file. Each test first fills
// the tree with define, because assemble generates from whatever the tree holds at that moment.
// The number helpers supply the initial values in the two forms that define takes, a node and a
// constant.
class AssemblyPipeline : public HcgTest {
protected:
    // Generates the unit and runs the back end at the level; answers the text written.
    std::string assemble(int level = 0) {
        // Every call replaces the fixture's generator, so one test can assemble the same tree
        // several times.
        generator_ = std::make_unique<HighCodeGenerator>(
            tree_.get(), runChunks(), *mangler_, instGenerator_, *processor_, pragmas_, noDebug());
        ICI::CompilationUnit *unit = generator_->generate();
        LCG::KV::BackendFactory_KV2103 factory;
        // Declared before the backend that receives its raw pointer, so it is destroyed after it.
        std::unique_ptr<ICI::InstGenerator_LowCode> lowCode(
            factory.createLowCodeInstGenerator(processor_.get()));
        std::string path = dir_ / "t.asm";
        std::ostringstream messages;
        // Both streams are the same one, so the emptiness check below catches a message sent to
        // either.
        SHL::DefaultReportMessage sink(messages, messages);
        std::unique_ptr<LCG::Backend> backend(
            factory.createBackend(runChunks(), processor_.get(), &instGenerator_, lowCode.get(),
                                  path.c_str(), sink, mangler_.get()));
        std::unique_ptr<LCG::Backend::Options> options(factory.createBackendOptions(level, false));
        factory.setLocale();
        EXPECT_TRUE(backend->generate(unit, options.get()));
        EXPECT_EQ(messages.str(), "");
        return kvtest::readBytes(path);
    }

    IRI::general_type_str *real(const char *text) {
        IRI::general_type_str *value = integer(text);
        // Only the kind word changes; the rest stays as integer built it from the text.
        value->words[0] = IRI::CT_REAL;
        return value;
    }

    Node *list(const std::vector<const char *> &numbers) {
        std::vector<std::pair<Node *, IRI::general_type_str *>> cells;
        for (const char *n : numbers)
            cells.emplace_back(integerNode(n), integer(n));
        return aggregate(cells);
    }

    kvtest::ScratchDir dir_{"pipeline"};
};

// With kTail, this frames the whole output of a unit that has no functions, which lets a test
// compare the text exactly.
const char kHead[] = "\n\t// External references.\n\n\t// Function declaration.\n\n"
                     "\t// Data declaration.\n";
const char kTail[] = "\nbegin \".text\"\n\nend \".text\";\n";

TEST_F(AssemblyPipeline, UninitialisedArrayGoesToBss) {
    define(variable("x", arrayOf(fund(IRI::TP_INT), 10)), nullptr, nullptr);
    EXPECT_EQ(assemble(), std::string(kHead) +
                              "extern _x : word[10];\n\n"
                              "nobits \".bss\"\n\tglobal _x : word[10];\nend \".bss\";\n" +
                              kTail);
}

TEST_F(AssemblyPipeline, InitialValuesOfEachKind) {
    define(variable("a", arrayOf(fund(IRI::TP_INT), 4)), list({"0", "0", "0", "5"}), nullptr);
    define(variable("v", fund(IRI::TP_LLONG)), integerNode("-1"), integer("-1"));
    define(variable("u", fund(IRI::TP_ULLONG)), integerNode("18446744073709551615"),
           integer("18446744073709551615"));
    define(variable("f", fund(IRI::TP_FLOAT)), integerNode("1.0"), real("1.0"));
    define(variable("d", fund(IRI::TP_DOUBLE)), integerNode("1.0"), real("1.0"));
    std::string text = assemble();
    // Equal neighbours fold into a dup count, so 0, 0, 0, 5 becomes "0 dup 3, 5". Eight-byte
    // values take two words, low word first: the double 1.0 is 0x3FF0000000000000, giving 0 and
    // then 1072693248. Signed -1 and the largest unsigned value share one bit pattern, hence the
    // same two words of 4294967295.
    for (const char *line :
         {"data \".data\"\n\tglobal _a : word[4] = (0 dup 3, 5);\nend \".data\";",
          "\tglobal _v : word[2] = (4294967295, 4294967295);",
          "\tglobal _u : word[2] = (4294967295, 4294967295);",
          "\tglobal _f : word[1] = (1065353216);", "\tglobal _d : word[2] = (0, 1072693248);"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\nin\n" << text;
}

// Every level passes a unit of data through the same stages to the same text.
TEST_F(AssemblyPipeline, EveryLevelWritesTheSameText) {
    define(variable("a", arrayOf(fund(IRI::TP_INT), 2)), list({"7", "7"}), nullptr);
    define(variable("s", fund(IRI::TP_INT), IRI::ST_STATIC), nullptr, nullptr);
    std::string level0 = assemble(0);
    EXPECT_NE(level0.find("\tglobal _a : word[2] = (7 dup 2);"), std::string::npos) << level0;
    // Static storage makes the symbol local, and without an initial value no "=" part follows the
    // type.
    EXPECT_NE(level0.find("\tlocal _s : word[1];"), std::string::npos) << level0;
    // Each pass overwrites the same t.asm, which is safe to compare because assemble returns the
    // contents as a string.
    for (int level : {1, 2, 3, -1})
        EXPECT_EQ(assemble(level), level0) << level;
}

} // namespace
} // namespace QOR::HCG::Testing

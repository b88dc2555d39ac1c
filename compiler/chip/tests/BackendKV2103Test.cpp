// The chip's back end: its pass switches per level, the scheduler's answers, and the factory's
// back end and options.

#include "compiler/chip/BackendKV2103.h"
#include "compiler/base/memory/Memory.h"
#include "compiler/base/shell/ReportMessage.h"
#include "compiler/chip/AsmSubstitution.h"
#include "compiler/chip/BackendFactory_KV2103.h"
#include "compiler/chip/ChipHeuristics.h"
#include "compiler/ici/InstGenerator.h"
#include "compiler/ici/ProcessorSpecific.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sstream>

namespace QOR::LCG::KV {
namespace {

// The substitution finds the assembler's words by binary search: every word is there, once, in
// ascending byte order, registers and directives alike.
TEST(ChipAssemblerWords, AscendingByteOrderWithoutGaps) {
    for (int i = 0; i < kvAsmKeywordCount; ++i) {
        // Asserted rather than expected: the next lines read the word's first character and pass
        // it to strcmp, neither of which works with a null pointer.
        ASSERT_NE(kvAsmKeywords[i], nullptr) << i;
        ASSERT_NE(kvAsmKeywords[i][0], '\0') << i;
        if (i > 0) {
            // Strictly less also rules out duplicates. strcmp goes by byte value, so in ASCII all
            // capitals sort before the small letters, which is why CATSTR is first and xor last.
            EXPECT_LT(std::strcmp(kvAsmKeywords[i - 1], kvAsmKeywords[i]), 0) << kvAsmKeywords[i];
        }
    }
    EXPECT_STREQ(kvAsmKeywords[0], "CATSTR");
    EXPECT_STREQ(kvAsmKeywords[kvAsmKeywordCount - 1], "xor");
}

TEST(ChipOptions, SwitchesPerLevel) {
    // Levels outside 0 to 4 are tried as well: everything but 0 counts as optimised, so -7 and 99
    // switch on the same group of passes as 1.
    for (int level : {0, 1, 2, 3, 4, -1, -7, 5, 99}) {
        // The second argument is the debug switch, set here for level 1 alone to show that it is
        // passed through and does not depend on optimisation.
        BackendKV2103::Options o(level, level == 1);
        bool optimised = level != 0;
        // These three stay on even at level 0.
        EXPECT_TRUE(o.usedRegisters && o.chipPeepholes && o.removeCopies) << level;
        EXPECT_EQ(o.debug, level == 1);
        for (bool on : {o.deadCode, o.constantProp, o.localCSE, o.coalescing, o.globalAllocation,
                        o.scheduling})
            EXPECT_EQ(on, optimised) << level;
        EXPECT_FALSE(o.registerVariables) << level;
        // Only level 2 eliminates tail recursion; 3 and 4 leave it off like the others.
        EXPECT_EQ(o.tailRecursion, level == 2) << level;
        EXPECT_FALSE(o.redundancy || o.reassociate || o.valueNumbering) << level;
    }
}

TEST(ChipOptions, LevelsOneAndTwoDifferOnlyInTailRecursion) {
    BackendKV2103::Options one(1, false), two(2, false);
    two.tailRecursion = false;
    const Backend::Options &a = one, &b = two;
    // Collects the switches in one vector so that a single comparison covers them. The debug and
    // tail recursion switches are not among them.
    auto bits = [](const Backend::Options &o) {
        return std::vector<bool>{o.registerVariables, o.removeCopies,  o.coalescing,
                                 o.deadCode,          o.constantProp,  o.localCSE,
                                 o.usedRegisters,     o.chipPeepholes, o.globalAllocation,
                                 o.scheduling,        o.redundancy,    o.reassociate,
                                 o.valueNumbering};
    };
    EXPECT_EQ(bits(a), bits(b));
}

// The factory's back end and options, and the chip's scheduler answers.
TEST(ChipBackend, FactoryProductsAndSchedulerAnswers) {
    // The order of declaration matters, because locals are destroyed in reverse: the back end goes
    // first, then the generators and the processor it was given, and last the arena, the chunks
    // and the heap beneath them.
    MMF::LinuxMemoryPool heap;
    MMF::ChunkPool chunks(heap, true, 4096);
    MMF::Arena arena(chunks);
    BackendFactory_KV2103 factory;
    std::unique_ptr<ICI::ProcessorSpecific> processor(factory.createProcessorSpecific(arena));
    std::unique_ptr<ICI::InstGenerator> highCode(factory.createHighCodeInstGenerator());
    std::unique_ptr<ICI::InstGenerator_LowCode> lowCode(
        factory.createLowCodeInstGenerator(processor.get()));
    std::ostringstream out;
    SHL::DefaultReportMessage sink(out, out);
    std::unique_ptr<Backend> backend(factory.createBackend(chunks, processor.get(), highCode.get(),
                                                           lowCode.get(), nullptr, sink, nullptr));
    // The factory returns the base type, so the cast both checks which back end was made and gives
    // access to the chip's own answers.
    auto *chip = dynamic_cast<BackendKV2103 *>(backend.get());
    ASSERT_NE(chip, nullptr);
    EXPECT_EQ(chip->getSchedulerFlags(true), 17u);
    EXPECT_EQ(chip->getSchedulerFlags(false), 15u);
    EXPECT_EQ(chip->getResourcesNeedNOPsMask(), 0xFF000000u);
    // Compares addresses: true selects the table heuristicsKVBefore and false heuristicsKVAfter,
    // not merely tables with equal contents.
    EXPECT_EQ(chip->setHeuristics(true), &heuristicsKVBefore);
    EXPECT_EQ(chip->setHeuristics(false), &heuristicsKVAfter);

    std::unique_ptr<Backend::Options> options(factory.createBackendOptions(0, true));
    ASSERT_NE(dynamic_cast<BackendKV2103::Options *>(options.get()), nullptr);
    // Level 0 with debugging: the chip's peepholes stay on while dead-code elimination is off, as
    // in the table of levels above.
    EXPECT_TRUE(options->debug && options->chipPeepholes && !options->deadCode);
}

} // namespace
} // namespace QOR::LCG::KV

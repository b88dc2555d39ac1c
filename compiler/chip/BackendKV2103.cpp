// The chip's pass switches and stages, and its writing of the unit through the assembly writer.

#include "compiler/chip/BackendKV2103.h"

#include "compiler/chip/AsmSubstitution.h"
#include "compiler/chip/AssemblyWriter.h"
#include "compiler/chip/ChipHeuristics.h"
#include "compiler/chip/ChipPeepholes.h"
#include "compiler/ici/CompilationUnit.h"
#include "compiler/ici/InstGenerator.h"
#include "compiler/lcg/BlockLocalPasses.h"

namespace QOR::LCG::KV {

BackendKV2103::Options::Options(int32_t level, bool debug) : Backend::Options(level, debug) {
    usedRegisters = true;
    chipPeepholes = true;
    // Block-local allocation often gives a copy and the value it copies one register: such
    // copies go at every level.
    removeCopies = true;
    if (level != 0) {
        deadCode = true;
        constantProp = true;
        globalAllocation = true;
        scheduling = true;
        localCSE = true;
        coalescing = true;
        registerVariables = false;
    }
}

BackendKV2103::BackendKV2103(MMF::ChunkPool &pool, ICI::ProcessorSpecific *processor,
                             ICI::InstGenerator *hcGenerator,
                             ICI::InstGenerator_LowCode *lcGenerator, const char *outputName,
                             SHL::ReportMessage &reporter, HCG::Mangler *mangler)
    : Backend(pool, processor, hcGenerator, lcGenerator, outputName, reporter, mangler) {}

bool BackendKV2103::highCodePeephole(ICI::CompilationUnit *unit) {
    KV2103HighCodePeephole(unit, hcGenerator, reporter, processor).doOptimization();
    return true;
}

bool BackendKV2103::lowCodePeepholeSSA(ICI::CompilationUnit *unit) {
    KV2103LowCodePeepholeSSA(unit, lcGenerator, reporter, processor).doOptimization();
    return true;
}

bool BackendKV2103::highCodePreparation(ICI::CompilationUnit *unit) {
    highCodePeephole(unit);
    return true;
}

bool BackendKV2103::lowCodeOptimization(ICI::CompilationUnit *unit) {
    if (options->constantProp)
        constantPropagation(unit, lcGenerator);
    if (options->chipPeepholes)
        lowCodePeepholeSSA(unit);
    if (options->deadCode)
        deadCodeElimination(unit, lcGenerator);
    doCFGClean(unit, lcGenerator);
    if (options->scheduling)
        instructionScheduling(unit, lcGenerator, true);
    return true;
}

bool BackendKV2103::lowCodeCompletion(ICI::CompilationUnit *unit) {
    if (options->chipPeepholes)
        KV2103LowCodePeephole(unit, lcGenerator, processor).doOptimization();
    KV2103LowCodeNormalize(unit, lcGenerator, processor).doOptimization();
    if (options->scheduling)
        instructionScheduling(unit, lcGenerator, false);
    AsmSubstitution<ICI::KV::KVAsmInline>(unit, lcGenerator, processor, kvAsmKeywordCount,
                                          kvAsmKeywords)
        .doOptimization();
    return true;
}

// The writer answers false when the stream failed; the driver then reports the file and
// removes it.
bool BackendKV2103::programOutput(ICI::CompilationUnit *current) {
    if (output == nullptr)
        return true;
    unit = current;
    OutputSettings settings;
    settings.debug = options->debug;
    settings.usedRegisters = options->usedRegisters;
    RegisterCounter counter = [this](ICI::Function &function, std::vector<int> &usage) {
        FindRegistersUsed(unit, lcGenerator, processor, usage).countFunction(&function);
    };
    AssemblyWriter writer(*output, *processor, lcGenerator->generatorType(), settings, counter);
    bool written = false;
    try {
        written = writer.write(*current);
    } catch (...) {
        unit = nullptr;
        throw;
    }
    unit = nullptr;
    return written;
}

unsigned BackendKV2103::getSchedulerFlags(bool beforeAllocation) {
    return beforeAllocation ? 0x11u : 0x0Fu;
}

unsigned BackendKV2103::getResourcesNeedNOPsMask() { return 0xFF000000u; }

SchedulerHeuristic BackendKV2103::setHeuristics(bool beforeAllocation) {
    return beforeAllocation ? heuristicsKVBefore : heuristicsKVAfter;
}

} // namespace QOR::LCG::KV

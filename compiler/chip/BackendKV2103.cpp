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

// Switches not assigned here keep what the base constructor gave them. Every level other than 0
// turns on the same set here, so levels 1 and 2 differ only in what the base makes of them.
// usedRegisters is not a pass switch: writer() hands it to the assembly writer.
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

// Asks no switch, so the chip's high-code peephole runs at level 0 too.
bool BackendKV2103::highCodePreparation(ICI::CompilationUnit *unit) {
    highCodePeephole(unit);
    return true;
}

// Propagation comes first so that the peepholes see the folded operations; dead-code elimination
// follows both, to take away definitions whose readers they rewrote.
bool BackendKV2103::lowCodeOptimization(ICI::CompilationUnit *unit) {
    if (options->constantProp)
        constantPropagation(unit, lcGenerator);
    if (options->chipPeepholes)
        lowCodePeepholeSSA(unit);
    if (options->deadCode)
        deadCodeElimination(unit, lcGenerator);
    // Runs without a switch, after the passes that can decide branches or remove operations, so
    // that the scheduler works on the cleaned graph.
    doCFGClean(unit, lcGenerator);
    if (options->scheduling)
        instructionScheduling(unit, lcGenerator, true);
    return true;
}

// Normalisation and the inline-assembly substitution run whatever the switches say. The
// substitution stays last, so the peepholes and the scheduler meet inline assembly in its
// unsubstituted form.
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

AssemblyWriter &BackendKV2103::writer() {
    // Made on first need with the options as they stand then; a later change of the options
    // reaches only the next writer, made after programOutput has taken this one.
    if (!writer_) {
        OutputSettings settings;
        settings.debug = options->debug;
        settings.usedRegisters = options->usedRegisters;
        // The counter captures this, so the writer must not outlive the back end; writer_ and the
        // local in programOutput both keep to that.
        RegisterCounter counter = [this](ICI::Function &function, std::vector<int> &usage) {
            FindRegistersUsed(function.getCU(), lcGenerator, processor, usage)
                .countFunction(&function);
        };
        writer_ = std::make_unique<AssemblyWriter>(*processor, lcGenerator->generatorType(),
                                                   settings, counter);
    }
    return *writer_;
}

bool BackendKV2103::functionOutput(ICI::Function *function) {
    writer().keepFunction(*function->getCU(), *function);
    return true;
}

// The writer answers false when the stream failed; the driver then reports the file and
// removes it.
bool BackendKV2103::programOutput(ICI::CompilationUnit *current) {
    if (output == nullptr)
        return true;
    // The kept texts go with the writer, whether or not the unit could be written.
    AssemblyWriter &all = writer();
    // Moving the pointer leaves the writer itself in place, so the reference stays valid until the
    // return. writer_ is empty from here on, even if write throws, and the next unit starts with a
    // fresh writer.
    const std::unique_ptr<AssemblyWriter> done = std::move(writer_);
    return all.write(*current, *output);
}

bool BackendKV2103::instructionScheduling(ICI::CompilationUnit *current,
                                          ICI::InstGenerator *generator, bool beforeAllocation) {
    ParityState &own = beforeAllocation ? parityBefore_ : parityAfter_;
    // Puts this pass's saved state in force and keeps the one it displaces. The exchange after the
    // run does the reverse: it stores in own what this pass reached and puts the other state back.
    // The handler repeats it, so an exception does not leave this pass's state in force.
    const ParityState other = exchangeParityState(own);
    bool result = false;
    try {
        result = Backend::instructionScheduling(current, generator, beforeAllocation);
    } catch (...) {
        own = exchangeParityState(other);
        throw;
    }
    own = exchangeParityState(other);
    return result;
}

unsigned BackendKV2103::getSchedulerFlags(bool beforeAllocation) {
    return beforeAllocation ? 0x11u : 0x0Fu;
}

unsigned BackendKV2103::getResourcesNeedNOPsMask() { return 0xFF000000u; }

SchedulerHeuristic BackendKV2103::setHeuristics(bool beforeAllocation) {
    return beforeAllocation ? heuristicsKVBefore : heuristicsKVAfter;
}

} // namespace QOR::LCG::KV

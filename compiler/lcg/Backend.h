// The back end as the compiler application drives it: the abstract factory of every
// code-generation object of one chip, and the generic pass driver with its pass switches, its
// message table and counters.
//
// `Backend::generate` runs the stages in a fixed order (high-code optimisation, high-code
// preparation, instruction selection, low-code optimisation, register allocation with frame
// offsets, completion) one function at a time: every pass works on each function alone, so a
// function is taken through all of them, handed to the writer and its graph let go before the
// next one starts, and only the high code still waiting stays in memory. Only after the last
// function does it open the output file and let the chip write it. A chip derives its back end
// from `Backend` and overrides the stages it owns. Every pass runs through a wrapper that builds
// the pass object for that one call.

#pragma once

#include "compiler/ici/CFG.h"
#include "compiler/lcg/BackEndDiags.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace QOR::IRI {
class TTT;
}
namespace QOR::MMF {
class Arena;
class ChunkPool;
} // namespace QOR::MMF
namespace QOR::SHL {
class ReportMessage;
}
namespace QOR::ICI {
class Block;
class CompilationUnit;
class ExprTab;
class Function;
class InstGenerator;
class InstGenerator_LowCode;
class Operation;
class ProcessorSpecific;
class RegTable;
class VarTable;
} // namespace QOR::ICI
namespace QOR::HCG {
class Mangler;
class PragmaHandler;
} // namespace QOR::HCG

namespace QOR::LCG {

class InstructionScheduler;

// A priority function of the list scheduler: larger wins.
using SchedulerHeuristic = unsigned (*)(const InstructionScheduler &scheduler);

class Backend {
public:
    // The pass switches of one compilation, from the optimisation level and the debug flag.
    class Options {
    public:
        // Levels 1 to 4 switch passes on; 0, negative levels and levels above 4 run none.
        Options(int32_t level, bool debug);
        virtual ~Options() = default;

        // No caller; the switches come from the level alone.
        virtual void setOptimizationFlags(const std::vector<unsigned> &flags);

        bool debug;
        bool registerVariables = false;
        bool removeCopies = false;
        bool coalescing = false;
        bool deadCode = false;
        bool constantProp = false;
        bool localCSE = false;
        // Read only by a chip's stages, which set them.
        bool usedRegisters = false;
        bool chipPeepholes = false;
        bool globalAllocation = false;
        bool scheduling = false;
        bool tailRecursion = false;
        bool redundancy = false;
        bool reassociate = false;
        bool valueNumbering = false;
        // The message locale; empty selects English.
        std::string locale;
    };

    // Counts of the messages reported through error, by level, with the last code of each.
    struct Statistic {
        int32_t warnings = 0;
        int32_t errors = 0;
        int32_t fatals = 0;
        int32_t lastWarning = 0;
        int32_t lastError = 0;
        int32_t lastFatal = 0;

        void setStatInfo(int level, int id);
        bool wereErrors() const { return errors != 0 || fatals != 0; }
        // The front end's result word: last code × 256 + 3 (fatal), 2 (error) or 1 (warning).
        int makeErrorLevel() const;
    };

    // outputName may be null: then every stage runs and nothing is written.
    Backend(MMF::ChunkPool &pool, ICI::ProcessorSpecific *processor,
            ICI::InstGenerator *hcGenerator, ICI::InstGenerator_LowCode *lcGenerator,
            const char *outputName, SHL::ReportMessage &reporter, HCG::Mangler *mangler);
    Backend(const Backend &) = delete;
    Backend &operator=(const Backend &) = delete;
    virtual ~Backend() = default;

    // Every stage and, with an output name, the written file; false at the first stage that
    // fails or when the output could not be written completely (then no file is left behind
    // that this run created).
    bool generate(ICI::CompilationUnit *unit, Options *options);
    // The output file could not be opened, written or closed in the last generate.
    bool outputFailed() const { return outputFailed_; }

    // The stages, in the order generate runs them.
    virtual bool highCodeOptimization(ICI::CompilationUnit *unit);
    virtual bool highCodePreparation(ICI::CompilationUnit *unit);
    virtual bool instructionSelection(ICI::CompilationUnit *unit);
    virtual bool lowCodeOptimization(ICI::CompilationUnit *unit);
    virtual bool lowCodeRegAlloc(ICI::CompilationUnit *unit);
    virtual bool lowCodeCompletion(ICI::CompilationUnit *unit);
    // Called for each function once its stages are done and while its graph still exists, when
    // there is an output: the writer may keep the function's text for programOutput. The
    // generic back end keeps nothing.
    virtual bool functionOutput(ICI::Function *function);
    // Writes the unit to output; the generic back end writes nothing and fails.
    virtual bool programOutput(ICI::CompilationUnit *unit);
    // May fill order[1..n] with the local placed i-th; false keeps the table order.
    virtual bool getLocVarOrder(ICI::Function *function, ICI::VarTable *locals,
                                std::vector<int> &order);
    virtual bool instructionScheduling(ICI::CompilationUnit *unit, ICI::InstGenerator *generator,
                                       bool beforeAllocation);
    virtual unsigned getSchedulerFlags(bool beforeAllocation);
    virtual unsigned getResourcesNeedNOPsMask();
    virtual SchedulerHeuristic setHeuristics(bool beforeAllocation);
    // Sees every operation after its frame offsets were written; false stops the rewriting.
    virtual bool modifyLocalOffsets(MMF::Arena &arena, ICI::CompilationUnit *unit,
                                    ICI::Block *block, ICI::InstIterator position,
                                    ICI::Operation *operation, ICI::ExprTab *table);
    // With locals laid out first: may move the start of the parameter area.
    virtual void fixLocalsOffset(ICI::Function *function, int &offset);

    // The pass wrappers: each builds its pass for this call only.
    bool doCFGClean(ICI::CompilationUnit *unit, ICI::InstGenerator *generator);
    bool tailRecursionElimination(ICI::CompilationUnit *unit, ICI::InstGenerator *generator);
    bool removeDumbCopies(ICI::CompilationUnit *unit, ICI::InstGenerator *generator);
    bool handleRegisterVariables(ICI::CompilationUnit *unit);
    bool localCommonSubexpressionElimination(ICI::CompilationUnit *unit,
                                             ICI::InstGenerator *generator);
    bool coalesce(ICI::CompilationUnit *unit, ICI::InstGenerator *generator);
    bool constantPropagation(ICI::CompilationUnit *unit, ICI::InstGenerator *generator);
    bool deadCodeElimination(ICI::CompilationUnit *unit, ICI::InstGenerator *generator);
    bool reassociation(ICI::CompilationUnit *unit, ICI::InstGenerator *generator);
    bool localValueNumbering(ICI::CompilationUnit *unit, ICI::InstGenerator *generator);
    bool partialRedudancyElimination(ICI::CompilationUnit *unit, ICI::InstGenerator *generator);
    bool globalRegisterAllocation(ICI::CompilationUnit *unit);
    bool localRegisterAllocation(ICI::CompilationUnit *unit);

    // Gives every local and parameter its frame offset and rewrites the operations' frame-slot
    // constants into numbers; false only when modifyLocalOffsets stopped it.
    bool replaceLocalOffsets(ICI::CompilationUnit *unit);
    // Replays one high-code operation on the low-code generator at its insertion point.
    void generateOperation(ICI::Operation *operation);

    // Writes "Lop_<number>_<index>:" once per index into the open output.
    void printCommentLabel(std::vector<bool> &printed, unsigned index, unsigned number);

    // Counts the message and hands it to the sink with the current table's format.
    void error(int level, int id, const char *file, int line, int column, ...);

    const Statistic &getStatistic() const { return statistic; }
    BackEndDiags &getDiags() { return diags; }

protected:
    Options *options = nullptr;
    MMF::ChunkPool &pool;
    ICI::ProcessorSpecific *processor;
    ICI::InstGenerator *hcGenerator;
    ICI::InstGenerator_LowCode *lcGenerator;
    std::ostream *output = nullptr;
    const char *outputName;
    bool lowCode = false;
    SHL::ReportMessage &reporter;
    BackEndDiags diags;
    HCG::Mangler *mangler;
    Statistic statistic;

private:
    // The stages in order over the functions getFunctions answers; false at the first that fails.
    bool runStages(ICI::CompilationUnit *unit);
    // Opens the output, runs programOutput into it and closes it; a failure removes the file.
    bool writeOutput(ICI::CompilationUnit *unit);
    void selectFunction(ICI::Function *function, ICI::RegTable &registers);

    bool outputFailed_ = false;
};

// Lays out one variable table from start and answers the end of the area (for locals, padded by
// the processor); order, when not empty, gives the table entry placed i-th.
int calculateLocalsOrParams(ICI::VarTable *variables, const std::vector<int> &order,
                            ICI::ProcessorSpecific *processor, ICI::ExprTab *table, int start,
                            bool isLocals);

// The numbers of the chip's unsigned operand types: unsigned int, unsigned long, unsigned long long
// and the pointer type.
namespace PRO {
bool isUnsigned(uint32_t type);
}

class BackendFactory {
public:
    virtual ~BackendFactory() = default;

    virtual HCG::Mangler *createMangler(IRI::TTT *tree) = 0;
    virtual HCG::PragmaHandler *createPragmaHandler(HCG::Mangler *mangler, IRI::TTT *tree) = 0;
    virtual ICI::ProcessorSpecific *createProcessorSpecific(MMF::Arena &arena) = 0;
    virtual ICI::InstGenerator *createHighCodeInstGenerator() = 0;
    virtual ICI::InstGenerator_LowCode *
    createLowCodeInstGenerator(ICI::ProcessorSpecific *processor) = 0;
    // outputFile may be null: then nothing is written.
    virtual Backend *createBackend(MMF::ChunkPool &pool, ICI::ProcessorSpecific *processor,
                                   ICI::InstGenerator *highCode,
                                   ICI::InstGenerator_LowCode *lowCode, const char *outputFile,
                                   SHL::ReportMessage &sink, HCG::Mangler *mangler) = 0;
    virtual Backend::Options *createBackendOptions(int32_t level, bool debug);
    // Sets the C library's numeric locale to "C".
    virtual void setLocale();
};

} // namespace QOR::LCG

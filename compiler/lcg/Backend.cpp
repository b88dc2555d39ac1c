// The generic pass driver: the pass switches of each level, the stage order of generate, the
// generic stages, the pass wrappers and the writing of the output file.

#include "compiler/lcg/Backend.h"

#include "compiler/base/memory/Memory.h"
#include "compiler/base/shell/Activity.h"
#include "compiler/base/shell/ReportMessage.h"
#include "compiler/ici/CompilationUnit.h"
#include "compiler/ici/InstGenerator.h"
#include "compiler/lcg/BlockLocalPasses.h"
#include "compiler/lcg/InstructionScheduler.h"
#include "compiler/lcg/Optimizations.h"
#include "compiler/lcg/RegisterAllocation.h"
#include "tools/outfile/OutputFile.h"

#include <cstdarg>
#include <cstring>
#include <streambuf>

namespace QOR::LCG {

// Turns the optimisation level into pass switches and drives each function through the high-code
// and low-code stages before one output file is written for the whole unit. generate singles out a
// function, runStages calls the virtual stages, and these call thin wrappers that build a pass,
// run it and drop it. The stages share the options, the generators and the lowCode flag, which
// tells some passes the form of the code they work on. Messages go through error, which counts
// them for makeErrorLevel before reporting them.
Backend::Options::Options(int32_t level, bool debugInfo) : debug(debugInfo) {
    if (level < 1 || level > 4)
        return;
    registerVariables = true;
    removeCopies = true;
    deadCode = true;
    // Levels 3 and 4 get neither coalescing nor local CSE; of the switches set here they keep just
    // the three above.
    if (level <= 2) {
        coalescing = true;
        localCSE = true;
    }
    if (level == 2) {
        constantProp = true;
        scheduling = true;
        tailRecursion = true;
    }
    // Levels 3 and 4 have no tail-recursion setting of their own: it stays off.
}

void Backend::Options::setOptimizationFlags(const std::vector<unsigned> &) {}

void Backend::Statistic::setStatInfo(int level, int id) {
    switch (level) {
    case SHL::mtWarning:
        ++warnings;
        lastWarning = id;
        break;
    case SHL::mtError:
        ++errors;
        lastError = id;
        break;
    case SHL::mtFatal:
        ++fatals;
        lastFatal = id;
        break;
    // Messages of other levels are not counted, so they leave makeErrorLevel unchanged.
    default:
        break;
    }
}

int Backend::Statistic::makeErrorLevel() const {
    // The id is cut to 16 bits so that the product fits an int: error 2000 gives 2000 * 256 + 2 =
    // 512002. The unsigned step keeps a negative id well defined.
    auto word = [](int32_t id, int level) { return int((uint32_t(id) & 0xFFFFu) * 256u) + level; };
    // The worst level wins whatever the order of arrival: one fatal hides the codes of any errors
    // and warnings.
    if (fatals != 0)
        return word(lastFatal, 3);
    if (errors != 0)
        return word(lastError, 2);
    if (warnings != 0)
        return word(lastWarning, 1);
    return 0;
}

bool PRO::isUnsigned(uint32_t type) { return type == 2 || type == 4 || type == 6 || type == 10; }

// The name is kept as a pointer, not copied, so the caller's text must live until the last
// generate has ended.
Backend::Backend(MMF::ChunkPool &pool, ICI::ProcessorSpecific *processor,
                 ICI::InstGenerator *hcGenerator, ICI::InstGenerator_LowCode *lcGenerator,
                 const char *outputName, SHL::ReportMessage &reporter, HCG::Mangler *mangler)
    : pool(pool), processor(processor), hcGenerator(hcGenerator), lcGenerator(lcGenerator),
      outputName(outputName), reporter(reporter), mangler(mangler) {}

bool Backend::generate(ICI::CompilationUnit *unit, Options *chosen) {
    options = chosen;
    outputFailed_ = false;
    const std::string &locale = options->locale;
    // Only the first two characters count here, so "ru_RU.UTF-8" also selects the table named
    // "ru_RU.1251". An empty locale fails both tests and ends up in English through set_encoding.
    if (locale.compare(0, 2, "ru") == 0)
        diags.set_encoding("ru_RU.1251");
    else if (locale.compare(0, 2, "en") == 0)
        diags.set_encoding("en_US.850");
    else
        diags.set_encoding(locale.c_str());

    // A unit without functions still goes through the stages once.
    const std::vector<ICI::Function *> functions(unit->getFunctions().begin(),
                                                 unit->getFunctions().end());
    if (functions.empty() && !runStages(unit))
        return false;
    // Walks the copy made above, because singleOut changes which functions the unit answers while
    // the loop is running.
    for (ICI::Function *function : functions) {
        SHL::ActivityScope naming(SHL::Activity::function, function->getName().c_str());
        unit->singleOut(function);
        bool done = false;
        try {
            done = runStages(unit) && (outputName == nullptr || functionOutput(function));
        } catch (...) {
            // The unit must not stay narrowed to one function when the exception reaches the
            // caller.
            unit->singleOut(nullptr);
            throw;
        }
        // Undone before the result is looked at, so a failed stage also leaves the whole unit
        // visible, and programOutput later sees every function.
        unit->singleOut(nullptr);
        if (!done)
            return false;
        // Once the writer has the function, its graph goes, unless the debug information written
        // after the last function reads every graph again.
        if (outputName != nullptr && !options->debug)
            ICI::CFG::discard(function->replaceCFG(nullptr));
    }
    if (outputName == nullptr)
        return true;
    return writeOutput(unit);
}

bool Backend::runStages(ICI::CompilationUnit *unit) {
    // Has to be reset on each run: the previous function left it true, and coalesce,
    // constantPropagation and deadCodeElimination hand it to their passes. It turns true only
    // after instruction selection has succeeded.
    lowCode = false;
    if (!highCodeOptimization(unit) || !highCodePreparation(unit) || !instructionSelection(unit))
        return false;
    lowCode = true;
    return lowCodeOptimization(unit) && lowCodeRegAlloc(unit) && lowCodeCompletion(unit);
}

namespace {

// A stream buffer over an output file: what the writer puts goes out in blocks, and a failed
// write makes the stream fail, so the writer's own check of its stream sees it.
class OutputFileBuffer : public std::streambuf {
public:
    explicit OutputFileBuffer(kvfile::OutputFile &file) : file_(file) {
        setp(buffer_, buffer_ + sizeof buffer_);
    }

protected:
    // Called when the buffer is full. The old bytes go out first, then c becomes the first byte of
    // the emptied buffer; with eof as argument there is no byte to store and the call only drains.
    int_type overflow(int_type c) override {
        if (!drain())
            return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        // eof would mean failure to the stream, so a successful call with eof as argument must
        // answer some other value.
        return traits_type::not_eof(c);
    }
    int sync() override { return drain() ? 0 : -1; }

private:
    // The put area is reset even when the write fails, so those bytes are dropped and not tried
    // again; the failure lives on only in the answer, which marks the stream as bad. An empty
    // buffer counts as written without touching the file.
    bool drain() {
        std::size_t size = std::size_t(pptr() - pbase());
        bool written = size == 0 || file_.write(pbase(), size);
        setp(buffer_, buffer_ + sizeof buffer_);
        return written;
    }

    kvfile::OutputFile &file_;
    // These 65536 bytes are part of the object and so lie in the stack frame of writeOutput. No
    // destructor drains them: what is left must be flushed.
    char buffer_[1 << 16];
};

} // namespace

// The file is made only now, after every stage succeeded. Whatever goes wrong while it is open
// (the open itself, a write, the close, a false answer of the writer or an exception) leaves no
// file of this run behind.
bool Backend::writeOutput(ICI::CompilationUnit *unit) {
    // Declared before the buffer and the stream, so it is destroyed after both of them.
    kvfile::OutputFile file;
    if (!file.open(outputName)) {
        outputFailed_ = true;
        return false;
    }
    OutputFileBuffer buffer(file);
    std::ostream stream(&buffer);
    // Set only while programOutput runs; printCommentLabel takes a null output as a sign to write
    // nothing. Both ways out below clear it, since the stream is local.
    output = &stream;
    bool written = false;
    try {
        written = programOutput(unit);
    } catch (...) {
        output = nullptr;
        file.abandon();
        throw;
    }
    output = nullptr;
    // Up to a full buffer may still be waiting, and a failure to write it shows in the stream
    // state only after this flush, so it must come before the check.
    stream.flush();
    // commit comes last and runs only when the writer succeeded and the stream is good, so a
    // partial file is never committed.
    if (written && stream.good() && file.commit())
        return true;
    outputFailed_ = true;
    file.abandon();
    return false;
}

// Every graph is ordered before the first pass. At level 2 the passes are then: clean, tail
// recursion, copies, register variables, coalescing, constants, dead code, clean, local CSE, dead
// code, coalescing, clean.
bool Backend::highCodeOptimization(ICI::CompilationUnit *unit) {
    for (ICI::Function *function : unit->getFunctions())
        function->getCFG()->makeOrder();
    doCFGClean(unit, hcGenerator);
    if (options->tailRecursion)
        tailRecursionElimination(unit, hcGenerator);
    // Runs at every level; the removeCopies switch governs only the removal after register
    // allocation.
    removeDumbCopies(unit, hcGenerator);
    if (options->registerVariables)
        handleRegisterVariables(unit);
    if (options->coalescing)
        coalesce(unit, hcGenerator);
    if (options->reassociate)
        reassociation(unit, hcGenerator);
    if (options->constantProp)
        constantPropagation(unit, hcGenerator);
    if (options->valueNumbering)
        localValueNumbering(unit, hcGenerator);
    if (options->deadCode) {
        deadCodeElimination(unit, hcGenerator);
        doCFGClean(unit, hcGenerator);
    }
    if (options->localCSE) {
        localCommonSubexpressionElimination(unit, hcGenerator);
        deadCodeElimination(unit, hcGenerator);
        coalesce(unit, hcGenerator);
        doCFGClean(unit, hcGenerator);
    }
    if (options->redundancy)
        partialRedudancyElimination(unit, hcGenerator);
    return true;
}

bool Backend::highCodePreparation(ICI::CompilationUnit *) { return true; }

bool Backend::lowCodeOptimization(ICI::CompilationUnit *unit) {
    if (options->constantProp)
        constantPropagation(unit, lcGenerator);
    if (options->deadCode)
        deadCodeElimination(unit, lcGenerator);
    // Not tied to a switch, so the graph is cleaned before allocation even at level 0.
    doCFGClean(unit, lcGenerator);
    return true;
}

bool Backend::lowCodeRegAlloc(ICI::CompilationUnit *unit) {
    if (options->globalAllocation)
        globalRegisterAllocation(unit);
    else
        localRegisterAllocation(unit);
    if (options->removeCopies)
        removeDumbCopies(unit, lcGenerator);
    // Must follow allocation, which adds loads and stores of homes in the frame; their slots need
    // numbers as well.
    replaceLocalOffsets(unit);
    return true;
}

bool Backend::lowCodeCompletion(ICI::CompilationUnit *) { return true; }

bool Backend::functionOutput(ICI::Function *) { return true; }

// With an output name, a chip that does not override this makes generate fail: writeOutput takes
// the false as a failed write and abandons the file.
bool Backend::programOutput(ICI::CompilationUnit *) { return false; }

bool Backend::getLocVarOrder(ICI::Function *, ICI::VarTable *, std::vector<int> &) { return false; }

bool Backend::instructionScheduling(ICI::CompilationUnit *unit, ICI::InstGenerator *generator,
                                    bool beforeAllocation) {
    unsigned flags = getSchedulerFlags(beforeAllocation);
    // Bit 0 switches scheduling on. The default flags are 0, so unless a chip overrides
    // getSchedulerFlags this succeeds without building a scheduler.
    if ((flags & 1u) == 0)
        return true;
    InstructionScheduler scheduler(unit, generator, processor, setHeuristics(beforeAllocation),
                                   flags, getResourcesNeedNOPsMask(), beforeAllocation);
    scheduler.doOptimization();
    return true;
}

unsigned Backend::getSchedulerFlags(bool) { return 0; }

unsigned Backend::getResourcesNeedNOPsMask() { return 0; }

SchedulerHeuristic Backend::setHeuristics(bool beforeAllocation) {
    return beforeAllocation ? defaultHeurBefore : defaultHeurAfter;
}

bool Backend::modifyLocalOffsets(MMF::Arena &, ICI::CompilationUnit *, ICI::Block *,
                                 ICI::InstIterator, ICI::Operation *, ICI::ExprTab *) {
    return true;
}

void Backend::fixLocalsOffset(ICI::Function *, int &) {}

bool Backend::doCFGClean(ICI::CompilationUnit *unit, ICI::InstGenerator *generator) {
    return CFGClean(unit, generator, processor).doOptimization();
}

bool Backend::tailRecursionElimination(ICI::CompilationUnit *unit, ICI::InstGenerator *generator) {
    TailRecursionElimination(unit, generator, processor).doOptimization();
    return true;
}

bool Backend::removeDumbCopies(ICI::CompilationUnit *unit, ICI::InstGenerator *generator) {
    return RemoveDumbCopies(unit, generator, processor).doOptimization();
}

bool Backend::handleRegisterVariables(ICI::CompilationUnit *unit) {
    return HandleRegisterVariables(unit, hcGenerator, processor).doOptimization();
}

bool Backend::localCommonSubexpressionElimination(ICI::CompilationUnit *unit,
                                                  ICI::InstGenerator *generator) {
    return LocalCommonSubexpressionElimination(unit, generator, processor).doOptimization();
}

bool Backend::coalesce(ICI::CompilationUnit *unit, ICI::InstGenerator *generator) {
    CoalesceRegisters(unit, generator, reporter, processor, lowCode).doOptimization();
    return true;
}

bool Backend::constantPropagation(ICI::CompilationUnit *unit, ICI::InstGenerator *generator) {
    return ConstantPropagation(unit, generator, reporter, processor, lowCode).doOptimization();
}

bool Backend::deadCodeElimination(ICI::CompilationUnit *unit, ICI::InstGenerator *generator) {
    return DeadCodeElimination(unit, generator, reporter, processor, lowCode).doOptimization();
}

bool Backend::reassociation(ICI::CompilationUnit *unit, ICI::InstGenerator *generator) {
    bool result = Reassociation(unit, generator, reporter, processor).doOptimization();
    // Dead code is removed here whatever the deadCode switch says; the answer is still that of the
    // reassociation pass alone.
    deadCodeElimination(unit, generator);
    return result;
}

bool Backend::localValueNumbering(ICI::CompilationUnit *unit, ICI::InstGenerator *generator) {
    return LocalValueNumbering(unit, generator, reporter, processor).doOptimization();
}

bool Backend::partialRedudancyElimination(ICI::CompilationUnit *unit,
                                          ICI::InstGenerator *generator) {
    bool result =
        PartialRedudancyElimination(unit, generator, reporter, processor).doOptimization();
    deadCodeElimination(unit, generator);
    coalesce(unit, generator);
    doCFGClean(unit, generator);
    return result;
}

bool Backend::globalRegisterAllocation(ICI::CompilationUnit *unit) {
    return GlobalRegisterAllocation(unit, lcGenerator, reporter, processor).doOptimization();
}

bool Backend::localRegisterAllocation(ICI::CompilationUnit *unit) {
    // The allocator's working memory comes from this arena and lasts for this call only.
    MMF::Arena arena(pool);
    LocalRegAlloc(arena, processor, lcGenerator).doLocalRegAlloc(unit);
    return true;
}

void Backend::printCommentLabel(std::vector<bool> &printed, unsigned index, unsigned number) {
    if (output == nullptr || index == 0)
        return;
    // An index beyond the vector has not been printed yet; testing the size first keeps the read
    // in range.
    if (index >= printed.size() || !printed[index])
        *output << "Lop_" << number << '_' << index << ":\n";
    // Starts at 1 because doubling 0 would never end. An empty vector and index 5 give 1, 2, 4, 8;
    // entries already set are kept and the new ones start as false.
    std::size_t size = printed.empty() ? 1 : printed.size();
    while (size <= index)
        size *= 2;
    printed.resize(size, false);
    printed[index] = true;
}

void Backend::error(int level, int id, const char *file, int line, int column, ...) {
    // Counted before the report, so the message is in the statistic even if the reporter throws.
    statistic.setStatInfo(level, id);
    va_list arguments;
    va_start(arguments, column);
    reporter.report(SHL::MessageType(level), id, file, line, column, diags.get_format(id),
                    arguments);
    va_end(arguments);
}

} // namespace QOR::LCG

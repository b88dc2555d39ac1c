// The back end as the compiler application drives it: the abstract factory of every
// code-generation object of one chip, the back end itself and its pass switches.

#pragma once

#include <cstdint>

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
class CompilationUnit;
class InstGenerator;
class InstGenerator_LowCode;
class ProcessorSpecific;
} // namespace QOR::ICI
namespace QOR::HCG {
class Mangler;
class PragmaHandler;
} // namespace QOR::HCG

namespace QOR::LCG {

class Backend {
public:
    // Pass switches built from the optimisation level and the debug flag; owned by the caller.
    class Options {
    public:
        Options(int32_t level, bool debug) : level_(level), debug_(debug) {}
        virtual ~Options() = default;

        int32_t level() const { return level_; }
        bool debug() const { return debug_; }

    private:
        int32_t level_;
        bool debug_;
    };

    virtual ~Backend() = default;

    // Runs the high-code optimisation, high-code preparation, instruction selection, low-code
    // optimisation, register allocation and completion phases, stopping at the first that fails;
    // when all succeeded and an output file name was given, writes the program text into it.
    // True only when every phase and the writing succeeded.
    virtual bool generate(ICI::CompilationUnit *unit, Options *options) = 0;
};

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

// The high-code generator as the compiler application drives it: lowers the current tree into
// one compilation unit.

#pragma once

#include <cstdint>

namespace QOR::IRI {
class TTT;
}
namespace QOR::MMF {
class ChunkPool;
}
namespace QOR::ICI {
class CompilationUnit;
class InstGenerator;
class ProcessorSpecific;
} // namespace QOR::ICI

namespace QOR::HCG {

// External names of functions and data; created by the back-end factory, deleted by its owner.
class Mangler {
public:
    virtual ~Mangler() = default;
};

// Pragma handling during generation; created by the back-end factory, deleted by its owner.
class PragmaHandler {
public:
    virtual ~PragmaHandler() = default;
};

class HighCodeGenerator {
public:
    struct Options {
        bool flag0 = false;
        bool flag1 = false;
        bool flag2 = false;
        int32_t inlineLevel = 0; // 0 none, 1, 2
        int32_t numeric0 = 8;
        int32_t numeric1 = 1;
        int32_t numeric2 = 256;
        bool debugInfo = true;
        bool exceptions = true;
        bool rtti = true;
    };

    // Keeps the references (the caller keeps ownership and keeps them alive until the generator
    // is destroyed) and creates its compilation unit in the chunk pool.
    HighCodeGenerator(IRI::TTT *tree, MMF::ChunkPool &pool, Mangler &mangler,
                      ICI::InstGenerator &generator, ICI::ProcessorSpecific &processor,
                      PragmaHandler &pragmas, const Options &options);
    HighCodeGenerator(const HighCodeGenerator &) = delete;
    HighCodeGenerator &operator=(const HighCodeGenerator &) = delete;
    ~HighCodeGenerator();

    // Lowers the current tree once and answers the unit (never null). A fatal condition throws
    // the tree's Fatal.
    ICI::CompilationUnit *generate();
};

} // namespace QOR::HCG

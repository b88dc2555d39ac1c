// The code-generation form of one translation unit as the compiler application sees it: the
// compilation unit with its debug information and text dump, and the abstract instruction
// generators and processor description that the back-end factory creates.

#pragma once

#include "compiler/ici/ProcessorSpecific.h"

#include <ostream>

namespace QOR::FTB {
class FileTable;
}

namespace QOR::ICI {

// The debug information of a compilation unit; its debug entries name source files through the
// tree's file table.
class GlobalDebugInfo {
public:
    void setFileTable(const FTB::FileTable *table);
};

// Made by the high-code generator in its own arena of the run's chunk pool; never freed.
class CompilationUnit {
public:
    // Never null.
    GlobalDebugInfo *getDebugInfo();
    // Writes the whole unit as text: banner, global variables, external references, every
    // function with its control-flow graph, blocks and operations.
    void dumpAll(std::ostream &out) const;
};

// The high-code and low-code instruction generators; with the processor description
// (ProcessorSpecific.h) the run owns them and deletes them through their virtual destructors.
class InstGenerator {
public:
    virtual ~InstGenerator() = default;
};

class InstGenerator_LowCode {
public:
    virtual ~InstGenerator_LowCode() = default;
};

} // namespace QOR::ICI

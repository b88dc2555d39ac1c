// The writer of the chip's assembly text: one file per compilation unit, holding the external,
// function and data declarations, the data sections with their initial values, one code section
// per function with its prologue and epilogues, the list of static constructors and, with debug
// information, the DWARF directives.
//
// The writer looks at its stream after the last line: a failed write answers false, so that the
// caller can report the output file and remove what was written of it. A back end that finishes
// its functions one by one hands each to keepFunction while its graph exists; the text is kept
// and goes into the file in its place when the whole unit is written.

#pragma once

#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace QOR::ICI {
class CompilationUnit;
class Function;
class InitElement;
class ProcessorSpecific;
class TypesTable;
} // namespace QOR::ICI

namespace QOR::LCG::KV {

// The back-end switches the writer reads.
struct OutputSettings {
    // DWARF directives and call-frame rules.
    bool debug = false;
    // Prologues and epilogues save only the register pairs a function uses.
    bool usedRegisters = true;
};

// Fills usage, indexed by register number (61 entries, zero on entry), with the number of times
// each physical register of the function is read, written or clobbered.
using RegisterCounter = std::function<void(ICI::Function &function, std::vector<int> &usage)>;

// The assembler form of a section name; defaultName is used for an empty name.
std::string sectionName(const std::string &name, const std::string &defaultName);
// Backslashes become full stops.
std::string convertIdentifier(const std::string &text);
// A narrow string initial value between double quotes.
void printString(std::ostream &out, const std::string &text);
// One initial value as the assembler reads it.
void PrintData(std::ostream &out, const ICI::InitElement &element, const ICI::TypesTable &types);

// Every written function's block positions in source order, by block index (1 for the first
// block written); kept for the whole run.
std::map<const ICI::Function *, std::vector<int>> &blockIdxMap();

class AssemblyWriter {
public:
    // generatorKind is the low-code generator's operation kind (2 for the KV2103 target);
    // counter is called for each function when settings.usedRegisters is on.
    AssemblyWriter(std::ostream &out, ICI::ProcessorSpecific &processor, int generatorKind,
                   const OutputSettings &settings, RegisterCounter counter);

    // A writer whose output is given to write.
    AssemblyWriter(ICI::ProcessorSpecific &processor, int generatorKind,
                   const OutputSettings &settings, RegisterCounter counter);
    ~AssemblyWriter();

    // Writes the whole unit; false when the stream failed.
    bool write(ICI::CompilationUnit &unit);
    bool write(ICI::CompilationUnit &unit, std::ostream &out);
    // Makes the function's text now, while its graph exists, and keeps it for write. Functions
    // are kept in the unit's order, and always of the same unit.
    void keepFunction(ICI::CompilationUnit &unit, ICI::Function &function);

private:
    class UnitWriter;
    UnitWriter &unitWriter(ICI::CompilationUnit &unit);

    std::ostream *out_ = nullptr;
    ICI::ProcessorSpecific &processor_;
    int generatorKind_;
    OutputSettings settings_;
    RegisterCounter counter_;
    // What one unit's writing carries from function to function; made by the first function
    // kept or by write.
    std::unique_ptr<UnitWriter> writer_;
};

} // namespace QOR::LCG::KV

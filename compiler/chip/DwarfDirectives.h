// The DWARF 2 debug information of the assembly text, written as directives of the chip's
// assembler: the frame conventions and source files at the head, per function its line table,
// frame description and address range, and the tree of debugging information entries.

#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <set>
#include <string>

namespace QOR::ICI {
class CompilationUnit;
class DebugEntry;
class DebugLexicalBlock;
class DebugVariable;
class Function;
class GlobalDebugInfo;
} // namespace QOR::ICI

namespace QOR::LCG::KV {

// The LEB128 form of value into buffer (at least 10 bytes); answers the byte count.
std::size_t LEB128Encode(uint8_t *buffer, uint64_t value, bool isSigned);
// The LEB128 bytes as backslash and three octal digits each.
void writeLEB128(std::ostream &out, uint64_t value, bool isSigned);

// Finds the block and word offset of the operation with the given comment number: the first
// such operation of the highest-numbered (findHighCodeRef) or lowest-numbered (findLowCodeRef)
// block; label receives the block's first label text.
bool findHighCodeRef(ICI::Function &function, unsigned comment, std::string &label, int &offset);
bool findLowCodeRef(ICI::Function &function, unsigned comment, std::string &label, int &offset);

// The debug state of one output.
class DwarfWriter {
public:
    explicit DwarfWriter(ICI::CompilationUnit &unit) : unit_(unit) {}

    void generateDebugFileHeader(std::ostream &out);
    // name is the function's converted label.
    void generateDebugFunctionHeader(std::ostream &out, const std::string &name);
    void generateDebugLine(std::ostream &out, uint32_t position);
    void generateDebugFunctionEnder(std::ostream &out, const std::string &name,
                                    const std::string &frameRules);
    void generateDebugFileEnder(std::ostream &out);
    void generateDIETree(std::ostream &out, ICI::DebugEntry *entry, int depth);

private:
    // The lines of one entry by its kind, at depth d.
    void entryLines(std::ostream &out, ICI::DebugEntry &entry, int d);
    void variableLines(std::ostream &out, ICI::DebugVariable &variable, int d);
    void lexicalBlockLines(std::ostream &out, ICI::DebugLexicalBlock &block, int d);
    // Whether the text declares the data label of that name: a global the unit defines, or
    // one its code refers to.
    bool hasLabel(const std::string &name);

    ICI::CompilationUnit &unit_;
    ICI::GlobalDebugInfo *debugInfo_ = nullptr;
    int dieDepth_ = 0;
    int lastFile_ = -1;
    int lastLine_ = -1;
    int lastColumn_ = -1;
    // Numbers the unspecified-parameter entries of the output.
    unsigned unspecified_ = 0;
    // The names hasLabel answers for, filled on first use.
    std::set<std::string> labelled_;
};

// Walks up from entry: the function of the first function entry, none at a function type.
ICI::Function *findCurrFunc(ICI::DebugEntry *entry);
// The name with its enclosing namespaces and classes, "::" between.
std::string makeFullName(ICI::DebugEntry *entry);
// d times four blanks.
void ident(std::ostream &out, int d);

} // namespace QOR::LCG::KV

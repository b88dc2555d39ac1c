// The prologue and epilogues of a function, written from its entry and return operations with
// the register pairs it uses, and in parallel the call-frame rules that describe them: the body
// of the function's frame description in the debug directives.
//
// An epilogue's rules cannot count the words before it, which the assembler lays out: they reach
// it through a label written at its start, or are kept pending and completed at the next label
// written, or at the function's end.

#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace QOR::ICI {
class AsmOperation;
class ExprTab;
class Operation;
class ProcessorSpecific;
} // namespace QOR::ICI

namespace QOR::LCG::KV {

class FrameWriter {
public:
    // usage: the register-use counts of the function by register number (at least 17 entries);
    // generatorKind: the low-code generator's operation kind (2 writes the KV2103's "nul"
    // before the frame is released); stub: the function is a call stub.
    FrameWriter(const std::vector<int> &usage, bool usedRegisters, int generatorKind, bool stub);

    // The frame set-up for the entry operation; functionLabel is the converted label.
    void prologue(std::ostream &out, const ICI::Operation &entry, const ICI::ExprTab &table,
                  const std::string &functionLabel);
    // The frame release and the return's own text, ending with ";" (no line end). A startLabel
    // is written before the epilogue, which then starts at an even word and has its rules
    // placed exactly; without one they are completed at the next label.
    void epilogue(std::ostream &out, const ICI::AsmOperation &ret,
                  ICI::ProcessorSpecific *processor, const ICI::ExprTab &table,
                  const std::string &startLabel = std::string());

    bool pending() const { return pending_.has_value(); }
    // Completes a pending epilogue's rules at the converted label of the next block.
    void completeAtLabel(const std::string &label);
    // Completes a pending epilogue's rules at the function's end.
    void completeAtEnd(const std::string &functionLabel);

    // The frame rules written so far.
    const std::string &rules() const { return rules_; }

private:
    static void advance(std::string &text, int &loc, int words);
    bool pairUsed(int pair) const;

    const std::vector<int> &usage_;
    bool usedRegisters_;
    int generatorKind_;
    bool g5_;
    std::string rules_;
    std::optional<std::string> pending_;
    int loc_ = 0;
    std::string reference_;
    int frameSize_ = -1;
};

} // namespace QOR::LCG::KV

// The prologue and epilogues of a function and the call-frame rules that follow them word by
// word: ar6 is the frame pointer, ar7 the stack pointer, and registers are saved in pairs.

#include "compiler/chip/FrameRules.h"

#include "compiler/ici/ExprTab.h"
#include "compiler/ici/Operation.h"

#include <cstdlib>
#include <string>

namespace QOR::LCG::KV {

namespace {

// Register numbers of the processor description: ar0 to ar7 are 1 to 8, gr0 to gr7 9 to 16.
constexpr int kFirstAr = 1;
constexpr int kFirstGr = 9;
constexpr int kGr5 = kFirstGr + 5;
// The pairs a prologue saves besides the frame pointer's; pair 5 is saved apart.
constexpr int kSavedPairs = 5;

int countOf(const std::vector<int> &usage, int reg) {
    return std::size_t(reg) < usage.size() ? usage[std::size_t(reg)] : 0;
}

} // namespace

FrameWriter::FrameWriter(const std::vector<int> &usage, bool usedRegisters, int generatorKind,
                         bool stub)
    : usage_(usage), usedRegisters_(usedRegisters), generatorKind_(generatorKind),
      g5_(countOf(usage, kGr5) != 0 || stub) {}

void FrameWriter::advance(std::string &text, int &loc, int words) {
    text += "\t{DW_CFA_advance_loc,   " + std::to_string(words) + ",            0},\n";
    loc += words;
}

bool FrameWriter::pairUsed(int pair) const {
    return countOf(usage_, kFirstAr + pair) != 0 || countOf(usage_, kFirstGr + pair) != 0;
}

void FrameWriter::prologue(std::ostream &out, const ICI::Operation &entry,
                           const ICI::ExprTab &table, const std::string &functionLabel) {
    frameSize_ = int(std::strtol(table.getString(entry.constExpr(0)), nullptr, 10));
    reference_ = functionLabel;
    const std::string n = std::to_string(frameSize_);
    if (!usedRegisters_) {
        out << "\tpush ar6, gr6;\n\tar6 = ar7;\n\tar7 += " << n << ";\n\tar5 = gr5;\n";
        for (int i = 0; i <= kSavedPairs; ++i)
            out << "\tpush ar" << i << ",gr" << i << ";\n";
        return;
    }
    rules_ += "//\t Setup frame pointer\n\t{DW_CFA_def_cfa,       DW_FRAME_SP,  2},\n";
    advance(rules_, loc_, 1);
    out << "\tpush ar6, gr6;\n";
    rules_ += "//\tpush ar6, gr6;\n";
    out << "\tar6 = ar7;\n";
    rules_ += "\t{DW_CFA_def_cfa,       DW_FRAME_SP,  0},\n"
              "\t{DW_CFA_offset,        DW_FRAME_FP, -2},\n"
              "\t{DW_CFA_offset,        DW_FRAME_GR6,-1},\n";
    advance(rules_, loc_, 1);
    rules_ += "//\tar6 = ar7;\n\t{DW_CFA_def_cfa,       DW_FRAME_FP,  0},\n";
    if (frameSize_ != 0) {
        advance(rules_, loc_, 2);
        out << "\tar7 += " << n << ";\n";
        rules_ += "//\tar7 += " + n + ";\n";
    }
    if (g5_) {
        advance(rules_, loc_, 1);
        out << "\tar5 = gr5;\n";
        rules_ += "//\tar5 = gr5;\n";
    }
    int slot = frameSize_;
    for (int i = 0; i < kSavedPairs; ++i) {
        if (!pairUsed(i))
            continue;
        const std::string pair = std::to_string(i);
        advance(rules_, loc_, 1);
        out << "\tpush ar" << pair << ",gr" << pair << ";\n";
        rules_ += "//\tpush ar" + pair + ",gr" + pair + ";\n";
        rules_ +=
            "\t{DW_CFA_offset,        DW_FRAME_AR" + pair + ", " + std::to_string(slot++) + "},\n";
        rules_ +=
            "\t{DW_CFA_offset,        DW_FRAME_GR" + pair + ", " + std::to_string(slot++) + "},\n";
    }
    if (g5_) {
        // ar5 holds a copy of gr5 by now, so both saved words are gr5's.
        advance(rules_, loc_, 1);
        out << "\tpush ar5,gr5;\n";
        rules_ += "//\tpush ar5,gr5;\n";
        rules_ += "\t{DW_CFA_offset,        DW_FRAME_GR5, " + std::to_string(slot) + "},\n";
    }
    rules_ += "\t{DW_CFA_remember_state, 0, 0},\n";
}

void FrameWriter::epilogue(std::ostream &out, const ICI::AsmOperation &ret,
                           ICI::ProcessorSpecific *processor, const ICI::ExprTab &table,
                           const std::string &startLabel) {
    // A return of four uses leaves gr6 to the caller.
    const bool onlyAr6 = ret.numUses() == 4;
    const std::string n = std::to_string(frameSize_);
    if (!usedRegisters_) {
        out << "\tgr5 = [ar7 -= 2];\n";
        for (int i = kSavedPairs - 1; i >= 0; --i)
            out << "\tpop ar" << i << ",gr" << i << ";\n";
        out << "\tar7 -= " << n << ";\n";
        out << (onlyAr6 ? "\tar6 = [ar7 -= 2];\n" : "\tpop ar6,gr6;\n");
        ret.outString(out, processor, table);
        out << ';';
        return;
    }
    // With a start label the epilogue begins at an even word (the assembler aligns code labels),
    // so its words are known here as the assembler lays them out: two-word instructions at even
    // words, a nul before one that would start odd, and the return running up to its delay
    // slots' end. Without one its rules count every instruction as one word, the return as four.
    const bool exact = !startLabel.empty();
    if (exact)
        out << '<' << startLabel << ">\n";
    int at = 0; // the epilogue's words so far
    auto words = [&](int n) {
        if (!exact)
            return n;
        const int pad = n == 2 ? at % 2 : 0;
        const int taken = n == 4 ? (at & ~1) + 4 - at : pad + n;
        at += taken;
        return taken;
    };
    std::string e = ", 0},\n";
    if (g5_) {
        advance(e, loc_, exact ? words(2) : 1);
        out << "\tgr5 = [ar7 -= 2];\n";
        e += "//\tgr5 = [ar7 -= 2];\n\t{DW_CFA_restore,       DW_FRAME_GR5, 0},\n";
    }
    for (int i = kSavedPairs - 1; i >= 0; --i) {
        if (!pairUsed(i))
            continue;
        const std::string pair = std::to_string(i);
        advance(e, loc_, words(1));
        out << "\tpop ar" << pair << ",gr" << pair << ";\n";
        e += "//\tpop ar" + pair + ",gr" + pair + ";\n";
        e += "\t{DW_CFA_restore,       DW_FRAME_GR" + pair + ", 0},\n";
        e += "\t{DW_CFA_restore,       DW_FRAME_AR" + pair + ", 0},\n";
    }
    if (frameSize_ != 0) {
        if (generatorKind_ == 2) {
            advance(e, loc_, words(1));
            out << "\tnul;\n";
            e += "//\tnul;\n";
        }
        advance(e, loc_, words(2));
        out << "\tar7 -= " << n << ";\n";
        e += "//\tar7 -= " + n + ";\n";
    }
    advance(e, loc_, onlyAr6 && exact ? words(2) : words(1));
    if (onlyAr6) {
        out << "\tar6 = [ar7 -= 2];\n";
        e += "//\tar6 = [ar7 -= 2];\n\t{DW_CFA_def_cfa,       DW_FRAME_SP, 0},\n";
    } else {
        out << "\tpop ar6,gr6;\n";
        e += "//\tpop ar6,gr6;\n\t{DW_CFA_def_cfa,       DW_FRAME_SP, 0},\n"
             "\t{DW_CFA_restore,       DW_FRAME_GR6,0},\n";
    }
    e += "\t{DW_CFA_restore,       DW_FRAME_FP, 0},\n";
    advance(e, loc_, words(4));
    ret.outString(out, processor, table);
    e += "//\treturn;\n";
    out << ';';
    e += "\t{DW_CFA_def_cfa,       DW_FRAME_SP, 3},\n";
    if (exact) {
        // The rules reach the epilogue's start through its label; what follows the epilogue
        // starts where it ends.
        const int covered = loc_ - at;
        rules_ += "\t{DW_CFA_advance_loc,   " + startLabel + " - " + reference_ + " - " +
                  std::to_string(covered) + e;
        reference_ = startLabel;
        loc_ = at;
        pending_ = std::string();
        return;
    }
    rules_ += "\t{DW_CFA_advance_loc,   ";
    pending_ = std::move(e);
}

void FrameWriter::completeAtLabel(const std::string &label) {
    if (pending_->empty()) {
        // Placed exactly: the label follows the epilogue's last word.
        rules_ += "\t{DW_CFA_restore_state, 0, 0},\n\t{DW_CFA_remember_state, 0, 0},\n";
        pending_.reset();
        loc_ = 0;
        reference_ = label;
        return;
    }
    rules_ += label + " - " + reference_ + " - " + std::to_string(loc_) + *pending_;
    rules_ += "\t{DW_CFA_restore_state, 0, 0},\n\t{DW_CFA_remember_state, 0, 0},\n";
    pending_.reset();
    loc_ = 0;
    reference_ = label;
}

void FrameWriter::completeAtEnd(const std::string &functionLabel) {
    if (pending_->empty()) {
        pending_.reset();
        return;
    }
    rules_ +=
        functionLabel + "_debug_end - " + reference_ + " - " + std::to_string(loc_) + *pending_;
    pending_.reset();
    loc_ = 0;
    reference_.clear();
}

} // namespace QOR::LCG::KV

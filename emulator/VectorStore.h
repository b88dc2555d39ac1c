// Storage of the vector unit: FIFOs, the vector RAM and the weight matrices.
//
// All of them hold 64-bit words in rows of a 32-row matrix. The result FIFO (AFIFO in the
// messages) receives every vector result; the weight FIFO feeds the shadow weight matrix; the
// vector RAM keeps operands between instructions. The work matrix keeps its weights decoded
// (sign-extended per input element and output column) so that a weighted sum is a table walk.
#pragma once

#include "emulator/KorchipErrors.h"

#include <cstdint>

class CMatrix32x64 {
public:
    static constexpr unsigned kRows = 32;

protected:
    uint64_t row_[kRows] = {};
};

// A ring of 32 entries; empty is count 0 with read index 0 and write index 31.
class CFIFO : public CMatrix32x64 {
public:
    void reset() {
        count_ = 0;
        read_ = 0;
        write_ = kRows - 1;
    }
    unsigned count() const { return count_; }
    bool empty() const { return count_ == 0; }
    bool full() const { return count_ == kRows; }

    void push(uint64_t value, const char *fullText = "emulator:can't put into the full FIFO\n") {
        if (full())
            throw XFIFO_ILLEGAL_ACTION(fullText);
        write_ = (write_ + 1) % kRows;
        row_[write_] = value;
        ++count_;
    }
    uint64_t pop() {
        if (empty())
            throw XFIFO_ILLEGAL_ACTION("emulator:can't get from the empty FIFO\n");
        uint64_t value = row_[read_];
        read_ = (read_ + 1) % kRows;
        --count_;
        return value;
    }
    // Entry i counted from the oldest.
    uint64_t at(unsigned i) const { return row_[(read_ + i) % kRows]; }

private:
    unsigned count_ = 0;
    unsigned read_ = 0;
    unsigned write_ = kRows - 1;
};

class CRFIFO : public CFIFO {};

// The weight FIFO, with the word pairs of a transfer still waiting to enter it.
class CWFIFO : public CFIFO {
public:
    struct PendingFill {
        uint32_t next = 0;      // address of the next pair
        uint32_t remaining = 0; // pairs still to come
        int32_t step = 0;       // words between pairs
    };
    PendingFill pending;
};

class CRAM : public CMatrix32x64 {
public:
    unsigned count() const { return count_; }
    void clear() { count_ = 0; }
    void append(uint64_t value) {
        if (count_ == kRows)
            throw XRAM_ILLEGAL_ACTION("out of bounds in RAM\n(there are no so much data stored)");
        row_[count_++] = value;
    }
    uint64_t at(unsigned i) const {
        if (i >= count_)
            throw XRAM_ILLEGAL_ACTION("out of bounds in RAM\n(there are no so much data stored)");
        return row_[i];
    }

private:
    unsigned count_ = 0;
};

// Weights with the boundaries they were loaded under: `columns` marks the top bit of every
// output column (the NB form), `elements` the input element starts (compressed SB form).
struct WeightMatrix {
    uint64_t words[CMatrix32x64::kRows] = {};
    unsigned count = 0;
    uint64_t columns = 0;
    uint32_t elements = 0;
};

// The work matrix adds the decoded fields.
struct WorkMatrix : WeightMatrix {
    bool built = false;
    unsigned elementCount = 0;
    uint8_t elementLow[32] = {}, elementWidth[32] = {};
    unsigned columnCount = 0;
    uint8_t columnLow[64] = {}, columnWidth[64] = {};
    int64_t weight[32][64] = {}; // [input element][output column], sign-extended
};

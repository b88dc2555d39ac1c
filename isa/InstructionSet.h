// The chip's instruction words: their fields and the table of their classes.
//
// An instruction is one 32-bit word, or two when its class carries a 32-bit constant in the word
// that follows. Everything that takes an instruction word apart or builds one (the decoder, the
// emulator, the chip-debug interface, tests that write code) reads and writes its fields through
// `Field` and finds its class through `classify`, so the bit layout is written down once. The
// class table (InstructionSet.def) is exhaustive and its rows are disjoint: every word matches
// exactly one row, found by a lookup of bits 30-20.

#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace isa {

// `width` bits of the instruction word, starting at bit `low` (bit 0 the least significant).
struct Field {
    unsigned low;
    unsigned width;

    constexpr uint32_t ones() const { return (1u << width) - 1; }
    constexpr uint32_t of(uint32_t word) const { return (word >> low) & ones(); }
    constexpr uint32_t mask() const { return ones() << low; }
    // The value in its place; bits beyond the field's width are dropped.
    constexpr uint32_t put(uint32_t value) const { return (value & ones()) << low; }
};

namespace field {
// Fields of the first word shared by every class.
inline constexpr Field marker{31, 1};     // chooses the marker character of a listing line
inline constexpr Field group{28, 3};      // bits 30, 29, 28: the instruction class
inline constexpr Field mode{26, 3};       // address mode of one-word memory and vector accesses
inline constexpr Field mode2{26, 2};      // address or transfer mode of the other classes
inline constexpr Field returnKind{27, 1}; // return or interrupt return; PSW bits set or cleared
inline constexpr Field direction{25, 1};  // store / load, call / goto, to afifo / from memory
inline constexpr Field digit{22, 3};      // N: address or index register of an operand
inline constexpr Field d6{22, 6};         // destination register index of a move or constant load
inline constexpr Field r6{16, 6};         // register index of a memory access, source of a move
inline constexpr Field condition{16, 4};  // condition code of transfers and returns
inline constexpr Field subclass{20, 2};   // H: kind of control or immediate instruction
inline constexpr Field scalar{0, 16};     // second operation of a non-vector instruction

// Address register A modified by an address-register instruction: bits 16-18 in the second
// generation (and the first generation's KV2104 mode); otherwise bits 16-17 with bit 24 as its
// bit 2.
inline constexpr Field modifiedLow2{16, 2};
inline constexpr Field modifiedHigh1{24, 1};
inline constexpr Field modified3{16, 3};

// Scalar part (bits 0-15).
inline constexpr Field x{0, 3}; // destination general register
inline constexpr Field y{3, 3};
inline constexpr Field z{6, 3};
inline constexpr Field shiftCount{6, 6}; // two's complement: negative shifts right
inline constexpr Field shiftKind{12, 2}; // rotate, logical, arithmetic, through carry
inline constexpr Field operation{9, 4};  // arithmetic or logic operation code
inline constexpr Field arithmetic{13, 1};
inline constexpr Field writesResult{14, 1};
inline constexpr Field keepsFlags{15, 1}; // clear: the operation leaves the flags alone

// Vector instruction.
inline constexpr Field repeat{13, 5}; // repeat count minus 1
inline constexpr Field ramOperand{19, 1};
inline constexpr Field ftw{18, 1};
inline constexpr Field wtw{0, 1};
inline constexpr Field vectorP{1, 2};
inline constexpr Field vectorQ{3, 2};
inline constexpr Field vectorV{9, 2};
inline constexpr Field activateP{5, 1};
inline constexpr Field activateQ{6, 1};
inline constexpr Field shiftQ{7, 1};
inline constexpr Field vectorKind{11, 2};         // sum or nul, mask, logic, arithmetic
inline constexpr Field vectorFlag{8, 1};          // "vr" operand / store of the vector registers
inline constexpr Field vectorLogic{7, 4};         // logic operation code
inline constexpr Field vectorArith{8, 2};         // arithmetic operation code
inline constexpr uint32_t vectorNulMask = 0x1f1e; // a sum with none of these bits is a nul
} // namespace field

// The classes the emulator executes.
enum class InstrClass : uint8_t {
#define INSTRUCTION_CLASS(cls) cls,
#include "isa/InstructionSet.def"
};

// The operand layout of an instruction's text: the decoder prints one form per case.
enum class OperandForm : uint8_t {
    MemoryShort,       // one-word memory access
    Vector,            // vector instruction (no scalar part)
    ScalarOnly,        // only the scalar part
    TransferShort,     // one-word call, goto, callrel or skip
    Return,            // return or interrupt return
    RegisterMove,      // register to register
    MemoryLong,        // memory access with a constant address part
    AddressModify,     // address-register modification
    ConstantLoad,      // register load of the constant word
    AddressModifyLong, // address-register modification with the constant word
    TransferLong,      // call, goto, callrel or skip with the constant word
    Illegal,           // no instruction
};

// One row of the class table: a word w is of the row when (w & mask) == match.
struct ClassEncoding {
    uint32_t mask;
    uint32_t match;
    InstrClass cls;
    uint8_t words;      // 2 when the instruction takes the following word as its constant
    uint8_t debugWords; // the length the chip-debug interface reports; 0: it refuses the word
    OperandForm form;
    const char *name;
};

inline constexpr ClassEncoding kClassEncodings[] = {
#define ENCODING(mask, match, cls, words, debugWords, form, name)                                  \
    {mask, match, InstrClass::cls, words, debugWords, OperandForm::form, name},
#include "isa/InstructionSet.def"
};

// The bits that choose a word's row: bits 30-20.
inline constexpr Field classBits{20, 11};

namespace detail {
constexpr std::array<uint8_t, 1u << 11> makeClassIndex() {
    std::array<uint8_t, 1u << 11> index{};
    for (uint32_t bits = 0; bits < index.size(); ++bits)
        for (uint8_t row = 0; row < std::size(kClassEncodings); ++row)
            if ((classBits.put(bits) & kClassEncodings[row].mask) == kClassEncodings[row].match)
                index[bits] = row;
    return index;
}
inline constexpr std::array<uint8_t, 1u << 11> kClassIndex = makeClassIndex();
} // namespace detail

// Every row of the class table.
constexpr std::span<const ClassEncoding> classEncodings() { return kClassEncodings; }

// The row that the word matches.
constexpr const ClassEncoding &classify(uint32_t word) {
    return kClassEncodings[detail::kClassIndex[classBits.of(word)]];
}

// 2 when the instruction beginning with this word takes the next word as its constant, else 1.
constexpr unsigned instructionWords(uint32_t word) { return classify(word).words; }

// The first row of a class: its match is the class's encoding with every other field zero.
constexpr const ClassEncoding &encodingOf(InstrClass cls) {
    for (const ClassEncoding &row : kClassEncodings)
        if (row.cls == cls)
            return row;
    return kClassEncodings[0]; // unreachable: every class has a row
}

// The length of a class's instructions (the same in all its rows).
constexpr unsigned classWords(InstrClass cls) { return encodingOf(cls).words; }

// Calls and jumps through registers or to the constant, and returns: the word tests that step
// over calls and find the ends of functions.
constexpr bool isTransfer(uint32_t word) {
    const InstrClass cls = classify(word).cls;
    return cls == InstrClass::Jump || cls == InstrClass::JumpLong;
}
constexpr bool isCall(uint32_t word) { return isTransfer(word) && field::direction.of(word); }
constexpr bool isJump(uint32_t word) { return isTransfer(word) && !field::direction.of(word); }
constexpr bool isReturn(uint32_t word) { return classify(word).cls == InstrClass::Return; }

} // namespace isa

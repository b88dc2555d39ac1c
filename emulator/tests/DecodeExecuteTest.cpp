// The decoder and the emulator read one instruction set: every word the emulator executes
// decodes to the same class and length, and every scalar part computes what its text says.
#include "emulator/ChipDebug.h"
#include "emulator/tests/ChipHarness.h"
#include "isa/Decoder.h"

#include <gtest/gtest.h>

#include <bit>
#include <sstream>

namespace {

// The constant stands in for the word after the instruction, and the address is 0. The returned
// text still starts with the marker character.
std::string decode(uint32_t word, uint32_t constant = 0x1234) {
    char text[mnmBufferSize];
    mnmPut(text, word, constant, 0);
    return text;
}

bool has(const std::string &text, const char *part) { return text.find(part) != std::string::npos; }

TEST(DecodeExecute, ClassesAndLengthsAgree) {
    // Goes through all 65536 upper halves with the lower half zero. The scalar parts in the lower
    // half are covered by ScalarPartsComputeWhatTheyPrint.
    for (uint32_t high = 0; high < 0x10000; ++high) {
        const uint32_t w = high << 16;
        const Korchip::Class cls = Korchip::classOf(w);
        if (cls == Korchip::Class::Illegal)
            continue;
        char buffer[mnmBufferSize];
        const int words = mnmPut(buffer, w, 0x1234, 0);
        const std::string text = buffer + 1; // after the marker
        ASSERT_EQ(unsigned(words), Korchip::wordsOf(cls)) << std::hex << w << " " << text;
        ASSERT_FALSE(has(text, "illegal instruction")) << std::hex << w;
        try {
            ASSERT_EQ(instrLengthDecoder(w), words) << std::hex << w;
        } catch (const DEBUG_ERROR &) {
            // A refused length is recorded without ending the test, so the remaining words are
            // still checked; the ASSERT lines stop at the first mismatch.
            ADD_FAILURE() << "length of an executable word refused: " << std::hex << w;
        }
        bool matches = false;
        using C = Korchip::Class;
        switch (cls) {
        case C::LoadStore:
        case C::LoadStoreLong:
            // The inequality works as an exclusive or: the text must show a store "]=" or a load
            // "=[", but not both or neither.
            matches = has(text, "[") && has(text, "]=") != has(text, "=[");
            break;
        case C::Vector:
            // rfind with position 0 tests for a prefix, so the words must open the text.
            matches = text.rfind("rep ", 0) == 0 || text.rfind("vnul ", 0) == 0;
            break;
        case C::Jump:
        case C::JumpLong:
            matches = has(text, " goto ") || has(text, " call ") || has(text, " skip ") ||
                      has(text, " callrel ");
            // isCallWord must agree in both directions: true for call and callrel, false for goto
            // and skip.
            ASSERT_EQ(isCallWord(w), has(text, " call ") || has(text, " callrel ")) << text;
            break;
        case C::Return:
            // Bit 27 separates the return from an interrupt from the plain one; in the PswBits
            // class the same bit separates set from reset.
            matches = has(text, ((w >> 27) & 1) ? " ireturn" : " return");
            ASSERT_TRUE(isReturnWord(w)) << text;
            break;
        case C::Move:
        case C::LoadConst:
            matches = has(text, " set with ");
            break;
        case C::PswBits:
            matches = text.rfind(((w >> 27) & 1) ? "pswr set=" : "pswr reset=", 0) == 0;
            break;
        case C::AddrArith:
        case C::AddrArithLong:
            matches = text.rfind("ar", 0) == 0;
            break;
        case C::Skip:
        case C::SkipLong:
            matches = text.rfind("nul", 0) == 0;
            break;
        // Not reached, since illegal words were skipped at the top of the loop.
        case C::Illegal:
            break;
        }
        ASSERT_TRUE(matches) << std::hex << w << " [" << text << "]";
    }
}

// kvdump and the chip-debug interface read group 1 0 0 with H 3 differently: one word to the
// decoder, two to the interface, which refuses the half with bit 25 set. No other word differs.
TEST(DecodeExecute, LengthsDifferOnlyForGroup100WithH3) {
    unsigned longer = 0, refused = 0;
    for (uint32_t high = 0; high < 0x10000; ++high) {
        const uint32_t w = high << 16;
        char buffer[mnmBufferSize];
        const int words = mnmPut(buffer, w, 0, 0);
        // The mask fixes bits 30 to 28 at 1 0 0 and bits 21 and 20 at 1 1; bit 31 stays free.
        const bool h3 = (w & 0x70300000u) == 0x40300000u;
        try {
            const int length = instrLengthDecoder(w);
            if (length != words) {
                ASSERT_TRUE(h3 && words == 1 && length == 2 && !(w & 0x02000000u)) << std::hex << w;
                ++longer;
            }
        } catch (const DEBUG_ERROR &) {
            ASSERT_TRUE(h3 && words == 1 && (w & 0x02000000u)) << std::hex << w;
            ++refused;
        }
    }
    // Five of the sixteen upper bits are fixed, which leaves 2^11 = 2048 words. Bit 25 splits them
    // into 1024 longer and 1024 refused, so the two counts prove that the whole group differs.
    EXPECT_EQ(longer, 1024u);
    EXPECT_EQ(refused, 1024u);
}

// Evaluates the scalar text of the decoder on the registers: a shift, a logic expression or a
// sum of terms.
struct ScalarText {
    // Points to the caller's eight register values, which must be those from before the step, as
    // must the carry: an instruction may overwrite its own operand.
    const uint32_t *gr;
    bool carry;

    // The third character is the register number: "gr5" gives 5. Any other word would index
    // outside the array, so callers must pass register names only.
    uint32_t reg(const std::string &t) const { return gr[t.at(2) - '0']; }

    // Expects a register, an operator with < or >, and a count, separated by blanks. Anything else
    // returns false with out untouched, which tells the caller to try logic or sum.
    bool shift(const std::string &e, uint32_t &out) const {
        std::istringstream in(e);
        std::string source, op;
        int n;
        if (!(in >> source >> op >> n) || op.find_first_of("<>") == std::string::npos)
            return false;
        const uint32_t x = reg(source);
        const bool left = op.back() == '<';
        // A three-character operator such as "A>>" carries its kind as the first letter; a
        // two-character one is a plain logical shift.
        const char kind = op.size() == 3 ? op[0] : ' ';
        switch (kind) {
        case 'R':
            out = left ? std::rotl(x, n) : std::rotr(x, n);
            break;
        case 'A':
            // The left shift keeps the sign bit and moves the other 31: 0x80000001 by 1 gives
            // 0x80000002. C++ leaves a right shift by 32 undefined, and 31 already fills the word
            // with the sign.
            out = left ? (x & 0x80000000u) | ((x << n) & 0x7FFFFFFFu)
                       : uint32_t(int32_t(x) >> (n == 32 ? 31 : n));
            break;
        case 'C':
            // Moves by one bit and lets the carry into the freed place: 1 with carry set gives 3
            // to the left and 0x80000000 to the right.
            out = left ? (x << 1) | carry : (x >> 1) | uint32_t(carry) << 31;
            break;
        default:
            // A shift by the full width is undefined in C++, so the result 0 is written out.
            out = n == 32 ? 0 : left ? x << n : x >> n;
            break;
        }
        return true;
    }

    // Works strictly from left to right without precedence, and "not" applies to the next register
    // only. For "gr1 and not gr2" with 0x12345678 and 0xF0F00F0F the result is 0x02045070.
    uint32_t logic(const std::string &e) const {
        if (e == " false ")
            return 0;
        if (e == " true ")
            return 0xFFFFFFFFu;
        std::istringstream in(e);
        std::string word, op;
        uint32_t value = 0;
        bool negate = false;
        while (in >> word) {
            if (word == "not") {
                negate = true;
                continue;
            }
            if (word == "and" || word == "or" || word == "xor") {
                op = word;
                continue;
            }
            uint32_t v = reg(word) ^ (negate ? 0xFFFFFFFFu : 0);
            negate = false;
            // With no operator seen yet this is the first operand, which becomes the starting
            // value.
            value = op.empty() ? v : op == "and" ? value & v : op == "or" ? value | v : value ^ v;
        }
        return value;
    }

    // Terms stand without blanks, each with an optional sign, and add up modulo 2^32. For
    // "gr1-gr2-1+carry" with 5, 3 and a clear carry the steps are 5, 2, 1, 1.
    uint32_t sum(const std::string &e) const {
        uint32_t value = 0;
        size_t i = 0;
        while (i < e.size()) {
            bool minus = false;
            // The sign is consumed before the search for the next one; otherwise the search would
            // find it again and the term would be empty.
            if (e[i] == '+' || e[i] == '-')
                minus = e[i++] == '-';
            size_t end = e.find_first_of("+-", i);
            std::string term = e.substr(i, end - i);
            uint32_t v = term == "carry" ? carry : term == "1" ? 1 : reg(term);
            value += minus ? 0 - v : v;
            i = end == std::string::npos ? e.size() : end;
        }
        return value;
    }
};

TEST(DecodeExecute, ScalarPartsComputeWhatTheyPrint) {
    const uint32_t values[8] = {0x00000000, 0x00000001, 0x80000000, 0x7FFFFFFF,
                                0xFFFFFFFF, 0x12345678, 0xF0F00F0F, 0x00010002};
    ChipHarness h;
    unsigned checked = 0;
    for (uint32_t s = 0; s < 0x10000; ++s) {
        if (!(s & 0xC7C0))
            continue;
        const uint32_t w = enc::skip() | s;
        const std::string full = decode(w);
        std::string e = full.substr(full.find(" with ") + 6);
        if (has(e, "*") || has(e, "<reserved"))
            continue; // multiply steps and reserved codes have their own tests
        // Carry and operands are derived from the code itself, so a failure repeats exactly. For s
        // = 8 the carry is set and gr0 gets values[0]; for s = 3 it is clear and gr0 gets
        // values[3].
        const bool carry = (s >> 3) & 1;
        for (unsigned r = 0; r < 8; ++r)
            h.reg(grOf(r)) = values[(r + s) & 7];
        // Overwrites the whole PSW, so flags left by the previous code don't leak into this one;
        // the carry is bit 0.
        h.reg(Reg::PSW) = carry;
        // One chip serves all codes, so the PC has to return to address 0, where the next word is
        // placed.
        h.chip.setPC(0);
        h.put(0, {w, 0});
        uint32_t before[8];
        for (unsigned r = 0; r < 8; ++r)
            before[r] = h.get(grOf(r));
        h.steps(1);
        ScalarText eval{before, carry};
        // Stays -1 when the text names no destination. No register matches it, so all eight must
        // then keep their values.
        int target = -1;
        if (e.size() > 6 && e.compare(0, 2, "gr") == 0 && e.compare(3, 3, " = ") == 0) {
            target = e[2] - '0';
            // Drops the six characters of a prefix such as "gr5 = ", leaving only the expression.
            e = e.substr(6);
        }
        const bool noflags = has(e, " noflags");
        // The evaluators would otherwise take the word for a register name and index the array
        // with one of its letters.
        if (noflags)
            e = e.substr(0, e.find(" noflags"));
        uint32_t want;
        const bool shift = eval.shift(e, want);
        // Shifts are recognised by their text; for the rest, bit 13 of the code tells sums from
        // logic expressions.
        if (!shift)
            want = (s & 0x2000) ? eval.sum(e) : eval.logic(e);
        // Compares all eight registers, so a stray write to one that the text doesn't name also
        // fails.
        for (unsigned r = 0; r < 8; ++r) {
            const uint32_t expected = int(r) == target ? want : before[r];
            ASSERT_EQ(h.get(grOf(r)), expected) << std::hex << w << " [" << full << "] gr" << r;
        }
        // After a noflags operation other than a shift, the PSW must still be exactly the value
        // set before the step.
        if (!shift && noflags) {
            ASSERT_EQ(h.get(Reg::PSW), uint32_t(carry)) << std::hex << w;
        }
        ++checked;
    }
    // Guards the filters above: if they began to drop most codes, the loop would pass while
    // testing little. More than 32768 of the 65536 codes must be evaluated.
    EXPECT_GT(checked, 0x8000u);
}

} // namespace

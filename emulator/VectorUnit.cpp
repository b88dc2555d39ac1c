// The vector unit: packed 64-bit words whose elements have programmable widths.
//
// A vector instruction runs its transfer part (memory to RAM, DATA or the weight FIFO, or the
// result FIFO to memory), then its operation on N + 1 elements (logic, segmented arithmetic,
// mask, weighted sum or the save of the control registers), each result pushed onto the result
// FIFO, and finally, with bit 0, the copy of the shadow weights into the work matrix (WTW).
// Operand sources: 0 zero, 1 RAM, 2 AFIFO (the result FIFO, or its saved copy during a store),
// 3 DATA (memory pairs from the transfer's first address by its step).
#include "emulator/Korchip.h"

#include <algorithm>
#include <bit>

namespace {

namespace field = isa::field;

// The values also index the five-slot arrays in vecFetch and vecStream. kVr is put in by
// vecSources when a weighted sum takes its second operand from VR.
enum Source : unsigned { kZero, kRam, kFifo, kData, kVr };

// Width 64 is handled apart because shifting a 64-bit value by 64 is undefined; width 0 gives an
// empty mask.
uint64_t lowMask(unsigned width) { return width >= 64 ? ~0ull : (1ull << width) - 1; }

// Bits above the width are dropped first, so callers may pass a word that still holds neighbouring
// fields. The width must be at least 1. With width 4, 0xD becomes 0xD ^ 8 = 5, then 5 - 8 = -3.
int64_t signExtend(uint64_t value, unsigned width) {
    if (width >= 64)
        return int64_t(value);
    const uint64_t sign = 1ull << (width - 1);
    value &= lowMask(width);
    return int64_t((value ^ sign) - sign);
}

// Bits 1, 3, ..., 31 (odd) or 0, 2, ..., 30 (even) of a word, packed into 16 bits.
uint32_t compress(uint32_t word, unsigned first) {
    uint32_t out = 0;
    for (unsigned i = 0; i < 16; ++i)
        out |= ((word >> (2 * i + first)) & 1) << i;
    return out;
}

// Vector logic: bit (a + 2b) of f is the result, a the first operand and b the second.
uint64_t vectorLogic(unsigned f, uint64_t a, uint64_t b) {
    return ((f & 8) ? a & b : 0) | ((f & 4) ? ~a & b : 0) | ((f & 2) ? a & ~b : 0) |
           ((f & 1) ? ~a & ~b : 0);
}

// Compares the results of f for a = 0 (bits 0 and 2) with those for a = 1 (bits 1 and 3); if they
// agree, the operand has no influence. For f = 12 both sides give 4, so only the second operand
// matters.
bool dependsOnFirst(unsigned f) { return (f & 5) != ((f >> 1) & 5); }
bool dependsOnSecond(unsigned f) { return (f & 3) != ((f >> 2) & 3); }

uint64_t rotateRight1(uint64_t v) { return std::rotr(v, 1); }

} // namespace

// The top bit of each run of ones in f picks a bit of v, which is copied downwards until the next
// run begins. Bits above the highest run pass through. With v = 0xC3 and f = 0x44, bit 7 stays 1,
// bit 6 (1) fills bits 6 to 3 and bit 2 (0) fills bits 2 to 0, giving 0xF8.
uint64_t Korchip::threshold(uint64_t v, uint64_t f) {
    if (!f)
        return v;
    const int top = 63 - std::countl_zero(f);
    uint64_t result = top == 63 ? 0 : v & ~lowMask(unsigned(top) + 1);
    bool value = false;
    for (int i = top; i >= 0; --i) {
        const bool starts = ((f >> i) & 1) && (i == 63 || !((f >> (i + 1)) & 1));
        if (starts)
            value = (v >> i) & 1;
        if (value)
            result |= 1ull << i;
    }
    return result;
}

// Clamps signed elements. A run of ones in f covers the bits that must all equal the sign, and the
// zeros below it are the remaining bits of that element. With f = 0xF8 the range is -8 to 7: 0x14
// (20) becomes 0x07 and 0xE0 (-32) becomes 0xF8. Bits above the highest run are left as they are.
uint64_t Korchip::saturate(uint64_t v, uint64_t f) {
    if (!f)
        return v;
    int i = 63 - std::countl_zero(f);
    uint64_t result = v;
    // On each pass i is the top of a run of ones, or -1 once the lowest element has been handled.
    while (i >= 0) {
        const int runTop = i;
        while (i >= 0 && ((f >> i) & 1))
            --i;
        const int runLow = i + 1;
        while (i >= 0 && !((f >> i) & 1))
            --i;
        const int elementLow = i + 1;
        const unsigned runWidth = unsigned(runTop - runLow + 1);
        const uint64_t runMask = lowMask(runWidth) << runLow;
        const bool top = (v >> runTop) & 1;
        const uint64_t runBits = v & runMask;
        // Run bits that differ from the sign mean the value does not fit. A negative one becomes
        // ones in the run over zeros, a positive one zeros in the run over ones.
        if (runBits != (top ? runMask : 0)) {
            const uint64_t below = lowMask(unsigned(runLow - elementLow)) << elementLow;
            result &= ~(runMask | below);
            result |= top ? runMask : below;
        }
    }
    return result;
}

// Adds all elements at once. Clearing the top bit of each element leaves room for its carry, which
// therefore cannot reach the next element; the XOR then adds the top bits without a carry. With
// tops 0x88, 0x1F + 0x01 gives 0x17 + 0x01 = 0x18, then 0x18 ^ 0x08 = 0x10.
uint64_t Korchip::segmentedAdd(uint64_t a, uint64_t b, uint64_t tops) {
    return ((a & ~tops) + (b & ~tops)) ^ ((a ^ b) & tops);
}

Korchip::VecOp Korchip::vecOpOf(uint32_t w) {
    switch (field::vectorKind.of(w)) {
    case 2:
        return VecOp::Logic;
    case 3:
        return VecOp::Arith;
    case 1:
        // The save pattern is tested before the flag, which would otherwise class the word as None
        // or Mask. Bit 0 is outside the compared bits, so WTW may accompany a save.
        if ((w & 0x1FFE) == 0x900)
            return VecOp::Save;
        return field::vectorFlag.of(w) ? VecOp::None : VecOp::Mask;
    default:
        return (w & field::vectorNulMask) ? VecOp::Sum : VecOp::None;
    }
}

// The operand sources the operation of the word reads, in the order X, Y, Z.
unsigned Korchip::vecSources(uint32_t w, unsigned sources[3]) const {
    const unsigned x = field::vectorQ.of(w), y = field::vectorP.of(w), z = field::vectorV.of(w);
    unsigned n = 0;
    switch (vecOpOf(w)) {
    case VecOp::Logic: {
        // An operand that cannot change the result is left out, so it is neither checked nor
        // popped from the FIFO. With f = 0 or 15 no source remains at all.
        const unsigned f = field::vectorLogic.of(w);
        if (dependsOnFirst(f))
            sources[n++] = x;
        if (dependsOnSecond(f))
            sources[n++] = y;
        break;
    }
    case VecOp::Arith:
        sources[n++] = x;
        // Only codes 0 (subtract) and 3 (add) have a second operand; 1 and 2 step X by one.
        if (field::vectorArith.of(w) == 0 || field::vectorArith.of(w) == 3)
            sources[n++] = y;
        break;
    case VecOp::Mask:
        sources[n++] = x;
        sources[n++] = y;
        sources[n++] = z;
        break;
    case VecOp::Sum:
        sources[n++] = x;
        sources[n++] = (field::vectorFlag.of(w)) ? unsigned(kVr) : y;
        sources[n++] = z;
        break;
    default:
        break;
    }
    return n;
}

// Computes the first address and the step without changing a register; vecUpdateAddress does that
// afterwards. In mode 6 with AR = 0x100, three pairs use 0xFE, 0xFC and 0xFA.
Korchip::VectorAddress Korchip::vecAddress(uint32_t w) {
    const unsigned n = field::digit.of(w);
    switch (field::mode.of(w)) {
    case 0:
    case 2:
        return {gr(n), 0};
    case 1:
        return {ar(n) + gr(n), int32_t(gr(n))};
    case 3:
        return {0, 0};
    case 4:
        return {ar(n), 0};
    case 5:
        return {ar(n), int32_t(gr(n))};
    case 6:
        return {ar(n) - 2, -2};
    default:
        return {ar(n), 2};
    }
}

// Must match the addresses of vecAddress. Modes 1 and 6 step before the access, so AR ends on the
// last pair; modes 5 and 7 step after it, so AR ends one step beyond.
void Korchip::vecUpdateAddress(uint32_t w, uint32_t pairs) {
    const unsigned n = field::digit.of(w);
    switch (field::mode.of(w)) {
    case 1:
    case 5:
        ar(n) += pairs * gr(n);
        break;
    case 2:
        ar(n) = gr(n);
        break;
    case 3:
        // Uses PC as it stands before the transfer advances it, so callers must update the address
        // first.
        ar(n) = regs_.word[RW_PC] + pairs * gr(n);
        break;
    case 6:
        ar(n) -= 2 * pairs;
        break;
    case 7:
        ar(n) += 2 * pairs;
        break;
    default:
        break;
    }
}

// Transfer with bit 20: the result FIFO to memory (bit 25) or memory as DATA, the vector RAM
// loaded (bit 19), FTW (bit 18).
void Korchip::execVecData(uint32_t w, uint32_t) {
    const uint32_t n = vectorCount_;
    const VectorAddress at = vecAddress(w);
    uint32_t pairs;
    if (field::direction.of(w)) {
        dataAvailable_ = false;
        // The copy is taken before the loop below drains the FIFO. It supplies the vector RAM here
        // and the AFIFO operand of the operation, whose results can then enter the emptied result
        // FIFO.
        savedFifo_ = resultFifo_;
        savedInUse_ = true;
        if (resultFifo_.empty())
            throw XFIFO_ILLEGAL_ACTION("can't store from empty RFIFO to memory\n");
        // A store writes everything the FIFO holds, whatever the count field says, so the pairs
        // are counted as they leave.
        pairs = 0;
        uint32_t address = at.first;
        while (!resultFifo_.empty()) {
            uint64_t value = resultFifo_.pop();
            writePair(address, uint32_t(value >> 32), uint32_t(value));
            address += uint32_t(at.step);
            ++pairs;
        }
    } else {
        // Nothing is read yet: vecFetch reads each pair when its element is due. The base is kept
        // because the address register may change below.
        dataAvailable_ = true;
        dataBase_ = at.first;
        dataStep_ = at.step;
        pairs = n + 1;
    }
    if (field::ramOperand.of(w)) {
        ram_.clear();
        ramWritten_ = true;
        if (field::direction.of(w)) {
            for (unsigned i = 0; i < savedFifo_.count(); ++i)
                ram_.append(savedFifo_.at(i));
        } else {
            // The unsigned product wraps, so a step of -2 moves the address downwards.
            for (uint32_t i = 0; i <= n; ++i)
                ram_.append(readPair(at.first + i * uint32_t(at.step)));
        }
    } else {
        ramWritten_ = false;
    }
    if (field::ftw.of(w))
        ftw();
    unsigned sources[3];
    bool readsData = false;
    for (unsigned i = 0, count = vecSources(w, sources); i < count; ++i)
        readsData |= sources[i] == kData;
    // The address register advances only if memory is used: by a store, by a RAM load or by an
    // operation that reads DATA.
    if ((w & (field::direction.mask() | field::ramOperand.mask())) || readsData)
        vecUpdateAddress(w, pairs);
    regs_.word[RW_PC] += 1;
}

// Weight transfer: N + 1 pairs into the weight FIFO; with FTW they enter as the shadow matrix
// asks for them.
void Korchip::execVecWeights(uint32_t w, uint32_t) {
    ramWritten_ = false;
    dataAvailable_ = false;
    const VectorAddress at = vecAddress(w);
    const uint32_t pairs = vectorCount_ + 1;
    // The transfer is only noted here, so that FTW can take words out before the rest goes in.
    // With 30 words queued, 32 arriving and 32 wanted, FTW uses the 30 and two new ones, and the
    // other 30 then fit; queuing all first would overflow.
    weightFifo_.pending = {at.first, pairs, at.step};
    if (field::ftw.of(w))
        ftw();
    while (weightFifo_.pending.remaining)
        pushPendingWeight();
    vecUpdateAddress(w, pairs);
    regs_.word[RW_PC] += 1;
}

// No memory transfer takes place, so DATA is unavailable, while RAM filled by an earlier
// instruction may be read.
void Korchip::execVecCount(uint32_t w, uint32_t) {
    ramWritten_ = false;
    dataAvailable_ = false;
    if (field::ftw.of(w))
        ftw();
    regs_.word[RW_PC] += 1;
}

// Needs a nonzero remaining count, which would otherwise wrap; both callers test it.
void Korchip::pushPendingWeight() {
    CWFIFO::PendingFill &fill = weightFifo_.pending;
    uint64_t value = readPair(fill.next);
    fill.next += uint32_t(fill.step);
    --fill.remaining;
    weightFifo_.push(value, " WFIFO overflow\n");
}

uint64_t Korchip::popWeight() {
    // Queued words leave before pending ones, which keeps the order of arrival. With neither, the
    // pop throws.
    if (weightFifo_.empty() && weightFifo_.pending.remaining)
        pushPendingWeight();
    return weightFifo_.pop();
}

// FTW: the shadow matrix takes NB1, the element starts (the odd bits of SB, element 0 always)
// and one weight word per input element.
void Korchip::ftw() {
    uint32_t *r = regs_.word;
    r[RW_SB1] |= 2;
    // Element i starts where bit 2i + 1 of SB is set. SB1 = 0x200 becomes 0x202 above and yields
    // elements 0x11, so two weight words are taken.
    const uint32_t elements = compress(r[RW_SB1], 1) | compress(r[RW_SB0], 1) << 16;
    shadow_.columns = reg64(Reg::NB1);
    shadow_.elements = elements;
    shadow_.count = unsigned(std::popcount(elements));
    for (unsigned k = 0; k < shadow_.count; ++k)
        shadow_.words[k] = popWeight();
}

// WTW: the work matrix takes the shadow's weights and decodes them; NB2 := NB1, and the even
// bits of SB take the odd bits above them.
void Korchip::execWeightsToWork(uint32_t, uint32_t) {
    // Copies only the base part; the decoded fields are rebuilt below. Weights left from a larger
    // matrix stay in the table but lie beyond the new counts.
    static_cast<WeightMatrix &>(work_) = shadow_;
    work_.built = true;
    const uint32_t elements = work_.elements | 1;
    work_.elementCount = 0;
    for (unsigned k = 0; k < 32; ++k) {
        if (!((elements >> k) & 1))
            continue;
        unsigned next = k + 1;
        while (next < 32 && !((elements >> next) & 1))
            ++next;
        // Each element start stands for two bits of the input word. Elements 0x11 give one field
        // at bit 0 of width 8 and one at bit 8 of width 56.
        work_.elementLow[work_.elementCount] = uint8_t(2 * k);
        work_.elementWidth[work_.elementCount] = uint8_t(2 * (next - k));
        ++work_.elementCount;
    }
    const uint64_t tops = work_.columns | (1ull << 63);
    work_.columnCount = 0;
    // Columns are numbered from the top of the word down. With tops at bits 63 and 7, column 0 is
    // bits 63 to 8 and column 1 is bits 7 to 0.
    for (int hi = 63; hi >= 0;) {
        int lo = hi - 1;
        while (lo >= 0 && !((tops >> lo) & 1))
            --lo;
        work_.columnLow[work_.columnCount] = uint8_t(lo + 1);
        work_.columnWidth[work_.columnCount] = uint8_t(hi - lo);
        ++work_.columnCount;
        hi = lo;
    }
    for (unsigned k = 0; k < work_.elementCount && k < work_.count; ++k)
        for (unsigned j = 0; j < work_.columnCount; ++j)
            work_.weight[k][j] =
                signExtend(work_.words[k] >> work_.columnLow[j], work_.columnWidth[j]);

    uint32_t *r = regs_.word;
    r[RW_NB2H] = r[RW_NB1H];
    r[RW_NB2L] = r[RW_NB1L];
    // Writes the words directly, since a store through the SB cells would keep the old even bits.
    // 0x202 becomes 0x303.
    for (uint8_t slot : {uint8_t(RW_SB0), uint8_t(RW_SB1)})
        r[slot] = (r[slot] & 0xAAAAAAAAu) | ((r[slot] >> 1) & 0x55555555u);
}

uint64_t Korchip::weighted(uint64_t x) const {
    const uint32_t *r = regs_.word;
    const uint32_t elements = compress(r[RW_SB1], 0) | compress(r[RW_SB0], 0) << 16;
    // The decoded weights hold only for the boundaries they were loaded under. Changing NB1 or the
    // odd bits of SB between FTW and WTW, or NB2 after it, makes this comparison fail.
    if (work_.columns != reg64(Reg::NB2) || work_.elements != elements)
        throw kTrickText;
    int64_t sum[64] = {};
    const unsigned inputs = std::min(work_.elementCount, work_.count);
    // Every column adds up input times weight: inputs 3 and -1 with weights 2 and 5 give 6 - 5 =
    // 1.
    for (unsigned k = 0; k < inputs; ++k) {
        const int64_t xk = signExtend(x >> work_.elementLow[k], work_.elementWidth[k]);
        for (unsigned j = 0; j < work_.columnCount; ++j)
            sum[j] += xk * work_.weight[k][j];
    }
    uint64_t result = 0;
    for (unsigned j = 0; j < work_.columnCount; ++j)
        result |= (uint64_t(sum[j]) & lowMask(work_.columnWidth[j])) << work_.columnLow[j];
    return result;
}

// The checks before an operation; gives the number of elements.
unsigned Korchip::vecCheck(const unsigned *sources, unsigned n) {
    bool ram = false, fifo = false, data = false;
    for (unsigned i = 0; i < n; ++i) {
        ram |= sources[i] == kRam;
        fifo |= sources[i] == kFifo;
        data |= sources[i] == kData;
    }
    const unsigned declared = vectorCount_ + 1;
    if (data && !dataAvailable_)
        throw XDATA_ILLEGAL_ACTION("DATA can't be used as argument\n");
    if (ram && ramWritten_)
        throw XRAM_ILLEGAL_ACTION("RAM can't be used for reading and writing at a time\n");
    // The count field decides unless RAM or AFIFO is an operand; then their fill level does, and
    // sources used together must agree.
    unsigned count = declared;
    if (ram) {
        count = ram_.count();
        if (data && count != declared)
            throw XINVALID_COUNT_RAM_DATA();
        if (fifo && count != afifo().count())
            throw XINVALID_COUNT_RAM_RFIFO();
    }
    if (fifo) {
        if (afifo().empty())
            throw XFIFO_ILLEGAL_ACTION("AFIFO is empty, can't use it as argument\n");
        if (data && afifo().count() != declared)
            throw XINVALID_COUNT_DATA_RFIFO();
        count = afifo().count();
    } else if (!resultFifo_.empty() && !savedInUse_) {
        throw XFIFO_ILLEGAL_ACTION("can't write to AFIFO, it is not empty,\n\"double write\"\n");
    }
    if (data)
        count = declared;
    return count;
}

// Element i of every source the operation names; a source named twice is fetched once.
void Korchip::vecFetch(const unsigned *sources, unsigned n, unsigned i, uint64_t value[5]) {
    // Fetching once matters for AFIFO: two pops would give the two operands different elements and
    // use up the queue twice as fast.
    bool fetched[5] = {};
    for (unsigned s = 0; s < n; ++s) {
        const unsigned src = sources[s];
        if (fetched[src])
            continue;
        fetched[src] = true;
        switch (src) {
        case kZero:
            value[src] = 0;
            break;
        case kRam:
            value[src] = ram_.at(i);
            break;
        case kFifo:
            value[src] = afifo().pop();
            break;
        case kData:
            value[src] = readPair(dataBase_ + i * uint32_t(dataStep_));
            break;
        default:
            value[src] = reg64(Reg::VR);
            break;
        }
    }
}

// The element loop of the streaming operations: element i of every source in `value`, and
// what `element` makes of them to the result FIFO. A template, so the loop stays inline.
template <typename Element> void Korchip::vecStream(uint32_t w, Element element) {
    unsigned sources[3];
    const unsigned n = vecSources(w, sources), count = vecCheck(sources, n);
    // Sources that vecSources leaves out are never fetched and stay 0, so the element functions
    // can index any operand.
    uint64_t value[5] = {};
    for (unsigned i = 0; i < count; ++i) {
        // Popping comes before pushing, so even a full FIFO of 32 entries can be both operand and
        // destination.
        vecFetch(sources, n, i, value);
        resultFifo_.push(element(value));
    }
}

void Korchip::execVecLogic(uint32_t w, uint32_t) {
    const unsigned f = field::vectorLogic.of(w), xs = field::vectorQ.of(w),
                   ys = field::vectorP.of(w);
    const uint64_t f0 = reg64(Reg::F0CR), f1 = reg64(Reg::F1CR);
    vecStream(w, [&](const uint64_t *value) {
        uint64_t x = value[xs], y = value[ys];
        if (field::activateQ.of(w))
            x = threshold(x, f0);
        if (field::activateP.of(w))
            y = threshold(y, f1);
        return vectorLogic(f, x, y);
    });
}

void Korchip::execVecArith(uint32_t w, uint32_t) {
    if (field::wtw.of(w))
        throw XILLEGAL_INSTRUCTION(" WTW cannot be used with Vector ALU OP\n");
    const unsigned code = field::vectorArith.of(w), xs = field::vectorQ.of(w),
                   ys = field::vectorP.of(w);
    const uint64_t f0 = reg64(Reg::F0CR), f1 = reg64(Reg::F1CR), tops = reg64(Reg::NB2);
    // The lowest bit of each element lies just above the top bit of the one below: tops 0x88 give
    // 0x111. Adding this word adds 1 to every element.
    const uint64_t lowest = 1 | (tops << 1);
    vecStream(w, [&](const uint64_t *value) {
        uint64_t x = value[xs], y = value[ys];
        if (field::activateQ.of(w))
            x = saturate(x, f0);
        if (field::activateP.of(w))
            y = saturate(y, f1);
        switch (code) {
        case 0:
            // Subtracts as x + ~y + 1 in each element. With 4-bit elements, 5 - 7 is 5 + 8 = 0xD,
            // plus 1 = 0xE, which is -2.
            return segmentedAdd(segmentedAdd(x, ~y, tops), lowest, tops);
        case 1:
            return segmentedAdd(x, lowest, tops);
        case 2:
            return segmentedAdd(x, ~0ull, tops);
        default:
            return segmentedAdd(x, y, tops);
        }
    });
}

void Korchip::execVecMask(uint32_t w, uint32_t) {
    const unsigned xs = field::vectorQ.of(w), ys = field::vectorP.of(w), zs = field::vectorV.of(w);
    const uint64_t f0 = reg64(Reg::F0CR), f1 = reg64(Reg::F1CR);
    vecStream(w, [&](const uint64_t *value) {
        uint64_t x = value[xs], y = value[ys];
        // Z takes X where its bits are 1 and Y where they are 0: 0xAB and 0xCD under 0xF0 give
        // 0xAD. Source zero means no mask, and X and Y are then simply ORed.
        if (zs != kZero) {
            x &= value[zs];
            y &= ~value[zs];
        }
        if (field::activateQ.of(w))
            x = threshold(x, f0);
        if (field::shiftQ.of(w))
            x = rotateRight1(x);
        if (field::activateP.of(w))
            y = threshold(y, f1);
        return x | y;
    });
}

void Korchip::execVecSum(uint32_t w, uint32_t) {
    if (field::wtw.of(w))
        throw XILLEGAL_INSTRUCTION(" WTW cannot be used with VSUM\n");
    const bool fromVr = field::vectorFlag.of(w);
    const unsigned xs = field::vectorQ.of(w), ys = fromVr ? unsigned(kVr) : field::vectorP.of(w),
                   zs = field::vectorV.of(w);
    const uint64_t f0 = reg64(Reg::F0CR), f1 = reg64(Reg::F1CR), tops = reg64(Reg::NB2);
    vecStream(w, [&](const uint64_t *value) {
        uint64_t x = value[xs], y = value[ys];
        if (zs != kZero) {
            x &= value[zs];
            // Y taken from VR is the same for each element and is neither masked here nor
            // saturated below.
            if (!fromVr)
                y &= ~value[zs];
        }
        if (field::activateQ.of(w))
            x = saturate(x, f0);
        if (field::shiftQ.of(w))
            x = rotateRight1(x);
        if ((field::activateP.of(w)) && !fromVr)
            y = saturate(y, f1);
        // Both additions use the same columns, because weighted() throws unless NB2 equals the
        // boundaries of the work matrix.
        return segmentedAdd(weighted(x), y, tops);
    });
}

void Korchip::execVecSave(uint32_t, uint32_t) {
    // The count field holds one less than the number of elements, so 4 stands for the five
    // registers pushed below, F1CR leaving the FIFO first.
    if (vectorCount_ != 4)
        throw XILLEGAL_INSTRUCTION("count field must be set to 4\n");
    if (!resultFifo_.empty())
        throw XFIFO_ILLEGAL_ACTION("RFIFO is not empty");
    for (Reg reg : {Reg::F1CR, Reg::F0CR, Reg::NB2, Reg::SB, Reg::VR})
        resultFifo_.push(reg64(reg));
}

void Korchip::execVecNone(uint32_t, uint32_t) {}

// The simulated board's registers, loader commands and program runs.
#include "outside/pb8810pci/SimBoard.h"

#include "emulator/Korchip.h"
#include "outside/pb8810_mon/Monitor.h"

#include <algorithm>

namespace pb8810 {

namespace {
constexpr uint32_t kSharedBase = 0x10000000u;
constexpr uint32_t kLmicr = 0xC0000000u; // local boundary at 0x10000000
constexpr uint32_t kGmicr = 0xD0000000u; // global boundary at 0xA0000000
constexpr unsigned kSlice = 20000;       // instructions per look at the status word
constexpr uint32_t kExitOffset = 6;      // the start-up code returns six words after the entry
} // namespace

SimBoard::SimBoard(uint32_t sharedWords)
    : chip_(std::make_unique<Korchip>(sharedWords, 0, [](uint32_t, const char *) {})),
      sharedWords_(sharedWords) {
    // Must come before storage(): it sets the boundaries that place shared memory at kSharedBase.
    // The memory is zeroed only here; a later reset keeps its contents.
    reset();
    shared_ = chip_->storage(kSharedBase, sharedWords);
    std::fill_n(shared_, sharedWords, 0);
}

SimBoard::~SimBoard() = default;

void SimBoard::reset() {
    // The monitor goes first, since it holds references to the chip and to mailbox 0, which are
    // set up anew below.
    monitor_.reset();
    chip_->setOptions(0); // the loader's programs run as the first generation's
    RegisterFile &r = chip_->registers();
    std::fill(std::begin(r.word), std::end(r.word), 0);
    r.word[RW_LMICR] = kLmicr;
    r.word[RW_GMICR] = kGmicr;
    chip_->setBoundaries(kLmicr, kGmicr);
    chip_->setPC(0);
    std::fill(std::begin(words_), std::end(words_), 0);
    word(PB_CTL_STATUS) = PB_ST_READY;
    // The only way back to Loader, so after a program or the monitor has started, the board takes
    // loader commands again only after a reset.
    state_ = State::Loader;
}

uint32_t SimBoard::read(uint32_t byteOffset) {
    std::lock_guard lock(mutex_);
    if (byteOffset >= kControlBytes || byteOffset % 4)
        return 0xFFFFFFFFu;
    // The slice runs before the word is fetched, so a program that ends in it is reported by this
    // same read.
    if (byteOffset == PB_CTL_STATUS && state_ == State::Program)
        runSlice();
    if (byteOffset == PB_CTL_MAILBOX0 && monitor_)
        monitor_->advance();
    return word(byteOffset);
}

void SimBoard::write(uint32_t byteOffset, uint32_t value) {
    std::lock_guard lock(mutex_);
    if (byteOffset >= kControlBytes || byteOffset % 4)
        return;
    switch (byteOffset) {
    case PB_CTL_RESET:
    case PB_CTL_RESET2:
        // Returns without storing the value, so the reset register reads 0 afterwards.
        if (value & 0x80000000u)
            return reset();
        if (byteOffset == PB_CTL_RESET && value == 1 && monitor_)
            monitor_->interrupt();
        word(byteOffset) = value;
        return;
    case PB_CTL_STATUS:
        // Writing a one clears that bit: status 3 with 1 written leaves 2.
        word(byteOffset) &= ~value;
        return;
    case PB_CTL_COMMAND:
        word(byteOffset) = value;
        if (state_ == State::Loader)
            command(value);
        return;
    case PB_CTL_MAILBOX0:
        // While the monitor runs, mailbox 0 is its link status, and host writes to it are dropped.
        if (!monitor_)
            word(byteOffset) = value;
        return;
    case PB_CTL_MAILBOX1:
        word(byteOffset) = value;
        // The call may carry out a whole request, so its reply can be ready when the write
        // returns.
        if (monitor_)
            monitor_->hostLink(value);
        return;
    default:
        word(byteOffset) = value;
    }
}

void SimBoard::command(uint32_t value) {
    // The operands are taken into locals first, because starting the monitor overwrites mailbox 0.
    const uint32_t source = word(PB_CTL_MAILBOX0);
    const uint32_t destination = word(PB_CTL_MAILBOX1);
    const uint32_t count = word(PB_CTL_MAILBOX2);
    word(PB_CTL_COMMAND) = 0;
    try {
        if (value == PB_CMD_COPY) {
            // Copies upwards one word at a time, so with source 0, destination 1 and count 3, word
            // 0 ends up in words 1 to 3.
            for (uint32_t i = 0; i < count; ++i)
                chip_->writeWord(destination + i, chip_->readWord(source + i));
        } else if (value == PB_CMD_START) {
            // Reading the signature throws for an address outside memory before state_ changes, so
            // the loader stays ready for another command.
            const bool isMonitor = chip_->readWord(source) == MonitorLayout::kSignature[0] &&
                                   chip_->readWord(source + 1) == MonitorLayout::kSignature[1];
            if (isMonitor) {
                state_ = State::Monitor;
                monitor_ =
                    std::make_unique<Monitor>(*chip_, shared_, sharedWords_, word(PB_CTL_MAILBOX0));
            } else {
                state_ = State::Program;
                // An entry at 0x100 ends the run at 0x106.
                end_ = source + kExitOffset;
                chip_->setPC(source);
            }
        } else {
            return; // not a loader command: no answer
        }
    } catch (...) {
        return; // memory the board does not have: the loader does not answer
    }
    // The bit stays set until the host clears it, so a host that waits for this answer has to
    // clear it before giving the command.
    word(PB_CTL_STATUS) |= PB_ST_READY;
}

void SimBoard::runSlice() {
    for (unsigned i = 0; i < kSlice; ++i) {
        // Tested before each step, so the word at end_ is never executed. A program of 50000
        // instructions needs three status reads: two full slices, then 10000 instructions and the
        // end.
        if (chip_->getPC() == end_) {
            word(PB_CTL_MAILBOX0) = chip_->registers().word[RW_GR0];
            word(PB_CTL_STATUS) |= PB_ST_FINISHED;
            state_ = State::Finished;
            return;
        }
        try {
            chip_->stepInstruction();
        } catch (...) {
            state_ = State::Halted; // a faulting program stops the DSP; it never finishes
            return;
        }
    }
}

} // namespace pb8810

// The simulated PB8810 board: its control registers, its DSP and its resident loader.
//
// The DSP is the kit's first-generation emulator. Its memory is laid out as the board's: the
// boundaries put internal memory at 0, shared memory at 0x10000000 (one bank, which is the
// window the driver maps into the host), internal memory at 0x80000000 and local memory at
// 0xA0000000. The board does its work when the host looks at it: a read of the status word runs
// the next slice of the program, a read of mailbox 0 the next slice of the monitor. A program
// started by the loader ends when it reaches the word six after its entry point (where its
// start-up code returns to): the loader's exit stub puts GR0 into mailbox 0 and sets the
// program-finished bit. An image that starts with the monitor's signature starts the resident
// monitor instead.
#pragma once

#include "outside/pb8810pci/BoardDriver.h"

#include <memory>
#include <mutex>

class Korchip;

namespace pb8810 {

class Monitor;

class SimBoard final : public ControlWindow {
public:
    explicit SimBoard(uint32_t sharedWords);
    ~SimBoard() override;

    uint32_t read(uint32_t byteOffset) override;
    void write(uint32_t byteOffset, uint32_t value) override;

    uint32_t *shared() const { return shared_; }
    uint32_t sharedWords() const { return sharedWords_; }
    static constexpr uint32_t kControlBytes = 64;

private:
    enum class State { Loader, Program, Finished, Halted, Monitor };
    void reset();
    void command(uint32_t value);
    void runSlice();
    uint32_t &word(uint32_t byteOffset) { return words_[byteOffset / 4]; }

    std::mutex mutex_;
    std::unique_ptr<Korchip> chip_;
    uint32_t *shared_;
    uint32_t sharedWords_;
    uint32_t words_[kControlBytes / 4] = {};
    State state_ = State::Loader;
    uint32_t end_ = 0;
    std::unique_ptr<Monitor> monitor_;
};

} // namespace pb8810

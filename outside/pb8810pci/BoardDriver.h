// The board's kernel driver as pb8810load sees it: control codes with typed buffers, the two
// memory windows a board maps into the process, the overlapped interrupt wait, and the
// per-board device file of the third driver generation.
//
// `BoardDriver` is the one seam between the library and the platform: a real driver would sit
// behind it, and this machine has the simulated board (SimDriver.cpp). Buffers that hold host
// addresses use pointer-sized fields. The control window is reached through `ControlWindow`
// rather than a raw pointer, so that a simulation can answer each register access (the status
// word clears the bits the host writes, a store of the reset bit resets the board).
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace pb8810 {

enum ControlCode : uint32_t {
#define PB_CODE(name, code) name = code,
#include "outside/pb8810pci/ControlCodes.def"
#undef PB_CODE
};

enum ControlWord : uint32_t {
#define PB_WORD(name, offset) name = offset,
#include "outside/pb8810pci/BoardRegisters.def"
#undef PB_WORD
};

enum StatusBit : uint32_t {
#define PB_STATUS(name, bit) name = bit,
#include "outside/pb8810pci/BoardRegisters.def"
#undef PB_STATUS
};

enum Command : uint32_t {
#define PB_COMMAND(name, value) name = value,
#include "outside/pb8810pci/BoardRegisters.def"
#undef PB_COMMAND
};

// The device name that the library opens.
inline constexpr const char *kDeviceName = "\\\\.\\pb8810pci";

// The board's control registers, 32-bit words at byte offsets.
class ControlWindow {
public:
    virtual ~ControlWindow() = default;
    virtual uint32_t read(uint32_t byteOffset) = 0;
    virtual void write(uint32_t byteOffset, uint32_t value) = 0;
};

// Answer of PB_IOCTL_MAP_WINDOWS: the first window is the control window, the second (when
// there are two) the shared memory, word address 0x10000000 at its start.
struct WindowMap {
    uint16_t count = 0;
    ControlWindow *control = nullptr;
    uint32_t *shared = nullptr;
    uint32_t controlBytes = 0;
    uint32_t sharedBytes = 0;
};

// Buffer of PB_IOCTL_UNMAP_WINDOWS.
struct WindowRelease {
    uint32_t count = 0;
    void *first = nullptr;
    void *second = nullptr;
};

// Buffer of PB_IOCTL_READ_SHARED and PB_IOCTL_WRITE_SHARED.
struct SharedTransfer {
    uint32_t board = 0;
    void *buffer = nullptr;
    uint32_t byteOffset = 0;
    uint32_t byteCount = 0;
};

// Buffer of PB_IOCTL_MASK_SET and PB_IOCTL_MASK_CLEAR.
struct MaskRequest {
    uint32_t board = 0;
    uint32_t value = 1;
};

// An overlapped request: the driver completes it from whatever context it likes; the caller
// waits for it with a bound.
class Completion {
public:
    void complete(const uint32_t answer[3] = nullptr) {
        std::lock_guard lock(mutex_);
        if (answer)
            for (int i = 0; i < 3; ++i)
                answer_[i] = answer[i];
        done_ = true;
        changed_.notify_all();
    }
    // Ends a wait that is in progress without completing the request.
    void cancel() {
        std::lock_guard lock(mutex_);
        cancelled_ = true;
        changed_.notify_all();
    }
    enum Outcome { Done, Cancelled, TimedOut };
    // Waits up to `ms` milliseconds; a negative bound waits without limit.
    Outcome wait(int64_t ms) {
        std::unique_lock lock(mutex_);
        auto ready = [this] { return done_ || cancelled_; };
        if (ms < 0)
            changed_.wait(lock, ready);
        else if (!changed_.wait_for(lock, std::chrono::milliseconds(ms), ready))
            return TimedOut;
        return done_ ? Done : Cancelled;
    }
    uint32_t answer(int i) const { return answer_[i]; }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool done_ = false;
    bool cancelled_ = false;
    uint32_t answer_[3] = {};
};

class BoardDriver {
public:
    virtual ~BoardDriver() = default;
    // One control call; false when the driver refuses or fails it.
    virtual bool control(uint32_t code, const void *in, uint32_t inBytes, void *out,
                         uint32_t outBytes) = 0;
    // Starts PB_IOCTL_WAIT_INTERRUPT for a board; false when the request was not left pending.
    virtual bool startInterruptWait(uint32_t board, std::shared_ptr<Completion> request) = 0;
    // Withdraws a pending request.
    virtual void cancelRequest(const std::shared_ptr<Completion> &request) = 0;
    // The per-board device file: a handle (negative on failure), overlapped transfers at a byte
    // position (false when the request was not left pending), and closing it.
    virtual int openFile(const std::string &name) = 0;
    virtual bool transferFile(int file, bool write, void *buffer, uint32_t bytes, uint64_t position,
                              std::shared_ptr<Completion> request) = 0;
    virtual void closeFile(int file) = 0;
};

// What this stand-in adds to a report of the absent device: how the simulated board is made
// present.
inline constexpr const char *kAbsentDeviceHint =
    "\n\t(the pb8810pci of this machine is simulated: PB8810SIM=1 selects the simulated board).";

// Opens the driver device; null when the device is absent. On this machine the device is the
// simulated board, present when the environment variable PB8810SIM is set (see the README).
std::unique_ptr<BoardDriver> openBoardDriver(const char *deviceName);

} // namespace pb8810

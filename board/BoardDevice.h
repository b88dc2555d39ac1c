// The inside of pb8810load: the handles' records, the driver handle, an opened board
// (`PX_Device`) with its windows and I/O mode, shared-memory transfers, the interrupt wait and
// the program loader.
//
// The driver is reached only through `pb8810::BoardDriver`; tests put a driver of their own in
// its place with `PX_SetDriverOpener`.
#pragma once

#include "board/PL.h"
#include "outside/pb8810pci/BoardDriver.h"

#include <functional>
#include <memory>
#include <mutex>

constexpr uint32_t kBoardTag = 0xB3D1673Du;
constexpr uint32_t kAccessTag = 0xA3D1673Du;
constexpr uint32_t kSharedStart = 0x10000000u;
constexpr uint64_t kSharedEnd = 0x11000000u;

struct PX_OpenError {
    const char *why;
};
struct PX_Error {
    const char *why;
};

struct PX_Device {
    // Byte offsets of the registers of PL_GetRUK/PL_SetRUK; 0xFF: no register.
    uint8_t registerOffsets[15] = {0, 4, 8, 12, 16, 20, 24, 28, 0xFF, 32, 40, 44, 48, 52, 56};
    uint32_t controlWords = 0;
    pb8810::ControlWindow *control = nullptr;
    uint32_t controlMapped = 0;
    uint32_t sharedWords = 0;
    uint32_t *shared = nullptr;
    uint32_t sharedMapped = 0;
    uint32_t board = 0;
    uint32_t mode = 0; // 0 direct, 2 driver transfers, 3 per-board device file
    char fileName[260] = {};
    bool open = false;   // counted among the boards that hold the driver
    std::mutex waitLock; // guards currentWait between a waiter and a canceller
    std::shared_ptr<pb8810::Completion> currentWait;

    uint32_t read(uint32_t byteOffset) const { return control->read(byteOffset); }
    void write(uint32_t byteOffset, uint32_t value) const { control->write(byteOffset, value); }
};

struct PL_BoardDesc {
    std::unique_ptr<PX_Device> device;
    uint32_t tag = kBoardTag;
    uint32_t accessCount = 0;
    int file = -1; // per-board device file of the third driver generation
};

struct PL_Access {
    uint32_t tag = kAccessTag;
    PL_BoardDesc *board = nullptr;
    uint32_t reserved[2] = {};
};

// The process-wide driver handle, opened on first need; null when the driver is absent.
pb8810::BoardDriver *PX_Driver();
void PX_CloseDriver();
// Closes the driver handle when no board is open.
void PX_CloseIdleDriver();
// Replaces the function that opens the driver device (null restores the platform's).
void PX_SetDriverOpener(std::function<std::unique_ptr<pb8810::BoardDriver>(const char *)> open);

// The process-wide timeout in milliseconds (0: no limit).
uint32_t PX_Timeout();
void PX_SetTimeout(uint32_t milliseconds);

// Opens a board; throws PX_OpenError or PX_Error.
std::unique_ptr<PX_Device> PX_OpenBoard(int32_t board);
void PX_ReleaseBoard(PX_Device &device);
// Moves `count` words between the buffer and shared memory at word `offset`; 0 or 1.
int PX_Transfer(PX_Device &device, int file, bool write, uint32_t *buffer, uint32_t offset,
                uint32_t count);
// 1 interrupt or cancel, 2 timeout, 0 failure.
int PX_WaitInterrupt(PX_Device &device, uint32_t &value, uint32_t milliseconds);
void PX_CancelWait(PX_Device &device);

// Loads and starts a program; a PL_ result.
int PX_LoadProgram(PL_Access *access, const char *file, uint32_t internalStart,
                   uint32_t sharedStart);
int PX_SyncArray(PL_Access *access, const uint32_t values[3], uint32_t *results[3]);

inline bool PX_ValidBoard(const PL_BoardDesc *desc) { return desc && desc->tag == kBoardTag; }
inline bool PX_ValidAccess(const PL_Access *access) {
    return access && access->tag == kAccessTag && PX_ValidBoard(access->board);
}

// Opening and releasing a board, shared-memory transfers in the three driver generations, and
// the interrupt wait.
#include "board/BoardDevice.h"

#include <cstdio>
#include <cstring>

using namespace pb8810;

namespace {

std::unique_ptr<BoardDriver> driver;
std::function<std::unique_ptr<BoardDriver>(const char *)> opener;
uint32_t timeoutMs = 0;
// The boards open in the process. The driver device is opened without sharing, so the handle is
// kept only while a board is open: one board's release leaves it to the others, and a call made
// with no board open (a count, an open that fails) does not keep it from other programs.
int openBoards = 0;

} // namespace

BoardDriver *PX_Driver() {
    if (!driver)
        driver = opener ? opener(kDeviceName) : openBoardDriver(kDeviceName);
    return driver.get();
}

void PX_CloseDriver() { driver.reset(); }

void PX_CloseIdleDriver() {
    if (openBoards == 0)
        driver.reset();
}

void PX_SetDriverOpener(std::function<std::unique_ptr<BoardDriver>(const char *)> open) {
    driver.reset();
    openBoards = 0;
    opener = std::move(open);
}

uint32_t PX_Timeout() { return timeoutMs; }
void PX_SetTimeout(uint32_t milliseconds) { timeoutMs = milliseconds; }

namespace {

std::unique_ptr<PX_Device> openDevice(int32_t board) {
    BoardDriver *d = PX_Driver();
    if (!d)
        throw PX_OpenError{"driver unavailable"};
    uint32_t version = 0;
    if (!d->control(PB_IOCTL_VERSION, nullptr, 0, &version, sizeof version) || version == 0)
        throw PX_OpenError{"driver version"};
    auto device = std::make_unique<PX_Device>();
    if ((version & 0xFFFFFF00u) == 0x200)
        device->mode = 2;
    else if ((version & 0xFFFFFF00u) == 0x300)
        device->mode = 3;
    uint32_t count = 0, unused = 0;
    if (!d->control(PB_IOCTL_BOARD_COUNT, &unused, sizeof unused, &count, sizeof count))
        throw PX_OpenError{"board count"};
    // A negative index is no board either.
    if (board < 0 || uint32_t(board) >= count)
        throw PX_OpenError{"board index"};
    device->board = uint32_t(board);
    if (device->mode == 3)
        std::snprintf(device->fileName, sizeof device->fileName, "%s%x", kDeviceName,
                      unsigned(board));
    const uint32_t index = uint32_t(board) & 0xFFFF;
    WindowMap map;
    if (!d->control(PB_IOCTL_MAP_WINDOWS, &index, sizeof index, &map, sizeof map))
        throw PX_OpenError{"map windows"};
    if (map.count == 0 || !map.control)
        throw PX_Error{"no windows"};
    device->control = map.control;
    device->controlWords = map.controlBytes / 4;
    device->controlMapped = 1;
    if (map.count > 1 && map.shared) {
        device->shared = map.shared;
        device->sharedWords = map.sharedBytes / 4;
        device->sharedMapped = 1;
    }
    return device;
}

} // namespace

std::unique_ptr<PX_Device> PX_OpenBoard(int32_t board) {
    try {
        std::unique_ptr<PX_Device> device = openDevice(board);
        device->open = true;
        ++openBoards;
        return device;
    } catch (...) {
        PX_CloseIdleDriver();
        throw;
    }
}

void PX_ReleaseBoard(PX_Device &device) {
    PX_CancelWait(device);
    if (device.open && openBoards > 0)
        --openBoards;
    device.open = false;
    if (!driver)
        return;
    WindowRelease release;
    release.count = device.controlMapped + device.sharedMapped;
    release.first = device.control;
    release.second = device.shared;
    if (release.count)
        driver->control(PB_IOCTL_UNMAP_WINDOWS, &release, sizeof release, nullptr, 0);
    device.controlMapped = device.sharedMapped = 0;
    PX_CloseIdleDriver();
}

int PX_Transfer(PX_Device &device, int file, bool write, uint32_t *buffer, uint32_t offset,
                uint32_t count) {
    // Every mode refuses a range that ends beyond the shared window.
    if (uint64_t(offset) + count > device.sharedWords)
        return 1;
    const uint64_t bytes = uint64_t(count) * 4;
    if (device.mode == 0) {
        if (!device.shared)
            return 1;
        if (write)
            std::memcpy(device.shared + offset, buffer, bytes);
        else
            std::memcpy(buffer, device.shared + offset, bytes);
        return 0;
    }
    BoardDriver *d = PX_Driver();
    if (!d)
        return 1;
    if (device.mode == 2) {
        SharedTransfer t{device.board, buffer, offset * 4, uint32_t(bytes)};
        uint32_t answer = 0;
        const uint32_t code = write ? PB_IOCTL_WRITE_SHARED : PB_IOCTL_READ_SHARED;
        return d->control(code, &t, sizeof t, &answer, sizeof answer) ? 0 : 1;
    }
    auto request = std::make_shared<Completion>();
    if (!d->transferFile(file, write, buffer, uint32_t(bytes), uint64_t(offset) * 4, request))
        return 1;
    const int64_t limit = PX_Timeout() ? int64_t(PX_Timeout()) : -1;
    if (request->wait(limit) != Completion::Done) {
        d->cancelRequest(request);
        return 1;
    }
    return 0;
}

int PX_WaitInterrupt(PX_Device &device, uint32_t &value, uint32_t milliseconds) {
    BoardDriver *d = PX_Driver();
    if (!d)
        return 0;
    auto request = std::make_shared<Completion>();
    if (!d->startInterruptWait(device.board, request))
        return 0;
    {
        std::lock_guard lock(device.waitLock);
        device.currentWait = request;
    }
    const Completion::Outcome outcome = request->wait(milliseconds);
    {
        std::lock_guard lock(device.waitLock);
        device.currentWait.reset();
    }
    value = 0;
    if (outcome == Completion::Done) {
        value = request->answer(0);
        return 1;
    }
    d->cancelRequest(request);
    return outcome == Completion::Cancelled ? 1 : 2;
}

void PX_CancelWait(PX_Device &device) {
    std::lock_guard lock(device.waitLock);
    if (device.currentWait)
        device.currentWait->cancel();
}

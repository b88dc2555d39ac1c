// The PL_ functions: handle checks, then the board inside (BoardDevice.cpp, Loader.cpp).
//
// No exception leaves a function: each entry catches everything and answers 1.
#include "board/BoardDevice.h"

#include <chrono>
#include <new>
#include <thread>

using namespace pb8810;

namespace {

// Gives the C interface its bodies: handles and arguments are checked first, then the device work
// runs in a lambda passed to this template, so a thrown exception comes out as PL_FAILED. A
// PL_BoardDesc owns an opened device and, in mode 3, a driver file; PL_Access records point back
// at it and are counted in accessCount. Because of those pointers the access handles have to be
// closed before their descriptor. Shared memory addresses arrive as absolute word addresses and go
// to PX_Transfer as offsets from kSharedStart.
template <typename F> int guarded(F f) {
    try {
        return f();
    } catch (...) {
        return PL_FAILED;
    }
}

// A range of shared memory, computed in 64 bits so that a huge count cannot wrap past the check.
bool sharedRange(uint32_t address, uint32_t count) {
    // kSharedEnd is exclusive and a count of 0 passes. Address 0x10000001 with count 0xFFFFFFFF
    // sums to 0x110000000 and is refused; in 32 bits the sum would be 0x10000000 and pass.
    return address >= kSharedStart && uint64_t(address) + count <= kSharedEnd;
}

// Dereferences without a check, so callers must have passed PX_ValidAccess first.
PX_Device &deviceOf(PL_Access *access) { return *access->board->device; }

} // namespace

extern "C" {

int PL_GetVersion(uint32_t *version) {
    if (version)
        *version = 1;
    return PL_OK;
}

int PL_GetBoardCount(uint32_t *count) {
    return guarded([&] {
        BoardDriver *d = PX_Driver();
        if (!d)
            return PL_FAILED;
        uint32_t n = 0, unused = 0;
        const bool answered =
            d->control(PB_IOCTL_BOARD_COUNT, &unused, sizeof unused, &n, sizeof n);
        // Runs before the result is examined, so a failed call also lets go of a driver that no
        // open board needs.
        PX_CloseIdleDriver();
        if (!answered)
            return PL_FAILED;
        if (count)
            *count = n;
        return PL_OK;
    });
}

// The descriptor stays in a unique_ptr until everything has succeeded, so *desc is written only on
// success. A null desc still performs the whole open and then undoes it, which tells the caller
// whether the board can be opened.
int PL_GetBoardDesc(int32_t board, PL_BoardDesc **desc) {
    return guarded([&] {
        auto record = std::make_unique<PL_BoardDesc>();
        try {
            record->device = PX_OpenBoard(board);
        } catch (const PX_OpenError &) {
            return PL_FAILED;
        } catch (const PX_Error &) {
            return PL_FAILED;
        }
        PX_Device &device = *record->device;
        if (device.mode == 3) {
            // Mode 3 moves shared memory through a file of the driver. A missing driver and a
            // refused open both end as a negative number, and the board opened above is then
            // released explicitly.
            record->file = PX_Driver() ? PX_Driver()->openFile(device.fileName) : -1;
            if (record->file < 0) {
                PX_ReleaseBoard(device);
                return PL_FAILED;
            }
        }
        if (!desc) {
            // The file goes first: releasing the last board can drop the driver through which the
            // file must be closed.
            if (record->file >= 0 && PX_Driver())
                PX_Driver()->closeFile(record->file);
            PX_ReleaseBoard(device);
            return PL_OK;
        }
        *desc = record.release();
        return PL_OK;
    });
}

int PL_CloseBoardDesc(PL_BoardDesc *desc) {
    // Every counted PL_Access holds a plain pointer to this descriptor, so deleting it earlier
    // would leave them dangling.
    if (!PX_ValidBoard(desc) || desc->accessCount != 0)
        return PL_FAILED;
    return guarded([&] {
        if (desc->file >= 0 && PX_Driver())
            PX_Driver()->closeFile(desc->file);
        PX_ReleaseBoard(*desc->device);
        desc->tag = 0;
        delete desc;
        return PL_OK;
    });
}

int PL_ResetBoard(PL_BoardDesc *desc) {
    if (!PX_ValidBoard(desc))
        return PL_FAILED;
    return guarded([&] {
        PX_Device &d = *desc->device;
        // Bit 31 is OR-ed into both reset registers, keeping their other bits, and the pause
        // delays the caller's next access by at least 10 ms.
        d.write(PB_CTL_RESET, d.read(PB_CTL_RESET) | 0x80000000u);
        d.write(PB_CTL_RESET2, d.read(PB_CTL_RESET2) | 0x80000000u);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return PL_OK;
    });
}

int PL_RedLightOn(PL_BoardDesc *desc) {
    if (!PX_ValidBoard(desc))
        return PL_FAILED;
    return guarded([&] {
        PX_Device &d = *desc->device;
        d.write(PB_CTL_LIGHT, d.read(PB_CTL_LIGHT) | 0x8000u);
        return PL_OK;
    });
}

int PL_RedLightOff(PL_BoardDesc *desc) {
    if (!PX_ValidBoard(desc))
        return PL_FAILED;
    return guarded([&] {
        PX_Device &d = *desc->device;
        // Clears bit 15 alone, the one PL_RedLightOn sets, so the register's other bits survive
        // both calls.
        d.write(PB_CTL_LIGHT, d.read(PB_CTL_LIGHT) & ~0x8000u);
        return PL_OK;
    });
}

// Fails whatever the arguments are and does not look at them.
int PL_GetProcMask(PL_BoardDesc *, uint32_t *) { return PL_FAILED; }
// The same function under a second name.
int PL_SetProcMask(PL_BoardDesc *, uint32_t *) __attribute__((alias("PL_GetProcMask")));

int PL_LoadInitCode(PL_BoardDesc *) { return PL_OK; }

int PL_GetAccess(PL_BoardDesc *desc, int32_t processor, PL_Access **access) {
    if (!PX_ValidBoard(desc) || processor != 0)
        return PL_FAILED;
    // With a null access the call is a pure check of the descriptor and processor number: no
    // handle is made and the count stays as it was.
    if (!access)
        return PL_OK;
    auto *record = new (std::nothrow) PL_Access;
    if (!record)
        return PL_FAILED;
    record->board = desc;
    // Paired with the decrement in PL_CloseAccess; a missed decrement would keep PL_CloseBoardDesc
    // refusing for good.
    ++desc->accessCount;
    *access = record;
    return PL_OK;
}

int PL_CloseAccess(PL_Access *access) {
    if (!PX_ValidAccess(access))
        return PL_FAILED;
    --access->board->accessCount;
    access->tag = 0;
    delete access;
    return PL_OK;
}

int PL_LoadProgramFile(PL_Access *access, const char *file) {
    // The handle is passed on unchecked. PL_LoadProgramFile_Int differs only in the last two
    // arguments, 0 and 0x10000000.
    return guarded([&] { return PX_LoadProgram(access, file, 512, 0x10000008u); });
}

int PL_LoadProgramFile_Int(PL_Access *access, const char *file) {
    return guarded([&] { return PX_LoadProgram(access, file, 0, 0x10000000u); });
}

int PL_WriteMemBlock(PL_Access *access, const uint32_t *source, uint32_t address, uint32_t count) {
    if (!PX_ValidAccess(access) || !source || !sharedRange(address, count))
        return PL_FAILED;
    return guarded([&] {
        PL_BoardDesc *b = access->board;
        // One buffer parameter serves both directions, hence the cast; it relies on the transfer
        // not storing into the buffer when the flag is true. Address 0x10000010 becomes offset
        // 0x10, counted in words.
        return PX_Transfer(*b->device, b->file, true, const_cast<uint32_t *>(source),
                           address - kSharedStart, count);
    });
}

int PL_ReadMemBlock(PL_Access *access, uint32_t *destination, uint32_t address, uint32_t count) {
    if (!PX_ValidAccess(access) || !destination || !sharedRange(address, count))
        return PL_FAILED;
    return guarded([&] {
        PL_BoardDesc *b = access->board;
        return PX_Transfer(*b->device, b->file, false, destination, address - kSharedStart, count);
    });
}

int PL_Sync(PL_Access *access, uint32_t value, uint32_t *result) {
    // A one-value sync is the three-value one with zeros sent in the other two places and their
    // results dropped.
    return PL_SyncArray(access, value, 0, 0, result, nullptr, nullptr);
}

int PL_SyncArray(PL_Access *access, uint32_t value, uint32_t value2, uint32_t value3,
                 uint32_t *result, uint32_t *result2, uint32_t *result3) {
    return guarded([&] {
        const uint32_t values[3] = {value, value2, value3};
        uint32_t *results[3] = {result, result2, result3};
        return PX_SyncArray(access, values, results);
    });
}

int PL_Interrupt(PL_Access *access) {
    if (!PX_ValidAccess(access))
        return PL_FAILED;
    return guarded([&] {
        // Writes the whole register rather than OR-ing a bit in, unlike PL_ResetBoard on the same
        // register.
        deviceOf(access).write(PB_CTL_RESET, 1);
        return PL_OK;
    });
}

int PL_MaskInterrupt(PL_BoardDesc *desc, uint32_t flags, uint32_t *previous) {
    // The pointer is required in both directions, although it is stored through only when bit 0 of
    // flags is clear. Flags 1 sets the mask and leaves *previous alone; flags 0 clears it and
    // stores the driver's answer.
    if (!PX_ValidBoard(desc) || !previous)
        return PL_FAILED;
    return guarded([&] {
        BoardDriver *d = PX_Driver();
        if (!d)
            return PL_FAILED;
        MaskRequest request{desc->device->board, 1};
        uint32_t answer = 0;
        const uint32_t code = (flags & 1) ? PB_IOCTL_MASK_SET : PB_IOCTL_MASK_CLEAR;
        if (!d->control(code, &request, sizeof request, &answer, sizeof answer))
            return PL_FAILED;
        if (!(flags & 1))
            *previous = answer;
        return PL_OK;
    });
}

int PL_WaitInterrupt(PL_BoardDesc *desc, uint32_t milliseconds, uint32_t *value) {
    if (!PX_ValidBoard(desc) || !value)
        return PL_FAILED;
    return guarded([&] {
        // The caller's word goes straight into the wait, so it can change even when the result is
        // PL_TIMEOUT.
        switch (PX_WaitInterrupt(*desc->device, *value, milliseconds)) {
        case 1:
            return PL_OK;
        case 2:
            return PL_TIMEOUT;
        default:
            return PL_FAILED;
        }
    });
}

int PL_CancelWaitInterrupt(PL_BoardDesc *desc) {
    if (!PX_ValidBoard(desc))
        return PL_FAILED;
    return guarded([&] {
        PX_CancelWait(*desc->device);
        return PL_OK;
    });
}

int PL_GetStatus(PL_Access *access, uint32_t *status) {
    if (!PX_ValidAccess(access))
        return PL_FAILED;
    return guarded([&] {
        // The register is read even when the caller passes no place for the value.
        const uint32_t value = deviceOf(access).read(PB_CTL_STATUS);
        if (status)
            *status = value;
        return PL_OK;
    });
}

int PL_GetMailBox(PL_Access *access, uint32_t number, uint32_t *value) {
    if (!PX_ValidAccess(access) || number > 2 || !value)
        return PL_FAILED;
    return guarded([&] {
        *value = deviceOf(access).read(PB_CTL_MAILBOX0 + 4 * number);
        return PL_OK;
    });
}

int PL_SetMailBox(PL_Access *access, uint32_t number, uint32_t value) {
    if (!PX_ValidAccess(access) || number > 2)
        return PL_FAILED;
    return guarded([&] {
        // Mailboxes are consecutive 32-bit registers, so number 2 lies 8 bytes after mailbox 0.
        deviceOf(access).write(PB_CTL_MAILBOX0 + 4 * number, value);
        return PL_OK;
    });
}

int PL_GetRUK(PL_Access *access, uint32_t index, uint32_t *value) {
    if (!PX_ValidAccess(access) || index == 8 || index > 14 || !value)
        return PL_FAILED;
    return guarded([&] {
        PX_Device &d = deviceOf(access);
        // The table translates the index for this device. An entry of 0xFF has no register behind
        // it: reading gives all ones, writing is ignored, and both still answer PL_OK.
        const uint8_t offset = d.registerOffsets[index];
        *value = offset == 0xFF ? 0xFFFFFFFFu : d.read(offset);
        return PL_OK;
    });
}

int PL_SetRUK(PL_Access *access, uint32_t index, uint32_t value) {
    if (!PX_ValidAccess(access) || index == 8 || index > 14)
        return PL_FAILED;
    return guarded([&] {
        PX_Device &d = deviceOf(access);
        const uint8_t offset = d.registerOffsets[index];
        if (offset != 0xFF)
            d.write(offset, value);
        return PL_OK;
    });
}

// Takes no handle, so the setting is not tied to one board.
int PL_SetTimeout(uint32_t milliseconds) {
    PX_SetTimeout(milliseconds);
    return PL_OK;
}

// The link functions check the access tag like every other function.
int PL_ReadRegLink(PL_Access *access, uint32_t *value) {
    if (!PX_ValidAccess(access) || !value)
        return PL_FAILED;
    return guarded([&] {
        *value = deviceOf(access).read(PB_CTL_MAILBOX0);
        return PL_OK;
    });
}

int PL_WriteRegLink(PL_Access *access, uint32_t value) {
    if (!PX_ValidAccess(access))
        return PL_FAILED;
    return guarded([&] {
        // The link writes mailbox 1 but reads mailbox 0, so a written value does not come back
        // through PL_ReadRegLink.
        deviceOf(access).write(PB_CTL_MAILBOX1, value);
        return PL_OK;
    });
}

} // extern "C"

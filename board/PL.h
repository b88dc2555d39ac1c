// pb8810load's C interface: the PB8810 board through its kernel driver.
//
// Every function returns a result code and passes results through out-parameters; nothing is
// thrown across this interface. Board descriptors and access handles are opaque records with a
// tag that every function checks; close the access handles of a board before its descriptor.
// Word addresses are chip word addresses, counts are in 32-bit words; shared memory is
// [0x10000000, 0x11000000).
//
// The header is C (C99) and C++ alike; the kit installs it as host/include/PL.h.
#ifndef PB8810LOAD_PL_H
#define PB8810LOAD_PL_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct PL_BoardDesc PL_BoardDesc;
typedef struct PL_Access PL_Access;

enum PL_Result {
    PL_OK = 0,
    PL_FAILED = 1,      // bad handle or argument, driver failure, board not ready
    PL_TIMEOUT = 2,     // PL_SyncArray, PL_Sync, PL_WaitInterrupt
    PL_FILE = 3,        // the program file could not be opened as an ELF file
    PL_BAD_ADDRESS = 4, // a loadable segment outside every accepted address range
};

int PL_GetVersion(uint32_t *version);
int PL_GetBoardCount(uint32_t *count);
int PL_GetBoardDesc(int32_t board, PL_BoardDesc **desc);
int PL_CloseBoardDesc(PL_BoardDesc *desc);
int PL_ResetBoard(PL_BoardDesc *desc);
int PL_RedLightOn(PL_BoardDesc *desc);
int PL_RedLightOff(PL_BoardDesc *desc);
int PL_GetProcMask(PL_BoardDesc *desc, uint32_t *mask);
int PL_SetProcMask(PL_BoardDesc *desc, uint32_t *mask);
int PL_LoadInitCode(PL_BoardDesc *desc);
int PL_GetAccess(PL_BoardDesc *desc, int32_t processor, PL_Access **access);
int PL_CloseAccess(PL_Access *access);
int PL_LoadProgramFile(PL_Access *access, const char *file);
int PL_LoadProgramFile_Int(PL_Access *access, const char *file);
int PL_WriteMemBlock(PL_Access *access, const uint32_t *source, uint32_t address, uint32_t count);
int PL_ReadMemBlock(PL_Access *access, uint32_t *destination, uint32_t address, uint32_t count);
int PL_Sync(PL_Access *access, uint32_t value, uint32_t *result);
int PL_SyncArray(PL_Access *access, uint32_t value, uint32_t value2, uint32_t value3,
                 uint32_t *result, uint32_t *result2, uint32_t *result3);
int PL_Interrupt(PL_Access *access);
int PL_MaskInterrupt(PL_BoardDesc *desc, uint32_t flags, uint32_t *previous);
int PL_WaitInterrupt(PL_BoardDesc *desc, uint32_t milliseconds, uint32_t *value);
int PL_CancelWaitInterrupt(PL_BoardDesc *desc);
int PL_GetStatus(PL_Access *access, uint32_t *status);
int PL_GetMailBox(PL_Access *access, uint32_t number, uint32_t *value);
int PL_SetMailBox(PL_Access *access, uint32_t number, uint32_t value);
int PL_GetRUK(PL_Access *access, uint32_t index, uint32_t *value);
int PL_SetRUK(PL_Access *access, uint32_t index, uint32_t value);
int PL_SetTimeout(uint32_t milliseconds);
int PL_ReadRegLink(PL_Access *access, uint32_t *value);
int PL_WriteRegLink(PL_Access *access, uint32_t value);

#ifdef __cplusplus
} // extern "C"
#endif

#endif // PB8810LOAD_PL_H

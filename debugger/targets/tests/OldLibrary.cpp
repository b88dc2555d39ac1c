// A board access library of the older interface for the binding's tests: it has
// PL_LoadInitCode_Single but neither link function nor PL_GetProcMask, so only level 0 binds it.
// It knows one board and answers every call with success, except PL_LoadInitCode, whose result
// a test sets through OldPL_initCodeResult.
#include "board/PL.h"

namespace {
int board, access;
} // namespace

extern "C" {

__attribute__((visibility("default"))) int OldPL_initCodeResult = 0;

int PL_GetVersion(uint32_t *version) {
    if (version)
        *version = 0;
    return PL_OK;
}
int PL_GetBoardCount(uint32_t *count) {
    if (count)
        *count = 1;
    return PL_OK;
}
int PL_GetBoardDesc(int32_t, PL_BoardDesc **desc) {
    if (desc)
        *desc = reinterpret_cast<PL_BoardDesc *>(&board);
    return PL_OK;
}
int PL_CloseBoardDesc(PL_BoardDesc *) { return PL_OK; }
int PL_ResetBoard(PL_BoardDesc *) { return PL_OK; }
int PL_LoadInitCode(PL_BoardDesc *) { return OldPL_initCodeResult; }
int PL_LoadInitCode_Single(PL_BoardDesc *) { return PL_OK; }
int PL_GetAccess(PL_BoardDesc *, int32_t, PL_Access **out) {
    if (out)
        *out = reinterpret_cast<PL_Access *>(&access);
    return PL_OK;
}
int PL_CloseAccess(PL_Access *) { return PL_OK; }
int PL_LoadProgramFile_Int(PL_Access *, const char *) { return PL_OK; }
int PL_WriteMemBlock(PL_Access *, const uint32_t *, uint32_t, uint32_t) { return PL_OK; }
int PL_ReadMemBlock(PL_Access *, uint32_t *, uint32_t, uint32_t) { return PL_OK; }
int PL_Sync(PL_Access *, uint32_t, uint32_t *) { return PL_OK; }
int PL_SyncArray(PL_Access *, uint32_t, uint32_t, uint32_t, uint32_t *, uint32_t *, uint32_t *) {
    return PL_OK;
}
int PL_Interrupt(PL_Access *) { return PL_OK; }
int PL_GetStatus(PL_Access *, uint32_t *status) {
    if (status)
        *status = 0;
    return PL_OK;
}

} // extern "C"

// Loading pb8810load by full path, looking its functions up, and the board and access classes.
#include "debugger/targets/LibBinding.h"

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <memory>

namespace {

// Keeps one shared binding to the board library and wraps its C functions in board and access
// objects. LIB_EnsureBinding loads the library on the first call that needs it, so its name and
// level have to be set before then. LIB_OpenBoard yields the board on which a LIB_ACCESS_BOARD is
// built, and the access must be destroyed before its board is closed. Failures surface as
// LIB_ERROR exceptions, except that the access destructor prints them and the probe returns 0.
std::string libraryName = "libpb8810load.so";
int bindingLevel = 0;
std::unique_ptr<LIB_BINDING> binding;

struct BindFailure {};

// A throw leaves b.module as it stands, so the caller can close a library that loaded but lacks a
// function.
void bind(LIB_BINDING &b) {
    const std::string path = LIB_LibraryPath();
    b.module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!b.module)
        throw LIB_ERROR_DLL_FILE();
// Each entry of BindNames.def expands to a lookup of the symbol spelled like the member. A
// function whose range excludes the binding's level is skipped, so its pointer is not set here and
// its use needs a level check.
#define BIND(name, low, high)                                                                      \
    if (b.level >= low && b.level <= high) {                                                       \
        b.name = reinterpret_cast<decltype(b.name)>(dlsym(b.module, #name));                       \
        if (!b.name)                                                                               \
            throw LIB_ERROR_DLL_FUNCTION();                                                        \
    }
#include "debugger/targets/BindNames.def"
#undef BIND
    b.bound = true;
}

} // namespace

void LIB_SetLibraryName(const char *fileName) { libraryName = fileName ? fileName : ""; }
// Takes effect at the next binding; one already made keeps the level it was looked up with.
void LIB_SetLevel(int level) { bindingLevel = level; }
int LIB_GetLevel() { return binding ? binding->level : bindingLevel; }

std::string LIB_ModuleDirectory() {
    Dl_info info;
    // dladdr on a function of this module finds the file it was loaded from. For /opt/x/plug.so
    // the result is /opt/x/, with the slash kept so that a name can be appended.
    if (!dladdr(reinterpret_cast<void *>(&LIB_ModuleDirectory), &info) || !info.dli_fname)
        return "";
    std::string path = info.dli_fname;
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// A name with a slash is used as it is; otherwise KORVANE decides unless unset or empty, and last
// the plug-in's own directory. With KORVANE=/opt/k the default name gives
// /opt/k/lib/libpb8810load.so. Each result holds a slash, so dlopen opens that file and does not
// search the system's library paths.
std::string LIB_LibraryPath() {
    if (libraryName.find('/') != std::string::npos)
        return libraryName;
    if (const char *kit = std::getenv("KORVANE"); kit && *kit)
        return std::string(kit) + "/lib/" + libraryName;
    const std::string own = LIB_ModuleDirectory();
    if (own.empty()) {
        std::fprintf(stderr,
                     "pb8810load: KORVANE is not set and the plug-in's directory is "
                     "unknown; cannot locate %s\n",
                     libraryName.c_str());
        throw LIB_ERROR_DLL_FILE();
    }
    return own + libraryName;
}

// The binding is stored only once complete, so after a failed attempt the next call tries again.
// Whichever LIB_ERROR stopped it, the caller sees LIB_ERROR_LIBRARY.
LIB_BINDING &LIB_EnsureBinding() {
    if (binding)
        return *binding;
    auto b = std::make_unique<LIB_BINDING>();
    b->level = bindingLevel;
    try {
        bind(*b);
    } catch (const LIB_ERROR &) {
        if (b->module)
            dlclose(b->module);
        throw LIB_ERROR_LIBRARY();
    }
    binding = std::move(b);
    return *binding;
}

// References from LIB_EnsureBinding and the function pointers end here; a later call of it loads
// the library anew.
void LIB_ReleaseBinding() {
    if (!binding)
        return;
    if (binding->module)
        dlclose(binding->module);
    binding->bound = false;
    binding.reset();
}

int LIB_ProbeDriver() {
    try {
        return LIB_EnsureBinding().PL_GetBoardCount(nullptr) == 0 ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

LIB_BOARD *LIB_OpenBoard(int32_t number, bool reset) {
    // The unique_ptr frees the board object on each throw below; release hands it over only at the
    // end.
    auto board = std::make_unique<LIB_BOARD>();
    board->number = number;
    LIB_BINDING &b = LIB_EnsureBinding();
    uint32_t count = 0;
    if (b.PL_GetBoardCount(&count) != 0)
        throw LIB_ERROR_LIBRARY_ERROR();
    // Only a number beyond the count is refused here; the library itself refuses the number
    // equal to the count (and negative ones) when it is asked for the board.
    if (number > 0 && uint32_t(number) > count)
        throw LIB_ERROR_LIBRARY_BOARDNO();
    if (b.PL_GetBoardDesc(number, &board->handle) != 0)
        throw LIB_ERROR_LIBRARY_ERROR();
    if (reset) {
        try {
            LIB_ResetBoard(*board);
        } catch (...) {
            // Freeing the object does not close the library's handle, so a failed reset has to do
            // it here.
            b.PL_CloseBoardDesc(board->handle);
            throw;
        }
    }
    return board.release();
}

void LIB_ResetBoard(LIB_BOARD &board) {
    LIB_BINDING &b = LIB_EnsureBinding();
    if (b.PL_ResetBoard(board.handle) != 0)
        throw LIB_ERROR_LIBRARY_ERROR();
    switch (b.PL_LoadInitCode(board.handle)) {
    case 0:
        return;
    case 3:
        throw LIB_ERROR_LIBRARY_INITFILE();
    default:
        throw LIB_ERROR_LIBRARY_ERROR();
    }
}

void LIB_CloseBoard(LIB_BOARD *board) {
    if (!board)
        return;
    // The object is deleted only after the library accepts the close; on a throw it still exists
    // with its handle.
    if (LIB_EnsureBinding().PL_CloseBoardDesc(board->handle) != 0)
        throw LIB_ERROR_LIBRARY_ERROR();
    delete board;
}

LIB_ACCESS_BOARD::LIB_ACCESS_BOARD(LIB_BOARD *board) : board_(board) {
    if (!board)
        throw LIB_ERROR_NULL();
    // When the constructor throws, the destructor does not run, so an access that was not obtained
    // is not closed either.
    if (LIB_EnsureBinding().PL_GetAccess(board->handle, processor_, &access_) != 0)
        throw LIB_ERROR_NO_PROCESSOR();
}

// A destructor must not throw: a refused close is reported and the handle left to the library.
LIB_ACCESS_BOARD::~LIB_ACCESS_BOARD() {
    try {
        if (LIB_EnsureBinding().PL_CloseAccess(access_) != 0)
            std::fprintf(stderr, "pb8810load: %s (closing the access of board %d)\n",
                         LIB_ERROR_LIBRARY_ERROR().what(), int(board_->number));
    } catch (const LIB_ERROR &e) {
        std::fprintf(stderr, "pb8810load: %s\n", e.what());
    }
}

void LIB_ACCESS_BOARD::loadProgramFile(const char *path) {
    const int result = LIB_EnsureBinding().PL_LoadProgramFile_Int(access_, path);
    if (result == 3)
        throw LIB_ERROR_FILE();
    if (result != 0)
        throw LIB_ERROR_LIBRARY_ERROR();
}

uint32_t *LIB_ACCESS_BOARD::readBlock(uint32_t *buffer, uint32_t address, uint32_t count) {
    if (LIB_EnsureBinding().PL_ReadMemBlock(access_, buffer, address, count) != 0)
        throw LIB_ERROR_LIBRARY_MEMORY();
    return buffer;
}

void LIB_ACCESS_BOARD::writeBlock(const uint32_t *buffer, uint32_t address, uint32_t count) {
    if (LIB_EnsureBinding().PL_WriteMemBlock(access_, buffer, address, count) != 0)
        throw LIB_ERROR_LIBRARY_MEMORY();
}

// Bit 1 of the status word is the program-finished bit.
int LIB_ACCESS_BOARD::syncReset() {
    LIB_BINDING &b = LIB_EnsureBinding();
    uint32_t status = 0;
    if (b.PL_GetStatus(access_, &status) != 0)
        throw LIB_ERROR_LIBRARY_ERROR();
    // A finished program gives 1 without a sync; syncCall throws LIB_ERROR_LIBRARY_EOP in the same
    // state.
    if (status & 2)
        return 1;
    if (b.PL_Sync(access_, 0, nullptr) != 0)
        throw LIB_ERROR_LIBRARY_ERROR();
    return 0;
}

void LIB_ACCESS_BOARD::interrupt() {
    if (LIB_EnsureBinding().PL_Interrupt(access_) != 0)
        throw LIB_ERROR_LIBRARY_ERROR();
}

// The finished bit is tested first, so no exchange starts with a program that has ended. sync and
// syncSend want no further words back and pass null for received2 and received3. The word received
// comes back as int, so 0xFFFFFFFF returns as -1.
int LIB_ACCESS_BOARD::syncCall(uint32_t value, uint32_t value2, uint32_t value3,
                               uint32_t *received2, uint32_t *received3) {
    LIB_BINDING &b = LIB_EnsureBinding();
    uint32_t status = 0;
    if (b.PL_GetStatus(access_, &status) != 0)
        throw LIB_ERROR_LIBRARY_ERROR();
    if (status & 2)
        throw LIB_ERROR_LIBRARY_EOP();
    uint32_t received = 0;
    if (b.PL_SyncArray(access_, value, value2, value3, &received, received2, received3) != 0)
        throw LIB_ERROR_LIBRARY_ERROR();
    return int(received);
}

int LIB_ACCESS_BOARD::sync(uint32_t value) { return syncCall(value, 0, 0, nullptr, nullptr); }

int LIB_ACCESS_BOARD::syncSend(uint32_t value, uint32_t address, uint32_t count) {
    return syncCall(value, address, count, nullptr, nullptr);
}

int LIB_ACCESS_BOARD::syncReceive(uint32_t value, uint32_t address, uint32_t count) {
    return syncCall(value, 0, 0, &address, &count);
}

int LIB_ACCESS_BOARD::syncExchange(uint32_t value, uint32_t sendAddress, uint32_t sendCount,
                                   uint32_t receiveAddress, uint32_t receiveCount) {
    return syncCall(value, sendAddress, sendCount, &receiveAddress, &receiveCount);
}

uint32_t LIB_ACCESS_BOARD_KV4::readLink() {
    LIB_BINDING &b = LIB_EnsureBinding();
    // The level is tested before the pointer is used, since bind fills pointers by level; other
    // levels get the error of a missing function.
    if (b.level != 1 && b.level != 2)
        throw LIB_ERROR_DLL_FUNCTION();
    uint32_t value = 0;
    if (b.PL_ReadRegLink(access(), &value) != 0)
        throw LIB_ERROR_LIBRARY_ERROR();
    return value;
}

void LIB_ACCESS_BOARD_KV4::writeLink(uint32_t value) {
    LIB_BINDING &b = LIB_EnsureBinding();
    if (b.level != 1 && b.level != 2)
        throw LIB_ERROR_DLL_FUNCTION();
    if (b.PL_WriteRegLink(access(), value) != 0)
        throw LIB_ERROR_LIBRARY_ERROR();
}

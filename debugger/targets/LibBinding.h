// The board plug-in's run-time binding of pb8810load, and the classes over a board and one
// processor's access.
//
// The library is loaded by its full path in the kit ($KORVANE/lib, else the directory of the
// module that holds this code), never through the system's search, and its PL_ functions are
// looked up by name up to the binding's interface level. Every failing PL_ call becomes a
// `LIB_ERROR`, a family of its own outside the debugger's exceptions.
#pragma once

#include "board/PL.h"

#include <cstdint>
#include <string>

class LIB_ERROR {
public:
    virtual ~LIB_ERROR() = default;
    virtual const char *what() const { return "common error in acclib library"; }
};

#define LIB_ERR(name, base, text)                                                                  \
    class name : public base {                                                                     \
    public:                                                                                        \
        const char *what() const override { return text; }                                         \
    };
#include "debugger/targets/LibErrors.def"
#undef LIB_ERR

// Process-wide settings, read when the binding is created.
void LIB_SetLibraryName(const char *fileName); // default "libpb8810load.so"
void LIB_SetLevel(int level);                  // 0, 1 or 2
int LIB_GetLevel();

// Only older libraries have this one (interface level 0); pb8810load does not.
extern "C" int PL_LoadInitCode_Single(PL_BoardDesc *desc);

// The bound entry points, one per looked-up name; null where the level skipped it.
struct LIB_BINDING {
    void *module = nullptr;
    int level = 0;
    bool bound = false;
#define BIND(name, low, high) decltype(&::name) name = nullptr;
#include "debugger/targets/BindNames.def"
#undef BIND
};

// The binding, created on first use; throws LIB_ERROR_LIBRARY when it cannot be made.
LIB_BINDING &LIB_EnsureBinding();
void LIB_ReleaseBinding();
// The full path the library is loaded from; throws LIB_ERROR_DLL_FILE when no kit is known.
std::string LIB_LibraryPath();
// The directory of the module (plug-in or program) that holds this code, with a final "/".
std::string LIB_ModuleDirectory();

// 1 when the driver answers the board count, else 0.
int LIB_ProbeDriver();

struct LIB_BOARD {
    int32_t number = 0;
    PL_BoardDesc *handle = nullptr;
};

LIB_BOARD *LIB_OpenBoard(int32_t number, bool reset);
void LIB_ResetBoard(LIB_BOARD &board);
// Frees the record on success; a refused close keeps it and throws.
void LIB_CloseBoard(LIB_BOARD *board);

class LIB_ACCESS {
public:
    virtual ~LIB_ACCESS() = default;
    virtual void loadProgramFile(const char *path) = 0;
    virtual uint32_t *readBlock(uint32_t *buffer, uint32_t address, uint32_t count) = 0;
    virtual void writeBlock(const uint32_t *buffer, uint32_t address, uint32_t count) = 0;
    virtual int syncReset() = 0;
};

class LIB_ACCESS_BOARD : public LIB_ACCESS {
public:
    explicit LIB_ACCESS_BOARD(LIB_BOARD *board);
    ~LIB_ACCESS_BOARD() override;
    void loadProgramFile(const char *path) override;
    uint32_t *readBlock(uint32_t *buffer, uint32_t address, uint32_t count) override;
    void writeBlock(const uint32_t *buffer, uint32_t address, uint32_t count) override;
    int syncReset() override;
    virtual void interrupt();
    virtual int sync(uint32_t value);
    virtual int syncSend(uint32_t value, uint32_t address, uint32_t count);
    virtual int syncReceive(uint32_t value, uint32_t address, uint32_t count);
    virtual int syncExchange(uint32_t value, uint32_t sendAddress, uint32_t sendCount,
                             uint32_t receiveAddress, uint32_t receiveCount);

protected:
    PL_Access *access() const { return access_; }

private:
    int syncCall(uint32_t value, uint32_t value2, uint32_t value3, uint32_t *received2,
                 uint32_t *received3);

    LIB_BOARD *board_;
    PL_Access *access_ = nullptr;
    int32_t processor_ = 0;
};

class LIB_ACCESS_BOARD_KV4 : public LIB_ACCESS_BOARD {
public:
    using LIB_ACCESS_BOARD::LIB_ACCESS_BOARD;
    virtual uint32_t readLink();
    virtual void writeLink(uint32_t value);
    void interruptBoard() { interrupt(); }
};

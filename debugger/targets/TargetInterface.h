// The boundary between kvdbg and its target libraries.
//
// A target library exports one C function, `DllGetTargetLibrary`, which hands kvdbg the
// library's object; that object names the library and creates its debug targets. A target keeps
// its settings in a registry key that the host opens, creates and destroys the chip-debug object
// that the debug engine drives, and supplies pages for the host's target-specifics window. Both
// sides are built with one compiler, so the classes below, their member order and the order of
// their virtual operations are the interface. Each side deletes only what it made, except that
// the host deletes targets and pages through their virtual destructors. Failures of
// `createInterface` and `resetInterface` are reported through the host's output service and the
// 0 result, never as exceptions.
#pragma once

#include "emulator/ChipDebug.h"
#include "outside/win32/Registry.h"

#include <cstdint>
#include <string>

// The host's services, one instance for the whole run; a library copies both pointers.
struct DBG_UI_ARCHDATA {
    // Appends the text as one line to the host's protocol; the targets pass kind 2.
    void (*output)(int kind, const char *text);
    // Opens help: mode 1 the topic `context`, else the default topic of `file` (a base name;
    // null: the host's own help). Non-zero on success.
    int (*help)(int context, int mode, const char *file);
};

// One memory unit the memory window can show.
struct DBG_UI_MACHINE_TYPE {
    uint32_t size;      // in bytes
    uint32_t wordOrder; // 1: the unit's words are ordered from the highest down
};

struct DBG_UI_MACHINE_SPECIFICS {
    const DBG_UI_MACHINE_TYPE *units;
    uint32_t unitCount;
    uint32_t addressBits;
    uint32_t dataBits;
    uint32_t fifth;
    uint32_t sixth;
};

// The description both libraries publish: 32- and 64-bit units, 32-bit addresses and data.
extern const DBG_UI_MACHINE_SPECIFICS kMachineSpecifics;

class DBG_UI_TARGET;
class QWidget;

// A page of the host's target-specifics window. Its window lives in the host's windowing layer
// (outside/ui, shared with the target libraries).
class CTargetSpecPage {
public:
    virtual ~CTargetSpecPage() = default;
    // The page's window, made on the first call as a child of `parent`, which owns it; null for
    // a page that has none.
    virtual QWidget *createWindow(QWidget *) { return nullptr; }
    // The page's tab text.
    virtual const char *caption() const { return ""; }
    // Moves the page's data to what it shows.
    virtual void refresh(int hint) = 0;
};

// One per loaded library; the library deletes it when it leaves the process.
class DBG_UI_TARGET_LIBRARY {
public:
    // `title` holds one "%s", which becomes the library's file name without its directory.
    explicit DBG_UI_TARGET_LIBRARY(const char *title);
    virtual const char *getLibraryName() { return name.c_str(); }
    virtual unsigned getCount() = 0;
    // A new target for 0 <= index < getCount(), owned by the caller; else null.
    virtual DBG_UI_TARGET *getTarget(unsigned index) = 0;

    std::string name;
    DBG_UI_ARCHDATA services = {nullptr, nullptr}; // output, help

protected:
    ~DBG_UI_TARGET_LIBRARY() = default;
};

class DBG_UI_TARGET {
public:
    DBG_UI_TARGET(const char *targetName, DBG_UI_TARGET_LIBRARY &library);
    virtual ~DBG_UI_TARGET();
    DBG_UI_TARGET(const DBG_UI_TARGET &) = delete;
    DBG_UI_TARGET &operator=(const DBG_UI_TARGET &) = delete;

    virtual int createInterface() = 0;
    virtual int destroyInterface() = 0;
    virtual int resetInterface() = 0;
    virtual int readSettings(w32::HKEY key) = 0;
    virtual int writeSettings(w32::HKEY key) = 0;
    virtual int changeSettings() = 0;
    virtual unsigned buildMnemonic(char *, uint32_t *) { return 1; }
    virtual unsigned instrLength(uint32_t word) { return unsigned(instrLengthDecoder(word)); }
    // A new array of new pages, both owned by the caller afterwards.
    virtual void createSpecPages(CTargetSpecPage **&pages, unsigned &count) = 0;

    DBG_UNICHIP *chip = nullptr; // set by createInterface and resetInterface, owned by the target
    std::string name;
    int32_t **unitIndexTables = nullptr;
    DBG_UI_ARCHDATA *archData;
    const DBG_UI_MACHINE_SPECIFICS *machineSpecifics;

protected:
    // One protocol line through the host's output service, kind 2.
    void output(const std::string &line) const;
};

// The one export of a target library.
extern "C" DBG_UI_TARGET_LIBRARY *DllGetTargetLibrary(DBG_UI_ARCHDATA *services);
using DllGetTargetLibraryProc = DBG_UI_TARGET_LIBRARY *(*)(DBG_UI_ARCHDATA *);

// Reads a REG_DWORD value of exactly four bytes; false when there is none of that type and size.
bool readDwordSetting(w32::HKEY key, const char *name, int32_t &value);
bool writeDwordSetting(w32::HKEY key, const char *name, int32_t value);

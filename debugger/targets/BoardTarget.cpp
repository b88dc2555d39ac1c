// kv2106pb8810: the target library of the KV2106 on the PB8810 board. Its one target opens the
// board through the run-time binding of pb8810load, loads and greets the resident monitor, and
// creates the board's chip object over the monitor link.
//
// Every step of a connection, a reset or a disconnection is undone on failure with each pointer
// cleared, so that the host's `destroyInterface` after a failed reset finds nothing to free a
// second time, and nothing of the board access library's own exception family leaves the
// library: the host catches only the debugger's exceptions.
#include "debugger/targets/BoardChip.h"
#include "debugger/targets/LibBinding.h"
#include "debugger/targets/TargetDialogs.h"
#include "outside/pb8810pci/BoardDriver.h"

#include <cstdio>
#include <exception>
#include <new>
#include <sstream>

namespace {

constexpr const char *kTitle = "PB8810 board with KV2106 Korvane® (%s)"; // string 2
constexpr const char *kTargetName = "KV2106 processor on PB8810 board";  // string 3
constexpr const char *kNoDriverText = "Can't open pb8810pci driver.\n\t(driver not started (NT) "
                                      "or not installed)."; // string 1
constexpr const char *kNoLibraryText = "Error loading access library dll\n\tfile %s not found "
                                       "or corrupt"; // string 4
constexpr const char *kLibraryFile = "libpb8810load.so";
constexpr const char *kMonitorFile = "pb8810_mon.abs";

class DBG_UI_TARGET_LIBRARY_KV2106_PB8810 : public DBG_UI_TARGET_LIBRARY {
public:
    DBG_UI_TARGET_LIBRARY_KV2106_PB8810() : DBG_UI_TARGET_LIBRARY(kTitle) {}
    unsigned getCount() override { return 1; }
    DBG_UI_TARGET *getTarget(unsigned index) override;
};

DBG_UI_TARGET_LIBRARY_KV2106_PB8810 library;

// The text of whatever was thrown, for the protocol line.
std::string whatOf(std::exception_ptr thrown) {
    try {
        std::rethrow_exception(thrown);
    } catch (const DEBUG_EXCEPTION &e) {
        return e.what();
    } catch (const LIB_ERROR &e) {
        return e.what();
    } catch (...) {
        return "unknown exception";
    }
}

class DBG_UI_TARGET_PB8810 : public DBG_UI_TARGET {
public:
    DBG_UI_TARGET_PB8810() : DBG_UI_TARGET(kTargetName, library) {}
    // A target deleted while connected still closes what it opened.
    ~DBG_UI_TARGET_PB8810() override { releaseAll(); }

    int createInterface() override;
    int destroyInterface() override;
    int resetInterface() override;
    int readSettings(w32::HKEY key) override {
        readDwordSetting(key, "boardNumber", boardNumber);
        readDwordSetting(key, "detectMonitor", detectMonitor);
        readDwordSetting(key, "forceStop", forceStop);
        return 1;
    }
    int writeSettings(w32::HKEY key) override {
        writeDwordSetting(key, "boardNumber", boardNumber);
        writeDwordSetting(key, "detectMonitor", detectMonitor);
        return 1;
    }
    // Dialog 101; the values are taken only when the user sets them.
    int changeSettings() override {
        CTPB8810SettingsDialog dialog(boardNumber, detectMonitor);
        if (!dialog.DoModal(nullptr))
            return 0;
        boardNumber = dialog.boardNumber();
        detectMonitor = dialog.detectMonitor();
        return 1;
    }
    void createSpecPages(CTargetSpecPage **&pages, unsigned &count) override {
        pages = new CTargetSpecPage *[1] { new CTPB8810SpecStatistics(connection) };
        count = 1;
    }

    LIB_BOARD *board = nullptr;
    LIB_ACCESS_BOARD_KV4 *access = nullptr;
    DBG_UI_PB8810_CONNECTION *connection = nullptr;
    int32_t boardNumber = 0;
    int32_t processor = 0;
    int32_t detectMonitor = 1;
    int32_t forceStop = 0; // read and kept; nothing in this build acts on it
    int32_t connectedBoard = 0, connectedProcessor = 0;

private:
    void deleteChip() {
        delete chip;
        chip = nullptr;
    }
    // Deletes the connection and the access and closes the board record, each pointer cleared
    // as it goes; a refused close is appended to `line` and the record freed all the same.
    void closeBoard(std::ostringstream *line);
    void releaseAll() {
        deleteChip();
        closeBoard(nullptr);
        LIB_ReleaseBinding();
    }
    void connectMonitor() {
        if (connection->connect(1, 0) != 0)
            throw DEBUG_ERROR_RESIDENT();
        chip = new DBG_UNI05_BOARD(connection);
    }
};

void DBG_UI_TARGET_PB8810::closeBoard(std::ostringstream *line) {
    delete connection;
    connection = nullptr;
    delete access;
    access = nullptr;
    LIB_BOARD *record = board;
    board = nullptr;
    if (!record)
        return;
    try {
        LIB_CloseBoard(record);
    } catch (const LIB_ERROR &e) {
        delete record;
        if (line)
            *line << " " << e.what();
    }
}

int DBG_UI_TARGET_PB8810::createInterface() {
    std::ostringstream line;
    line << name << ": ";
    LIB_SetLibraryName(kLibraryFile);
    LIB_SetLevel(1);
    try {
        LIB_EnsureBinding();
    } catch (const LIB_ERROR &) {
        char text[512];
        std::snprintf(text, sizeof text, kNoLibraryText, kLibraryFile);
        line << text;
        output(line.str());
        LIB_ReleaseBinding();
        return 0;
    }
    if (!LIB_ProbeDriver()) {
        line << kNoDriverText << pb8810::kAbsentDeviceHint;
        output(line.str());
        LIB_ReleaseBinding();
        return 0;
    }
    try {
        board = LIB_OpenBoard(boardNumber, detectMonitor == 0);
        access = new LIB_ACCESS_BOARD_KV4(board);
        connection = new DBG_UI_PB8810_CONNECTION(access, kMonitorFile);
        line << "resetting device # " << boardNumber << "... ";
        LIB_ResetBoard(*board);
        connectMonitor();
        line << "successful,\n\t";
    } catch (...) {
        line << whatOf(std::current_exception());
        output(line.str());
        releaseAll();
        return 0;
    }
    line << "connected to device # " << boardNumber << ", processor # " << processor << ".";
    output(line.str());
    connectedBoard = boardNumber;
    connectedProcessor = processor;
    return 1;
}

int DBG_UI_TARGET_PB8810::destroyInterface() {
    std::ostringstream line;
    line << name << ": disconnected from device # " << connectedBoard << ", processor # "
         << connectedProcessor;
    if (chip) {
        try {
            if (chip->hasProcess()) {
                line << ",\n\tleaving the active program:\n\t'";
                try {
                    line << chip->getProcessName() << "'";
                } catch (...) {
                    line << whatOf(std::current_exception()) << "'";
                }
            }
        } catch (...) {
            line << ", " << whatOf(std::current_exception());
        }
    }
    deleteChip();
    line << ".";
    closeBoard(&line);
    LIB_ReleaseBinding();
    output(line.str());
    return 1;
}

int DBG_UI_TARGET_PB8810::resetInterface() {
    std::ostringstream line;
    line << name << ": resetting device # " << boardNumber << "... ";
    try {
        deleteChip();
        if (!board || !connection)
            throw DEBUG_ERROR_NOPROCESS();
        LIB_ResetBoard(*board);
        connectMonitor();
    } catch (...) {
        line << whatOf(std::current_exception());
        output(line.str());
        releaseAll();
        return 0;
    }
    line << "successful.";
    output(line.str());
    return 1;
}

DBG_UI_TARGET *DBG_UI_TARGET_LIBRARY_KV2106_PB8810::getTarget(unsigned index) {
    if (index != 0)
        return nullptr;
    try {
        return new DBG_UI_TARGET_PB8810;
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}

} // namespace

extern "C" DBG_UI_TARGET_LIBRARY *DllGetTargetLibrary(DBG_UI_ARCHDATA *services) {
    library.services = services ? *services : DBG_UI_ARCHDATA{nullptr, nullptr};
    return &library;
}

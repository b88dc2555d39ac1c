// DBG_TARGET_MANAGER: kvdbg's side of the plug-in interface.
//
// It keeps the registered target libraries (the values of the machine-wide key
// "targetLibraries", named by the library paths) and the targets they offer, loads a library
// only while one of its target objects lives, creates and deletes target objects, keeps each
// target's settings in its own per-user key below "targetPrefs", and keeps the default target.
// A library's load count equals the number of its live target objects.
#pragma once

#include "debugger/targets/TargetInterface.h"
#include "outside/win32/Library.h"

#include <memory>
#include <string>
#include <vector>

// The host family of exceptions; none carries data.
class DBG_UI_EXCEPTION {
public:
    virtual ~DBG_UI_EXCEPTION() = default;
    virtual const char *what() const = 0;
};
#define KV_DBG_UI_EXCEPTION(name, text)                                                            \
    class name : public DBG_UI_EXCEPTION {                                                         \
    public:                                                                                        \
        const char *what() const override { return text; }                                         \
    };
KV_DBG_UI_EXCEPTION(DBG_UI_NO_ENTRY, "no such library or target")
KV_DBG_UI_EXCEPTION(DBG_UI_ERROR_LOAD_LIB, "the library cannot be loaded")
KV_DBG_UI_EXCEPTION(DBG_UI_ERROR_INVALID_TLIB, "the file is no target library")
KV_DBG_UI_EXCEPTION(DBG_UI_ERROR_DUPLICATE_TLIB, "the library is listed already")
KV_DBG_UI_EXCEPTION(DBG_UI_ERROR_NOTACTIVE_TARGET, "the target has no live object")
#undef KV_DBG_UI_EXCEPTION

// What the manager asks of the application: information and yes/no boxes and protocol lines.
class TargetManagerHost {
public:
    virtual ~TargetManagerHost() = default;
    virtual void inform(const std::string &text) = 0;
    virtual bool ask(const std::string &text) = 0;
    virtual void protocol(const std::string &text) = 0;
};

struct TARGET_INFO;

struct LIB_INFO {
    std::string path; // as registered
    std::string name; // the library's getLibraryName()
    std::vector<TARGET_INFO *> targets;
};

struct TARGET_INFO {
    std::string name;
    LIB_INFO *library;
    int index;
    DBG_UI_TARGET *target = nullptr; // the live object, or null
    w32::HMODULE module = nullptr;   // the load that the live object holds
};

class DBG_TARGET_MANAGER {
public:
    // Lists every registered library; `services` are handed to each library.
    DBG_TARGET_MANAGER(const DBG_UI_ARCHDATA &services, TargetManagerHost &host);
    // Frees the records; deletes no target object and frees no library.
    ~DBG_TARGET_MANAGER();
    DBG_TARGET_MANAGER(const DBG_TARGET_MANAGER &) = delete;
    DBG_TARGET_MANAGER &operator=(const DBG_TARGET_MANAGER &) = delete;

    LIB_INFO *listLibrary(const std::string &path);
    LIB_INFO *addLibrary(const std::string &path);
    void removeLibrary(LIB_INFO *library);
    LIB_INFO *findLibrary(const std::string &path);
    TARGET_INFO *findTarget(const std::string &path, int index);
    TARGET_INFO *findByTarget(DBG_UI_TARGET *target);
    DBG_UI_TARGET *createTarget(TARGET_INFO *record);
    void destroyTarget(DBG_UI_TARGET *target);
    void changeTargetSettings(TARGET_INFO *record);
    TARGET_INFO *getDefaultTarget();
    void setDefaultTarget(TARGET_INFO *record);

    const std::vector<std::unique_ptr<LIB_INFO>> &libraries() const { return libraries_; }
    const std::vector<std::unique_ptr<TARGET_INFO>> &targets() const { return targets_; }
    const std::string &libraryKey() const { return libraryKey_; }
    const std::string &prefsKey() const { return prefsKey_; }
    // The per-user key of one target's settings.
    std::string targetKey(const TARGET_INFO &record) const;

private:
    void listAll();
    bool isActive(const TARGET_INFO *record) const;
    void deactivate(const TARGET_INFO *record);

    std::string libraryKey_;
    std::string prefsKey_;
    std::vector<std::unique_ptr<LIB_INFO>> libraries_;
    std::vector<std::unique_ptr<TARGET_INFO>> targets_;
    std::vector<TARGET_INFO *> active_; // newest first
    DBG_UI_ARCHDATA services_;
    TargetManagerHost &host_;
};

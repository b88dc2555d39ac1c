// A target library for the manager's tests: one target whose objects are counted, with one
// setting "fakeSetting" (default 7) that readSettings and writeSettings move.
#include "debugger/targets/TargetInterface.h"

namespace {

// The constructor and destructor of FakeTarget move this count, so a target that is never deleted
// keeps it raised.
int live = 0;

class FakeLibrary : public DBG_UI_TARGET_LIBRARY {
public:
    FakeLibrary() : DBG_UI_TARGET_LIBRARY("Fake targets (%s)") {}
    unsigned getCount() override { return 1; }
    DBG_UI_TARGET *getTarget(unsigned index) override;
};

// The single static instance: each FakeTarget refers to it and DllGetTargetLibrary returns its
// address, so callers must not delete it.
FakeLibrary library;

class FakeTarget : public DBG_UI_TARGET {
public:
    FakeTarget() : DBG_UI_TARGET("Fake target", library) { ++live; }
    ~FakeTarget() override { --live; }
    int createInterface() override { return 0; }
    int destroyInterface() override { return 1; }
    int resetInterface() override { return 0; }
    int readSettings(w32::HKEY key) override {
        return readDwordSetting(key, "fakeSetting", setting) ? 1 : 0;
    }
    int writeSettings(w32::HKEY key) override {
        return writeDwordSetting(key, "fakeSetting", setting) ? 1 : 0;
    }
    int changeSettings() override {
        // Changes the value without asking the user, so the first call turns 7 into 8.
        ++setting;
        return 1;
    }
    void createSpecPages(CTargetSpecPage **&pages, unsigned &count) override {
        pages = nullptr;
        count = 0;
    }
    int32_t setting = 7;
};

DBG_UI_TARGET *FakeLibrary::getTarget(unsigned index) {
    // Each call with index 0 allocates another target, which the caller must delete; two calls
    // raise the live count by 2.
    return index == 0 ? new FakeTarget : nullptr;
}

} // namespace

extern "C" DBG_UI_TARGET_LIBRARY *DllGetTargetLibrary(DBG_UI_ARCHDATA *services) {
    // Copies the structure, so the pointer must not be null, and a later call overwrites the
    // earlier services.
    library.services = *services;
    return &library;
}

extern "C" int fakeLiveTargets() { return live; }

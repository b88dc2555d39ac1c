// kv2105sim (and kv2105pusim): the target library of the second-generation chip on the
// simulation model. Its one target makes the model's device from a fixed bank configuration,
// wraps it in the model's chip object and keeps one setting, "memoryBanksSize", which its
// dialog edits.
#include "debugger/targets/EmulatorPages.h"
#include "debugger/targets/ModelChip.h"
#include "debugger/targets/TargetDialogs.h"
#include "debugger/targets/TargetInterface.h"
#include "outside/kv2105model/Model.h"

#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <string>

namespace {

#ifdef KV_TARGET_PU
#define KV_CHIP "KV2105PU"
#else
#define KV_CHIP "KV2105"
#endif

constexpr const char *kTitle = KV_CHIP " Korvane® Software Emulators  v1.00 (%s)"; // string 1
constexpr const char *kTargetName = "Instruction level " KV_CHIP " emulator";      // string 3
constexpr int32_t kDefaultBanksSize = 0x80000;
constexpr const char *kHelpFile = "kv2105sim"; // the PU build shares it

const uint32_t kBankBases[4] = {0, 0x80000000u, 0x10000000u, 0xA0000000u};
const uint32_t kBankSizes[4] = {0x8000, 0x8000, 0x1000000, 0x1000000};

// One configuration per library, made again at each first-time creation of a device.
std::unique_ptr<MODEL_CONFIG> configuration;

class DBG_UI_TARGET_LIBRARY_KV2105_EMULATORS : public DBG_UI_TARGET_LIBRARY {
public:
    DBG_UI_TARGET_LIBRARY_KV2105_EMULATORS() : DBG_UI_TARGET_LIBRARY(kTitle) {}
    unsigned getCount() override { return 1; }
    DBG_UI_TARGET *getTarget(unsigned index) override;
};

DBG_UI_TARGET_LIBRARY_KV2105_EMULATORS library;

class DBG_UI_TARGET_KV2105QMDL : public DBG_UI_TARGET {
public:
    DBG_UI_TARGET_KV2105QMDL() : DBG_UI_TARGET(kTargetName, library) {}
    // A target deleted while connected still gives its chip object and device back.
    ~DBG_UI_TARGET_KV2105QMDL() override { release(); }

    int createInterface() override;
    int destroyInterface() override;
    int resetInterface() override;
    int readSettings(w32::HKEY key) override {
        return readDwordSetting(key, "memoryBanksSize", memoryBanksSize) ? 1 : 0;
    }
    int writeSettings(w32::HKEY key) override {
        return writeDwordSetting(key, "memoryBanksSize", memoryBanksSize) ? 1 : 0;
    }
    // Dialog 150; its help is topic 0 of the library's help file.
    int changeSettings() override {
        CTEmuSettingsDialog dialog(memoryBanksSize, [this] {
            if (archData->help)
                archData->help(0, 1, kHelpFile);
        });
        if (!dialog.DoModal(nullptr))
            return 0;
        memoryBanksSize = dialog.memoryBanksSize();
        return 1;
    }
    // The vector unit's four pages over the connected device; none before a connection.
    void createSpecPages(CTargetSpecPage **&pages, unsigned &count) override {
        if (!device) {
            pages = new CTargetSpecPage *[1] { nullptr };
            count = 0;
            return;
        }
        CreateEmulatorPages(device, chip, archData, pages, count);
    }

    int32_t memoryBanksSize = kDefaultBanksSize;
    MODEL_DEVICE *device = nullptr;
    DBG_UNI_QMDL *qmdl = nullptr;

private:
    void release() {
        chip = nullptr;
        delete qmdl;
        qmdl = nullptr;
        if (device)
            SysDestroy();
        device = nullptr;
    }
    // The device made and reset, or null with the model's reason in `why`.
    MODEL_DEVICE *makeDevice(std::string &why);
};

MODEL_DEVICE *DBG_UI_TARGET_KV2105QMDL::makeDevice(std::string &why) {
    MODEL_DEVICE *made = CreateDevice(configuration.get());
    if (!made) {
        why = ModelLastError();
        return nullptr;
    }
    made->reset();
    return made;
}

// A device that cannot be made, or anything the model or the chip object throws, ends in one
// protocol line and the result 0 with nothing left behind.
int DBG_UI_TARGET_KV2105QMDL::createInterface() {
    std::string why;
    try {
        if (device) {
            SysDestroy();
            device = nullptr;
            device = makeDevice(why);
            if (device) {
                qmdl->setDevice(device);
                output(name + ": instance was updated");
                return 1;
            }
        } else {
            configuration = std::make_unique<MODEL_CONFIG>(
                MODEL_CONFIG{4, kBankBases, kBankSizes, {0, 0, 0, 0, 0}, 4, {0, 0}});
            device = makeDevice(why);
            if (device) {
                qmdl = new DBG_UNI_QMDL(device);
                chip = qmdl;
                output(name + ": instance was created");
                return 1;
            }
        }
    } catch (const DEBUG_EXCEPTION &e) {
        why = e.what();
    } catch (MODEL_ERROR *record) {
        why = std::string(record->text, strnlen(record->text, sizeof record->text));
    } catch (const char *text) {
        why = text ? text : "";
    } catch (const std::exception &e) {
        why = e.what();
    } catch (...) {
        why = "unknown exception";
    }
    release();
    output(name + ": instance was not created: " + why);
    return 0;
}

int DBG_UI_TARGET_KV2105QMDL::destroyInterface() {
    release();
    output(name + ": instance was destroyed");
    return 1;
}

int DBG_UI_TARGET_KV2105QMDL::resetInterface() {
    try {
        if (chip && chip->isRunning())
            chip->stop(0);
    } catch (const DEBUG_EXCEPTION &) {
        // Nothing runs that a stop could reach; the reset goes on.
    }
    destroyInterface();
    return createInterface();
}

DBG_UI_TARGET *DBG_UI_TARGET_LIBRARY_KV2105_EMULATORS::getTarget(unsigned index) {
    if (index != 0)
        return nullptr;
    try {
        return new DBG_UI_TARGET_KV2105QMDL;
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}

} // namespace

extern "C" DBG_UI_TARGET_LIBRARY *DllGetTargetLibrary(DBG_UI_ARCHDATA *services) {
    library.services = services ? *services : DBG_UI_ARCHDATA{nullptr, nullptr};
    return &library;
}

// Reading and writing the general settings through the settings store.
#include "debugger/kvdbg/ui/DebuggerSettings.h"

#include "debugger/kvdbg/Settings.h"

#include <memory>

namespace kvdbg {
namespace {

void readNumber(Prefs &prefs, const char *name, uint32_t &value) { prefs.readNumber(name, value); }

void readText(Prefs &prefs, const char *name, std::string &value) {
    unsigned char *data = nullptr;
    w32::DWORD size = 0;
    if (prefs.read(name, data, size, w32::REG_SZ) == w32::ERROR_SUCCESS) {
        std::unique_ptr<unsigned char[]> owned(data);
        // The stored text ends with its zero; take no more than the value holds.
        size_t length = 0;
        while (length < size && data[length])
            ++length;
        value.assign(reinterpret_cast<const char *>(data), length);
    }
}

} // namespace

DebuggerSettings &Settings() {
    static DebuggerSettings settings;
    return settings;
}

void LoadSettings(DebuggerSettings &settings) {
    Prefs prefs(1);
    prefs.cd("\\");
#define KV_NUMBER(variable, name, value) readNumber(prefs, name, settings.variable);
#define KV_TEXT(variable, name, value) readText(prefs, name, settings.variable);
#include "debugger/kvdbg/ui/DebuggerSettings.def"
#undef KV_NUMBER
#undef KV_TEXT
}

void SaveSettingsAtExit(const DebuggerSettings &settings) {
    Prefs prefs(1);
    prefs.cd("\\");
    const uint32_t value = settings.memoryDisplayedDataType;
    const unsigned char bytes[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16),
                                    uint8_t(value >> 24)};
    prefs.write("memoryDisplayedDataType", bytes, 4, w32::REG_DWORD);
}

} // namespace kvdbg

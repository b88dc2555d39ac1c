// What every target library shares: the machine description, the library's title, the unit
// index tables of a target, and the settings helpers.
#include "debugger/targets/TargetInterface.h"

#include "outside/win32/Library.h"

#include <cstdio>
#include <memory>
#include <vector>

namespace {
const DBG_UI_MACHINE_TYPE kUnits[] = {{4, 0}, {8, 1}};
} // namespace

const DBG_UI_MACHINE_SPECIFICS kMachineSpecifics = {kUnits, 2, 32, 32, 1, 2};

DBG_UI_TARGET_LIBRARY::DBG_UI_TARGET_LIBRARY(const char *title) {
    std::string file = w32::ModuleFileNameOf(reinterpret_cast<const void *>(&kMachineSpecifics));
    const size_t cut = file.find_last_of("/\\");
    if (cut != std::string::npos)
        file.erase(0, cut + 1);
    std::vector<char> text(std::string(title).size() + file.size() + 1);
    std::snprintf(text.data(), text.size(), title, file.c_str());
    name = text.data();
}

// For unit i of n words and each shown position j: walk the levels from i down to 1, turning
// the position round at a level whose words run from the highest down, and add up the offsets
// of the smaller units it lands in.
DBG_UI_TARGET::DBG_UI_TARGET(const char *targetName, DBG_UI_TARGET_LIBRARY &library)
    : name(targetName), archData(&library.services), machineSpecifics(&kMachineSpecifics) {
    const DBG_UI_MACHINE_SPECIFICS &m = *machineSpecifics;
    unitIndexTables = new int32_t *[m.unitCount];
    for (uint32_t i = 0; i < m.unitCount; ++i) {
        const uint32_t n = m.units[i].size / m.units[0].size;
        unitIndexTables[i] = new int32_t[n];
        for (uint32_t j = 0; j < n; ++j) {
            uint32_t b = j, a = n;
            int32_t entry = 0;
            for (uint32_t k = i; k >= 1; --k) {
                if (m.units[k].wordOrder)
                    b = a - b - 1;
                a = m.units[k - 1].size / m.units[0].size;
                entry += int32_t(b / a);
                b %= a;
            }
            unitIndexTables[i][j] = entry + int32_t(b);
        }
    }
}

DBG_UI_TARGET::~DBG_UI_TARGET() {
    for (uint32_t i = 0; i < machineSpecifics->unitCount; ++i)
        delete[] unitIndexTables[i];
    delete[] unitIndexTables;
}

void DBG_UI_TARGET::output(const std::string &line) const {
    if (archData->output)
        archData->output(2, line.c_str());
}

bool readDwordSetting(w32::HKEY key, const char *name, int32_t &value) {
    w32::DWORD type = 0, size = 4;
    uint32_t stored = 0;
    if (w32::RegQueryValue(key, name, &type, &stored, &size) != w32::ERROR_SUCCESS ||
        type != w32::REG_DWORD || size != 4)
        return false;
    value = int32_t(stored);
    return true;
}

bool writeDwordSetting(w32::HKEY key, const char *name, int32_t value) {
    const uint32_t stored = uint32_t(value);
    return w32::RegSetValue(key, name, w32::REG_DWORD, &stored, 4) == w32::ERROR_SUCCESS;
}

// kvdbg's general settings: the protocol's size, file copy and window behaviour, the stop
// time-out and the start-up and load behaviour. They are read once at start-up from the values
// under the per-user base key (an absent or ill-typed value keeps its default) and kept in one
// process-wide record; only the memory window's word format is written back at exit.
#pragma once

#include <cstdint>
#include <string>

namespace kvdbg {

struct DebuggerSettings {
#define KV_NUMBER(variable, name, value) uint32_t variable = value;
#define KV_TEXT(variable, name, value) std::string variable = value;
#include "debugger/kvdbg/ui/DebuggerSettings.def"
#undef KV_NUMBER
#undef KV_TEXT
};

// The process-wide settings.
DebuggerSettings &Settings();

// Reads every value of the table into the settings (the settings keys must be set).
void LoadSettings(DebuggerSettings &settings);
// Writes what the debugger changes while it runs: the memory window's word format.
void SaveSettingsAtExit(const DebuggerSettings &settings);

} // namespace kvdbg

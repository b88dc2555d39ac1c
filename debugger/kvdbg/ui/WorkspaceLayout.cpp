// Loading, saving and applying the workspace layout. The geometry text is width 'x' height and
// the position with explicit signs ("800x600+10-4").
#include "debugger/kvdbg/ui/WorkspaceLayout.h"

#include "debugger/kvdbg/Settings.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace kvdbg {
namespace {

constexpr const char *kKindKeys[kKindCount] = {
    "sources", "disassembler", "registers", "call stack", "target specs",  "memory",
    "locals",  "globals",      "protocol",  "main",       "recentDebugged"};

constexpr const char *kScanFormat = "%dx%d%d%d";
constexpr const char *kPrintFormat = "%dx%d%+d%+d";

void writeNumber(Prefs &prefs, const char *name, int32_t value) {
    const uint32_t v = uint32_t(value);
    const unsigned char bytes[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16),
                                    uint8_t(v >> 24)};
    prefs.write(name, bytes, 4, w32::REG_DWORD);
}

void readNumber(Prefs &prefs, const char *name, int32_t &value) {
    uint32_t v = 0;
    if (prefs.readNumber(name, v) == w32::ERROR_SUCCESS)
        value = int32_t(v);
}

void writeGeometry(Prefs &prefs, const LayoutEntry &entry) {
    char text[64];
    std::snprintf(text, sizeof text, kPrintFormat, entry.width, entry.height, entry.x, entry.y);
    prefs.write("geometry", text, w32::DWORD(std::strlen(text) + 1), w32::REG_SZ);
}

// Kinds whose windows show the program's symbols.
bool symbolic(int kind) {
    return kind == kKindCallStack || kind == kKindLocals || kind == kKindGlobals;
}

} // namespace

const char *windowKindKey(int kind) {
    return kind >= 0 && kind < kKindCount ? kKindKeys[kind] : "";
}

WorkspaceLayout::WorkspaceLayout() { Load(); }

WorkspaceLayout::~WorkspaceLayout() { Save(); }

void WorkspaceLayout::Load() {
    Prefs prefs(1);
    prefs.cd("\\");
    prefs.cd("layout");
    uint32_t preserve = 0;
    if (prefs.readNumber("preservePlacement", preserve) != w32::ERROR_SUCCESS || !preserve)
        return;
    preservePlacement = preserve;
    prefs.readNumber("maximizedBecamesNormal", maximizedBecamesNormal);
    for (int kind = 0; kind < kKindCount; ++kind) {
        LayoutEntry &e = entries_[size_t(kind)];
        prefs.cd(kKindKeys[kind]);
        readNumber(prefs, "show", e.show);
        unsigned char *data = nullptr;
        w32::DWORD size = 0;
        if (prefs.read("geometry", data, size, w32::REG_SZ) == w32::ERROR_SUCCESS) {
            std::unique_ptr<unsigned char[]> owned(data);
            const std::string text(reinterpret_cast<const char *>(data),
                                   strnlen(reinterpret_cast<const char *>(data), size));
            int width, height, x, y;
            if (std::sscanf(text.c_str(), kScanFormat, &width, &height, &x, &y) == 4) {
                e.width = width;
                e.height = height;
                e.x = x;
                e.y = y;
                e.valid = 1;
                readNumber(prefs, "state", e.state);
            }
        }
        prefs.cd("..");
    }
}

void WorkspaceLayout::Save() {
    if (!preservePlacement)
        return;
    Prefs prefs(1);
    prefs.cd("\\");
    prefs.cd("layout");
    for (int kind = 0; kind < kKindMainFrame; ++kind) {
        const LayoutEntry &e = entries_[size_t(kind)];
        prefs.cd(kKindKeys[kind]);
        writeNumber(prefs, "show", e.show);
        if (e.valid) {
            writeGeometry(prefs, e);
            writeNumber(prefs, "state", e.state);
        }
        prefs.cd("..");
    }
    prefs.cd(kKindKeys[kKindMainFrame]);
    writeGeometry(prefs, entries_[kKindMainFrame]);
    writeNumber(prefs, "state", entries_[kKindMainFrame].state);
}

void WorkspaceLayout::StorePlacement(const WindowPlacement &placement, int kind) {
    if (!preservePlacement || kind < 0 || kind >= kKindCount)
        return;
    LayoutEntry &e = entries_[size_t(kind)];
    e.x = placement.left;
    e.y = placement.top;
    e.width = placement.right - placement.left;
    e.height = placement.bottom - placement.top;
    e.state = placement.showCommand == 3 && maximizedBecamesNormal == 1 ? 1 : placement.showCommand;
    e.valid = 1;
}

void WorkspaceLayout::RememberOpenWindows(LayoutWindows &windows) {
    if (!preservePlacement || !restored)
        return;
    const bool debugInfo = windows.hasDebugInfo();
    for (int kind = kKindDisassembler; kind <= kKindMain2105; ++kind)
        if (!symbolic(kind) || debugInfo)
            entries_[size_t(kind)].show = windows.isOpen(kind) ? 1 : 0;
    restored = false;
}

void WorkspaceLayout::ReopenWindows(LayoutWindows &windows) {
    if (!preservePlacement)
        return;
    const bool debugInfo = windows.hasDebugInfo();
    for (int kind = kKindDisassembler; kind <= kKindMain2105; ++kind)
        if (entries_[size_t(kind)].show == 1 && !windows.isOpen(kind) &&
            (!symbolic(kind) || debugInfo))
            windows.open(kind);
    restored = true;
}

void WorkspaceLayout::CloseDebugWindows(LayoutWindows &windows) {
    for (int kind = kKindSources; kind <= kKindMain2105; ++kind)
        if (kind != kKindProtocol)
            windows.closeAll(kind);
}

} // namespace kvdbg

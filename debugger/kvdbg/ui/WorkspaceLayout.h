// The workspace layout: for every window kind, where its window was, how it was shown and
// whether it was open, kept under the per-user key "layout" and restored at the next start.
//
// The main frame and every child window take their placement from it when they are made; the
// debug windows open when a program was unloaded come back when the next one is loaded. Nothing
// is read or written unless "preservePlacement" is set.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace kvdbg {

enum WindowKind : int {
    kKindSources = 0,
    kKindDisassembler = 1,
    kKindRegisters = 2,
    kKindCallStack = 3,
    kKindTargetSpecs = 4,
    kKindMemory = 5,
    kKindLocals = 6,
    kKindGlobals = 7,
    kKindProtocol = 8,
    kKindMain2105 = 9,
    kKindMainFrame = 10,
    kKindCount = 11,
};

// The registry subkey of a kind.
const char *windowKindKey(int kind);

struct LayoutEntry {
    int32_t valid = 0;
    int32_t x = 0, y = 0, width = 0, height = 0;
    int32_t state = 1; // show command: 1 normal, 2 minimized, 3 maximized
    int32_t show = 0;  // open the window again
    void *openView = nullptr;
};

// A window's placement: its normal-position rectangle and its show command.
struct WindowPlacement {
    int32_t left, top, right, bottom;
    int32_t showCommand;
};

// What the layout asks of the windows when it reopens or closes them.
class LayoutWindows {
public:
    virtual ~LayoutWindows() = default;
    virtual bool isOpen(int kind) = 0;
    virtual void open(int kind) = 0;
    virtual void closeAll(int kind) = 0;
    virtual bool hasDebugInfo() = 0;
};

class WorkspaceLayout {
public:
    // Loads the stored layout.
    WorkspaceLayout();
    // Saves it.
    ~WorkspaceLayout();
    WorkspaceLayout(const WorkspaceLayout &) = delete;
    WorkspaceLayout &operator=(const WorkspaceLayout &) = delete;

    void Load();
    void Save();
    void StorePlacement(const WindowPlacement &placement, int kind);
    void RememberOpenWindows(LayoutWindows &windows);
    void ReopenWindows(LayoutWindows &windows);
    void CloseDebugWindows(LayoutWindows &windows);

    LayoutEntry &entry(int kind) { return entries_[size_t(kind)]; }
    int currentKind = -1;
    uint32_t preservePlacement = 0;
    uint32_t maximizedBecamesNormal = 0;
    bool restored = false;

private:
    std::array<LayoutEntry, kKindCount> entries_;
};

} // namespace kvdbg

// The preferences sheet's logic. The general page holds the values of its controls, filled from
// the running settings, with the enabling rules between them, and on OK makes them the running
// settings and writes them. The target-library page works on the target-library manager as the
// user acts: its two lists, the default target shown apart, the buttons' states, adding and
// removing libraries and choosing the default; its changes stay when the sheet is cancelled.
#pragma once

#include "debugger/kvdbg/TargetManager.h"

#include <functional>
#include <string>
#include <vector>

namespace kvdbg {

class WorkspaceLayout;

struct GeneralPageModel {
    // From the running settings and the layout's "preservePlacement".
    explicit GeneralPageModel(const WorkspaceLayout *layout);
    // OK: the running settings take the values, which are written in the sheet's order.
    void apply(WorkspaceLayout *layout) const;

    // Check box 1160 enables 1161 and the seconds; 1162 (always disabled: the file copy cannot
    // be switched in this version) the file name and its button.
    bool hideEnabled() const { return autoOpen; }
    bool fileEnabled() const { return copyToFile; }

    bool preservePlacement, autoOpen, autoHide, copyToFile, stepToSource;
    uint32_t intervalSeconds; // 0..32767
    std::string file;
    uint32_t sizeLimit;
};

class TargetLibrariesPageModel {
public:
    // `connected` is the application's connected target object, or null.
    TargetLibrariesPageModel(DBG_TARGET_MANAGER &manager, DBG_UI_TARGET *connected);

    // The selections changed (-1: none).
    void selectLibrary(int index);
    void selectTarget(int index);
    // A list lost the focus: its line is remembered, its selection cleared, its button disabled.
    void libraryFocusLost();
    void targetFocusLost();

    // "Add": each path in turn; the messages of the ones refused, in order.
    std::vector<std::string> add(const std::vector<std::string> &paths);
    // "Remove" on the remembered (else selected) library; `confirm` asks before removing the
    // default target's library. False when nothing was removed.
    bool remove(const std::function<bool(const std::string &)> &confirm);
    // "Default target" on the remembered (else selected) target line.
    void toggleDefault();

    // A target line is drawn grayed unless no library is selected or it is one of its targets.
    bool grayed(int target) const;
    bool isDefault(int target) const;

    std::vector<LIB_INFO *> libraries;
    std::vector<TARGET_INFO *> targets;
    TARGET_INFO *defaultTarget = nullptr;
    TARGET_INFO *connected = nullptr;
    int library = -1, target = -1; // the selections
    int rememberedLibrary = -1, rememberedTarget = -1;
    bool removeEnabled = false, defaultEnabled = false;
    int defaultText = 61303;
    // The sheet's Cancel reads Close once something was changed.
    bool changed = false;

private:
    void refill();

    DBG_TARGET_MANAGER &manager_;
};

} // namespace kvdbg

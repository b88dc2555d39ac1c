// The preferences sheet's pages.
#include "debugger/kvdbg/ui/PrefsSheet.h"

#include "debugger/kvdbg/Settings.h"
#include "debugger/kvdbg/ui/DebuggerSettings.h"
#include "debugger/kvdbg/ui/Strings.h"
#include "debugger/kvdbg/ui/TargetsDialog.h"
#include "debugger/kvdbg/ui/WorkspaceLayout.h"

#include <algorithm>

namespace kvdbg {

// A null layout leaves preservePlacement false. The flags are compared with 1, so a stored 2 reads
// as off; protocolCCFile differs, as any non-zero value there counts as on.
GeneralPageModel::GeneralPageModel(const WorkspaceLayout *layout) {
    const DebuggerSettings &s = Settings();
    preservePlacement = layout && layout->preservePlacement == 1;
    autoOpen = s.protocolAutoOpen == 1;
    autoHide = s.protocolAutoHide == 1;
    // The setting is in thousandths of a second and the control in whole seconds: 2500 gives 2,
    // and more than 32767 seconds is cut to 32767.
    intervalSeconds = std::min<uint32_t>(s.protocolAutoInterval / 1000, 32767);
    copyToFile = s.protocolCCFile != 0;
    file = s.protocolFile;
    sizeLimit = s.protocolSizeLimit;
    stepToSource = s.onloadStepToSource == 1;
}

// The running settings are updated first and then written out from there, so both end up the same.
// The layout flag is written from the page, because the layout may be null.
void GeneralPageModel::apply(WorkspaceLayout *layout) const {
    DebuggerSettings &s = Settings();
    if (layout)
        layout->preservePlacement = preservePlacement ? 1 : 0;
    s.protocolSizeLimit = sizeLimit;
    s.protocolFile = file;
    s.protocolCCFile = copyToFile ? 1 : 0;
    s.protocolAutoOpen = autoOpen ? 1 : 0;
    s.protocolAutoHide = autoHide ? 1 : 0;
    // The cap comes before the multiplication: 32767 * 1000 is 32767000 and fits 32 bits, while
    // 5000000 seconds would overflow.
    s.protocolAutoInterval = std::min<uint32_t>(intervalSeconds, 32767) * 1000;
    s.onloadStepToSource = stepToSource ? 1 : 0;
    const auto number = [](const char *name, uint32_t value) {
        writeValue(1, name, &value, 4, w32::REG_DWORD);
    };
    number("layout\\preservePlacement", preservePlacement ? 1 : 0);
    number("protocolSizeLimit", s.protocolSizeLimit);
    // The length counts the closing zero: a name of 11 characters is written as 12 bytes.
    writeValue(1, "protocolFile", s.protocolFile.c_str(), w32::DWORD(s.protocolFile.size() + 1),
               w32::REG_SZ);
    number("protocolCCFile", s.protocolCCFile);
    number("protocolAutoOpen", s.protocolAutoOpen);
    number("protocolAutoHide", s.protocolAutoHide);
    number("protocolAutoInterval", s.protocolAutoInterval);
    number("onloadStepToSource", s.onloadStepToSource);
}

TargetLibrariesPageModel::TargetLibrariesPageModel(DBG_TARGET_MANAGER &manager,
                                                   DBG_UI_TARGET *connectedTarget)
    : manager_(manager) {
    refill();
    try {
        defaultTarget = manager_.getDefaultTarget();
    } catch (const DBG_UI_NO_ENTRY &) {
        defaultTarget = nullptr;
    }
    // The lookup turns the connected object into the manager's own entry, so that later checks can
    // compare library pointers.
    try {
        connected = connectedTarget ? manager_.findByTarget(connectedTarget) : nullptr;
    } catch (const DBG_UI_NO_ENTRY &) {
        connected = nullptr;
    }
}

// The lists hold plain pointers to entries the manager owns, so they must be refilled whenever a
// library is added or removed.
void TargetLibrariesPageModel::refill() {
    libraries.clear();
    targets.clear();
    for (const auto &l : manager_.libraries())
        libraries.push_back(l.get());
    for (const auto &t : manager_.targets())
        targets.push_back(t.get());
}

void TargetLibrariesPageModel::selectLibrary(int index) {
    library = index;
    removeEnabled = index >= 0 && !(connected && connected->library == libraries[size_t(index)]);
}

void TargetLibrariesPageModel::selectTarget(int index) {
    target = index;
    const DefaultButton button =
        DefaultButtonOf(defaultTarget != nullptr, index, isDefault(index), !targets.empty());
    defaultEnabled = button.enabled;
    defaultText = button.text;
}

// remove() prefers the remembered line, which is how it still finds its library once the focus has
// left the list.
void TargetLibrariesPageModel::libraryFocusLost() {
    rememberedLibrary = library;
    library = -1;
    removeEnabled = false;
}

void TargetLibrariesPageModel::targetFocusLost() {
    rememberedTarget = target;
    target = -1;
    defaultEnabled = false;
}

bool TargetLibrariesPageModel::grayed(int t) const {
    return library >= 0 && targets[size_t(t)]->library != libraries[size_t(library)];
}

bool TargetLibrariesPageModel::isDefault(int t) const {
    return t >= 0 && size_t(t) < targets.size() &&
           TargetsDialogModel::SameTarget(targets[size_t(t)], defaultTarget);
}

// A refused path does not stop the loop: with three paths of which the second is a duplicate, the
// first and third are added and one message comes back.
std::vector<std::string> TargetLibrariesPageModel::add(const std::vector<std::string> &paths) {
    std::vector<std::string> messages;
    for (const std::string &path : paths) {
        try {
            manager_.addLibrary(path);
        } catch (const DBG_UI_ERROR_INVALID_TLIB &) {
            messages.push_back(FormatString(61267, path.c_str()));
        } catch (const DBG_UI_ERROR_LOAD_LIB &) {
            messages.push_back(w32::LastLoadError());
        } catch (const DBG_UI_ERROR_DUPLICATE_TLIB &) {
            messages.push_back(FormatString(61271, path.c_str()));
        }
    }
    refill();
    changed = true;
    return messages;
}

bool TargetLibrariesPageModel::remove(const std::function<bool(const std::string &)> &confirm) {
    const int at = rememberedLibrary >= 0 ? rememberedLibrary : library;
    if (at < 0 || size_t(at) >= libraries.size())
        return false;
    LIB_INFO *lib = libraries[size_t(at)];
    if (connected && connected->library == lib)
        return false;
    // The default is cleared before its library goes, as defaultTarget would otherwise point to an
    // entry of a removed library. Declining the question leaves everything as it was.
    if (defaultTarget && defaultTarget->library == lib) {
        if (!confirm(LoadString(61272)))
            return false;
        manager_.setDefaultTarget(nullptr);
        defaultTarget = nullptr;
    }
    manager_.removeLibrary(lib);
    refill();
    library = rememberedLibrary = -1;
    target = rememberedTarget = -1;
    removeEnabled = false;
    changed = true;
    return true;
}

void TargetLibrariesPageModel::toggleDefault() {
    const int at = rememberedTarget >= 0 ? rememberedTarget : target;
    if (at < 0 || size_t(at) >= targets.size()) {
        // No line to act on: only an existing default can be cleared.
        if (!defaultTarget)
            return;
        defaultTarget = nullptr;
    } else if (isDefault(at)) {
        defaultTarget = nullptr;
    } else {
        defaultTarget = targets[size_t(at)];
    }
    manager_.setDefaultTarget(defaultTarget);
    defaultText = defaultTarget ? 61304 : 61303;
    changed = true;
}

} // namespace kvdbg

// The target selection dialog's items and buttons.
#include "debugger/kvdbg/ui/TargetsDialog.h"

namespace kvdbg {

DefaultButton DefaultButtonOf(bool haveDefault, int selection, bool selectionIsDefault,
                              bool anyTargets) {
    if (haveDefault && (selection < 0 || selectionIsDefault))
        return {true, 61304};
    return {anyTargets && selection >= 0, 61303};
}

TargetsDialogModel::TargetsDialogModel(DBG_TARGET_MANAGER &manager, DBG_UI_TARGET *current)
    : manager_(manager), current_(current) {
    defaultTarget = readDefault();
}

TARGET_INFO *TargetsDialogModel::readDefault() {
    try {
        return manager_.getDefaultTarget();
    } catch (const DBG_UI_NO_ENTRY &) {
        return nullptr;
    }
}

void TargetsDialogModel::fill() {
    defaultTarget = readDefault();
    items.clear();
    int chosen = -1;
    for (const auto &record : manager_.targets()) {
        if (chosen < 0 && SameTarget(record.get(), defaultTarget))
            chosen = int(items.size());
        items.push_back(record.get());
    }
    if (items.empty())
        items.push_back(nullptr);
    select(chosen >= 0 ? chosen : 0);
}

void TargetsDialogModel::select(int index) {
    selection = index;
    const bool any = !manager_.targets().empty();
    connectEnabled = parametersEnabled = any && index >= 0;
    const DefaultButton button =
        DefaultButtonOf(defaultTarget != nullptr, index, isDefault(index), any);
    defaultEnabled = button.enabled;
    defaultText = button.text;
}

void TargetsDialogModel::toggleDefault() {
    if (selection < 0 || isDefault(selection) || !record(selection)) {
        manager_.setDefaultTarget(nullptr);
        defaultTarget = nullptr;
    } else {
        manager_.setDefaultTarget(record(selection));
        defaultTarget = record(selection);
    }
    select(selection);
}

bool TargetsDialogModel::parameters(std::string &error) {
    if (selection < 0 || !record(selection))
        return false;
    TARGET_INFO *chosen = record(selection);
    try {
        if (!chosen->target)
            manager_.createTarget(chosen);
        manager_.changeTargetSettings(chosen);
    } catch (const DBG_UI_EXCEPTION &e) {
        error = e.what();
        return false;
    }
    return true;
}

TARGET_INFO *TargetsDialogModel::close(bool ok) {
    TARGET_INFO *chosen = ok && selection >= 0 ? record(selection) : nullptr;
    for (const auto &record : manager_.targets())
        if (record->target && record->target != current_)
            manager_.destroyTarget(record->target);
    return chosen;
}

} // namespace kvdbg

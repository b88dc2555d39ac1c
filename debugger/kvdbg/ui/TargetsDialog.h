// The target selection dialog's logic: one item per target of the manager (one inert item when
// there is none), the default target shown apart, the enabled state and text of the buttons,
// the default-target button, the settings of the selected target, and the release of the target
// objects made only for those settings when the dialog closes. The window draws the items and
// sends the user's clicks here.
#pragma once

#include "debugger/kvdbg/TargetManager.h"

#include <string>
#include <vector>

namespace kvdbg {

// The default-target button of a list of targets, in the dialog and on the preferences sheet:
// while there is a default and the selection (-1: none) is none or the default, the button
// clears the default (61304) and is enabled; else it makes the selection the default (61303),
// enabled when a target is selected.
struct DefaultButton {
    bool enabled;
    int text;
};
DefaultButton DefaultButtonOf(bool haveDefault, int selection, bool selectionIsDefault,
                              bool anyTargets);

class TargetsDialogModel {
public:
    // `current` is the application's connected target object, which the dialog never releases.
    TargetsDialogModel(DBG_TARGET_MANAGER &manager, DBG_UI_TARGET *current);

    // Reads the default again and fills the items; the default's item is selected, else the
    // first.
    void fill();
    // The selection changed (-1: none).
    void select(int index);
    // Button 3: clears the default when nothing is selected or the selection is the default,
    // else makes the selection the default; the manager writes it at once.
    void toggleDefault();
    // Button 4 (and a double click): the selected target's settings dialog, after making its
    // object when it has none. False, with the reason, when the manager refused.
    bool parameters(std::string &error);
    // OK (true) or Cancel: releases every live target object but the current one; the chosen
    // record for OK (null when the list was empty or for Cancel).
    TARGET_INFO *close(bool ok);

    TARGET_INFO *record(int index) const { return items[size_t(index)]; }
    bool isDefault(int index) const {
        return index >= 0 && record(index) && SameTarget(record(index), defaultTarget);
    }
    static bool SameTarget(const TARGET_INFO *a, const TARGET_INFO *b) {
        return a && b && a->library == b->library && a->index == b->index;
    }

    std::vector<TARGET_INFO *> items; // null: the inert "no targets" item
    int selection = -1;
    TARGET_INFO *defaultTarget = nullptr;
    // Buttons 1 (connect) and 4 (parameters), and 3 with the text's string number.
    bool connectEnabled = false, parametersEnabled = false, defaultEnabled = false;
    int defaultText = 61303;

private:
    TARGET_INFO *readDefault();

    DBG_TARGET_MANAGER &manager_;
    DBG_UI_TARGET *current_;
};

} // namespace kvdbg

// The breakpoints dialog without its window: the list of the user's breakpoints with their
// texts and an empty last row for a new one, the fields of the current breakpoint, and the
// dialog's changes, each applied to the engine's table at once and announced to the windows.
//
// A failure of the table (the chip refuses an address) is shown with its text and leaves the
// list as the table is.
#pragma once

#include "debugger/kvdbg/ui/ProgramDocs.h"

#include <map>
#include <string>
#include <vector>

namespace kvdbg {

// The check list's selection rules for a click on a row's label: with Shift the rows from the
// anchor to the click, with Ctrl the clicked row alone, else the clicked row instead of all the
// others; the clicked row is then selected, or flips while two or more rows are selected. One
// anchor and one previous click serve every check list of the process.
struct CheckListClicks {
    static void click(std::vector<bool> &selected, int row, bool shift, bool ctrl);
    static int anchor;
    static int previous;
};

// A control's rectangle in the dialog's client area.
struct ControlRect {
    int left, top, right, bottom;
    bool operator==(const ControlRect &) const = default;
};

// The dialog's template and its layout: the list on the left grows with the dialog, the controls
// right of it keep their distance from the right edge, the Close button stays in the corner.
class BreaksDialogLayout {
public:
    static constexpr int kList = 1110, kClose = 8;

    BreaksDialogLayout();
    // A new client size; the first one is only remembered.
    void resize(int width, int height);
    // The smallest size the dialog may take: the list keeps room for an address.
    static void minimumSize(int addressWidth, int clientWidth, int listClientWidth,
                            int listClientHeight, int &width, int &height);

    std::map<int, ControlRect> controls;
    int width = 0, height = 0;

private:
    bool sized_ = false;
};

class BreakpointsDialog {
public:
    static constexpr int kSourceFileCommand = 60020; // + the file's index
    explicit BreakpointsDialog(DebugSession &session);

    // The list text of a breakpoint.
    static std::string textOf(const DBG_GD_BREAKPOINT &breakpoint);
    // Rebuilds the list from the table and selects the empty row.
    void fill();
    // Makes the row current (after applying pending address and location edits).
    void select(int row);
    // Applies the address and location fields; false when they were refused.
    bool change();
    void setSkipCount(const std::string &text);
    void setCondition(const std::string &text);
    void toggleEnabled(int row);
    // Deletes the breakpoints of the rows (the empty row is passed over).
    void deleteRows(std::vector<int> rows);
    // Close: false keeps the dialog open (Cancel to the question about changed fields).
    bool close();
    // The location button's popup: the program's source files, command 60020 + index.
    std::vector<std::string> sourceFiles();
    // A file chosen there: its path becomes the location, marked changed; false for another id.
    bool sourceFileCommand(int id);
    // The address, location or condition field was edited: the skip count may be typed now.
    void fieldsEdited();

    // The rows: the breakpoints, then null for the empty row.
    std::vector<DBG_GD_BREAKPOINT *> rows;
    int selected = 0;
    DBG_GD_BREAKPOINT *current = nullptr;
    // The edit fields as the user typed them.
    std::string address, location, skipCount, condition;
    bool addressModified = false, locationModified = false;
    bool readOnly = false;    // the program runs
    bool skipEnabled = false; // the skip-count field takes input

private:
    void showFields();
    bool readLocation(std::string &file, int &line);
    bool insert(DBG_GD_BREAKPOINT *breakpoint);
    void deleteCurrent();
    int fileIndexOf(const char *path);

    DebugSession &session_;
    DBG_ENGINE &engine_;
};

} // namespace kvdbg

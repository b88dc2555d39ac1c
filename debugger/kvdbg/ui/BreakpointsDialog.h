// The breakpoints dialog without its window: the list of the user's breakpoints with their
// texts and an empty last row for a new one, the fields of the current breakpoint, and the
// dialog's changes, each applied to the engine's table at once and announced to the windows.
//
// A failure of the table (the chip refuses an address) is shown with its text and leaves the
// list as the table is.
#pragma once

#include "debugger/kvdbg/ui/ProgramDocs.h"

#include <string>
#include <vector>

namespace kvdbg {

class BreakpointsDialog {
public:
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

    // The rows: the breakpoints, then null for the empty row.
    std::vector<DBG_GD_BREAKPOINT *> rows;
    int selected = 0;
    DBG_GD_BREAKPOINT *current = nullptr;
    // The edit fields as the user typed them.
    std::string address, location, skipCount, condition;
    bool addressModified = false, locationModified = false;
    bool readOnly = false; // the program runs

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

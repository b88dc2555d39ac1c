// The breakpoints dialog's list and changes over the engine's breakpoint table.
#include "debugger/kvdbg/ui/BreakpointsDialog.h"

#include "debugger/kvdbg/Engine.h"
#include "debugger/kvdbg/ui/DebugSession.h"
#include "debugger/kvdbg/ui/DebuggerHost.h"
#include "debugger/kvdbg/ui/Protocol.h"
#include "debugger/kvdbg/ui/Strings.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kvdbg {

namespace {

constexpr uint32_t kNone = DBG_BREAKPOINT_TABLE::kNoAddress;

// Removes that very breakpoint object from the table (which deletes it).
void removeBreakpoint(DBG_ENGINE &engine, DBG_BREAKPOINT *breakpoint) {
    engine.breakpoints.removeObject(breakpoint);
}

} // namespace

BreakpointsDialog::BreakpointsDialog(DebugSession &session)
    : session_(session), engine_(session.engine) {
    readOnly = engine_.state == 2;
    fill();
}

std::string BreakpointsDialog::textOf(const DBG_GD_BREAKPOINT &b) {
    std::string text;
    if (b.address != kNone) {
        char address[16];
        std::snprintf(address, sizeof address, "%08x", b.address);
        text = address;
        if (b.file) {
            const char *slash = std::strrchr(b.file.get(), '/');
            char place[64];
            std::snprintf(place, sizeof place, ":%d)", b.line);
            text += std::string(" (") + (slash ? slash + 1 : b.file.get()) + place;
        }
    }
    if (b.skipCount)
        text += FormatString(61236, b.skipCount);
    if (!b.condition.empty()) {
        text += FormatString(61237, b.condition.c_str());
        // Without an address the program never stops here to evaluate it.
        if (b.address == kNone)
            text += " (не вычисляется)";
    }
    if (b.address == kNone && !text.empty())
        text[0] = ' ';
    return text;
}

void BreakpointsDialog::fill() {
    rows.clear();
    for (auto it = engine_.breakpoints.first(); it.valid(); it.next())
        if (it.get()->kind == DBG_GD_BREAKPOINT::kKind)
            rows.push_back(static_cast<DBG_GD_BREAKPOINT *>(it.get()));
    rows.push_back(nullptr);
    selected = int(rows.size()) - 1;
    current = nullptr;
    showFields();
}

void BreakpointsDialog::showFields() {
    address.clear();
    location.clear();
    skipCount.clear();
    condition.clear();
    addressModified = locationModified = false;
    if (!current)
        return;
    if (current->address != kNone) {
        char text[16];
        std::snprintf(text, sizeof text, "%x", current->address);
        address = text;
    }
    if (current->file)
        location = std::string(current->file.get()) + ":" + std::to_string(current->line);
    condition = current->condition;
    if (current->skipCount)
        skipCount = std::to_string(current->skipCount);
}

void BreakpointsDialog::select(int row) {
    if (row < 0 || row >= int(rows.size()) || row == selected)
        return;
    change();
    // The change may have rebuilt the list.
    if (row >= int(rows.size()))
        row = int(rows.size()) - 1;
    selected = row;
    current = rows[size_t(row)];
    showFields();
}

int BreakpointsDialog::fileIndexOf(const char *path) {
    if (!path)
        return -1;
    try {
        return engine_.getSourceFiles()->indexOfPath(path);
    } catch (const DEBUG_EXCEPTION &) {
        return -1;
    }
}

bool BreakpointsDialog::readLocation(std::string &file, int &line) {
    file.clear();
    line = 0;
    if (location.empty())
        return true;
    const size_t colon = location.rfind(':');
    std::string digits = colon == std::string::npos ? "" : location.substr(colon + 1);
    digits = digits.substr(0, digits.find(' '));
    if (digits.empty() || digits.size() > 9 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        session_.host.showMessage(LoadString(61240));
        return false;
    }
    std::string name = location.substr(0, colon);
    line = std::atoi(digits.c_str());
    DBG_SRCFILE_LIST *files = nullptr;
    try {
        files = engine_.getSourceFiles();
    } catch (const DEBUG_EXCEPTION &) {
    }
    int index = -1;
    if (files) {
        try {
            index = files->indexOfName(name.c_str());
        } catch (const DEBUG_ERROR_AMBIGUITY &) {
            session_.host.showMessage(LoadString(61243));
            return false;
        } catch (const DEBUG_EXCEPTION &) {
            try {
                index = files->indexOfPath(name.c_str());
            } catch (const DEBUG_EXCEPTION &) {
                index = -1;
            }
        }
    }
    if (index < 0) {
        session_.host.showMessage(FormatString(61239, name.c_str()));
        return false;
    }
    DBG_SRCFILE *source = files->get(index);
    file = source->path.get();
    if (uint32_t(line) > source->lineCount()) {
        session_.host.showMessage(LoadString(61234));
        return false;
    }
    return true;
}

bool BreakpointsDialog::insert(DBG_GD_BREAKPOINT *breakpoint) {
    try {
        engine_.breakpoints.insert(breakpoint);
        return true;
    } catch (const DEBUG_EXCEPTION &error) {
        char text[64];
        std::snprintf(text, sizeof text, "%08x", breakpoint->address);
        const std::string shown = FormatString(61288, breakpoint->address);
        ProtocolPrint(0, (shown + ": " + error.what()).c_str(), true);
        session_.host.showMessage(shown + "\n\n" + error.what());
        delete breakpoint;
        return false;
    }
}

bool BreakpointsDialog::change() {
    if (readOnly || (!addressModified && !locationModified))
        return true;
    uint32_t newAddress = kNone;
    if (!address.empty()) {
        char *end = nullptr;
        const unsigned long value = std::strtoul(address.c_str(), &end, 16);
        if (*end || address.size() > 8) {
            session_.host.showMessage(LoadString(61240));
            return false;
        }
        newAddress = uint32_t(value);
    }
    std::string file;
    int line = 0;
    if (!readLocation(file, line))
        return false;
    addressModified = locationModified = false;
    const bool hasLocation = !file.empty();
    if (newAddress == kNone && !hasLocation && (!current || current->address == kNone))
        return true;
    if (newAddress == kNone && hasLocation) {
        std::unique_ptr<DBG_ADDRESS_LIST> list;
        try {
            list.reset(engine_.lineAddresses(file.c_str(), uint32_t(line), 0));
        } catch (const DEBUG_EXCEPTION &) {
        }
        if (!list || !list->head) {
            session_.host.showMessage(LoadString(61235));
            return false;
        }
        newAddress = list->head->address;
    } else if (newAddress == kNone) {
        if (skipCount.empty() && condition.empty()) {
            deleteCurrent();
            return true;
        }
    } else {
        try {
            char *found = nullptr;
            int index = -1, exact = 0;
            uint32_t foundLine = 0;
            engine_.addressToSource(newAddress, found, index, foundLine, exact);
            std::unique_ptr<char[]> path(found);
            if (hasLocation) {
                if (file != path.get() || uint32_t(line) != foundLine || !exact) {
                    session_.host.showMessage(LoadString(61238));
                    return false;
                }
            } else {
                file = path.get();
                line = int(foundLine);
            }
        } catch (const DEBUG_NO_DEBUGINFO &) {
        } catch (const DEBUG_EXCEPTION &) {
            if (hasLocation) {
                session_.host.showMessage(LoadString(61238));
                return false;
            }
        }
    }
    auto *made = new DBG_GD_BREAKPOINT(newAddress, file.empty() ? nullptr : CopyText(file.c_str()),
                                       line, std::atoi(skipCount.c_str()), condition);
    made->engine = &engine_;
    auto changed = std::make_unique<ChangedBreakpointList>();
    changed->append(int32_t(made->address), made->line, fileIndexOf(made->file.get()));
    DBG_GD_BREAKPOINT *old = current;
    if (!insert(made))
        return false;
    if (old) {
        changed->append(int32_t(old->address), old->line, fileIndexOf(old->file.get()));
        removeBreakpoint(engine_, old);
        rows[size_t(selected)] = made;
    } else {
        rows.insert(rows.begin() + selected, made);
    }
    current = made;
    notifyBreakpointsChanged(std::move(changed));
    return true;
}

void BreakpointsDialog::setSkipCount(const std::string &text) {
    skipCount = text;
    if (current && !readOnly)
        current->skipCount = std::atoi(text.c_str());
}

void BreakpointsDialog::setCondition(const std::string &text) {
    condition = text;
    if (readOnly)
        return;
    if (current) {
        current->condition = text;
        if (text.empty() && current->address == kNone)
            deleteCurrent();
        return;
    }
    if (text.empty())
        return;
    auto *made = new DBG_GD_BREAKPOINT(kNone, nullptr, 0, 0, text);
    made->engine = &engine_;
    if (!insert(made))
        return;
    rows.insert(rows.begin() + selected, made);
    current = made;
}

void BreakpointsDialog::deleteCurrent() {
    if (!current)
        return;
    auto changed = std::make_unique<ChangedBreakpointList>();
    changed->append(int32_t(current->address), current->line, fileIndexOf(current->file.get()));
    removeBreakpoint(engine_, current);
    rows.erase(rows.begin() + selected);
    if (selected >= int(rows.size()))
        selected = int(rows.size()) - 1;
    current = rows[size_t(selected)];
    showFields();
    notifyBreakpointsChanged(std::move(changed));
}

void BreakpointsDialog::toggleEnabled(int row) {
    if (readOnly || row < 0 || row >= int(rows.size()) || !rows[size_t(row)])
        return;
    rows[size_t(row)]->enabled = !rows[size_t(row)]->enabled;
}

void BreakpointsDialog::deleteRows(std::vector<int> chosen) {
    if (readOnly)
        return;
    std::sort(chosen.begin(), chosen.end());
    auto changed = std::make_unique<ChangedBreakpointList>();
    int last = selected;
    for (auto it = chosen.rbegin(); it != chosen.rend(); ++it) {
        const int row = *it;
        if (row < 0 || row >= int(rows.size()) || !rows[size_t(row)])
            continue;
        DBG_GD_BREAKPOINT *b = rows[size_t(row)];
        changed->append(int32_t(b->address), b->line, fileIndexOf(b->file.get()));
        removeBreakpoint(engine_, b);
        rows.erase(rows.begin() + row);
        last = row;
    }
    selected = std::min(last, int(rows.size()) - 1);
    current = rows[size_t(selected)];
    showFields();
    notifyBreakpointsChanged(std::move(changed));
}

bool BreakpointsDialog::close() {
    if (addressModified || locationModified) {
        const int answer = session_.host.ask(LoadString(61241), kButtonsYesNoCancel);
        if (answer == kAnswerCancel)
            return false;
        if (answer == kAnswerYes && !change())
            return false;
    }
    return true;
}

} // namespace kvdbg

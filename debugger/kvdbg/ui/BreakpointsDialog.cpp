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

int CheckListClicks::anchor = 0;
int CheckListClicks::previous = 0;

void CheckListClicks::click(std::vector<bool> &selected, int row, bool shift, bool ctrl) {
    if (row < 0 || row >= int(selected.size()))
        return;
    const auto count = [&] { return std::count(selected.begin(), selected.end(), true); };
    if (shift) {
        if (count() == 1) {
            anchor = int(std::find(selected.begin(), selected.end(), true) - selected.begin());
        } else {
            for (int i = 0; i < int(selected.size()); ++i)
                if (previous > anchor ? i > anchor : i < anchor)
                    selected[size_t(i)] = false;
        }
        previous = row;
        for (int i = std::min(anchor, row) + 1; i < std::max(anchor, row); ++i)
            selected[size_t(i)] = true;
    } else if (!ctrl) {
        std::fill(selected.begin(), selected.end(), false);
    }
    selected[size_t(row)] = count() >= 2 ? !selected[size_t(row)] : true;
}

BreaksDialogLayout::BreaksDialogLayout()
    : controls{{1110, {8, 8, 300, 300}},     {1125, {310, 4, 620, 110}},
               {1115, {320, 24, 418, 44}},   {1111, {420, 22, 530, 44}},
               {1117, {320, 52, 418, 72}},   {1112, {420, 50, 580, 72}},
               {1109, {584, 50, 612, 72}},   {1124, {420, 78, 520, 102}},
               {4, {524, 78, 612, 102}},     {1108, {310, 116, 620, 240}},
               {1116, {320, 134, 612, 156}}, {1113, {320, 160, 400, 182}},
               {1141, {404, 160, 440, 182}}, {1118, {320, 188, 612, 208}},
               {1114, {320, 210, 612, 232}}, {3, {310, 250, 410, 274}},
               {8, {520, 276, 620, 300}}},
      width(628), height(308) {}

void BreaksDialogLayout::resize(int newWidth, int newHeight) {
    const int dx = newWidth - width, dy = newHeight - height;
    width = newWidth;
    height = newHeight;
    if (!sized_) {
        sized_ = true;
        return;
    }
    for (auto &[id, rect] : controls) {
        if (id == kList) {
            rect.right += dx;
            rect.bottom += dy;
            continue;
        }
        rect.left += dx;
        rect.right += dx;
        if (id == kClose) {
            rect.top += dy;
            rect.bottom += dy;
        }
    }
}

void BreaksDialogLayout::minimumSize(int addressWidth, int clientWidth, int listClientWidth,
                                     int listClientHeight, int &width, int &height) {
    // The system's smallest window that can still be dragged.
    constexpr int kMinTrackWidth = 136, kMinTrackHeight = 39;
    width = addressWidth + kMinTrackWidth + clientWidth - (listClientWidth + 12);
    height = kMinTrackHeight + listClientHeight;
}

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
    skipEnabled = current != nullptr;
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
    skipEnabled = true;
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

std::vector<std::string> BreakpointsDialog::sourceFiles() {
    std::vector<std::string> paths;
    try {
        DBG_SRCFILE_LIST *files = engine_.getSourceFiles();
        for (int i = 0; i < files->count; ++i)
            paths.push_back(files->get(i)->path.get());
    } catch (const DEBUG_EXCEPTION &) {
    }
    return paths;
}

bool BreakpointsDialog::sourceFileCommand(int id) {
    const std::vector<std::string> paths = sourceFiles();
    if (id < kSourceFileCommand || id >= kSourceFileCommand + int(paths.size()))
        return false;
    location = paths[size_t(id - kSourceFileCommand)];
    locationModified = true;
    fieldsEdited();
    return true;
}

void BreakpointsDialog::fieldsEdited() {
    if (!skipEnabled && (!address.empty() || !location.empty() || !condition.empty()))
        skipEnabled = true;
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

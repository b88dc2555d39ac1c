// The rows of the locals and globals windows: a list of rows that shows a tree in its first
// column (rows expand into children indented under them and collapse again), and the row
// objects for variables, functions and scopes with their name and value texts.
//
// The locals list holds the parameters and local variables of the selected frame's function,
// the globals list the program's scopes with their variables and functions. A variable row
// expands into array elements, structure members or the object a pointer points to; a scalar's
// value is edited by evaluating the typed text and assigning it.
#pragma once

#include "debugger/kvdbg/ui/DebugDocs.h"

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

class DBG_ENGINE;
class DBG_FUNCTION;
class DBG_QUALIFIER;
class DBG_VARIABLE;

namespace kvdbg {

class DebugSession;

// One row of the tree list.
struct ListRow {
    int expanded = 0;
    int indent = 0;
    int children = 0; // rows inserted under it; -1 when it cannot have children
    void *object = nullptr;
    ListRow *next = nullptr; // the next row at the same level
};

class CMListCtrl {
public:
    virtual ~CMListCtrl();
    // A row for the object: at the end (parent -1) or after the parent's children. -1 when the
    // parent cannot have children.
    int InsertTreeItem(int parent, bool expandable, void *object);
    bool DeleteItem(int row);
    void DeleteAllItems();
    // Collapses an expanded row (deleting its subtree) or asks for the children of a collapsed
    // one.
    void ToggleExpand(int row);
    int count() const { return int(rows_.size()); }
    ListRow &row(int index) { return *rows_[size_t(index)]; }

    int indentStep = 12;
    // The owner fills an expanding row and releases a deleted row's object.
    std::function<void(int row, void *object)> onExpand;
    std::function<void(void *object)> onDelete;
    // Told before an expanded row collapses.
    std::function<void(int row)> onCollapse;

private:
    std::vector<std::unique_ptr<ListRow>> rows_;
};

// A row object: a variable (0), a function (1) or a scope (2).
class OBJINFO {
public:
    explicit OBJINFO(int kind) : kind(kind) {}
    virtual ~OBJINFO() = default;
    virtual std::string name() = 0;
    virtual int setName(const std::string &) { return 0; }
    virtual std::string value() = 0;
    virtual int setValue(const std::string &) { return 0; }
    virtual bool isEditable() = 0;
    virtual bool hasChildren() = 0;
    int kind;
};

class VARINFO : public OBJINFO {
public:
    explicit VARINFO(DBG_VARIABLE *variable);
    std::string name() override { return name_; }
    std::string value() override { return value_; }
    int setValue(const std::string &text) override;
    bool isEditable() override { return editable_; }
    bool hasChildren() override { return expandable_; }
    DBG_VARIABLE *variable;

private:
    void readValue();
    std::string name_, value_;
    bool editable_ = false, expandable_ = false;
};

class FUNCINFO : public OBJINFO {
public:
    explicit FUNCINFO(DBG_FUNCTION *function) : OBJINFO(1), function(function) {}
    std::string name() override;
    std::string value() override;
    bool isEditable() override { return false; }
    bool hasChildren() override { return false; }
    DBG_FUNCTION *function;
};

class QUALINFO : public OBJINFO {
public:
    explicit QUALINFO(DBG_QUALIFIER *scope) : OBJINFO(2), scope(scope) {}
    std::string name() override;
    std::string value() override { return "{...}"; }
    bool isEditable() override { return false; }
    bool hasChildren() override { return true; }
    DBG_QUALIFIER *scope;
};

// The rows of one window, the locals or the globals.
class NameValueList : public DBGDOC {
public:
    NameValueList(DebugSession &session, bool globals);
    ~NameValueList() override;
    void update(int hint) override;
    void expand(int row, OBJINFO *object);
    // Column 0 the name, 1 the value, with the texts for a missing one.
    std::string text(int row, int column);
    int setValue(int row, const std::string &text);
    bool canEdit(int row);
    // The window layer redraws.
    std::function<void(int hint)> changed;

    CMListCtrl list;
    DebugSession &session;
    bool globals;

private:
    // The names from the top row down to the row, one line each.
    std::string pathOf(int row);

    // The paths of the rows the user expanded: when the list is rebuilt after a step, the rows
    // that come back with the same names are expanded again.
    std::set<std::string> expanded_;
};

} // namespace kvdbg

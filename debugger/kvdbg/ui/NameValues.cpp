// The tree list of the variable windows and the variable, function and scope rows over the
// debugger core's variables, types, functions and scopes.
#include "debugger/kvdbg/ui/NameValues.h"

#include "debugger/kvdbg/Engine.h"
#include "debugger/kvdbg/Evaluator.h"
#include "debugger/kvdbg/Functions.h"
#include "debugger/kvdbg/Qualifiers.h"
#include "debugger/kvdbg/ScopeTree.h"
#include "debugger/kvdbg/Types.h"
#include "debugger/kvdbg/Variables.h"
#include "debugger/kvdbg/ui/DebugSession.h"
#include "debugger/kvdbg/ui/Strings.h"

#include <cstdio>

namespace kvdbg {

// ---------------------------------------------------------------------------------------------
// The tree list

CMListCtrl::~CMListCtrl() { DeleteAllItems(); }

// Adds a row and returns its index. Without a parent it goes to the end; otherwise it goes after
// the parent's existing children, which must all be closed, because the position counts direct
// children only. With the parent at row 2 and two children, the third lands at row 5. A result of
// -1 means the row was refused and the object still belongs to the caller.
int CMListCtrl::InsertTreeItem(int parent, bool expandable, void *object) {
    auto record = std::make_unique<ListRow>();
    record->children = expandable ? 0 : -1;
    record->object = object;
    if (parent < 0 || rows_.empty()) {
        // Searches from the bottom for the last top-level row, passing over the children of open
        // rows, to link it to the new one.
        if (!rows_.empty())
            for (int i = count() - 1; i >= 0; --i)
                if (rows_[size_t(i)]->indent == 0) {
                    rows_[size_t(i)]->next = record.get();
                    break;
                }
        rows_.push_back(std::move(record));
        return count() - 1;
    }
    if (parent >= count())
        return -1;
    ListRow &owner = row(parent);
    if (owner.children < 0)
        return -1;
    if (owner.children == 0)
        owner.expanded = 1;
    const int at = parent + ++owner.children;
    record->indent = owner.indent + indentStep;
    if (owner.children > 1)
        row(at - 1).next = record.get();
    // Inserting moves the pointers held by the vector, not the records, so the next links stay
    // valid.
    rows_.insert(rows_.begin() + at, std::move(record));
    return at;
}

// Removes a single row: its children and the parent's child count are left to the caller, as
// ToggleExpand() does for a whole subtree. The record is moved out first so that it outlives the
// erase and can still be compared with the next links; the object is handed to onDelete last.
bool CMListCtrl::DeleteItem(int index) {
    if (index < 0 || index >= count())
        return false;
    std::unique_ptr<ListRow> record = std::move(rows_[size_t(index)]);
    rows_.erase(rows_.begin() + index);
    for (auto &other : rows_)
        if (other->next == record.get())
            other->next = record->next;
    if (onDelete)
        onDelete(record->object);
    return true;
}

void CMListCtrl::DeleteAllItems() {
    // Going through DeleteItem() lets onDelete release every object.
    while (!rows_.empty())
        DeleteItem(0);
}

void CMListCtrl::ToggleExpand(int index) {
    if (index < 0 || index >= count() || row(index).children < 0)
        return;
    ListRow &record = row(index);
    if (record.expanded) {
        // Runs while the rows are still there, because the callback builds the row's path from
        // them.
        if (onCollapse)
            onCollapse(index);
        int end = index + 1;
        // All descendants follow directly and are indented deeper, so the first row at the same or
        // a smaller indent ends the subtree.
        while (end < count() && row(end).indent > record.indent)
            ++end;
        // Deleting from the end keeps the remaining indices valid.
        for (int i = end - 1; i > index; --i)
            DeleteItem(i);
        // Zero, not -1, keeps the row expandable.
        record.children = 0;
        record.expanded = 0;
    } else {
        // Set before the callback, so a row that gets no children still counts as open and the
        // next toggle closes it.
        record.expanded = 1;
        if (onExpand)
            onExpand(index, record.object);
    }
}

// ---------------------------------------------------------------------------------------------
// Rows

VARINFO::VARINFO(DBG_VARIABLE *variable) : OBJINFO(0), variable(variable) {
    name_ = variable->name ? variable->name : "";
    const DBG_TYPE_DATA *type = variable->type;
    if (type) {
        // Relies on the order of the kind constants: everything from integral to pointer-to-member
        // can be edited.
        editable_ = type->kind >= kKindIntegral && type->kind <= kKindPtrToMember;
        if (type->kind == kKindPointer) {
            const auto *pointer = static_cast<const DBG_TYPE_DATA_SCALAR_POINTER *>(type);
            // A pointer without a target type or to a function has nothing to open; expand() makes
            // the same test.
            expandable_ = pointer->target && !pointer->target->isFunction();
        } else {
            expandable_ =
                type->kind == kKindArray || (type->kind >= kKindUnion && type->kind <= kKindClass);
        }
    }
    readValue();
}

// The text is formatted once and kept. If formatting throws, the error's text takes the place of
// the value, so the row still appears.
void VARINFO::readValue() {
    try {
        std::unique_ptr<char[]> text(variable->formatValue(0));
        value_ = text ? text.get() : "";
    } catch (const DEBUG_EXCEPTION &error) {
        value_ = error.what();
    }
}

// The text is evaluated as an expression in the variable's own context, then assigned through its
// type. Returns 0 and keeps the old value text when either step throws; on success the value is
// read again so that the row shows what the variable now holds.
int VARINFO::setValue(const std::string &text) {
    try {
        DBG_EXPR_EVALUATOR evaluator;
        evaluator.location = variable->context();
        std::unique_ptr<DBG_VARIABLE_CONST> result(evaluator.evaluate(text.c_str()));
        variable->type->assign(variable, result.get());
    } catch (const DEBUG_EXCEPTION &) {
        return 0;
    }
    readValue();
    return 1;
}

// Puts the function's name in front of the parameter list of its type: type "int (char)" and name
// "f" give "int f(char)". Blanks before the parenthesis are removed first. A type without a
// parenthesis simply goes before the name.
std::string FUNCINFO::name() {
    const std::string type = function->type && function->type->name() ? function->type->name() : "";
    const std::string own = function->name ? function->name : "";
    const size_t open = type.find('(');
    if (open == std::string::npos)
        return type.empty() ? own : type + " " + own;
    std::string head = type.substr(0, open);
    while (!head.empty() && head.back() == ' ')
        head.pop_back();
    return head + " " + own + type.substr(open);
}

std::string FUNCINFO::value() {
    char text[24];
    try {
        std::snprintf(text, sizeof text, "0x%08x", function->codeAddress());
    } catch (const DEBUG_EXCEPTION &error) {
        return error.what();
    }
    return text;
}

std::string QUALINFO::name() {
    if (scope->name && *scope->name)
        return scope->name;
    // A nested scope without a name returns an empty string, which text() replaces by its own
    // placeholder; a scope without a parent gets a separate text here.
    return scope->parent ? "" : LoadString(61260);
}

// ---------------------------------------------------------------------------------------------
// The windows' lists

namespace {

// Looks one level down only: a nested scope that is not a class counts as content even if it is
// empty itself.
bool scopeHasContent(DBG_QUALIFIER *scope) {
    for (DBG_QUALIFIER *child = scope->firstChild; child; child = child->nextSibling)
        if (!child->isClass())
            return true;
    return scope->variables.count > 0 || scope->functions.count > 0;
}

} // namespace

NameValueList::NameValueList(DebugSession &session, bool globals)
    : session(session), globals(globals) {
    // The list stores plain pointers but owns the rows' objects; the cast back to OBJINFO is
    // needed for the right destructor to run.
    list.onDelete = [](void *object) { delete static_cast<OBJINFO *>(object); };
    list.onExpand = [this](int row, void *object) {
        // Remembers the path so that update() can open the row again after a rebuild.
        expanded_.insert(pathOf(row));
        expand(row, static_cast<OBJINFO *>(object));
    };
    // A closed row forgets what was opened under it.
    list.onCollapse = [this](int row) {
        const std::string path = pathOf(row);
        // Erases the path and all paths below it. Levels are joined by '\n' (0x0a), so the range
        // ends at 0x0b: closing "a" removes "a" and "a\nb" but keeps "ab".
        expanded_.erase(expanded_.lower_bound(path), expanded_.lower_bound(path + '\x0b'));
    };
}

NameValueList::~NameValueList() { list.DeleteAllItems(); }

void NameValueList::update(int hint) {
    // The globals do not depend on the selected frame. These hints return without calling changed.
    if (hint == kHintBreakpoints || (globals && hint == kHintFrame))
        return;
    // Clears the list directly instead of closing rows, so onCollapse does not run and expanded_
    // survives for the refill. A running hint leaves the list empty, because the condition below
    // excludes it.
    if (hint == kHintAll || hint == kHintRestarted || hint == kHintRunning || hint == kHintFrame)
        list.DeleteAllItems();
    // Taken before the refill; rows that were kept are still open as the user left them.
    const bool rebuilt = list.count() == 0;
    DBG_ENGINE &engine = session.engine;
    if (hint != kHintRunning && engine.hasProcess() && engine.state != 2 &&
        engine.currentLocation && list.count() == 0) {
        DBG_LOCATION *location = engine.currentLocation;
        try {
            location->scope.ensureBuilt();
            if (location->scope.scopeValid) {
                if (globals) {
                    for (DBG_QUALIFIER *scope = location->scope.root.get(); scope;
                         scope = scope->nextSibling)
                        list.InsertTreeItem(-1, true, new QUALINFO(scope));
                    // The first scope is opened whether or not expanded_ holds it.
                    if (list.count())
                        list.ToggleExpand(0);
                } else if (DBG_FUNCTION *function = location->scope.currentFunction) {
                    // Parameters come before the local variables.
                    for (auto &parameter : function->parameters) {
                        auto *row = new VARINFO(parameter.get());
                        list.InsertTreeItem(-1, row->hasChildren(), row);
                    }
                    for (auto it = location->scope.localVariables.first(); it.valid(); it.next()) {
                        auto *row = new VARINFO(it.get());
                        list.InsertTreeItem(-1, row->hasChildren(), row);
                    }
                }
            }
        } catch (const DEBUG_EXCEPTION &) {
        }
        // A refresh after a step keeps what the user had opened; rows opened again come
        // before their children, so these are visited too.
        if (rebuilt && !expanded_.empty())
            for (int row = 0; row < list.count(); ++row)
                if (!list.row(row).expanded && list.row(row).children >= 0 &&
                    expanded_.count(pathOf(row)))
                    list.ToggleExpand(row);
    }
    // Also called when nothing was filled in, so that the view can show the emptied list.
    if (changed)
        changed(hint);
}

// Joins the names from the top-level row down to this one. Going upwards, the first row with a
// smaller indent is the parent, then the search goes on from its indent, so siblings and their
// children are passed over. A member x of s in scope g gives "g\ns\nx".
std::string NameValueList::pathOf(int row) {
    std::string path = text(row, 0);
    int indent = list.row(row).indent;
    for (int above = row - 1; above >= 0 && indent > 0; --above)
        if (list.row(above).indent < indent) {
            indent = list.row(above).indent;
            path = text(above, 0) + '\n' + path;
        }
    return path;
}

// Adds the children of a row that was just opened. If reading them throws, those already added
// stay and the rest are left out.
void NameValueList::expand(int row, OBJINFO *object) {
    DBG_ENGINE &engine = session.engine;
    if (engine.state == 2 || !object)
        return;
    auto add = [&](OBJINFO *child) {
        // A refused row was not taken over by the list, so the object has to be deleted here.
        if (list.InsertTreeItem(row, child->hasChildren(), child) < 0)
            delete child;
    };
    try {
        if (object->kind == 2) {
            DBG_QUALIFIER *scope = static_cast<QUALINFO *>(object)->scope;
            for (DBG_QUALIFIER *child = scope->firstChild; child; child = child->nextSibling)
                if (!child->isClass() && scopeHasContent(child))
                    add(new QUALINFO(child));
            for (auto it = scope->variables.first(); it.valid(); it.next())
                add(new VARINFO(it.get()));
            for (auto it = scope->functions.first(); it.valid(); it.next())
                if (it.get()->type && it.get()->type->kind == kKindFunctionGlobal)
                    add(new FUNCINFO(it.get()));
        } else if (object->kind == 0) {
            DBG_VARIABLE *v = static_cast<VARINFO *>(object)->variable;
            DBG_TYPE_DATA *t = v->type;
            if (t->kind >= kKindIntegral && t->kind <= 10) {
                auto *pointer = static_cast<DBG_TYPE_DATA_SCALAR_POINTER *>(t);
                if (t->kind != kKindPointer || !pointer->target || pointer->target->isFunction())
                    return;
                // The pointer's target takes its place, so a pointer to a structure lists the
                // members directly, without a row for the structure between them.
                v = t->dereference(v);
                t = v->type;
            }
            if (t->kind == kKindArray) {
                auto *array = static_cast<DBG_TYPE_DATA_ARRAY *>(t);
                for (uint32_t i = 0; i < array->count; ++i)
                    add(new VARINFO(t->element(v, i, &engine)));
            } else if (t->kind >= kKindUnion && t->kind <= kKindClass) {
                for (DBG_VARIABLE_MEMBER *member : static_cast<DBG_TYPE_DATA_OBJECT *>(t)->members)
                    add(new VARINFO(member->makeVariable(v)));
            } else {
                // A pointer to a plain value gets this one child.
                add(new VARINFO(v));
            }
        }
    } catch (const DEBUG_EXCEPTION &) {
    }
}

// Column 0 is the name and any other column the value. A row out of range or without an object
// gives an empty string.
std::string NameValueList::text(int row, int column) {
    if (row < 0 || row >= list.count())
        return "";
    auto *object = static_cast<OBJINFO *>(list.row(row).object);
    if (!object)
        return "";
    if (column == 0) {
        const std::string name = object->name();
        return name.empty() ? LoadString(61257) : name;
    }
    return object->value();
}

bool NameValueList::canEdit(int row) {
    // Values can be changed only while the session is idle and not animating.
    if (row < 0 || row >= list.count() || !session.state.idle || session.state.animating)
        return false;
    auto *object = static_cast<OBJINFO *>(list.row(row).object);
    return object && object->isEditable();
}

int NameValueList::setValue(int row, const std::string &text) {
    // Checked again because the session's state may have changed since the edit began; a refusal
    // returns 0, the same as a failed assignment.
    if (!canEdit(row))
        return 0;
    return static_cast<OBJINFO *>(list.row(row).object)->setValue(text);
}

} // namespace kvdbg

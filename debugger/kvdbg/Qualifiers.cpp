// The scope qualifiers: the tree of scopes, their name tables, using directives and lookups.
#include "debugger/kvdbg/Qualifiers.h"

#include "debugger/kvdbg/DebugErrors.h"
#include "debugger/kvdbg/DwarfNames.h"
#include "debugger/kvdbg/Functions.h"
#include "debugger/kvdbg/Types.h"
#include "debugger/kvdbg/Variables.h"
#include "tools/dump/dwarf/Dwarf.h"
#include "tools/objfile/ElfTypes.h"

#include <algorithm>
#include <cstring>
#include <string>

using namespace dbgdw;

// Links scopes into a tree as they are constructed and finds scopes, functions and types in it by
// name or by DWARF entry. A scope files its globals, type names and functions in hash tables keyed
// by dbgNameHash, so linking and lookup must go through the same hash. Scope and entry searches
// throw DEBUG_NO_ENTRY on a miss, and the wider searches catch it to try the next candidate.
// Namespace lookups go on through the using directives gathered by init, which climbs to the root
// and so needs the parent link set by the constructor.
uint32_t dbgNameHash(const char *name) {
    return ElfHash(reinterpret_cast<const unsigned char *>(name ? name : ""));
}

uint32_t DBG_NAME_KEY::operator()(const DBG_VARIABLE_GLOBAL &item) const {
    return dbgNameHash(item.name);
}
uint32_t DBG_NAME_KEY::operator()(const DBG_TYPE &item) const { return dbgNameHash(item.name()); }
uint32_t DBG_NAME_KEY::operator()(const DBG_FUNCTION &item) const { return dbgNameHash(item.name); }

namespace {
const char *nameOf(const DBG_VARIABLE_GLOBAL &item) { return item.name; }
const char *nameOf(const DBG_TYPE &item) { return item.name(); }
const char *nameOf(const DBG_FUNCTION &item) { return item.name; }
} // namespace

// The hash only picks the bucket; the string comparison decides, since different names can share a
// bucket. Items without a name may be chained here too, so the null test has to come before
// strcmp. The name asked for must not be null.
template <class Item> Item *DBG_NAME_TABLE<Item>::lookup(const char *name) const {
    uint32_t key = dbgNameHash(name);
    for (auto *node = this->buckets[this->bucketOf(key)].head; node; node = node->next) {
        const char *own = nameOf(*node->item);
        if (own && std::strcmp(own, name) == 0)
            return node->item;
    }
    return nullptr;
}

// The body of lookup is visible only in this source file, so other files link against these
// instantiations. A further item type needs a line here, a nameOf overload and a DBG_NAME_KEY
// overload.
template class DBG_NAME_TABLE<DBG_VARIABLE_GLOBAL>;
template class DBG_NAME_TABLE<DBG_TYPE>;
template class DBG_NAME_TABLE<DBG_FUNCTION>;

// ---------------------------------------------------------------------------------------------

DBG_QUALIFIER::DBG_QUALIFIER(DBG_QUALIFIER *parent) : parent(parent) {
    if (!parent)
        return;
    // Appends at the tail, so the child list keeps the order of construction. The parent holds
    // this pointer before init has run; a scope whose init fails must be unlinked before it is
    // deleted, or the parent would delete it again.
    if (parent->lastChild)
        parent->lastChild->nextSibling = this;
    else
        parent->firstChild = this;
    parent->lastChild = this;
}

// Deletes the whole subtree but leaves the links of its own parent alone. When the parent lives
// on, unlinkFromParent has to come first.
DBG_QUALIFIER::~DBG_QUALIFIER() {
    // Children and following siblings go without one nested call per sibling.
    DBG_QUALIFIER *child = firstChild;
    firstChild = lastChild = nullptr;
    while (child) {
        DBG_QUALIFIER *next = child->nextSibling;
        child->nextSibling = nullptr;
        delete child;
        child = next;
    }
}

// The list is singly linked, so the predecessor is found by walking from firstChild and stays null
// for the first child. With children A, B, C, removing C leaves B with no sibling and makes B the
// lastChild; removing A makes B the firstChild.
void DBG_QUALIFIER::unlinkFromParent() {
    if (!parent)
        return;
    DBG_QUALIFIER *before = nullptr;
    for (DBG_QUALIFIER *c = parent->firstChild; c && c != this; c = c->nextSibling)
        before = c;
    if (before)
        before->nextSibling = nextSibling;
    else
        parent->firstChild = nextSibling;
    if (parent->lastChild == this)
        parent->lastChild = before;
    // With parent cleared, a second call returns at once.
    nextSibling = nullptr;
    parent = nullptr;
}

DBG_QUALIFIER *DBG_QUALIFIER::lookupScope(const char *text, std::vector<DBG_QUALIFIER *> *, int) {
    return findChild(text);
}

DBG_QUALIFIER *DBG_QUALIFIER::findChild(const char *text) {
    for (DBG_QUALIFIER *c = firstChild; c; c = c->nextSibling)
        if (std::strcmp(c->name, text) == 0)
            return c;
    throw DEBUG_NO_ENTRY();
}

// A second global of the same name is refused before anything is linked, so on a throw the caller
// still owns the variable. Unnamed globals skip the test and are linked.
void DBG_QUALIFIER::addGlobal(DBG_VARIABLE_GLOBAL *variable) {
    if (variable->name && variables.lookup(variable->name))
        throw DEBUG_ERROR_DWARF_ERROR();
    variables.link(variable);
}

// The first type of a name wins within a scope; later ones and unnamed ones are dropped without an
// error, unlike duplicate globals.
void DBG_QUALIFIER::addTypeName(DBG_TYPE *type) {
    if (!type->name() || types.lookup(type->name()))
        return;
    types.link(type);
}

DBG_QUALIFIER *DBG_QUALIFIER::root() {
    DBG_QUALIFIER *q = this;
    while (q->parent)
        q = q->parent;
    return q;
}

// Entries are compared by address. Started at the root, which has no siblings, this covers the
// whole tree; started lower, it also covers the scopes that follow this one under the same parent.
DBG_QUALIFIER *DBG_QUALIFIER::findByEntry(Dwarf_Die *wanted) {
    // Depth first over this scope, its children and its following siblings.
    std::vector<DBG_QUALIFIER *> pending{this};
    while (!pending.empty()) {
        DBG_QUALIFIER *q = pending.back();
        pending.pop_back();
        if (q->entry == wanted)
            return q;
        // The sibling is pushed before the child so that the child is popped first: a scope A with
        // child B and sibling C is searched in the order A, B, C.
        if (q->nextSibling)
            pending.push_back(q->nextSibling);
        if (q->firstChild)
            pending.push_back(q->firstChild);
    }
    throw DEBUG_NO_ENTRY();
}

// A nonzero fromRoot restarts the search once at the root; the recursion passes 0 so that it only
// goes down.
DBG_FUNCTION *DBG_QUALIFIER::findFunctionByEntry(Dwarf_Die *wanted, int fromRoot) {
    if (fromRoot)
        return root()->findFunctionByEntry(wanted, 0);
    for (auto it = functions.first(); it.valid(); it.next())
        if (it.get()->entry == wanted)
            return it.get();
    for (DBG_QUALIFIER *c = firstChild; c; c = c->nextSibling) {
        // A miss in one child must not end the search, so it is caught here and the next child is
        // tried.
        try {
            return c->findFunctionByEntry(wanted, 0);
        } catch (const DEBUG_NO_ENTRY &) {
        }
    }
    throw DEBUG_NO_ENTRY();
}

void DBG_QUALIFIER::collectTypesNamed(const char *text, std::vector<DBG_TYPE *> &into) {
    uint32_t key = dbgNameHash(text);
    for (auto *node = types.buckets[types.bucketOf(key)].head; node; node = node->next)
        if (node->item->name() && std::strcmp(node->item->name(), text) == 0)
            into.push_back(node->item);
    for (DBG_QUALIFIER *c = firstChild; c; c = c->nextSibling)
        c->collectTypesNamed(text, into);
}

std::vector<DBG_TYPE *> DBG_QUALIFIER::typesNamed(const char *text) {
    std::vector<DBG_TYPE *> found;
    root()->collectTypesNamed(text, found);
    return found;
}

// The name narrows the candidates over the whole tree and the entry address picks among them: with
// a type T in each of two namespaces both are candidates, and the one made from this entry is
// returned. Unnamed entries cannot be found this way, because addTypeName never files them.
DBG_TYPE *DBG_QUALIFIER::findTypeByEntry(Dwarf_Die *wanted) {
    const char *own = nameOrNull(wanted);
    if (!own)
        throw DEBUG_ERROR_DWARF_ERROR();
    for (DBG_TYPE *type : typesNamed(own))
        if (type->entry == wanted)
            return type;
    throw DEBUG_NO_ENTRY();
}

// Recurses up to the root, whose name comes first without a separator: if the root gives R, class
// C in namespace N gives R::N::C. The array form of unique_ptr frees the outer text at each level.
char *DBG_QUALIFIER::qualifiedName() {
    if (!parent)
        return newText(name);
    std::unique_ptr<char[]> outer(parent->qualifiedName());
    return newText((std::string(outer.get()) + "::" + name).c_str());
}

DBG_FUNCTION *DBG_QUALIFIER::enterFunction(DBG_FUNCTION *function) {
    functions.link(function);
    return function;
}

// ---------------------------------------------------------------------------------------------
// Namespaces and the global scope

DBG_FUNCTION *DBG_QUALIFIER_NAMESPACE::makeFunction(Dwarf_Die *e) {
    auto function = std::make_unique<DBG_FUNCTION_GLOBAL>(e, this);
    return enterFunction(function.release());
}

void DBG_QUALIFIER_NAMESPACE::collectUsings() {
    for (Dwarf_Die *child = entry->child; child; child = child->sibling) {
        if (child->tag() != TAG_KR_using)
            continue;
        Dwarf_Die *target = orDwarfError([&] { return ref(child, AT_KR_using_target); });
        DBG_QUALIFIER *found;
        try {
            // The tree holds just the scopes made so far, so a directive whose target has not been
            // entered yet ends in DEBUG_ERROR_UNREALISED.
            found = root()->findByEntry(target);
        } catch (const DEBUG_NO_ENTRY &) {
            throw DEBUG_ERROR_UNREALISED();
        }
        // Must precede the static_cast, which checks nothing: a class scope has no usings list.
        if (found->isClass())
            throw DEBUG_ERROR_DWARF_ERROR();
        auto *space = static_cast<DBG_QUALIFIER_NAMESPACE *>(found);
        if (std::find(usings.begin(), usings.end(), space) == usings.end())
            usings.push_back(space);
    }
}

int DBG_QUALIFIER_NAMESPACE::init(Dwarf_Die *e, uint32_t) {
    entry = e;
    const char *own = nameOrNull(e);
    name = own ? own : "";
    collectUsings();
    return 1;
}

// The outermost call supplies the visited list and nested calls share it, which ends cycles. If A
// uses B and B uses A, a lookup in A marks B, B marks A, A is searched once more, finds B marked
// and reports a miss.
DBG_QUALIFIER *DBG_QUALIFIER_NAMESPACE::lookupThroughUsings(const char *text,
                                                            std::vector<DBG_QUALIFIER *> *visited) {
    std::vector<DBG_QUALIFIER *> own;
    if (!visited)
        visited = &own;
    DBG_QUALIFIER *found = nullptr;
    for (DBG_QUALIFIER_NAMESPACE *target : usings) {
        if (std::find(visited->begin(), visited->end(), target) != visited->end())
            continue;
        visited->push_back(target);
        DBG_QUALIFIER *scope;
        try {
            scope = target->lookupScope(text, visited, 0);
        } catch (const DEBUG_NO_ENTRY &) {
            continue;
        }
        // Reaching the same scope through two directives is no conflict; two different scopes of
        // that name are.
        if (found && scope != found)
            throw DEBUG_ERROR_AMBIGUITY(found->qualifiedName(), scope->qualifiedName(), 1);
        found = scope;
    }
    if (!found)
        throw DEBUG_NO_ENTRY();
    return found;
}

// The scope itself comes first, then its children, then the using directives, so a direct child
// hides a scope of the same name that a directive would reach.
DBG_QUALIFIER *DBG_QUALIFIER_NAMESPACE::lookupScope(const char *text,
                                                    std::vector<DBG_QUALIFIER *> *visited, int) {
    if (std::strcmp(name, text) == 0)
        return this;
    try {
        return findChild(text);
    } catch (const DEBUG_NO_ENTRY &) {
    }
    return lookupThroughUsings(text, visited);
}

int DBG_QUALIFIER_GLOBAL::init(Dwarf_Die *e, uint32_t pc) {
    entry = e;
    name = "";
    try {
        // The range is half open: with low 0x100 and high 0x200, PC 0x1ff passes and 0x200 throws.
        // An absent bound is not checked.
        if (e->hasattr(AT_high_pc) && pc >= e->highpc())
            throw DEBUG_ERROR_DWARF();
        if (e->hasattr(AT_low_pc) && pc < e->lowpc())
            throw DEBUG_ERROR_DWARF_ERROR();
        // DBG_SCOPE_TREE::build catches DEBUG_ERROR_LANGUAGE by itself and ends quietly without a
        // tree, while languages 1 and 2 below raise an error that it passes on. Only language 4
        // gets through.
        if (!e->hasattr(AT_language))
            throw DEBUG_ERROR_LANGUAGE();
        uint32_t language = e->srclang();
        if (language == 1 || language == 2)
            throw DEBUG_ERROR_UNREALISED();
        if (language != 4)
            throw DEBUG_ERROR_LANGUAGE();
        if (e->hasattr(AT_identifier_case) && udata(e, AT_identifier_case) != 0)
            throw DEBUG_ERROR_CASE();
    } catch (const Dwarf_Error &) {
        throw DEBUG_ERROR_DWARF_ERROR();
    }
    collectUsings();
    return 1;
}

DBG_QUALIFIER *DBG_QUALIFIER_GLOBAL::lookupScope(const char *text,
                                                 std::vector<DBG_QUALIFIER *> *visited, int flag) {
    if (flag)
        throw DEBUG_ERROR_UNREALISED();
    try {
        return findChild(text);
    } catch (const DEBUG_NO_ENTRY &) {
    }
    return lookupThroughUsings(text, visited);
}

// ---------------------------------------------------------------------------------------------
// Classes

DBG_FUNCTION *DBG_QUALIFIER_CLASS::makeFunction(Dwarf_Die *e) {
    auto function = std::make_unique<DBG_FUNCTION_CLASS>(e, classType, this);
    return enterFunction(function.release());
}

int DBG_QUALIFIER_CLASS::init(Dwarf_Die *e, uint32_t) {
    entry = e;
    const char *own = nameOrNull(e);
    name = own ? own : "";
    return 1;
}

DBG_QUALIFIER *DBG_QUALIFIER_CLASS::lookupScope(const char *text, std::vector<DBG_QUALIFIER *> *,
                                                int) {
    // A class has no using directives, so after its own name only its direct children are
    // searched.
    if (std::strcmp(name, text) == 0)
        return this;
    return findChild(text);
}

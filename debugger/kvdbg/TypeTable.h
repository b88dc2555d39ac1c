// DBG_TYPE_TABLE: the one process-wide table of the debugger's types by DWARF entry.
//
// It builds a type for a type entry on first use and hands the same object out again; it owns
// every type filed in it. It exists from the first scope-tree build until the engine resets
// the program or rebuilds its location, which destroys it with all its types. A new type is
// filed under the entry asked for, so const, volatile and typedef variants of one type stay
// apart; a class is filed before its members are built, so a member that refers to the class
// finds it. Lookups go through an index by entry, so building n types is not quadratic.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class DBG_TYPE;
class DBG_TYPE_DATA;
class DBG_TYPE_FUNCTION;
class DBG_QUALIFIER;
class Dwarf_Die;

class DBG_TYPE_TABLE {
public:
    static void create();
    static void destroy();
    static DBG_TYPE_TABLE *instance();

    static DBG_TYPE *typeOf(Dwarf_Die *entry, DBG_QUALIFIER *scope);
    static DBG_TYPE *typeOfMember(Dwarf_Die *entry, DBG_QUALIFIER *scope, DBG_TYPE_DATA *classType);
    static DBG_TYPE_FUNCTION *functionTypeOf(Dwarf_Die *entry, DBG_QUALIFIER *scope,
                                             DBG_TYPE_DATA *classType);
    static DBG_TYPE *find(Dwarf_Die *entry);

    ~DBG_TYPE_TABLE();

    struct Filed {
        DBG_TYPE *type;
        Dwarf_Die *entry;
    };
    std::vector<Filed> entries; // in filing order
    int count() const { return static_cast<int>(entries.size()); }

private:
    DBG_TYPE *build(Dwarf_Die *entry, DBG_QUALIFIER *scope);
    void file(DBG_TYPE *type, Dwarf_Die *entry);
    // Forgets and deletes every type filed from position `mark` on.
    void dropSince(size_t mark);
    void buildMembers(DBG_TYPE_DATA *classType, Dwarf_Die *entry, DBG_QUALIFIER *scope);

    std::unordered_map<Dwarf_Die *, DBG_TYPE *> byEntry;
    std::unordered_set<DBG_TYPE *> owned;
};

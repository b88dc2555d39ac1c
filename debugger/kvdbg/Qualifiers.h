// DBG_QUALIFIER: one scope of the debugged program's name space (the global scope of a
// compilation unit, a namespace or a class), with its globals, type names and functions by
// name, its child scopes, and the lookups through them and through using directives.
#pragma once

#include "debugger/kvdbg/DbgHash.h"
#include "debugger/kvdbg/Functions.h"
#include "debugger/kvdbg/Types.h"
#include "debugger/kvdbg/Variables.h"

#include <cstdint>
#include <vector>

// The ELF symbol-table hash of a name (System V ABI).
uint32_t dbgNameHash(const char *name);

struct DBG_NAME_KEY {
    uint32_t operator()(const DBG_VARIABLE_GLOBAL &item) const;
    uint32_t operator()(const DBG_TYPE &item) const;
    uint32_t operator()(const DBG_FUNCTION &item) const;
};

// A DBG_HASH of named items, looked up by exact name.
template <class Item> class DBG_NAME_TABLE : public DBG_HASH<Item, DBG_NAME_KEY> {
public:
    DBG_NAME_TABLE(uint32_t buckets, bool owns) : DBG_HASH<Item, DBG_NAME_KEY>(buckets, owns) {}
    // The item of that name, or null.
    Item *lookup(const char *name) const;
};

class DBG_QUALIFIER {
public:
    virtual ~DBG_QUALIFIER();
    DBG_QUALIFIER(const DBG_QUALIFIER &) = delete;
    DBG_QUALIFIER &operator=(const DBG_QUALIFIER &) = delete;
    virtual DBG_FUNCTION *makeFunction(Dwarf_Die *entry) = 0;
    virtual int init(Dwarf_Die *entry, uint32_t pc) = 0;
    virtual int isGlobal() = 0;
    virtual int isClass() = 0;
    virtual DBG_QUALIFIER *lookupScope(const char *name, std::vector<DBG_QUALIFIER *> *visited,
                                       int flag);

    DBG_QUALIFIER *findChild(const char *name);
    void addGlobal(DBG_VARIABLE_GLOBAL *variable);
    void addTypeName(DBG_TYPE *type);
    DBG_QUALIFIER *root();
    DBG_QUALIFIER *findByEntry(Dwarf_Die *entry);
    DBG_FUNCTION *findFunctionByEntry(Dwarf_Die *entry, int fromRoot);
    std::vector<DBG_TYPE *> typesNamed(const char *name);
    DBG_TYPE *findTypeByEntry(Dwarf_Die *entry);
    char *qualifiedName(); // new[], the caller's
    // Takes a scope that failed to initialise out of its parent's children (it is the last).
    void unlinkFromParent();

    Dwarf_Die *entry = nullptr;
    DBG_QUALIFIER *parent;
    DBG_QUALIFIER *nextSibling = nullptr;
    DBG_QUALIFIER *firstChild = nullptr;
    DBG_QUALIFIER *lastChild = nullptr;
    const char *name = "";
    DBG_NAME_TABLE<DBG_VARIABLE_GLOBAL> variables{20, true};
    DBG_NAME_TABLE<DBG_TYPE> types{239, false};
    DBG_NAME_TABLE<DBG_FUNCTION> functions{20, true};

protected:
    explicit DBG_QUALIFIER(DBG_QUALIFIER *parent);
    DBG_FUNCTION *enterFunction(DBG_FUNCTION *function);
    void collectTypesNamed(const char *name, std::vector<DBG_TYPE *> &into);
};

class DBG_QUALIFIER_NAMESPACE : public DBG_QUALIFIER {
public:
    explicit DBG_QUALIFIER_NAMESPACE(DBG_QUALIFIER *parent) : DBG_QUALIFIER(parent) {}
    DBG_FUNCTION *makeFunction(Dwarf_Die *entry) override;
    int init(Dwarf_Die *entry, uint32_t pc) override;
    int isGlobal() override { return 0; }
    int isClass() override { return 0; }
    DBG_QUALIFIER *lookupScope(const char *name, std::vector<DBG_QUALIFIER *> *visited,
                               int flag) override;

    std::vector<DBG_QUALIFIER_NAMESPACE *> usings; // not owned

protected:
    void collectUsings();
    DBG_QUALIFIER *lookupThroughUsings(const char *name, std::vector<DBG_QUALIFIER *> *visited);
};

class DBG_QUALIFIER_GLOBAL : public DBG_QUALIFIER_NAMESPACE {
public:
    DBG_QUALIFIER_GLOBAL() : DBG_QUALIFIER_NAMESPACE(nullptr) {}
    int init(Dwarf_Die *entry, uint32_t pc) override;
    int isGlobal() override { return 1; }
    DBG_QUALIFIER *lookupScope(const char *name, std::vector<DBG_QUALIFIER *> *visited,
                               int flag) override;
};

class DBG_QUALIFIER_CLASS : public DBG_QUALIFIER {
public:
    DBG_QUALIFIER_CLASS(DBG_QUALIFIER *parent, DBG_TYPE_DATA_OBJECT *classType)
        : DBG_QUALIFIER(parent), classType(classType) {}
    DBG_FUNCTION *makeFunction(Dwarf_Die *entry) override;
    int init(Dwarf_Die *entry, uint32_t pc) override;
    int isGlobal() override { return 0; }
    int isClass() override { return 1; }
    DBG_QUALIFIER *lookupScope(const char *name, std::vector<DBG_QUALIFIER *> *visited,
                               int flag) override;

    DBG_TYPE_DATA_OBJECT *classType;
};

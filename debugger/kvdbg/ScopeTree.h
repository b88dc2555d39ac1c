// DBG_SCOPE_TREE: the scope part of a call frame: the program's named scopes as seen from the
// frame's PC, built on first demand from the DWARF entries of the frame's compilation unit and
// dropped with the frame. It holds the function that contains the PC with its visible locals
// and local types, and the temporaries made while expanding or evaluating values in the frame.
#pragma once

#include "debugger/kvdbg/DbgHash.h"
#include "debugger/kvdbg/Qualifiers.h"

#include <cstdint>
#include <memory>
#include <vector>

class DBG_LOCATION;
class DBG_FUNCTION;
class DBG_VARIABLE;
class DBG_VARIABLE_LOCAL;
class Dwarf_Die;

struct DBG_VARIABLE_NAME_KEY {
    uint32_t operator()(const DBG_VARIABLE &item) const;
};

class DBG_SCOPE_TREE {
public:
    explicit DBG_SCOPE_TREE(DBG_LOCATION *location);
    ~DBG_SCOPE_TREE();
    DBG_SCOPE_TREE(const DBG_SCOPE_TREE &) = delete;
    DBG_SCOPE_TREE &operator=(const DBG_SCOPE_TREE &) = delete;

    int ensureBuilt();
    int build();
    void collectLocals(Dwarf_Die *function, DBG_QUALIFIER *scope);
    DBG_VARIABLE *lookupName(const char *name);
    DBG_HASH_ITERATOR<DBG_VARIABLE_GLOBAL, DBG_NAME_KEY> globals();
    // The value a path of member selections and indexes names (worked on a copy).
    DBG_VARIABLE *evaluatePath(const char *path);
    // Takes a variable made in this frame; it lives until the frame goes.
    DBG_VARIABLE *addTemporary(DBG_VARIABLE *variable);

    DBG_LOCATION *location;
    int scopeValid = 0;
    int scopesBuilt = 0;
    DBG_FUNCTION *currentFunction = nullptr;
    DBG_HASH<DBG_VARIABLE, DBG_VARIABLE_NAME_KEY> localVariables{20, true};
    DBG_NAME_TABLE<DBG_TYPE> localTypes{239, false};
    DBG_HASH<DBG_VARIABLE, DBG_VARIABLE_NAME_KEY> third{20, true};
    std::unique_ptr<DBG_QUALIFIER_GLOBAL> root;
    DBG_QUALIFIER *functionScope = nullptr;
    std::vector<std::unique_ptr<DBG_VARIABLE>> temporaries;

private:
    void enterEntry(Dwarf_Die *die, DBG_QUALIFIER *&scope, bool &descend);
    // Files the definitions of static data members in the scopes of their declarations.
    void enterDefinitions();
    // After an error: files the definitions met so far, quietly.
    void keepDefinitions();

    // Definitions met in the walk, filed once every class scope exists.
    std::vector<Dwarf_Die *> definitions;
};

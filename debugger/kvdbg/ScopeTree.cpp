// The scope tree of a call frame: built from the compilation unit's entries as seen from the
// frame's PC; name lookup and the path operand of expressions.
#include "debugger/kvdbg/ScopeTree.h"

#include "debugger/kvdbg/DebugErrors.h"
#include "debugger/kvdbg/DwarfNames.h"
#include "debugger/kvdbg/Engine.h"
#include "debugger/kvdbg/Functions.h"
#include "debugger/kvdbg/Location.h"
#include "debugger/kvdbg/TypeTable.h"
#include "debugger/kvdbg/Types.h"
#include "debugger/kvdbg/Variables.h"
#include "tools/dump/dwarf/Dwarf.h"

#include <cctype>
#include <cstring>
#include <iostream>
#include <string>

using namespace dbgdw;

// Builds the scope tree of one frame on first demand and resolves names and member paths against
// it. ensureBuilt runs build once; build walks the unit's entries and enterEntry files them in the
// current scope. The function whose range holds the PC becomes currentFunction, and collectLocals
// gathers its visible locals. Variable definitions that refer back to a declaration wait in a list
// until the walk ends. lookupName relies on all of this, and evaluatePath applies the selectors of
// an expression to the variable it returns.
uint32_t DBG_VARIABLE_NAME_KEY::operator()(const DBG_VARIABLE &item) const {
    return dbgNameHash(item.name);
}

namespace {

// Class, structure and union tags are kept apart in isClassTag, because they open a scope as well
// as name a type.
bool isTypeTag(uint16_t tag) {
    switch (tag) {
    case TAG_array_type:
    case TAG_enumeration_type:
    case TAG_pointer_type:
    case TAG_reference_type:
    case TAG_subroutine_type:
    case TAG_typedef:
    case TAG_ptr_to_member_type:
    case TAG_subrange_type:
    case TAG_base_type:
    case TAG_const_type:
    case TAG_volatile_type:
        return true;
    default:
        return false;
    }
}

bool isClassTag(uint16_t tag) {
    return tag == TAG_class_type || tag == TAG_structure_type || tag == TAG_union_type;
}

// Entries with these tags stop the build with DEBUG_ERROR_DWARF_UNKNOWN, whereas other tags that
// are not handled are passed over.
bool isUnknownTag(uint16_t tag) {
    return tag == TAG_string_type || tag == TAG_set_type || tag == TAG_file_type ||
           tag == TAG_packed_type;
}

bool isBlockTag(uint16_t tag) {
    return tag == TAG_lexical_block || tag == TAG_catch_block || tag == TAG_try_block;
}

// evaluatePath runs this on the result of each step, so the next selector can use value->type
// without a null test.
void requireValue(DBG_VARIABLE *v) {
    if (!v->type || v->type->isFunction())
        throw DEBUG_ERROR_UNREALISED();
}

} // namespace

DBG_SCOPE_TREE::DBG_SCOPE_TREE(DBG_LOCATION *location) : location(location) {}

// Locals are made with a pointer to a scope of the tree, so they are emptied before root goes.
DBG_SCOPE_TREE::~DBG_SCOPE_TREE() {
    temporaries.clear();
    localVariables.empty();
    root.reset();
}

// Takes ownership and hands the same pointer back; it stays good for as long as temporaries holds
// it.
DBG_VARIABLE *DBG_SCOPE_TREE::addTemporary(DBG_VARIABLE *variable) {
    temporaries.emplace_back(variable);
    return variable;
}

int DBG_SCOPE_TREE::ensureBuilt() {
    if (scopesBuilt)
        return scopeValid;
    // Set before the build, so a failed build is not repeated and a call made while it runs
    // returns instead of starting a second one.
    scopesBuilt = 1;
    try {
        return build();
    } catch (const DEBUG_ERROR &e) {
        std::cout << "ERROR: " << e.what() << std::endl;
        return 0;
    }
}

// Files one entry in scope. When the entry opens a scope and has children, scope is changed to the
// new one and descend is set, and build then steps down; otherwise scope is left as it was.
void DBG_SCOPE_TREE::enterEntry(Dwarf_Die *die, DBG_QUALIFIER *&scope, bool &descend) {
    uint16_t tag = die->tag();
    uint32_t pc = location->pc;
    descend = false;
    if (isTypeTag(tag)) {
        if (!die->hasattr(AT_name))
            return;
        // A type that cannot be made costs only its own name; the walk goes on.
        try {
            scope->addTypeName(DBG_TYPE_TABLE::typeOf(die, scope));
        } catch (const DEBUG_ERROR &) {
        }
        return;
    }
    if (isClassTag(tag)) {
        if (!die->hasattr(AT_name))
            return;
        DBG_TYPE *type;
        try {
            type = DBG_TYPE_TABLE::typeOf(die, scope);
            scope->addTypeName(type);
        } catch (...) {
            return;
        }
        // Both tests guard the static_casts: isFunction has to be ruled out before the type is
        // treated as DBG_TYPE_DATA, and isObject before it is treated as DBG_TYPE_DATA_OBJECT.
        if (type->isFunction() || !static_cast<DBG_TYPE_DATA *>(type)->isObject())
            throw DEBUG_ERROR_DWARF_ERROR();
        auto made =
            std::make_unique<DBG_QUALIFIER_CLASS>(scope, static_cast<DBG_TYPE_DATA_OBJECT *>(type));
        DBG_QUALIFIER_CLASS *classScope = made.get();
        try {
            classScope->init(die, pc);
        } catch (...) {
            classScope->unlinkFromParent();
            throw;
        }
        // The parent deletes its children, so made must let go here or the scope would be deleted
        // twice.
        made.release();
        // A scope without child entries stays in the tree but is not entered, because build leaves
        // one scope for each level it climbs.
        if (die->child) {
            scope = classScope;
            descend = true;
        }
        return;
    }
    switch (tag) {
    case TAG_member:
    case TAG_variable: {
        bool external = flag(die, AT_external);
        bool declaration = flag(die, AT_declaration);
        // Without the external flag, an entry in a class is an ordinary data member, which belongs
        // to the type and not to the globals. The same entry outside a class, such as a file-level
        // static, is kept.
        if (declaration || (!external && scope->isClass()))
            return;
        // A static data member defined outside its class names the declaration in the class;
        // it is filed in that class's scope when the walk is done (the class may come later).
        if (tag == TAG_variable && die->hasattr(AT_specification)) {
            definitions.push_back(die);
            return;
        }
        auto variable = std::make_unique<DBG_VARIABLE_GLOBAL>(die, location->engine, scope);
        // addGlobal throws on a duplicate name, so the unique_ptr keeps the object until it is
        // linked.
        scope->addGlobal(variable.get());
        variable.release();
        return;
    }
    case TAG_compile_unit:
        // The unit's own entry is handled by build, so one met during the walk is nested and
        // malformed.
        throw DEBUG_ERROR_DWARF_ERROR();
    case TAG_subprogram: {
        DBG_FUNCTION *function = nullptr;
        // A definition that names an earlier declaration completes that function where it was
        // filed, for instance in its class. If the declaration is not in the tree, the function is
        // made anew in the current scope.
        if (die->hasattr(AT_specification)) {
            try {
                function = scope->findFunctionByEntry(ref(die, AT_specification), 1);
                function->setDefinition(die);
            } catch (const DEBUG_NO_ENTRY &) {
                function = nullptr;
            }
        }
        if (!function)
            function = scope->makeFunction(die);
        // The attributes are tested before lowpc and highpc are read. The end is exclusive: with
        // low 0x100 and high 0x120, PC 0x11c is inside and 0x120 is not.
        if (die->hasattr(AT_low_pc) && die->hasattr(AT_high_pc) && die->lowpc() <= pc &&
            pc < die->highpc()) {
            // Recorded before the parameters and locals are collected, so if either fails,
            // keepDefinitions still finds a current function and marks the scope valid.
            currentFunction = function;
            functionScope = scope;
            function->buildParameters(location);
            collectLocals(die, scope);
        }
        return;
    }
    case TAG_KR_namespace: {
        auto made = std::make_unique<DBG_QUALIFIER_NAMESPACE>(scope);
        try {
            made->init(die, pc);
        } catch (...) {
            made->unlinkFromParent();
            throw;
        }
        DBG_QUALIFIER *space = made.release();
        if (die->child) {
            scope = space;
            descend = true;
        }
        return;
    }
    default:
        if (isUnknownTag(tag))
            throw DEBUG_ERROR_DWARF_UNKNOWN();
        return;
    }
}

int DBG_SCOPE_TREE::build() {
    Dwarf_CU *unit = location->unit;
    if (!unit)
        return 0;
    DBG_TYPE_TABLE::create();
    try {
        Dwarf_Die *top = unit->get_first_die();
        root = std::make_unique<DBG_QUALIFIER_GLOBAL>();
        try {
            // A unit in a language that is not handled is no error to print. The root is dropped,
            // and lookupName and globals then throw DEBUG_ERROR_UNREALISED.
            root->init(top, location->pc);
        } catch (const DEBUG_ERROR_LANGUAGE &) {
            root.reset();
            scopeValid = 0;
            return 0;
        }
        if (!top->child) {
            scopeValid = 0;
            return 0;
        }
        // Depth first without recursion: the scope follows the entry up and down.
        Dwarf_Die *die = top->child;
        DBG_QUALIFIER *scope = root.get();
        while (die) {
            bool descend = false;
            DBG_QUALIFIER *before = scope;
            enterEntry(die, scope, descend);
            if (descend) {
                die = die->child;
                continue;
            }
            scope = before;
            // Climbing one entry leaves one scope, which keeps die and scope in step. After the
            // last member of class C in namespace N, die becomes C and scope becomes N, and the
            // walk goes on with the sibling of C. Reaching top ends it.
            while (die && !die->sibling) {
                die = die->parent;
                if (die == top || !die) {
                    die = nullptr;
                    break;
                }
                scope = scope->parent;
            }
            if (die)
                die = die->sibling;
        }
        enterDefinitions();
    } catch (const Dwarf_Error &) {
        keepDefinitions();
        throw DEBUG_ERROR_DWARF_ERROR();
    } catch (const Dwarf_No_Entry &) {
        keepDefinitions();
        throw DEBUG_ERROR_DWARF_ERROR();
    } catch (const DEBUG_ERROR &) {
        keepDefinitions();
        // The handlers inside keepDefinitions have finished by now, so this rethrows the build's
        // own error with its type intact.
        throw;
    }
    // A PC outside all functions of the unit makes the scope invalid, but root stays, so globals
    // still works.
    scopeValid = currentFunction != nullptr;
    return scopeValid;
}

void DBG_SCOPE_TREE::keepDefinitions() {
    // A build that ends on an error keeps what it built, the definitions met so far included;
    // the first error is the one reported.
    scopeValid = currentFunction != nullptr;
    try {
        enterDefinitions();
    } catch (const DEBUG_EXCEPTION &) {
    } catch (const Dwarf_Error &) {
    } catch (const Dwarf_No_Entry &) {
    }
}

void DBG_SCOPE_TREE::enterDefinitions() {
    std::vector<Dwarf_Die *> pending;
    // The list is emptied first. If this throws out of build, keepDefinitions calls it again, and
    // a definition already filed would otherwise be refused as a duplicate. Only the walk adds
    // entries, so root is set whenever there are any.
    pending.swap(definitions);
    for (Dwarf_Die *die : pending) {
        Dwarf_Die *declaration = ref(die, AT_specification);
        DBG_QUALIFIER *scope;
        try {
            scope = root->findByEntry(declaration->parent);
        } catch (const DEBUG_NO_ENTRY &) {
            continue; // a scope the tree does not hold
        }
        auto variable = std::make_unique<DBG_VARIABLE_GLOBAL>(die, location->engine, scope);
        scope->addGlobal(variable.get());
        variable.release();
    }
}

void DBG_SCOPE_TREE::collectLocals(Dwarf_Die *function, DBG_QUALIFIER *scope) {
    uint32_t pc = location->pc;
    uint32_t low, high;
    try {
        low = function->lowpc();
        high = function->highpc();
    } catch (...) {
        throw DEBUG_ERROR_DWARF_ERROR();
    }
    // Saves the range of the enclosing block while a nested one is walked, together with the
    // block's entry to return to.
    struct Level {
        Dwarf_Die *die;
        uint32_t low, high;
    };
    std::vector<Level> outer;
    // The start offset counts from the low address of the current block: with low 0x200 and offset
    // 0x10 the entry is visible from PC 0x210. Capturing by reference lets low follow the walk
    // into and out of blocks.
    auto started = [&](Dwarf_Die *d) {
        return !d->hasattr(AT_start_scope) || pc >= low + udata(d, AT_start_scope);
    };
    Dwarf_Die *die = function->child;
    while (die) {
        uint16_t tag = die->tag();
        bool descend = false;
        if (isTypeTag(tag) || isClassTag(tag)) {
            try {
                if (started(die) && (!isClassTag(tag) || die->hasattr(AT_name)))
                    localTypes.link(DBG_TYPE_TABLE::typeOf(die, scope));
            } catch (...) {
            }
        } else if (isBlockTag(tag)) {
            uint32_t blockLow = die->lowpc(), blockHigh = die->highpc();
            // A block that does not hold the PC is skipped with everything in it, so its variables
            // do not become visible.
            if (blockLow <= pc && pc < blockHigh && die->child) {
                outer.push_back({die, low, high});
                low = blockLow;
                high = blockHigh;
                descend = true;
            }
        } else if (isUnknownTag(tag)) {
            throw DEBUG_ERROR_DWARF_UNKNOWN();
        } else if (tag == TAG_constant || tag == TAG_variable) {
            if (started(die)) {
                try {
                    // The variable is given the range of the innermost block around it, not that
                    // of the whole function. If making it fails, only this variable is lost.
                    auto v = std::make_unique<DBG_VARIABLE_LOCAL>(die, location, low, high, scope);
                    localVariables.link(v.release());
                } catch (const Dwarf_Error &) {
                } catch (const DEBUG_ERROR &) {
                }
            }
        }
        if (descend) {
            die = die->child;
            continue;
        }
        // At the end of a block the saved entry and range come back and the walk goes on after the
        // block. An empty stack means the function's own level is done; climbing further would run
        // into entries that follow the function.
        while (die && !die->sibling) {
            if (outer.empty()) {
                die = nullptr;
                break;
            }
            die = outer.back().die;
            low = outer.back().low;
            high = outer.back().high;
            outer.pop_back();
        }
        if (die)
            die = die->sibling;
    }
}

// Parameters hide locals, and locals hide globals. Without a current function this throws even if
// a global has the name.
DBG_VARIABLE *DBG_SCOPE_TREE::lookupName(const char *name) {
    ensureBuilt();
    if (!currentFunction)
        throw DEBUG_ERROR_UNREALISED();
    for (const auto &p : currentFunction->parameters)
        if (p->name && std::strcmp(p->name, name) == 0)
            return p.get();
    // Has to be the hash that DBG_VARIABLE_NAME_KEY computes, or the wrong bucket would be
    // searched.
    uint32_t key = dbgNameHash(name);
    for (auto *node = localVariables.buckets[localVariables.bucketOf(key)].head; node;
         node = node->next)
        if (node->item->name && std::strcmp(node->item->name, name) == 0)
            return node->item;
    // Only the table of the global scope is consulted; variables in namespaces and classes are not
    // found by a plain name.
    if (root)
        if (DBG_VARIABLE_GLOBAL *g = root->variables.lookup(name))
            return g;
    throw DEBUG_NO_ENTRY();
}

DBG_HASH_ITERATOR<DBG_VARIABLE_GLOBAL, DBG_NAME_KEY> DBG_SCOPE_TREE::globals() {
    ensureBuilt();
    if (!root)
        throw DEBUG_ERROR_UNREALISED();
    return root->variables.first();
}

namespace {

// The cast matters because isalpha and isalnum are undefined for negative char values.
bool identifierStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool identifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

void skipBlanks(const char *&p) {
    while (std::isspace(static_cast<unsigned char>(*p)))
        ++p;
}

// Leaves p on the first character after the name. Blanks are skipped before the name only, so "a.
// b" is read, while the blank in "a .b" reaches evaluatePath as an unknown operator.
std::string readIdentifier(const char *&p) {
    skipBlanks(p);
    if (!identifierStart(*p))
        throw DEBUG_NO_ENTRY();
    const char *start = p;
    while (identifierChar(*p))
        ++p;
    return std::string(start, p);
}

// Shared by "." and "->", which has already replaced the pointer by what it points to.
DBG_VARIABLE *selectMember(DBG_VARIABLE *value, const char *&p) {
    if (!value->type->isObject())
        throw DEBUG_ERROR_EXPR_TYPE();
    std::string member = readIdentifier(p);
    auto *object = static_cast<DBG_TYPE_DATA_OBJECT *>(value->type);
    return object->findMember(member.c_str())->makeVariable(value);
}

} // namespace

DBG_VARIABLE *DBG_SCOPE_TREE::evaluatePath(const char *path) {
    std::string copy(path);
    const char *p = copy.c_str();
    std::string first = readIdentifier(p);
    DBG_VARIABLE *value = lookupName(first.c_str());
    requireValue(value);
    // Each turn consumes one selector and replaces value. For "p->a[2]", p is looked up,
    // dereferenced and narrowed to member a, and the next turn takes element 2 of that array.
    while (*p) {
        char delimiter = *p;
        if (delimiter == '.') {
            ++p;
            value = selectMember(value, p);
        } else if (delimiter == '-' && p[1] == '>') {
            p += 2;
            if (value->type->kind != kKindPointer)
                throw DEBUG_ERROR_EXPR_TYPE();
            value = value->type->dereference(value);
            requireValue(value);
            value = selectMember(value, p);
        } else if (delimiter == '-' || delimiter == ':') {
            // These are told apart from unknown characters: a minus without ">" and a colon report
            // an unrealised feature, anything else a bad operator.
            throw DEBUG_ERROR_UNREALISED();
        } else if (delimiter == '[') {
            ++p;
            if (value->type->kind != kKindArray)
                throw DEBUG_ERROR_EXPR_TYPE();
            skipBlanks(p);
            uint32_t index = 0;
            // Only decimal digits are taken: "12" gives 1, then 1 * 10 + 2 = 12. A sign or a name
            // as index stops here and fails the test for the closing bracket.
            while (std::isdigit(static_cast<unsigned char>(*p)))
                index = index * 10 + static_cast<uint32_t>(*p++ - '0');
            skipBlanks(p);
            if (*p != ']')
                throw DEBUG_ERROR_EXPR_EXPECTED(']');
            ++p;
            value = value->type->element(value, index, location->engine);
        } else {
            throw DEBUG_ERROR_EXPR_OPERATOR();
        }
        requireValue(value);
    }
    return value;
}

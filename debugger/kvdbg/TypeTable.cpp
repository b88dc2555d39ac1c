// The type table: building types from DWARF type entries through their qualifier and typedef
// chains, filing them by entry, and building the members of classes.
#include "debugger/kvdbg/TypeTable.h"

#include "debugger/kvdbg/DebugErrors.h"
#include "debugger/kvdbg/DwarfNames.h"
#include "debugger/kvdbg/Functions.h"
#include "debugger/kvdbg/Qualifiers.h"
#include "debugger/kvdbg/Types.h"
#include "debugger/kvdbg/Variables.h"
#include "tools/dump/dwarf/Dwarf.h"

#include <string>

using namespace dbgdw;

namespace {

// Turns DWARF type entries into type objects and keeps them in one process-wide table that owns
// them. A request goes through typeOf, which answers from the index by entry or calls build; build
// follows the qualifier and typedef chain, constructs the type and files it. Constructing a type
// can ask the table for further types, so build runs recursively, and a class is filed before its
// members to let them find it. create() must have run before a request, since table() throws while
// there is no table.
DBG_TYPE_TABLE *theTable = nullptr;

DBG_TYPE_TABLE &table() {
    if (!theTable)
        throw DEBUG_ERROR_UNREALISED();
    return *theTable;
}

Dwarf_Die *typeEntryOf(Dwarf_Die *entry) {
    return orDwarfError([&] { return ref(entry, AT_type); });
}

// A static member or member function: skipped when building the class.
bool isStatic(Dwarf_Die *child) {
    try {
        return flag(child, AT_external);
    } catch (const Dwarf_Error &) {
        throw DEBUG_ERROR_DWARF();
    }
}

} // namespace

void DBG_TYPE_TABLE::create() {
    if (!theTable)
        theTable = new DBG_TYPE_TABLE;
}

// Pointers to filed types dangle after this. A second call does nothing, since deleting null has
// no effect.
void DBG_TYPE_TABLE::destroy() {
    delete theTable;
    theTable = nullptr;
}

DBG_TYPE_TABLE *DBG_TYPE_TABLE::instance() { return theTable; }

// erase() succeeds once per type, so a type filed under several entries is still deleted once.
DBG_TYPE_TABLE::~DBG_TYPE_TABLE() {
    for (const Filed &f : entries)
        if (owned.erase(f.type))
            delete f.type;
}

// Passes ownership of the type to the table. emplace() leaves an existing index entry alone: if
// building a type leads back to its own entry before it is filed, the inner object is filed first
// and stays the one that lookups return, while the outer one is merely owned here.
void DBG_TYPE_TABLE::file(DBG_TYPE *type, Dwarf_Die *entry) {
    if (byEntry.count(entry) && byEntry[entry] == type)
        return;
    entries.push_back({type, entry});
    owned.insert(type);
    byEntry.emplace(entry, type);
}

void DBG_TYPE_TABLE::dropSince(size_t mark) {
    std::unordered_set<DBG_TYPE *> dropped;
    for (size_t i = mark; i < entries.size(); ++i)
        dropped.insert(entries[i].type);
    // The index may name a type filed before `mark` for the same entry. That one survives, so only
    // index entries that name a dropped type are removed.
    for (size_t i = mark; i < entries.size(); ++i) {
        auto it = byEntry.find(entries[i].entry);
        if (it != byEntry.end() && dropped.count(it->second))
            byEntry.erase(it);
    }
    entries.resize(mark);
    for (DBG_TYPE *type : dropped)
        if (owned.erase(type))
            delete type;
}

DBG_TYPE *DBG_TYPE_TABLE::find(Dwarf_Die *entry) {
    DBG_TYPE_TABLE &t = table();
    auto it = t.byEntry.find(entry);
    if (it == t.byEntry.end())
        throw DEBUG_NO_ENTRY();
    return it->second;
}

DBG_TYPE *DBG_TYPE_TABLE::typeOf(Dwarf_Die *entry, DBG_QUALIFIER *scope) {
    DBG_TYPE_TABLE &t = table();
    auto it = t.byEntry.find(entry);
    // A type handed out again gains a use; a new one leaves build without this extra count.
    if (it != t.byEntry.end()) {
        ++it->second->useCount;
        return it->second;
    }
    return t.build(entry, scope);
}

DBG_TYPE *DBG_TYPE_TABLE::typeOfMember(Dwarf_Die *entry, DBG_QUALIFIER *scope,
                                       DBG_TYPE_DATA *classType) {
    DBG_TYPE_TABLE &t = table();
    // A class that is not yet in the table is filed first, so that an entry naming it finds this
    // object instead of building a second one. The table owns it from then on.
    if (classType && !t.owned.count(classType))
        t.file(classType, classType->entry);
    return typeOf(entry, scope);
}

DBG_TYPE_FUNCTION *DBG_TYPE_TABLE::functionTypeOf(Dwarf_Die *entry, DBG_QUALIFIER *scope,
                                                  DBG_TYPE_DATA *classType) {
    DBG_TYPE_TABLE &t = table();
    auto it = t.byEntry.find(entry);
    // A filed function type is returned as it is, whatever classType says. Subprogram entries have
    // to come through here, because build throws for that tag.
    if (it != t.byEntry.end() && it->second->isFunction()) {
        ++it->second->useCount;
        return static_cast<DBG_TYPE_FUNCTION *>(it->second);
    }
    std::unique_ptr<DBG_TYPE_FUNCTION> made;
    if (classType)
        made = std::make_unique<DBG_TYPE_FUNCTION_CLASS>(entry, scope, classType, 0, nullptr);
    else
        made = std::make_unique<DBG_TYPE_FUNCTION_GLOBAL>(entry, scope, 0, nullptr);
    t.file(made.get(), entry);
    return made.release();
}

DBG_TYPE *DBG_TYPE_TABLE::build(Dwarf_Die *asked, DBG_QUALIFIER *scope) {
    int flags = 0;
    std::string given;
    bool named = false;
    Dwarf_Die *entry = asked;
    for (;;) {
        uint16_t tag = entry->tag();
        if (tag == TAG_const_type) {
            flags |= kConst;
        } else if (tag == TAG_volatile_type) {
            flags |= kVolatile;
        } else if (tag == TAG_typedef) {
            flags |= kTypedefName;
            // Only the first typedef names the type, with the qualifiers met before it. For const
            // over typedef T over volatile int the name is "const T", while the flags hold const,
            // volatile and typedef.
            if (!named) {
                const char *own = nameOrNull(entry);
                given = std::string(flags & kConst ? "const " : "") +
                        (flags & kVolatile ? "volatile " : "") + (own ? own : "");
                named = true;
            }
        } else {
            break;
        }
        entry = typeEntryOf(entry);
        // A chain that comes back to a known type still builds its own variant.
    }
    const char *name = named ? given.c_str() : nullptr;
    std::unique_ptr<DBG_TYPE> made;
    uint16_t tag = entry->tag();
    switch (tag) {
    case TAG_base_type: {
        // A base type without an encoding stands for void.
        if (!entry->hasattr(AT_encoding)) {
            made = std::make_unique<DBG_TYPE_DATA_SCALAR_VOID>(entry, flags, name);
            break;
        }
        uint32_t encoding;
        try {
            encoding = udata(entry, AT_encoding);
        } catch (const Dwarf_Error &) {
            throw DEBUG_ERROR_DWARF_ERROR();
        }
        // Code 3 is sent to the float class like code 4, but its constructor accepts only 4, so 3
        // ends in a type error there.
        if (encoding == 1)
            made = std::make_unique<DBG_TYPE_DATA_SCALAR_POINTER>(entry, flags, name, scope);
        else if (encoding == 3 || encoding == 4)
            made = std::make_unique<DBG_TYPE_DATA_SCALAR_FLOATPOINT>(entry, flags, name);
        else if (encoding == 2 || (encoding >= 5 && encoding <= 8))
            made = std::make_unique<DBG_TYPE_DATA_SCALAR_INTEGRAL>(entry, flags, name);
        else
            throw DEBUG_ERROR_DWARF_UNKNOWN();
        break;
    }
    case TAG_pointer_type:
    case TAG_reference_type:
        made = std::make_unique<DBG_TYPE_DATA_SCALAR_POINTER>(entry, flags, name, scope);
        break;
    case TAG_ptr_to_member_type:
        made = std::make_unique<DBG_TYPE_DATA_SCALAR_PTR_TO_MEMBER>(entry, flags, name, scope);
        break;
    case TAG_array_type:
        made = std::make_unique<DBG_TYPE_DATA_ARRAY>(entry, flags, name, scope);
        break;
    case TAG_enumeration_type:
        made = std::make_unique<DBG_TYPE_DATA_SCALAR_INTEGRAL_ENUM>(entry, flags, name);
        break;
    case TAG_class_type:
    case TAG_structure_type:
    case TAG_union_type: {
        if (!scope)
            throw DEBUG_ERROR_UNREALISED();
        std::unique_ptr<DBG_TYPE_DATA_OBJECT> object;
        if (tag == TAG_class_type)
            object = std::make_unique<DBG_TYPE_DATA_OBJECT_CLASS>(entry, flags, name, scope);
        else if (tag == TAG_structure_type)
            object = std::make_unique<DBG_TYPE_DATA_OBJECT_STRUCT>(entry, flags, name, scope);
        else
            object = std::make_unique<DBG_TYPE_DATA_OBJECT_UNION>(entry, flags, name, scope);
        // Filed before its members, so that a member referring to the class finds it. A
        // failure drops the class with every type built since, which may point at it.
        size_t mark = entries.size();
        // Filed under the entry asked for, which for a const class is the qualifier's entry. The
        // members are read from `entry`, the end of the chain, where the children are.
        file(object.get(), asked);
        DBG_TYPE_DATA_OBJECT *built = object.release();
        try {
            buildMembers(built, entry, scope);
        } catch (...) {
            // A class that fails inside another has already dropped its own types when the outer
            // one catches the error. The outer mark is lower, so the rest goes then.
            dropSince(mark);
            throw;
        }
        return built;
    }
    case TAG_subroutine_type:
        if (!scope)
            throw DEBUG_ERROR_UNREALISED();
        made = std::make_unique<DBG_TYPE_FUNCTION_GLOBAL>(entry, scope, flags, name);
        break;
    case TAG_subprogram:
        throw DEBUG_ERROR_UNREALISED();
    default:
        throw DEBUG_ERROR_DWARF_UNKNOWN();
    }
    file(made.get(), asked);
    return made.release();
}

void DBG_TYPE_TABLE::buildMembers(DBG_TYPE_DATA *classType, Dwarf_Die *entry,
                                  DBG_QUALIFIER *scope) {
    auto *object = static_cast<DBG_TYPE_DATA_OBJECT *>(classType);
    for (Dwarf_Die *child = entry->child; child; child = child->sibling) {
        switch (child->tag()) {
        case TAG_member: {
            if (isStatic(child))
                break;
            object->members.push_back(new DBG_VARIABLE_MEMBER(child, object, scope));
            break;
        }
        case TAG_inheritance: {
            Dwarf_Die *baseEntry = typeEntryOf(child);
            DBG_TYPE *base = DBG_TYPE_TABLE::typeOf(baseEntry, scope);
            if (base->isFunction() || !static_cast<DBG_TYPE_DATA *>(base)->isObject())
                throw DEBUG_ERROR_TYPE();
            uint32_t virtuality = 0;
            Dwarf_Locdesc_Tab *offset;
            try {
                if (child->hasattr(AT_virtuality))
                    virtuality = udata(child, AT_virtuality);
                offset = child->attr(AT_data_member_location)->form_loc();
            } catch (const Dwarf_No_Entry &) {
                throw DEBUG_ERROR_DWARF_ERROR();
            } catch (const Dwarf_Error &) {
                throw DEBUG_ERROR_DWARF_ERROR();
            }
            // 0 is an ordinary base and 1 a virtual one; 2, pure virtual, makes no sense for a
            // base. The offset is not in `bases` yet, so nothing else would delete it.
            if (virtuality > 1) {
                delete offset;
                if (virtuality == 2)
                    throw DEBUG_ERROR_DWARF_ERROR();
                throw DEBUG_ERROR_DWARF_UNKNOWN();
            }
            object->bases.push_back(
                {static_cast<DBG_TYPE_DATA_OBJECT *>(base), offset, static_cast<int>(virtuality)});
            break;
        }
        case TAG_subprogram: {
            if (isStatic(child))
                break;
            auto function = std::make_unique<DBG_FUNCTION_CLASS>(child, object, scope);
            object->functions->link(function.release());
            break;
        }
        // A class with template parameters among its children fails as a whole: the error reaches
        // build, which drops the class.
        case TAG_template_type_param:
        case TAG_template_value_param:
            throw DEBUG_ERROR_UNREALISED();
        default:
            break;
        }
    }
}

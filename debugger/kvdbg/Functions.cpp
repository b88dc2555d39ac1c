// The functions: their types, code addresses, frame information, parameters and signatures.
#include "debugger/kvdbg/Functions.h"

#include "debugger/kvdbg/DebugErrors.h"
#include "debugger/kvdbg/DwarfNames.h"
#include "debugger/kvdbg/LocExpr.h"
#include "debugger/kvdbg/Location.h"
#include "debugger/kvdbg/ScopeTree.h"
#include "debugger/kvdbg/TypeTable.h"
#include "debugger/kvdbg/Types.h"
#include "debugger/kvdbg/Variables.h"
#include "tools/dump/dwarf/Dwarf.h"

#include <string>

using namespace dbgdw;

// Wraps one subprogram entry of the debugging information and answers questions about it for a
// given call frame. Whatever concerns the function's code goes through the defining entry: a
// declaration has none until setDefinition supplies it, and requireDefinition throws until then.
// Frame base and return address are location descriptions that DBG_LOCEXPR runs against the frame.
// Signatures print the parameters that buildParameters last built, so it must run first for a
// frame's values to appear. The global and class variants differ in how they find type, name and
// code address.
DBG_FUNCTION::DBG_FUNCTION(Dwarf_Die *entry) : entry(entry) {
    bool declaration;
    try {
        declaration = flag(entry, AT_declaration);
    } catch (const Dwarf_Error &) {
        throw DEBUG_ERROR_DWARF_ERROR();
    }
    definition = declaration ? nullptr : entry;
}

DBG_FUNCTION::~DBG_FUNCTION() = default;

Dwarf_Die *DBG_FUNCTION::requireDefinition() const {
    if (!definition)
        throw DEBUG_ERROR_UNDEFINED();
    return definition;
}

// Accepts one defining entry only. If the first entry was already a definition, or one was
// supplied before, this throws and keeps what it had.
void DBG_FUNCTION::setDefinition(Dwarf_Die *definingEntry) {
    if (definition)
        throw DEBUG_ERROR_UNREALISED();
    definition = definingEntry;
}

// A missing attribute counts as a normal call, as does the value 1. An attribute that cannot be
// read gives 0 instead of an exception.
int DBG_FUNCTION::hasNormalCall() {
    try {
        if (!entry->hasattr(AT_calling_convention))
            return 1;
        return udata(entry, AT_calling_convention) == 1;
    } catch (const Dwarf_Error &) {
        return 0;
    } catch (const Dwarf_No_Entry &) {
        return 0;
    }
}

// The description returned is the caller's to free; frameBase and returnAddress hold it in a
// unique_ptr, so it goes even when the evaluation throws. A missing attribute gives
// DEBUG_NO_ENTRY, distinct from the DEBUG_ERROR for unreadable data.
Dwarf_Locdesc_Tab *DBG_FUNCTION::locationOf(uint16_t attribute) const {
    Dwarf_Die *d = requireDefinition();
    try {
        return d->attr(attribute)->form_loc();
    } catch (const Dwarf_No_Entry &) {
        throw DEBUG_NO_ENTRY();
    } catch (const Dwarf_Error &) {
        throw DEBUG_ERROR();
    }
}

// Runs in address mode, so a description that names a register instead of a memory address throws.
uint32_t DBG_FUNCTION::frameBase(DBG_LOCATION *location) {
    std::unique_ptr<Dwarf_Locdesc_Tab> description(locationOf(AT_frame_base));
    return DBG_LOCEXPR::address(description.get(), location);
}

// Fetches the word stored at the described place, register or memory, whereas frameBase wants the
// address itself.
uint32_t DBG_FUNCTION::returnAddress(DBG_LOCATION *location) {
    std::unique_ptr<Dwarf_Locdesc_Tab> description(locationOf(AT_return_addr));
    uint32_t word = 0;
    DBG_LOCEXPR::read(&word, 1, description.get(), location);
    return word;
}

// Rebuilds the list for one frame. The old variables are destroyed first, so pointers to them die
// here, and a parameter that throws leaves only those before it in the list.
void DBG_FUNCTION::buildParameters(DBG_LOCATION *location) {
    Dwarf_Die *d = requireDefinition();
    parameters.clear();
    uint32_t low = orDwarfError([&] { return d->lowpc(); });
    uint32_t high = orDwarfError([&] { return d->highpc(); });
    // The order of the child entries becomes the order of the parameters in the signature.
    for (Dwarf_Die *child = d->child; child; child = child->sibling) {
        if (child->tag() != TAG_formal_parameter)
            continue;
        parameters.push_back(orDwarfError([&] {
            return std::make_unique<DBG_VARIABLE_LOCAL>(child, location, low, high,
                                                        location->scope.functionScope);
        }));
    }
}

char *DBG_FUNCTION::signature() { return signatureNamed(name ? name : ""); }

// For a function add returning int, with two int parameters whose values format as 1 and 2, the
// text is "int add( int a = 1, int b = 2 )". A return type that is missing or has no name shows as
// void.
char *DBG_FUNCTION::signatureNamed(const std::string &shownName) {
    requireDefinition();
    std::string text =
        type && type->returnType && type->returnType->name() ? type->returnType->name() : "void";
    text += " ";
    text += shownName;
    text += "( ";
    bool first = true;
    for (const auto &parameter : parameters) {
        if (!first)
            text += ", ";
        first = false;
        text += parameter->type->name() ? parameter->type->name() : "";
        text += " ";
        if (parameter->name)
            text += parameter->name;
        // A parameter that is not defined in this frame shows its type and name alone.
        if (parameter->isDefined()) {
            std::unique_ptr<char[]> value(parameter->formatValue(0));
            text += " = ";
            text += value.get();
        }
    }
    if (parameters.empty())
        text += " void";
    text += " )";
    return newText(text.c_str());
}

DBG_FUNCTION_GLOBAL::DBG_FUNCTION_GLOBAL(Dwarf_Die *entry, DBG_QUALIFIER *scope)
    : DBG_FUNCTION(entry) {
    type = DBG_TYPE_TABLE::functionTypeOf(entry, scope, nullptr);
    name = entry->name();
}

uint32_t DBG_FUNCTION_GLOBAL::codeAddress() {
    try {
        return requireDefinition()->lowpc();
    } catch (const Dwarf_No_Entry &) {
        throw DEBUG_ERROR();
    } catch (const Dwarf_Error &) {
        throw DEBUG_ERROR();
    }
}

DBG_FUNCTION_CLASS::DBG_FUNCTION_CLASS(Dwarf_Die *entry, DBG_TYPE_DATA *classType,
                                       DBG_QUALIFIER *scope)
    : DBG_FUNCTION(entry), classType(classType) {
    // The object stands for the member as its class declares it; an entry that refers back to such
    // a declaration is refused.
    if (entry->hasattr(AT_specification))
        throw DEBUG_ERROR_UNREALISED();
    type = DBG_TYPE_TABLE::functionTypeOf(entry, scope, classType);
    name = nameOrNull(entry);
    uint32_t virtuality = 0;
    try {
        if (entry->hasattr(AT_virtuality))
            virtuality = udata(entry, AT_virtuality);
    } catch (const Dwarf_Error &) {
        throw DEBUG_ERROR_DWARF_ERROR();
    }
    // 0 means not virtual, 1 virtual and 2 pure; a larger value is rejected before the flags are
    // set from it.
    if (virtuality > 2)
        throw DEBUG_ERROR_DWARF_UNKNOWN();
    isVirtual = virtuality != 0;
    isPure = virtuality == 2;
    // For plain and pure functions vtableElement stays null, which the destructor's delete
    // accepts.
    if (virtuality == 1) {
        vtableElement =
            orDwarfError([&] { return entry->attr(AT_vtable_elem_location)->form_loc(); });
    }
}

DBG_FUNCTION_CLASS::~DBG_FUNCTION_CLASS() { delete vtableElement; }

// A member function shows its class, so that members of the same name in different classes
// (and the instances of one class template) tell apart on the call stack.
char *DBG_FUNCTION_CLASS::signature() {
    std::string shown = classType && classType->name() ? classType->name() : "";
    if (!shown.empty())
        shown += "::";
    return signatureNamed(shown + (name ? name : ""));
}

// The pure test comes first because a pure function has isVirtual set too and would otherwise get
// the virtual functions' error.
uint32_t DBG_FUNCTION_CLASS::codeAddress() {
    if (isPure)
        throw DEBUG_ERROR_PURE_FUNCTION();
    if (isVirtual)
        throw DEBUG_ERROR_UNREALISED();
    return orDwarfError([&] { return requireDefinition()->lowpc(); });
}

// The variables: construction from debug entries, definedness, reading, writing and address
// of each kind, and the member, element and pointed-to variables made from others.
#include "debugger/kvdbg/Variables.h"

#include "debugger/kvdbg/DebugErrors.h"
#include "debugger/kvdbg/DwarfNames.h"
#include "debugger/kvdbg/Engine.h"
#include "debugger/kvdbg/LocExpr.h"
#include "debugger/kvdbg/Location.h"
#include "debugger/kvdbg/ScopeTree.h"
#include "debugger/kvdbg/TypeTable.h"
#include "debugger/kvdbg/Types.h"
#include "tools/dump/dwarf/Dwarf.h"

#include <string>

using namespace dbgdw;

namespace {

DBG_TYPE_DATA *valueType(DBG_TYPE *type) {
    if (!type)
        throw DEBUG_ERROR_NULLPARAMETER();
    if (type->isFunction())
        throw DEBUG_ERROR_UNREALISED();
    return static_cast<DBG_TYPE_DATA *>(type);
}

DBG_UNICHIP *chipOf(DBG_ENGINE *engine) {
    if (!engine || !engine->chip)
        throw DEBUG_NO_ENTRY();
    return engine->chip;
}

} // namespace

uint32_t DBG_VARIABLE::sizeInWords() const { return type->sizeInWords(); }

char *DBG_VARIABLE::formatValue(int shortForm) {
    if (type->kind == kKindArray || type->isObject())
        return type->format(nullptr, shortForm);
    std::unique_ptr<uint32_t[]> words(readValue());
    return type->format(words.get(), shortForm);
}

// ---------------------------------------------------------------------------------------------
// From debug entries

DBG_VARIABLE_DWARF::DBG_VARIABLE_DWARF(Dwarf_Die *entry, DBG_LOCATION *context)
    : DBG_VARIABLE(nullptr, nullptr, context), entry(entry) {
    if (!entry)
        throw DEBUG_ERROR_UNREALISED();
    name = nameOrNull(entry);
}

DBG_VARIABLE_DWARF::~DBG_VARIABLE_DWARF() { delete locationDescription; }

void DBG_VARIABLE_DWARF::readTypeAndLocation(DBG_QUALIFIER *scope, uint16_t attribute,
                                             Dwarf_Die *typed) {
    Dwarf_Die *typeEntry = orDwarfError([&] { return ref(typed ? typed : entry, AT_type); });
    type = valueType(DBG_TYPE_TABLE::typeOf(typeEntry, scope));
    try {
        if (entry->hasattr(attribute))
            locationDescription = entry->attr(attribute)->form_loc();
    } catch (const Dwarf_Error &) {
        throw DEBUG_ERROR_DWARF_ERROR();
    }
}

void DBG_VARIABLE_DWARF::requireDefined() {
    if (!isDefined())
        throw DEBUG_ERROR_UNDEFINED();
}

uint32_t *DBG_VARIABLE_DWARF::readValue() {
    requireDefined();
    uint32_t n = sizeInWords();
    std::unique_ptr<uint32_t[]> words(new uint32_t[n ? n : 1]());
    if (!locationDescription)
        throw DEBUG_ERROR();
    DBG_LOCEXPR::read(words.get(), n, locationDescription, context());
    return words.release();
}

void DBG_VARIABLE_DWARF::writeValue(const uint32_t *words) {
    requireDefined();
    if (!locationDescription)
        throw DEBUG_ERROR();
    DBG_LOCEXPR::write(words, sizeInWords(), locationDescription, context());
}

uint32_t DBG_VARIABLE_DWARF::address() {
    requireDefined();
    if (!locationDescription)
        throw DEBUG_ERROR();
    return DBG_LOCEXPR::address(locationDescription, context());
}

DBG_VARIABLE_GLOBAL::DBG_VARIABLE_GLOBAL(Dwarf_Die *entry, DBG_ENGINE *engine, DBG_QUALIFIER *scope)
    : DBG_VARIABLE_DWARF(entry, nullptr), engine(engine) {
    // The definition of a static data member names its declaration in the class, which holds
    // the name and the type it does not repeat.
    Dwarf_Die *declaration = nullptr;
    try {
        if (flag(entry, AT_declaration) || entry->hasattr(AT_const_value))
            throw DEBUG_ERROR_UNREALISED();
    } catch (const Dwarf_Error &) {
        throw DEBUG_ERROR_DWARF_ERROR();
    }
    if (entry->hasattr(AT_specification))
        declaration = orDwarfError([&] { return ref(entry, AT_specification); });
    if (declaration && !name)
        name = nameOrNull(declaration);
    readTypeAndLocation(scope, AT_location,
                        declaration && !entry->hasattr(AT_type) ? declaration : nullptr);
}

DBG_LOCATION *DBG_VARIABLE_GLOBAL::context() { return engine->currentLocation; }

DBG_VARIABLE_LOCAL::DBG_VARIABLE_LOCAL(Dwarf_Die *entry, DBG_LOCATION *context, uint32_t low,
                                       uint32_t high, DBG_QUALIFIER *scope)
    : DBG_VARIABLE_DWARF(entry, context), low(low), high(high) {
    try {
        if (entry->hasattr(AT_specification))
            throw DEBUG_ERROR_UNREALISED();
        if (entry->hasattr(AT_const_value) || flag(entry, AT_external))
            throw DEBUG_ERROR();
        if (entry->hasattr(AT_start_scope))
            this->low += udata(entry, AT_start_scope);
    } catch (const Dwarf_Error &) {
        throw DEBUG_ERROR_DWARF_ERROR();
    }
    readTypeAndLocation(scope, AT_location);
}

int DBG_VARIABLE_LOCAL::isDefined() {
    DBG_LOCATION *at = context();
    return locationDescription && at && low <= at->pc && at->pc < high;
}

// ---------------------------------------------------------------------------------------------
// Data members

DBG_VARIABLE_MEMBER::DBG_VARIABLE_MEMBER(Dwarf_Die *entry, DBG_TYPE_DATA_OBJECT *classType,
                                         DBG_QUALIFIER *scope)
    : DBG_VARIABLE_DWARF(entry, nullptr), classType(classType), scope(scope) {
    Dwarf_Die *typeEntry = orDwarfError([&] { return ref(entry, AT_type); });
    type = valueType(DBG_TYPE_TABLE::typeOfMember(typeEntry, scope, classType));
    try {
        if (entry->hasattr(AT_data_member_location))
            locationDescription = entry->attr(AT_data_member_location)->form_loc();
    } catch (const Dwarf_Error &) {
        throw DEBUG_ERROR_DWARF_ERROR();
    }
    if (entry->hasattr(AT_bit_size) && entry->hasattr(AT_bit_offset) &&
        entry->hasattr(AT_byte_size)) {
        try {
            bitSize = entry->bitsize();
            bitOffset = entry->bitoffset();
            byteSize = entry->bytesize();
        } catch (const Dwarf_Error &) {
            throw DEBUG_ERROR();
        }
    }
}

int DBG_VARIABLE_MEMBER::isDefined() { return parent ? parent->isDefined() : 0; }

// A DWARF 2 bit offset counts from the most significant bit of the member's storage unit.
uint32_t DBG_VARIABLE_MEMBER::fieldShift() const { return 8 * byteSize - bitOffset - bitSize; }

uint32_t DBG_VARIABLE_MEMBER::fieldMask() const {
    uint32_t low = bitSize >= 32 ? 0xFFFFFFFFu : (1u << bitSize) - 1;
    return low << fieldShift();
}

uint32_t *DBG_VARIABLE_MEMBER::readValue() {
    requireDefined();
    if (!locationDescription)
        throw DEBUG_ERROR();
    uint32_t n = sizeInWords();
    std::unique_ptr<uint32_t[]> words(new uint32_t[n ? n : 1]());
    DBG_LOCEXPR::readAt(words.get(), n, locationDescription, context(), parent->address());
    if (isBitField()) {
        // Only the field's bits, moved down and sign-extended for a signed type.
        if (byteSize != 4 || bitSize > 32 || bitOffset + bitSize > 32)
            throw DEBUG_ERROR_UNREALISED();
        uint32_t v = (words[0] & fieldMask()) >> fieldShift();
        if ((type->flags & kSigned) && bitSize < 32 && (v >> (bitSize - 1)) & 1)
            v |= ~((1u << bitSize) - 1);
        words[0] = v;
    }
    return words.release();
}

void DBG_VARIABLE_MEMBER::writeValue(const uint32_t *words) {
    requireDefined();
    if (!locationDescription)
        throw DEBUG_ERROR();
    uint32_t base = parent->address();
    if (!isBitField()) {
        DBG_LOCEXPR::writeAt(words, sizeInWords(), locationDescription, context(), base);
        return;
    }
    // Read, change the field's bits only, write back: the neighbours keep their values.
    if (byteSize != 4 || bitSize > 32 || bitOffset + bitSize > 32 || sizeInWords() != 1)
        throw DEBUG_ERROR_UNREALISED();
    uint32_t word = 0;
    DBG_LOCEXPR::readAt(&word, 1, locationDescription, context(), base);
    word = (word & ~fieldMask()) | ((words[0] << fieldShift()) & fieldMask());
    DBG_LOCEXPR::writeAt(&word, 1, locationDescription, context(), base);
}

uint32_t DBG_VARIABLE_MEMBER::address() {
    requireDefined();
    if (!locationDescription)
        throw DEBUG_ERROR();
    return DBG_LOCEXPR::addressAt(locationDescription, context(), parent->address());
}

DBG_VARIABLE_MEMBER *DBG_VARIABLE_MEMBER::makeVariable(DBG_VARIABLE *owner) {
    if (!owner)
        throw DEBUG_ERROR_NULLPARAMETER();
    DBG_LOCATION *at = owner->context();
    if (!at)
        throw DEBUG_ERROR_UNDEFINED();
    auto made = std::make_unique<DBG_VARIABLE_MEMBER>(entry, classType, scope);
    made->parent = owner;
    made->contextField = at;
    return static_cast<DBG_VARIABLE_MEMBER *>(at->scope.addTemporary(made.release()));
}

// ---------------------------------------------------------------------------------------------
// Elements, objects at an address and constants

DBG_VARIABLE_ELEM::DBG_VARIABLE_ELEM(uint32_t index, DBG_TYPE_DATA_ARRAY *array,
                                     DBG_VARIABLE *parent, DBG_ENGINE *engine)
    : DBG_VARIABLE(nullptr, nullptr, nullptr), array(array), index(index), parent(parent),
      engine(engine) {
    if (!array || !parent || !engine)
        throw DEBUG_ERROR_NULLPARAMETER();
    if (array->hasCount && index >= array->count)
        throw DEBUG_ERROR_EXPR_RANGE();
    // Rows of unknown size cannot be placed.
    const DBG_TYPE_DATA *element = array->elementType;
    if (element && element->kind == kKindArray &&
        !static_cast<const DBG_TYPE_DATA_ARRAY *>(element)->hasCount)
        throw DEBUG_ERROR_UNREALISED();
    type = valueType(array->elementType);
    wordOffset = index * type->sizeInWords();
    std::string text =
        std::string(parent->name ? parent->name : "") + "[" + std::to_string(index) + "]";
    ownName.reset(newText(text.c_str()));
    name = ownName.get();
}

int DBG_VARIABLE_ELEM::isDefined() { return parent->isDefined(); }

DBG_LOCATION *DBG_VARIABLE_ELEM::context() { return parent->context(); }

uint32_t DBG_VARIABLE_ELEM::address() {
    if (!isDefined())
        throw DEBUG_ERROR_UNDEFINED();
    return parent->address() + wordOffset;
}

uint32_t *DBG_VARIABLE_ELEM::readValue() {
    uint32_t at = address();
    uint32_t n = sizeInWords();
    std::unique_ptr<uint32_t[]> words(new uint32_t[n ? n : 1]());
    chipOf(engine)->readBlock(words.get(), at, n);
    return words.release();
}

void DBG_VARIABLE_ELEM::writeValue(const uint32_t *words) {
    uint32_t at = address();
    chipOf(engine)->writeBlock(words, at, sizeInWords());
}

DBG_VARIABLE_ADDRESS::DBG_VARIABLE_ADDRESS(uint32_t address, DBG_TYPE_DATA *type,
                                           DBG_LOCATION *context)
    : DBG_VARIABLE(valueType(type), nullptr, context), at(address) {
    if (!context)
        throw DEBUG_ERROR_NULLPARAMETER();
}

uint32_t *DBG_VARIABLE_ADDRESS::readValue() {
    uint32_t n = sizeInWords();
    std::unique_ptr<uint32_t[]> words(new uint32_t[n ? n : 1]());
    chipOf(contextField->engine)->readBlock(words.get(), at, n);
    return words.release();
}

void DBG_VARIABLE_ADDRESS::writeValue(const uint32_t *words) {
    chipOf(contextField->engine)->writeBlock(words, at, sizeInWords());
}

DBG_VARIABLE_CONST::DBG_VARIABLE_CONST(uint32_t *buffer, DBG_TYPE_DATA *type, DBG_LOCATION *context)
    : DBG_VARIABLE(nullptr, nullptr, context), value(buffer) {
    if (!type || !context || !buffer) {
        value.release();
        throw DEBUG_ERROR_NULLPARAMETER();
    }
    this->type = valueType(type);
}

uint32_t *DBG_VARIABLE_CONST::readValue() {
    uint32_t n = sizeInWords();
    uint32_t *copy = new uint32_t[n ? n : 1]();
    for (uint32_t i = 0; i < n; ++i)
        copy[i] = value[i];
    return copy;
}

void DBG_VARIABLE_CONST::writeValue(const uint32_t *words) {
    for (uint32_t i = 0; i < sizeInWords(); ++i)
        value[i] = words[i];
}

uint32_t DBG_VARIABLE_CONST::address() { throw DEBUG_ERROR_ADDRESS(); }

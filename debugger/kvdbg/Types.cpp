// The data types: construction from their DWARF entries, value formatting, parsing and
// assignment; and the function types.
#include "debugger/kvdbg/Types.h"

#include "debugger/kvdbg/DebugErrors.h"
#include "debugger/kvdbg/DwarfNames.h"
#include "debugger/kvdbg/Functions.h"
#include "debugger/kvdbg/Location.h"
#include "debugger/kvdbg/Qualifiers.h"
#include "debugger/kvdbg/ScopeTree.h"
#include "debugger/kvdbg/TypeTable.h"
#include "debugger/kvdbg/Variables.h"
#include "debugger/kvdbg/WideInteger.h"
#include "tools/dump/dwarf/Dwarf.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace dbgdw;

// Constructs the debugger's types from DWARF entries and converts target values to text and back.
// A constructor checks the entry's tag, reads size and flags, composes a name where needed and
// asks DBG_TYPE_TABLE for the types it refers to, which may build further types. Values travel as
// arrays of 32-bit words: a variable's readValue() supplies them, format() turns them into text,
// and parse() fills them for writeValue(). Text handed out by format() and declaratorText() comes
// from newText(), is allocated with new[] and belongs to the caller.
char *newText(const char *text) {
    size_t n = std::strlen(text);
    char *copy = new char[n + 1];
    std::memcpy(copy, text, n + 1);
    return copy;
}

uint32_t DBG_FUNCTION_KEY::operator()(const DBG_FUNCTION_CLASS &function) const {
    return dbgNameHash(function.name ? function.name : "");
}

namespace {

// Gives no 0x prefix, so that two padded words can be joined into one 64-bit number: 0x1f is
// "0000001f" padded and "1f" unpadded.
std::string hex(uint32_t value, bool padded) {
    char text[16];
    std::snprintf(text, sizeof text, padded ? "%08x" : "%x", value);
    return text;
}

// A type table lookup that turns reader faults into debugger errors.
DBG_TYPE *typeAt(Dwarf_Die *entry, uint16_t at, DBG_QUALIFIER *scope) {
    // The target may not exist yet; typeOf then builds it, with whatever it refers to, before the
    // calling constructor goes on.
    Dwarf_Die *target = orDwarfError([&] { return ref(entry, at); });
    return DBG_TYPE_TABLE::typeOf(target, scope);
}

// The check must come before the cast, because function types do not derive from DBG_TYPE_DATA.
DBG_TYPE_DATA *dataType(DBG_TYPE *type) {
    if (!type || type->isFunction())
        throw DEBUG_ERROR_DWARF_ERROR();
    return static_cast<DBG_TYPE_DATA *>(type);
}

uint32_t encodingOf(Dwarf_Die *entry) {
    return orDwarfError([&] { return udata(entry, AT_encoding); });
}

void checkTag(Dwarf_Die *entry, std::initializer_list<uint16_t> tags) {
    if (!entry)
        throw DEBUG_ERROR();
    for (uint16_t tag : tags)
        if (entry->tag() == tag)
            return;
    throw DEBUG_ERROR_TYPE();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// DBG_TYPE_DATA

DBG_TYPE_DATA::DBG_TYPE_DATA(int kind, Dwarf_Die *entry, int flags, const char *givenName)
    : DBG_TYPE(kind, entry), flags(flags) {
    // A typedef's name is taken as given, because the type table has already put the qualifiers in
    // front of it. Constructors of derived types that compose a name test the same flag and leave
    // this one alone.
    if (flags & kTypedefName) {
        nameText.reset(newText(givenName ? givenName : ""));
        return;
    }
    if (givenName)
        throw DEBUG_ERROR_UNREALISED();
    if (!entry)
        return;
    // Pointers, arrays and pointers to members, which usually have no name of their own, replace
    // this placeholder with a composed one.
    if (!entry->hasattr(AT_name)) {
        nameText.reset(newText("__unnamed__"));
        return;
    }
    const char *own = nameOrNull(entry);
    // The name stays null here, so users of name() must expect null.
    if (!own)
        return;
    // Qualifiers go in front of a type's own name, as in "const volatile int"; composed names get
    // them at the end through appendQualifiers(), as in "int * const".
    std::string text;
    if (flags & kConst)
        text += "const ";
    if (flags & kVolatile)
        text += "volatile ";
    nameText.reset(newText((text + own).c_str()));
}

// Sizes must be whole 32-bit words, since values are read and written as words: 8 passes, 6 is an
// error. An absent size that is not required leaves byteSize unchanged.
void DBG_TYPE_DATA::readByteSize(bool required) {
    if (!entry->hasattr(AT_byte_size)) {
        if (required)
            throw DEBUG_ERROR_DWARF_ERROR();
        return;
    }
    try {
        byteSize = entry->bytesize();
    } catch (const Dwarf_Error &) {
        throw DEBUG_ERROR_DWARF_ERROR();
    }
    if (byteSize % 4)
        throw DEBUG_ERROR_DWARF();
}

void DBG_TYPE_DATA::appendQualifiers(std::string &text) const {
    if (flags & kConst)
        text += " const";
    if (flags & kVolatile)
        text += " volatile";
}

// Returns false without writing anything when the types or their word counts differ, so that a
// caller can raise its own error.
bool DBG_TYPE_DATA::copySameType(DBG_VARIABLE *destination, DBG_VARIABLE *source) const {
    if (!source->type || !destination->type->equals(source->type) ||
        source->type->sizeInWords() != destination->type->sizeInWords())
        return false;
    std::unique_ptr<uint32_t[]> words(source->readValue());
    destination->writeValue(words.get());
    return true;
}

void DBG_TYPE_DATA::assign(DBG_VARIABLE *destination, DBG_VARIABLE *source) const {
    if (copySameType(destination, source))
        return;
    throw DEBUG_ERROR_EXPR_ASSIGN();
}

DBG_VARIABLE *DBG_TYPE_DATA::applyOperator(int, DBG_VARIABLE *, DBG_VARIABLE *) const {
    throw DEBUG_ERROR_UNREALISED();
}

int DBG_TYPE_DATA::canParse(const char *) const { return 1; }

void DBG_TYPE_DATA::parse(uint32_t *, const char *) const { throw DEBUG_ERROR(); }

// Makes a variable of the pointer's target type at the address in the pointer's single word. An
// address built from a base type has no target, and a function is no data, so both are refused.
DBG_VARIABLE *DBG_TYPE_DATA::dereference(DBG_VARIABLE *pointer) const {
    if (!pointer)
        throw DEBUG_ERROR_NULLPARAMETER();
    if (!pointer->type || pointer->type->kind != kKindPointer)
        throw DEBUG_ERROR_TYPE();
    auto *type = static_cast<DBG_TYPE_DATA_SCALAR_POINTER *>(pointer->type);
    if (!type->target || type->target->isFunction())
        throw DEBUG_ERROR_EXPR_TYPE();
    if (type->sizeInWords() != 1)
        throw DEBUG_ERROR_TYPE();
    std::unique_ptr<uint32_t[]> words(pointer->readValue());
    DBG_LOCATION *context = pointer->context();
    auto *object =
        new DBG_VARIABLE_ADDRESS(words[0], static_cast<DBG_TYPE_DATA *>(type->target), context);
    // The temporary is kept by the scope of the context, so without a context the object is
    // deleted before the error.
    if (!context) {
        delete object;
        throw DEBUG_ERROR_NULLPARAMETER();
    }
    return context->scope.addTemporary(object);
}

// Each call makes a new variable, also for an index asked for before. The array type owns it and
// deletes it in its own destructor, so the caller must not.
DBG_VARIABLE *DBG_TYPE_DATA::element(DBG_VARIABLE *array, uint32_t index, DBG_ENGINE *engine) {
    if (!array || array->type != this || kind != kKindArray)
        throw DEBUG_ERROR();
    auto *self = static_cast<DBG_TYPE_DATA_ARRAY *>(this);
    auto *made = new DBG_VARIABLE_ELEM(index, self, array, engine);
    self->elements.push_back(made);
    return made;
}

// ---------------------------------------------------------------------------------------------
// Integral and enumeration

DBG_TYPE_DATA_SCALAR_INTEGRAL::DBG_TYPE_DATA_SCALAR_INTEGRAL(Dwarf_Die *entry, int flags,
                                                             const char *givenName)
    : DBG_TYPE_DATA_SCALAR(kKindIntegral, entry, flags, givenName) {
    if (!entry)
        throw DEBUG_ERROR();
    // An enumeration entry is not asked for an encoding and counts as unsigned. The member is
    // written through this->, because the parameter `flags` hides it.
    if (entry->tag() == TAG_enumeration_type) {
        this->flags &= ~kSigned;
    } else {
        checkTag(entry, {TAG_base_type});
        uint32_t encoding = encodingOf(entry);
        if (encoding < 1 || encoding > 8)
            throw DEBUG_ERROR_DWARF_UNKNOWN();
        // Address and float codes are valid DWARF but belong to other classes, so they give a type
        // error, while a code outside 1 to 8 is unknown.
        switch (encoding) {
        case 1:
        case 3:
        case 4:
            throw DEBUG_ERROR_TYPE();
        case 2:
            this->flags |= kBoolean;
            break;
        case 5:
            this->flags |= kSigned;
            break;
        case 6:
            this->flags |= kSigned | kCharacter;
            break;
        case 7:
            this->flags &= ~kSigned;
            break;
        case 8:
            this->flags = (this->flags & ~kSigned) | kCharacter;
            break;
        }
    }
    readByteSize(true);
    if (entry->hasattr(AT_bit_size) && entry->hasattr(AT_bit_offset)) {
        try {
            bitSize = entry->bitsize();
            bitOffset = entry->bitoffset();
        } catch (const Dwarf_Error &) {
            throw DEBUG_ERROR_DWARF_ERROR();
        }
    }
}

// Extracts a bit field whose offset counts from the most significant bit. With byteSize 4, bitSize
// 3 and bitOffset 5, the word 0x02000000 becomes 0x40000000 after the left shift and 2 after the
// right shift by 29. The vacated bits are filled with zeros. Without a bit field the first word is
// returned, which for an 8-byte value is the low half.
uint32_t DBG_TYPE_DATA_SCALAR_INTEGRAL::value(const uint32_t *words) const {
    if (bitSize != 0 && bitSize != 8 * byteSize) {
        if (byteSize > 4)
            throw DEBUG_ERROR_UNREALISED();
        // Shifting a 32-bit value by 32 or more is undefined in C++, hence both guards. A bitSize
        // above the storage size makes `right` wrap to a huge number and gives 0.
        uint32_t shifted = bitOffset < 32 ? words[0] << bitOffset : 0;
        uint32_t right = 8 * byteSize - bitSize;
        return right < 32 ? shifted >> right : 0;
    }
    return words[0];
}

char *DBG_TYPE_DATA_SCALAR_INTEGRAL::format(const uint32_t *words, int shortForm) const {
    uint32_t v = value(words);
    std::string text;
    if (flags & kCharacter) {
        char digits[16];
        std::snprintf(digits, sizeof digits, "0x%02x", v);
        text = digits;
        if (!shortForm) {
            text += " '";
            // Codes up to 32 show as a blank, which keeps control characters out of the text: 65
            // gives "0x41 'A'" and 10 gives "0x0a ' '".
            text += v <= 32 ? ' ' : static_cast<char>(v);
            text += "'";
        }
    } else if (flags & kBoolean) {
        text = v ? "true" : "false";
        if (!shortForm)
            text += "( 0x" + hex(v, false) + ")";
    } else if (byteSize == 4) {
        text = "0x" + hex(v, true);
    } else if (byteSize == 8) {
        // The second word is the high half: the words 1 and 2 give "0x0000000200000001".
        text = "0x" + hex(words[1], true) + hex(words[0], true);
    } else {
        throw DEBUG_ERROR_UNREALISED();
    }
    return newText(text.c_str());
}

int DBG_TYPE_DATA_SCALAR_INTEGRAL::canParse(const char *text) const {
    if (!text)
        throw DEBUG_ERROR_NULLPARAMETER();
    uint32_t n = sizeInWords() ? sizeInWords() : 1;
    std::unique_ptr<uint32_t[]> words(new uint32_t[n]);
    return !parseWideInteger(words.get(), static_cast<int>(n), text, nullptr, 0);
}

void DBG_TYPE_DATA_SCALAR_INTEGRAL::parse(uint32_t *words, const char *text) const {
    if (!words || !text)
        throw DEBUG_ERROR_NULLPARAMETER();
    // Checking first leaves `words` as it was when the text is refused.
    if (!canParse(text))
        throw DEBUG_ERROR_EXPR_TYPE();
    if (sizeInWords() > 1)
        parseWideInteger(words, static_cast<int>(sizeInWords()), text, nullptr, 0);
    else
        words[0] = static_cast<uint32_t>(std::strtoul(text, nullptr, 0));
}

namespace {

// The integral and pointer assignment: the same type copies the words; another integral or
// pointer source goes through its text and the destination's parse.
void assignScalar(const DBG_TYPE_DATA &type, DBG_VARIABLE *destination, DBG_VARIABLE *source) {
    // Serves as a buffer of the destination's width for parse(). The destination is written only
    // after parsing has succeeded, so a failed conversion leaves it unchanged.
    std::unique_ptr<uint32_t[]> current(destination->readValue());
    std::unique_ptr<uint32_t[]> incoming(source->readValue());
    if (destination->type->equals(source->type) &&
        source->type->sizeInWords() == destination->type->sizeInWords()) {
        destination->writeValue(incoming.get());
        return;
    }
    int kind = source->type->kind;
    if (kind != kKindIntegral && kind != kKindPointer)
        throw DEBUG_ERROR_EXPR_TYPE();
    std::unique_ptr<char[]> text(source->type->format(incoming.get(), 0));
    type.parse(current.get(), text.get());
    destination->writeValue(current.get());
}

} // namespace

void DBG_TYPE_DATA_SCALAR_INTEGRAL::assign(DBG_VARIABLE *destination, DBG_VARIABLE *source) const {
    assignScalar(*this, destination, source);
}

DBG_TYPE_DATA_SCALAR_INTEGRAL_ENUM::DBG_TYPE_DATA_SCALAR_INTEGRAL_ENUM(Dwarf_Die *entry, int flags,
                                                                       const char *givenName)
    : DBG_TYPE_DATA_SCALAR_INTEGRAL(entry, flags, givenName) {
    for (Dwarf_Die *child = entry->child; child; child = child->sibling) {
        if (child->tag() != TAG_enumerator)
            continue;
        try {
            // A value no enumerator makes negative may come as an unsigned constant.
            Dwarf_Attribute *value = child->attr(AT_const_value);
            // An unsigned constant is reinterpreted as signed: 0xffffffff is stored as -1.
            int32_t v = value->form() == FORM_udata ? static_cast<int32_t>(value->form_udata())
                                                    : value->form_sdata();
            enumerators.push_back({nameOrNull(child), v});
        } catch (const Dwarf_No_Entry &) {
            throw DEBUG_ERROR_UNREALISED();
        } catch (const Dwarf_Error &) {
            throw DEBUG_ERROR_UNREALISED();
        }
    }
}

char *DBG_TYPE_DATA_SCALAR_INTEGRAL_ENUM::format(const uint32_t *words, int shortForm) const {
    uint32_t v = words[0];
    if (shortForm)
        return newText(("0x" + hex(v, false)).c_str());
    // Compared as unsigned words, so an enumerator of -1 matches 0xffffffff. The first match wins
    // when enumerators share a value. An enumerator GREEN of 2 gives "GREEN ( 0x2 )"; without one
    // the text is "Invalid constant ( 0x2 )".
    for (const Enumerator &e : enumerators)
        if (static_cast<uint32_t>(e.value) == v)
            return newText(
                (std::string(e.name ? e.name : "") + " ( 0x" + hex(v, false) + " )").c_str());
    return newText(("Invalid constant ( 0x" + hex(v, false) + " )").c_str());
}

// Bypasses the conversion through text that the integral base class uses, so an enumeration
// accepts only a value of its own type.
void DBG_TYPE_DATA_SCALAR_INTEGRAL_ENUM::assign(DBG_VARIABLE *destination,
                                                DBG_VARIABLE *source) const {
    DBG_TYPE_DATA::assign(destination, source);
}

// ---------------------------------------------------------------------------------------------
// Floating point and void

DBG_TYPE_DATA_SCALAR_FLOATPOINT::DBG_TYPE_DATA_SCALAR_FLOATPOINT(Dwarf_Die *entry, int flags,
                                                                 const char *givenName)
    : DBG_TYPE_DATA_SCALAR(kKindFloat, entry, flags, givenName) {
    checkTag(entry, {TAG_base_type});
    uint32_t encoding = encodingOf(entry);
    if (encoding < 1 || encoding > 8)
        throw DEBUG_ERROR_DWARF_UNKNOWN();
    if (encoding != 4)
        throw DEBUG_ERROR_TYPE();
    readByteSize(true);
}

char *DBG_TYPE_DATA_SCALAR_FLOATPOINT::format(const uint32_t *words, int shortForm) const {
    char text[96];
    // Copies the bits instead of converting the number; nine significant digits identify a 4-byte
    // float and seventeen an 8-byte one. The word 0x3f800000 gives "1.00000000e+00 (0x3f800000)",
    // without the parenthesis in the short form.
    if (byteSize == 4) {
        float f;
        std::memcpy(&f, &words[0], 4);
        int n = std::snprintf(text, sizeof text, "%.8e", static_cast<double>(f));
        if (!shortForm)
            std::snprintf(text + n, sizeof text - n, " (0x%08x)", words[0]);
    } else if (byteSize == 8) {
        uint64_t bits = (static_cast<uint64_t>(words[1]) << 32) | words[0];
        double d;
        std::memcpy(&d, &bits, 8);
        int n = std::snprintf(text, sizeof text, "%.16e", d);
        if (!shortForm)
            std::snprintf(text + n, sizeof text - n, " (0x%08x%08x)", words[1], words[0]);
    } else {
        std::snprintf(text, sizeof text, "float values with size %u bit not supported",
                      8 * byteSize);
    }
    return newText(text);
}

DBG_TYPE_DATA_SCALAR_VOID::DBG_TYPE_DATA_SCALAR_VOID(Dwarf_Die *entry, int flags,
                                                     const char *givenName)
    : DBG_TYPE_DATA_SCALAR(kKindFloat, entry, flags, givenName) {
    checkTag(entry, {TAG_base_type});
    readByteSize(false);
}

char *DBG_TYPE_DATA_SCALAR_VOID::format(const uint32_t *, int) const { return newText("(void)"); }

// ---------------------------------------------------------------------------------------------
// Pointer and pointer to member

DBG_TYPE_DATA_SCALAR_POINTER::DBG_TYPE_DATA_SCALAR_POINTER(Dwarf_Die *entry, int flags,
                                                           const char *givenName,
                                                           DBG_QUALIFIER *scope)
    : DBG_TYPE_DATA_SCALAR(kKindPointer, entry, flags, givenName) {
    checkTag(entry, {TAG_pointer_type, TAG_reference_type, TAG_base_type});
    byteSize = 4;
    if (entry->tag() == TAG_base_type)
        return; // an address: no target, named by the base type
    isReference = entry->tag() == TAG_reference_type;
    // A class still under construction can be the target: it is filed and named already, so a
    // pointer in class A back to A finds it here instead of recursing, and is named "A *".
    target = typeAt(entry, AT_type, scope);
    holdsUse = 1;
    if (flags & kTypedefName)
        return;
    // The target's name carries the target's own qualifiers, and the pointer's go behind the star:
    // a const pointer to const int is "const int * const".
    std::string declarator = isReference ? "& " : " *";
    appendQualifiers(declarator);
    if (target->isFunction()) {
        // The declarator goes between return type and parameters: a pointer to a function taking
        // char and returning int is "int ( *)( char )".
        std::unique_ptr<char[]> text(static_cast<DBG_TYPE_FUNCTION *>(target)->declaratorText(
            ("(" + declarator + ")").c_str()));
        nameText.reset(newText(text.get()));
        return;
    }
    const char *targetName = target->name();
    nameText.reset(
        newText((std::string(targetName ? targetName : "__unnamed__") + declarator).c_str()));
}

char *DBG_TYPE_DATA_SCALAR_POINTER::format(const uint32_t *words, int) const {
    return newText(("0x" + hex(words[0], true)).c_str());
}

int DBG_TYPE_DATA_SCALAR_POINTER::canParse(const char *text) const {
    if (!text)
        throw DEBUG_ERROR_NULLPARAMETER();
    char *end = nullptr;
    // strtoll sets errno only on failure, so an old ERANGE would make a good number look out of
    // range.
    errno = 0;
    long long value = std::strtoll(text, &end, 0);
    if (*end != '\0' || errno == ERANGE)
        return 0;
    // A value beyond 32 bits would be stored cut.
    return value >= -0x80000000LL && value <= 0xFFFFFFFFLL;
}

void DBG_TYPE_DATA_SCALAR_POINTER::parse(uint32_t *words, const char *text) const {
    if (!words || !text)
        throw DEBUG_ERROR_NULLPARAMETER();
    if (!canParse(text))
        throw DEBUG_ERROR_EXPR_TYPE();
    // A negative number keeps its two's complement bits: "-1" is stored as 0xffffffff.
    words[0] = static_cast<uint32_t>(std::strtoull(text, nullptr, 0));
}

void DBG_TYPE_DATA_SCALAR_POINTER::assign(DBG_VARIABLE *destination, DBG_VARIABLE *source) const {
    assignScalar(*this, destination, source);
}

DBG_TYPE_DATA_SCALAR_PTR_TO_MEMBER::DBG_TYPE_DATA_SCALAR_PTR_TO_MEMBER(Dwarf_Die *entry, int flags,
                                                                       const char *givenName,
                                                                       DBG_QUALIFIER *scope)
    : DBG_TYPE_DATA_SCALAR(kKindPtrToMember, entry, flags, givenName) {
    checkTag(entry, {TAG_ptr_to_member_type});
    memberType = typeAt(entry, AT_type, scope);
    Dwarf_Die *containing = orDwarfError([&] { return ref(entry, AT_containing_type); });
    // Unlike the member type, the class is not asked of the type table but looked up through the
    // scope, so a null scope ends in a type error.
    DBG_TYPE *found = scope ? scope->findTypeByEntry(containing) : nullptr;
    if (!found || found->isFunction() || !static_cast<DBG_TYPE_DATA *>(found)->isObject())
        throw DEBUG_ERROR_TYPE();
    containingType = static_cast<DBG_TYPE_DATA *>(found);
    readByteSize(true);
    // Read after the checks: a constructor that throws runs no destructor, so a location read
    // earlier would never be deleted.
    useLocation = orDwarfError([&] { return entry->attr(AT_use_location)->form_loc(); });
    if (!(flags & kTypedefName)) {
        std::string text = std::string(memberType->name() ? memberType->name() : "") + " ::*";
        appendQualifiers(text);
        nameText.reset(newText(text.c_str()));
    }
}

DBG_TYPE_DATA_SCALAR_PTR_TO_MEMBER::~DBG_TYPE_DATA_SCALAR_PTR_TO_MEMBER() { delete useLocation; }

// Two words give "( 0x00000001, 0x00000002 )". The first word is printed whatever the size.
char *DBG_TYPE_DATA_SCALAR_PTR_TO_MEMBER::format(const uint32_t *words, int) const {
    std::string text = "( 0x" + hex(words[0], true);
    for (uint32_t i = 1; i < sizeInWords(); ++i)
        text += ", 0x" + hex(words[i], true);
    return newText((text + " )").c_str());
}

// ---------------------------------------------------------------------------------------------
// Array

namespace {

// The element count of a subrange given by its bounds, as DWARF 2 writes it: upper - lower + 1,
// the lower bound 0 when absent. An upper bound that is no constant, or one below the lower
// bound, is a shape the debugger does not show.
uint32_t boundedCount(Dwarf_Die *subrange) {
    uint32_t lower = 0, upper;
    try {
        upper = udata(subrange, AT_upper_bound);
        if (subrange->hasattr(AT_lower_bound))
            lower = udata(subrange, AT_lower_bound);
    } catch (const Dwarf_Error &) {
        throw DEBUG_ERROR_UNREALISED();
    }
    if (upper < lower)
        throw DEBUG_ERROR_UNREALISED();
    return upper - lower + 1;
}

} // namespace

DBG_TYPE_DATA_ARRAY::DBG_TYPE_DATA_ARRAY(Dwarf_Die *entry, int flags, const char *givenName,
                                         DBG_QUALIFIER *scope)
    : DBG_TYPE_DATA(kKindArray, entry, flags, givenName) {
    checkTag(entry, {TAG_array_type});
    elementType = dataType(typeAt(entry, AT_type, scope));
    // The one child describes the array's range. A second child would be a further dimension,
    // which is refused.
    Dwarf_Die *child = entry->child;
    if (!child)
        throw DEBUG_ERROR_DWARF_ERROR();
    if (child->sibling)
        throw DEBUG_ERROR_UNREALISED();
    // A count wins over the bounds. It also gives the size when the entry has none: 10 elements of
    // two words make 4 * 2 * 10 = 80 bytes.
    if (child->hasattr(AT_count)) {
        try {
            count = udata(child, AT_count);
        } catch (const Dwarf_Error &) {
            throw DEBUG_ERROR_DWARF_ERROR();
        }
        hasCount = 1;
    } else if (child->hasattr(AT_upper_bound)) {
        count = boundedCount(child);
        hasCount = 1;
    }
    // Without a count or an upper bound the size is unknown (a variable-length array, or one
    // declared without a bound): its elements are reached by index only, and it has no size.
    if (entry->hasattr(AT_byte_size))
        readByteSize(true);
    else
        byteSize = 4 * elementType->sizeInWords() * count;
    if (!(flags & kTypedefName)) {
        std::string text = std::string(elementType->name() ? elementType->name() : "") + "[" +
                           (hasCount ? std::to_string(count) : std::string()) + "]";
        appendQualifiers(text);
        nameText.reset(newText(text.c_str()));
    }
}

DBG_TYPE_DATA_ARRAY::~DBG_TYPE_DATA_ARRAY() {
    for (DBG_VARIABLE_ELEM *e : elements)
        delete e;
}

char *DBG_TYPE_DATA_ARRAY::format(const uint32_t *, int) const { return newText("{ (array) }"); }

// ---------------------------------------------------------------------------------------------
// Class, structure and union

DBG_TYPE_DATA_OBJECT::DBG_TYPE_DATA_OBJECT(int kind, Dwarf_Die *entry, int flags,
                                           const char *givenName, DBG_QUALIFIER *scope)
    : DBG_TYPE_DATA(kind, entry, flags, givenName),
      functions(std::make_unique<DBG_HASH<DBG_FUNCTION_CLASS, DBG_FUNCTION_KEY>>(20, true)),
      scope(scope) {
    // Indexed by kind: a union must have kind 11, a structure 12 and a class 13, so renumbering
    // the kinds means changing this table.
    static const uint16_t tags[] = {
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, TAG_union_type, TAG_structure_type, TAG_class_type};
    checkTag(entry, {tags[kind]});
    bool declaration;
    try {
        declaration = flag(entry, AT_declaration);
    } catch (const Dwarf_Error &) {
        throw DEBUG_ERROR_DWARF_ERROR();
    }
    // A mere declaration needs no size; it is marked incomplete instead of failing on a missing
    // one.
    if (declaration) {
        this->flags |= kIncomplete;
        byteSize = 0;
        return;
    }
    readByteSize(true);
}

// Of each base only the offset belongs to the object; the base types are owned by the type table,
// which deletes them itself.
DBG_TYPE_DATA_OBJECT::~DBG_TYPE_DATA_OBJECT() {
    for (DBG_VARIABLE_MEMBER *m : members)
        delete m;
    for (Base &b : bases)
        delete b.offset;
}

char *DBG_TYPE_DATA_OBJECT::format(const uint32_t *, int) const { return newText("{...}"); }

// Searches depth first. A member found in a class ends the search below that class, so it hides
// members of the same name in its bases. The caller still goes on with sibling bases, which is how
// an ambiguity comes to light.
void DBG_TYPE_DATA_OBJECT::search(const char *memberName, std::vector<const Base *> &visited,
                                  std::vector<Found> &found) {
    for (DBG_VARIABLE_MEMBER *m : members)
        if (m->name && std::strcmp(m->name, memberName) == 0) {
            found.push_back({m, this});
            return;
        }
    for (const Base &base : bases) {
        // `visited` is shared by the whole search. If B and C both derive virtually from A, and D
        // from both, A is searched through B and skipped through C. Unless both derivations are
        // virtual, A is searched again.
        bool skip = false;
        for (const Base *seen : visited)
            if (seen->type == base.type) {
                if (seen->isVirtual && base.isVirtual)
                    skip = true;
            }
        if (skip)
            continue;
        visited.push_back(&base);
        base.type->search(memberName, visited, found);
    }
}

DBG_VARIABLE_MEMBER *DBG_TYPE_DATA_OBJECT::findMember(const char *memberName) {
    std::vector<const Base *> visited;
    std::vector<Found> found;
    search(memberName, visited, found);
    if (found.empty())
        throw DEBUG_NO_ENTRY();
    // The same member reached by two paths counts as one find; only two different members are
    // ambiguous, and the error names the classes that hold them.
    for (size_t i = 1; i < found.size(); ++i)
        if (found[i].member != found[0].member) {
            const char *a = found[0].holder->name();
            const char *b = found[i].holder->name();
            throw DEBUG_ERROR_AMBIGUITY_CONST(a ? a : "", b ? b : "", memberName);
        }
    return found[0].member;
}

// ---------------------------------------------------------------------------------------------
// Function types

DBG_TYPE_FUNCTION::DBG_TYPE_FUNCTION(int kind, Dwarf_Die *entry, int flags, const char *givenName)
    : DBG_TYPE(kind, entry), flags(flags) {
    if (flags & kTypedefName)
        nameText.reset(newText(givenName ? givenName : ""));
}

// Composed on first use and then kept, because the return and parameter types are filled in after
// the base constructor has run. A change to them after the first call no longer shows in the name.
const char *DBG_TYPE_FUNCTION::name() const {
    if (!nameText)
        const_cast<DBG_TYPE_FUNCTION *>(this)->nameText.reset(declaratorText(nullptr));
    return nameText.get();
}

char *DBG_TYPE_FUNCTION::declaratorText(const char *text) const {
    // Without a named return type the text says void. A return type int with parameters char and
    // long gives "int ( char, long )"; `text`, if given, goes in front of the parameter list.
    std::string out = returnType && returnType->name() ? returnType->name() : "void";
    out += " ";
    if (text)
        out += text;
    out += "( ";
    for (size_t i = 0; i < parameterTypes.size(); ++i) {
        if (i)
            out += ", ";
        const char *n = parameterTypes[i]->name();
        out += n ? n : "";
    }
    out += " )";
    return newText(out.c_str());
}

DBG_TYPE_FUNCTION_GLOBAL::DBG_TYPE_FUNCTION_GLOBAL(Dwarf_Die *entry, DBG_QUALIFIER *scope,
                                                   int flags, const char *givenName)
    : DBG_TYPE_FUNCTION(kKindFunctionGlobal, entry, flags, givenName) {
    // The table's build passes subroutine types and its functionTypeOf passes subprograms; both
    // list their parameters as children.
    if (!entry || (entry->tag() != TAG_subroutine_type && entry->tag() != TAG_subprogram))
        throw DEBUG_ERROR_UNREALISED();
    try {
        if (entry->hasattr(AT_type))
            returnType = DBG_TYPE_TABLE::typeOf(ref(entry, AT_type), scope);
        for (Dwarf_Die *child = entry->child; child; child = child->sibling) {
            switch (child->tag()) {
            case TAG_formal_parameter:
            case TAG_template_type_param:
                parameterTypes.push_back(DBG_TYPE_TABLE::typeOf(ref(child, AT_type), scope));
                break;
            case TAG_unspecified_parameters:
                varargs = 1;
                break;
            case TAG_thrown_type:
                thrownTypes.push_back(DBG_TYPE_TABLE::typeOf(ref(child, AT_type), scope));
                break;
            default:
                break;
            }
        }
    } catch (const Dwarf_No_Entry &) {
        throw DEBUG_ERROR_DWARF_ERROR();
    } catch (const Dwarf_Error &) {
        throw DEBUG_ERROR_DWARF_ERROR();
    }
}

DBG_TYPE_FUNCTION_CLASS::DBG_TYPE_FUNCTION_CLASS(Dwarf_Die *entry, DBG_QUALIFIER *scope,
                                                 DBG_TYPE_DATA *classType, int flags,
                                                 const char *givenName)
    : DBG_TYPE_FUNCTION(kKindFunctionClass, entry, flags, givenName) {
    // Reads only the return type. Passing the class lets the table file it first if need be, so
    // that a member function returning its own class gets this very object.
    if (entry->hasattr(AT_type))
        returnType = DBG_TYPE_TABLE::typeOfMember(orDwarfError([&] { return ref(entry, AT_type); }),
                                                  scope, classType);
}

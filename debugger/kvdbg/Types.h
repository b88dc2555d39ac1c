// The debugger's types of program values: sizes in 32-bit words, names, formatting a value
// buffer as text, parsing text into one and assigning one value to another; and the types of
// functions, which are never value types.
//
// Types are built from DWARF type entries by the type table, which owns them. DWARF byte sizes
// count four bytes to a word; a 64-bit value is low word first.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class DBG_VARIABLE;
class DBG_VARIABLE_MEMBER;
class DBG_VARIABLE_ELEM;
class DBG_FUNCTION_CLASS;
class DBG_QUALIFIER;
class DBG_ENGINE;
class Dwarf_Die;
class Dwarf_Locdesc_Tab;
template <class Item, class KeyOf> class DBG_HASH;
struct DBG_FUNCTION_KEY {
    uint32_t operator()(const DBG_FUNCTION_CLASS &function) const;
};

// A new text (new[], the caller's) copied from `text`.
char *newText(const char *text);

enum DBG_TYPE_KIND {
    kKindArray = 5,
    kKindIntegral = 6,
    kKindFloat = 7, // floating point and void
    kKindPointer = 8,
    kKindPtrToMember = 9,
    kKindUnion = 11,
    kKindStruct = 12,
    kKindClass = 13,
    kKindFunctionGlobal = 14,
    kKindFunctionClass = 15,
};

enum DBG_TYPE_FLAGS {
    kSigned = 0x01,
    kBoolean = 0x02,
    kConst = 0x04,
    kVolatile = 0x08,
    kIncomplete = 0x20,
    kCharacter = 0x40,
    kTypedefName = 0x80,
};

class DBG_TYPE {
public:
    DBG_TYPE(int kind, Dwarf_Die *entry) : kind(kind), entry(entry) {}
    virtual ~DBG_TYPE() = default;
    DBG_TYPE(const DBG_TYPE &) = delete;
    DBG_TYPE &operator=(const DBG_TYPE &) = delete;
    virtual const char *name() const = 0;
    virtual int equals(const DBG_TYPE *other) const { return other && other->entry == entry; }
    bool isFunction() const { return kind == kKindFunctionGlobal || kind == kKindFunctionClass; }

    int useCount = 1;
    int kind;
    Dwarf_Die *entry;
};

class DBG_TYPE_DATA : public DBG_TYPE {
public:
    // Common construction: kind, entry, flags and a name given by a typedef (flag 0x80 only).
    DBG_TYPE_DATA(int kind, Dwarf_Die *entry, int flags, const char *givenName);
    const char *name() const override { return nameText.get(); }
    virtual uint32_t sizeInWords() const { return byteSize / 4; }
    virtual char *format(const uint32_t *words, int shortForm) const = 0;
    virtual void assign(DBG_VARIABLE *destination, DBG_VARIABLE *source) const;
    virtual DBG_VARIABLE *applyOperator(int op, DBG_VARIABLE *left, DBG_VARIABLE *right) const;
    virtual int canParse(const char *text) const;
    virtual void parse(uint32_t *words, const char *text) const;

    // The object a pointer variable points to (a temporary of the variable's context).
    DBG_VARIABLE *dereference(DBG_VARIABLE *pointer) const;
    // Element `index` of an array variable of this type, kept in this type's element list.
    DBG_VARIABLE *element(DBG_VARIABLE *array, uint32_t index, DBG_ENGINE *engine);

    bool isObject() const { return kind >= kKindUnion && kind <= kKindClass; }

    int flags;
    std::unique_ptr<char[]> nameText;
    uint32_t byteSize = 0;
    uint32_t bitSize = 0;
    uint32_t bitOffset = 0;

protected:
    // Reads the entry's byte size: required, a multiple of 4 when `multiple`.
    void readByteSize(bool required);
    // The name with " const" and " volatile" appended for the flags.
    void appendQualifiers(std::string &text) const;
    // Copies the words of `source` into `destination` when both have this type; true if done.
    bool copySameType(DBG_VARIABLE *destination, DBG_VARIABLE *source) const;
};

class DBG_TYPE_DATA_SCALAR : public DBG_TYPE_DATA {
public:
    using DBG_TYPE_DATA::DBG_TYPE_DATA;
};

class DBG_TYPE_DATA_SCALAR_INTEGRAL : public DBG_TYPE_DATA_SCALAR {
public:
    DBG_TYPE_DATA_SCALAR_INTEGRAL(Dwarf_Die *entry, int flags, const char *givenName);
    char *format(const uint32_t *words, int shortForm) const override;
    void assign(DBG_VARIABLE *destination, DBG_VARIABLE *source) const override;
    int canParse(const char *text) const override;
    void parse(uint32_t *words, const char *text) const override;

protected:
    // Word 0 with the type's own bit field applied.
    uint32_t value(const uint32_t *words) const;
};

class DBG_TYPE_DATA_SCALAR_INTEGRAL_ENUM : public DBG_TYPE_DATA_SCALAR_INTEGRAL {
public:
    DBG_TYPE_DATA_SCALAR_INTEGRAL_ENUM(Dwarf_Die *entry, int flags, const char *givenName);
    char *format(const uint32_t *words, int shortForm) const override;
    void assign(DBG_VARIABLE *destination, DBG_VARIABLE *source) const override;

    struct Enumerator {
        const char *name;
        int32_t value;
    };
    std::vector<Enumerator> enumerators;
};

class DBG_TYPE_DATA_SCALAR_FLOATPOINT : public DBG_TYPE_DATA_SCALAR {
public:
    DBG_TYPE_DATA_SCALAR_FLOATPOINT(Dwarf_Die *entry, int flags, const char *givenName);
    char *format(const uint32_t *words, int shortForm) const override;
};

class DBG_TYPE_DATA_SCALAR_VOID : public DBG_TYPE_DATA_SCALAR {
public:
    DBG_TYPE_DATA_SCALAR_VOID(Dwarf_Die *entry, int flags, const char *givenName);
    char *format(const uint32_t *words, int shortForm) const override;
};

class DBG_TYPE_DATA_SCALAR_POINTER : public DBG_TYPE_DATA_SCALAR {
public:
    // From a pointer or reference entry (the target through the type table in `scope`), or
    // from an address base type (no target).
    DBG_TYPE_DATA_SCALAR_POINTER(Dwarf_Die *entry, int flags, const char *givenName,
                                 DBG_QUALIFIER *scope);
    char *format(const uint32_t *words, int shortForm) const override;
    void assign(DBG_VARIABLE *destination, DBG_VARIABLE *source) const override;
    int canParse(const char *text) const override;
    void parse(uint32_t *words, const char *text) const override;

    DBG_TYPE *target = nullptr;
    int holdsUse = 0;
    int isReference = 0;
};

class DBG_TYPE_DATA_SCALAR_PTR_TO_MEMBER : public DBG_TYPE_DATA_SCALAR {
public:
    DBG_TYPE_DATA_SCALAR_PTR_TO_MEMBER(Dwarf_Die *entry, int flags, const char *givenName,
                                       DBG_QUALIFIER *scope);
    ~DBG_TYPE_DATA_SCALAR_PTR_TO_MEMBER() override;
    char *format(const uint32_t *words, int shortForm) const override;

    DBG_TYPE *memberType = nullptr;
    DBG_TYPE_DATA *containingType = nullptr;
    Dwarf_Locdesc_Tab *useLocation = nullptr;
};

class DBG_TYPE_DATA_ARRAY : public DBG_TYPE_DATA {
public:
    DBG_TYPE_DATA_ARRAY(Dwarf_Die *entry, int flags, const char *givenName, DBG_QUALIFIER *scope);
    ~DBG_TYPE_DATA_ARRAY() override;
    char *format(const uint32_t *words, int shortForm) const override;

    DBG_TYPE_DATA *elementType = nullptr;
    int hasCount = 0;
    uint32_t count = 0;
    std::vector<DBG_VARIABLE_ELEM *> elements; // owned
};

class DBG_TYPE_DATA_OBJECT : public DBG_TYPE_DATA {
public:
    DBG_TYPE_DATA_OBJECT(int kind, Dwarf_Die *entry, int flags, const char *givenName,
                         DBG_QUALIFIER *scope);
    ~DBG_TYPE_DATA_OBJECT() override;
    char *format(const uint32_t *words, int shortForm) const override;

    // The data-member prototype of that name, here or in a base; DEBUG_NO_ENTRY when none.
    DBG_VARIABLE_MEMBER *findMember(const char *memberName);

    struct Base {
        DBG_TYPE_DATA_OBJECT *type;
        Dwarf_Locdesc_Tab *offset; // owned
        int isVirtual;
    };
    std::vector<DBG_VARIABLE_MEMBER *> members; // owned
    std::unique_ptr<DBG_HASH<DBG_FUNCTION_CLASS, DBG_FUNCTION_KEY>> functions;
    std::vector<Base> bases;
    DBG_QUALIFIER *scope;

private:
    struct Found {
        DBG_VARIABLE_MEMBER *member;
        const DBG_TYPE_DATA_OBJECT *holder;
    };
    void search(const char *memberName, std::vector<const Base *> &visited,
                std::vector<Found> &found);
};

class DBG_TYPE_DATA_OBJECT_UNION : public DBG_TYPE_DATA_OBJECT {
public:
    DBG_TYPE_DATA_OBJECT_UNION(Dwarf_Die *e, int f, const char *n, DBG_QUALIFIER *s)
        : DBG_TYPE_DATA_OBJECT(kKindUnion, e, f, n, s) {}
};
class DBG_TYPE_DATA_OBJECT_STRUCT : public DBG_TYPE_DATA_OBJECT {
public:
    DBG_TYPE_DATA_OBJECT_STRUCT(Dwarf_Die *e, int f, const char *n, DBG_QUALIFIER *s)
        : DBG_TYPE_DATA_OBJECT(kKindStruct, e, f, n, s) {}
};
class DBG_TYPE_DATA_OBJECT_CLASS : public DBG_TYPE_DATA_OBJECT {
public:
    DBG_TYPE_DATA_OBJECT_CLASS(Dwarf_Die *e, int f, const char *n, DBG_QUALIFIER *s)
        : DBG_TYPE_DATA_OBJECT(kKindClass, e, f, n, s) {}
};

// ---------------------------------------------------------------------------------------------
// Function types.

class DBG_TYPE_FUNCTION : public DBG_TYPE {
public:
    DBG_TYPE_FUNCTION(int kind, Dwarf_Die *entry, int flags, const char *givenName);
    const char *name() const override;
    // The return type's name or "void", a blank, `text` when given, "( ", the parameter type
    // names separated by ", " and " )"; new text, the caller's.
    virtual char *declaratorText(const char *text) const;

    DBG_TYPE *returnType = nullptr;
    std::vector<DBG_TYPE *> parameterTypes;
    std::vector<DBG_TYPE *> thrownTypes;
    int varargs = 0;
    int flags;
    std::unique_ptr<char[]> nameText;
};

class DBG_TYPE_FUNCTION_GLOBAL : public DBG_TYPE_FUNCTION {
public:
    DBG_TYPE_FUNCTION_GLOBAL(Dwarf_Die *entry, DBG_QUALIFIER *scope, int flags,
                             const char *givenName);
};

class DBG_TYPE_FUNCTION_CLASS : public DBG_TYPE_FUNCTION {
public:
    DBG_TYPE_FUNCTION_CLASS(Dwarf_Die *entry, DBG_QUALIFIER *scope, DBG_TYPE_DATA *classType,
                            int flags, const char *givenName);
};

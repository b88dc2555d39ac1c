// Variables: the debugger's handles on values of the debugged program.
//
// A variable pairs a data type with a way of reaching its value: a DWARF location description
// run by the location machine (globals, locals and parameters, data members), a chip address
// (array elements, objects a pointer points to) or a buffer of its own (constants). Values move
// as whole numbers of 32-bit words, lowest address first.
#pragma once

#include <cstdint>
#include <memory>

class DBG_TYPE_DATA;
class DBG_TYPE_DATA_ARRAY;
class DBG_TYPE_DATA_OBJECT;
class DBG_LOCATION;
class DBG_ENGINE;
class DBG_QUALIFIER;
class Dwarf_Die;
class Dwarf_Locdesc_Tab;

class DBG_VARIABLE {
public:
    DBG_VARIABLE(DBG_TYPE_DATA *type, const char *name, DBG_LOCATION *context)
        : type(type), name(name), contextField(context) {}
    virtual ~DBG_VARIABLE() = default;
    DBG_VARIABLE(const DBG_VARIABLE &) = delete;
    DBG_VARIABLE &operator=(const DBG_VARIABLE &) = delete;

    virtual int isDefined() = 0;
    virtual int isMember() { return 0; }
    virtual int isElement() { return 0; }
    virtual int isSynthetic() = 0;
    // A new[] buffer of the type's size in words; the caller's.
    virtual uint32_t *readValue() = 0;
    // The value as text (new[], the caller's); arrays and objects read nothing.
    virtual char *formatValue(int shortForm);
    virtual void writeValue(const uint32_t *words) = 0;
    virtual uint32_t address() = 0;
    virtual DBG_LOCATION *context() { return contextField; }

    uint32_t sizeInWords() const;

    DBG_TYPE_DATA *type;
    const char *name;
    DBG_LOCATION *contextField;
};

class DBG_VARIABLE_DWARF : public DBG_VARIABLE {
public:
    ~DBG_VARIABLE_DWARF() override;
    int isSynthetic() override { return 0; }
    uint32_t *readValue() override;
    void writeValue(const uint32_t *words) override;
    uint32_t address() override;

    Dwarf_Locdesc_Tab *locationDescription = nullptr; // owned
    Dwarf_Die *entry;

protected:
    DBG_VARIABLE_DWARF(Dwarf_Die *entry, DBG_LOCATION *context);
    // The type of `typed`'s DW_AT_type (the entry itself when null) and the entry's location
    // description from `attribute`.
    void readTypeAndLocation(DBG_QUALIFIER *scope, uint16_t attribute, Dwarf_Die *typed = nullptr);
    void requireDefined();
};

class DBG_VARIABLE_GLOBAL : public DBG_VARIABLE_DWARF {
public:
    DBG_VARIABLE_GLOBAL(Dwarf_Die *entry, DBG_ENGINE *engine, DBG_QUALIFIER *scope);
    int isDefined() override { return 1; }
    DBG_LOCATION *context() override;

    DBG_ENGINE *engine;
};

class DBG_VARIABLE_LOCAL : public DBG_VARIABLE_DWARF {
public:
    DBG_VARIABLE_LOCAL(Dwarf_Die *entry, DBG_LOCATION *context, uint32_t low, uint32_t high,
                       DBG_QUALIFIER *scope);
    int isDefined() override;

    uint32_t low;
    uint32_t high;
};

class DBG_VARIABLE_MEMBER : public DBG_VARIABLE_DWARF {
public:
    // A member prototype of `classType`.
    DBG_VARIABLE_MEMBER(Dwarf_Die *entry, DBG_TYPE_DATA_OBJECT *classType, DBG_QUALIFIER *scope);
    int isDefined() override;
    int isMember() override { return 1; }
    uint32_t *readValue() override;
    void writeValue(const uint32_t *words) override;
    uint32_t address() override;
    // The member of `parent` that this prototype describes, a temporary of the parent's context.
    DBG_VARIABLE_MEMBER *makeVariable(DBG_VARIABLE *parent);

    DBG_TYPE_DATA_OBJECT *classType;
    DBG_QUALIFIER *scope;
    uint32_t byteSize = 0;
    uint32_t bitOffset = 0;
    uint32_t bitSize = 0;
    DBG_VARIABLE *parent = nullptr;

private:
    bool isBitField() const { return bitSize != 0; }
    uint32_t fieldShift() const;
    uint32_t fieldMask() const;
};

class DBG_VARIABLE_ELEM : public DBG_VARIABLE {
public:
    DBG_VARIABLE_ELEM(uint32_t index, DBG_TYPE_DATA_ARRAY *array, DBG_VARIABLE *parent,
                      DBG_ENGINE *engine);
    int isDefined() override;
    int isElement() override { return 1; }
    int isSynthetic() override { return 1; }
    uint32_t *readValue() override;
    void writeValue(const uint32_t *words) override;
    uint32_t address() override;
    DBG_LOCATION *context() override;

    DBG_TYPE_DATA_ARRAY *array;
    uint32_t index;
    uint32_t wordOffset;
    DBG_VARIABLE *parent;
    DBG_ENGINE *engine;
    std::unique_ptr<char[]> ownName;
};

class DBG_VARIABLE_ADDRESS : public DBG_VARIABLE {
public:
    DBG_VARIABLE_ADDRESS(uint32_t address, DBG_TYPE_DATA *type, DBG_LOCATION *context);
    int isDefined() override { return 1; }
    int isSynthetic() override { return 1; }
    uint32_t *readValue() override;
    void writeValue(const uint32_t *words) override;
    uint32_t address() override { return at; }

    uint32_t at;
};

class DBG_VARIABLE_CONST : public DBG_VARIABLE {
public:
    // Takes the new[] buffer of the type's size in words.
    DBG_VARIABLE_CONST(uint32_t *value, DBG_TYPE_DATA *type, DBG_LOCATION *context);
    int isDefined() override { return 1; }
    int isSynthetic() override { return 1; }
    uint32_t *readValue() override;
    void writeValue(const uint32_t *words) override;
    uint32_t address() override;

    std::unique_ptr<uint32_t[]> value;
};

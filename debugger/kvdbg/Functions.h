// DBG_FUNCTION: one subprogram of the debugged program as its DWARF entry describes it: its
// type, code address, frame base and return address, parameters and a one-line signature.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class DBG_TYPE_FUNCTION;
class DBG_TYPE_DATA;
class DBG_VARIABLE_LOCAL;
class DBG_LOCATION;
class DBG_QUALIFIER;
class Dwarf_Die;
class Dwarf_Locdesc_Tab;

class DBG_FUNCTION {
public:
    virtual void buildParameters(DBG_LOCATION *location);
    virtual ~DBG_FUNCTION();
    DBG_FUNCTION(const DBG_FUNCTION &) = delete;
    DBG_FUNCTION &operator=(const DBG_FUNCTION &) = delete;
    virtual uint32_t codeAddress() = 0;
    virtual int hasNormalCall();
    virtual uint32_t frameBase(DBG_LOCATION *location);
    virtual uint32_t returnAddress(DBG_LOCATION *location);
    // New text (new[], the caller's).
    virtual char *signature();

    void setDefinition(Dwarf_Die *definingEntry);

    DBG_TYPE_FUNCTION *type = nullptr;
    const char *name = nullptr;
    Dwarf_Die *entry;
    Dwarf_Die *definition = nullptr;
    std::vector<std::unique_ptr<DBG_VARIABLE_LOCAL>> parameters;

protected:
    explicit DBG_FUNCTION(Dwarf_Die *entry);
    Dwarf_Die *requireDefinition() const;
    // The signature with the function's name as given.
    char *signatureNamed(const std::string &shownName);
    Dwarf_Locdesc_Tab *locationOf(uint16_t attribute) const;
};

class DBG_FUNCTION_GLOBAL : public DBG_FUNCTION {
public:
    DBG_FUNCTION_GLOBAL(Dwarf_Die *entry, DBG_QUALIFIER *scope);
    uint32_t codeAddress() override;
};

class DBG_FUNCTION_CLASS : public DBG_FUNCTION {
public:
    DBG_FUNCTION_CLASS(Dwarf_Die *entry, DBG_TYPE_DATA *classType, DBG_QUALIFIER *scope);
    ~DBG_FUNCTION_CLASS() override;
    uint32_t codeAddress() override;
    // The name qualified by the class: "Stack<int>::push( ... )".
    char *signature() override;

    DBG_TYPE_DATA *classType;
    int isVirtual = 0;
    int isPure = 0;
    Dwarf_Locdesc_Tab *vtableElement = nullptr; // owned
};

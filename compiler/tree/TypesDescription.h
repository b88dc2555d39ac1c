// The description of the fundamental types of one processor kernel: sizes, alignments, value
// bits and names of the fundamental types, the layout of the pointer-like types, the bits of one
// addressable unit and the integer types under the character types and bool. A tree owns one
// description per kernel and deletes them through this interface; a module file stores each one
// through save and load.
#pragma once

#include "compiler/tree/TypeElem.h"

#include <cstdint>
#include <string>

namespace QOR::IRI {

// A byte stream for the stored form of a description.
class Stream {
public:
    virtual ~Stream() = default;
    // Fills n bytes.
    virtual void read(void *buffer, unsigned n) = 0;
    // Appends n bytes.
    virtual void write(const void *buffer, unsigned n) = 0;
};

// 4-byte integers on a stream, least significant byte first.
class StreamHelper {
public:
    explicit StreamHelper(Stream *stream) : stream_(stream) {}
    void putInt(unsigned v);
    int getInt();

private:
    Stream *stream_;
};

class TypesDescription {
public:
    // Layout of a pointer-like type, in addressable units.
    struct TypeInfo {
        int32_t size;
        int32_t alignment;
    };
    // Layout of a fundamental type: size and alignment in addressable units, and value bits.
    struct TypePlacement {
        int32_t size;
        int32_t alignment;
        int32_t bits;
    };

    virtual ~TypesDescription() = default;

    virtual int getNumFundTypes() = 0;
    virtual TypePlacement getFundTypePlacement(TPCODE code) = 0;
    virtual std::string getFundTypeName(TPCODE code) = 0;
    virtual TypeInfo getVarPointerPlacement() = 0;
    virtual TypeInfo getFunPointerPlacement() = 0;
    virtual TypeInfo getVarMemPtrVarPointerPlacement() = 0;
    virtual TypeInfo getFunMemPtrVarPointerPlacement() = 0;
    virtual TypeInfo getClosPlacement() = 0;
    virtual TPCODE getCharUnder() = 0;
    virtual TPCODE getWcharTUnder() = 0;
    virtual TPCODE getChar16TUnder() = 0;
    virtual TPCODE getChar32TUnder() = 0;
    virtual TPCODE getBoolUnder() = 0;
    virtual int getCharBit() = 0;
    virtual void load(Stream &stream) = 0;
    virtual void save(Stream &stream) = 0;
    virtual TypesDescription *clone() = 0;
};

class TypesDescriptionImpl : public TypesDescription {
public:
    // One fundamental type: its placement and its name, owned by the description.
    struct FundamentalEntry {
        TypePlacement placement;
        char *name;
    };

    struct DataHolder {
        int numFundTypes;
        FundamentalEntry *entries; // indexed by TPCODE
        TPCODE charUnder;
        TPCODE wcharTUnder;
        TPCODE char16TUnder;
        TPCODE char32TUnder;
        TPCODE boolUnder;
        TypeInfo varPointer;
        TypeInfo funPointer;
        TypeInfo memberVarPointer;
        TypeInfo memberFunPointer;
        int charBit;
        TypeInfo closure;
    };

    // The text that opens the stored form.
    static constexpr const char *VERSION = "QOR::IRI::TypesDescriptionImpl v1.1";

    // An empty description: no entries, every code TP_NONE, every placement and char bit 0.
    // load fills it.
    TypesDescriptionImpl();
    // A deep copy of d; entry 24 (std::nullptr_t) is laid out like a variable pointer.
    explicit TypesDescriptionImpl(const DataHolder *d);
    TypesDescriptionImpl(const TypesDescriptionImpl &) = delete;
    TypesDescriptionImpl &operator=(const TypesDescriptionImpl &) = delete;
    ~TypesDescriptionImpl() override;

    int getNumFundTypes() override { return data_.numFundTypes; }
    // A code the description has no entry for answers a zero placement and an empty name.
    TypePlacement getFundTypePlacement(TPCODE code) override;
    std::string getFundTypeName(TPCODE code) override;
    TypeInfo getVarPointerPlacement() override { return data_.varPointer; }
    TypeInfo getFunPointerPlacement() override { return data_.funPointer; }
    TypeInfo getVarMemPtrVarPointerPlacement() override { return data_.memberVarPointer; }
    TypeInfo getFunMemPtrVarPointerPlacement() override { return data_.memberFunPointer; }
    TypeInfo getClosPlacement() override { return data_.closure; }
    TPCODE getCharUnder() override { return data_.charUnder; }
    TPCODE getWcharTUnder() override { return data_.wcharTUnder; }
    TPCODE getChar16TUnder() override { return data_.char16TUnder; }
    TPCODE getChar32TUnder() override { return data_.char32TUnder; }
    TPCODE getBoolUnder() override { return data_.boolUnder; }
    int getCharBit() override { return data_.charBit; }

    // Replaces the description with the stored form read from stream. The stored form lacks
    // the char16_t and char32_t underlying types and the closure placement: they are set to
    // the smallest unsigned integer type of at least 16 and 32 value bits and to the function
    // pointer's placement. Throws std::runtime_error "incorrect type description" when the
    // version does not match.
    void load(Stream &stream) override;
    void save(Stream &stream) override;
    TypesDescription *clone() override;

    // Lays bool out like int, keeping its name, and makes int the type under bool.
    void correctionForC();

private:
    bool hasEntry(TPCODE code) const { return code >= 0 && code < data_.numFundTypes; }
    void freeEntries();

    DataHolder data_;
};

} // namespace QOR::IRI

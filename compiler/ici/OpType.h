// Operand types and memory specs: the target's view of every value an operation touches.
//
// An OpType is also the target's calculator. Constants travel through the intermediate code as
// decimal texts, and each operand type reads, checks, folds, compares and writes the texts of its
// own kind in the target's widths: OpTypeWord32 and OpTypeWord64 for the integer and pointer
// types, OpTypeFloat for the floating types. Nobody computes on a constant text except through
// these operations, so their results are the values the compiled program sees. The types and the
// memory specs live in tables that the processor description owns; a Type or Spec handle is an
// index into them.

#pragma once

#include "compiler/base/memory/Allocator.h"
#include "compiler/base/memory/Memory.h"
#include "compiler/base/numeric/x64.h"
#include "compiler/ici/Handles.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace QOR::ICI {

// The flag bits of an operand type, in bit order.
enum OpTypeFlag : unsigned short {
    opTypeBitwise = 1,
    opTypeArithmetic = 2,
    opTypeFloat = 4,
    opTypePointer = 8,
    opTypeSigned = 16,
};

// There is no virtual destructor: operand types live in the arena of the processor description
// and die with it.
class OpType : public MMF::ArenaObject {
public:
    OpType(const std::string &name, int size, int storeSize, int alignment, unsigned short flags);

    const char *getName() const { return name_; }
    int typeBitSize() const { return size_; }
    int getStoreSize() const { return storeSize_; }
    int getAlignment() const { return alignment_; }
    unsigned short getFlags() const { return flags_; }
    bool isBitwise() const { return (flags_ & opTypeBitwise) != 0; }
    bool isArithmetic() const { return (flags_ & opTypeArithmetic) != 0; }
    bool isFloat() const { return (flags_ & opTypeFloat) != 0; }
    bool isPointer() const { return (flags_ & opTypePointer) != 0; }
    bool isSigned() const { return (flags_ & opTypeSigned) != 0; }

#define OP_TYPE_OPERATION(result, name, parameters) virtual result name parameters const = 0;
#include "compiler/ici/OpTypeOperations.def"
#undef OP_TYPE_OPERATION

private:
    const char *name_; // kept for the whole run (see OpType.cpp)
    int size_;
    int storeSize_;
    int alignment_;
    unsigned short flags_;
};

// A 32-bit integer or pointer type with the host's two's-complement arithmetic modulo 2^32.
class OpTypeWord32 : public OpType {
public:
    OpTypeWord32(const std::string &name, int storeSize, int alignment, bool isSigned,
                 bool isPointer);

#define OP_TYPE_OPERATION(result, name, parameters) result name parameters const override;
#include "compiler/ici/OpTypeOperations.def"
#undef OP_TYPE_OPERATION

private:
    std::string write(uint32_t value) const;
};

// A 64-bit integer type; texts are read by the 64-bit emulation's atox64.
class OpTypeWord64 : public OpType {
public:
    OpTypeWord64(const std::string &name, int storeSize, int alignment, bool isSigned);

#define OP_TYPE_OPERATION(result, name, parameters) result name parameters const override;
#include "compiler/ici/OpTypeOperations.def"
#undef OP_TYPE_OPERATION

private:
    std::string write(uint64_t value) const;
    bool less(const std::string &a, const std::string &b) const;
};

// A floating type, single precision when its size is 32, else double precision. Values are IEEE
// doubles; a float type rounds its operands to float first. The operations without a floating
// meaning (mod, shifts, bitwise operations, reduce, signConvert) answer the empty text.
class OpTypeFloat : public OpType {
public:
    OpTypeFloat(const std::string &name, int size, int storeSize, int alignment);

    bool isDouble() const { return typeBitSize() != 32; }

#define OP_TYPE_OPERATION(result, name, parameters) result name parameters const override;
#include "compiler/ici/OpTypeOperations.def"
#undef OP_TYPE_OPERATION

    // An integer text of a signed or unsigned 64-bit source (base 0, as strtoll reads) as a
    // constant of this type.
    std::string convertIntegerToFloat(const std::string &text, bool fromSigned, int) const;
    // A constant of a float or double source as a constant of this type.
    std::string convertFloatToFloat(const std::string &text, bool fromDouble) const;
    // The value truncated toward zero to a signed or unsigned integer of the given width.
    std::string convertFloatToInteger(const std::string &text, bool toSigned, int bits) const;
    // The IEEE bit pattern of the value in this type's precision, as unsigned decimal.
    std::string getIntRepresentation(double value) const;

    static const char *getSup() { return "1.#INF"; }
    static const char *getInf() { return "-1.#INF"; }
    static const char *getNaN() { return "-1.#IND"; }
    // 1, 2 or 3 for the texts of positive infinity, negative infinity and not-a-number, else 0.
    static int checkSpecFloats(const char *text);
    // The same classification of a value: 3 for any NaN, 1 and 2 for the infinities, else 0.
    static int checkSpecFloats(double value);
    // The value of a constant text: the special texts, or what strtod reads.
    static double Value(const std::string &text);
    // The text of a value: a special text, or "%.20g".
    static std::string String(double value);
};

// The readers and the legality tests of the integer texts. A 32-bit text is read as an optional
// sign and decimal digits after leading white space, wrapping modulo 2^32 and stopping at the first
// other character; a 64-bit text is read by atox64, and Value answers the position after it.
int _atol(const char *text);
int Value(const std::string &text, bool);
bool isLegalType(const std::string &text, bool isSigned);
const char *Value(const std::string &text, x64_t *value);
std::string String(x64_t *value, bool isSigned);
bool isLegalType(const std::string &text);

// The operand types of the target; index 0 is the null entry the processor description installs.
class TypesTable {
public:
    explicit TypesTable(MMF::Arena &arena) : types_(arena) {}

    Type installType(OpType *type);
    OpType *getType(Type type) const { return types_[type]; }
    unsigned getNumTypes() const { return unsigned(types_.size()); }

private:
    std::vector<OpType *, MMF::Allocator<OpType *, MMF::Arena>> types_;
};

// The shape of one memory access.
class MemorySpec {
public:
    MemorySpec(int valueSize, int bitSize, int bitOffset, bool sign, bool secondFlag, bool saveBits,
               int tag);

    int getValueSize() const { return valueSize_; }
    int getBitSize() const { return bitSize_; }
    int getBitOffset() const { return bitOffset_; }
    int getTag() const { return tag_; }
    bool sign() const { return sign_; }
    bool getSecondFlag() const { return secondFlag_; }
    bool needSaveBits() const { return saveBits_; }

    // Every field but the second flag.
    bool isEqual(const MemorySpec &other) const;

private:
    int valueSize_;
    int bitSize_;
    int bitOffset_;
    int tag_;
    bool sign_;
    bool secondFlag_;
    bool saveBits_;
};

// The memory specs in order of installation, with a hashed index so that finding an equal spec
// does not search the whole table; index 0 is the default spec.
class MemorySpecTable {
public:
    explicit MemorySpecTable(MMF::Arena &arena);

    // The index of the spec equal to the given one, installed now when there is none.
    Spec installSpec(const MemorySpec &spec);
    // Throws ExceptionInvalidParameter for an index the table does not hold.
    const MemorySpec *getSpec(Spec spec) const {
        if (spec >= specs_.size())
            throw ExceptionInvalidParameter();
        return &specs_[spec];
    }
    unsigned getNumSpecs() const { return unsigned(specs_.size()); }

private:
    // Hashes and compares what MemorySpec::isEqual compares.
    struct KeyHash {
        std::size_t operator()(const MemorySpec &spec) const;
    };
    struct KeyEqual {
        bool operator()(const MemorySpec &a, const MemorySpec &b) const { return a.isEqual(b); }
    };
    using Index = std::unordered_map<MemorySpec, Spec, KeyHash, KeyEqual,
                                     MMF::Allocator<std::pair<const MemorySpec, Spec>, MMF::Arena>>;

    std::vector<MemorySpec, MMF::Allocator<MemorySpec, MMF::Arena>> specs_;
    Index index_;
};

} // namespace QOR::ICI

// The target representation of tree types: size, alignment and bit size in a memory space, the
// high-code operand type and memory spec of a value, integral promotion and the type of an
// rvalue. The tables are filled once per processor core of the tree.

#pragma once

#include "compiler/hcg/TreeAccess.h"
#include "compiler/ici/Handles.h"

#include <vector>

namespace QOR::ICI {
class ProcessorSpecific;
}

namespace QOR::HCG {

class Mangler;

class TypeHelper {
public:
    struct TypeSpec {
        ICI::Type type = 0;
        ICI::Spec spec = 0;
        bool operator==(const TypeSpec &o) const { return type == o.type && spec == o.spec; }
    };
    struct Placement {
        int size = 0;      // address units
        int alignment = 0; // address units
        int bitSize = 0;
        bool registerCandidate = false;
        bool isSigned = false;
    };

    static constexpr int kFundamentalCodes = 25;

    TypeHelper(AllTTT &tree, ICI::ProcessorSpecific &processor, Mangler &mangler);

    // The memory space of a type: the code of its outermost memory-spec layer, else 0.
    int getMemSpec(IRI::TypeElem *type) const;
    int getCharBit(int core) const { return cores_[index(core)].charBit; }
    Placement getFundPlacement(IRI::TypeElem *type, int core) const;
    Placement getPointerPlacement(IRI::TypeElem *type, int core) const;
    Placement getMemPtrPlacement(IRI::TypeElem *type, int core) const;
    Placement getClassPlacement(IRI::TypeElem *type, int core) const;
    Placement getPlacement(IRI::TypeElem *type, int core) const;
    int alignSize(int size, int core) const;
    TypeSpec getTypeSpec(IRI::TypeElem *type, int core) const;
    // The TypeSpec of a fundamental code in a core.
    TypeSpec getFundTypeSpec(int code, int core) const { return cores_[index(core)].specs[code]; }
    IRI::TypeElem *getRValueType(IRI::TypeElem *type) const;
    TypeSpec getRValueTypeSpec(IRI::TypeElem *type, int core) const {
        return getTypeSpec(getRValueType(type), core);
    }
    IRI::TypeElem *integralPromotion(IRI::TypeElem *type) const;
    int getCallConvention(IRI::TypeElem *) const { return 1; }
    std::string getMangledTypeName(IRI::TypeElem *type) const;
    // The destructor of a class type (the innermost element type of an array) when it exists
    // and is not trivial; element receives that type.
    IRI::SmallObject *destructable(IRI::TypeElem *type, IRI::TypeElem **element) const;
    // The type of the temporary to which a reference initialised from the expression binds.
    IRI::TypeElem *determineRefTemporaryType(NodeIterator expression,
                                             IRI::SmallObject **constructor) const;
    // Whether the expression is a conversion function's scalar value that a reference binds
    // through a temporary: the temporary is filled by the call, not from the operand.
    bool isConversionFunctionTemporary(NodeIterator expression) const;
    Placement getInnerFunctionStubPlacement(int core) const;
    // The layouts of the exception records of a core, in its address units. The object table:
    // a header of the count and the previous table, then entries of an object's address and its
    // destructor's.
    struct ObjectTableLayout {
        int headerSize = 0;
        int alignment = 0;
        TypeSpec count;
        int countOffset = 0;
        TypeSpec previous;
        int previousOffset = 0;
        int entrySize = 0;
        int firstEntryOffset = 0;
        TypeSpec object;
        int objectOffset = 0;
        TypeSpec destructor;
        int destructorOffset = 0;
    };
    // A try block: the previous try block, the object table current at its entry, its catch
    // types and the jump buffer the run time returns to.
    struct TryBlockLayout {
        int size = 0;
        int alignment = 0;
        TypeSpec previous;
        int previousOffset = 0;
        TypeSpec objectTable;
        int objectTableOffset = 0;
        TypeSpec catchTypes;
        int catchTypesOffset = 0;
        TypeSpec word;
        TypeSpec pointer;
        TypeSpec character;
        int jumpBufferOffset = 0;
        ICI::Type jumpBufferType = 0;
        ICI::Type resultType = 0;
        int convention = 0;
    };
    // A catch-types record: its kind and number of types, then one address per type.
    struct CatchTypesLayout {
        int headerSize = 0;
        int alignment = 0;
        TypeSpec kind;
        TypeSpec count;
        TypeSpec entry;
        int entrySize = 0;
    };
    ObjectTableLayout getExceptionObjectTable(int core) const;
    TryBlockLayout getExceptionTryBlock(int core) const;
    CatchTypesLayout getExceptionCatchTypes(int core) const;

    // The tree's type of a fundamental code in the tree's own type table.
    IRI::TypeElem *fundamental(int code) const;

private:
    struct Core {
        int charBit = 0;
        TypeSpec specs[kFundamentalCodes];
        Placement placements[kFundamentalCodes];
    };
    // A core the tree does not describe answers with the tables of core 0.
    std::size_t index(int core) const {
        return core >= 0 && std::size_t(core) < cores_.size() ? std::size_t(core) : 0;
    }
    int fundCode(IRI::TypeElem *type) const;

    AllTTT &tree_;
    ICI::ProcessorSpecific &processor_;
    Mangler &mangler_;
    std::vector<Core> cores_;
};

} // namespace QOR::HCG

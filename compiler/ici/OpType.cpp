// The operand type's common part, the types table and the memory-spec table.
//
// An operand type lives in an arena and its destructor never runs, so its name cannot own heap
// memory: names are kept once per process in a small pool of their own (a processor description
// has a dozen type names).

#include "compiler/ici/OpType.h"

#include <functional>
#include <set>

namespace QOR::ICI {

namespace {

const char *keepName(const std::string &name) {
    static std::set<std::string, std::less<>> names;
    return names.insert(name).first->c_str();
}

} // namespace

OpType::OpType(const std::string &name, int size, int storeSize, int alignment,
               unsigned short flags)
    : name_(keepName(name)), size_(size), storeSize_(storeSize), alignment_(alignment),
      flags_(flags) {}

Type TypesTable::installType(OpType *type) {
    types_.push_back(type);
    return Type(types_.size() - 1);
}

MemorySpec::MemorySpec(int valueSize, int bitSize, int bitOffset, bool sign, bool secondFlag,
                       bool saveBits, int tag)
    : valueSize_(valueSize), bitSize_(bitSize), bitOffset_(bitOffset), tag_(tag), sign_(sign),
      secondFlag_(secondFlag), saveBits_(saveBits) {}

bool MemorySpec::isEqual(const MemorySpec &other) const {
    return valueSize_ == other.valueSize_ && bitSize_ == other.bitSize_ &&
           bitOffset_ == other.bitOffset_ && tag_ == other.tag_ && sign_ == other.sign_ &&
           saveBits_ == other.saveBits_;
}

std::size_t MemorySpecTable::KeyHash::operator()(const MemorySpec &spec) const {
    uint64_t h = 14695981039346656037ull; // FNV-1a over the compared fields
    auto mix = [&h](uint32_t word) {
        for (int i = 0; i < 4; ++i) {
            h ^= (word >> (8 * i)) & 0xFF;
            h *= 1099511628211ull;
        }
    };
    mix(uint32_t(spec.getValueSize()));
    mix(uint32_t(spec.getBitSize()));
    mix(uint32_t(spec.getBitOffset()));
    mix(uint32_t(spec.getTag()));
    mix((spec.sign() ? 1u : 0u) | (spec.needSaveBits() ? 2u : 0u));
    return std::size_t(h);
}

MemorySpecTable::MemorySpecTable(MMF::Arena &arena)
    : specs_(arena), index_(0, KeyHash(), KeyEqual(), arena) {
    installSpec(MemorySpec(0, 0, 0, false, true, false, 0));
}

Spec MemorySpecTable::installSpec(const MemorySpec &spec) {
    auto found = index_.find(spec);
    if (found != index_.end())
        return found->second;
    Spec index = Spec(specs_.size());
    specs_.push_back(spec);
    index_.emplace(spec, index);
    return index;
}

} // namespace QOR::ICI

// ici_tables: the intermediate code's two interning tables at the scale of a large unit, against
// the standard library's hash map doing the same work, for scripts/bench.
//
// "intern N" interns N distinct texts (source positions and global names, as a unit's table holds
// them) into an expression table and looks each up again; "specs N" installs N distinct memory
// specs, each twice, as bit-field accesses do. The "-anchor" forms do the same with
// std::unordered_map. Each prints a checksum so that the work cannot be optimised away.

#include "compiler/base/memory/Memory.h"
#include "compiler/ici/ExprTab.h"
#include "compiler/ici/OpType.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using namespace QOR;

// The i-th text: a source position for even i, a global name for odd i.
void textOf(unsigned i, char *buffer, std::size_t size) {
    if (i % 2 == 0)
        std::snprintf(buffer, size, "%u;%u;%u", i / 64 + 1, i % 7, i % 64 + 1);
    else
        std::snprintf(buffer, size, "_global_%u", i);
}

ICI::MemorySpec specOf(unsigned i) {
    return ICI::MemorySpec(1, int(1 + i % 32), int(i / 32 % 32), i % 3 == 0, true, i % 2 == 0,
                           int(i / 1024));
}

unsigned long long internKit(unsigned n) {
    MMF::LinuxMemoryPool heap;
    MMF::ChunkPool chunks(heap, true, 1 << 16);
    MMF::Arena arena(chunks);
    auto *table = new (arena) ICI::ExprTab(arena);
    char text[64];
    unsigned long long sum = 0;
    for (unsigned i = 0; i < n; ++i) {
        textOf(i, text, sizeof text);
        sum += table->installNumber(text);
    }
    for (unsigned i = 0; i < n; ++i) {
        textOf(i, text, sizeof text);
        sum += table->findExpr(text);
    }
    return sum;
}

unsigned long long internAnchor(unsigned n) {
    std::unordered_map<std::string, unsigned> table;
    std::vector<const std::string *> entries;
    char text[64];
    unsigned long long sum = 0;
    for (unsigned i = 0; i < n; ++i) {
        textOf(i, text, sizeof text);
        auto [it, added] = table.emplace(text, unsigned(entries.size() + 1));
        if (added)
            entries.push_back(&it->first);
        sum += it->second;
    }
    for (unsigned i = 0; i < n; ++i) {
        textOf(i, text, sizeof text);
        sum += table.find(text)->second;
    }
    return sum;
}

unsigned long long specsKit(unsigned n) {
    MMF::LinuxMemoryPool heap;
    MMF::ChunkPool chunks(heap, true, 1 << 16);
    MMF::Arena arena(chunks);
    ICI::MemorySpecTable table(arena);
    unsigned long long sum = 0;
    for (unsigned round = 0; round < 2; ++round)
        for (unsigned i = 0; i < n; ++i)
            sum += table.installSpec(specOf(i));
    return sum;
}

struct SpecHash {
    std::size_t operator()(const ICI::MemorySpec &s) const {
        return std::hash<unsigned long long>()(
            (unsigned long long)(s.getBitSize()) | (unsigned long long)(s.getBitOffset()) << 8 |
            (unsigned long long)(s.getTag()) << 16 | (unsigned long long)(s.sign()) << 48 |
            (unsigned long long)(s.needSaveBits()) << 49 |
            (unsigned long long)(s.getValueSize()) << 50);
    }
};

struct SpecEqual {
    bool operator()(const ICI::MemorySpec &a, const ICI::MemorySpec &b) const {
        return a.isEqual(b);
    }
};

unsigned long long specsAnchor(unsigned n) {
    std::unordered_map<ICI::MemorySpec, unsigned, SpecHash, SpecEqual> index;
    std::vector<ICI::MemorySpec> specs;
    unsigned long long sum = 0;
    for (unsigned round = 0; round < 2; ++round) {
        for (unsigned i = 0; i < n; ++i) {
            ICI::MemorySpec spec = specOf(i);
            auto [it, added] = index.emplace(spec, unsigned(specs.size() + 1));
            if (added)
                specs.push_back(spec);
            sum += it->second;
        }
    }
    return sum;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: ici_tables intern|intern-anchor|specs|specs-anchor COUNT\n");
        return 2;
    }
    const unsigned n = unsigned(std::strtoul(argv[2], nullptr, 10));
    const char *mode = argv[1];
    unsigned long long sum;
    if (std::strcmp(mode, "intern") == 0)
        sum = internKit(n);
    else if (std::strcmp(mode, "intern-anchor") == 0)
        sum = internAnchor(n);
    else if (std::strcmp(mode, "specs") == 0)
        sum = specsKit(n);
    else if (std::strcmp(mode, "specs-anchor") == 0)
        sum = specsAnchor(n);
    else {
        std::fprintf(stderr, "ici_tables: unknown mode %s\n", mode);
        return 2;
    }
    std::printf("ici_tables %s %u: checksum %llu\n", mode, n, sum);
    return 0;
}

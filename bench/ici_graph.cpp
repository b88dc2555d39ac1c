// ici_graph: the intermediate code's graphs and units at the scale of a large generated
// function, against the standard containers doing comparable work, for scripts/bench.
//
// "graph BLOCKS OPERATIONS" builds a function of that many blocks (a chain, each block's
// operations carrying source positions in shuffled order) through the high-code generator,
// replaces its graph by the compacted copy, and writes the function's dump to "graph.txt".
// "externs N" adds N distinct external references to a unit, each twice, and writes the unit's
// dump to "externs.txt". The "-anchor" forms build the same shapes in plain vectors and a hash
// set and write lines of the same length. Each prints a checksum so that the work cannot be
// optimised away.

#include "compiler/base/memory/Memory.h"
#include "compiler/ici/CompilationUnit.h"
#include "compiler/ici/InstGeneratorHighCode.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

using namespace QOR;

// A position's line for block b: a fixed permutation, so that source order differs from build
// order.
unsigned lineOf(unsigned b, unsigned blocks) { return (b * 7919u) % blocks + 1; }

unsigned long long graphKit(unsigned blocks, unsigned operations) {
    MMF::LinuxMemoryPool heap;
    MMF::ChunkPool chunks(heap, true, 1 << 16);
    ICI::CompilationUnit &unit = *ICI::CompilationUnit::CreateCU(chunks);
    ICI::HC::InstGenerator_HighCode generator;
    MMF::Arena &arena = unit.getArena();
    auto *function = new (arena) ICI::Function(arena, "_f", ICI::fbGlobal, generator);
    unit.addNewFunction(function);
    ICI::CFG *graph = function->getCFG();
    ICI::ExprTab &table = *function->exprTable();
    ICI::Block *previous = graph->getStartBlock();
    unsigned perBlock = operations / blocks;
    for (unsigned b = 0; b < blocks; ++b) {
        ICI::Block *block = graph->createEmptyBlock(generator);
        std::string label = unit.createNewLabel();
        block->addBlockLabel(table.installLabel(label.c_str(), block));
        graph->addEdge(previous, block, ICI::edgeNormal);
        previous = block;
        ICI::Expr src = unit.exprTable()->installSourceLine(int(lineOf(b, blocks)), 0, 1);
        generator.setParameters(graph->getArena(), *block, block->instructionList().end());
        for (unsigned i = 0; i < perBlock; ++i) {
            ICI::Reg r = graph->getNewRegister();
            generator.add(1, r, r - 1, r - 2, src, 0);
            if (i % 3 == 0)
                block->instructionList().back()->firstOperation()->setCritical(false);
        }
    }
    graph->addEdge(previous, graph->getEndBlock(), ICI::edgeNormal);
    ICI::CFG::discard(function->replaceCFG(ICI::CFG::CopyCFG(chunks, *graph)));
    std::ofstream out("graph.txt");
    function->dumpAll(out, nullptr);
    unsigned long long size = (unsigned long long)out.tellp();
    ICI::CFG::discard(function->getCFG());
    return size;
}

// The same shape in vectors: blocks of operation words, edges by index, a stable source order,
// a copy without the deleted operations and a dump of one line per operation.
unsigned long long graphAnchor(unsigned blocks, unsigned operations) {
    struct Op {
        unsigned source, dst, a, b;
        bool live;
    };
    struct Block {
        std::string label;
        std::vector<Op> ops;
        std::vector<unsigned> succ, pred;
    };
    std::vector<Block> graph(blocks + 2);
    unsigned perBlock = operations / blocks, reg = 0;
    for (unsigned b = 0; b < blocks; ++b) {
        Block &block = graph[b + 2];
        block.label = "L" + std::to_string(b + 1);
        unsigned from = b == 0 ? 0 : b + 1;
        graph[from].succ.push_back(b + 2);
        block.pred.push_back(from);
        for (unsigned i = 0; i < perBlock; ++i, ++reg)
            block.ops.push_back({lineOf(b, blocks), reg + 1, reg, reg - 1, i % 3 != 0});
    }
    graph[blocks + 1].succ.push_back(1);
    std::vector<Block> copy(graph.size());
    for (std::size_t b = 0; b < graph.size(); ++b) {
        copy[b].label = graph[b].label;
        copy[b].succ = graph[b].succ;
        copy[b].pred = graph[b].pred;
        for (const Op &op : graph[b].ops)
            if (op.live)
                copy[b].ops.push_back(op);
    }
    std::vector<unsigned> order(copy.size());
    for (unsigned i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](unsigned x, unsigned y) {
        auto key = [&](unsigned b) { return copy[b].ops.empty() ? 0 : copy[b].ops[0].source; };
        return key(x) < key(y);
    });
    std::ofstream out("graph.txt");
    for (unsigned b : order) {
        out << "\n------------------\nBlock:  \"" << copy[b].label << "\", buildIndex: " << b + 1
            << ", preNum: 0, postNum: 0, descendants: 0, visited: 0\n";
        for (unsigned s : copy[b].succ)
            out << "from \"" << copy[b].label << "\" to \"" << copy[s].label << "\", normal edge\n";
        for (const Op &op : copy[b].ops)
            out << "*s" << op.source << "  t1 m0\tADD\t r" << op.a << " r" << op.b << " ==>  r"
                << op.dst << " {} {}\n";
    }
    return (unsigned long long)out.tellp();
}

unsigned long long externsKit(unsigned n) {
    MMF::LinuxMemoryPool heap;
    MMF::ChunkPool chunks(heap, true, 1 << 16);
    ICI::CompilationUnit &unit = *ICI::CompilationUnit::CreateCU(chunks);
    for (unsigned round = 0; round < 2; ++round)
        for (unsigned i = 0; i < n; ++i)
            unit.addExternRefs(
                ICI::ExternalReference("_extern_" + std::to_string(i), round == 0, 0));
    std::ofstream out("externs.txt");
    unit.dumpAll(out);
    return (unsigned long long)out.tellp();
}

unsigned long long externsAnchor(unsigned n) {
    std::unordered_set<std::string> names;
    std::vector<std::pair<std::string, bool>> list;
    for (unsigned round = 0; round < 2; ++round)
        for (unsigned i = 0; i < n; ++i) {
            std::string name = "_extern_" + std::to_string(i);
            if (names.insert(name).second)
                list.emplace_back(name, round == 0);
        }
    std::ofstream out("externs.txt");
    for (const auto &[name, label] : list)
        out << name << ' ' << (label ? '1' : '0') << " 0\n";
    return (unsigned long long)out.tellp();
}

} // namespace

int main(int argc, char **argv) {
    bool graph = argc == 4 && std::strncmp(argv[1], "graph", 5) == 0;
    bool externs = argc == 3 && std::strncmp(argv[1], "externs", 7) == 0;
    if (!graph && !externs) {
        std::fprintf(stderr, "usage: ici_graph graph|graph-anchor BLOCKS OPERATIONS\n"
                             "       ici_graph externs|externs-anchor COUNT\n");
        return 2;
    }
    const char *mode = argv[1];
    unsigned first = unsigned(std::strtoul(argv[2], nullptr, 10));
    unsigned long long sum;
    if (std::strcmp(mode, "graph") == 0)
        sum = graphKit(first, unsigned(std::strtoul(argv[3], nullptr, 10)));
    else if (std::strcmp(mode, "graph-anchor") == 0)
        sum = graphAnchor(first, unsigned(std::strtoul(argv[3], nullptr, 10)));
    else if (std::strcmp(mode, "externs") == 0)
        sum = externsKit(first);
    else if (std::strcmp(mode, "externs-anchor") == 0)
        sum = externsAnchor(first);
    else {
        std::fprintf(stderr, "ici_graph: unknown mode %s\n", mode);
        return 2;
    }
    std::printf("ici_graph %s: checksum %llu\n", mode, sum);
    return 0;
}

// A function's graph for the tests of orders, dominators and the data-flow solver: blocks named
// by their labels, edges by name, and graphs drawn at random from a seed.

#pragma once

#include "compiler/ici/CompilationUnit.h"
#include "compiler/ici/InstGeneratorHighCode.h"
#include "compiler/ici/tests/TestProcessor.h"

#include <random>
#include <string>
#include <vector>

namespace QOR::ICI::Testing {

class GraphFixture {
public:
    GraphFixture() { unit.addNewFunction(&function); }
    ~GraphFixture() { CFG::discard(function.getCFG()); }

    CFG &graph() { return *function.getCFG(); }
    ExprTab &table() { return *function.exprTable(); }
    Block *start() { return graph().getStartBlock(); }
    Block *end() { return graph().getEndBlock(); }
    Block *block(const std::string &label) {
        Block *b = graph().createEmptyBlock(generator);
        b->addBlockLabel(table().installLabel(label.c_str(), b));
        return b;
    }
    Edge *edge(Block *from, Block *to, EdgeType type = edgeNormal) {
        return graph().addEdge(from, to, type);
    }
    // Points the generator at the end of the block.
    void at(Block *b) {
        generator.setParameters(graph().getArena(), *b, b->instructionList().end());
    }
    std::string name(const Block *b) const {
        if (b == nullptr)
            return "null";
        if (b == function.getCFG()->getStartBlock())
            return "start";
        if (b == function.getCFG()->getEndBlock())
            return "end";
        return function.exprTable()->getLabel(b->getFirstLabel());
    }

    // A chain of count unlabelled blocks from the start block; the last is returned, with no
    // edge out of it yet.
    Block *chain(int count) {
        Block *previous = start();
        for (int i = 0; i < count; ++i) {
            Block *b = graph().createEmptyBlock(generator);
            edge(previous, b);
            previous = b;
        }
        return previous;
    }

    // count blocks B0 .. B(count-1) between start and end: start leads to B0, and every block
    // gets up to three successors among all blocks and the end block.
    std::vector<Block *> randomGraph(unsigned seed, int count) {
        std::mt19937 random(seed);
        std::vector<Block *> blocks;
        for (int i = 0; i < count; ++i)
            blocks.push_back(block("B" + std::to_string(i)));
        edge(start(), blocks[0]);
        for (Block *b : blocks) {
            int successors = int(random() % 4);
            for (int s = 0; s < successors; ++s) {
                std::size_t to = random() % (blocks.size() + 1);
                edge(b, to == blocks.size() ? end() : blocks[to]);
            }
        }
        return blocks;
    }

    MMF::Arena arena{runChunks()};
    HC::InstGenerator_HighCode generator;
    CompilationUnit &unit = *CompilationUnit::CreateCU(runChunks());
    Function &function = *new (arena) Function(arena, "f", fbGlobal, generator);
};

} // namespace QOR::ICI::Testing

// ici_orders: the analyses the back end runs over a function's graph, on generated graphs, with
// the time per block so that growth with the graph's size shows: makeOrder, the dominator tree
// with its frontiers, the post-dominator tree with its frontiers, and a liveness-shaped solve
// (backward, union, 256-bit sets) of the data-flow solver.
//
// Shapes: "random" (every block one to three successors anywhere), "nested" (a chain whose
// back edges close loops nested as deeply as the graph allows) and "chain". Each analysis runs
// three times; the best time counts. Usage: ici_orders (no arguments).

#include "compiler/base/memory/Memory.h"
#include "compiler/ici/CompilationUnit.h"
#include "compiler/ici/DataFlow.h"
#include "compiler/ici/InstGeneratorHighCode.h"

#include <chrono>
#include <cstdio>
#include <deque>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace QOR;

struct Liveness : LCG::BackwardOrDataFlow {
    Liveness(ICI::CFG *graph, std::mt19937 &random) : BackwardOrDataFlow(graph), random(random) {}
    void initGenKill(ICI::Block *, SHL::VectorSet &gen, SHL::VectorSet &kill) override {
        gen.clear();
        kill.clear();
        for (int i = 0; i < 8; ++i) {
            gen.insertNum(random() % 256);
            kill.insertNum(random() % 256);
        }
    }
    void propagate(ICI::Block *) override {}
    std::mt19937 &random;
};

// The best of three runs; work answers the time it measured itself, or nothing when the whole
// call counts.
double bestSeconds(const std::function<std::optional<std::chrono::duration<double>>()> &work) {
    double best = 1e30;
    for (int run = 0; run < 3; ++run) {
        auto begin = std::chrono::steady_clock::now();
        auto own = work();
        std::chrono::duration<double> took = std::chrono::steady_clock::now() - begin;
        best = std::min(best, own ? own->count() : took.count());
    }
    return best;
}

// The trees of a compacted copy, discarded afterwards: each run's nodes (quadratic in number for
// nested loops' frontiers) go back to the pool instead of piling up in the graph's arena. The
// copy is made before the clock starts.
std::chrono::duration<double> onCopy(ICI::CFG &graph, MMF::ChunkPool &chunks,
                                     bool (ICI::CFG::*compute)()) {
    ICI::CFG *copy = ICI::CFG::CopyCFG(chunks, graph);
    auto begin = std::chrono::steady_clock::now();
    (copy->*compute)();
    std::chrono::duration<double> took = std::chrono::steady_clock::now() - begin;
    ICI::CFG::discard(copy);
    return took;
}

void measure(const std::string &shape, unsigned blocks) {
    MMF::LinuxMemoryPool heap;
    MMF::ChunkPool chunks(heap, true, 1 << 16);
    ICI::CompilationUnit &unit = *ICI::CompilationUnit::CreateCU(chunks);
    ICI::HC::InstGenerator_HighCode generator;
    MMF::Arena &arena = unit.getArena();
    auto *function = new (arena) ICI::Function(arena, "_f", ICI::fbGlobal, generator);
    unit.addNewFunction(function);
    ICI::CFG &graph = *function->getCFG();
    std::vector<ICI::Block *> body;
    for (unsigned b = 0; b < blocks; ++b)
        body.push_back(graph.createEmptyBlock(generator));
    std::mt19937 random(blocks);
    graph.addEdge(graph.getStartBlock(), body[0], ICI::edgeNormal);
    for (unsigned b = 0; b + 1 < blocks; ++b)
        graph.addEdge(body[b], body[b + 1], ICI::edgeNormal);
    graph.addEdge(body.back(), graph.getEndBlock(), ICI::edgeNormal);
    if (shape == "random") {
        for (unsigned b = 0; b < blocks; ++b)
            for (unsigned s = random() % 3; s > 0; --s)
                graph.addEdge(body[b], body[random() % blocks], ICI::edgeNormal);
    } else if (shape == "nested") {
        for (unsigned b = 0; b < blocks / 2; ++b)
            graph.addEdge(body[blocks - 1 - b], body[b], ICI::edgeNormal);
    }

    MMF::Arena sets(chunks);
    std::deque<LCG::AnnotationDFA> annotations;
    for (int i = 1; i <= graph.blocksCount(); ++i) {
        LCG::AnnotationDFA &a = annotations.emplace_back();
        a.in = new (sets) SHL::VectorSet(sets, 256);
        a.out = new (sets) SHL::VectorSet(sets, 256);
        a.gen = new (sets) SHL::VectorSet(sets, 256);
        a.kill = new (sets) SHL::VectorSet(sets, 256);
        graph.getBlockByNum(i)->setAnnotation(&a);
    }
    using Timed = std::optional<std::chrono::duration<double>>;
    const std::pair<const char *, std::function<Timed()>> phases[] = {
        {"makeOrder",
         [&]() -> Timed {
             graph.makeOrder();
             return std::nullopt;
         }},
        {"dominators+frontiers",
         [&]() -> Timed { return onCopy(graph, chunks, &ICI::CFG::calculateDominators); }},
        {"postdominators+frontiers",
         [&]() -> Timed { return onCopy(graph, chunks, &ICI::CFG::calculatePostDominators); }},
        {"liveness solve",
         [&]() -> Timed {
             Liveness(&graph, random).dfa();
             return std::nullopt;
         }},
    };
    for (const auto &[name, work] : phases) {
        double seconds = bestSeconds(work);
        std::printf("%-8s %7u blocks  %-26s %10.3f ms %8.3f us/block\n", shape.c_str(), blocks,
                    name, seconds * 1e3, seconds * 1e6 / blocks);
    }
    for (int i = 1; i <= graph.blocksCount(); ++i)
        graph.getBlockByNum(i)->setAnnotation(nullptr);
    ICI::CFG::discard(function->getCFG());
}

} // namespace

int main() {
    for (unsigned blocks : {1000u, 10000u, 100000u})
        measure("random", blocks);
    for (unsigned blocks : {1000u, 10000u})
        measure("nested", blocks);
    for (unsigned blocks : {10000u, 100000u})
        measure("chain", blocks);
    return 0;
}

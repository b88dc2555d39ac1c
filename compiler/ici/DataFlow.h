// The iterative solver of bit-vector data-flow problems over a graph, in four ready variants:
// forward or backward, with union or intersection as the confluence.
//
// The solver owns no sets. Its client attaches an AnnotationDFA (or a class derived from it) to
// every block, creates the block's IN, OUT, GEN and KILL sets over one universe, supplies
// initGenKill and propagate, and calls dfa(). Every sweep visits every block, in reverse postorder
// for forward problems and postorder for backward ones, until a sweep changes nothing.

#pragma once

#include "compiler/base/shell/Set.h"
#include "compiler/ici/CFG.h"

#include <ostream>

namespace QOR::LCG {

using ICI::Block;
using ICI::CFG;
using SHL::VectorSet;

// A block's four sets, in this order.
class AnnotationDFA : public ICI::AnnotationBlock {
public:
    VectorSet *in = nullptr;
    VectorSet *out = nullptr;
    VectorSet *gen = nullptr;
    VectorSet *kill = nullptr;
};

class DataFlowFramework {
public:
    explicit DataFlowFramework(CFG *graph) : graph_(graph) {}
    virtual ~DataFlowFramework() = default;

    virtual void dump(std::ostream &out);
    virtual Block *getBlock(int i) = 0;
    virtual void confluence(Block *block) = 0;
    virtual bool transfer(int i) = 0;
    virtual void initRoot() = 0;
    virtual void initInOut(VectorSet &in, VectorSet &out) = 0;
    virtual void initGenKill(Block *block, VectorSet &gen, VectorSet &kill) = 0;
    virtual void propagate(Block *block) = 0;

    // Numbers the graph, initialises every block's sets and the root's, sweeps to the fixed
    // point and then propagates each block once.
    void dfa();

    // result = (source - kill) | gen, word by word; true when result changed.
    bool baseTransfer(VectorSet &result, VectorSet &source, VectorSet &gen, VectorSet &kill);

    CFG *getCFG() const { return graph_; }
    int blocksCount() const { return graph_->blocksCount(); }
    static AnnotationDFA &sets(Block *block) {
        return *static_cast<AnnotationDFA *>(block->getAnnotation());
    }
    static VectorSet &in(Block *block) { return *sets(block).in; }
    static VectorSet &out(Block *block) { return *sets(block).out; }
    static VectorSet &gen(Block *block) { return *sets(block).gen; }
    static VectorSet &kill(Block *block) { return *sets(block).kill; }

private:
    CFG *graph_;
};

class ForwardDataFlow : public DataFlowFramework {
public:
    using DataFlowFramework::DataFlowFramework;

    Block *getBlock(int i) override { return getCFG()->blockRPostOrder(i); }
    void confluence(Block *block) override;
    bool transfer(int i) override;
    void initRoot() override { initSrcIn(in(getCFG()->getStartBlock())); }
    virtual void conflOp(VectorSet &into, VectorSet &from) = 0;
    virtual void initSrcIn(VectorSet &set) { set.clear(); }
};

class BackwardDataFlow : public DataFlowFramework {
public:
    using DataFlowFramework::DataFlowFramework;

    Block *getBlock(int i) override { return getCFG()->blockPostOrder(i); }
    void confluence(Block *block) override;
    bool transfer(int i) override;
    void initRoot() override { initSrcIn(out(getCFG()->getEndBlock())); }
    virtual void conflOp(VectorSet &into, VectorSet &from) = 0;
    virtual void initSrcIn(VectorSet &set) { set.clear(); }
};

class ForwardOrDataFlow : public ForwardDataFlow {
public:
    using ForwardDataFlow::ForwardDataFlow;
    void initInOut(VectorSet &in, VectorSet &out) override;
    void conflOp(VectorSet &into, VectorSet &from) override { into.doUnion(into, from); }
};

class ForwardAndDataFlow : public ForwardDataFlow {
public:
    using ForwardDataFlow::ForwardDataFlow;
    void initInOut(VectorSet &in, VectorSet &out) override;
    void conflOp(VectorSet &into, VectorSet &from) override { into.doIntersect(into, from); }
};

class BackwardOrDataFlow : public BackwardDataFlow {
public:
    using BackwardDataFlow::BackwardDataFlow;
    void initInOut(VectorSet &in, VectorSet &out) override;
    void conflOp(VectorSet &into, VectorSet &from) override { into.doUnion(into, from); }
};

class BackwardAndDataFlow : public BackwardDataFlow {
public:
    using BackwardDataFlow::BackwardDataFlow;
    void initInOut(VectorSet &in, VectorSet &out) override;
    void conflOp(VectorSet &into, VectorSet &from) override { into.doIntersect(into, from); }
};

} // namespace QOR::LCG

// Sparse conditional constant propagation on SSA form: for every SSA name whether it always holds
// one constant, and which edges of the graph can be taken at all; then every operation folds
// itself with the values found, branches with a known outcome become jumps, and edges that can
// never be taken go. Blocks left without predecessors are for CFG cleanup to remove.

#pragma once

#include "compiler/ici/Operation.h"
#include "compiler/lcg/SSAOptimizationBase.h"

#include <vector>

namespace QOR::ICI {
class TypesTable;
}

namespace QOR::LCG {

// A block of constant propagation: whether its walk began, and where the next walk goes on.
class AnnotationConst : public AnnotationSSA {
public:
    explicit AnnotationConst(MMF::Arena &arena) : AnnotationSSA(arena) {}

    bool visited = false;
    ICI::InstIterator resume;
};

class AnnotationEdgeConst : public ICI::AnnotationEdge, public MMF::ArenaObject {
public:
    bool executable = false;
};

AnnotationSSA *createConstAnn(MMF::Arena &arena);
AnnotationConst &ann(ICI::Block *block);
AnnotationEdgeConst &ann(ICI::Edge *edge);
bool isExecutable(ICI::Edge *edge);
void setExecutable(ICI::Edge *edge);
// Executable, or abnormal.
bool edgeAlive(ICI::Edge *edge);

class ConstantPropagation : public SSAOptimizationBase {
public:
    ConstantPropagation(ICI::CompilationUnit *unit, ICI::InstGenerator *generator,
                        SHL::ReportMessage &reporter, ICI::ProcessorSpecific *processor,
                        bool lowCode);

    // The skeleton's run over the unit. Weak, so that a test of the pass pipeline may record
    // the call in its place.
    bool doOptimization();
    bool userInitFunction() override;
    bool doFunction(ICI::Function *function) override;

    void rememberEdge(ICI::Block *from, ICI::Block *to);
    void processPhiNode(PhiNode *phi);
    // True for a branch or jump whose target is known: the block's walk stops after it.
    bool processOperation(ICI::Operation *operation, ICI::Block *block);
    void processBlock(ICI::Block *block);
    bool constantFolding();

    // The value found for a name (unknown for a name beyond the table).
    ICI::CnsValue valueOf(unsigned name) const {
        return name < lattice.size() ? lattice[name] : ICI::CnsValue{};
    }

private:
    void loadUses(const ICI::Operation *operation);

    ICI::InstGenerator &constGenerator;
    ICI::TypesTable *types;
    bool optimizeFloat;
    bool fromUseDefWalk = false;
    SHL::SparseSet *nameWorklist = nullptr;
    SHL::SparseSet *blockWorklist = nullptr;
    std::vector<ICI::CnsValue> lattice;
    std::vector<ICI::CnsValue> values;
};

} // namespace QOR::LCG

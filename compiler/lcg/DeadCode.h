// Dead-code elimination on SSA form: mark and sweep with control dependence from the
// post-dominance frontiers. Critical operations are marked first, then every definition they
// use, then the branches that decide whether a useful block runs; a branch that decides nothing
// useful is replaced by a jump to the nearest useful post-dominator. The pass only marks: the
// skeleton's copy of the graph leaves out every operation not marked critical.

#pragma once

#include "compiler/lcg/SSAOptimizationBase.h"

namespace QOR::LCG {

class AnnotationDead : public AnnotationSSA {
public:
    explicit AnnotationDead(MMF::Arena &arena) : AnnotationSSA(arena) {}

    bool useful = false;
};

AnnotationSSA *createDeadAnn(MMF::Arena &arena);

class DeadCodeElimination : public SSAUseDefWorklist {
public:
    DeadCodeElimination(ICI::CompilationUnit *unit, ICI::InstGenerator *generator,
                        SHL::ReportMessage &reporter, ICI::ProcessorSpecific *processor,
                        bool lowCode);

    // The skeleton's run over the unit. Weak, so that a test of the pass pipeline may record
    // the call in its place.
    bool doOptimization();
    bool preOptimization() override { return true; }
    bool postOptimization() override { return true; }
    bool initialOpRunner(ICI::Block *block, InstIterator instruction,
                         ICI::Operation *operation) override;
    bool userInitFunction() override;
    bool processPhiNode(PhiNode *phi, unsigned name) override;
    bool processOperation(ICI::Operation *operation, unsigned name) override;
    // Branch repair: every block keeps exactly one transfer, and a dead conditional gives way to
    // a jump to the nearest useful post-dominator.
    bool postFunction() override;

    bool processUse(unsigned name);
    bool markBlockUseful(ICI::Block *block);

private:
    SHL::SparseSet *usefulNames = nullptr;
};

} // namespace QOR::LCG

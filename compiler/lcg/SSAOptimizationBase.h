// The skeletons of the back end's passes on SSA form. SSAOptimizationBase brings each function
// into SSA form with the pass's flag word, runs the pass body and takes the function out of the
// form again; then, as the non-SSA skeleton does, it renumbers the graph, sets its register
// counter above every register in use and copies it into a fresh arena keeping only critical
// operations. SSAPeepholeBase is a rule engine swept over the function until no rule changes
// anything; SSAUseDefWorklist runs a worklist of SSA definitions.

#pragma once

#include "compiler/base/memory/Memory.h"
#include "compiler/ici/CFG.h"
#include "compiler/ici/CompilationUnit.h"
#include "compiler/lcg/OptimizationBase.h"
#include "compiler/lcg/SSA.h"

#include <memory>

namespace QOR::SHL {
class ReportMessage;
class SparseSet;
} // namespace QOR::SHL

namespace QOR::ICI {
class InstGenerator;
class ProcessorSpecific;
} // namespace QOR::ICI

namespace QOR::LCG {

class SSAOptimizationBase {
public:
    using InstIterator = ICI::InstIterator;
    using OpIterator = ICI::OperationList::iterator;

    SSAOptimizationBase(ICI::CompilationUnit *unit, ICI::InstGenerator &generator,
                        SHL::ReportMessage &reporter, ICI::ProcessorSpecific *processor,
                        bool criticalFromDetails, bool lowCode, bool processSkipped);
    SSAOptimizationBase(const SSAOptimizationBase &) = delete;
    SSAOptimizationBase &operator=(const SSAOptimizationBase &) = delete;
    virtual ~SSAOptimizationBase() = default;

    // Runs the pass over every function of the unit it visits; false when any step failed.
    bool doOptimization();

    virtual bool doFunction(ICI::Function *function) = 0;
    virtual bool preOptimization() { return true; }
    virtual bool postOptimization() { return true; }
    // Once per operation after SSA form is built.
    virtual bool initialOpRunner(ICI::Block *, InstIterator, ICI::Operation *) { return true; }
    // Once per function after SSA form is built.
    virtual bool userInitFunction() { return true; }

    // Builds SSA form; false when it cannot be built, with the graph left as it was.
    bool initFunction();
    bool completeFunction();

    // A new instruction in arena holding only operation, put into block before position;
    // answers the new instruction's position.
    static InstIterator generateInstruction(MMF::Arena &arena, ICI::Block *block,
                                            InstIterator position, ICI::Operation *operation);

protected:
    template <class Pass> friend bool runOverFunctions(Pass &pass);

    // The function is given up without its completion: the SSA form and the per-function arena
    // go, and the current function is cleared.
    void abandonFunction();

    MMF::Arena arena;
    ICI::CompilationUnit *unit;
    ICI::InstGenerator &generator;
    ICI::ProcessorSpecific *processor;
    SHL::ReportMessage &reporter;
    bool lowCode;
    bool criticalFromDetails;
    bool skipStubs = true;
    unsigned buildFlags = ssaPruned | ssaBuildUseDef | ssaSimplifyPhis;
    SSAAnnotationCreator annotationCreator = nullptr;
    bool restoreSSA = true;
    std::unique_ptr<MMF::Arena> workArena;
    SSA *ssa = nullptr;
    ICI::Function *function = nullptr;
    ICI::CFG *cfg = nullptr;
    ICI::ExprTab *exprTable = nullptr;
    bool processSkipped;
};

// What a peephole rule's match records for its apply step.
struct HoleRef {
    ICI::Operation *operation = nullptr;
    ICI::Instruction *instruction = nullptr;
    ICI::Block *block = nullptr;
    unsigned value = 0;
};
using HoleVector = ArenaVector<HoleRef>;

class SSAPeepholeBase : public SSAOptimizationBase {
public:
    using MatchRule = bool (SSAPeepholeBase::*)(ICI::Operation *, ICI::Instruction *, ICI::Block *,
                                                HoleVector &);
    using ApplyRule = bool (SSAPeepholeBase::*)(HoleVector &);
    struct PeepholeElem {
        MatchRule match;
        ApplyRule apply;
    };

    SSAPeepholeBase(ICI::CompilationUnit *unit, ICI::InstGenerator &generator,
                    SHL::ReportMessage &reporter, ICI::ProcessorSpecific *processor, bool lowCode,
                    bool processSkipped);

    // Sweeps the blocks in the graph's block order, trying the rules in order on every critical
    // operation, until a whole sweep changes nothing.
    bool doFunction(ICI::Function *function) override;

protected:
    // Appends a rule made of two member functions of the derived pass.
    template <class Derived>
    void addRule(bool (Derived::*match)(ICI::Operation *, ICI::Instruction *, ICI::Block *,
                                        HoleVector &),
                 bool (Derived::*apply)(HoleVector &)) {
        rules.push_back(PeepholeElem{static_cast<MatchRule>(match), static_cast<ApplyRule>(apply)});
    }

    ArenaVector<PeepholeElem> rules;
};

class SSAUseDefWorklist : public SSAOptimizationBase {
public:
    SSAUseDefWorklist(ICI::CompilationUnit *unit, ICI::InstGenerator &generator,
                      SHL::ReportMessage &reporter, ICI::ProcessorSpecific *processor, bool lowCode,
                      bool processSkipped);

    // Takes names off the worklist until it is empty, handing each to processPhiNode or
    // processOperation by its definition, then calls postFunction.
    bool doFunction(ICI::Function *function) override;
    // Makes the worklist, with room for every SSA definition.
    bool userInitFunction() override;

    virtual bool processPhiNode(PhiNode *phi, unsigned name) = 0;
    virtual bool processOperation(ICI::Operation *operation, unsigned name) = 0;
    virtual bool postFunction() { return true; }

protected:
    SHL::SparseSet *worklist = nullptr;
};

// Brings a function's graph into SSA form with the flag word, and takes it out again. The
// graph's block orders are made first. The form lives in arena; nothing is left attached to
// the graph once leaveSSA has run. The answer of enterSSA is null when the form cannot be built,
// the graph then unchanged.
SSA *enterSSA(MMF::Arena &arena, ICI::CFG *cfg, ICI::InstGenerator &generator,
              SHL::ReportMessage *reporter, unsigned flags, SSAAnnotationCreator creator = nullptr);
// The first operation of the instruction that defines an SSA name of a form with use-def chains;
// null for a name that a phi node defines, that nothing defines, or that the form does not hold.
ICI::Operation *definingOperation(const SSA &ssa, unsigned name);

// With copy folding in the flags, the phi nodes become copies first; the SSA object is
// destroyed (its arena is the caller's).
void leaveSSA(SSA *ssa, unsigned flags);

} // namespace QOR::LCG

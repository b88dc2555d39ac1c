// Building SSA form: the global names, the liveness that prunes phi placement, the iterated
// dominance frontiers, renaming over the dominator tree, the mending of uses that no definition
// reaches, phi simplification and the queries and dumps of the form.

#include "compiler/lcg/SSA.h"

#include "compiler/base/files/FileTable.h"
#include "compiler/base/shell/ReportMessage.h"
#include "compiler/base/shell/Set.h"
#include "compiler/ici/CompilationUnit.h"
#include "compiler/ici/DebugInfo.h"
#include "compiler/ici/Dominators.h"
#include "compiler/ici/ExprTab.h"
#include "compiler/ici/InstGenerator.h"
#include "compiler/ici/Variable.h"
#include "compiler/lcg/BackEndDiags.h"

#include <cstdarg>
#include <iterator>
#include <memory>

namespace QOR::LCG {

using ICI::Block;
using ICI::Edge;
using ICI::InstIterator;
using ICI::Instruction;
using ICI::Operation;
using OpIterator = ICI::OperationList::iterator;
using SHL::SparseSet;

AnnotationSSA *intAnnotationCreator(MMF::Arena &arena) { return new (arena) AnnotationSSA(arena); }

SSA::SSA(MMF::Arena &arena, ICI::CFG *cfg, ICI::InstGenerator &generator,
         SHL::ReportMessage *reporter)
    : chunkPool_(cfg->getArena().getChunkPool()), cfgArena_(cfg->getArena()), arena_(arena),
      cfg_(cfg), generator_(generator), reporter_(reporter),
      maxRegister_(unsigned(cfg->getMaxRegister())) {}

void SSA::setSsaName(unsigned name, unsigned oldName) {
    if (name >= defCount_) {
        defCount_ = name + 1;
        growTables(defCount_);
    }
    oldNames_[name] = oldName;
}

void SSA::growTables(unsigned count) {
    if (oldNames_.size() >= count)
        return;
    oldNames_.resize(count, 0);
    defBlocks_.resize(count, nullptr);
    defInstructions_.resize(count, cfg_->getStartBlock()->instructionList().end());
    if (buildUseDef_)
        while (useDefChains_.size() < count)
            useDefChains_.push_back(new (arena_) ChainNode());
    if (buildDefUse_)
        while (defUseChains_.size() < count)
            defUseChains_.push_back(new (arena_.allocate(sizeof(ChainList), false))
                                        ChainList(arena_));
}

unsigned SSA::findRoot(unsigned name, std::vector<unsigned> &parent) {
    // Two passes instead of recursion: find the root, then point the path at it.
    unsigned root = name;
    while (parent[root] != root)
        root = parent[root];
    while (parent[name] != root) {
        unsigned next = parent[name];
        parent[name] = root;
        name = next;
    }
    return root;
}

unsigned SSA::parmCompare(const PhiNode *phi, std::vector<unsigned> &parent) {
    unsigned candidate = 0;
    for (unsigned a : phi->parms) {
        unsigned x = a < parent.size() ? findRoot(a, parent) : a;
        if (x == 0 || x == phi->newName)
            continue;
        if (candidate == 0)
            candidate = x;
        else if (x != candidate)
            return 0;
    }
    return candidate;
}

namespace {

// Whether an operation is a copy that renaming can fold: one use and one definition.
bool foldableCopy(const Operation *op) {
    return op->details()->isCopy() && op->numUses() >= 1 && op->numDefs() >= 1;
}

} // namespace

bool SSA::build(unsigned flags) {
    defCount_ = 1;
    built_ = false;
    namesKept_ = false;
    minimal_ = (flags & ssaMinimal) != 0;
    semiPruned_ = (flags & ssaSemiPruned) != 0;
    pruned_ = (flags & ssaPruned) != 0;
    buildDefUse_ = (flags & ssaBuildDefUse) != 0;
    buildUseDef_ = (flags & ssaBuildUseDef) != 0;
    foldCopies_ = (flags & ssaFoldCopies) != 0;
    simplifyPhis_ = (flags & ssaSimplifyPhis) != 0;
    warnUndefined_ = (flags & ssaWarnUndefined) != 0;
    nameCount_ = maxRegister_;
    unsigned form = flags & 7;
    if (form != ssaMinimal && form != ssaSemiPruned && form != ssaPruned)
        return false;
    const int blocks = cfg_->blocksCount();
    // A copy folded into register 0 would leave renaming with nothing to stand for; such a graph
    // is refused before anything of it changes.
    if (foldCopies_)
        for (int i = 1; i <= blocks; ++i)
            for (Instruction *inst : cfg_->blockPreorder(i)->instructionList())
                for (Operation *op : inst->operationList())
                    if (foldableCopy(op) && op->defReg(0) == 0)
                        return false;

    cfg_->calculateDominators();
    for (int i = 1; i <= blocks; ++i) {
        Block *b = cfg_->blockPreorder(i);
        AnnotationSSA *a = annotationCreator_(arena_);
        a->edgeMap.assign(b->predEdges().size(), nullptr);
        b->setAnnotation(static_cast<AnnotationDFA *>(a));
    }

    MMF::Arena temp(chunkPool_);
    const unsigned names = nameCount_;
    // Per old name: the blocks where it is read before written (liveness), the blocks that
    // write it (liveness), and its defining blocks with the type of the last definition there.
    std::vector<std::vector<uint32_t>> exposedIn, killedIn;
    if (pruned_) {
        exposedIn.resize(names);
        killedIn.resize(names);
    }
    auto *globals = new (temp) SparseSet(temp, names == 0 ? 1 : names);
    auto *killed = new (temp) SparseSet(temp, names == 0 ? 1 : names);
    auto *killedLive = new (temp) SparseSet(temp, names == 0 ? 1 : names);
    for (int i = 1; i <= blocks; ++i) {
        Block *b = cfg_->blockOrder(i);
        uint32_t index = b->preIndex();
        killed->clear();
        killedLive->clear();
        auto note = [&](std::vector<std::vector<uint32_t>> &lists, unsigned reg) {
            if (lists[reg].empty() || lists[reg].back() != index)
                lists[reg].push_back(index);
        };
        for (Instruction *inst : b->instructionList()) {
            for (Operation *op : inst->operationList()) {
                for (int j = 0; j < op->numUses(); ++j) {
                    unsigned u = op->useReg(j);
                    if (u != 0 && !killed->isMember(u))
                        globals->insertNum(u);
                    if (pruned_ && !killedLive->isMember(u))
                        note(exposedIn, u);
                }
                if (pruned_) {
                    for (int j = 0; j < op->numUseDefs(); ++j) {
                        unsigned x = op->useDefReg(j);
                        if (!killedLive->isMember(x)) {
                            note(exposedIn, x);
                            killedLive->insertNum(x);
                            note(killedIn, x);
                        }
                    }
                    for (int j = 0; j < op->numDefs(); ++j) {
                        killedLive->insertNum(op->defReg(j));
                        note(killedIn, op->defReg(j));
                    }
                }
            }
            for (Operation *op : inst->operationList())
                for (int j = 0; j < op->numDefs(); ++j)
                    killed->insertNum(op->defReg(j));
        }
    }

    std::vector<std::vector<AssignmentNode>> assignments(names);
    for (int i = 1; i <= blocks; ++i) {
        Block *b = cfg_->blockOrder(i);
        for (Instruction *inst : b->instructionList())
            for (Operation *op : inst->operationList())
                for (int k = 0; k < op->numDefs(); ++k) {
                    unsigned d = op->defReg(k);
                    ++defCount_;
                    if (!minimal_ && !globals->isMember(d))
                        continue;
                    std::vector<AssignmentNode> &list = assignments[d];
                    if (list.empty() || list.back().block != b)
                        list.push_back(AssignmentNode{0, b});
                    list.back().type = op->getDefType(k);
                }
    }

    // Phi placement, one old name at a time; for the pruned form the blocks where the name is
    // live on entry are found just before, by a backward walk from the blocks that read it first.
    auto *hasPhi = new (temp) SparseSet(temp, unsigned(blocks) + 1);
    auto *onList = new (temp) SparseSet(temp, unsigned(blocks) + 1);
    auto *liveIn = new (temp) SparseSet(temp, unsigned(blocks) + 1);
    auto *kills = new (temp) SparseSet(temp, unsigned(blocks) + 1);
    std::vector<Block *> work;
    auto place = [&](unsigned d) {
        if (d == 0 || assignments[d].empty())
            return;
        if (pruned_) {
            liveIn->clear();
            kills->clear();
            for (uint32_t k : killedIn[d])
                kills->insertNum(k);
            work.clear();
            for (uint32_t e : exposedIn[d]) {
                liveIn->insertNum(e);
                work.push_back(cfg_->blockPreorder(int(e)));
            }
            while (!work.empty()) {
                Block *x = work.back();
                work.pop_back();
                for (Edge *edge : x->predEdges()) {
                    uint32_t p = edge->source->preIndex();
                    if (p == 0 || liveIn->isMember(p) || kills->isMember(p))
                        continue;
                    liveIn->insertNum(p);
                    work.push_back(edge->source);
                }
            }
        }
        placePhiNodes(d, assignments[d], *hasPhi, *onList, *liveIn);
    };
    if (minimal_) {
        for (unsigned d = 1; d < names; ++d)
            place(d);
    } else {
        for (SparseSet::Iterator it = globals->begin(); it; it.next())
            place(it.getElem());
    }
    assignments.clear();
    exposedIn.clear();
    killedIn.clear();

    // Renaming.
    nextName_ = 1;
    oldNames_.assign(defCount_, 0);
    defBlocks_.assign(defCount_, nullptr);
    defInstructions_.assign(defCount_, cfg_->getStartBlock()->instructionList().end());
    useDefChains_.clear();
    defUseChains_.clear();
    if (buildUseDef_)
        for (unsigned i = 0; i < defCount_; ++i)
            useDefChains_.push_back(new (arena_) ChainNode());
    if (buildDefUse_)
        for (unsigned i = 0; i < defCount_; ++i)
            defUseChains_.push_back(new (arena_.allocate(sizeof(ChainList), false))
                                        ChainList(arena_));
    bool renamed = renameResources();
    if (!renamed && reporter_ != nullptr) {
        // The graph is partly renamed: the function cannot be compiled on from here.
        const char *name =
            cfg_->getFunction() != nullptr ? cfg_->getFunction()->getName().c_str() : "";
        report(SHL::mtFatal, 2003, nullptr, 0, 0, name);
    }
    if (simplifyPhis_)
        simplifyPhiNodes();
    built_ = true;
    return renamed;
}

void SSA::placePhiNodes(unsigned name, std::vector<AssignmentNode> &list, SparseSet &hasPhi,
                        SparseSet &onList, const SparseSet &liveIn) {
    hasPhi.clear();
    hasPhi.insertNum(cfg_->getEndBlock()->preIndex());
    onList.clear();
    for (const AssignmentNode &node : list)
        onList.insertNum(node.block->preIndex());
    // The list is taken from its front and grows at its back.
    for (std::size_t next = 0; next < list.size(); ++next) {
        AssignmentNode node = list[next];
        ICI::DomNode *dom = node.block->getDomNode();
        if (dom == nullptr)
            continue;
        for (Block *f : dom->frontier) {
            uint32_t index = f->preIndex();
            if (hasPhi.isMember(index) || (pruned_ && !liveIn.isMember(index)))
                continue;
            hasPhi.insertNum(index);
            ++defCount_;
            getPhiNode(f).push_back(new (arena_)
                                        PhiNode(arena_, name, node.type, f->predEdges().size()));
            if (!onList.isMember(index)) {
                list.push_back(AssignmentNode{node.type, f});
                onList.insertNum(index);
            }
        }
    }
}

struct SSA::RenameState {
    RenameState(MMF::Arena &arena, unsigned names, unsigned blocks)
        : arena(arena), stacks(names), pushed(arena, names == 0 ? 1 : names),
          counters(blocks + 1, 0) {}

    MMF::Arena &arena;
    std::vector<NameStack> stacks;
    SparseSet pushed;
    std::vector<unsigned> counters;
    Name *freeList = nullptr;
};

void SSA::pushName(NameStack &stack, MMF::Arena &arena, SparseSet &pushed, unsigned &chain,
                   unsigned old, unsigned name, Name *&freeList) {
    if (pushed.isMember(old) && stack.top != nullptr) {
        stack.top->name = name;
        return;
    }
    Name *entry = freeList;
    if (entry != nullptr)
        freeList = entry->below;
    else
        entry = static_cast<Name *>(arena.allocate(sizeof(Name), false));
    *entry = Name{name, chain, stack.top};
    stack.top = entry;
    chain = old;
    pushed.insertNum(old);
}

bool SSA::popChain(std::vector<NameStack> &stacks, unsigned chain, Name *&freeList) {
    while (chain != 0) {
        if (chain >= stacks.size() || stacks[chain].top == nullptr)
            return false;
        Name *entry = stacks[chain].top;
        unsigned next = entry->prevPushed;
        stacks[chain].top = entry->below;
        entry->below = freeList;
        freeList = entry;
        chain = next;
    }
    return true;
}

bool SSA::renameResources() {
    MMF::Arena temp(chunkPool_);
    RenameState state(temp, nameCount_, unsigned(cfg_->blocksCount()));
    struct Frame {
        Block *block;
        unsigned chain;
        ArenaList<Block *>::iterator child, end;
    };
    std::vector<Frame> frames;
    bool ok = true;
    // The dominator tree is walked with an explicit stack, so deep trees cost no call depth.
    auto enter = [&](Block *b) {
        unsigned chain = 0;
        if (!renameBlock(b, state, chain))
            ok = false;
        ICI::DomNode *dom = b->getDomNode();
        Frame frame{b, chain, {}, {}};
        if (dom != nullptr) {
            frame.child = dom->children.begin();
            frame.end = dom->children.end();
        }
        frames.push_back(frame);
    };
    enter(cfg_->getStartBlock());
    while (!frames.empty()) {
        Frame &top = frames.back();
        if (top.child != top.end) {
            Block *child = *top.child;
            ++top.child;
            enter(child);
            continue;
        }
        if (!popChain(state.stacks, top.chain, state.freeList))
            ok = false;
        frames.pop_back();
    }
    return ok;
}

bool SSA::renameBlock(Block *b, RenameState &state, unsigned &chain) {
    state.pushed.clear();
    const unsigned stacks = unsigned(state.stacks.size());
    auto push = [&](unsigned old, unsigned name) {
        pushName(state.stacks[old], state.arena, state.pushed, chain, old, name, state.freeList);
    };
    auto newName = [&]() {
        unsigned n = nextName_++;
        growTables(n + 1);
        if (n >= defCount_)
            defCount_ = n + 1;
        return n;
    };
    for (PhiNode *phi : getPhiNode(b)) {
        unsigned n = newName();
        phi->newName = n;
        oldNames_[n] = phi->oldName;
        defBlocks_[n] = b;
        if (phi->oldName == 0 || phi->oldName >= stacks)
            return false;
        push(phi->oldName, n);
        if (buildUseDef_)
            *useDefChains_[n] = ChainNode{{}, true, phi, 0, b};
    }
    ICI::InstructionList &list = b->instructionList();
    Operation *opening = list.empty() || list.front()->operationList().empty()
                             ? nullptr
                             : list.front()->firstOperation();
    for (InstIterator at = list.begin(); at != list.end(); ++at) {
        Instruction *inst = *at;
        // Every use of the instruction is read before any of its definitions takes effect.
        for (OpIterator o = inst->operationList().begin(); o != inst->operationList().end(); ++o) {
            for (int j = 0; j < (*o)->numUses(); ++j) {
                Operation *op = *o;
                unsigned u = op->useReg(j);
                if (u == 0)
                    continue;
                if (u >= stacks || state.stacks[u].empty()) {
                    fixDivergentOperation(b, at, o, u);
                    if (*o != op)
                        break; // replaced: the new operation reads nothing undefined
                    // A call or return now passes the entry register, already renamed where
                    // the entry operation defines it.
                    u = op->useReg(j);
                    if (u != 0 && buildDefUse_ && u < defUseChains_.size())
                        defUseChains_[u]->push_front(new (arena_)
                                                         ChainNode{{}, false, op, unsigned(j), b});
                    continue;
                }
                unsigned name = state.stacks[u].top->name;
                op->useReg(j) = name;
                if (buildDefUse_ && name < defUseChains_.size())
                    defUseChains_[name]->push_front(new (arena_)
                                                        ChainNode{{}, false, op, unsigned(j), b});
            }
        }
        for (OpIterator o = inst->operationList().begin(); o != inst->operationList().end(); ++o) {
            Operation *op = *o;
            if (foldCopies_ && foldableCopy(op) && opening != nullptr) {
                unsigned s = op->useReg(0), t = op->defReg(0);
                if (t == 0 || t >= stacks)
                    return false;
                push(t, s);
                Operation *nop = opening->copy(cfgArena_);
                nop->setSourceLine(op->getSourceLine());
                nop->setComment(op->getComment());
                *o = nop;
                continue;
            }
            for (int k = 0; k < op->numDefs(); ++k) {
                unsigned d = op->defReg(k);
                if (d == 0)
                    continue;
                unsigned n = newName();
                if (d < stacks)
                    push(d, n);
                if (buildUseDef_)
                    *useDefChains_[n] = ChainNode{{}, false, op, unsigned(k), b};
                op->defReg(k) = n;
                oldNames_[n] = d;
                defBlocks_[n] = b;
                defInstructions_[n] = at;
            }
        }
    }
    for (Edge *edge : b->succEdges()) {
        Block *s = edge->target;
        unsigned k = state.counters[s->preIndex()]++;
        PhiList &phis = getPhiNode(s);
        for (PhiNode *phi : phis) {
            if (phi->oldName == 0 || phi->oldName >= stacks)
                return false;
            if (k >= phi->parms.size() || state.stacks[phi->oldName].empty())
                continue;
            unsigned name = state.stacks[phi->oldName].top->name;
            phi->parms[k] = name;
            if (buildDefUse_ && name < defUseChains_.size())
                defUseChains_[name]->push_front(new (arena_) ChainNode{{}, true, phi, k, b});
        }
        if (!phis.empty())
            getParmMap(b).push_front(ParmMapNode{k, s});
        EdgeMap &map = getEdgeMap(s);
        if (k < map.size())
            map[k] = edge;
    }
    return true;
}

void SSA::fixDivergentOperation(Block *b, InstIterator at, OpIterator position, unsigned reg) {
    Operation *op = *position;
    unsigned entryReg = 0;
    Block *entry = cfg_->getStartBlock()->succEdges().empty()
                       ? nullptr
                       : cfg_->getStartBlock()->succEdges().front()->target;
    if (entry != nullptr)
        for (Instruction *inst : entry->instructionList())
            if (!inst->operationList().empty() && inst->firstOperation()->details()->isEntry()) {
                Operation *e = inst->firstOperation();
                entryReg = e->numDefs() > 0 ? e->defReg(0) : 0;
                break;
            }
    const ICI::OpDetails *details = op->details();
    if (details->isCall() || details->isReturn()) {
        for (int j = 0; j < op->numUses(); ++j)
            if (op->useReg(j) == reg)
                op->useReg(j) = entryReg;
    } else {
        generator_.pushParameters();
        generator_.setParameters(cfgArena_, *b, at);
        InstIterator made;
        if (details->isConditional()) {
            made = generator_.jumpToLabel(op->constExpr(0), op->getSourceLine(), op->getComment());
        } else if (details->isJump()) {
            ICI::Expr label = op->numConsts() > 0 ? op->constExpr(0)
                              : entry != nullptr  ? entry->getFirstLabel()
                                                  : 0;
            made = generator_.jumpToLabel(label, op->getSourceLine(), op->getComment());
        } else {
            made = generator_.nop(op->getSourceLine(), op->getComment());
        }
        generator_.popParameters();
        *position = (*made)->firstOperation();
        b->instructionList().erase(made);
    }
    if (warnUndefined_ && reporter_ != nullptr)
        warnUndefinedUse(op, reg);
}

void SSA::warnUndefinedUse(const Operation *op, unsigned reg) {
    ICI::Function *function = cfg_->getFunction();
    if (function == nullptr)
        return;
    ICI::VarTable *locals = function->localVarTable();
    // One index of the register variables by register, made at the first warning: the first
    // variable of the table that lives in a register names it.
    if (!variablesIndexed_) {
        variablesIndexed_ = true;
        for (int i = locals->numVariables(); i >= 1; --i) {
            ICI::Variable *v = locals->getVariable(i);
            if (v == nullptr || !v->isRegister())
                continue;
            unsigned r = v->getVariableReg();
            if (r >= variableByReg_.size())
                variableByReg_.resize(r + 1, 0);
            variableByReg_[r] = unsigned(i);
        }
    }
    if (reg >= variableByReg_.size() || variableByReg_[reg] == 0)
        return;
    ICI::Variable *v = locals->getVariable(int(variableByReg_[reg]));
    int line = 0, file = -1, column = 0;
    const char *fileName = nullptr;
    ICI::ExprTab *table = function->exprTable();
    ICI::Expr source = op->getSourceLine();
    if (source != 0 && table->isSourceLine(source)) {
        table->getSourceLine(source, line, file, column);
        ICI::CompilationUnit *unit = function->getCU();
        const FTB::FileTable *files = unit != nullptr && unit->getDebugInfo() != nullptr
                                          ? unit->getDebugInfo()->getFileTable()
                                          : nullptr;
        if (files != nullptr && file >= 0 && unsigned(file) < files->size())
            fileName = (*files)[file].fullPathCStr();
    }
    report(SHL::mtWarning, 2002, fileName, line, column, v->getName().c_str());
}

void SSA::report(int type, int id, const char *file, int line, int column, ...) {
    if (reporter_ == nullptr)
        return;
    BackEndDiags diags;
    va_list arguments;
    va_start(arguments, column);
    reporter_->report(SHL::MessageType(type), id, file, line, column, diags.get_format(id),
                      arguments);
    va_end(arguments);
}

void SSA::simplifyPhiNodes() {
    const int blocks = cfg_->blocksCount();
    std::vector<unsigned> parent(defCount_);
    for (unsigned i = 0; i < defCount_; ++i)
        parent[i] = i;
    if (buildDefUse_) {
        MMF::Arena temp(chunkPool_);
        std::vector<PhiNode *> phiOf(defCount_, nullptr);
        SparseSet work(temp, defCount_);
        for (int i = 1; i <= blocks; ++i)
            for (PhiNode *phi : getPhiNode(cfg_->blockOrder(i))) {
                phiOf[phi->newName] = phi;
                work.insertNum(phi->newName);
            }
        while (work.size() != 0) {
            unsigned n = work.chooseMember();
            work.deleteNum(n);
            PhiNode *phi = phiOf[n];
            if (phi == nullptr || phi->removed)
                continue;
            unsigned r = parmCompare(phi, parent);
            if (r == 0)
                continue;
            ChainList &uses = *defUseChains_[n];
            for (ChainNode *use : uses) {
                if (use->isPhi) {
                    PhiNode *user = use->phi();
                    if (use->position < user->parms.size())
                        user->parms[use->position] = r;
                    work.insertNum(user->newName);
                } else if (Operation *user = use->operation();
                           int(use->position) < user->numUses()) {
                    user->useReg(int(use->position)) = r;
                }
            }
            if (r < defUseChains_.size())
                defUseChains_[r]->splice(defUseChains_[r]->end(), uses);
            uses.clear();
            phi->removed = true;
        }
    } else {
        bool changed = true;
        while (changed) {
            changed = false;
            for (int i = 1; i <= blocks; ++i)
                for (PhiNode *phi : getPhiNode(cfg_->blockRPostOrder(i))) {
                    unsigned r = parmCompare(phi, parent);
                    if (r != 0 && findRoot(phi->newName, parent) != r) {
                        parent[phi->newName] = r;
                        changed = true;
                        phi->removed = true;
                    }
                }
        }
        for (unsigned i = 0; i < defCount_; ++i)
            parent[i] = findRoot(i, parent);
        auto map = [&](uint32_t &reg) {
            if (reg < parent.size())
                reg = parent[reg];
        };
        for (int i = 1; i <= blocks; ++i) {
            Block *b = cfg_->blockOrder(i);
            for (PhiNode *phi : getPhiNode(b))
                for (unsigned &a : phi->parms)
                    map(a);
            for (Instruction *inst : b->instructionList())
                for (Operation *op : inst->operationList()) {
                    for (int j = 0; j < op->numUses(); ++j)
                        map(op->useReg(j));
                    for (int j = 0; j < op->numDefs(); ++j)
                        map(op->defReg(j));
                }
        }
    }
    for (int i = 1; i <= blocks; ++i)
        getPhiNode(cfg_->blockOrder(i)).remove_if([](const PhiNode *phi) { return phi->removed; });
}

namespace {

void line(std::ostream &out, char c) { out << std::string(51, c) << '\n'; }

} // namespace

void SSA::dumpPhiParms(std::ostream &out, const PhiNode *phi) const {
    out << "\tPhi Node Params(oldName):\n\t\t";
    for (unsigned a : phi->parms)
        out << "(" << (a == 0 ? 0 : ssaOldName(a)) << ")   ";
}

void SSA::dumpUseDefChains(std::ostream &out) const {
    out << "\n\nUSE-DEF CHAINS\n\n";
    if (buildUseDef_ && !useDefChains_.empty()) {
        for (unsigned i = 1; i < defCount_ && i < useDefChains_.size(); ++i) {
            const ChainNode *node = useDefChains_[i];
            line(out, '=');
            out << "Resource Name: " << i << "\n";
            out << "Original Name: " << ssaOldName(i) << "\n";
            out << "Block Name: ";
            if (i >= defBlocks_.size() || defBlocks_[i] == nullptr) {
                out << "Undefined.\n";
            } else {
                defBlocks_[i]->dumpBlockName(out);
                out << "\n";
                out << "\tIs Phi Node: ";
                if (node->isPhi) {
                    out << "TRUE\n";
                    dumpPhiParms(out, node->phi());
                } else if (node->node != nullptr) {
                    out << "FALSE\n"
                        << "Opcode = " << node->operation()->details()->getOpcode();
                }
                out << "\tPosition: " << node->position << "\n"
                    << "\tBlock: ";
                if (node->block != nullptr)
                    node->block->dumpBlockName(out);
                out << "\n";
            }
            line(out, '=');
        }
    } else {
        out << "NO USE-DEF CHAINS\n";
    }
    out << "\n\nEND OF USE-DEF CHAINS\n\n";
}

void SSA::dumpDefUseChains(std::ostream &out) const {
    out << "\n\nDEF-USE CHAINS\n\n";
    if (buildDefUse_ && !defUseChains_.empty()) {
        for (unsigned i = 1; i < defCount_ && i < defUseChains_.size(); ++i) {
            line(out, '*');
            out << "Resource Name: " << i << "\n";
            for (const ChainNode *node : *defUseChains_[i]) {
                out << "--------\n\tIs Phi Node: ";
                if (node->isPhi) {
                    out << "TRUE\n";
                    dumpPhiParms(out, node->phi());
                } else {
                    out << "FALSE\nOpcode = " << node->operation()->details()->getOpcode() << "\n";
                }
                out << "\tPosition: " << node->position << "\n\tBlock: ";
                if (node->block != nullptr)
                    node->block->dumpBlockName(out);
                out << "\n";
            }
            line(out, '*');
        }
    } else {
        out << "NO DEF-USE CHAINS\n";
    }
    out << "\n\nEND OF DEF-USE CHAINS\n\n";
}

void SSA::dumpPhiNodesForBlock(std::ostream &out, Block *b) const {
    out << "******* PHI_NODES:\n";
    for (const PhiNode *phi : getPhiNode(b)) {
        out << "\tNewName = " << phi->newName << "\tOldName = " << phi->oldName
            << (b->predEdges().size() < 11 ? "\t" : "\n\t") << "\tParms: [ ";
        for (unsigned a : phi->parms)
            out << a << ' ';
        out << "]\n\t********\n";
    }
    out << "******* EDGE_MAP:\n";
    for (const Edge *edge : getEdgeMap(b)) {
        if (edge == nullptr)
            continue;
        out << "\tFrom: ";
        edge->source->dumpBlockName(out);
        out << ", To: ";
        edge->target->dumpBlockName(out);
        out << ".\n";
    }
    out << "\t********\n";
}

void SSA::dumpPhiNodes(std::ostream &out) const {
    for (int i = 1; i <= cfg_->blocksCount(); ++i) {
        Block *b = cfg_->blockOrder(i);
        out << "######### Block #" << b->preIndex() << " (";
        b->dumpBlockName(out);
        out << ")\n";
        dumpPhiNodesForBlock(out, b);
        out << "\n";
    }
}

} // namespace QOR::LCG

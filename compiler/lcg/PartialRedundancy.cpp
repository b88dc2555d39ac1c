// Partial redundancy elimination: the pass over the unit, the gathering of a function's classes,
// stores and calls, the equality of expressions, the variable pool and the roots with their real
// occurrences and kills.

#include "compiler/lcg/PartialRedundancy.h"

#include "compiler/ici/ExprTab.h"
#include "compiler/ici/HighCode.h"

#include <algorithm>

namespace QOR::LCG {

using namespace ICI::HC;

namespace {

const std::vector<uint32_t> noOccurrences;

uint64_t mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h;
}

bool isBinary(unsigned short k) {
    switch (k) {
    case opADD:
    case opSUB:
    case opMUL:
    case opDIV:
    case opMOD:
    case opLSL:
    case opLSR:
    case opASR:
    case opASL:
    case opAND:
    case opOR:
    case opXOR:
    case opCMPeq:
    case opCMPne:
    case opCMPle:
    case opCMPge:
    case opCMPlt:
    case opCMPgt:
        return true;
    default:
        return false;
    }
}

bool isImmediate(unsigned short k) {
    switch (k) {
    case opADDI:
    case opSUBI:
    case opMULI:
    case opDIVI:
    case opLSLI:
    case opLSRI:
    case opASRI:
    case opASLI:
    case opANDI:
    case opORI:
    case opXORI:
        return true;
    default:
        return false;
    }
}

bool isUnary(unsigned short k) { return k == opNEG || k == opNOT || k == opCOPY || k == opCONV; }

// The used registers that stand for children, by kind.
int childCount(unsigned short k) {
    if (isBinary(k))
        return 2;
    if (k == opLDor || isImmediate(k) || isUnary(k))
        return 1;
    return 0;
}

} // namespace

bool isExpr(const ICI::Operation *op) {
    if (!op->isHighCode() || op->isVolatile())
        return false;
    switch (op->getOpcode()) {
    case opLDI:
    case opLDor:
    case opLDrr:
    case opADD:
    case opSUB:
    case opMUL:
    case opDIV:
    case opADDI:
    case opSUBI:
    case opMULI:
    case opDIVI:
    case opMOD:
    case opMODI:
    case opNEG:
    case opLSL:
    case opLSLI:
    case opLSR:
    case opLSRI:
    case opASR:
    case opASRI:
    case opASL:
    case opASLI:
    case opAND:
    case opOR:
    case opXOR:
    case opNOT:
    case opCOPY:
    case opANDI:
    case opORI:
    case opXORI:
        return true;
    default:
        return false;
    }
}

bool isStore(const ICI::Operation *op) { return op->isHighCode() && op->getOpcode() == opSTor; }

bool isCall(const ICI::Operation *op) {
    return op->isHighCode() && (op->getOpcode() == opJSRr || op->getOpcode() == opJSRl);
}

bool writesUnknownMemory(const ICI::Operation *op) {
    if (!op->isHighCode())
        return false;
    switch (op->getOpcode()) {
    case opSTrr:
    case opMCOPY:
    case opMZERO:
    case opASMINLINE:
    case opESCAPE:
    case opESCJMP:
    case opJSRrimm:
    case opJSRlimm:
        return true;
    default:
        return false;
    }
}

ExprPos ExprPos::head(ICI::Block *block) {
    return ExprPos(block, block->instructionList().begin(), 0);
}

ExprPos ExprPos::end(ICI::Block *block) {
    return ExprPos(block, block->instructionList().end(),
                   uint32_t(block->instructionList().size()));
}

bool ExprPos::operator<(const ExprPos &other) const {
    if (block_->index() != other.block_->index())
        return block_->index() < other.block_->index();
    return index_ < other.index_;
}

void VarPool::clear() {
    occurrences_.clear();
    variables_.clear();
    byVariable_.clear();
    byBlock_.clear();
}

void VarPool::add_real_occur(ICI::Expr variable, ExprPos position, VarInfo::Kind kind) {
    uint32_t index = uint32_t(occurrences_.size());
    occurrences_.push_back(VarInfo{variable, kind, position});
    variables_.insert(variable);
    byVariable_[variable].push_back(index);
    std::size_t b = std::size_t(position.block()->index());
    if (byBlock_.size() <= b)
        byBlock_.resize(b + 1);
    byBlock_[b].push_back(index);
}

void VarPool::add_phi_node(ICI::Expr variable, ICI::Block *block) {
    add_real_occur(variable, ExprPos::head(block), VarInfo::phi);
}

const std::vector<uint32_t> &VarPool::ofVariable(ICI::Expr variable) const {
    auto it = byVariable_.find(variable);
    return it == byVariable_.end() ? noOccurrences : it->second;
}

const std::vector<uint32_t> &VarPool::ofBlock(const ICI::Block *block) const {
    std::size_t b = std::size_t(block->index());
    return b < byBlock_.size() ? byBlock_[b] : noOccurrences;
}

ExprPool::ExprPool() = default;
ExprPool::~ExprPool() = default;

void ExprPool::clear() {
    owned_.clear();
    classes_.clear();
    byHash_.clear();
    stores_.clear();
    calls_.clear();
    roots_.clear();
    occurs_.clear();
    byBlock_.clear();
    registerHashes_.clear();
    registerHashed_.clear();
    ssa_ = nullptr;
    table_ = nullptr;
}

void ExprPool::ssa(SSA *form, ICI::ExprTab *table) {
    ssa_ = form;
    table_ = table;
    registerHashes_.assign(form->ssaDefCount(), 0);
    registerHashed_.assign(form->ssaDefCount(), false);
}

const ICI::Operation *ExprPool::definingOperation(ICI::Reg reg) const {
    return ssa_ != nullptr ? LCG::definingOperation(*ssa_, reg) : nullptr;
}

bool ExprPool::match_recursive(ICI::Reg a, ICI::Reg b) const {
    const ICI::Operation *x = definingOperation(a);
    const ICI::Operation *y = definingOperation(b);
    return x != nullptr && y != nullptr && match(x, y);
}

bool ExprPool::match(const ICI::Operation *a, const ICI::Operation *b) const {
    unsigned short k = a->getOpcode();
    if (k != b->getOpcode() || !a->isHighCode() || !b->isHighCode() ||
        a->getDefType() != b->getDefType() || a->getMemSpec() != b->getMemSpec())
        return false;
    auto baseEqual = [this](ICI::Reg x, ICI::Reg y) {
        return special_regs(x, y) ? x == y : match_recursive(x, y);
    };
    if (k == opLDI)
        return a->constExpr(0) == b->constExpr(0);
    if (k == opLDor)
        return a->constExpr(0) == b->constExpr(0) && baseEqual(a->useReg(0), b->useReg(0));
    if (k == opLDrr) {
        if (a->numUses() != b->numUses())
            return false;
        for (int i = 0; i < a->numUses(); ++i)
            if (!baseEqual(a->useReg(i), b->useReg(i)))
                return false;
        return true;
    }
    if (isBinary(k))
        return match_recursive(a->useReg(0), b->useReg(0)) &&
               match_recursive(a->useReg(1), b->useReg(1));
    if (isImmediate(k))
        return a->constExpr(0) == b->constExpr(0) && match_recursive(a->useReg(0), b->useReg(0));
    if (isUnary(k))
        return a->numUses() > 0 && b->numUses() > 0 && match_recursive(a->useReg(0), b->useReg(0));
    return false;
}

uint64_t ExprPool::hashRegister(ICI::Reg reg) const {
    const ICI::Operation *op = definingOperation(reg);
    if (op == nullptr)
        return mix(0x5EED, reg);
    if (registerHashed_[reg])
        return registerHashes_[reg];
    uint64_t h = hashOperation(op);
    registerHashes_[reg] = h;
    registerHashed_[reg] = true;
    return h;
}

// Equal operations by match hash alike; operations that equal nothing hash by their address.
uint64_t ExprPool::hashOperation(const ICI::Operation *op) const {
    unsigned short k = op->getOpcode();
    uint64_t h = mix(mix(mix(1, k), op->getDefType()), op->getMemSpec());
    auto base = [this](ICI::Reg r) { return r <= 1 ? uint64_t(r) : hashRegister(r); };
    if (k == opLDI)
        return mix(h, op->constExpr(0));
    if (k == opLDor)
        return mix(mix(h, op->constExpr(0)), base(op->useReg(0)));
    if (k == opLDrr) {
        for (int i = 0; i < op->numUses(); ++i)
            h = mix(h, base(op->useReg(i)));
        return h;
    }
    if (isBinary(k))
        return mix(mix(h, hashRegister(op->useReg(0))), hashRegister(op->useReg(1)));
    if (isImmediate(k))
        return mix(mix(h, op->constExpr(0)), hashRegister(op->useReg(0)));
    if (isUnary(k) && op->numUses() > 0)
        return mix(h, hashRegister(op->useReg(0)));
    return mix(h, uint64_t(reinterpret_cast<uintptr_t>(op)));
}

ExprNode *ExprPool::find(const ICI::Operation *operation) {
    auto it = byHash_.find(hashOperation(operation));
    if (it == byHash_.end())
        return nullptr;
    for (ExprNode *each : it->second)
        if (match(each->operation(), operation))
            return each;
    return nullptr;
}

void ExprPool::add_child(ExprNode &node, int which, ICI::Reg reg) {
    const ICI::Operation *op = definingOperation(reg);
    if (op == nullptr)
        return;
    ExprNode *child = find(op);
    if (child == nullptr)
        return;
    node.add_child(which, child);
    child->setParent(&node);
}

ExprNode *ExprPool::intstall(std::unique_ptr<ExprNode> node) {
    ExprNode *filed = node.get();
    ICI::Operation *op = filed->operation();
    unsigned short k = op->getOpcode();
    if (k == opLDor) {
        if (op->useReg(0) > 1)
            add_child(*filed, 0, op->useReg(0));
    } else {
        for (int i = 0; i < childCount(k) && i < op->numUses(); ++i)
            add_child(*filed, i, op->useReg(i));
    }
    owned_.push_back(std::move(node));
    classes_[k].push_back(filed);
    byHash_[hashOperation(op)].push_back(filed);
    return filed;
}

bool ExprPool::has_undef_regs(const ExprNode &node) const {
    if (node.undefined_ >= 0)
        return node.undefined_ != 0;
    const ICI::Operation *op = node.operation();
    int used = 0;
    for (int i = 0; i < op->numUses(); ++i)
        if (op->useReg(i) > 1)
            ++used;
    int children = (node.first_child() != nullptr) + (node.second_child() != nullptr);
    bool undefined = children < used ||
                     (node.first_child() != nullptr && has_undef_regs(*node.first_child())) ||
                     (node.second_child() != nullptr && has_undef_regs(*node.second_child()));
    node.undefined_ = undefined ? 1 : 0;
    return undefined;
}

void ExprPool::collect_vars(const ExprNode *node, std::set<ICI::Expr> &into) const {
    std::set<const ExprNode *> seen;
    collectVars(node, into, seen);
}

void ExprPool::collectVars(const ExprNode *node, std::set<ICI::Expr> &into,
                           std::set<const ExprNode *> &seen) const {
    if (node == nullptr || !seen.insert(node).second)
        return;
    if (node->operation()->getOpcode() == opLDor) {
        into.insert(node->operation()->constExpr(0));
        return;
    }
    collectVars(node->first_child(), into, seen);
    collectVars(node->second_child(), into, seen);
}

void ExprPool::build_var_pool(VarPool &pool) {
    // The loads of variables that take part, and which variables are reached through pointers.
    std::set<ICI::Expr> throughPointer;
    for (ExprNode *node : classes_[opLDor]) {
        if (node->parent() == nullptr)
            continue;
        ICI::Expr variable = node->operation()->constExpr(0);
        if (node->operation()->useReg(0) > 1)
            throughPointer.insert(variable);
        for (auto at = node->pbegin(); at != node->pend(); ++at)
            pool.add_load(variable, *at);
    }
    std::set<ICI::Expr> variables = pool.variables();
    for (const StoreSite &site : stores_)
        if (site.classified)
            variables.insert(site.variable);
    // The frame slot or label a variable lies in.
    auto object = [this](ICI::Expr e) {
        if (table_ != nullptr && e < table_->exprCount() && table_->isSum(e)) {
            ICI::Expr base = 0, offset = 0;
            table_->getSum(e, base, offset);
            return base;
        }
        return e;
    };
    std::map<ICI::Expr, std::vector<ICI::Expr>> byObject;
    for (ICI::Expr v : variables)
        byObject[object(v)].push_back(v);

    std::map<ICI::Expr, std::vector<ExprPos>> kills;
    auto killAll = [&](const ExprPos &at) {
        for (ICI::Expr v : variables)
            kills[v].push_back(at);
    };
    for (const StoreSite &site : stores_) {
        if (!site.classified) {
            killAll(site.position);
            continue;
        }
        std::set<ICI::Expr> reached(throughPointer);
        for (ICI::Expr v : byObject[object(site.variable)])
            reached.insert(v);
        for (ICI::Expr v : reached)
            kills[v].push_back(site.position);
    }
    for (const ExprPos &call : calls_)
        killAll(call);
    for (auto &[variable, positions] : kills) {
        std::sort(positions.begin(), positions.end());
        for (const ExprPos &at : positions)
            pool.add_store(variable, at);
    }
}

void ExprPool::build_roots(VarPool &pool) {
    for (auto &[kind, nodes] : classes_) {
        if (kind == opLDor)
            continue;
        for (ExprNode *node : nodes) {
            if (node->parent() != nullptr || has_undef_regs(*node))
                continue;
            ExprInfo root;
            root.node = node;
            roots_.push_back(std::move(root));
        }
    }
    for (uint32_t r = 0; r < roots_.size(); ++r) {
        ExprNode *node = roots_[r].node;
        for (auto at = node->pbegin(); at != node->pend(); ++at)
            add_occurrence(r, occurReal, *at, 0, noIndex);
        std::set<ICI::Expr> vars;
        collect_vars(node, vars);
        for (ICI::Expr v : vars) {
            bool killed = false;
            for (uint32_t i : pool.ofVariable(v)) {
                if (pool[i].kind != VarInfo::store)
                    continue;
                add_occurrence(r, occurKill, pool[i].position, v, noIndex);
                killed = true;
            }
            if (killed)
                roots_[r].tracked.push_back(v);
        }
    }
}

// The first edge from the source whose operand slot is still free: two edges from one block
// give two operands.
uint32_t ExprPool::wich_pred(const ICI::Block *source, const ExprOccur &phi) {
    uint32_t place = 0;
    for (const ICI::Edge *edge : phi.position.block()->predEdges()) {
        if (edge->source == source && phi.operands[place] == 0)
            return place;
        ++place;
    }
    return place;
}

uint32_t ExprPool::add_occurrence(uint32_t root, OccurKind kind, ExprPos position,
                                  ICI::Expr variable, uint32_t phi) {
    ExprOccur occur;
    occur.expression = root;
    occur.node = roots_[root].node;
    occur.kind = kind;
    occur.variable = variable;
    occur.position = position;
    if (kind == occurPhi)
        occur.operands.assign(position.block()->predEdges().size(), 0);
    if (kind == occurInserted)
        occur.version = roots_[root].nextVersion++;
    if (kind == occurPhiOperand)
        occur.phi = phi;
    uint32_t index = uint32_t(occurs_.size());
    occurs_.push_back(std::move(occur));
    roots_[root].occurrences.push_back(index);
    std::size_t b = std::size_t(position.block()->index());
    if (byBlock_.size() <= b)
        byBlock_.resize(b + 1);
    byBlock_[b].push_back(index);
    if (kind == occurPhiOperand) {
        ExprOccur &target = occurs_[phi];
        uint32_t place = wich_pred(position.block(), target);
        if (place < target.operands.size())
            target.operands[place] = index;
    }
    return index;
}

void ExprPool::add_definition(uint32_t occurrence, uint32_t definition) {
    occurs_[occurrence].definition = definition;
    occurs_[occurrence].version = occurs_[definition].version;
}

const std::vector<uint32_t> &ExprPool::ofBlock(const ICI::Block *block) const {
    std::size_t b = std::size_t(block->index());
    return b < byBlock_.size() ? byBlock_[b] : noOccurrences;
}

PartialRedudancyElimination::PartialRedudancyElimination(ICI::CompilationUnit *unit,
                                                         ICI::InstGenerator *generator,
                                                         SHL::ReportMessage &reporter,
                                                         ICI::ProcessorSpecific *processor)
    : SSAOptimizationBase(unit, *generator, reporter, processor, false, false, false) {
    buildFlags = ssaPruned | ssaBuildUseDef | ssaFoldCopies;
}

bool PartialRedudancyElimination::preOptimization() {
    for (ICI::Function *each : unit->getFunctions())
        each->getCFG()->splitCriticalEdges(generator);
    return true;
}

bool PartialRedudancyElimination::userInitFunction() {
    exprPool_.clear();
    varPool_.clear();
    exprPool_.ssa(ssa, exprTable);
    gather();
    exprPool_.build_var_pool(varPool_);
    exprPool_.build_roots(varPool_);
    return true;
}

void PartialRedudancyElimination::gather() {
    for (int n = 1; n <= cfg->blocksCount(); ++n) {
        ICI::Block *b = cfg->getBlockByNum(n);
        if (b == cfg->getStartBlock() || b == cfg->getEndBlock())
            continue;
        ICI::InstructionList &list = b->instructionList();
        uint32_t index = 0;
        for (ICI::InstIterator at = list.begin(); at != list.end(); ++at, ++index) {
            if ((*at)->operationList().empty())
                continue;
            ICI::Operation *op = (*at)->firstOperation();
            ExprPos position(b, at, index);
            if (isExpr(op)) {
                auto node = std::make_unique<ExprNode>(op, position);
                if (ExprNode *found = exprPool_.lookup(*node))
                    found->add_position(position);
                else
                    exprPool_.intstall(std::move(node));
            } else if (isStore(op)) {
                exprPool_.add_store(StoreSite{position, op->constExpr(0), op->useReg(0) <= 1});
            } else if (isCall(op)) {
                exprPool_.add_call(position);
            } else if (writesUnknownMemory(op)) {
                exprPool_.add_store(StoreSite{position, 0, false});
            }
        }
    }
}

bool PartialRedudancyElimination::doFunction(ICI::Function *) {
    if (exprPool_.rootCount() == 0)
        return true;
    numberDominatorTree();
    placePhis();
    varRename();
    for (uint32_t r = 0; r < exprPool_.rootCount(); ++r) {
        down_safe(r);
        will_be_avail(r);
        finalize(r);
    }
    code_motion();
    return true;
}

} // namespace QOR::LCG

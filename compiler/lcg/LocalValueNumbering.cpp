// Local value numbering: the walk over each block with its expression pool, the equality of
// operations by the structure of their definitions, and the invalidation of loads by stores.

#include "compiler/lcg/LocalValueNumbering.h"

#include "compiler/ici/ExprTab.h"
#include "compiler/ici/HighCode.h"
#include "compiler/ici/OpType.h"
#include "compiler/ici/ProcessorSpecific.h"

namespace QOR::LCG {

using namespace ICI::HC;

namespace {

bool isLoad(unsigned short k) { return k == opLDor || k == opLDrr; }

// The ranges here and in the two tests around it depend on the order of the opcode constants: an
// opcode added inside a range joins its group and is matched the same way.
bool twoRegisters(unsigned short k) {
    return (k >= opADD && k <= opDIV) || k == opMOD || k == opLSL || k == opLSR || k == opASR ||
           k == opASL || (k >= opAND && k <= opXOR) || (k >= opCMPeq && k <= opCMPgt);
}

bool registerAndConstant(unsigned short k) {
    return (k >= opADDI && k <= opDIVI) || k == opLSLI || k == opLSRI || k == opASRI ||
           k == opASLI || (k >= opANDI && k <= opXORI);
}

bool oneRegister(unsigned short k) { return k == opNEG || k == opNOT || k == opCOPY; }

// Operations after which no load of the pool is known to hold.
bool writesAnyMemory(const ICI::Operation *op) {
    switch (op->getOpcode()) {
    case opJSRr:
    case opJSRl:
    case opJSRrimm:
    case opJSRlimm:
    case opMCOPY:
    case opMZERO:
    case opASMINLINE:
    case opESCAPE:
    case opESCJMP:
        return true;
    default:
        return false;
    }
}

} // namespace

LocalValueNumbering::LocalValueNumbering(ICI::CompilationUnit *unit, ICI::InstGenerator *generator,
                                         SHL::ReportMessage &reporter,
                                         ICI::ProcessorSpecific *processor)
    : SSAOptimizationBase(unit, *generator, reporter, processor, false, false, false) {
    buildFlags = ssaPruned | ssaBuildDefUse | ssaBuildUseDef | ssaFoldCopies;
}

// Decides what enters the pool. An opcode admitted here that match has no case for is stored but
// not found equal to anything. Volatile operations stay out, so that two of them aren't merged.
bool LocalValueNumbering::isExpr(const ICI::Operation *op) {
    if (!op->isHighCode() || op->isVolatile())
        return false;
    unsigned short k = op->getOpcode();
    return k == opLDI || k == opLDor || k == opLDrr || (k >= opADD && k <= opNOT) || k == opCOPY ||
           (k >= opANDI && k <= opXORI);
}

bool LocalValueNumbering::isStore(const ICI::Operation *op) {
    return op->isHighCode() && (op->getOpcode() == opSTor || op->getOpcode() == opSTrr);
}

bool LocalValueNumbering::doFunction(ICI::Function *) {
    // Each name starts as its own value. The table serves the whole function, while a pool serves
    // one block.
    values_.resize(ssa->ssaDefCount());
    for (ICI::Reg r = 0; r < values_.size(); ++r)
        values_[r] = r;
    for (int n = 1; n <= cfg->blocksCount(); ++n) {
        ICI::Block *b = cfg->getBlockByNum(n);
        if (b != cfg->getStartBlock() && b != cfg->getEndBlock())
            doBlock(b);
    }
    return true;
}

// A result can be replaced only if all its uses are operations of this block. A use in a phi node
// or in another block would keep reading the old name, which must then still be computed.
bool LocalValueNumbering::canSubst(ICI::Reg result, ICI::Block *block) {
    if (result == 0 || result >= ssa->ssaDefCount())
        return false;
    for (ChainNode *use : ssa->defUseChain(result))
        if (use->isPhi || use->block != block)
            return false;
    return true;
}

void LocalValueNumbering::substUses(ICI::Reg from, ICI::Reg to) {
    // The def-use chains are left unchanged. The name put in belongs to an operation kept in the
    // pool, and doBlock doesn't later ask canSubst about such an operation.
    for (ChainNode *use : ssa->defUseChain(from)) {
        ICI::Operation *op = use->operation();
        if (op == nullptr)
            continue;
        for (int i = 0; i < op->numUses(); ++i)
            if (op->useReg(i) == from)
                op->useReg(i) = to;
    }
}

void LocalValueNumbering::doBlock(ICI::Block *block) {
    // A fresh pool per block means that an expression can be found only if it was computed earlier
    // in the same block.
    ExprPool pool(ssa, processor->getTypesTable(), exprTable, values_);
    for (ICI::Instruction *inst : block->instructionList()) {
        if (inst->operationList().empty())
            continue;
        ICI::Operation *op = inst->firstOperation();
        if (isExpr(op)) {
            auto node = std::make_unique<ExprNode>(op);
            ExprNode *found = pool.lookup(*node);
            if (found == nullptr) {
                pool.intstall(std::move(node));
                continue;
            }
            ICI::Reg result = op->numDefs() > 0 ? op->defReg(0) : 0;
            ICI::Reg earlier = found->operation()->defReg(0);
            if (result != 0 && result < values_.size() && earlier < values_.size())
                values_[result] = values_[earlier];
            if (canSubst(result, block)) {
                substUses(result, earlier);
                // The operation stays in the list; it merely loses its critical mark, since
                // nothing reads its result any more.
                op->setCritical(false);
            }
        } else if (isStore(op)) {
            if (op->getOpcode() == opSTor)
                pool.remove_expr(op);
            pool.remove_load(op);
        } else if (op->isHighCode() && writesAnyMemory(op)) {
            // A null store is unclassified, so every load in the pool is dropped.
            pool.remove_load(nullptr);
        }
    }
}

LocalValueNumbering::ExprPool::ExprPool(SSA *ssa, const ICI::TypesTable *types, ICI::ExprTab *table,
                                        std::vector<ICI::Reg> &values)
    : ssa_(ssa), types_(types), table_(table), values_(values) {}

const ICI::Operation *LocalValueNumbering::ExprPool::definingOperation(ICI::Reg reg) const {
    return LCG::definingOperation(*ssa_, reg);
}

LocalValueNumbering::ExprNode *LocalValueNumbering::ExprPool::lookup(const ExprNode &node) const {
    auto it = byIndex_.find(node.operation()->getOpcode());
    if (it == byIndex_.end())
        return nullptr;
    // The nodes of an opcode are kept in order of installation, so the earliest one that still
    // holds is returned.
    for (ExprNode *each : it->second)
        if (!each->removed_ && match(each->operation(), node.operation()))
            return each;
    return nullptr;
}

bool LocalValueNumbering::ExprPool::sameWidth(const ICI::Operation *a,
                                              const ICI::Operation *b) const {
    const ICI::OpType *x = types_->getType(a->getDefType());
    const ICI::OpType *y = types_->getType(b->getDefType());
    if (x == nullptr || y == nullptr)
        return x == y;
    return x->getStoreSize() == y->getStoreSize() && x->isFloat() == y->isFloat();
}

// A loaded value is equal only to a value the pool found equal to it; any other definition is
// compared by its structure.
bool LocalValueNumbering::ExprPool::match_recursive(ICI::Reg a, ICI::Reg b) const {
    const ICI::Operation *x = definingOperation(a);
    const ICI::Operation *y = definingOperation(b);
    // A name without a defining operation equals nothing here, not even itself, so an expression
    // over it isn't matched.
    if (x == nullptr || y == nullptr)
        return false;
    // Two loads may look alike and still differ, because a store can lie between them. Their
    // structure therefore proves nothing, and the value table decides.
    if (isLoad(x->getOpcode()) || isLoad(y->getOpcode()))
        return a < values_.size() && b < values_.size() && values_[a] == values_[b];
    return match(x, y);
}

bool LocalValueNumbering::ExprPool::match(const ICI::Operation *a, const ICI::Operation *b) const {
    unsigned short k = a->getOpcode();
    if (k != b->getOpcode() || !a->isHighCode() || !b->isHighCode())
        return false;
    // For the address registers of loads, those that special_regs picks out are compared by number
    // and the others by their definitions.
    auto operandEqual = [this](ICI::Reg x, ICI::Reg y) {
        return special_regs(x, y) ? x == y : match_recursive(x, y);
    };
    auto sameConstant = [](const ICI::Operation *x, const ICI::Operation *y) {
        return x->numConsts() > 0 && y->numConsts() > 0 && x->constExpr(0) == y->constExpr(0);
    };
    if (k == opLDI)
        return sameWidth(a, b) && sameConstant(a, b);
    if (k == opLDor)
        return sameConstant(a, b) && a->getMemSpec() == b->getMemSpec() &&
               operandEqual(a->useReg(0), b->useReg(0));
    if (k == opLDrr)
        return a->getMemSpec() == b->getMemSpec() && a->numUses() >= 2 && b->numUses() >= 2 &&
               operandEqual(a->useReg(0), b->useReg(0)) && operandEqual(a->useReg(1), b->useReg(1));
    // Operands are compared by position: a+b matches another a+b, but not b+a.
    if (twoRegisters(k))
        return a->numUses() >= 2 && b->numUses() >= 2 &&
               match_recursive(a->useReg(0), b->useReg(0)) &&
               match_recursive(a->useReg(1), b->useReg(1));
    if (registerAndConstant(k))
        return sameWidth(a, b) && sameConstant(a, b) && match_recursive(a->useReg(0), b->useReg(0));
    if (oneRegister(k))
        return match_recursive(a->useReg(0), b->useReg(0));
    if (k == opCONV) {
        int size = a->firstListSize();
        if (a->getDefType() != b->getDefType() || a->getMemSpec() != b->getMemSpec() ||
            (size != 1 && size != 2) || b->firstListSize() != size || a->numUses() < 1 ||
            b->numUses() < 1)
            return false;
        for (int i = 0; i < size; ++i)
            if (a->listElem(1, i) != b->listElem(1, i))
                return false;
        return match_recursive(a->useReg(0), b->useReg(0));
    }
    return false;
}

// Links the node to the pool entry that computes its operand, so that removing the operand's entry
// removes the node too. If the operand was computed in another block, there is no entry and no
// link.
void LocalValueNumbering::ExprPool::add_child(ExprNode &node, ICI::Reg reg) {
    const ICI::Operation *op = definingOperation(reg);
    if (op == nullptr)
        return;
    auto it = byIndex_.find(op->getOpcode());
    if (it == byIndex_.end())
        return;
    for (ExprNode *each : it->second) {
        if (each->removed_ || !match(each->operation(), op))
            continue;
        int slot = node.children_[0] == nullptr ? 0 : 1;
        node.children_[slot] = each;
        each->parents_.push_back(&node);
        return;
    }
}

void LocalValueNumbering::ExprPool::intstall(std::unique_ptr<ExprNode> node) {
    ICI::Operation *op = node->operation();
    unsigned short k = op->getOpcode();
    if (k == opLDor) {
        if (op->useReg(0) > 1)
            add_child(*node, op->useReg(0));
    } else if (twoRegisters(k)) {
        for (int i = 0; i < 2 && i < op->numUses(); ++i)
            add_child(*node, op->useReg(i));
    } else if (registerAndConstant(k) || oneRegister(k) || k == opCONV) {
        if (op->numUses() > 0)
            add_child(*node, op->useReg(0));
    }
    // The raw pointer must be taken before the node is moved. nodes_ owns the nodes, while the
    // index, child and parent links only point to them.
    byIndex_[k].push_back(node.get());
    nodes_.push_back(std::move(node));
}

LocalValueNumbering::ExprPool::Memory
LocalValueNumbering::ExprPool::get_type_memory(const ICI::Operation *op) const {
    Memory memory;
    unsigned short k = op->getOpcode();
    // Register-plus-register accesses stay unclassified. Such a store therefore drops all loads,
    // and such a load is dropped by any store.
    if (k != opLDor && k != opSTor)
        return memory;
    ICI::Expr constant = op->constExpr(0);
    ICI::Reg base = op->useReg(0);
    auto valid = [this](ICI::Expr e) { return e != 0 && e < table_->exprCount(); };
    // A frame slot plus a number lies in the slot's object: a wide access at the slot reaches
    // the words after it.
    auto object = [this](ICI::Expr e) {
        // A load at slot+3 and a store at slot+1 both yield the slot, so they count as touching
        // the same object.
        if (table_->isSum(e)) {
            ICI::Expr slot = 0, offset = 0;
            table_->getSum(e, slot, offset);
            return slot;
        }
        return e;
    };
    if (base == 1) {
        if (valid(constant)) {
            memory.kind = Memory::local;
            memory.object = object(constant);
        }
        return memory;
    }
    if (base == 0) {
        if (valid(constant) && table_->isLabel(constant)) {
            memory.kind = Memory::global;
            memory.object = constant;
        }
        return memory;
    }
    const ICI::Operation *def = definingOperation(base);
    if (def == nullptr || !def->isHighCode())
        return memory;
    // The address may also have been computed into a register. With a label loaded into the base,
    // the access is assigned to that label whatever its own constant is; with a frame address
    // built by opADDI, to the slot.
    if (def->getOpcode() == opLDI && def->numConsts() > 0 && valid(def->constExpr(0)) &&
        table_->isLabel(def->constExpr(0))) {
        memory.kind = Memory::global;
        memory.object = def->constExpr(0);
    } else if (def->getOpcode() == opADDI && def->numUses() > 0 && def->useReg(0) == 1 &&
               def->numConsts() > 0 && valid(def->constExpr(0)) &&
               table_->isLocal(object(def->constExpr(0)))) {
        memory.kind = Memory::local;
        memory.object = object(def->constExpr(0));
    }
    return memory;
}

void LocalValueNumbering::ExprPool::remove_load(const ICI::Operation *store) {
    Memory written = store != nullptr ? get_type_memory(store) : Memory{};
    for (auto &owned : nodes_) {
        ExprNode *node = owned.get();
        unsigned short k = node->operation()->getOpcode();
        if (node->removed_ || !isLoad(k))
            continue;
        Memory read = get_type_memory(node->operation());
        // A load survives only if both places are known and their objects differ. A store to slot
        // A keeps a load of label B, but a store through an unknown pointer keeps none.
        bool kept = written.kind != Memory::unclassified && read.kind != Memory::unclassified &&
                    written.object != read.object;
        if (!kept)
            remove_node(node);
    }
}

void LocalValueNumbering::ExprPool::remove_expr(const ICI::Operation *store) {
    for (auto &owned : nodes_) {
        ExprNode *node = owned.get();
        const ICI::Operation *op = node->operation();
        // The count is tested first because a node may have no constant to read. The search ends
        // at the first match, which takes its dependent nodes with it.
        if (!node->removed_ && op->numConsts() > 0 && op->constExpr(0) == store->constExpr(0)) {
            remove_node(node);
            return;
        }
    }
}

void LocalValueNumbering::ExprPool::remove_node(ExprNode *node) {
    if (node->removed_)
        return;
    // Nodes are marked rather than erased, since the index and the links still point to them and
    // the callers are iterating over nodes_. Marking before the recursion ends it early when a
    // parent is reached twice, as with x*x, which is listed twice under x.
    node->removed_ = true;
    for (ExprNode *parent : node->parents_)
        remove_node(parent);
}

} // namespace QOR::LCG

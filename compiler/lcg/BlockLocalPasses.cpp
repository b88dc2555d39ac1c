// Copy removal, register-variable handling, local common-subexpression elimination and the
// count of used registers.

#include "compiler/lcg/BlockLocalPasses.h"

#include "compiler/ici/CompilationUnit.h"
#include "compiler/ici/ExprTab.h"
#include "compiler/ici/HighCode.h"
#include "compiler/ici/InstGenerator.h"
#include "compiler/ici/ProcessorSpecific.h"
#include "compiler/ici/Variable.h"
#include "compiler/lcg/DebugLocations.h"

#include <iterator>

namespace QOR::LCG {

RemoveDumbCopies::RemoveDumbCopies(ICI::CompilationUnit *unit, ICI::InstGenerator *generator,
                                   ICI::ProcessorSpecific *processor)
    : OptimizationBase(unit, *generator, processor, preorderBlocks, forwardInstructions, true) {}

bool RemoveDumbCopies::doOperation(OpIterator at) {
    ICI::Operation *op = *at;
    // A copy that also sets the flags (a second definition) is kept for them.
    if (op->details()->isCopy() && op->numUses() > 0 && op->numDefs() == 1 &&
        op->useReg(0) == op->defReg(0))
        op->setCritical(false);
    return true;
}

// --- register variables ---

HandleRegisterVariables::HandleRegisterVariables(ICI::CompilationUnit *unit,
                                                 ICI::InstGenerator *generator,
                                                 ICI::ProcessorSpecific *processor)
    : OptimizationBase(unit, *generator, processor, preorderBlocks, forwardInstructions, false) {}

HandleRegisterVariables::~HandleRegisterVariables() = default;

bool HandleRegisterVariables::preFunction(ICI::Function *current) {
    ICI::VarTable *locals = current->localVarTable();
    for (int i = 1; i <= locals->numVariables(); ++i) {
        ICI::Variable *v = locals->getVariable(i);
        if (v != nullptr && v->isRegister() && v->getVariableReg() == 0)
            v->setVariableReg(cfg->getNewRegister());
    }
    ICI::VarTable *params = current->paramVarTable();
    pendingParams.assign(std::size_t(params->numVariables()) + 1, false);
    bool pending = false;
    for (int i = 1; i <= params->numVariables(); ++i) {
        ICI::Variable *v = params->getVariable(i);
        if (v != nullptr && v->isRegister() && v->getVariableReg() == 0) {
            v->setVariableReg(cfg->getNewRegister());
            pendingParams[std::size_t(i)] = true;
            pending = true;
        }
    }
    entryBlock = nullptr;
    if (!pending)
        return true;
    ICI::Block *first = cfg->getStartBlock()->succEdges().empty()
                            ? nullptr
                            : cfg->getStartBlock()->succEdges().front()->target;
    if (first == nullptr)
        return false;
    ICI::InstructionList &list = first->instructionList();
    for (InstIterator it = list.begin(); it != list.end(); ++it)
        if (!(*it)->operationList().empty() &&
            (*it)->firstOperation()->getOpcode() == ICI::HC::opENTRY) {
            entryBlock = first;
            entryPosition = std::next(it);
            return true;
        }
    return false;
}

bool HandleRegisterVariables::preBlock() {
    tracker = std::make_unique<DBG::DebugTracker>(block);
    return true;
}

bool HandleRegisterVariables::postBlock() {
    tracker.reset();
    return true;
}

bool HandleRegisterVariables::doOperation(OpIterator at) {
    ICI::Operation *o = *at;
    const ICI::OpDetails *details = o->details();
    bool load = details->isLoad(), store = details->isStore();
    if (!o->isHighCode() || !(load || store) || o->isVolatile() || o->numConsts() != 1)
        return true;
    ICI::Expr c = o->constExpr(0);
    ICI::Variable *v = function->getVariable(c);
    if (v == nullptr || !v->isRegister() || v->getVariableReg() == 0)
        return true;
    ICI::Reg r = v->getVariableReg();
    MMF::Arena &a = cfg->getArena();
    ICI::Spec spec = o->getMemSpec();
    ICI::Type type = o->getDefType();
    ICI::Operation *conversion;
    if (load) {
        ICI::Reg d = o->defReg(0);
        conversion = spec != 0
                         ? new (a) ICI::HC::ConvertOperation(a, o->getSourceLine(), spec, type, d,
                                                             0, type, r, o->getComment())
                         : new (a) ICI::HC::ConvertOperation(a, o->getSourceLine(), 0, type, d,
                                                             type, r, o->getComment());
        int slot = exprTable->isLocal(c) ? exprTable->getLocalIndex(c) : 0;
        if (slot < 0 && std::size_t(-slot) < pendingParams.size() &&
            pendingParams[std::size_t(-slot)] && entryBlock != nullptr) {
            pendingParams[std::size_t(-slot)] = false;
            o->defReg(0) = r;
            auto *copy = new (a) ICI::Instruction(*instruction, a);
            entryBlock->insertInstruction(entryPosition, copy);
        }
    } else {
        ICI::Reg value = o->useReg(1);
        conversion = new (a) ICI::HC::ConvertOperation(a, o->getSourceLine(), spec, type, r, 0,
                                                       type, value, o->getComment());
    }
    conversion->setCritical(true);
    tracker->MoveVariable(v, conversion, r);
    instruction->replaceOperation(o, conversion);
    return true;
}

// --- local common subexpressions ---

uint32_t HashExprTable::hash(unsigned short opcode, ICI::Type type, ICI::Reg first, ICI::Reg second,
                             ICI::Expr constant) {
    return uint32_t(opcode) + type * 16u + first * 256u + second * 65536u + constant * 16777216u;
}

void HashExprTable::add(HashExpression *e) {
    entries_.emplace(hash(e->opcode, e->type, e->first, e->second, e->constant), e);
    if (e->first != 0)
        readers_[e->first].push_back(e);
    if (e->second != 0 && e->second != e->first)
        readers_[e->second].push_back(e);
}

HashExpression *HashExprTable::search(unsigned short opcode, ICI::Type type, ICI::Reg first,
                                      ICI::Reg second, ICI::Expr constant) const {
    auto range = entries_.equal_range(hash(opcode, type, first, second, constant));
    for (auto it = range.first; it != range.second; ++it) {
        HashExpression *e = it->second;
        if (e->opcode == opcode && e->type == type && e->first == first && e->second == second &&
            e->constant == constant)
            return e;
    }
    return nullptr;
}

void HashExprTable::remove(ICI::Reg reg) {
    auto found = readers_.find(reg);
    if (found == readers_.end())
        return;
    for (HashExpression *e : found->second) {
        e->opcode = 0xFFFF;
        e->first = 0;
        e->second = 0;
    }
    readers_.erase(found);
}

void HashExprTable::clear() {
    entries_.clear();
    readers_.clear();
}

LocalCommonSubexpressionElimination::LocalCommonSubexpressionElimination(
    ICI::CompilationUnit *unit, ICI::InstGenerator *generator, ICI::ProcessorSpecific *processor)
    : OptimizationBase(unit, *generator, processor, preorderBlocks, forwardInstructions, false) {}

bool LocalCommonSubexpressionElimination::preFunction(ICI::Function *) {
    table.reset();
    return true;
}

bool LocalCommonSubexpressionElimination::preBlock() {
    table = std::make_unique<HashExprTable>();
    return true;
}

bool LocalCommonSubexpressionElimination::doOperation(OpIterator at) {
    ICI::Operation *o = *at;
    const ICI::OpDetails *details = o->details();
    // The key holds at most two registers and one constant, so an operation with more operands,
    // or with results other than its one register, is never shared.
    bool candidate = details->isExpr() && !details->isLoad() && o->firstListSize() == 0 &&
                     o->secondListSize() == 0 && o->numUses() <= 2 && o->numConsts() <= 1 &&
                     o->numUseDefs() == 0 && o->numDefs() == 1;
    ICI::Reg first = 0, second = 0;
    ICI::Expr constant = 0;
    if (candidate) {
        if (o->numUses() >= 1)
            first = o->useReg(0);
        if (o->numUses() == 2)
            second = o->useReg(1);
        if (o->numConsts() == 1)
            constant = o->constExpr(0);
        candidate = first != 0 || second != 0 || constant != 0;
    }
    if (candidate) {
        ICI::Type type = o->getDefType();
        if (HashExpression *e = table->search(o->getOpcode(), type, first, second, constant)) {
            if (e->tempRegister == 0) {
                ICI::Reg t = cfg->getNewRegister();
                e->tempRegister = t;
                ICI::Operation *origin = e->operation;
                ICI::Reg d = origin->defReg(0);
                origin->defReg(0) = t;
                generator.setParameters(cfg->getArena(), *block, std::next(e->position));
                generator.copy(origin->getDefType(), d, t, origin->getSourceLine(),
                               origin->getComment());
            }
            o->setCritical(false);
            generator.setParameters(cfg->getArena(), *block, position);
            generator.copy(type, o->defReg(0), e->tempRegister, o->getSourceLine(),
                           o->getComment());
        } else {
            auto *made = new (workArena->allocate(sizeof(HashExpression), false))
                HashExpression{o, position, 0, o->getOpcode(), type, first, second, constant};
            table->add(made);
        }
    }
    for (int i = 0; i < o->numDefs(); ++i)
        table->remove(o->defReg(i));
    for (int i = 0; i < o->numUseDefs(); ++i)
        table->remove(o->useDefReg(i));
    return true;
}

// --- used registers ---

FindRegistersUsed::FindRegistersUsed(ICI::CompilationUnit *unit, ICI::InstGenerator *generator,
                                     ICI::ProcessorSpecific *processor, std::vector<int> &counts)
    : OptimizationBase(unit, *generator, processor, preorderBlocks, forwardInstructions, true),
      maxRegister(processor->getMaxPhysicalReg()), usage(counts) {}

bool FindRegistersUsed::countFunction(ICI::Function *counted) {
    function = counted;
    cfg = counted->getCFG();
    exprTable = counted->exprTable();
    bool ok = doFunction(counted);
    workArena.reset();
    function = nullptr;
    cfg = nullptr;
    exprTable = nullptr;
    return ok;
}

bool FindRegistersUsed::preFunction(ICI::Function *counted) {
    if (usage.size() < std::size_t(maxRegister) + 1)
        usage.resize(std::size_t(maxRegister) + 1, 0);
    initFunction();
    convention = processor->getConventionTable()->findConvention(counted->getCallingConvention());
    for (ICI::Reg r = 1; r <= maxRegister; ++r)
        usage[r] = 0;
    return true;
}

bool FindRegistersUsed::doOperation(OpIterator at) {
    const ICI::Operation *o = *at;
    const ICI::OpDetails *details = o->details();
    if (details->isEntry() || details->isReturn())
        return true;
    auto count = [this](ICI::Reg r) {
        if (r >= 1 && r <= maxRegister)
            ++usage[r];
    };
    for (int i = 0; i < o->numUses(); ++i)
        count(o->useReg(i));
    for (int i = 0; i < o->numUseDefs(); ++i)
        count(o->useDefReg(i));
    for (int i = 0; i < o->numDefs(); ++i)
        count(o->defReg(i));
    if (details->isCall() && convention != nullptr)
        for (ICI::Reg r : convention->getCallerSaved())
            count(r);
    return true;
}

} // namespace QOR::LCG

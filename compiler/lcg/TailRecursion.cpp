// The walk of tail-recursion elimination over one function's blocks, its tail-call test and the
// rewrite of a self tail call into stores and a jump.

#include "compiler/lcg/TailRecursion.h"

#include "compiler/ici/CompilationUnit.h"
#include "compiler/ici/ExprTab.h"
#include "compiler/ici/InstGenerator.h"
#include "compiler/ici/Variable.h"

#include <iterator>

namespace QOR::LCG {

namespace {

// The high-code call by label, the one whose arguments are all registers.
constexpr unsigned short kCallByLabel = 6;
constexpr ICI::Type kPointerType = 10;

ICI::Operation *firstOf(const ICI::Instruction *instruction) {
    return instruction->operationList().empty() ? nullptr : instruction->firstOperation();
}

// A return of the call's result or of nothing.
bool returnsResultOf(const ICI::Operation *next, const ICI::Operation *call) {
    if (next == nullptr || !next->details()->isReturn())
        return false;
    ICI::Reg value = next->numUses() > 0 ? next->useReg(0) : 0;
    return value == 0 || (call->numDefs() > 0 && value == call->defReg(0));
}

// The memory spec a variable's platform data carries below its flag bit.
ICI::Spec memorySpecOf(const ICI::Variable *variable) {
    return variable->getPlatformData() & 0x7FFFFFFFu;
}

} // namespace

TailRecursionElimination::TailRecursionElimination(ICI::CompilationUnit *unit,
                                                   ICI::InstGenerator *generator,
                                                   ICI::ProcessorSpecific *processor)
    : OptimizationBase(unit, *generator, processor, preorderBlocks, forwardInstructions, true) {}

[[gnu::weak]] bool TailRecursionElimination::doOptimization() {
    return OptimizationBase::doOptimization();
}

bool TailRecursionElimination::doFunction(ICI::Function *) {
    loopHead = nullptr;
    if (parameterAddressTaken())
        return true;
    // Blocks made here are not walked, nor the loop head once it has the new block's number.
    const int count = cfg->blocksCount();
    for (int i = 1; i <= count; ++i) {
        ICI::Block *current = cfg->getBlockByNum(i);
        ICI::InstructionList &list = current->instructionList();
        if (list.size() < 3)
            continue;
        // Only the instruction before the block's last can be followed by a return or a jump.
        InstIterator at = std::prev(list.end(), 2);
        ICI::Operation *call = firstOf(*at);
        if (call == nullptr || !call->details()->isCall() || !isSelfCall(call) ||
            !isTailCall(current, at))
            continue;
        bool first = loopHead == nullptr;
        if (first && !makeLoopHead())
            return true;
        replaceCall(current, at, first);
    }
    return true;
}

// A frame slot of a parameter named by anything but a load or store through it (its address
// in a register, or a part's address as a sum): the callee may read the caller's parameter
// through it, and a rewritten call would overwrite that parameter.
bool TailRecursionElimination::parameterAddressTaken() const {
    auto namesParameter = [this](ICI::Expr e, int depth, auto &self) -> bool {
        if (e == 0 || e >= exprTable->exprCount() || depth > 16)
            return false;
        if (exprTable->isLocal(e))
            return exprTable->getLocalIndex(e) < 0;
        if (!exprTable->isSum(e))
            return false;
        ICI::Expr base = 0, offset = 0;
        exprTable->getSum(e, base, offset);
        return self(base, depth + 1, self) || self(offset, depth + 1, self);
    };
    for (int i = 1; i <= cfg->blocksCount(); ++i)
        for (const ICI::Instruction *inst : cfg->getBlockByNum(i)->instructionList())
            for (const ICI::Operation *op : inst->operationList()) {
                if (op->details()->isLoad() || op->details()->isStore())
                    continue;
                for (int c = 0; c < op->numConsts(); ++c)
                    if (namesParameter(op->constExpr(c), 0, namesParameter))
                        return true;
            }
    return false;
}

bool TailRecursionElimination::isSelfCall(const ICI::Operation *call) const {
    if (call->getOpcode() != kCallByLabel || call->numConsts() < 1 ||
        call->constExpr(0) != function->getFuncLabel())
        return false;
    // A call that passes another number of arguments than the function has parameters (an old
    // style declaration, or the variable part of a parameter list) has no slot for every value.
    const ICI::VarTable *params = function->paramVarTable();
    return call->numUses() == params->numVariables() && call->firstListSize() >= call->numUses();
}

bool TailRecursionElimination::isTailCall(ICI::Block *at, InstIterator position) const {
    InstIterator after = std::next(position);
    if (after == at->instructionList().end())
        return false;
    const ICI::Operation *call = firstOf(*position);
    const ICI::Operation *next = firstOf(*after);
    if (next == nullptr)
        return false;
    if (next->details()->isReturn())
        return returnsResultOf(next, call);
    if (!next->details()->isJump() || next->details()->isConditional() || next->numConsts() < 1)
        return false;
    for (ICI::Edge *edge : at->succEdges()) {
        ICI::Block *target = edge->target;
        if (target->getFirstLabel() != next->constExpr(0))
            continue;
        const ICI::InstructionList &list = target->instructionList();
        if (list.size() != 2 || (*std::next(list.begin()))->numOps() != 1)
            return false;
        return returnsResultOf(firstOf(*std::next(list.begin())), call);
    }
    return false;
}

bool TailRecursionElimination::makeLoopHead() {
    ICI::Block *start = cfg->getStartBlock();
    if (start->succEdges().empty())
        return false;
    ICI::Edge *into = start->succEdges().front();
    ICI::Block *body = into->target;
    ICI::InstructionList &list = body->instructionList();
    if (list.size() < 2 || body->getFirstLabel() == 0)
        return false;
    InstIterator entryAt = std::next(list.begin());
    ICI::Operation *entry = firstOf(*entryAt);
    if (entry == nullptr || !entry->details()->isEntry())
        return false;
    frame = entry->numDefs() > 0 && entry->defReg(0) != 0 ? entry->defReg(0) : 1;

    // The ENTRY instruction moves to a new block with a fresh label, which jumps to the body:
    // the former entry block keeps its labels, edges and body and becomes the loop head.
    ICI::Block *entryBlock = cfg->createEmptyBlock(generator);
    std::string name = unit->createNewLabel();
    entryBlock->addBlockLabel(exprTable->installLabel(name.c_str(), entryBlock));
    entryBlock->insertInstruction(entryBlock->instructionList().end(), *entryAt);
    list.erase(entryAt);
    generator.setParameters(cfg->getArena(), *entryBlock, entryBlock->instructionList().end());
    generator.jumpToLabel(body->getFirstLabel(), 0, 0);

    // The start block's edge keeps its place among the start block's successors.
    into->target = entryBlock;
    body->predEdges().remove(into);
    entryBlock->predEdges().push_back(into);
    cfg->addEdge(entryBlock, body, ICI::edgeNormal);
    // The entry block takes the former entry block's number, which instruction selection relies
    // on: it translates blocks by number, and the ENTRY binds the frame register before any use.
    cfg->swapBlocks(body->index(), entryBlock->index());
    loopHead = body;
    return true;
}

void TailRecursionElimination::replaceCall(ICI::Block *at, InstIterator position, bool first) {
    ICI::Operation *call = firstOf(*position);
    const ICI::VarTable *params = function->paramVarTable();
    const ICI::Expr source = first ? call->getSourceLine() : 0;
    generator.setParameters(cfg->getArena(), *at, position);
    for (int k = 0; k < call->numUses(); ++k) {
        const ICI::Variable *param = params->getVariable(k + 1);
        generator.storeRegOffset(memorySpecOf(param), call->listElem(1, k), call->useReg(k),
                                 kPointerType, frame, param->getOffset(), source,
                                 param->isVolatile(), 0);
    }
    InstIterator made =
        generator.jumpToLabel(loopHead->getFirstLabel(), call->getSourceLine(), call->getComment());
    ICI::Operation *jump = firstOf(*made);
    at->instructionList().erase(made);
    (*position)->replaceOperation(call, jump);

    // The return or jump after the call is no longer reached; a jump left there would name a
    // block that may go once its last edge is gone.
    for (ICI::Operation *op : (*std::next(position))->operationList())
        op->setCritical(false);
    while (!at->succEdges().empty())
        cfg->deleteEdge(at->succEdges().front());
    cfg->addEdge(at, loopHead, ICI::edgeNormal);
}

} // namespace QOR::LCG

// The tracker of register-variable locations and the depth-first walker over a function's
// operations.

#include "compiler/lcg/DebugLocations.h"

#include "compiler/ici/CompilationUnit.h"

#include <new>

namespace QOR::DBG {

RegisterVariableIndex::RegisterVariableIndex(ICI::Function &function) {
    ICI::VarTable *locals = function.localVarTable();
    localCount_ = locals->numVariables();
    for (int i = 1; i <= locals->numVariables(); ++i)
        add(locals->getVariable(i), true, i);
    ICI::VarTable *params = function.paramVarTable();
    for (int i = 1; i <= params->numVariables(); ++i)
        add(params->getVariable(i), false, i);
}

void RegisterVariableIndex::add(ICI::Variable *variable, bool local, int at) {
    if (variable != nullptr)
        entries_[variable->getVariableReg()].push_back(Entry{variable, local, at});
}

void RegisterVariableIndex::noteLocal(ICI::Variable *variable) {
    add(variable, true, ++localCount_);
}

// The entries of one register are kept in the order of the scan (locals, then parameters, each by
// index), so the first one that still holds the register is the scan's answer; a variable's
// register may have changed since it was entered, so each is checked again.
ICI::Variable *RegisterVariableIndex::find(Reg reg) const {
    auto found = entries_.find(reg);
    if (found == entries_.end())
        return nullptr;
    const Entry *best = nullptr;
    for (const Entry &e : found->second) {
        if (!e.variable->isRegister() || e.variable->getVariableReg() != reg)
            continue;
        if (best == nullptr || (e.local && !best->local) ||
            (e.local == best->local && e.index < best->index))
            best = &e;
    }
    return best != nullptr ? best->variable : nullptr;
}

DebugTracker::DebugTracker(ICI::Block *current, const RegisterVariableIndex *variables)
    : function(current->getCFG()->getFunction()), block(current), index(variables) {}

DebugTracker::~DebugTracker() {
    for (TravelDesc &d : descriptors)
        if (!d.keep)
            d.operation->setComment(0);
}

ICI::Variable *DebugTracker::search(Reg reg) const {
    if (index != nullptr)
        return index->find(reg);
    for (ICI::VarTable *table : {function->localVarTable(), function->paramVarTable()})
        for (int i = 1; i <= table->numVariables(); ++i) {
            ICI::Variable *v = table->getVariable(i);
            if (v != nullptr && v->isRegister() && v->getVariableReg() == reg)
                return v;
        }
    return nullptr;
}

ICI::Variable::TravelBlock *DebugTracker::append(ICI::Variable *variable, unsigned comment,
                                                 Reg reg) {
    ICI::Variable::TravelBlock *entry;
    if (ICI::CompilationUnit *unit = function->getCU())
        entry = new (unit->getArena().allocate(sizeof(ICI::Variable::TravelBlock), true))
            ICI::Variable::TravelBlock{comment, reg};
    else
        entry = new (block->getCFG()->getArena().allocate(sizeof(ICI::Variable::TravelBlock), true))
            ICI::Variable::TravelBlock{comment, reg};
    variable->travelList().push_back(entry);
    return entry;
}

void DebugTracker::AllocRegister(ICI::Variable *variable, ICI::Operation *operation, Reg oldReg,
                                 Reg newReg, bool isDef) {
    if (variable == nullptr)
        variable = search(oldReg);
    if (variable == nullptr && !isDef)
        return;
    bool assigned = false;
    if (operation->getComment() == 0) {
        operation->setComment();
        assigned = true;
    }
    unsigned comment = operation->getComment();
    if (variable == nullptr) {
        descriptors.push_back(
            TravelDesc{oldReg, newReg, comment, operation, nullptr, nullptr, !assigned});
        return;
    }
    for (auto d = descriptors.rbegin(); d != descriptors.rend(); ++d) {
        if (d->newReg == newReg && d->variable == variable) {
            // The variable's stay in this register starts earlier than recorded.
            d->operation = operation;
            d->comment = comment;
            if (d->travelBlock != nullptr)
                d->travelBlock->comment = comment;
            return;
        }
        if (d->newReg == newReg) {
            append(variable, d->comment, 0);
            d->keep = true;
            break;
        }
        if (d->variable == variable)
            break;
    }
    ICI::Variable::TravelBlock *start = append(variable, comment, newReg);
    descriptors.push_back(TravelDesc{oldReg, newReg, comment, operation, variable, start, true});
}

void DebugTracker::MoveVariable(ICI::Variable *, ICI::Operation *operation, Reg) {
    const ICI::OpDetails *details = operation->details();
    if (details->isLoad() || details->isCopy() || details->isStore())
        operation->setComment();
}

GraphWalker::GraphWalker(ICI::Function *walked) : function(walked) { resetWalker(); }

GraphWalker::~GraphWalker() {
    releaseStack();
    delete cursor;
}

void GraphWalker::releaseStack() {
    for (PointInCode *p : cursorStack)
        delete p;
    cursorStack.clear();
}

void GraphWalker::initCursor() {
    ICI::Block *b = cursor->block;
    cursor->edgePos = b->succEdges().begin();
    cursor->edgeEnd = b->succEdges().end();
    instructionPos = b->instructionList().begin();
    instructionEnd = b->instructionList().end();
    initInstruction();
}

void GraphWalker::initInstruction() {
    if (instructionPos != instructionEnd) {
        operationPos = (*instructionPos)->operationList().begin();
        operationEnd = (*instructionPos)->operationList().end();
    }
}

bool GraphWalker::resetWalker() {
    ICI::CFG *graph = function->getCFG();
    for (int i = 1; i <= graph->blocksCount(); ++i)
        graph->getBlockByNum(i)->setVisited(false);
    releaseStack();
    delete cursor;
    cursor = new PointInCode{graph->getStartBlock(), {}, {}};
    initCursor();
    return nextBlock();
}

bool GraphWalker::nextBlock() {
    if (cursor == nullptr)
        return false;
    cursor->block->setVisited(true);
    for (;;) {
        while (cursor->edgePos != cursor->edgeEnd) {
            ICI::Block *next = (*cursor->edgePos)->target;
            ++cursor->edgePos;
            if (next->isVisited())
                continue;
            cursorStack.push_back(cursor);
            cursor = new PointInCode{next, {}, {}};
            initCursor();
            return true;
        }
        delete cursor;
        cursor = nullptr;
        if (cursorStack.empty())
            return false;
        cursor = cursorStack.back();
        cursorStack.pop_back();
    }
}

ICI::Operation *GraphWalker::nextOperation() {
    for (;;) {
        if (cursor == nullptr)
            return nullptr;
        bool moved = false;
        while (cursor->block->isEmpty() || instructionPos == instructionEnd) {
            if (!nextBlock())
                return nullptr;
            moved = true;
        }
        if (moved)
            return nullptr;
        if (operationPos == operationEnd) {
            ++instructionPos;
            initInstruction();
            continue;
        }
        ICI::Operation *op = *operationPos;
        ++operationPos;
        return op;
    }
}

ICI::Operation *GraphWalker::findNext(unsigned comment, bool stopAtBlockEnd) {
    while (!isWalkerDone()) {
        ICI::Operation *op = nextOperation();
        if (op != nullptr && op->getComment() == comment)
            return op;
        if (op == nullptr && stopAtBlockEnd)
            return nullptr;
    }
    return nullptr;
}

} // namespace QOR::DBG

// The block-local register allocator: its register states, the upward walk of each block, the
// search for a register, eviction, homes of values and the live sets it starts from.

#include "compiler/lcg/LocalAllocation.h"

#include "compiler/ici/CompilationUnit.h"
#include "compiler/ici/ExprTab.h"
#include "compiler/ici/OpType.h"
#include "compiler/ici/ProcessorSpecific.h"
#include "compiler/ici/Variable.h"
#include "compiler/lcg/AllocationVerifier.h"
#include "compiler/lcg/DebugLocations.h"
#include "compiler/lcg/LiveVariables.h"
#include "compiler/tree/Fatal.h"

#include <iterator>
#include <string>

namespace QOR::LCG {

namespace {

// The code of the compiler's internal errors.
constexpr int internalErrorCode = 253;
// The operand type of addresses: the base type of frame-relative homes.
constexpr ICI::Type addressType = 10;
// The type in which a value without a one-word type of its own is spilled.
constexpr ICI::Type wordType = 2;

} // namespace

// The sets come from the caller's arena and live as long as it does. A register's number is its
// index in a set, so the universe must be greater than the highest register number that can be
// entered.
LocRA_AnnotationBlock::LocRA_AnnotationBlock(MMF::Arena &a, unsigned universe) {
    in = new (a) SHL::VectorSet(a, universe);
    out = new (a) SHL::VectorSet(a, universe);
    gen = new (a) SHL::VectorSet(a, universe);
    kill = new (a) SHL::VectorSet(a, universe);
}

void LocRA_AnnotationBlock::dumpLiveness(std::ostream &stream, const ICI::Block &b) {
    b.dumpBlockName(stream);
    stream << " LIVE AT THE BEGIN: ";
    in->dump(stream);
    stream << "\nLIVE AT THE END: ";
    out->dump(stream);
    stream << '\n';
    for (int i = 0; i < 46; ++i)
        stream << " -";
    stream << '\n';
}

LocalRegAlloc::LocalRegAlloc(MMF::Arena &a, ICI::ProcessorSpecific *description,
                             ICI::InstGenerator_LowCode *lowCode)
    : arena(a), processor(description), generator(lowCode), freeTable(a) {
    // maxPhysical has to be set before the states are created: it sizes the index from register to
    // state, and isVirtual compares against it.
    maxPhysical = processor->getMaxPhysicalReg();
    regStatesCreate();
}

// Defined here rather than in the header, which only declares the classes that the unique_ptr
// members own; deleting those objects needs the complete types.
LocalRegAlloc::~LocalRegAlloc() = default;

bool LocalRegAlloc::dontAllocate(Reg reg) const {
    return reg == 0 || reg == processor->getStackPointerRegNum() ||
           reg == processor->getFramePointerRegNum() || processor->isRegPreservedFromAlloc(reg);
}

// Only the primary banks are allocated: a register pair is the two registers it is made of,
// which have states of their own in their banks.
void LocalRegAlloc::regStatesCreate() {
    states.clear();
    // With a maxPhysical of 63 the index has 64 entries, 0 to 63. An entry stays -1 when its
    // register gets no state, and the process functions then leave that register as it is named.
    stateIndex.assign(std::size_t(maxPhysical) + 1, -1);
    for (int b = 1; b <= processor->numRegisterBanks(); ++b) {
        if (!processor->isPrimaryBank(b))
            continue;
        auto type = BankType(processor->getRegisterBankType(b));
        for (int i = 1; i <= processor->sizeRegisterBank(b); ++i) {
            Reg r = processor->makePhysicalReg(b, i);
            if (!dontAllocate(r)) {
                if (r < stateIndex.size())
                    stateIndex[r] = int(states.size());
                RegState state;
                state.reg = r;
                state.bank = type;
                states.push_back(state);
            } else if (processor->isRegPreservedFromAlloc(r)) {
                // A register that the processor holds back from allocation goes to the free table
                // instead, which allocateFunction hands to the instruction generator. It therefore
                // can't hold a value of the block while the generator uses it.
                freeTable.insertFreeReg(r, type);
            }
        }
    }
}

// Forgets the values of the block before. The type is left as it was, since it is written together
// with the value whenever a virtual register enters a state.
void LocalRegAlloc::regStatesInit() {
    for (RegState &s : states) {
        s.value = 0;
        s.stamp = 0;
        s.spec = 0;
        s.locked = false;
    }
}

int LocalRegAlloc::stateOf(Reg reg) const { return reg < stateIndex.size() ? stateIndex[reg] : -1; }

// The bound matters because the set was sized before allocation began: a register numbered at or
// above the universe has no bit in it and counts as needing no store.
bool LocalRegAlloc::needStore(Reg reg) const {
    return isVirtual(reg) && needStoreSet != nullptr && reg < universe &&
           needStoreSet->isMember(reg);
}

void LocalRegAlloc::setNeedStore(Reg reg) {
    if (isVirtual(reg) && needStoreSet != nullptr && reg < universe)
        needStoreSet->insertNum(reg);
}

void LocalRegAlloc::setDontStore(Reg reg) {
    if (isVirtual(reg) && needStoreSet != nullptr && reg < universe)
        needStoreSet->deleteNum(reg);
}

ICI::Variable *LocalRegAlloc::variableOf(Reg reg) const {
    return reg < varFromReg.size() ? varFromReg[reg] : nullptr;
}

bool LocalRegAlloc::isTemporary(Reg reg) const {
    ICI::Variable *v = variableOf(reg);
    return v == nullptr || v->getBind() == ICI::vbTemporary;
}

void LocalRegAlloc::examineLiveness(ICI::Function *f) {
    // The solver fills the sets of the block annotations, so these must be attached first. It also
    // has to run before any block is rewritten, because afterwards the operands no longer name the
    // virtual registers whose liveness is wanted.
    LiveVariables live(f->getCFG(), universe);
    live.dfa();
}

void LocalRegAlloc::noRegister(Reg reg, BankType bank) const {
    throw IRI::Fatal(internalErrorCode,
                     ("no register of the banks " + std::to_string(bank) +
                      " is free for register " + std::to_string(reg) + " in " + function->getName())
                         .c_str());
}

void LocalRegAlloc::doLocalRegAlloc(ICI::CompilationUnit *current) {
    unit = current;
    ICI::VarTable *globals = unit->globalVarTable();
    auto enter = [this](ICI::Variable *v) {
        if (v == nullptr)
            return;
        Reg r = v->getVariableReg();
        if (r >= varFromReg.size())
            varFromReg.resize(std::size_t(r) + 1, nullptr);
        varFromReg[r] = v;
    };
    // Globals are entered once for the whole unit, while the variables of a function are entered
    // by allocateFunction and taken out again below.
    for (int i = 1; i <= globals->numVariables(); ++i)
        enter(globals->getVariable(i));
    for (ICI::Function *f : unit->getFunctions()) {
#ifdef KV_VERIFY_ALLOCATION
        // allocateFunction overwrites operands in place, so only a verifier constructed before it
        // can see the virtual registers. The first fault reported afterwards is raised as an
        // internal error.
        AllocationVerifier verifier(*processor, *f);
        allocateFunction(f);
        std::vector<std::string> faults = verifier.verify();
        if (!faults.empty())
            throw IRI::Fatal(internalErrorCode, ("register allocation: " + faults.front()).c_str());
#else
        allocateFunction(f);
#endif
        for (ICI::VarTable *table : {f->paramVarTable(), f->localVarTable()})
            for (int i = 1; i <= table->numVariables(); ++i)
                if (ICI::Variable *v = table->getVariable(i); v != nullptr) {
                    Reg r = v->getVariableReg();
                    // Clears the function's entries so that the next function doesn't take them
                    // for its own variables. The homes made by homeOf are in the local table too
                    // and go with them. An entry that another variable has taken over is left
                    // alone.
                    if (r < varFromReg.size() && varFromReg[r] == v)
                        varFromReg[r] = nullptr;
                }
    }
    // The table is a member of this object, so the generator must not keep a pointer to it after
    // the run.
    generator->setFreeTable(nullptr);
    unit = nullptr;
}

void LocalRegAlloc::allocateFunction(ICI::Function *f) {
    function = f;
    ICI::CFG *graph = f->getCFG();
    instructionArena = &graph->getArena();
    variableArena = &unit->getArena();
    graph->makeOrder();
    // If the highest register is 120 the universe is 121, which makes 120 the last valid index of
    // the live sets.
    universe = unsigned(graph->getMaxRegister()) + 1;
    freeTable.freeAllRegs();
    generator->setFreeTable(&freeTable);

    // This arena holds the annotations and their sets, and it ends with this function. That is why
    // the annotations are detached from the blocks and needStoreSet is cleared before returning.
    MMF::Arena annotations(arena.getChunkPool());
    for (int i = 1; i <= graph->blocksCount(); ++i)
        graph->blockPreorder(i)->setAnnotation(new (annotations.allocate(
            sizeof(LocRA_AnnotationBlock), false)) LocRA_AnnotationBlock(annotations, universe));
    examineLiveness(f);

    convention = processor->getConventionTable()->findConvention(f->getCallingConvention());
    exprTable = f->exprTable();
    for (ICI::VarTable *table : {f->paramVarTable(), f->localVarTable()}) {
        varTable = table;
        for (int i = 1; i <= table->numVariables(); ++i)
            if (ICI::Variable *v = table->getVariable(i); v != nullptr) {
                Reg r = v->getVariableReg();
                if (r >= varFromReg.size())
                    varFromReg.resize(std::size_t(r) + 1, nullptr);
                varFromReg[r] = v;
                v->setRegister(false);
            }
    }
    variableIndex = std::make_unique<DBG::RegisterVariableIndex>(*f);

    graph->clearVisited();
    ICI::Block *startBlock = graph->getStartBlock();
    ICI::Block *endBlock = graph->getEndBlock();
    startBlock->setVisited(true);
    endBlock->setVisited(true);
    // The predecessors of the end block are allocated first, then the remaining blocks in
    // postorder. No register state passes from block to block; the order shows in the order in
    // which homeOf hands out new frame slots.
    std::vector<ICI::Block *> exits;
    for (ICI::Edge *e : endBlock->predEdges())
        exits.push_back(e->source);
    for (ICI::Block *b : exits) {
        if (b->isVisited())
            continue;
        collectBanksForBlock(b);
        blockRegisterAllocation(b);
        b->setVisited(true);
    }
    for (int i = 1; i <= graph->blocksCount(); ++i) {
        ICI::Block *b = graph->blockPostOrder(i);
        if (b->isVisited())
            continue;
        collectBanksForBlock(b);
        blockRegisterAllocation(b);
        b->setVisited(true);
    }
    for (int i = 1; i <= graph->blocksCount(); ++i)
        graph->getBlockByNum(i)->setAnnotation(nullptr);
    variableIndex.reset();
    needStoreSet = nullptr;
    block = nullptr;
    function = nullptr;
}

void LocalRegAlloc::collectBanksForBlock(ICI::Block *current) {
    banks.clear();
    ICI::InstructionList &list = current->instructionList();
    if (list.empty())
        return;
    // The masks of a register's operands are intersected, so one physical register can serve its
    // whole stretch in the block. Masks 6 and 4 leave 4; masks 2 and 4 leave 0, which fits no
    // state, so a search for a new register ends in noRegister.
    auto meet = [this](Reg r, BankType mask) {
        auto [place, inserted] = banks.emplace(r, mask);
        if (!inserted)
            place->second &= mask;
    };
    // The first instruction of the list is passed over here and in the upward walk. It is the
    // anchor behind which the loads for the block's head are placed.
    for (auto it = std::next(list.begin()); it != list.end(); ++it)
        for (ICI::Operation *o : (*it)->operationList()) {
            if (o->getKind() != 2)
                continue;
            auto *op = static_cast<ICI::AsmOperation *>(o);
            for (int i = 0; i < op->numDefs(); ++i)
                if (isVirtual(op->defReg(i)))
                    meet(op->defReg(i), op->defRegMask(i));
            for (int i = 0; i < op->numUses(); ++i)
                if (isVirtual(op->useReg(i)))
                    meet(op->useReg(i), op->useRegMask(i));
        }
}

void LocalRegAlloc::blockRegisterAllocation(ICI::Block *current) {
    // The stamp grows by one per instruction on the way up, so a state's stamp tells how recently
    // its value was met. The lowest stamp marks the next use furthest down, and a free state has
    // stamp 0, below them all.
    int stamp = 1;
    regStatesInit();
    block = current;
    auto *annotation = static_cast<LocRA_AnnotationBlock *>(current->getAnnotation());
    // This is the block's live-out set itself, not a copy: a value live on exit starts out as
    // needing a store, and the walk then adds and removes members in place.
    needStoreSet = annotation != nullptr ? annotation->out : nullptr;
    tracker = std::make_unique<DBG::DebugTracker>(current, variableIndex.get());
    ICI::InstructionList &list = current->instructionList();
    auto bankOf = [this](Reg r) {
        auto found = banks.find(r);
        if (found != banks.end())
            return found->second;
        banks.emplace(r, 0);
        return BankType(0);
    };
    if (list.size() > 1) {
        for (InstIterator at = std::prev(list.end());; --at) {
            for (ICI::Operation *o : (*at)->operationList()) {
                if (o->getKind() != 2)
                    continue;
                auto *op = static_cast<ICI::AsmOperation *>(o);
                sourceLine = op->getSourceLine();
                auto split = [this, op](Reg r, auto &&each) {
                    if (processor->isRegisterPair(r)) {
                        each(processor->getRegFromPair(r, 1));
                        each(processor->getRegFromPair(r, 2));
                    } else {
                        each(r);
                    }
                };
                // Going up, definitions come before uses, because a definition ends the value's
                // stretch and frees its register for the operands. Registers named explicitly go
                // first, so that a virtual definition can't pick one of them: processDef locks
                // what it has handed out.
                for (int i = 0; i < op->numDefs(); ++i)
                    if (op->correspondingUseIndex(i) == -1 && !isVirtual(op->defReg(i)))
                        split(op->defReg(i), [&](Reg r) { processDef(r, at, op, 0, stamp); });
                for (int i = 0; i < op->numDefs(); ++i) {
                    Reg r = op->defReg(i);
                    if (op->correspondingUseIndex(i) != -1 || !isVirtual(r))
                        continue;
                    operandType = op->getDefType(i);
                    Reg made = processDef(r, at, op, bankOf(r), stamp);
                    op->defReg(i) = made;
                    tracker->AllocRegister(variableOf(r), op, r, made, true);
                }
                // A tied use and definition must share one register, so both operands are replaced
                // by the single register that processUseDefNew returns.
                for (int i = 0; i < op->numUses(); ++i) {
                    int k = op->correspondingDefIndex(i);
                    Reg u = op->useReg(i);
                    if (k == -1 || !isVirtual(u))
                        continue;
                    Reg d = op->defReg(k);
                    operandType = op->getUseType(i);
                    Reg made = processUseDefNew(u, d, at, op->getMemSpec(), bankOf(u), stamp);
                    op->useReg(i) = made;
                    op->defReg(k) = made;
                    tracker->AllocRegister(variableOf(u), op, u, made, false);
                    tracker->AllocRegister(variableOf(d), op, d, made, true);
                }
                // The call's place between definitions and uses matters. Its results have already
                // left their registers, so they are not evicted, and its arguments are read before
                // the call, so they may still be given caller-saved registers afterwards.
                if (op->details()->isCall() && convention != nullptr)
                    for (const RegState &s : states)
                        if (convention->isRegCallerSaved(int(s.reg)))
                            processUnsafe(s.reg, at, op, s.bank, stamp);
                // Explicitly named uses claim their registers before the virtual ones choose. Such
                // a state then holds its own register number, which keeps searchValueInRegs from
                // offering it as a victim.
                for (int i = 0; i < op->numUses(); ++i)
                    if (op->correspondingDefIndex(i) == -1 && !isVirtual(op->useReg(i)))
                        split(op->useReg(i), [&](Reg r) { processUse(r, at, op, 0, stamp); });
                for (int i = 0; i < op->numUses(); ++i) {
                    Reg r = op->useReg(i);
                    if (op->correspondingDefIndex(i) != -1 || !isVirtual(r))
                        continue;
                    operandType = op->getUseType(i);
                    if (op->details()->isStore() && i == 1 && op->numConsts() == 1 &&
                        !isTemporary(r))
                        setDontStore(r);
                    Reg made = processUse(r, at, op, bankOf(r), stamp);
                    op->useReg(i) = made;
                    tracker->AllocRegister(variableOf(r), op, r, made, false);
                }
            }
            // Locks last for one instruction, across all its operations. Above it, the registers
            // it defined are open to other values again.
            ++stamp;
            for (RegState &s : states)
                s.locked = false;
            // Tested after the body, so a copy inserted just above the current instruction is
            // still reached: it is the next instruction that the walk visits.
            if (std::prev(at) == list.begin())
                break;
        }
    }
    tracker.reset();
    // A copy made for a tied operation whose two registers became one copies nothing.
    for (InstIterator copy : tiedCopies) {
        // The copies are judged after the walk, when both their operands are physical, and erasing
        // them only now keeps the walk's iterator valid. A copy from register 5 to register 5
        // goes; one from 4 to 5 stays.
        ICI::Instruction *made = *copy;
        if (made->numOps() == 1 && made->firstOperation()->details()->isCopy() &&
            made->firstOperation()->numUses() == 1 && made->firstOperation()->numDefs() == 1 &&
            made->firstOperation()->useReg(0) == made->firstOperation()->defReg(0))
            list.erase(copy);
    }
    tiedCopies.clear();
    // What is still held at the block's head comes from its home, in table order.
    InstIterator head = list.empty() ? list.end() : std::next(list.begin());
    // The head position was taken after the copies were erased, since one of them may have stood
    // there. The values still held were not defined above their uses in this block, so their
    // registers have to be filled before the second instruction runs.
    for (auto s = states.rbegin(); s != states.rend(); ++s)
        if (isVirtual(s->value) && !list.empty())
            moveHome(true, std::prev(head), *s);
}

// Looks for the value and, on the same pass, for the best state to take if it isn't held. A held
// value gets the current stamp, which makes it the least likely victim from here on up.
bool LocalRegAlloc::searchValueInRegs(Reg reg, int &position, BankType bank, int stamp,
                                      bool respectLocks) {
    position = -1;
    if (!isVirtual(reg)) {
        int i = stateOf(reg);
        if (i < 0)
            return false;
        position = i;
        if (states[std::size_t(i)].value == reg) {
            states[std::size_t(i)].stamp = stamp;
            return true;
        }
        // A free register counts as held for an explicitly named one, which tells the caller that
        // there is nothing to evict.
        return states[std::size_t(i)].value == 0;
    }
    for (std::size_t i = 0; i < states.size(); ++i) {
        RegState &s = states[i];
        // The bank isn't tested for a held value: its register was chosen with the mask met over
        // the whole block. The loop can't stop at a good candidate, because the value may sit in a
        // later state.
        if (s.value == reg) {
            s.stamp = stamp;
            position = int(i);
            return true;
        }
        // Among stamps 7, 3 and 5 the state with 3 is taken, and on a tie the earlier one stays. A
        // state that holds its own register is excluded, as that value has no home to be reloaded
        // from.
        bool better = position == -1 || s.stamp < states[std::size_t(position)].stamp;
        if (better && (s.bank & bank) != 0 && s.value != s.reg && !(respectLocks && s.locked))
            position = int(i);
    }
    return false;
}

// Ends a value at its definition: stores it if something below reloads it or it is live on exit,
// then frees the register for the code above. A definition without a use below still needs a
// register to write to, and may evict for it.
LocalRegAlloc::Reg LocalRegAlloc::processDef(Reg reg, InstIterator at, ICI::AsmOperation *op,
                                             BankType bank, int stamp) {
    if (dontAllocate(reg))
        return 0;
    int position = -1;
    bool held = searchValueInRegs(reg, position, bank, stamp, true);
    if (position == -1) {
        if (!isVirtual(reg))
            return reg;
        noRegister(reg, bank);
    }
    if (!held)
        loadIfNeed(position, at);
    RegState &s = states[std::size_t(position)];
    // storeValue and homeOf read the value, type and spec from the state, so it is filled in
    // before the store even though it is freed right afterwards.
    if (needStore(reg)) {
        s.value = reg;
        s.type = operandType;
        s.stamp = stamp;
        s.spec = op->getMemSpec();
        storeValue(at, position);
    }
    s.value = 0;
    s.stamp = 0;
    s.spec = 0;
    s.locked = true;
    return s.reg;
}

LocalRegAlloc::Reg LocalRegAlloc::processUse(Reg reg, InstIterator at, ICI::AsmOperation *op,
                                             BankType bank, int stamp) {
    if (dontAllocate(reg))
        return 0;
    int position = -1;
    bool held = searchValueInRegs(reg, position, bank, stamp, false);
    if (position == -1) {
        if (!isVirtual(reg))
            return reg;
        noRegister(reg, bank);
    }
    // Above this point the register belongs to the used value until its definition is met. If the
    // value was already held, the type of the use further down is kept.
    RegState &s = states[std::size_t(position)];
    if (s.value != reg) {
        if (!held)
            loadIfNeed(position, at);
        s.value = reg;
        s.type = operandType;
        s.stamp = stamp;
        s.spec = op->getMemSpec();
    }
    return s.reg;
}

LocalRegAlloc::Reg LocalRegAlloc::processUseDefNew(Reg use, Reg def, InstIterator at,
                                                   ICI::Spec spec, BankType bank, int stamp) {
    if (dontAllocate(def))
        return 0;
    int position = -1;
    if (!searchValueInRegs(use, position, bank, stamp, false)) {
        // The copy goes right before the operation and moves the use into the definition's
        // register. The walk visits it next, and there it ends the stretch of def and gives the
        // use a register of its own.
        generator->setParameters(*instructionArena, *block, at);
        generator->copy(operandType, def, use, sourceLine, 0);
        if (at != block->instructionList().begin())
            tiedCopies.push_back(std::prev(at));
    }
    bool held = searchValueInRegs(def, position, bank, stamp, true);
    if (position == -1)
        noRegister(def, bank);
    RegState &s = states[std::size_t(position)];
    // Unlike in processDef the state stays occupied, because the operation reads the register as
    // well as writing it.
    if (!held) {
        loadIfNeed(position, at);
        s.value = def;
        s.type = operandType;
        s.stamp = stamp;
        s.spec = spec;
    }
    if (needStore(def))
        storeValue(at, position);
    return s.reg;
}

void LocalRegAlloc::processUnsafe(Reg reg, InstIterator at, ICI::AsmOperation *, BankType, int) {
    if (reg == 0 || dontAllocate(reg))
        return;
    int i = stateOf(reg);
    if (i < 0)
        return;
    // The value is reloaded after the call, and the register is then free above it. No lock is
    // set, so an argument of the call can take it.
    loadIfNeed(i, at);
    RegState &s = states[std::size_t(i)];
    s.value = 0;
    s.stamp = 0;
    s.spec = 0;
}

void LocalRegAlloc::loadIfNeed(int position, InstIterator at) {
    RegState &s = states[std::size_t(position)];
    // Only virtual values have homes; a register named explicitly below cannot be reloaded.
    if (!isVirtual(s.value))
        return;
    // The reload reads the home, so the definition further up has to write it. A value that isn't
    // defined in this block was stored by the block it comes from, being live on exit there.
    moveHome(true, at, s);
    setNeedStore(s.value);
}

void LocalRegAlloc::storeValue(InstIterator at, int position) {
    RegState &s = states[std::size_t(position)];
    // Each move is inserted directly behind the instruction, so a later one runs earlier. When a
    // definition evicts a value, the reload is placed first and this store then lands in front of
    // it, saving the register before the reload overwrites it.
    moveHome(false, at, s);
    // A definition of the same register further up needs a store only if the value is evicted
    // again in between.
    setDontStore(s.value);
}

ICI::Variable *LocalRegAlloc::homeOf(Reg reg, const RegState &state) {
    if (ICI::Variable *v = variableOf(reg))
        return v;
    ICI::TypesTable *types = processor->getTypesTable();
    // Without a known type the slot has size and alignment 1.
    int size = 1, alignment = 1;
    if (state.type != 0 && state.type < types->getNumTypes()) {
        ICI::OpType *t = types->getType(state.type);
        size = t->getStoreSize();
        alignment = t->getAlignment();
    }
    auto *v =
        new (*variableArena) ICI::Variable(*variableArena, "", ICI::vbTemporary, size, alignment);
    ICI::VarTable *locals = function->localVarTable();
    int slot = locals->newVariable(v);
    v->setOffset(exprTable->installLocalOffset(slot, nullptr));
    v->setVariableReg(reg);
    if (reg >= varFromReg.size())
        varFromReg.resize(std::size_t(reg) + 1, nullptr);
    // Entering the new variable gives the register one home for the rest of the function. A block
    // that stores the value and a block that loads it thus reach the same slot, whichever is
    // allocated first.
    varFromReg[reg] = v;
    if (variableIndex)
        variableIndex->noteLocal(v);
    return v;
}

// Every home is addressed: a frame slot through the frame pointer, any other variable by its
// label, weak and common data included, so that an evicted value is never lost.
void LocalRegAlloc::moveHome(bool load, InstIterator at, const RegState &state) {
    ICI::Variable *home = homeOf(state.value, state);
    ICI::Type baseType = 0;
    Reg base = 0;
    ICI::Expr offset = home->getOffset();
    switch (home->getBind()) {
    case ICI::vbLocal:
    case ICI::vbTemporary:
    case ICI::vbPart:
        baseType = addressType;
        base = processor->getFramePointerRegNum();
        break;
    default:
        offset = exprTable->installLabel(home->getName().c_str(), nullptr);
        break;
    }
    ICI::Type type = state.type;
    ICI::TypesTable *types = processor->getTypesTable();
    // A type whose store size isn't one is replaced: a state of store size 2 is moved with
    // wordType.
    if (type == 0 || type >= types->getNumTypes() || types->getType(type)->getStoreSize() != 1)
        type = wordType;
    // The generator inserts in front of the position it is given, so the instruction after at is
    // passed to place the move right behind at.
    generator->setParameters(*instructionArena, *block, std::next(at));
    if (load)
        generator->loadRegOffset(state.spec, type, state.reg, baseType, base, offset, sourceLine,
                                 false, 0);
    else
        generator->storeRegOffset(state.spec, type, state.reg, baseType, base, offset, sourceLine,
                                  false, 0);
}

} // namespace QOR::LCG

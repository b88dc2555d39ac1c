// The instruction generators' shared part: the insertion state, wrapping operations into
// instructions, the register tables and the register operations of a chip's generator.

#include "compiler/ici/InstGenerator.h"

#include "compiler/ici/ProcessorSpecific.h"

#include <iterator>

namespace QOR::ICI {

// Needs an earlier pushParameters that has not been popped yet, because back() on an empty vector
// is undefined. The reference points into saved_, so all three fields are copied out before
// pop_back ends the entry's life.
void InstGenerator::popParameters() {
    const SavedState &state = saved_.back();
    arena_ = state.arena;
    block_ = state.block;
    position_ = state.position;
    saved_.pop_back();
}

InstIterator InstGenerator::insert(Instruction *instruction) const {
    return block_->insertInstruction(position_, instruction);
}

// setParameters must have run first: the arena and block pointers start null, and both are
// dereferenced on this path.
InstIterator InstGenerator::generateInstruction(Operation *operation) const {
    Instruction *instruction = new (*arena_) Instruction(*arena_);
    instruction->operationList().push_back(operation);
    return insert(instruction);
}

InstIterator InstGenerator::generateInstruction2(Operation *first, Operation *second) const {
    Instruction *instruction = new (*arena_) Instruction(*arena_);
    instruction->operationList().push_back(first);
    instruction->operationList().push_back(second);
    return insert(instruction);
}

InstIterator InstGenerator::generateInstruction3(Operation *first, Operation *second,
                                                 Operation *third) const {
    Instruction *instruction = new (*arena_) Instruction(*arena_);
    instruction->operationList().push_back(first);
    instruction->operationList().push_back(second);
    instruction->operationList().push_back(third);
    return insert(instruction);
}

// A multimap keeps equal keys in insertion order, so lower_bound lands on the first mapping and i
// steps on from there. With 5 mapped to 40 and then 41, i = 1 gives 41; i = 2 would run into the
// next register's entry or the end, as nothing here checks the range.
Reg RegTable::getRegMap(Reg high, int i) const {
    auto it = map_.lower_bound(high);
    std::advance(it, i);
    return it->second;
}

Reg RegFreeTable::getRegister(BankType mask) {
    for (auto &[reg, entry] : map_) {
        // One shared bit is enough: mask 6 accepts an entry of bank 2 or of bank 4.
        if ((entry.bank & mask) != 0 && entry.free) {
            entry.free = false;
            return entry.reg;
        }
    }
    return 0;
}

void RegFreeTable::returnRegister(Reg reg) {
    // try_emplace leaves an existing entry untouched, so a known register keeps the bank it was
    // inserted with and only its flag changes.
    auto [it, added] = map_.try_emplace(reg, FreeReg{reg, 0, true});
    it->second.free = true;
}

void RegFreeTable::freeAllRegs() {
    for (auto &entry : map_)
        entry.second.free = true;
}

InstIterator InstGenerator_LowCode::escape(unsigned short, Type, Reg, Reg, Reg, Expr, Expr, Expr,
                                           unsigned) const {
    return getIter();
}

InstIterator InstGenerator_LowCode::escape(unsigned short, Type, Reg, Expr, Reg,
                                           const ParamExList &, unsigned short, Expr,
                                           unsigned) const {
    return getIter();
}

// An exhausted table yields 0; there is no fallback to a graph register, so callers with a table
// set have to check for it.
Reg InstGenerator_LowCode::getNewRegister(BankType bank) const {
    if (freeTable_ != nullptr)
        return freeTable_->getRegister(bank);
    return newGraphRegister();
}

void InstGenerator_LowCode::returnReg(Reg reg) const {
    if (freeTable_ != nullptr)
        freeTable_->returnRegister(reg);
}

bool InstGenerator_LowCode::addRegMapping(Reg high, Reg low) const {
    // Only a register with no mapping is accepted, so a second call for the same one fails and the
    // first mapping stands.
    if (regTable_ == nullptr || regTable_->sizeRegMap(high) != 0)
        return false;
    regTable_->addRegMap(high, low);
    return true;
}

// Without a table high code and chip code share the register numbers.
bool InstGenerator_LowCode::convertReg(Reg high, Reg &low) const {
    if (regTable_ == nullptr) {
        low = high;
        return true;
    }
    int count = regTable_->sizeRegMap(high);
    if (count == 1) {
        low = regTable_->getRegMap(high, 0);
        return true;
    }
    // A register already mapped to a pair has no single chip register to report.
    if (count > 1)
        return false;
    // The first request creates the mapping and later ones find it, so every use of the high
    // register gets the same chip register. The free table is not consulted here.
    low = newGraphRegister();
    regTable_->addRegMap(high, low);
    return true;
}

// Without a table the register must be a physical pair.
bool InstGenerator_LowCode::convertReg2(Reg high, Reg &first, Reg &second) const {
    if (regTable_ == nullptr) {
        // The range test comes first, so the processor is asked about pairs only for physical
        // register numbers.
        if (high > processor_->getMaxPhysicalReg() || !processor_->isRegisterPair(high))
            return false;
        // The halves are numbered from 1 here, but from 0 in getRegMap below.
        first = processor_->getRegFromPair(high, 1);
        second = processor_->getRegFromPair(high, 2);
        return true;
    }
    int count = regTable_->sizeRegMap(high);
    if (count == 2) {
        first = regTable_->getRegMap(high, 0);
        second = regTable_->getRegMap(high, 1);
        return true;
    }
    // A single mapping is refused too: adding two more would leave three, which neither conversion
    // accepts.
    if (count != 0)
        return false;
    first = newGraphRegister();
    second = newGraphRegister();
    // The order matters, since later calls read index 0 back as the first half and index 1 as the
    // second.
    regTable_->addRegMap(high, first);
    regTable_->addRegMap(high, second);
    return true;
}

bool InstGenerator_LowCode::getNewTempRegMap(Reg &high, Reg &low) const {
    if (regTable_ == nullptr)
        return false;
    // The counter's complement gives 0xFFFFFFFF, then 0xFFFFFFFE, and so on. Such a new number
    // normally has no mapping yet, so convertReg creates one.
    high = regTable_->getNewTempMap();
    return convertReg(high, low);
}

bool InstGenerator_LowCode::getNewTempRegMap2(Reg &high, Reg &first, Reg &second) const {
    if (regTable_ == nullptr)
        return false;
    high = regTable_->getNewTempMap();
    return convertReg2(high, first, second);
}

// Works the other way round from getNewTempRegMap: the chip register already exists and gets a new
// high-code number, through which convertReg then finds it.
bool InstGenerator_LowCode::getNewHighReg(Reg &high, Reg low) const {
    if (regTable_ == nullptr)
        return false;
    high = regTable_->getNewTempMap();
    regTable_->addRegMap(high, low);
    return true;
}

} // namespace QOR::ICI

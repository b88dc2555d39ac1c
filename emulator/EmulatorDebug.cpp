// The emulator's chip-debug object: memory, the register maps onto the emulator's cells, and one
// instruction or one batch of them with the emulator's faults as events.
#include "emulator/EmulatorDebug.h"

#include "tools/objfile/ElfTypes.h"

// ---------------------------------------------------------------------------------------------
// Register maps: register ids onto the emulator's cells.

namespace {

Reg cell32(unsigned id) {
    if (id < 8)
        return arOf(id);
    if (id >= 16 && id < 24)
        return grOf(id - 16);
    switch (id) {
    case 8:
        return Reg::OCA0;
    case 9:
        return Reg::ICA0;
    case 10:
        return Reg::OCA1;
    case 11:
        return Reg::ICA1;
    case 12:
        return Reg::T0;
    case 13:
        return Reg::LMICR;
    case 14:
        return Reg::GMICR;
    case 15:
        return Reg::PC;
    case 24:
        return Reg::OCC0;
    case 25:
        return Reg::ICC0;
    case 26:
        return Reg::OCC1;
    case 27:
        return Reg::ICC1;
    case 28:
        return Reg::T1;
    case 29:
    case 31:
    case 61:
        return Reg::PSW;
    case 30:
        return Reg::INTR;
    case 48:
        return Reg::NB1L;
    case 49:
        return Reg::SB1;
    case 50:
        return Reg::F0CRL;
    case 51:
        return Reg::F1CRL;
    case 52:
        return Reg::NB1H;
    case 53:
        return Reg::SB0;
    case 54:
        return Reg::F0CRH;
    case 55:
        return Reg::F1CRH;
    case 62:
        return Reg::VRL;
    case 63:
        return Reg::VRH;
    default:
        throw DEBUG_ERROR();
    }
}

Reg cell64(unsigned id, bool write) {
    if (id >= 32 && id < 40)
        return garOf(id - 32);
    switch (id) {
    case 40:
        return Reg::OCCA0;
    case 41:
        return Reg::ICCA0;
    case 42:
        return Reg::OCCA1;
    case 43:
        return Reg::ICCA1;
    case 44:
        return Reg::T;
    case 45:
        return write ? Reg::DOR0 : Reg::DIR0;
    case 46:
        return write ? Reg::DOR1 : Reg::DIR1;
    case 47:
        return Reg::PSWPC;
    case 56:
        return Reg::NB1;
    case 57:
        return Reg::SB;
    case 58:
        return Reg::F0CR;
    case 59:
        return Reg::F1CR;
    case 60:
        return Reg::VR;
    default:
        throw DEBUG_ERROR();
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction.

DBG_UNI_EMULATOR::DBG_UNI_EMULATOR(Korchip *chip) : DBG_UNI_CORE(EM_KV_GEN1), chip_(chip) {
    if (!chip)
        throw DEBUG_ERROR();
}

DBG_UNI_EMULATOR::~DBG_UNI_EMULATOR() = default;

// ---------------------------------------------------------------------------------------------
// Memory: reachable at any time, with or without a process.

uint32_t DBG_UNI_EMULATOR::readWord(uint32_t address) {
    try {
        return chip_->readWord(address);
    } catch (...) {
        return 0xFFFFFFFFu;
    }
}

void DBG_UNI_EMULATOR::readDword(uint32_t address, uint32_t &low, uint32_t &high) {
    try {
        uint64_t pair = chip_->readPair(address);
        low = uint32_t(pair);
        high = uint32_t(pair >> 32);
    } catch (...) {
        low = high = 0xFFFFFFFFu;
    }
}

void DBG_UNI_EMULATOR::writeWord(uint32_t address, uint32_t value) {
    chip_->writeWord(address, value);
}

void DBG_UNI_EMULATOR::writeDword(uint32_t address, uint32_t low, uint32_t high) {
    chip_->writePair(address, high, low);
}

uint32_t *DBG_UNI_EMULATOR::readBlock(uint32_t *buffer, uint32_t address, uint32_t count) {
    if (!buffer)
        throw DEBUG_ERROR_NULLPARAMETER();
    for (uint32_t i = 0; i < count; ++i)
        buffer[i] = readWord(address + i);
    return buffer;
}

void DBG_UNI_EMULATOR::writeBlock(const uint32_t *buffer, uint32_t address, uint32_t count) {
    if (!buffer && count)
        throw DEBUG_ERROR_NULLPARAMETER();
    for (uint32_t i = 0; i < count; ++i) {
        try {
            chip_->writeWord(address + i, buffer[i]);
        } catch (...) {
        }
    }
}

void DBG_UNI_EMULATOR::fillBlock(uint32_t address, uint32_t count, uint32_t value) {
    for (uint32_t i = 0; i < count; ++i) {
        try {
            chip_->writeWord(address + i, value);
        } catch (...) {
            throw DEBUG_ERROR();
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Instructions: a fault of the emulator, an XBASE or a thrown text, becomes the event.

namespace {

template <typename Run> DEBUG_UNIC_EVENT *faultOf(Run run, const uint32_t &at) {
    try {
        run();
    } catch (const XBASE &e) {
        return new DEBUG_UNIC_BAD_INSTRUCTION(at, e.what());
    } catch (const char *text) {
        return new DEBUG_UNIC_BAD_INSTRUCTION(at, text);
    }
    return nullptr;
}

} // namespace

DEBUG_UNIC_EVENT *DBG_UNI_EMULATOR::execute(uint32_t at) {
    return faultOf([&] { chip_->stepInstruction(); }, at);
}

// The batch leaves pc_ after the last instruction that completed, which is where a fault is
// reported.
DEBUG_UNIC_EVENT *DBG_UNI_EMULATOR::runOn() {
    return faultOf([&] { chip_->runBatch(breakpoints().filter(), stopRequest(), pc_); }, pc_);
}

// ---------------------------------------------------------------------------------------------
// Registers.

uint32_t DBG_UNI_EMULATOR::getRegister(int id) {
    checkStopped();
    try {
        return chip_->registers().get(cell32(unsigned(id) & 0xFF));
    } catch (const DEBUG_ERROR &) {
        throw DEBUG_ERROR();
    }
}

void DBG_UNI_EMULATOR::setRegister(int id, uint32_t value) {
    checkStopped();
    try {
        chip_->registers().set(cell32(unsigned(id) & 0xFF), value);
    } catch (const DEBUG_ERROR &) {
        throw DEBUG_ERROR();
    }
}

void DBG_UNI_EMULATOR::getRegister64(int id, uint32_t &high, uint32_t &low) {
    checkStopped();
    uint64_t value = chip_->registers().get64(cell64(unsigned(id) & 0xFF, false));
    high = uint32_t(value >> 32);
    low = uint32_t(value);
}

void DBG_UNI_EMULATOR::setRegister64(int id, uint32_t high, uint32_t low) {
    checkStopped();
    chip_->registers().store(registerCell(cell64(unsigned(id) & 0xFF, true)), high, low);
}

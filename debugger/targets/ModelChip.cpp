// The model's chip-debug object: memory through the device, the register maps onto the model's
// groups, and the model's failures as events.
#include "debugger/targets/ModelChip.h"

#include "tools/objfile/ElfTypes.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

namespace {

struct Cell {
    int group, index;
};

// An id outside the map is a new DEBUG_ERROR.
Cell cell32(unsigned id) {
    if (id < 8)
        return {1, int(id)};
    if (id >= 16 && id < 24)
        return {0, int(id - 16)};
    switch (id) {
    case 8:
        return {7, 0};
    case 10:
        return {7, 1};
    case 9:
        return {5, 0};
    case 11:
        return {5, 1};
    case 12:
        return {24, 0};
    case 28:
        return {24, 1};
    case 13:
        return {11, 0};
    case 14:
        return {4, 0};
    case 15:
        return {3, 0};
    case 24:
        return {8, 0};
    case 26:
        return {8, 1};
    case 25:
        return {6, 0};
    case 27:
        return {6, 1};
    case 29:
    case 31:
    case 61:
        return {2, 0};
    case 30:
        return {12, 0};
    case 48:
        return {13, 0};
    case 52:
        return {14, 0};
    case 49:
        return {15, 0};
    case 53:
        return {16, 0};
    case 50:
        return {17, 0};
    case 54:
        return {18, 0};
    case 51:
        return {19, 0};
    case 55:
        return {20, 0};
    case 62:
        return {22, 0};
    case 63:
        return {23, 0};
    default:
        throw DEBUG_ERROR();
    }
}

// The (group, index) of the low word and of the high word of a 64-bit id.
void cell64(unsigned id, Cell &low, Cell &high) {
    if (id >= 32 && id < 40) {
        low = {0, int(id - 32)};
        high = {1, int(id - 32)};
        return;
    }
    switch (id) {
    case 40:
        low = {8, 0}, high = {7, 0};
        return;
    case 41:
        low = {6, 0}, high = {5, 0};
        return;
    case 42:
        low = {8, 1}, high = {7, 1};
        return;
    case 43:
        low = {6, 1}, high = {5, 1};
        return;
    case 44:
        low = {24, 0}, high = {24, 1};
        return;
    case 47:
        low = {3, 0}, high = {2, 0};
        return;
    case 56:
        low = {13, 0}, high = {14, 0};
        return;
    case 57:
        low = {15, 0}, high = {16, 0};
        return;
    case 58:
        low = {17, 0}, high = {18, 0};
        return;
    case 59:
        low = {19, 0}, high = {20, 0};
        return;
    case 60:
        low = {22, 0}, high = {23, 0};
        return;
    default:
        throw DEBUG_ERROR();
    }
}

constexpr const char *kEmulatorErrorText = "Ошибка эмулятора, цель невалидна: ";
constexpr const char *kInvalidCodeText = "Попытка выполнить некорректный код, цель невалидна: ";
constexpr size_t kEventTextLimit = 511;
// The most words one device call moves: its count is in bytes, 32 bits wide.
constexpr uint32_t kMostWords = 0x3FFFFFFF;

// A register access of the device; what the device throws becomes the debugger's error.
template <typename Call> void deviceCall(Call call) {
    try {
        call();
    } catch (...) {
        throw DEBUG_ERROR();
    }
}

} // namespace

DBG_UNI_QMDL::DBG_UNI_QMDL(MODEL_DEVICE *device) : DBG_UNI_CORE(EM_KV_GEN2), device_(device) {
    if (!device)
        throw DEBUG_ERROR();
}

DBG_UNI_QMDL::~DBG_UNI_QMDL() = default;

void DBG_UNI_QMDL::setDevice(MODEL_DEVICE *device) {
    if (!device)
        throw DEBUG_ERROR();
    device_ = device;
}

// ---------------------------------------------------------------------------------------------
// Memory: reachable with or without a process.

uint32_t DBG_UNI_QMDL::readWord(uint32_t address) {
    uint32_t word = 0xFFFFFFFFu;
    try {
        device_->read(&word, 0, address, 4);
    } catch (...) {
        return 0xFFFFFFFFu;
    }
    return word;
}

void DBG_UNI_QMDL::readDword(uint32_t address, uint32_t &low, uint32_t &high) {
    uint32_t pair[2];
    try {
        device_->read(pair, 0, address, 8);
        low = pair[0];
        high = pair[1];
    } catch (...) {
        low = high = 0xFFFFFFFFu;
    }
}

// What the device throws is no exception the host knows; a failed write is the debugger's error.
void DBG_UNI_QMDL::writeWord(uint32_t address, uint32_t value) {
    try {
        device_->write(&value, 0, address, 4);
    } catch (...) {
        throw DEBUG_ERROR();
    }
}

void DBG_UNI_QMDL::writeDword(uint32_t address, uint32_t low, uint32_t high) {
    const uint32_t pair[2] = {low, high};
    try {
        device_->write(pair, 0, address, 8);
    } catch (...) {
        throw DEBUG_ERROR();
    }
}

uint32_t *DBG_UNI_QMDL::readBlock(uint32_t *buffer, uint32_t address, uint32_t count) {
    if (!buffer)
        throw DEBUG_ERROR_NULLPARAMETER();
    try {
        if (count > kMostWords)
            throw DEBUG_ERROR();
        device_->read(buffer, 0, address, count * 4);
    } catch (...) {
        if (count)
            buffer[0] = 0xFFFFFFFFu;
    }
    return buffer;
}

void DBG_UNI_QMDL::writeBlock(const uint32_t *buffer, uint32_t address, uint32_t count) {
    if (!buffer && count)
        throw DEBUG_ERROR_NULLPARAMETER();
    if (count > kMostWords)
        throw DEBUG_ERROR();
    try {
        device_->write(buffer, 0, address, count * 4);
    } catch (...) {
        throw DEBUG_ERROR();
    }
}

void DBG_UNI_QMDL::fillBlock(uint32_t address, uint32_t count, uint32_t value) {
    if (count > kMostWords)
        throw DEBUG_ERROR();
    try {
        device_->fill(value, 0, address, count * 4);
    } catch (...) {
        throw DEBUG_ERROR();
    }
}

// ---------------------------------------------------------------------------------------------
// One instruction.

// A warning record counts as success; every other failure becomes the event: the known kinds
// with their prefix, plain texts and records of other kinds with their own text. Nothing the
// device throws is known to the host, so none of it leaves the library.
DEBUG_UNIC_EVENT *DBG_UNI_QMDL::execute(uint32_t at) {
    std::string text;
    try {
        device_->step();
        return nullptr;
    } catch (MODEL_ERROR *record) {
        if (record->kind == MODEL_ERROR::Warning)
            return nullptr;
        text = record->kind == MODEL_ERROR::Emulator      ? kEmulatorErrorText
               : record->kind == MODEL_ERROR::InvalidCode ? kInvalidCodeText
                                                          : "";
        text += std::string(record->text, strnlen(record->text, sizeof record->text));
        text.resize(std::min(text.size(), kEventTextLimit));
    } catch (const char *thrown) {
        text = thrown ? thrown : "";
    } catch (const DEBUG_EXCEPTION &) {
        throw;
    } catch (const std::exception &e) {
        text = e.what();
    } catch (...) {
        text = "unknown exception in the simulation model";
    }
    eventText_ = std::make_unique<char[]>(text.size() + 1);
    std::memcpy(eventText_.get(), text.c_str(), text.size() + 1);
    return new DEBUG_UNIC_BAD_INSTRUCTION(at, eventText_.get());
}

// ---------------------------------------------------------------------------------------------
// Registers.

uint32_t DBG_UNI_QMDL::getRegister(int id) {
    checkStopped();
    const Cell c = cell32(unsigned(id) & 0xFF);
    uint32_t value = 0;
    deviceCall([&] { device_->getRegister(c.group, c.index, &value); });
    return value;
}

void DBG_UNI_QMDL::setRegister(int id, uint32_t value) {
    checkStopped();
    const Cell c = cell32(unsigned(id) & 0xFF);
    deviceCall([&] { device_->setRegister(c.group, c.index, &value); });
}

void DBG_UNI_QMDL::getRegister64(int id, uint32_t &high, uint32_t &low) {
    checkStopped();
    Cell l, h;
    cell64(unsigned(id) & 0xFF, l, h);
    deviceCall([&] {
        device_->getRegister(l.group, l.index, &low);
        device_->getRegister(h.group, h.index, &high);
    });
}

void DBG_UNI_QMDL::setRegister64(int id, uint32_t high, uint32_t low) {
    checkStopped();
    Cell l, h;
    cell64(unsigned(id) & 0xFF, l, h);
    deviceCall([&] {
        device_->setRegister(l.group, l.index, &low);
        device_->setRegister(h.group, h.index, &high);
    });
}

// ---------------------------------------------------------------------------------------------
// Breakpoints.

void DBG_UNI_QMDL::setBreakpoint(uint32_t address) {
    try {
        DBG_UNI_CORE::setBreakpoint(address);
    } catch (const std::bad_alloc &) {
        throw DEBUG_ERROR_UBRK_DUPLICATE();
    }
}

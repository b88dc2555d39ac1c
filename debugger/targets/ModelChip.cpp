// The model's chip-debug object: process state, loading, the run loop, stepping, the register
// maps onto the model's groups, and the model's failures as events.
#include "debugger/targets/ModelChip.h"

#include "tools/objfile/Elf.h"

#include <algorithm>
#include <cstring>
#include <vector>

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

DBG_UNI_QMDL::DBG_UNI_QMDL(MODEL_DEVICE *device) : device_(device) {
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
// Process state.

void DBG_UNI_QMDL::setProcessName(const char *name) {
    if (process_)
        closeProcess();
    if (!name)
        throw DEBUG_ERROR_NULLPARAMETER();
    const size_t length = std::strlen(name);
    processName_ = std::make_unique<char[]>(length + 1);
    std::memcpy(processName_.get(), name, length + 1);
    process_ = 1;
}

const char *DBG_UNI_QMDL::getProcessName() {
    if (!process_)
        throw DEBUG_ERROR_NOPROCESS();
    return processName_.get();
}

void DBG_UNI_QMDL::closeProcess() {
    if (!process_)
        throw DEBUG_ERROR_NOPROCESS();
    if (isRunning())
        stop(0);
    checkStopped();
    processName_.reset();
    event_.reset();
    process_ = 0;
}

void DBG_UNI_QMDL::checkStopped() {
    if (!process_)
        throw DEBUG_ERROR_NOPROCESS();
    if (isRunning())
        throw DEBUG_ERROR_RUNNED();
    pc_ = device_->getPC(1);
    if (runMode_.load() != 0 && !event_)
        event_ = std::make_unique<DEBUG_UNIC_BREAK>(pc_);
    finishRun();
}

void DBG_UNI_QMDL::finishRun() {
    switch (runMode_.load()) {
    case 1:
        runMode_ = 0;
        break;
    case 2:
        if (!breakpoints_.remove(stepOverAddress_)) {
            runMode_ = 0;
            throw DEBUG_ERROR_UNREALISED();
        }
        [[fallthrough]];
    case 3:
        if (pc_ == stepOverAddress_)
            event_ = std::make_unique<DEBUG_UNIC_STEPSTOP>(pc_);
        runMode_ = 0;
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// Loading: second-generation programs only.

void DBG_UNI_QMDL::loadProgram(ELF &elf) {
    if (process_)
        closeProcess();
    if (elf.Kind() != 1)
        throw DEBUG_ERROR();
    const Elf32_Ehdr *ehdr = elf.GetEhdr(EM_KV_GEN2);
    const uint16_t machine = ehdr->e_machine;
    if (machine != getMachine() && (machine == 17 || getMachine() == 17))
        throw DEBUG_ERROR_DIFF_TARGETMACHINE();
    // A table of entries of another size would be read as something it is not.
    if (ehdr->e_type != ET_EXEC || ehdr->e_phnum == 0 || ehdr->e_phentsize != sizeof(Elf32_Phdr))
        throw DEBUG_ERROR();
    const unsigned encoding = ehdr->e_ident[EI_DATA];
    const Elf32_Phdr *phdrs = elf.GetPhdr();
    for (unsigned i = 0; i < ehdr->e_phnum; ++i) {
        const Elf32_Phdr &ph = phdrs[i];
        if (ph.p_type != PT_LOAD)
            continue;
        // The sizes come from the file: they are checked against the model's memory and each
        // other before a buffer is made for them.
        const uint32_t words = ph.p_memsz / 4;
        if (!device_->fits(ph.p_paddr, words * 4, 0))
            throw DEBUG_ERROR_UNIC_MEMORY();
        if (ph.p_filesz > ph.p_memsz)
            throw ELF_ERROR_TYPE("Elf Error - invalid size of segment");
        std::vector<uint32_t> buffer(words + 1);
        elf.LoadProgramSegment(&ph, reinterpret_cast<char *>(buffer.data()), 0);
        ELF::ToM(ELF_T_WORD, reinterpret_cast<unsigned char *>(buffer.data()),
                 reinterpret_cast<const unsigned char *>(buffer.data()), encoding, words);
        writeBlock(buffer.data(), ph.p_paddr, words);
    }
    setProcessName(elf.GetName());
    pc_ = ehdr->e_entry;
    setPC(ehdr->e_entry);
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
// Actions.

DEBUG_UNIC_EVENT *DBG_UNI_QMDL::getEvent() {
    checkStopped();
    if (!event_)
        throw DEBUG_ERROR_UNREALISED();
    return event_.get();
}

uint32_t DBG_UNI_QMDL::getPC() {
    checkStopped();
    return device_->getPC(0);
}

void DBG_UNI_QMDL::setPC(uint32_t address) {
    checkStopped();
    device_->setPC(address);
    pc_ = address;
}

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

void DBG_UNI_QMDL::runLoop() {
    for (;;) {
        if (DEBUG_UNIC_EVENT *failed = execute(pc_)) {
            event_.reset(failed);
            break;
        }
        pc_ = device_->getPC(0);
        if (breakpoints_.contains(pc_)) {
            event_ = std::make_unique<DEBUG_UNIC_BREAK>(pc_);
            break;
        }
        if (stopRequest_.load()) {
            stopRequest_ = 0;
            event_ = std::make_unique<DEBUG_UNIC_USER_BREAK>(pc_);
            break;
        }
    }
    finishRun();
}

DEBUG_UNIC_EVENT *DBG_UNI_QMDL::step() {
    checkStopped();
    event_.reset();
    if (DEBUG_UNIC_EVENT *failed = execute(pc_)) {
        event_.reset(failed);
        return event_.get();
    }
    pc_ = device_->getPC(0);
    if (breakpoints_.contains(pc_))
        event_ = std::make_unique<DEBUG_UNIC_BREAK>(pc_);
    else
        event_ = std::make_unique<DEBUG_UNIC_STEPSTOP>(pc_);
    return event_.get();
}

void DBG_UNI_QMDL::stepOver() {
    checkStopped();
    event_.reset();
    if (!isCallAtPC()) {
        step();
        return;
    }
    const uint32_t r = returnAddressOfCall();
    if (breakpoints_.contains(r)) {
        runMode_ = 3;
    } else {
        setBreakpoint(r);
        runMode_ = 2;
    }
    stepOverAddress_ = r;
    runLoop();
}

void DBG_UNI_QMDL::run() {
    checkStopped();
    event_.reset();
    int32_t idle = 0;
    runMode_.compare_exchange_strong(idle, 1);
    runLoop();
}

int DBG_UNI_QMDL::stop(int) {
    if (!process_)
        throw DEBUG_ERROR_NOPROCESS();
    if (!isRunning())
        return 0;
    stopRequest_ = 1;
    return 1;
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
// Breakpoints and instruction tests.

void DBG_UNI_QMDL::setBreakpoint(uint32_t address) {
    checkStopped();
    if (breakpoints_.contains(address))
        throw DEBUG_ERROR();
    try {
        breakpoints_.insert(address);
    } catch (const std::bad_alloc &) {
        throw DEBUG_ERROR_UBRK_DUPLICATE();
    }
}

void DBG_UNI_QMDL::clearBreakpoint(uint32_t address) {
    checkStopped();
    if (!breakpoints_.remove(address))
        throw DEBUG_ERROR();
}

void DBG_UNI_QMDL::clearBreakpoints() {
    checkStopped();
    breakpoints_.clear();
}

int DBG_UNI_QMDL::isLongInstruction(uint32_t address) {
    checkStopped();
    return instrLengthDecoder(readWord(address)) == 2;
}

int DBG_UNI_QMDL::isCallAtPC() {
    checkStopped();
    return isCallWord(readWord(pc_));
}

uint32_t DBG_UNI_QMDL::returnAddressOfCall() {
    if (!isCallAtPC())
        throw DEBUG_ERROR();
    return callReturnAddress(pc_);
}

int DBG_UNI_QMDL::isReturnAtPC() {
    checkStopped();
    return isReturnWord(readWord(pc_));
}

int DBG_UNI_QMDL::isJumpAtPC() {
    checkStopped();
    return isJumpWord(readWord(pc_));
}

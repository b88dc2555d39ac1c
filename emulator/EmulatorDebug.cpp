// The emulator's chip-debug object: process state, loading, the run loop, stepping and the
// register maps.
#include "emulator/EmulatorDebug.h"

#include "tools/objfile/Elf.h"

#include <algorithm>
#include <cstring>
#include <vector>

// ---------------------------------------------------------------------------------------------
// Breakpoint set.

void BreakpointSet::insert(uint32_t address) {
    Bucket &b = buckets_[address % kBuckets];
    if (b.count == b.capacity) {
        uint32_t capacity = b.capacity ? 2 * b.capacity + 1 : kFirstCapacity;
        auto grown = std::make_unique<uint32_t[]>(capacity);
        std::copy_n(b.entries.get(), b.count, grown.get());
        b.entries = std::move(grown);
        b.capacity = capacity;
    }
    b.entries[b.count++] = address;
    ++total_;
    filter_[address & 0xFFFF] = 1;
}

bool BreakpointSet::remove(uint32_t address) {
    Bucket &b = buckets_[address % kBuckets];
    for (uint32_t i = 0; i < b.count; ++i)
        if (b.entries[i] == address) {
            std::copy(b.entries.get() + i + 1, b.entries.get() + b.count, b.entries.get() + i);
            --b.count;
            --total_;
            // The byte stays set while another address with the same low bits remains.
            bool shared = false;
            for (const Bucket &other : buckets_)
                for (uint32_t k = 0; k < other.count && !shared; ++k)
                    shared = ((other.entries[k] ^ address) & 0xFFFF) == 0;
            if (!shared)
                filter_[address & 0xFFFF] = 0;
            return true;
        }
    return false;
}

void BreakpointSet::clear() {
    for (Bucket &b : buckets_)
        b.count = 0;
    total_ = 0;
    std::fill_n(filter_.get(), 0x10000, 0);
}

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
// Construction and process state.

DBG_UNI_EMULATOR::DBG_UNI_EMULATOR(Korchip *chip) : chip_(chip) {
    if (!chip)
        throw DEBUG_ERROR();
}

DBG_UNI_EMULATOR::~DBG_UNI_EMULATOR() = default;

void DBG_UNI_EMULATOR::setEvent(DEBUG_UNIC_EVENT *event) { event_.reset(event); }

void DBG_UNI_EMULATOR::setProcessName(const char *name) {
    if (process_)
        closeProcess();
    if (!name)
        throw DEBUG_ERROR_NULLPARAMETER();
    const size_t length = std::strlen(name);
    processName_ = std::make_unique<char[]>(length + 1);
    std::memcpy(processName_.get(), name, length + 1);
    process_ = 1;
}

const char *DBG_UNI_EMULATOR::getProcessName() {
    if (!process_)
        throw DEBUG_ERROR_NOPROCESS();
    return processName_.get();
}

void DBG_UNI_EMULATOR::closeProcess() {
    if (!process_)
        throw DEBUG_ERROR_NOPROCESS();
    if (isRunning())
        stop(0);
    checkStopped();
    processName_.reset();
    event_.reset();
    process_ = 0;
}

void DBG_UNI_EMULATOR::checkStopped() {
    if (!process_)
        throw DEBUG_ERROR_NOPROCESS();
    if (isRunning())
        throw DEBUG_ERROR_RUNNED();
    pc_ = chip_->getPC();
    finishRun();
}

void DBG_UNI_EMULATOR::finishRun() {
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
            setEvent(new DEBUG_UNIC_STEPSTOP(pc_));
        runMode_ = 0;
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// Loading.

void DBG_UNI_EMULATOR::loadProgram(ELF &elf) {
    if (process_)
        closeProcess();
    if (elf.Kind() != 1)
        throw DEBUG_ERROR();
    const Elf32_Ehdr *ehdr = elf.GetEhdr(EM_KV_GEN1);
    const uint16_t machine = ehdr->e_machine;
    if (machine != getMachine() && (machine == 17 || getMachine() == 17))
        throw DEBUG_ERROR_DIFF_TARGETMACHINE();
    // A table of entries of another size would be read as something it is not.
    if (ehdr->e_type != ET_EXEC || ehdr->e_phnum == 0 || ehdr->e_phentsize != sizeof(Elf32_Phdr))
        throw DEBUG_ERROR();
    const unsigned encoding = ehdr->e_ident[EI_DATA];
    const Elf32_Phdr *phdrs = elf.GetPhdr();
    // Loadable segments must not overlap in memory: a later one would overwrite an earlier one.
    for (unsigned i = 0; i < ehdr->e_phnum; ++i)
        for (unsigned j = 0; j < i; ++j) {
            const Elf32_Phdr &a = phdrs[i], &b = phdrs[j];
            if (a.p_type == PT_LOAD && b.p_type == PT_LOAD &&
                uint64_t(a.p_paddr) < uint64_t(b.p_paddr) + b.p_memsz / 4 &&
                uint64_t(b.p_paddr) < uint64_t(a.p_paddr) + a.p_memsz / 4)
                throw DEBUG_ERROR();
        }
    for (unsigned i = 0; i < ehdr->e_phnum; ++i) {
        const Elf32_Phdr &ph = phdrs[i];
        if (ph.p_type != PT_LOAD)
            continue;
        // The header is outside input: its sizes are checked against each other and against
        // the emulated memory before a buffer is made for them; the library's read checks the
        // file contents against the file.
        const uint32_t words = ph.p_memsz / 4;
        if (!chip_->fits(ph.p_paddr, words))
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
// Actions.

DEBUG_UNIC_EVENT *DBG_UNI_EMULATOR::getEvent() {
    checkStopped();
    if (!event_)
        throw DEBUG_ERROR_UNREALISED();
    return event_.get();
}

uint32_t DBG_UNI_EMULATOR::getPC() {
    checkStopped();
    return chip_->getPC();
}

void DBG_UNI_EMULATOR::setPC(uint32_t address) {
    checkStopped();
    chip_->setPC(address);
    pc_ = address;
}

void DBG_UNI_EMULATOR::runLoop() {
    try {
        for (;;) {
            // Returns after an instruction that leaves PC where a breakpoint may be, or once a
            // stop is requested.
            chip_->runBatch(breakpoints_.filter(), stopRequest_, pc_);
            if (breakpoints_.contains(pc_)) {
                setEvent(new DEBUG_UNIC_BREAK(pc_));
                break;
            }
            if (stopRequest_.load(std::memory_order_relaxed)) {
                stopRequest_ = 0;
                setEvent(new DEBUG_UNIC_USER_BREAK(pc_));
                break;
            }
        }
    } catch (const XBASE &e) {
        setEvent(new DEBUG_UNIC_BAD_INSTRUCTION(pc_, e.what()));
    } catch (const char *text) {
        setEvent(new DEBUG_UNIC_BAD_INSTRUCTION(pc_, text));
    }
    finishRun();
}

DEBUG_UNIC_EVENT *DBG_UNI_EMULATOR::step() {
    checkStopped();
    event_.reset();
    const uint32_t old = pc_;
    try {
        chip_->stepInstruction();
    } catch (const XBASE &e) {
        setEvent(new DEBUG_UNIC_BAD_INSTRUCTION(old, e.what()));
        return event_.get();
    } catch (const char *text) {
        setEvent(new DEBUG_UNIC_BAD_INSTRUCTION(old, text));
        return event_.get();
    }
    pc_ = chip_->getPC();
    if (breakpoints_.contains(pc_))
        setEvent(new DEBUG_UNIC_BREAK(pc_));
    else
        setEvent(new DEBUG_UNIC_STEPSTOP(pc_));
    return event_.get();
}

void DBG_UNI_EMULATOR::stepOver() {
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

void DBG_UNI_EMULATOR::run() {
    checkStopped();
    event_.reset();
    int32_t idle = 0;
    runMode_.compare_exchange_strong(idle, 1);
    runLoop();
}

int DBG_UNI_EMULATOR::stop(int) {
    if (!process_)
        throw DEBUG_ERROR_NOPROCESS();
    if (!isRunning())
        return 0;
    stopRequest_ = 1;
    return 1;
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

// ---------------------------------------------------------------------------------------------
// Breakpoints and instruction tests.

void DBG_UNI_EMULATOR::setBreakpoint(uint32_t address) {
    checkStopped();
    if (breakpoints_.contains(address))
        throw DEBUG_ERROR();
    breakpoints_.insert(address);
}

void DBG_UNI_EMULATOR::clearBreakpoint(uint32_t address) {
    checkStopped();
    if (!breakpoints_.remove(address))
        throw DEBUG_ERROR();
}

void DBG_UNI_EMULATOR::clearBreakpoints() {
    checkStopped();
    breakpoints_.clear();
}

int DBG_UNI_EMULATOR::isLongInstruction(uint32_t address) {
    checkStopped();
    return instrLengthDecoder(readWord(address)) == 2;
}

int DBG_UNI_EMULATOR::isCallAtPC() {
    checkStopped();
    return isCallWord(readWord(pc_));
}

uint32_t DBG_UNI_EMULATOR::returnAddressOfCall() {
    if (!isCallAtPC())
        throw DEBUG_ERROR();
    return callReturnAddress(pc_);
}

int DBG_UNI_EMULATOR::isReturnAtPC() {
    checkStopped();
    return isReturnWord(readWord(pc_));
}

int DBG_UNI_EMULATOR::isJumpAtPC() {
    checkStopped();
    return isJumpWord(readWord(pc_));
}

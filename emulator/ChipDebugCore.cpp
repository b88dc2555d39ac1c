// The shared chip-debug core: the breakpoint set, process state, loading, the run loop, stepping
// and step over, and the instruction tests at the program counter.
#include "emulator/ChipDebugCore.h"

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
// Process state.

DBG_UNI_CORE::~DBG_UNI_CORE() = default;

void DBG_UNI_CORE::setProcessName(const char *name) {
    if (process_)
        closeProcess();
    if (!name)
        throw DEBUG_ERROR_NULLPARAMETER();
    const size_t length = std::strlen(name);
    processName_ = std::make_unique<char[]>(length + 1);
    std::memcpy(processName_.get(), name, length + 1);
    process_ = 1;
}

const char *DBG_UNI_CORE::getProcessName() {
    if (!process_)
        throw DEBUG_ERROR_NOPROCESS();
    return processName_.get();
}

void DBG_UNI_CORE::closeProcess() {
    if (!process_)
        throw DEBUG_ERROR_NOPROCESS();
    if (isRunning())
        stop(0);
    checkStopped();
    processName_.reset();
    event_.reset();
    process_ = 0;
}

void DBG_UNI_CORE::checkStopped() {
    if (!process_)
        throw DEBUG_ERROR_NOPROCESS();
    if (isRunning())
        throw DEBUG_ERROR_RUNNED();
    pc_ = enginePC(true);
    finishRun();
}

void DBG_UNI_CORE::finishRun() {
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
// Loading.

void DBG_UNI_CORE::loadProgram(ELF &elf) {
    if (process_)
        closeProcess();
    if (elf.Kind() != 1)
        throw DEBUG_ERROR();
    const Elf32_Ehdr *ehdr = elf.GetEhdr(headerMachine_);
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
        // the engine's memory before a buffer is made for them; the library's read checks the
        // file contents against the file.
        const uint32_t words = ph.p_memsz / 4;
        if (!fitsSegment(ph.p_paddr, words))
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
// Actions.

DEBUG_UNIC_EVENT *DBG_UNI_CORE::getEvent() {
    checkStopped();
    if (!event_)
        throw DEBUG_ERROR_UNREALISED();
    return event_.get();
}

uint32_t DBG_UNI_CORE::getPC() {
    checkStopped();
    return enginePC(false);
}

void DBG_UNI_CORE::setPC(uint32_t address) {
    checkStopped();
    setEnginePC(address);
    pc_ = address;
}

DEBUG_UNIC_EVENT *DBG_UNI_CORE::runOn() {
    if (DEBUG_UNIC_EVENT *failed = execute(pc_))
        return failed;
    pc_ = enginePC(false);
    return nullptr;
}

void DBG_UNI_CORE::runLoop() {
    for (;;) {
        if (DEBUG_UNIC_EVENT *failed = runOn()) {
            event_.reset(failed);
            break;
        }
        if (breakpoints_.contains(pc_)) {
            event_ = std::make_unique<DEBUG_UNIC_BREAK>(pc_);
            break;
        }
        if (stopRequest_.load(std::memory_order_relaxed)) {
            stopRequest_ = 0;
            event_ = std::make_unique<DEBUG_UNIC_USER_BREAK>(pc_);
            break;
        }
    }
    finishRun();
}

DEBUG_UNIC_EVENT *DBG_UNI_CORE::step() {
    checkStopped();
    event_.reset();
    if (DEBUG_UNIC_EVENT *failed = execute(pc_)) {
        event_.reset(failed);
        return event_.get();
    }
    pc_ = enginePC(false);
    if (breakpoints_.contains(pc_))
        event_ = std::make_unique<DEBUG_UNIC_BREAK>(pc_);
    else
        event_ = std::make_unique<DEBUG_UNIC_STEPSTOP>(pc_);
    return event_.get();
}

void DBG_UNI_CORE::stepOver() {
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

void DBG_UNI_CORE::run() {
    checkStopped();
    event_.reset();
    int32_t idle = 0;
    runMode_.compare_exchange_strong(idle, 1);
    runLoop();
}

int DBG_UNI_CORE::stop(int) {
    if (!process_)
        throw DEBUG_ERROR_NOPROCESS();
    if (!isRunning())
        return 0;
    stopRequest_ = 1;
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Breakpoints and instruction tests.

void DBG_UNI_CORE::setBreakpoint(uint32_t address) {
    checkStopped();
    if (breakpoints_.contains(address))
        throw DEBUG_ERROR();
    breakpoints_.insert(address);
}

void DBG_UNI_CORE::clearBreakpoint(uint32_t address) {
    checkStopped();
    if (!breakpoints_.remove(address))
        throw DEBUG_ERROR();
}

void DBG_UNI_CORE::clearBreakpoints() {
    checkStopped();
    breakpoints_.clear();
}

int DBG_UNI_CORE::isLongInstruction(uint32_t address) {
    checkStopped();
    return instrLengthDecoder(readWord(address)) == 2;
}

int DBG_UNI_CORE::isCallAtPC() {
    checkStopped();
    return isCallWord(readWord(pc_));
}

uint32_t DBG_UNI_CORE::returnAddressOfCall() {
    if (!isCallAtPC())
        throw DEBUG_ERROR();
    return callReturnAddress(pc_);
}

int DBG_UNI_CORE::isReturnAtPC() {
    checkStopped();
    return isReturnWord(readWord(pc_));
}

int DBG_UNI_CORE::isJumpAtPC() {
    checkStopped();
    return isJumpWord(readWord(pc_));
}

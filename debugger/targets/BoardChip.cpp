// The board chip object: the monitor's messages behind each chip-debug operation, stop events
// from the monitor's status flags, chunked block transfers with checksums.
#include "debugger/targets/BoardChip.h"

#include "tools/objfile/Elf.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

namespace {
// Counted in bytes: the name starts at message word 2 and takes up to 18 words.
constexpr uint32_t kMaxName = 72;
// Bits of reply word 1. They can be combined: 0x0A means a break whose reply also carries the
// register image.
constexpr uint32_t kFlagRegisters = 2, kFlagBreak = 8, kFlagUser = 0x10, kFlagBad = 0x20;
} // namespace

DEBUG_ERROR_RESIDENT_SET_BREAKPOINT::DEBUG_ERROR_RESIDENT_SET_BREAKPOINT(uint32_t address) {
    std::snprintf(text_, sizeof text_, "can't set breakpoint at address %x", unsigned(address));
}

DBG_UNI_BOARD::DBG_UNI_BOARD(UNI_CONNECTION *connection) : connection_(connection) {
    if (!connection)
        throw DEBUG_ERROR_NULLPARAMETER();
    // A program is already under way on the board, so it has to be interrupted before the monitor
    // can be greeted.
    if ((connection_->getStatus() & 3) == 3) {
        // stop() returns at once while the state is Idle, so without this assignment no interrupt
        // would be sent.
        state_ = Running;
        stop(0);
        while (connection_->isProgramRunning())
            std::this_thread::yield();
        receiveStopReply();
        state_ = Idle;
    }
    request(15);
    connection_->transact(request_, reply_);
    if (reply_[0] != 4)
        throw DEBUG_ERROR_RESIDENT();
    // Reply words 1-5 become greeting_[0] to greeting_[4]; the block transfers later use the last
    // two.
    std::copy(reply_ + 1, reply_ + 6, greeting_);
}

// Frees only the host's records. Nothing is sent to the monitor, so breakpoints still set there
// are not cleared, and the connection is left to its owner.
DBG_UNI_BOARD::~DBG_UNI_BOARD() {
    delete[] processName_;
    while (breakpoints_) {
        Breakpoint *next = breakpoints_->next;
        delete breakpoints_;
        breakpoints_ = next;
    }
}

// The stop reply of a program interrupted while connecting; its event is of no interest.
void DBG_UNI_BOARD::receiveStopReply() { connection_->receivePending(reply_); }

// Clears the whole message first, so words a request does not fill go out as zero and not as
// leftovers of the previous request. The words follow the code from index 1.
void DBG_UNI_BOARD::request(uint32_t code, std::initializer_list<uint32_t> words) {
    std::fill(std::begin(request_), std::end(request_), 0);
    request_[0] = code;
    std::copy(words.begin(), words.end(), request_ + 1);
}

void DBG_UNI_BOARD::exchange(uint32_t expectedReply) {
    connection_->transact(request_, reply_);
    if (reply_[0] != expectedReply)
        throw DEBUG_ERROR_RESIDENT();
}

// Turns a stop reply into event_. The flags are tested in order, so a break wins over a user
// interrupt, and that over a bad instruction; with none of them set the stop counts as a finished
// step.
void DBG_UNI_BOARD::eventFromReply() {
    const uint32_t flags = reply_[1], address = reply_[2];
    if (flags & kFlagBreak) {
        // While stepping over a call the break is the means of stopping, so it is reported as a
        // completed step. The caller must therefore still have SteppingOver set when the reply is
        // decoded.
        if (state_ == SteppingOver)
            event_ = std::make_unique<DEBUG_UNIC_STEPSTOP>(address);
        else
            event_ = std::make_unique<DEBUG_UNIC_BREAK>(address);
    } else if (flags & kFlagUser) {
        event_ = std::make_unique<DEBUG_UNIC_USER_BREAK>(address);
    } else if (flags & kFlagBad) {
        event_ = std::make_unique<DEBUG_UNIC_BAD_INSTRUCTION>(address, "bad instruction interrupt");
    } else {
        event_ = std::make_unique<DEBUG_UNIC_STEPSTOP>(address);
    }
    // The image is copied whole, header included, so that registers_ keeps the word numbers of the
    // reply; the PC is word 2 in both.
    if (flags & kFlagRegisters) {
        std::copy(reply_, reply_ + kMessageWords, registers_);
        registersValid_ = 1;
    }
}

// The gate in front of nearly every operation: it throws unless a process exists and is stopped.
// The returned event stays owned by this object and may be null, for example after closeProcess()
// or before the first run.
DEBUG_UNIC_EVENT *DBG_UNI_BOARD::stoppedCheck() {
    if (!hasProcess())
        throw DEBUG_ERROR_NOPROCESS();
    if (state_ == Lost || connection_->isProgramRunning())
        throw DEBUG_ERROR_RUNNED();
    // After release() the state is still Running and there is no event, so the first call made
    // once the program has stopped builds the event from reply_ here. After run() or step() it
    // already exists.
    if (state_ != Idle && !event_) {
        if (reply_[0] != 1)
            throw DEBUG_ERROR_RESIDENT();
        eventFromReply();
    }
    state_ = Idle;
    return event_.get();
}

// Starts the program and waits for its stop reply. The caller sets Running or SteppingOver first,
// since the state decides how a break is reported, and returns it to Idle when the result is 1.
int DBG_UNI_BOARD::go() {
    registersValid_ = 0;
    request(7);
    connection_->send(request_);
    if (!connection_->receivePending(reply_)) {
        event_ = std::make_unique<DEBUG_UNIC_TIMEOUT_STOP>();
        // A result of 0 leaves the object Lost for good: stoppedCheck() throws in this state, and
        // each path that would change the state passes through it first.
        state_ = Lost;
        return 0;
    }
    if (reply_[0] != 1)
        throw DEBUG_ERROR_RESIDENT();
    eventFromReply();
    return 1;
}

void DBG_UNI_BOARD::loadProgram(ELF &elf) {
    if (hasProcess())
        closeProcess();
    if (elf.Kind() != 1)
        throw DEBUG_ERROR();
    const Elf32_Ehdr *eh = elf.GetEhdr(EM_KV_GEN1);
    // getMachine() is virtual, so the derived chip class decides which programs are accepted.
    if (eh->e_machine != getMachine())
        throw DEBUG_ERROR_DIFF_TARGETMACHINE();
    if (eh->e_type != ET_EXEC || eh->e_phnum == 0)
        throw DEBUG_ERROR();
    const Elf32_Phdr *phdrs = elf.GetPhdr();
    for (unsigned i = 0; i < eh->e_phnum; ++i) {
        const Elf32_Phdr &ph = phdrs[i];
        if (ph.p_type != PT_LOAD)
            continue;
        // Rounded up to whole words, so a segment whose size is not a multiple of 4 still fits
        // when its bytes are loaded.
        std::vector<uint32_t> words((uint64_t(ph.p_filesz) + 3) / 4);
        elf.LoadProgramSegment(&ph, words.data(), 1);
        // File sizes are in bytes, but target addresses advance by one per word. With p_filesz
        // 0x40, p_memsz 0x60 and p_paddr 0x100, 16 words go to 0x100 and 8 zero words to 0x110.
        const uint32_t fileWords = ph.p_filesz / 4, memoryWords = ph.p_memsz / 4;
        ELF::ToM(ELF_T_WORD, words.data(), words.data(), eh->e_ident[EI_DATA], fileWords);
        if (fileWords)
            writeBlock(words.data(), ph.p_paddr, fileWords);
        if (memoryWords > fileWords)
            fillBlock(ph.p_paddr + fileWords, memoryWords - fileWords, 0);
    }
    // The name has to be registered before the PC is set: setPC() goes through stoppedCheck(),
    // which throws while there is no process. The block writes above do not ask for one, so they
    // can come first.
    setProcessName(elf.GetName());
    setPC(eh->e_entry);
}

void DBG_UNI_BOARD::setProcessName(const char *name) {
    if (!name)
        throw DEBUG_ERROR_NULLPARAMETER();
    if (hasProcess())
        closeProcess();
    const char *cut = name;
    // Only a name that is too long loses its directories, whichever separator comes last. A long
    // name without separators stays whole and is refused below.
    if (std::strlen(name) > kMaxName) {
        const char *slash = std::strrchr(name, '/');
        const char *backslash = std::strrchr(name, '\\');
        const char *last = std::max(slash ? slash : name, backslash ? backslash : name);
        cut = last == name ? name : last + 1;
    }
    const uint32_t length = uint32_t(std::strlen(cut));
    if (length > kMaxName)
        throw DEBUG_ERROR_UNREALISED();
    // Request 17 with a length and a name registers the process; closeProcess() sends the same
    // code with 0xFFFFFFFF in place of the length.
    request(17, {length});
    std::memcpy(request_ + 2, cut, length);
    exchange(1);
}

const char *DBG_UNI_BOARD::getProcessName() {
    if (!hasProcess())
        throw DEBUG_ERROR_NOPROCESS();
    // A cached name is returned without stoppedCheck(), so it can be had even while the program
    // runs. The pointer stays valid until closeProcess() or the destructor.
    if (processName_)
        return processName_;
    stoppedCheck();
    request(16);
    exchange(5);
    // The reply holds at most 72 name bytes from word 2 on, whatever its length word says.
    const uint32_t length = std::min(reply_[1], kMaxName);
    processName_ = new char[length + 1];
    std::memcpy(processName_, reply_ + 2, length);
    processName_[length] = '\0';
    return processName_;
}

void DBG_UNI_BOARD::closeProcess() {
    stoppedCheck();
    delete[] processName_;
    processName_ = nullptr;
    // Pointers obtained earlier from getEvent() or step() dangle from here on.
    event_.reset();
    request(17, {0xFFFFFFFFu});
    exchange(1);
}

uint32_t DBG_UNI_BOARD::readWord(uint32_t address) {
    stoppedCheck();
    request(1, {1, address});
    exchange(2);
    // The reply echoes count and address; comparing them catches an answer that belongs to another
    // request.
    if (reply_[1] != 1 || reply_[2] != address)
        throw DEBUG_ERROR_RESIDENT();
    return reply_[3];
}

void DBG_UNI_BOARD::readDword(uint32_t address, uint32_t &low, uint32_t &high) {
    stoppedCheck();
    request(1, {2, address});
    exchange(2);
    if (reply_[1] != 2 || reply_[2] != address)
        throw DEBUG_ERROR_RESIDENT();
    low = reply_[3];
    high = reply_[4];
}

void DBG_UNI_BOARD::writeWord(uint32_t address, uint32_t value) {
    stoppedCheck();
    request(2, {1, address, value});
    exchange(1);
}

void DBG_UNI_BOARD::writeDword(uint32_t address, uint32_t low, uint32_t high) {
    stoppedCheck();
    request(2, {2, address, low, high});
    exchange(1);
}

// Reads in pieces of at most greeting_[4] words, or in one piece when that is zero. It needs a
// stopped program but no process, unlike readWord(). The buffer must hold count words; a count of
// zero sends nothing.
uint32_t *DBG_UNI_BOARD::readBlock(uint32_t *buffer, uint32_t address, uint32_t count) {
    if (state_ == Lost || connection_->isProgramRunning())
        throw DEBUG_ERROR_RUNNED();
    const uint32_t piece = greeting_[4] ? greeting_[4] : count;
    for (uint32_t done = 0; done < count;) {
        const uint32_t p = std::min(piece, count - done);
        // A request never asks for fewer than 20 words, so short pieces go through the temporary
        // vector and the surplus is dropped. With a piece of 40 and a count of 50, the second
        // round asks for 20 words and keeps 10.
        const uint32_t asked = std::max<uint32_t>(p, 20);
        std::vector<uint32_t> words(asked);
        request(3, {asked, address + done});
        connection_->receiveWithBlock(request_, reply_, words.data(), asked);
        std::copy(words.begin(), words.begin() + p, buffer + done);
        // The sum wraps modulo 2^32 and covers all the words asked for, surplus included, because
        // the monitor's sum does too.
        uint32_t sum = 0;
        for (uint32_t w : words)
            sum += w;
        if (reply_[0] != 3 || reply_[2] != asked)
            throw DEBUG_ERROR_RESIDENT();
        if (reply_[1] != sum)
            throw DEBUG_ERROR_RESIDENT_CHECKSUM();
        done += p;
    }
    return buffer;
}

void DBG_UNI_BOARD::writeBlock(const uint32_t *buffer, uint32_t address, uint32_t count) {
    if (state_ == Lost || connection_->isProgramRunning())
        throw DEBUG_ERROR_RUNNED();
    const uint32_t piece = greeting_[4] ? greeting_[4] : count;
    for (uint32_t done = 0; done < count;) {
        const uint32_t p = std::min(piece, count - done);
        uint32_t sum = 0;
        for (uint32_t i = 0; i < p; ++i)
            sum += buffer[done + i];
        // The checksum travels in the request, and the monitor answers with code 1 if it accepts
        // the block. greeting_[3] is handed back as the monitor gave it.
        request(4, {p, address + done, sum, greeting_[3]});
        connection_->sendWithBlock(request_, reply_, buffer + done, p);
        if (reply_[0] != 1)
            throw DEBUG_ERROR_RESIDENT();
        done += p;
    }
}

void DBG_UNI_BOARD::fillBlock(uint32_t address, uint32_t count, uint32_t value) {
    if (state_ == Lost || connection_->isProgramRunning())
        throw DEBUG_ERROR_RUNNED();
    // A fill sends no data, so one request may cover 50 times the block piece. The product is
    // taken in 64 bits because it could wrap in 32; the minimum with the words left brings it back
    // into range.
    const uint64_t piece = greeting_[4] ? uint64_t(greeting_[4]) * 50 : count;
    for (uint32_t done = 0; done < count;) {
        const uint32_t p = uint32_t(std::min<uint64_t>(piece, count - done));
        request(14, {address + done, p, value});
        exchange(1);
        done += p;
    }
}

// A lost program reports 0 without asking the connection, so 0 does not mean that the chip can be
// used: stoppedCheck() still throws.
int DBG_UNI_BOARD::isRunning() {
    if (state_ == Lost)
        return 0;
    return connection_->isProgramRunning();
}

DEBUG_UNIC_EVENT *DBG_UNI_BOARD::getEvent() {
    // When the state is Lost the check would throw and hide the timeout event that go() or step()
    // left behind.
    if (state_ != Lost)
        stoppedCheck();
    if (!event_)
        throw DEBUG_ERROR_UNREALISED();
    return event_.get();
}

void DBG_UNI_BOARD::fetchRegisters() {
    if (registersValid_)
        return;
    request(9);
    exchange(1);
    std::copy(reply_, reply_ + kMessageWords, registers_);
    registersValid_ = 1;
}

uint32_t DBG_UNI_BOARD::getPC() {
    stoppedCheck();
    fetchRegisters();
    return registers_[2];
}

void DBG_UNI_BOARD::setPC(uint32_t address) {
    stoppedCheck();
    request(5, {address});
    exchange(1);
    // The cached image holds the old PC. If the reply brings a new image it replaces the cache,
    // otherwise the next getPC() fetches one.
    registersValid_ = 0;
    if (reply_[1] & kFlagRegisters) {
        std::copy(reply_, reply_ + kMessageWords, registers_);
        registersValid_ = 1;
    }
}

DEBUG_UNIC_EVENT *DBG_UNI_BOARD::step() {
    stoppedCheck();
    event_.reset();
    // Set before sending, because stop() does nothing while the state is Idle.
    state_ = Running;
    registersValid_ = 0;
    request(6, {1});
    connection_->send(request_);
    if (!connection_->receivePending(reply_)) {
        event_ = std::make_unique<DEBUG_UNIC_TIMEOUT_STOP>();
        state_ = Lost;
        return event_.get();
    }
    if (reply_[0] != 1)
        throw DEBUG_ERROR_RESIDENT();
    eventFromReply();
    state_ = Idle;
    return event_.get();
}

bool DBG_UNI_BOARD::hasBreakpoint(uint32_t address) const {
    for (const Breakpoint *b = breakpoints_; b; b = b->next)
        if (b->address == address)
            return true;
    return false;
}

// Steps over a call by running to a breakpoint at its return address; any other instruction gets a
// plain step().
void DBG_UNI_BOARD::stepOver() {
    stoppedCheck();
    event_.reset();
    if (!isCallAtPC()) {
        step();
        return;
    }
    const uint32_t r = returnAddressOfCall();
    // The user's own breakpoint at the return address serves as it is. Setting another would throw
    // as a duplicate, and clearing it afterwards would lose the user's.
    if (hasBreakpoint(r)) {
        state_ = SteppingOver;
        if (go())
            state_ = Idle;
        return;
    }
    // User breakpoints that overlap [r, r + 4) step aside for the temporary one at r.
    std::vector<uint32_t> moved;
    // The addresses are collected first because clearBreakpoint() unlinks and deletes the nodes
    // this loop walks over.
    for (const Breakpoint *b = breakpoints_; b; b = b->next)
        if (b->address < r + 4 && r < b->address + b->length)
            moved.push_back(b->address);
    for (uint32_t address : moved)
        clearBreakpoint(address);
    setBreakpoint(r);
    state_ = SteppingOver;
    // After a timeout the state is Lost, where clearBreakpoint() and setBreakpoint() would only
    // throw, so nothing is put back.
    if (!go())
        return;
    state_ = Idle;
    // The temporary breakpoint must go first, or restoring its neighbours would fail as an
    // intersection.
    clearBreakpoint(r);
    // Reversed because setBreakpoint() inserts at the head: for a list 30, 20 the 20 is set first
    // and then the 30, which gives the old relative order.
    for (auto i = moved.rbegin(); i != moved.rend(); ++i)
        setBreakpoint(*i);
}

void DBG_UNI_BOARD::run() {
    stoppedCheck();
    event_.reset();
    state_ = Running;
    if (go())
        state_ = Idle;
}

// Starts the program like run() but does not wait: the state stays Running, and a later
// stoppedCheck() settles it.
void DBG_UNI_BOARD::release() {
    stoppedCheck();
    event_.reset();
    state_ = Running;
    request(7);
    connection_->send(request_);
}

// Only asks for the interrupt and does not wait for the stop. Connection errors are swallowed, so
// 0 does not prove that the interrupt went out; 1 means the program was already lost.
int DBG_UNI_BOARD::stop(int wait) {
    if (state_ == Idle)
        return 0;
    if (state_ == Lost)
        return 1;
    try {
        if (wait)
            connection_->setTimeout(wait);
        connection_->interrupt();
    } catch (const BRD_ERROR &) {
    }
    return 0;
}

// Maps the low byte of a register id to its word in the image, where ids 0-7 and 16-23 alternate:
// id 2 is word 8 and id 18 is word 9.
int DBG_UNI_BOARD::registerWord(int id) const {
    const unsigned n = unsigned(id) & 0xFF;
    if (n <= 7)
        return int(4 + 2 * n);
    if (n == 15)
        return 2;
    if (n >= 16 && n <= 23)
        return int(5 + 2 * (n - 16));
    if (n == 31)
        return 3;
    throw DEBUG_ERROR_REGISTER();
}

uint32_t DBG_UNI_BOARD::getRegister(int id) {
    stoppedCheck();
    const int word = registerWord(id);
    fetchRegisters();
    return registers_[word];
}

void DBG_UNI_BOARD::getRegister64(int id, uint32_t &high, uint32_t &low) {
    stoppedCheck();
    const unsigned n = unsigned(id) & 0xFF;
    // A 64-bit id joins two neighbouring words: 34 takes its high half from word 9 and its low
    // half from word 8, the words of ids 18 and 2.
    if (n >= 32 && n <= 39) {
        fetchRegisters();
        high = registers_[5 + 2 * (n - 32)];
        low = registers_[4 + 2 * (n - 32)];
    } else if (n == 47) {
        fetchRegisters();
        high = registers_[3];
        low = registers_[2];
    } else {
        throw DEBUG_ERROR_REGISTER();
    }
}

void DBG_UNI_BOARD::setRegister(int id, uint32_t value) {
    stoppedCheck();
    const int word = registerWord(id);
    // Request 8 writes the whole image, so the current values are needed to keep the other
    // registers unchanged. The copy starts at word 1 because word 0 holds the request code.
    fetchRegisters();
    request(8);
    std::copy(registers_ + 1, registers_ + kMessageWords, request_ + 1);
    request_[word] = value;
    exchange(1);
    registersValid_ = 0;
    if (reply_[1] & kFlagRegisters) {
        std::copy(reply_, reply_ + kMessageWords, registers_);
        registersValid_ = 1;
    }
}

void DBG_UNI_BOARD::setBreakpoint(uint32_t address) {
    stoppedCheck();
    for (const Breakpoint *b = breakpoints_; b; b = b->next) {
        if (b->address == address)
            throw DEBUG_ERROR_UBRK_DUPLICATE();
        // Breakpoints are 4 long: with one at 100, addresses 97 to 103 are refused while 96 and
        // 104 are accepted. The 64-bit sums keep the test right near the top of the address range.
        if (b->address < uint64_t(address) + 4 && address < uint64_t(b->address) + b->length)
            throw DEBUG_ERROR_UBRK_INTERSECT();
    }
    breakpoints_ = new Breakpoint{address, 4, breakpoints_};
    ++breakpointCount_;
    request(10, {address});
    // Uses transact() and not exchange(), so that a refusal can take the new record off the list
    // before the exception is thrown.
    connection_->transact(request_, reply_);
    if (reply_[0] != 1) {
        Breakpoint *b = breakpoints_;
        breakpoints_ = b->next;
        delete b;
        --breakpointCount_;
        throw DEBUG_ERROR_RESIDENT_SET_BREAKPOINT(address);
    }
}

void DBG_UNI_BOARD::clearBreakpoint(uint32_t address) {
    stoppedCheck();
    // Walks the links and not the nodes, so removing the head needs no special case.
    Breakpoint **link = &breakpoints_;
    while (*link && (*link)->address != address)
        link = &(*link)->next;
    if (!*link)
        throw DEBUG_ERROR();
    request(11, {address, 0});
    // The record is unlinked only after the monitor agrees; if this throws, the list is unchanged.
    exchange(1);
    Breakpoint *b = *link;
    *link = b->next;
    delete b;
    --breakpointCount_;
}

void DBG_UNI_BOARD::clearBreakpoints() {
    stoppedCheck();
    request(11, {0xFFFFFFFFu, 1});
    exchange(1);
    while (breakpoints_) {
        Breakpoint *next = breakpoints_->next;
        delete breakpoints_;
        breakpoints_ = next;
    }
    breakpointCount_ = 0;
}

// Accepts the ids registerWord() maps, plus the 64-bit ids 32-39 and 47 that getRegister64()
// takes.
int DBG_UNI_BOARD::canReadRegister(int id) {
    const unsigned n = unsigned(id) & 0xFF;
    return (n <= 7 || (n >= 15 && n <= 23) || (n >= 31 && n <= 39) || n == 47) ? 1 : 0;
}

int DBG_UNI_BOARD::isLongInstruction(uint32_t address) {
    stoppedCheck();
    // The length is decided from the first word alone.
    return instrLengthDecoder(readWord(address)) == 2 ? 1 : 0;
}

int DBG_UNI_BOARD::isCallAtPC() {
    stoppedCheck();
    return isCallWord(readWord(getPC())) ? 1 : 0;
}

// Only a call has a return address; anywhere else the question is an error.
uint32_t DBG_UNI_BOARD::returnAddressOfCall() {
    if (!isCallAtPC())
        throw DEBUG_ERROR();
    return callReturnAddress(getPC());
}

int DBG_UNI_BOARD::isReturnAtPC() {
    stoppedCheck();
    return isReturnWord(readWord(getPC())) ? 1 : 0;
}

int DBG_UNI_BOARD::isJumpAtPC() {
    stoppedCheck();
    return isJumpWord(readWord(getPC())) ? 1 : 0;
}

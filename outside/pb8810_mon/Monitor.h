// pb8810_mon, the resident debug monitor of the simulated board.
//
// The real monitor is a chip program; here it is the board's firmware, started when the board's
// loader is told to start an image that carries the monitor's signature (pb8810_mon.abs, written
// by MakeMonitor.cpp). It talks to the host through 20-word messages in shared memory (request
// area at shared word 0x100, reply area at 0x114), a link status word in mailbox 0 and the
// host's link word in mailbox 1, with a four-phase handshake on bit 3. It runs the debugged
// program on the board's DSP and stops it at breakpoints, on a bad instruction or when the host
// interrupts the processor.
#pragma once

#include "outside/kv2105model/Translate.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

class Korchip;

namespace pb8810 {

enum MonitorRequest : uint32_t {
#define MON_REQUEST(name, code) name = code,
#include "outside/pb8810_mon/MonitorMessages.def"
#undef MON_REQUEST
};
enum MonitorReply : uint32_t {
#define MON_REPLY(name, code) name = code,
#include "outside/pb8810_mon/MonitorMessages.def"
#undef MON_REPLY
};
enum MonitorLink : uint32_t {
#define MON_LINK(name, bit) name = bit,
#include "outside/pb8810_mon/MonitorMessages.def"
#undef MON_LINK
};
enum MonitorFlag : uint32_t {
#define MON_FLAG(name, bit) name = bit,
#include "outside/pb8810_mon/MonitorMessages.def"
#undef MON_FLAG
};

// Where the monitor lives and what it announces.
struct MonitorLayout {
    static constexpr uint32_t kVersion = 1;
    static constexpr uint32_t kMemoryStart = 0xF000;
    static constexpr uint32_t kMemorySize = 0x1000;
    static constexpr uint32_t kRequestArea = 0x100; // shared-memory word offsets
    static constexpr uint32_t kReplyArea = 0x114;
    static constexpr uint32_t kDataArea = 0x10001000;
    static constexpr uint32_t kBlockSize = 0x400;
    static constexpr uint32_t kMessageWords = 20;
    // The first two words of the monitor image, at its entry point.
    static constexpr uint32_t kSignature[2] = {0x4B564D4Fu, 0x4E303031u};
};

class Monitor {
public:
    // `linkStatus` is the board's mailbox 0, which the monitor owns from now on.
    Monitor(Korchip &chip, uint32_t *shared, uint32_t sharedWords, uint32_t &linkStatus);

    // The host wrote its link word.
    void hostLink(uint32_t value);
    // The host read the link status: the board moves on (runs a slice of the program).
    void advance();
    // The host interrupted the processor.
    void interrupt() { interruptRequested_ = true; }

private:
    enum class Phase { Ready, Request, Busy, Reply, ReplyTaken };
    void execute();
    void reply(std::vector<uint32_t> words);
    void stopped(uint32_t flags);
    void registerBlock(uint32_t *words) const;
    void setRegisterBlock(const uint32_t *words);
    uint32_t *data(uint32_t address, uint32_t count);
    void setLink(uint32_t bit, bool on);
    void stepProgram();

    Korchip &chip_;
    Translator translator_;
    uint32_t *shared_;
    uint32_t sharedWords_;
    uint32_t &link_;
    Phase phase_ = Phase::Ready;
    uint32_t request_[MonitorLayout::kMessageWords] = {};
    std::set<uint32_t> breakpoints_;
    std::string name_;
    bool running_ = false;
    bool leaving_ = false; // the first instruction of a run may sit on a breakpoint
    bool interruptRequested_ = false;
};

} // namespace pb8810

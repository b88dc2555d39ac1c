// The simulated resident monitor: the handshake state machine and the message handlers.
#include "outside/pb8810_mon/Monitor.h"

#include "emulator/Korchip.h"

#include <algorithm>
#include <cstring>

namespace pb8810 {

namespace {
constexpr unsigned kSlice = 20000; // instructions run per poll of the link word
// 72 bytes are 18 words, exactly what a 20-word message has left after its code and its length.
constexpr uint32_t kNameBytes = 72;
} // namespace

Monitor::Monitor(Korchip &chip, uint32_t *shared, uint32_t sharedWords, uint32_t &linkStatus)
    : chip_(chip), shared_(shared), sharedWords_(sharedWords), link_(linkStatus) {
    // Replaces the whole word, including the image address that the loader's start command left in
    // mailbox 0.
    link_ = MON_LINK_READY | MON_LINK_HANDSHAKE;
    chip_.setOptions(chip_.options() | Korchip::kKV2104);
}

// The board's processor is of the second generation: the chip runs each of the program's
// instructions in its first-generation form, in the KV2104 mode. One without such a form faults
// like an instruction the processor does not have.
void Monitor::stepProgram() {
    // The exception gives an untranslatable instruction the same path as a fault of the chip: both
    // callers, advance() and MON_STEP, catch everything and stop with MON_F_BAD_INSTRUCTION.
    if (translator_.step(chip_, [this](uint32_t address) { return chip_.fits(address, 1); }))
        throw XILLEGAL_INSTRUCTION("no first-generation form");
}

void Monitor::setLink(uint32_t bit, bool on) { link_ = on ? (link_ | bit) : (link_ & ~bit); }

// One exchange takes four host writes: 8 posts a request, 0 runs it, 8 acknowledges the reply and
// 0 returns to Ready. A value that the current phase does not expect changes nothing, so a
// repeated write is harmless.
void Monitor::hostLink(uint32_t value) {
    switch (phase_) {
    case Phase::Ready:
        if (value == 8) {
            // The request is copied before the handshake bit drops, so execute() works on its own
            // copy even if the host changes the shared area afterwards.
            std::memcpy(request_, shared_ + MonitorLayout::kRequestArea, sizeof request_);
            setLink(MON_LINK_HANDSHAKE, false);
            phase_ = Phase::Request;
        }
        break;
    case Phase::Request:
        if (value == 0) {
            // Busy must be set before execute(), which for most requests moves the phase on to
            // Reply before it returns; setting it afterwards would lose the reply.
            phase_ = Phase::Busy;
            execute();
        }
        break;
    case Phase::Reply:
        if (value == 8) {
            setLink(MON_LINK_HANDSHAKE, false);
            phase_ = Phase::ReplyTaken;
        }
        break;
    case Phase::ReplyTaken:
        if (value == 0) {
            phase_ = Phase::Ready;
            setLink(MON_LINK_HANDSHAKE, true);
        }
        break;
    // After MON_GO the phase stays here until the program stops, so no request can be taken during
    // a run; the host reaches the monitor through interrupt() instead.
    case Phase::Busy:
        break;
    }
}

void Monitor::reply(std::vector<uint32_t> words) {
    // Pads a short reply with zeros to 20 words, so nothing of an earlier reply stays in the area.
    words.resize(MonitorLayout::kMessageWords);
    std::copy(words.begin(), words.end(), shared_ + MonitorLayout::kReplyArea);
    phase_ = Phase::Reply;
    // Raised last, because the bit tells the host that the reply words are complete.
    setLink(MON_LINK_HANDSHAKE, true);
}

// Fills words 2 to 19 and leaves 0 and 1 to the caller. Address and general registers alternate:
// AR7 goes to word 18 and GR7 to word 19, the last of the message.
void Monitor::registerBlock(uint32_t *words) const {
    const RegisterFile &r = chip_.registers();
    words[2] = r.word[RW_PC];
    words[3] = r.word[RW_PSW];
    for (unsigned i = 0; i < 8; ++i) {
        words[4 + 2 * i] = r.word[RW_AR0 + i];
        words[5 + 2 * i] = r.word[RW_GR0 + i];
    }
}

// Takes the request from its word 1 on, so each index is one less than in registerBlock(): the PC
// is words[1] here and word 2 of the message. A host can thus send back a block in the layout it
// received.
void Monitor::setRegisterBlock(const uint32_t *words) {
    RegisterFile &r = chip_.registers();
    r.word[RW_PSW] = words[2];
    for (unsigned i = 0; i < 8; ++i) {
        r.word[RW_AR0 + i] = words[3 + 2 * i];
        r.word[RW_GR0 + i] = words[4 + 2 * i];
    }
    if (words[1] != chip_.getPC())
        chip_.setPC(words[1]);
}

void Monitor::stopped(uint32_t flags) {
    running_ = false;
    // Drops an interrupt that has not been served, so it cannot break the next run.
    interruptRequested_ = false;
    setLink(MON_LINK_RUNNING, false);
    std::vector<uint32_t> words(MonitorLayout::kMessageWords);
    words[0] = MON_R_DONE;
    words[1] = flags | MON_F_REGISTERS;
    registerBlock(words.data());
    reply(std::move(words));
}

uint32_t *Monitor::data(uint32_t address, uint32_t count) {
    // The 64-bit offset keeps offset + count from wrapping. Address 0x10001000 gives offset
    // 0x1000, and 0x400 words from there need at least 0x1400 shared words.
    const uint64_t offset = uint64_t(address) - 0x10000000u;
    if (address < 0x10000000u || offset + count > sharedWords_)
        return nullptr;
    return shared_ + offset;
}

void Monitor::advance() {
    if (!running_)
        return;
    for (unsigned i = 0; i < kSlice; ++i) {
        if (interruptRequested_)
            return stopped(MON_F_USER_BREAK);
        // The check comes before the step, so the program stops with the PC on the breakpoint and
        // that instruction not yet run. After a MON_GO from a breakpoint, leaving_ lets the first
        // instruction pass; coming round to the same address again stops.
        if (!leaving_ && breakpoints_.count(chip_.getPC()))
            return stopped(MON_F_BREAKPOINT);
        leaving_ = false;
        try {
            stepProgram();
        } catch (...) {
            return stopped(MON_F_BAD_INSTRUCTION);
        }
    }
}

void Monitor::execute() {
    const uint32_t *w = request_;
    const std::vector<uint32_t> done = {MON_R_DONE};
    const std::vector<uint32_t> refused = {0};
    try {
        switch (w[0]) {
        case MON_READ_WORDS: {
            // Any count other than 2 is served as one word, with zero in the second place.
            const uint32_t second = w[1] == 2 ? chip_.readWord(w[2] + 1) : 0;
            return reply({MON_R_WORDS, w[1], w[2], chip_.readWord(w[2]), second});
        }
        case MON_WRITE_WORDS:
            chip_.writeWord(w[2], w[3]);
            if (w[1] == 2)
                chip_.writeWord(w[2] + 1, w[4]);
            return reply(done);
        case MON_READ_BLOCK: {
            uint32_t *area = data(MonitorLayout::kDataArea, w[1]);
            if (!area)
                return reply(refused);
            uint32_t sum = 0;
            for (uint32_t i = 0; i < w[1]; ++i)
                sum += area[i] = chip_.readWord(w[2] + i);
            return reply({MON_R_BLOCK, sum, w[1]});
        }
        case MON_WRITE_BLOCK: {
            const uint32_t *area = data(w[4], w[1]);
            if (!area)
                return reply(refused);
            uint32_t sum = 0;
            for (uint32_t i = 0; i < w[1]; ++i)
                sum += area[i];
            // The sum is checked over the whole block before the first write, so a mismatch leaves
            // the chip's memory as it was.
            if (sum != w[3])
                return reply(refused);
            for (uint32_t i = 0; i < w[1]; ++i)
                chip_.writeWord(w[2] + i, area[i]);
            return reply(done);
        }
        case MON_SET_PC:
            chip_.setPC(w[1]);
            return stopped(0);
        case MON_STEP:
            // The inner handler reports a faulting step as a stop with registers; the outer one
            // would turn it into a plain refusal.
            try {
                stepProgram();
            } catch (...) {
                return stopped(MON_F_BAD_INSTRUCTION);
            }
            return stopped(0);
        case MON_GO:
            running_ = true;
            leaving_ = true;
            interruptRequested_ = false;
            setLink(MON_LINK_RUNNING, true);
            // No reply yet: it is sent by stopped(), from an advance() that ends the run.
            return;
        case MON_SET_REGISTERS:
            setRegisterBlock(w + 1);
            return stopped(0);
        case MON_GET_REGISTERS:
            return stopped(0);
        case MON_SET_BREAK:
            // A set holds an address once, so setting a breakpoint twice needs only one clear.
            breakpoints_.insert(w[1]);
            return reply(done);
        case MON_CLEAR_BREAK:
            // Address 0xFFFFFFFF together with 1 in the next word clears the whole set; otherwise
            // an address without a breakpoint is refused.
            if (w[1] == 0xFFFFFFFFu && w[2] == 1)
                breakpoints_.clear();
            else if (!breakpoints_.erase(w[1]))
                return reply(refused);
            return reply(done);
        case MON_FILL:
            for (uint32_t i = 0; i < w[2]; ++i)
                chip_.writeWord(w[1] + i, w[3]);
            return reply(done);
        case MON_HELLO:
            return reply({MON_R_HELLO, MonitorLayout::kVersion, MonitorLayout::kMemoryStart,
                          MonitorLayout::kMemorySize, MonitorLayout::kDataArea,
                          MonitorLayout::kBlockSize});
        case MON_GET_NAME: {
            std::vector<uint32_t> words(MonitorLayout::kMessageWords);
            words[0] = MON_R_NAME;
            words[1] = uint32_t(name_.size());
            std::memcpy(&words[2], name_.data(), name_.size());
            return reply(std::move(words));
        }
        case MON_SET_NAME:
            if (w[1] == 0xFFFFFFFFu) {
                name_.clear();
                setLink(MON_LINK_PROCESS, false);
            } else {
                // A longer name is cut to 72 bytes, which keeps the copy in MON_GET_NAME inside
                // its message.
                name_.assign(reinterpret_cast<const char *>(w + 2), std::min(w[1], kNameBytes));
                setLink(MON_LINK_PROCESS, true);
            }
            return reply(done);
        default:
            return reply(refused);
        }
    } catch (...) {
        // An address outside the chip's memory.
        return reply(refused);
    }
}

} // namespace pb8810

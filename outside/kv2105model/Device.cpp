// The model's device: the configured banks over the emulator's four memory areas, register
// groups onto the emulator's cells, and the step that executes each instruction in its
// first-generation form.
#include "outside/kv2105model/Model.h"
#include "outside/kv2105model/Translate.h"

#include "emulator/Korchip.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

#ifdef KV_MODEL_PU
constexpr const char *kName = "kv2105pumodel";
#else
constexpr const char *kName = "kv2105model";
#endif

constexpr uint32_t kBankWords = 0x10000; // what each of the emulator's areas holds
constexpr uint32_t kGlobalStart = 0x80000000u;
constexpr const char *kOutsideText = "memory access outside the model's banks";
constexpr const char *kNoRegisterText = "no such register in the model";

std::string lastError;

struct Bank {
    uint32_t base;
    uint64_t words; // what the model holds of it
};

// The area boundary register value (bits 31-28) that puts an area's start at `start`, counted
// from `from`; -1 when no value does.
int boundaryCode(uint64_t start, uint64_t from) {
    for (int k = 0; k < 16; ++k)
        if (from + (uint64_t(0x10000) << k) == start)
            return k;
    return -1;
}

class Device final : public MODEL_DEVICE {
public:
    Device(const std::vector<Bank> &banks, uint32_t lmicr, uint32_t gmicr)
        : banks_(banks), lmicr_(lmicr), gmicr_(gmicr),
          chip_(kBankWords, Korchip::kKV2104 | Korchip::kOddStackCheck,
                [this](uint32_t, const char *text) { warning_ = text; }) {}

    void read(void *buffer, int, uint32_t address, uint32_t bytes) override {
        if (!fits(address, bytes, 0))
            throw kOutsideText;
        for (uint32_t i = 0; i < bytes / 4; ++i) {
            const uint32_t word = chip_.readWord(address + i);
            std::memcpy(static_cast<char *>(buffer) + 4 * i, &word, 4);
        }
    }
    void write(const void *buffer, int, uint32_t address, uint32_t bytes) override {
        if (!fits(address, bytes, 0))
            throw kOutsideText;
        for (uint32_t i = 0; i < bytes / 4; ++i) {
            uint32_t word;
            std::memcpy(&word, static_cast<const char *>(buffer) + 4 * i, 4);
            chip_.writeWord(address + i, word);
        }
    }
    int fits(uint32_t address, uint32_t bytes, int) override {
        if (bytes % 4)
            return 0;
        return std::any_of(banks_.begin(), banks_.end(), [&](const Bank &b) {
            return address >= b.base && uint64_t(address - b.base) + bytes / 4 <= b.words;
        });
    }
    void fill(uint32_t value, int, uint32_t address, uint32_t bytes) override {
        if (!fits(address, bytes, 0))
            throw kOutsideText;
        for (uint32_t i = 0; i < bytes / 4; ++i)
            chip_.writeWord(address + i, value);
    }
    void setRegister(int group, int index, const uint32_t *value) override {
        const Reg reg = cell(group, index);
        if (reg == Reg::PC) {
            chip_.setPC(*value);
            return;
        }
        chip_.registers().set(reg, *value);
        if (reg == Reg::LMICR || reg == Reg::GMICR)
            chip_.setBoundaries(chip_.registers().get(Reg::LMICR),
                                chip_.registers().get(Reg::GMICR));
    }
    void getRegister(int group, int index, uint32_t *value) override {
        if (group >= 27 && group <= 32) {
            vectorGroup(group, index, value);
            return;
        }
        *value = chip_.registers().get(cell(group, index));
    }
    void setPC(uint32_t address) override { chip_.setPC(address); }
    void readQueue(int queue, uint64_t *entries, uint32_t *count) override {
        if (queue != 0 && queue != 1)
            throw kNoRegisterText;
        const CFIFO &fifo = queue ? static_cast<const CFIFO &>(chip_.weightFifo())
                                  : static_cast<const CFIFO &>(chip_.resultFifo());
        *count = fifo.count();
        for (unsigned i = 0; i < fifo.count(); ++i)
            entries[i] = fifo.at(i);
    }
    uint32_t getPC(int) override { return chip_.getPC(); }
    void reset() override {
        RegisterFile &r = chip_.registers();
        std::fill(std::begin(r.word), std::end(r.word), 0);
        r.set(Reg::LMICR, lmicr_);
        r.set(Reg::GMICR, gmicr_);
        chip_.setBoundaries(lmicr_, gmicr_);
        chip_.setPC(0);
    }
    void step() override;

private:
    static Reg cell(int group, int index);
    void vectorGroup(int group, int index, uint32_t *value);
    [[noreturn]] void fail(MODEL_ERROR::Kind kind, const std::string &text) {
        std::snprintf(error_.text, sizeof error_.text, "%s", text.c_str());
        error_.kind = kind;
        throw &error_;
    }

    std::vector<Bank> banks_;
    uint32_t lmicr_, gmicr_;
    std::string warning_;
    Korchip chip_;
    Translator translator_;
    MODEL_ERROR error_ = {};
};

Reg Device::cell(int group, int index) {
    const bool pair = index == 0 || index == 1;
    const bool only = index == 0;
    if ((group == 0 || group == 1) && index >= 0 && index < 8)
        return group == 0 ? grOf(unsigned(index)) : arOf(unsigned(index));
    switch (group) {
    case 2:
        if (only)
            return Reg::PSW;
        break;
    case 3:
        if (only)
            return Reg::PC;
        break;
    case 4:
        if (only)
            return Reg::GMICR;
        break;
    case 5:
        if (pair)
            return index ? Reg::ICA1 : Reg::ICA0;
        break;
    case 6:
        if (pair)
            return index ? Reg::ICC1 : Reg::ICC0;
        break;
    case 7:
        if (pair)
            return index ? Reg::OCA1 : Reg::OCA0;
        break;
    case 8:
        if (pair)
            return index ? Reg::OCC1 : Reg::OCC0;
        break;
    case 24:
        if (pair)
            return index ? Reg::T1 : Reg::T0;
        break;
    case 25:
        if (only)
            return Reg::NB2L;
        break;
    case 26:
        if (only)
            return Reg::NB2H;
        break;
    default:
        if (!only)
            break;
        switch (group) {
        case 11:
            return Reg::LMICR;
        case 12:
            return Reg::INTR;
        case 13:
            return Reg::NB1L;
        case 14:
            return Reg::NB1H;
        case 15:
            return Reg::SB1;
        case 16:
            return Reg::SB0;
        case 17:
            return Reg::F0CRL;
        case 18:
            return Reg::F0CRH;
        case 19:
            return Reg::F1CRL;
        case 20:
            return Reg::F1CRH;
        case 22:
            return Reg::VRL;
        case 23:
            return Reg::VRH;
        default:
            break;
        }
    }
    throw kNoRegisterText;
}

// The vector unit's groups that are no register cell. The first generation keeps the work
// matrix's synapse layout in the even bits of SB, the shadow matrix's in the odd ones: sb2 is
// the even bits moved onto the odd places the layout's packed form reads.
void Device::vectorGroup(int group, int index, uint32_t *value) {
    const auto row = [&](uint64_t v) {
        value[0] = uint32_t(v);
        value[1] = uint32_t(v >> 32);
    };
    const bool rowIndex = index >= 0 && unsigned(index) < CMatrix32x64::kRows;
    switch (group) {
    case 27:
    case 28:
        if (index != 0)
            break;
        *value = (chip_.registers().get(group == 27 ? Reg::SB1 : Reg::SB0) & 0x55555555u) << 1;
        return;
    case 29:
        if (!rowIndex)
            break;
        row(chip_.workMatrix().words[index]);
        return;
    case 30:
        if (index != 0)
            break;
        *value = chip_.vectorRam().count();
        return;
    case 31:
        if (!rowIndex || unsigned(index) >= chip_.vectorRam().count())
            break;
        row(chip_.vectorRam().at(unsigned(index)));
        return;
    case 32:
        if (!rowIndex)
            break;
        row(chip_.shadowMatrix().words[index]);
        return;
    default:
        break;
    }
    throw kNoRegisterText;
}

// The instruction at PC runs in its first-generation form; the program's memory is the banks.
void Device::step() {
    warning_.clear();
    const uint32_t pc = chip_.getPC();
    const Translation *refused = nullptr;
    try {
        refused =
            translator_.step(chip_, [this](uint32_t address) { return fits(address, 4, 0) != 0; });
    } catch (const XBASE &e) {
        fail(MODEL_ERROR::Emulator, e.what());
    }
    if (refused) {
        char where[16];
        std::snprintf(where, sizeof where, "%08x", pc);
        fail(MODEL_ERROR::InvalidCode, std::string("the second-generation instruction at ") +
                                           where +
                                           " has no form the model executes:" + refused->text);
    }
    if (!warning_.empty())
        fail(MODEL_ERROR::Warning, warning_);
}

std::unique_ptr<Device> device;

} // namespace

MODEL_DEVICE *CreateDevice(const MODEL_CONFIG *config) {
    device.reset();
    lastError.clear();
    if (const char *failing = std::getenv("KV2105MODEL_FAIL"); failing && *failing == '1') {
        lastError = std::string(kName) + ": the device cannot be started (KV2105MODEL_FAIL)";
        return nullptr;
    }
    if (!config || config->bankCount != 4 || !config->bankBases || !config->bankSizes) {
        lastError = std::string(kName) + ": the configuration must name four memory banks";
        return nullptr;
    }
    // The banks in address order must start where the emulator's four areas can: 0, the
    // local boundary, 0x80000000 and the global boundary.
    std::vector<Bank> banks;
    for (uint32_t i = 0; i < 4; ++i)
        banks.push_back({config->bankBases[i], uint64_t(config->bankSizes[i]) * 2});
    std::sort(banks.begin(), banks.end(),
              [](const Bank &a, const Bank &b) { return a.base < b.base; });
    const int local = boundaryCode(banks[1].base, 0);
    const int global = boundaryCode(banks[3].base, kGlobalStart);
    if (banks[0].base != 0 || banks[2].base != kGlobalStart || local < 0 ||
        banks[1].base >= kGlobalStart || global < 0) {
        lastError = std::string(kName) +
                    ": the memory banks do not lie where the model's memory areas begin";
        return nullptr;
    }
    const uint64_t ends[4] = {banks[1].base, kGlobalStart, banks[3].base, uint64_t(1) << 32};
    for (unsigned i = 0; i < 4; ++i)
        banks[i].words = std::min({banks[i].words, uint64_t(kBankWords), ends[i] - banks[i].base});
    try {
        device = std::make_unique<Device>(banks, uint32_t(local) << 28, uint32_t(global) << 28);
    } catch (const std::bad_alloc &) {
        lastError = std::string(kName) + ": not enough memory for the device";
        return nullptr;
    }
    return device.get();
}

void SysDestroy() { device.reset(); }

const char *ModelLastError() { return lastError.c_str(); }

const char *ModelName() { return kName; }

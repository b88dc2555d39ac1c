// The block's fields, the pattern coder, the pattern history and the transfer thread.
#include "debugger/kvdbg/ui/MemoryBlock.h"

#include "debugger/kvdbg/Settings.h"
#include "debugger/kvdbg/ui/Protocol.h"
#include "debugger/kvdbg/ui/Strings.h"
#include "emulator/ChipDebug.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace kvdbg {

namespace {

constexpr uint64_t kSpace = uint64_t(1) << 32;

// Start and size reach past the last address: the block is cut at it.
void fitAtTop(BlockParams &b) {
    const uint64_t last = uint64_t(b.start) + b.size - 1;
    if (last > 0xFFFFFFFFu) {
        b.size = uint32_t(kSpace - b.start);
        b.end = 0xFFFFFFFFu;
    } else {
        b.end = uint32_t(last);
    }
}

} // namespace

void BlockParams::startChanged() {
    if (end < start) {
        fitAtTop(*this);
    } else if (start == 0 && end == 0xFFFFFFFFu) {
        size = 0xFFFFFFFFu;
        end = 0xFFFFFFFEu;
    } else {
        size = end - start + 1;
    }
}

void BlockParams::endChanged() {
    if (end < start) {
        if (end < size - 1) {
            size = end + 1;
            start = 0;
        } else {
            start = end - (size - 1);
        }
    } else if (start == 0 && end == 0xFFFFFFFFu) {
        size = 0xFFFFFFFFu;
        start = 1;
    } else {
        size = end - start + 1;
    }
}

void BlockParams::sizeChanged() {
    if (size == 0)
        size = 1;
    fitAtTop(*this);
}

namespace {

// One decode from `at` of the name and `p` of the pattern.
class Decoder {
public:
    Decoder(const std::string &name, const std::string &pattern) : name_(name), pattern_(pattern) {}

    bool decode(size_t at, size_t p, PatternMatch &m) const {
        while (p < pattern_.size()) {
            const char c = pattern_[p];
            if (c != '%' || p + 1 >= pattern_.size()) {
                if (at >= name_.size() || name_[at] != c)
                    return false;
                ++at, ++p;
                continue;
            }
            const char what = pattern_[p + 1];
            switch (what) {
            case 'a':
            case 'e':
            case 'n': {
                uint32_t value = 0;
                if (!readHex(at, value))
                    return false;
                (what == 'a' ? m.start : what == 'e' ? m.end : m.size) = value;
                (what == 'a' ? m.hasStart : what == 'e' ? m.hasEnd : m.hasSize) = true;
                p += 2;
                break;
            }
            case 'x':
                if (p + 2 != pattern_.size() || at >= name_.size() || name_[at] != '.' ||
                    name_.find('.', at + 1) != std::string::npos)
                    return false;
                m.extension = name_.substr(at);
                return true;
            case 'b':
                return base(at, p, m);
            default:
                if (at >= name_.size() || name_[at] != what)
                    return false;
                ++at;
                p += 2;
                break;
            }
        }
        return true;
    }

private:
    // Hexadecimal digits up to the first other character; at least one, at most 32 bits.
    bool readHex(size_t &at, uint32_t &value) const {
        uint64_t v = 0;
        size_t i = at;
        for (; i < name_.size() && std::isxdigit(static_cast<unsigned char>(name_[i])); ++i) {
            const char d = char(std::tolower(static_cast<unsigned char>(name_[i])));
            v = v * 16 +
                uint64_t(std::isdigit(static_cast<unsigned char>(d)) ? d - '0' : d - 'a' + 10);
            if (v > 0xFFFFFFFFu)
                return false;
        }
        if (i == at)
            return false;
        at = i;
        value = uint32_t(v);
        return true;
    }

    // The characters that may end a run of %b: what the pattern holds after it.
    std::string stopSet(size_t after) const {
        if (after >= pattern_.size())
            return std::string(1, '\0');
        if (pattern_[after] != '%' || after + 1 >= pattern_.size())
            return std::string(1, pattern_[after]);
        const char next = pattern_[after + 1];
        if (next == 'x')
            return ".";
        if (next == 'a' || next == 'e' || next == 'n')
            return "0123456789";
        return std::string(1, next);
    }

    bool base(size_t at, size_t p, PatternMatch &m) const {
        size_t k = 0;
        while (pattern_.compare(p, 2, "%b") == 0)
            p += 2, ++k;
        const std::string stops = stopSet(p);
        const bool toEnd = p >= pattern_.size();
        for (size_t stop = at; stop <= name_.size(); ++stop) {
            const bool here =
                toEnd ? stop == name_.size()
                      : stop < name_.size() && stops.find(name_[stop]) != std::string::npos;
            if (!here)
                continue;
            PatternMatch rest = m;
            if (!decode(stop, p, rest))
                continue;
            const std::string text = name_.substr(at, stop - at);
            if (text.size() % k != 0)
                return false;
            const size_t piece = text.size() / k;
            for (size_t i = 1; i < k; ++i)
                if (text.compare(i * piece, piece, text, 0, piece) != 0)
                    return false;
            m = rest;
            m.base += text.substr(0, piece);
            return true;
        }
        return false;
    }

    const std::string &name_;
    const std::string &pattern_;
};

} // namespace

PatternMatch DecodeName(const std::string &name, const std::string &pattern) {
    PatternMatch m;
    m.matched = Decoder(name, pattern).decode(0, 0, m);
    return m;
}

std::string EncodeName(const std::string &pattern, const std::string &name,
                       const BlockParams &block) {
    const size_t dot = name.rfind('.');
    std::string out;
    char number[12];
    for (size_t p = 0; p < pattern.size(); ++p) {
        if (pattern[p] != '%' || p + 1 >= pattern.size()) {
            out += pattern[p];
            continue;
        }
        const char what = pattern[++p];
        switch (what) {
        case 'a':
        case 'e':
            std::snprintf(number, sizeof number, "%08x", what == 'a' ? block.start : block.end);
            out += number;
            break;
        case 'n':
            std::snprintf(number, sizeof number, "%x", block.size);
            out += number;
            break;
        case 'b':
            out += name.substr(0, dot);
            break;
        case 'x':
            if (dot != std::string::npos)
                out += name.substr(dot);
            break;
        default:
            out += what;
            break;
        }
    }
    return out;
}

int ExtractBlock(const std::string &name, const std::string &pattern, BlockParams &block) {
    const PatternMatch m = DecodeName(name, pattern);
    if (!m.matched)
        return 1;
    BlockParams b = block;
    if (m.hasStart)
        b.start = m.start;
    if (m.hasEnd)
        b.end = m.end;
    if (m.hasSize)
        b.size = m.size;
    if (m.hasStart && m.hasEnd && m.hasSize) {
        if (m.end - m.start + 1 != m.size || (m.end < m.start && m.start != m.end + 1))
            return 2;
    } else if (m.hasStart && m.hasEnd) {
        b.size = b.end - b.start + 1;
    } else if (m.hasEnd) { // with or without the size: the start follows
        b.start = b.end - b.size + 1;
    } else if (m.hasStart || m.hasSize) { // the end follows
        b.end = b.start + b.size - 1;
    }
    if (b.end < b.start) {
        std::swap(b.start, b.end);
        b.size = b.end - b.start + 1;
    }
    block = b;
    return 0;
}

std::string InsertBlock(const std::string &name, const std::string &pattern,
                        const BlockParams &block) {
    const PatternMatch m = DecodeName(name, pattern);
    return EncodeName(pattern, m.matched ? m.base + m.extension : name, block);
}

namespace {
constexpr const char *kPatternsKey = "mblkdlgPatterns";
constexpr size_t kMaxPatterns = 30;

std::string patternValue(size_t i) {
    return std::string(kPatternsKey) + "\\pattern" + std::to_string(i);
}

// "Error reading" or "Error writing" one pattern's value, to the protocol.
void reportPatternError(const char *verb, const char *preposition, size_t i, w32::LONG error) {
    const std::string line = std::string("Error ") + verb + " '" + kPatternsKey + "/pattern" +
                             std::to_string(i) + "' entry " + preposition +
                             " registry: " + w32::FormatMessage(error);
    ProtocolPrint(0, line.c_str(), true);
}
} // namespace

void PatternHistory::load() {
    patterns.clear();
    std::unique_ptr<PrefsValueList> list;
    try {
        list = Prefs(1).values(kPatternsKey);
    } catch (w32::LONG) {
        list = nullptr; // no key: no entries
    }
    const w32::DWORD count = list ? list->count : 0;
    for (w32::DWORD i = 0; i < count; ++i) {
        unsigned char *data = nullptr;
        w32::DWORD size = 0;
        const std::string name = patternValue(i);
        const w32::LONG error = readValue(1, name.c_str(), data, size, w32::REG_SZ);
        if (error) {
            reportPatternError("reading", "from", i, error);
            break;
        }
        std::unique_ptr<unsigned char[]> owned(data);
        patterns.emplace_back(reinterpret_cast<const char *>(data),
                              strnlen(reinterpret_cast<const char *>(data), size));
    }
    if (std::find(patterns.begin(), patterns.end(), kDefaultPattern) == patterns.end())
        patterns.emplace_back(kDefaultPattern);
}

void PatternHistory::save() const {
    for (size_t i = 0; i < patterns.size() && i < kMaxPatterns; ++i) {
        const std::string name = patternValue(i);
        const w32::LONG error = writeValue(1, name.c_str(), patterns[i].c_str(),
                                           w32::DWORD(patterns[i].size() + 1), w32::REG_SZ);
        if (error) {
            reportPatternError("writing", "to", i, error);
            return;
        }
    }
}

void PatternHistory::use(const std::string &pattern) {
    patterns.erase(std::remove(patterns.begin(), patterns.end(), pattern), patterns.end());
    patterns.insert(patterns.begin(), pattern);
}

namespace {
// What the copy of one chunk can meet besides a chip error.
struct EndOfFile {};
struct IoFailed {
    int error;
};
} // namespace

MemblockTransfer::~MemblockTransfer() {
    if (running())
        cancel();
}

std::string MemblockTransfer::start(bool load, const std::string &path, DBG_UNICHIP *chip,
                                    uint32_t address, uint32_t size, uint32_t bytesPerWord,
                                    Progress progress, Finished finished) {
    const uint32_t w = bytesPerWord ? std::min<uint32_t>(bytesPerWord, 4) : 4;
    try {
        words_.assign(chunkWords(w), 0);
        bytes_.assign(size_t(chunkWords(w)) * w, 0);
    } catch (const std::bad_alloc &) {
        return "startMblkTransfer: Can't allocate transfer buffer";
    }
    file_ = std::fopen(path.c_str(), load ? "rb" : "wb");
    if (!file_) {
        words_.clear();
        bytes_.clear();
        return FormatString(load ? 61314 : 61313, std::strerror(errno));
    }
    load_ = load;
    chip_ = chip;
    address_ = address;
    size_ = size;
    bytesPerWord_ = w;
    progress_ = std::move(progress);
    finished_ = std::move(finished);
    cancelled_ = false;
    copied_ = 0;
    thread_ = std::thread([this] { run(); });
    return {};
}

uint32_t MemblockTransfer::wait() {
    if (thread_.joinable())
        thread_.join();
    return copied_;
}

uint32_t MemblockTransfer::cancel() {
    cancelled_ = true;
    return wait();
}

void MemblockTransfer::copyChunk(uint32_t address, uint32_t words) {
    const size_t length = size_t(words) * bytesPerWord_;
    if (load_) {
        const size_t got = std::fread(bytes_.data(), 1, length, file_);
        if (got != length) {
            if (std::feof(file_))
                throw EndOfFile{};
            throw IoFailed{errno};
        }
        for (uint32_t i = 0; i < words; ++i) {
            uint32_t v = 0;
            for (uint32_t b = 0; b < bytesPerWord_; ++b)
                v |= uint32_t(bytes_[i * bytesPerWord_ + b]) << (8 * b);
            words_[i] = v;
        }
        chip_->writeBlock(words_.data(), address, words);
        return;
    }
    chip_->readBlock(words_.data(), address, words);
    for (uint32_t i = 0; i < words; ++i)
        for (uint32_t b = 0; b < bytesPerWord_; ++b)
            bytes_[i * bytesPerWord_ + b] = static_cast<unsigned char>(words_[i] >> (8 * b));
    if (std::fwrite(bytes_.data(), 1, length, file_) != length || std::fflush(file_) != 0)
        throw IoFailed{errno};
}

void MemblockTransfer::run() {
    const auto begin = std::chrono::steady_clock::now();
    const uint32_t chunk = chunkWords(bytesPerWord_);
    uint32_t address = address_;
    uint32_t remaining = size_;
    std::string text;
    try {
        for (;;) {
            if (remaining <= chunk) {
                if (!cancelled_) {
                    copyChunk(address, remaining);
                    copied_ += remaining;
                }
                break;
            }
            if (cancelled_)
                break;
            copyChunk(address, chunk);
            address += chunk;
            copied_ += chunk;
            if (progress_)
                progress_(copied_);
            remaining -= chunk;
        }
        const long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::steady_clock::now() - begin)
                                 .count();
        text = FormatString(61321, copied_ / 1024.0, copied_ / 256.0, ms == 0 ? "<" : "", int(ms));
    } catch (const EndOfFile &) {
        text = LoadString(61322);
    } catch (const IoFailed &failure) {
        text = std::string(std::strerror(failure.error)) + "\n";
    } catch (const DEBUG_EXCEPTION &error) {
        text = std::string(error.what()) + "\n";
    }
    std::fclose(file_);
    file_ = nullptr;
    if (!cancelled_ && finished_) {
        auto owned = std::make_unique<char[]>(text.size() + 1);
        std::memcpy(owned.get(), text.c_str(), text.size() + 1);
        finished_(copied_, std::move(owned));
    }
}

std::string TransferStatistics(uint32_t start, uint32_t size, uint32_t copied) {
    std::string line = FormatString(61319, copied / 1024.0, size / 1024.0);
    if (copied)
        line += FormatString(61320, start, start + copied - 1);
    return line;
}

std::string BlockText(uint32_t start, uint32_t size) {
    char text[32];
    std::snprintf(text, sizeof text, "[%x,%x]", start, start + size - 1);
    return text;
}

} // namespace kvdbg

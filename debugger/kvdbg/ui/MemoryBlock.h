// Memory block load and save without windows: the block's start, end and size kept consistent,
// the file-name pattern that encodes them into a name and decodes them from one, the pattern
// history in the settings, and the transfer thread that copies the block between a file of raw
// words and the target in chunks.
//
// Pattern placeholders: %a the start and %e the end (eight lower-case hexadecimal digits), %n
// the size (hexadecimal), %b the name up to its last '.', %x the extension from its last '.'
// (it must end the pattern), and %c the character c itself.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class DBG_UNICHIP;

namespace kvdbg {

// A block of words; it never passes address 0xFFFFFFFF and holds at most 0xFFFFFFFF words.
struct BlockParams {
    uint32_t start = 0, end = 0, size = 1;
    // After one field was edited, the other two follow it.
    void startChanged();
    void endChanged();
    void sizeChanged();
    uint32_t last() const { return start + size - 1; }
};

struct PatternMatch {
    bool matched = false;
    bool hasStart = false, hasEnd = false, hasSize = false;
    uint32_t start = 0, end = 0, size = 0;
    std::string base;      // what %b matched (a later group's text first)
    std::string extension; // what %x matched, with its '.'
};

PatternMatch DecodeName(const std::string &name, const std::string &pattern);
std::string EncodeName(const std::string &pattern, const std::string &name,
                       const BlockParams &block);

// The decode button: 0 the block took the name's numbers, 1 the name does not fit the pattern,
// 2 the numbers contradict each other (the block stays as it was).
int ExtractBlock(const std::string &name, const std::string &pattern, BlockParams &block);
// The encode button: the name without what the pattern encoded in it, encoded again with the
// block.
std::string InsertBlock(const std::string &name, const std::string &pattern,
                        const BlockParams &block);

constexpr const char *kDefaultPattern = "%b.%a-%e%x";

// The pattern texts, newest first; the default pattern is always among them.
class PatternHistory {
public:
    // From "mblkdlgPatterns" of the per-user key; a value that cannot be read ends the loading
    // with a protocol line.
    void load();
    // At most 30 entries, pattern0 upwards.
    void save() const;
    // The pattern goes to the head of the list.
    void use(const std::string &pattern);
    std::vector<std::string> patterns;
};

// The byte count of one chunk of a transfer.
constexpr uint32_t kChunkBytes = 0x20000;

// One copy between a file and the target on a thread of its own. The callbacks run on that
// thread: `progress` after each whole chunk but the last, `finished` once at the end unless the
// copy was cancelled.
class MemblockTransfer {
public:
    using Progress = std::function<void(uint32_t wordsSoFar)>;
    using Finished = std::function<void(uint32_t wordsCopied, std::unique_ptr<char[]> text)>;

    MemblockTransfer() = default;
    ~MemblockTransfer();
    MemblockTransfer(const MemblockTransfer &) = delete;
    MemblockTransfer &operator=(const MemblockTransfer &) = delete;

    // Opens the file and starts the thread; the refusal's text (the open failure), else empty.
    std::string start(bool load, const std::string &path, DBG_UNICHIP *chip, uint32_t address,
                      uint32_t size, uint32_t bytesPerWord, Progress progress, Finished finished);
    bool running() const { return thread_.joinable(); }
    // Waits for the thread; the number of words it copied.
    uint32_t wait();
    // Stops between chunks and waits; nothing is reported.
    uint32_t cancel();
    static uint32_t chunkWords(uint32_t bytesPerWord) { return kChunkBytes / bytesPerWord; }

private:
    void run();
    void copyChunk(uint32_t address, uint32_t words);

    bool load_ = false;
    std::FILE *file_ = nullptr;
    DBG_UNICHIP *chip_ = nullptr;
    uint32_t address_ = 0, size_ = 0, bytesPerWord_ = 4;
    std::vector<uint32_t> words_;
    std::vector<unsigned char> bytes_;
    Progress progress_;
    Finished finished_;
    std::atomic<bool> cancelled_{false};
    std::atomic<uint32_t> copied_{0};
    std::thread thread_;
};

// The protocol's statistics line of a transfer that ended short.
std::string TransferStatistics(uint32_t start, uint32_t size, uint32_t copied);
// "[start,end]" of the block, in lower-case hexadecimal.
std::string BlockText(uint32_t start, uint32_t size);

} // namespace kvdbg

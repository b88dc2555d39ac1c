// The protocol line store and the debugger's one output function.
#include "debugger/kvdbg/ui/Protocol.h"

#include "debugger/kvdbg/ui/DebuggerSettings.h"

#include <cerrno>
#include <cstring>
#include <thread>

namespace kvdbg {
namespace {

std::unique_ptr<char[]> copyOf(const char *text, size_t length) {
    auto copy = std::make_unique<char[]>(length + 1);
    std::memcpy(copy.get(), text, length);
    copy[length] = 0;
    return copy;
}

CLineArray *gStore = nullptr;
ProtocolWindows *gWindows = nullptr;
std::thread::id gUiThread;

} // namespace

CLineArray::CLineArray(uint32_t limit, std::string fileName, bool copyToFile)
    : limit_(limit ? limit : 1), fileName_(std::move(fileName)), copy_(copyToFile) {
    lines_.reserve(5);
    lines_.push_back(LINEINFO::of(copyOf("", 0)));
}

CLineArray::~CLineArray() {
    if (file_)
        std::fclose(file_);
}

LINEINFO &CLineArray::last() { return lines_[(dropped_ + lines_.size() - 1) % lines_.size()]; }

size_t CLineArray::size() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_.size();
}

std::string CLineArray::line(size_t index) const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (index >= lines_.size())
        return std::string();
    return lines_[(dropped_ + index) % lines_.size()].text;
}

void CLineArray::AppendText(const char *text) {
    if (!text)
        return;
    std::lock_guard<std::mutex> lock(mutex_);
    copyToFile(text);
    const char *end = std::strchr(text, '\n');
    LINEINFO &open = last();
    const size_t had = std::strlen(open.text);
    const size_t head = end ? size_t(end - text) : std::strlen(text);
    auto joined = std::make_unique<char[]>(had + head + 1);
    std::memcpy(joined.get(), open.text, had);
    std::memcpy(joined.get() + had, text, head);
    joined[had + head] = 0;
    open.take(std::move(joined));
    while (end) {
        const char *piece = end + 1;
        end = std::strchr(piece, '\n');
        const size_t length = end ? size_t(end - piece) : std::strlen(piece);
        push(copyOf(piece, length));
    }
}

void CLineArray::PushLine(std::unique_ptr<char[]> text) {
    std::lock_guard<std::mutex> lock(mutex_);
    push(std::move(text));
}

// Called with the lock held.
void CLineArray::push(std::unique_ptr<char[]> text) {
    if (lines_.size() < limit_) {
        lines_.push_back(LINEINFO::of(std::move(text)));
        return;
    }
    const size_t slot = dropped_ % lines_.size();
    ++dropped_;
    lines_[slot] = LINEINFO::of(std::move(text));
}

// The copy in the protocol file gets the texts exactly as printed; the first failure to open or
// write it is kept and stops the copy, so that a full disk costs one message, not one per line.
void CLineArray::copyToFile(const char *text) {
    if (!copy_ || !fileError_.empty())
        return;
    if (!file_) {
        file_ = std::fopen(fileName_.c_str(), "a");
        if (!file_) {
            fileError_ = fileName_ + ": " + std::strerror(errno);
            return;
        }
    }
    if (std::fputs(text, file_) < 0 || std::fflush(file_) != 0) {
        fileError_ = fileName_ + ": " + std::strerror(errno);
        std::fclose(file_);
        file_ = nullptr;
    }
}

void SetProtocolStore(CLineArray *store, ProtocolWindows *windows) {
    gStore = store;
    gWindows = windows;
}

CLineArray *ProtocolStore() { return gStore; }

void SetProtocolUiThread() { gUiThread = std::this_thread::get_id(); }

void ProtocolPrint(int, const char *text, bool addLineEnd) {
    CLineArray *store = gStore;
    if (!store)
        return;
    const bool failedBefore = !store->fileError().empty();
    store->AppendText(text);
    if (addLineEnd)
        store->AppendText("\n");
    if (!failedBefore && !store->fileError().empty()) {
        const std::string note = "Протокол не пишется в файл " + store->fileError() + "\n";
        store->AppendText(note.c_str());
    }
    ProtocolWindows *windows = gWindows;
    if (!windows)
        return;
    if (std::this_thread::get_id() != gUiThread) {
        windows->postProtocolRefresh();
        return;
    }
    if (windows->protocolOpen()) {
        windows->refreshProtocol();
        return;
    }
    if (!windows->hasMainWindow())
        return;
    if (Settings().protocolAutoOpen) {
        windows->openProtocol();
        if (Settings().protocolAutoHide && windows->protocolOpen())
            windows->autoHideProtocol(Settings().protocolAutoInterval);
    }
}

void ProtocolPrintLine(int, const char *text) { ProtocolPrint(2, text, true); }

} // namespace kvdbg

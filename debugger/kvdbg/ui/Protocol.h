// The protocol: the debugger's log of messages, a bounded ring of text lines in memory shown by
// the protocol window, with an optional copy in a file.
//
// The store always holds at least one line, and its last line is open: text is appended to it
// until a line end arrives. At the limit the oldest line is dropped. Every message of the
// debugger, and every line of the target libraries, goes through `ProtocolPrint`. Lines may
// arrive from any thread (a target library prints wherever it runs), so the store takes a lock;
// the window is told only on the user-interface thread.
#pragma once

#include "debugger/kvdbg/ui/TextDoc.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace kvdbg {

// What the protocol's window side offers the store: the registered protocol document, or the
// means to open one.
class ProtocolWindows {
public:
    virtual ~ProtocolWindows() = default;
    // The user-interface thread has a main window.
    virtual bool hasMainWindow() = 0;
    // The protocol window is open (a protocol document is registered).
    virtual bool protocolOpen() = 0;
    // The registered document shows the store's newest state.
    virtual void refreshProtocol() = 0;
    // Opens the protocol window (kind 8), which registers its document.
    virtual void openProtocol() = 0;
    // Closes the protocol window after `milliseconds`, unless its timer runs already.
    virtual void autoHideProtocol(uint32_t milliseconds) = 0;
    // Called from a thread other than the user-interface thread: ask that thread to show the
    // store's newest state.
    virtual void postProtocolRefresh() = 0;
};

class CLineArray {
public:
    // `limit` lines (at least 1); with `copyToFile` every text is also appended to `fileName`.
    CLineArray(uint32_t limit, std::string fileName, bool copyToFile);
    ~CLineArray();
    CLineArray(const CLineArray &) = delete;
    CLineArray &operator=(const CLineArray &) = delete;

    void AppendText(const char *text);
    void PushLine(std::unique_ptr<char[]> text);

    // Lines kept, the oldest first; line i is element (dropped + i) mod size.
    size_t size() const;
    std::string line(size_t index) const;
    uint32_t dropped() const { return dropped_; }
    uint32_t limit() const { return limit_; }
    const std::string &fileName() const { return fileName_; }
    bool copiesToFile() const { return copy_; }
    // The file copy's failure, empty while it works.
    const std::string &fileError() const { return fileError_; }

private:
    LINEINFO &last();
    void push(std::unique_ptr<char[]> text);
    void copyToFile(const char *text);

    mutable std::mutex mutex_;
    std::vector<LINEINFO> lines_;
    uint32_t dropped_ = 0;
    uint32_t limit_;
    std::string fileName_;
    bool copy_;
    std::FILE *file_ = nullptr;
    std::string fileError_;
};

// The process-wide store and the window side it tells; the application sets both at start-up
// and clears them at exit.
void SetProtocolStore(CLineArray *store, ProtocolWindows *windows);
CLineArray *ProtocolStore();

// Appends the text (and a line end when `addLineEnd`) and shows it. The kind is ignored.
void ProtocolPrint(int kind, const char *text, bool addLineEnd);
// The target libraries' output service: one line.
void ProtocolPrintLine(int context, const char *text);
// Marks the calling thread as the user-interface thread.
void SetProtocolUiThread();

} // namespace kvdbg

// The memory block dialog's logic: the direction, the three block fields, the pattern with its
// history, the auto-apply flag, the status of the last encode or decode, and the transfer that
// the OK button starts and whose end closes the dialog. The window (kvdbg's app) shows it and
// posts the transfer's reports back to its own thread.
#pragma once

#include "debugger/kvdbg/ui/MemoryBlock.h"

#include <string>

namespace kvdbg {

class MemblockDialogModel {
public:
    // Loads the pattern history and the direction's auto-apply flag.
    explicit MemblockDialogModel(bool load);
    // Cancels a running transfer, then saves the history and the auto-apply flag.
    ~MemblockDialogModel();
    MemblockDialogModel(const MemblockDialogModel &) = delete;
    MemblockDialogModel &operator=(const MemblockDialogModel &) = delete;

    // One field was edited; the others follow and, when saving with auto-apply, the name is
    // encoded again.
    void setStart(uint32_t value);
    void setEnd(uint32_t value);
    void setSize(uint32_t value);
    // The encode (save) or decode (load) button on `fileName` with `pattern`; the status string
    // number (61316 done, 61317 no match, 61318 contradicting numbers), 0 when name or pattern
    // is empty.
    int apply();

    // Before a save: the question to ask when `path` names an existing file (string 61325 when
    // it is the program being debugged, `program`, else 61324), 0 when nothing would be lost.
    int replaceQuestion(const std::string &path, const char *program) const;

    // OK: copies the block between `path` and the chip. False when it did not start; `error`
    // then holds what to show (empty when nothing could start, as while the target runs).
    bool startTransfer(DBG_UNICHIP *chip, bool idle, const std::string &path, uint32_t bytesPerWord,
                       MemblockTransfer::Progress progress, MemblockTransfer::Finished finished,
                       std::string &error);
    // The transfer's end (on the dialog's thread): true when the whole block was copied and the
    // dialog closes; else `error` is the text to show.
    bool transferFinished(uint32_t copied, const char *text, std::string &error);
    bool transferRunning() const { return running_; }
    // The dialog goes while the transfer runs.
    void cancelTransfer();

    const bool load;
    BlockParams block;
    PatternHistory history;
    std::string pattern;
    std::string fileName;
    bool autoApply;
    // What the transfer was started with.
    BlockParams moving;

private:
    MemblockTransfer transfer_;
    bool running_ = false;
};

} // namespace kvdbg

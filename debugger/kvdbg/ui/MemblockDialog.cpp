// The memory block dialog's fields, buttons and transfer.
#include "debugger/kvdbg/ui/MemblockDialog.h"

#include "debugger/kvdbg/Settings.h"
#include "debugger/kvdbg/ui/DebuggerSettings.h"
#include "debugger/kvdbg/ui/Protocol.h"
#include "debugger/kvdbg/ui/Strings.h"

#include <filesystem>

namespace kvdbg {

MemblockDialogModel::MemblockDialogModel(bool load)
    : load(load),
      autoApply((load ? Settings().mblkdlgLoadAutoApply : Settings().mblkdlgSaveAutoApply) != 0) {
    history.load();
    pattern = history.patterns.front();
}

MemblockDialogModel::~MemblockDialogModel() {
    cancelTransfer();
    history.save();
    const uint32_t flag = autoApply ? 1 : 0;
    (load ? Settings().mblkdlgLoadAutoApply : Settings().mblkdlgSaveAutoApply) = flag;
    writeValue(1, load ? "mblkdlgLoadAutoApply" : "mblkdlgSaveAutoApply", &flag, 4, w32::REG_DWORD);
}

void MemblockDialogModel::setStart(uint32_t value) {
    block.start = value;
    block.startChanged();
    if (!load && autoApply)
        apply();
}

void MemblockDialogModel::setEnd(uint32_t value) {
    block.end = value;
    block.endChanged();
    if (!load && autoApply)
        apply();
}

void MemblockDialogModel::setSize(uint32_t value) {
    block.size = value;
    block.sizeChanged();
    if (!load && autoApply)
        apply();
}

int MemblockDialogModel::apply() {
    const std::string name = fileName.substr(0, 256);
    if (name.empty() || pattern.empty())
        return 0;
    if (!load) {
        fileName = InsertBlock(name, pattern, block);
        return 61316;
    }
    const int status = ExtractBlock(name, pattern, block);
    if (status == 0)
        history.use(pattern);
    return 61316 + status;
}

int MemblockDialogModel::replaceQuestion(const std::string &path, const char *program) const {
    std::error_code error;
    if (load || path.empty() || !std::filesystem::exists(path, error))
        return 0;
    if (program && std::filesystem::equivalent(path, program, error))
        return 61325;
    return 61324;
}

bool MemblockDialogModel::startTransfer(DBG_UNICHIP *chip, bool idle, const std::string &path,
                                        uint32_t bytesPerWord, MemblockTransfer::Progress progress,
                                        MemblockTransfer::Finished finished, std::string &error) {
    error.clear();
    if (running_ || !chip || !idle)
        return false;
    moving = block;
    const std::string quoted = "'" + path + "'";
    const std::string range = BlockText(moving.start, moving.size);
    ProtocolPrint(0, ((load ? quoted + "->" + range : range + "->" + quoted) + ": ").c_str(),
                  false);
    error = transfer_.start(load, path, chip, moving.start, moving.size, bytesPerWord,
                            std::move(progress), std::move(finished));
    if (!error.empty()) {
        ProtocolPrint(0, error.c_str(), true);
        return false;
    }
    running_ = true;
    return true;
}

bool MemblockDialogModel::transferFinished(uint32_t copied, const char *text, std::string &error) {
    ProtocolPrint(0, text, false);
    const bool whole = copied == moving.size;
    if (!whole) {
        ProtocolPrint(0, TransferStatistics(moving.start, moving.size, copied).c_str(), true);
        error = text;
    }
    transfer_.wait();
    running_ = false;
    return whole;
}

void MemblockDialogModel::cancelTransfer() {
    if (!running_)
        return;
    ProtocolPrint(0, LoadString(61323), false);
    const uint32_t copied = transfer_.cancel();
    ProtocolPrint(0, TransferStatistics(moving.start, moving.size, copied).c_str(), true);
    running_ = false;
}

} // namespace kvdbg

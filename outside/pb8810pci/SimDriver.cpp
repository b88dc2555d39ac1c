// The simulated kernel driver: the boards of PB8810SIM behind the driver's control codes.
//
// PB8810SIM=<boards>[:<driver version>] makes the device present with that many boards (1 to
// 16) and answers the version call with the given driver version (default 0x100, direct
// transfers; 0x2nn selects driver transfers, 0x3nn the per-board device file). The boards are
// the machine's hardware: they outlive the driver handle, which the library opens and closes
// again, and keep their memory for the life of the process.
#include "outside/pb8810pci/BoardDriver.h"
#include "outside/pb8810pci/SimBoard.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace pb8810 {

namespace {

// Plays the kernel driver inside the process: openBoardDriver reads the environment and, when it
// names boards, hands out a SimDriver whose calls act directly on SimBoard objects. Requests
// arrive as raw buffers; boardOf picks the board from the first word and answer writes one-word
// replies, and both refuse null or short buffers. The boards sit in a process-wide list that grows
// on demand, so a later handle finds the memory an earlier one left. That list can be longer than
// the current setting, so index checks go by the setting.
constexpr uint32_t kSharedWords = 0x100000;

struct Setting {
    uint32_t boards = 0;
    uint32_t version = 0x100;
};

bool readSetting(Setting &setting) {
    const char *text = std::getenv("PB8810SIM");
    if (!text || !*text)
        return false;
    char *end = nullptr;
    // The count is decimal and must end the text or meet a colon: 4:0x210 gives 4 boards and
    // version 0x210, while 4x stops at the x and fails the last check.
    const unsigned long boards = std::strtoul(text, &end, 10);
    if (end == text || boards < 1 || boards > 16)
        return false;
    setting.boards = uint32_t(boards);
    if (*end == ':') {
        const char *version = end + 1;
        // Base 0 takes 0x210 and 528 alike; a colon with no number after it leaves end at version
        // and is refused.
        const unsigned long value = std::strtoul(version, &end, 0);
        if (end == version || value > 0xFFFFFFFFul)
            return false;
        setting.version = uint32_t(value);
    }
    return *end == '\0';
}

std::vector<std::unique_ptr<SimBoard>> &boards(uint32_t count) {
    // Held by pointer, so a board keeps its address when the list grows and mapped windows stay
    // valid. The list never shrinks: after 4 boards, a request for 2 still returns 4.
    static std::vector<std::unique_ptr<SimBoard>> all;
    while (all.size() < count)
        all.push_back(std::make_unique<SimBoard>(kSharedWords));
    return all;
}

class SimDriver final : public BoardDriver {
public:
    explicit SimDriver(Setting setting) : setting_(setting), boards_(boards(setting.boards)) {}

    bool control(uint32_t code, const void *in, uint32_t inBytes, void *out,
                 uint32_t outBytes) override {
        switch (code) {
        case PB_IOCTL_VERSION:
            return answer(out, outBytes, setting_.version);
        case PB_IOCTL_BOARD_COUNT:
            return answer(out, outBytes, setting_.boards);
        case PB_IOCTL_MAP_WINDOWS: {
            // The low 16 bits of the first word select the board here; the mask and transfer calls
            // compare the whole word.
            SimBoard *board = boardOf(in, inBytes, 0xFFFF);
            if (!board || outBytes < sizeof(WindowMap))
                return false;
            auto *map = static_cast<WindowMap *>(out);
            *map = WindowMap{2, board, board->shared(), SimBoard::kControlBytes,
                             board->sharedWords() * 4};
            return true;
        }
        case PB_IOCTL_UNMAP_WINDOWS:
            // Mapping hands out plain pointers into the board, so there is nothing to undo here.
            return in && inBytes >= sizeof(WindowRelease);
        case PB_IOCTL_MASK_SET:
        case PB_IOCTL_MASK_CLEAR: {
            if (!boardOf(in, inBytes, 0xFFFFFFFFu))
                return false;
            // One flag serves all boards of the handle, and the reply is the state before the
            // call: setting it twice on a new handle answers 0, then 1.
            const uint32_t previous = masked_;
            masked_ = code == PB_IOCTL_MASK_SET;
            return answer(out, outBytes, previous);
        }
        case PB_IOCTL_READ_SHARED:
        case PB_IOCTL_WRITE_SHARED: {
            if (!in || inBytes < sizeof(SharedTransfer))
                return false;
            const auto &t = *static_cast<const SharedTransfer *>(in);
            SimBoard *board = boardOf(&t.board, sizeof t.board, 0xFFFFFFFFu);
            // The end is computed in 64 bits: in 32 bits an offset of 0xFFFFFFFC with a count of 8
            // would wrap to 4 and pass.
            if (!board || !t.buffer ||
                uint64_t(t.byteOffset) + t.byteCount > uint64_t(board->sharedWords()) * 4)
                return false;
            char *shared = reinterpret_cast<char *>(board->shared()) + t.byteOffset;
            if (code == PB_IOCTL_WRITE_SHARED)
                std::memcpy(shared, t.buffer, t.byteCount);
            else
                std::memcpy(t.buffer, shared, t.byteCount);
            return answer(out, outBytes, t.byteCount);
        }
        default:
            return false;
        }
    }

    // The simulated DSP has no way to interrupt the host: a wait ends by its time or a cancel.
    bool startInterruptWait(uint32_t board, std::shared_ptr<Completion>) override {
        return board < setting_.boards;
    }
    void cancelRequest(const std::shared_ptr<Completion> &) override {}

    int openFile(const std::string &name) override {
        const std::string device = kDeviceName;
        if (name.size() <= device.size() || name.compare(0, device.size(), device) != 0)
            return -1;
        char *end = nullptr;
        const unsigned long index = std::strtoul(name.c_str() + device.size(), &end, 16);
        // The suffix is hexadecimal, so "a" means board 10. The index itself is the file number,
        // which leaves closeFile nothing to release.
        return *end == '\0' && index < setting_.boards ? int(index) : -1;
    }

    bool transferFile(int file, bool write, void *buffer, uint32_t bytes, uint64_t position,
                      std::shared_ptr<Completion> request) override {
        if (file < 0 || uint32_t(file) >= setting_.boards || !buffer)
            return false;
        SimBoard &board = *boards_[file];
        if (position + bytes > uint64_t(board.sharedWords()) * 4)
            return false;
        char *shared = reinterpret_cast<char *>(board.shared()) + position;
        if (write)
            std::memcpy(shared, buffer, bytes);
        else
            std::memcpy(buffer, shared, bytes);
        // The copy comes first, so whoever waits on the request finds the data in place; a refused
        // transfer returns false without completing it.
        request->complete();
        return true;
    }
    void closeFile(int) override {}

private:
    static bool answer(void *out, uint32_t outBytes, uint32_t value) {
        if (!out || outBytes < 4)
            return false;
        std::memcpy(out, &value, 4);
        return true;
    }
    SimBoard *boardOf(const void *in, uint32_t inBytes, uint32_t mask) {
        if (!in || inBytes < 4)
            return nullptr;
        uint32_t index;
        std::memcpy(&index, in, 4);
        index &= mask;
        return index < setting_.boards ? boards_[index].get() : nullptr;
    }

    Setting setting_;
    std::vector<std::unique_ptr<SimBoard>> &boards_;
    bool masked_ = false;
};

} // namespace

std::unique_ptr<BoardDriver> openBoardDriver(const char *deviceName) {
    Setting setting;
    if (!deviceName || std::strcmp(deviceName, kDeviceName) != 0 || !readSetting(setting))
        return nullptr;
    return std::make_unique<SimDriver>(setting);
}

} // namespace pb8810

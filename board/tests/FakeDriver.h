// A scripted kernel driver for the library's tests: it answers the control codes from its
// settings, fails the calls a test names, and plays a board whose loader records every copy
// command. A call the library should not make fails the test.
#pragma once

#include "outside/pb8810pci/BoardDriver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <set>
#include <vector>

// Keeps the fake's state in public fields, so that a test sets the answers beforehand and inspects
// the effects afterwards. FakeDriver hands out its FakeBoard and its shared words as the two
// mapped windows, and the board's copy command reads from those same words. Interrupt waits are
// merely stored and left for the test to complete, while file transfers complete at once without
// moving data. The library owns a FakeDriverProxy, which refers to the test's fake and must not
// outlive it.
struct FakeBoard : pb8810::ControlWindow {
    uint32_t words[16] = {};
    bool loaderAnswers = true;
    struct Copy {
        uint32_t destination;
        std::vector<uint32_t> words;
    };
    std::vector<Copy> copies;
    std::vector<uint32_t> *shared = nullptr;

    // Offsets are in bytes and registers are 4 bytes wide; beyond the 16 registers reads give 0
    // and writes are dropped.
    uint32_t read(uint32_t offset) override { return offset < 64 ? words[offset / 4] : 0; }
    void write(uint32_t offset, uint32_t value) override {
        if (offset >= 64)
            return;
        if (offset == pb8810::PB_CTL_STATUS) {
            // Writing a 1 to a status bit clears it: status 3 written with 1 leaves 2.
            words[offset / 4] &= ~value;
            return;
        }
        words[offset / 4] = value;
        // Words 12, 13 and 14 must already hold the source, destination and count when the command
        // arrives. With loaderAnswers false the command stays in its register and the ready bit is
        // not raised.
        if (offset == pb8810::PB_CTL_COMMAND && loaderAnswers) {
            // Wraps to a huge value for a source below 0x10000000, which the condition below rules
            // out before the offset is used.
            const uint64_t from = uint64_t(words[12]) - 0x10000000u;
            if (value == pb8810::PB_CMD_COPY && shared && words[12] >= 0x10000000u &&
                from + words[14] <= shared->size()) {
                copies.push_back(
                    {words[13], std::vector<uint32_t>(shared->begin() + from,
                                                      shared->begin() + from + words[14])});
            }
            // The command is acknowledged even when its range was refused; it just leaves no entry
            // in copies.
            words[offset / 4] = 0;
            words[pb8810::PB_CTL_STATUS / 4] |= pb8810::PB_ST_READY;
        }
    }
};

class FakeDriver : public pb8810::BoardDriver {
public:
    uint32_t version = 0x100;
    uint32_t boards = 1;
    // With 1 the board opens but refuses shared memory users; with 0 it does not open.
    uint16_t windows = 2;
    std::set<uint32_t> failing; // control codes that fail
    FakeBoard board;
    // Resize it before a board is opened, since the mapping hands out its data pointer and size.
    std::vector<uint32_t> shared = std::vector<uint32_t>(0x1000);
    std::vector<uint32_t> calls; // control codes in the order called
    uint64_t filePosition = 0;
    uint32_t fileBytes = 0;
    std::shared_ptr<pb8810::Completion> wait;
    std::atomic<bool> waiting{false};

    FakeDriver() {
        board.words[pb8810::PB_CTL_STATUS / 4] = pb8810::PB_ST_READY;
        board.shared = &shared;
    }

    bool control(uint32_t code, const void *in, uint32_t, void *out, uint32_t) override {
        using namespace pb8810;
        // Recorded before the failure check, so calls made to fail are counted too.
        calls.push_back(code);
        if (failing.count(code))
            return false;
        switch (code) {
        case PB_IOCTL_VERSION:
            *static_cast<uint32_t *>(out) = version;
            return true;
        case PB_IOCTL_BOARD_COUNT:
            *static_cast<uint32_t *>(out) = boards;
            return true;
        case PB_IOCTL_MAP_WINDOWS:
            *static_cast<WindowMap *>(out) =
                WindowMap{windows, &board, shared.data(), 64, uint32_t(shared.size() * 4)};
            return true;
        case PB_IOCTL_UNMAP_WINDOWS:
            return true;
        case PB_IOCTL_MASK_SET:
        case PB_IOCTL_MASK_CLEAR:
            *static_cast<uint32_t *>(out) = 0x5A;
            return true;
        case PB_IOCTL_READ_SHARED:
        case PB_IOCTL_WRITE_SHARED: {
            // No bounds are checked here: the library must refuse ranges beyond the window before
            // calling.
            const auto &t = *static_cast<const SharedTransfer *>(in);
            char *at = reinterpret_cast<char *>(shared.data()) + t.byteOffset;
            if (code == PB_IOCTL_READ_SHARED)
                std::memcpy(t.buffer, at, t.byteCount);
            else
                std::memcpy(at, t.buffer, t.byteCount);
            return true;
        }
        }
        ADD_FAILURE() << "unexpected control code " << std::hex << code;
        return false;
    }
    bool startInterruptWait(uint32_t, std::shared_ptr<pb8810::Completion> request) override {
        wait = request;
        // Set after the request is stored, so a test thread that sees true can use wait.
        waiting = true;
        return true;
    }
    void cancelRequest(const std::shared_ptr<pb8810::Completion> &) override {}
    // Knows board 0 alone, so opening board 1 in mode 3 fails.
    int openFile(const std::string &name) override { return name == "\\\\.\\pb8810pci0" ? 7 : -1; }
    bool transferFile(int file, bool, void *, uint32_t bytes, uint64_t position,
                      std::shared_ptr<pb8810::Completion> request) override {
        EXPECT_EQ(file, 7);
        filePosition = position;
        fileBytes = bytes;
        // Completed before returning; a test can check the position and length but not the data.
        request->complete();
        return true;
    }
    void closeFile(int) override {}
};

// Hands the library a driver that forwards to a test's fake, so that the fake outlives the
// library's closing and reopening of the driver.
struct FakeDriverProxy : pb8810::BoardDriver {
    explicit FakeDriverProxy(FakeDriver &fake) : f(fake) {}
    bool control(uint32_t c, const void *in, uint32_t ib, void *out, uint32_t ob) override {
        return f.control(c, in, ib, out, ob);
    }
    bool startInterruptWait(uint32_t b, std::shared_ptr<pb8810::Completion> r) override {
        return f.startInterruptWait(b, r);
    }
    void cancelRequest(const std::shared_ptr<pb8810::Completion> &r) override {
        f.cancelRequest(r);
    }
    int openFile(const std::string &n) override { return f.openFile(n); }
    bool transferFile(int file, bool w, void *b, uint32_t n, uint64_t p,
                      std::shared_ptr<pb8810::Completion> r) override {
        return f.transferFile(file, w, b, n, p, r);
    }
    void closeFile(int file) override { f.closeFile(file); }
    FakeDriver &f;
};

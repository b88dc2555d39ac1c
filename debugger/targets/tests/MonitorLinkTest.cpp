// The monitor link's waits over the scripted driver, whose board has no monitor: the time-outs
// of a send and a timed receive, the deadline that bounds an untimed receive, a monitor that
// never comes up or cannot be loaded, and attaching where no monitor answers.
#include "debugger/targets/MonitorLink.h"
#include "debugger/targets/tests/FakeBoard.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace {

using SilentBoard = OverFakeDriver;

// Milliseconds that `f` takes.
int64_t elapsed(const std::function<void()> &f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 start)
        .count();
}

TEST_F(SilentBoard, TimeOutsAndTheArmedDeadline) {
    LIB_BOARD *board = LIB_OpenBoard(0, true);
    {
        LIB_ACCESS_BOARD_KV4 access(board);
        DBG_UI_PB8810_CONNECTION link(&access, "pb8810_mon.abs");
        uint32_t request[kMessageWords] = {15}, reply[kMessageWords] = {};
        // Nothing sets the handshake bit: each wait ends at the link's time-out of 1000 ms.
        int64_t ms = elapsed([&] { EXPECT_THROW(link.send(request), BRD_ERROR_TIMEOUT); });
        EXPECT_GE(ms, 1000);
        EXPECT_LT(ms, 10000);
        EXPECT_EQ(fake->shared[0x100], 15u); // the request was written before the wait
        ms = elapsed([&] { EXPECT_EQ(link.receive(1, reply), 0); });
        EXPECT_GE(ms, 1000);
        EXPECT_THROW(link.transact(request, reply), BRD_ERROR_TIMEOUT);
        // An untimed receive waits until an armed deadline passes, then reports nothing.
        link.setTimeout(300);
        ms = elapsed([&] { EXPECT_EQ(link.receivePending(reply), 0); });
        EXPECT_GE(ms, 300);
        EXPECT_LT(ms, 5000);
        // The image reaches the board, but the monitor never reports that it is ready.
        ms = elapsed([&] { EXPECT_THROW(link.connect(1, 0), BRD_ERROR_TIMEOUT); });
        EXPECT_GE(ms, 1000);
        EXPECT_FALSE(fake->board.copies.empty());
        DBG_UI_PB8810_CONNECTION missing(&access, "pb8810_absent.abs");
        EXPECT_THROW(missing.connect(1, 0), DEBUG_ERROR_RESIDENT_FILE);
        // Attaching without loading: no monitor is present, and nothing runs to be stopped.
        fake->board.words[pb8810::PB_CTL_MAILBOX0 / 4] = 0;
        EXPECT_EQ(link.connect(0, 0), 1);
        EXPECT_THROW(link.connect(0, 1), BRD_ERROR_NOT_RUNNED);
        EXPECT_GT(link.linkReads, 0u);
        EXPECT_EQ(link.protocolSent, 2 * kMessageWords); // the send and the transact
    }
    LIB_CloseBoard(board);
}

} // namespace

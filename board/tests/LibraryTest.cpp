// The PL_ functions over a scripted driver: handle and argument checks, every failure of the
// driver turned into its result, the three transfer modes and the interrupt wait.
#include "board/BoardDevice.h"
#include "board/tests/FakeDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

namespace {

// Runs the PL_ functions against a FakeDriver installed through PX_SetDriverOpener. The opener
// looks at absent and fake whenever the library opens its driver, so a test can take the driver
// away or swap it midway; a driver already open is unaffected until it is closed. Tests working on
// one board bracket their steps with open() and close(). They check the results as well as the
// fake's registers, shared words and recorded calls.
class Library : public ::testing::Test {
protected:
    void SetUp() override {
        // The lambda captures the fixture, so TearDown has to uninstall it before the fixture is
        // destroyed.
        PX_SetDriverOpener([this](const char *) -> std::unique_ptr<pb8810::BoardDriver> {
            if (absent)
                return nullptr;
            return std::make_unique<FakeDriverProxy>(*fake);
        });
        // The timeout belongs to no handle and would carry over from an earlier test.
        PL_SetTimeout(0);
    }
    void TearDown() override { PX_SetDriverOpener(nullptr); }

    // Opens board 0 with one access handle.
    void open() {
        // A failed ASSERT leaves open() but not the test that called it.
        ASSERT_EQ(PL_GetBoardDesc(0, &desc), PL_OK);
        ASSERT_EQ(PL_GetAccess(desc, 0, &access), PL_OK);
    }
    void close() {
        // The access handle goes first, because the descriptor refuses to close while one is
        // counted.
        EXPECT_EQ(PL_CloseAccess(access), PL_OK);
        EXPECT_EQ(PL_CloseBoardDesc(desc), PL_OK);
    }

    std::unique_ptr<FakeDriver> fake = std::make_unique<FakeDriver>();
    bool absent = false;
    PL_BoardDesc *desc = nullptr;
    PL_Access *access = nullptr;
};

TEST_F(Library, OpeningFailuresGiveOne) {
    struct Case {
        const char *what;
        // A plain function pointer cannot capture, so the fixture's absent flag is passed in by
        // reference.
        void (*setup)(FakeDriver &, bool &);
        int32_t board;
    } cases[] = {
        {"no driver", [](FakeDriver &, bool &a) { a = true; }, 0},
        {"version 0", [](FakeDriver &f, bool &) { f.version = 0; }, 0},
        {"version call fails",
         [](FakeDriver &f, bool &) { f.failing.insert(pb8810::PB_IOCTL_VERSION); }, 0},
        {"count call fails",
         [](FakeDriver &f, bool &) { f.failing.insert(pb8810::PB_IOCTL_BOARD_COUNT); }, 0},
        {"index equal to the count", [](FakeDriver &f, bool &) { f.boards = 2; }, 2},
        {"negative index", [](FakeDriver &, bool &) {}, -1},
        {"map fails", [](FakeDriver &f, bool &) { f.failing.insert(pb8810::PB_IOCTL_MAP_WINDOWS); },
         0},
        {"no windows", [](FakeDriver &f, bool &) { f.windows = 0; }, 0},
        {"mode 3 without its device file", [](FakeDriver &f, bool &) { f.version = 0x3A0; }, 1},
    };
    for (const Case &c : cases) {
        // Must precede the new fake: a driver still held by the library would be a proxy referring
        // to the old one.
        PX_CloseDriver();
        fake = std::make_unique<FakeDriver>();
        // Board 1 needs a count of 2; otherwise the index check would fail the case before the
        // device file is tried.
        fake->boards = c.board == 1 ? 2 : fake->boards;
        absent = false;
        c.setup(*fake, absent);
        PL_BoardDesc *d = nullptr;
        EXPECT_EQ(PL_GetBoardDesc(c.board, &d), PL_FAILED) << c.what;
        EXPECT_EQ(d, nullptr) << c.what;
    }
}

TEST_F(Library, BoardCountFailureStoresNothing) {
    // A marker value that shows whether a failed call stores anything.
    uint32_t count = 77;
    fake->failing.insert(pb8810::PB_IOCTL_BOARD_COUNT);
    EXPECT_EQ(PL_GetBoardCount(&count), PL_FAILED);
    EXPECT_EQ(count, 77u);
    absent = true;
    // Drops any open driver, so that the next call has to go through the opener and finds nothing.
    PX_CloseDriver();
    EXPECT_EQ(PL_GetBoardCount(&count), PL_FAILED);
    absent = false;
    fake->failing.clear();
    fake->boards = 3;
    EXPECT_EQ(PL_GetBoardCount(&count), PL_OK);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(PL_GetBoardCount(nullptr), PL_OK);
}

// The driver is held while a board is open, and only then: after a count, a failed open or an
// open and close through a null pointer a driver that went away is not reached, and one board's
// release leaves the driver to the other board.
TEST_F(Library, TheDriverIsHeldOnlyWhileABoardIsOpen) {
    fake->boards = 2;
    uint32_t count = 0, previous = 0;
    PL_BoardDesc *first = nullptr, *second = nullptr;
    // A successful count, a failed open and an open through a null pointer each have to leave no
    // driver held; otherwise the count with absent set would still succeed.
    EXPECT_EQ(PL_GetBoardCount(&count), PL_OK);
    EXPECT_EQ(PL_GetBoardDesc(5, &first), PL_FAILED);
    EXPECT_EQ(PL_GetBoardDesc(0, nullptr), PL_OK);
    absent = true;
    EXPECT_EQ(PL_GetBoardCount(&count), PL_FAILED);
    absent = false;
    ASSERT_EQ(PL_GetBoardDesc(0, &first), PL_OK);
    ASSERT_EQ(PL_GetBoardDesc(1, &second), PL_OK);
    EXPECT_EQ(PL_CloseBoardDesc(first), PL_OK);
    // The second board must keep the open driver. Had closing the first dropped it, the mask call
    // would go to the opener and fail.
    absent = true;
    EXPECT_EQ(PL_MaskInterrupt(second, 0, &previous), PL_OK);
    EXPECT_EQ(previous, 0x5Au);
    EXPECT_EQ(PL_CloseBoardDesc(second), PL_OK);
    // With the last board closed the driver is gone, and the opener now gives none.
    EXPECT_EQ(PL_GetBoardCount(&count), PL_FAILED);
}

TEST_F(Library, HandlesAndArguments) {
    open();
    uint32_t v = 0;
    EXPECT_EQ(PL_CloseBoardDesc(desc), PL_FAILED); // an access handle is still open
    // Processor 1 is refused even without a place for the handle, so the number is checked before
    // the null pointer.
    EXPECT_EQ(PL_GetAccess(desc, 1, nullptr), PL_FAILED);
    EXPECT_EQ(PL_GetMailBox(access, 3, &v), PL_FAILED);
    EXPECT_EQ(PL_GetMailBox(access, 0, nullptr), PL_FAILED);
    EXPECT_EQ(PL_SetMailBox(access, 3, 1), PL_FAILED);
    EXPECT_EQ(PL_GetRUK(access, 8, &v), PL_FAILED);
    EXPECT_EQ(PL_GetRUK(access, 15, &v), PL_FAILED);
    EXPECT_EQ(PL_SetRUK(access, 8, 1), PL_FAILED);
    EXPECT_EQ(PL_GetProcMask(desc, &v), PL_FAILED);
    EXPECT_EQ(PL_SetProcMask(desc, &v), PL_FAILED);
    EXPECT_EQ(PL_LoadInitCode(desc), PL_OK);
    EXPECT_EQ(PL_GetVersion(nullptr), PL_OK);
    EXPECT_EQ(PL_GetVersion(&v), PL_OK);
    EXPECT_EQ(v, 1u);

    // A descriptor where an access handle belongs, and a handle of the wrong tag.
    PL_Access wrong;
    wrong.tag = kBoardTag;
    // The board pointer is valid, so the tag alone can be the reason for refusal.
    wrong.board = desc;
    auto *asAccess = reinterpret_cast<PL_Access *>(desc);
    for (PL_Access *bad : {static_cast<PL_Access *>(nullptr), &wrong, asAccess}) {
        EXPECT_EQ(PL_ReadRegLink(bad, &v), PL_FAILED);
        EXPECT_EQ(PL_WriteRegLink(bad, 1), PL_FAILED);
        EXPECT_EQ(PL_GetStatus(bad, &v), PL_FAILED);
        EXPECT_EQ(PL_Interrupt(bad), PL_FAILED);
    }
    EXPECT_EQ(PL_ResetBoard(reinterpret_cast<PL_BoardDesc *>(access)), PL_FAILED);

    // Registers and mailboxes reach the control words the tables name.
    EXPECT_EQ(PL_SetMailBox(access, 2, 0x1234), PL_OK);
    // Mailbox 2 is at byte 48 + 4 * 2 = 56, which is word 14.
    EXPECT_EQ(fake->board.words[56 / 4], 0x1234u);
    // Index 14 reaches the same register as mailbox 2, which is why the value is read back from
    // there.
    EXPECT_EQ(PL_SetRUK(access, 14, 0x99), PL_OK);
    EXPECT_EQ(PL_GetMailBox(access, 2, &v), PL_OK);
    EXPECT_EQ(v, 0x99u);
    EXPECT_EQ(PL_WriteRegLink(access, 8), PL_OK);
    EXPECT_EQ(fake->board.words[52 / 4], 8u);
    // Set by hand, because the link reads mailbox 0 while its write above went to mailbox 1.
    fake->board.words[48 / 4] = 0x44;
    EXPECT_EQ(PL_ReadRegLink(access, &v), PL_OK);
    EXPECT_EQ(v, 0x44u);
    EXPECT_EQ(PL_RedLightOn(desc), PL_OK);
    EXPECT_EQ(fake->board.words[2], 0x8000u);
    EXPECT_EQ(PL_RedLightOff(desc), PL_OK);
    EXPECT_EQ(fake->board.words[2], 0u);
    EXPECT_EQ(PL_ResetBoard(desc), PL_OK);
    // The AND proves bit 31 set in both reset registers at once.
    EXPECT_EQ(fake->board.words[0] & fake->board.words[3], 0x80000000u);
    close();
}

TEST_F(Library, SharedMemoryRanges) {
    // Comes before open(), because the mapping takes the vector's address and size at that moment.
    fake->shared.assign(0x1000000, 0); // the whole of shared memory
    open();
    uint32_t words[2] = {1, 2};
    // The last word is 0x10FFFFFF, so one word fits there and two do not. A count of 0 is
    // accepted, and the last case would wrap in 32 bits.
    struct Case {
        uint32_t address, count;
        int result;
    } cases[] = {
        {0x10FFFFFF, 2, PL_FAILED},          {0x10FFFFFF, 1, PL_OK},
        {0x0FFFFFFF, 1, PL_FAILED},          {0x10000000, 0, PL_OK},
        {0x10000001, 0xFFFFFFFF, PL_FAILED},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(PL_WriteMemBlock(access, words, c.address, c.count), c.result) << c.address;
        EXPECT_EQ(PL_ReadMemBlock(access, words, c.address, c.count), c.result) << c.address;
    }
    EXPECT_EQ(PL_WriteMemBlock(access, nullptr, 0x10000000, 1), PL_FAILED);
    close();
}

TEST_F(Library, TransferModes) {
    // The driver version picks the transfer mode: 0x100 copies through the mapped window, 0x250
    // uses control codes and 0x3A0 the device file.
    for (uint32_t version : {0x100u, 0x250u, 0x3A0u}) {
        PX_CloseDriver();
        fake = std::make_unique<FakeDriver>();
        fake->version = version;
        open();
        const uint32_t out[4] = {5, 6, 7, 8};
        uint32_t in[4] = {};
        EXPECT_EQ(PL_WriteMemBlock(access, out, 0x10000010, 4), PL_OK);
        EXPECT_EQ(PL_ReadMemBlock(access, in, 0x10000010, 4), PL_OK);
        if (version == 0x3A0) {
            // The fake file moves no data, so the request is checked instead: word offset 0x10 is
            // byte 64, and 4 words are 16 bytes.
            EXPECT_EQ(fake->filePosition, 64u);
            EXPECT_EQ(fake->fileBytes, 16u);
        } else {
            EXPECT_EQ(in[3], 8u) << version;
            // Word offset 0x10 plus index 3 is 0x13, which holds the last value written.
            EXPECT_EQ(fake->shared[0x13], 8u) << version;
        }
        const bool direct = version == 0x100;
        EXPECT_EQ(std::count(fake->calls.begin(), fake->calls.end(),
                             uint32_t(pb8810::PB_IOCTL_WRITE_SHARED)),
                  version == 0x250 ? 1 : 0);
        // Beyond the mapped window every mode refuses; a failing driver call is a failure.
        EXPECT_EQ(PL_ReadMemBlock(access, in, 0x10000FFE, 4), PL_FAILED) << version;
        // Version 0x250 alone reads through this control code, so the other two modes still
        // succeed.
        fake->failing.insert(pb8810::PB_IOCTL_READ_SHARED);
        EXPECT_EQ(PL_ReadMemBlock(access, in, 0x10000010, 4), version == 0x250 ? 1 : 0);
        (void)direct;
        close();
    }
}

TEST_F(Library, SingleWindowBoardRefusesSharedMemoryUsers) {
    // One window gives registers without shared memory: opening succeeds, and the calls that need
    // the memory fail.
    fake->windows = 1;
    open();
    uint32_t v = 0;
    EXPECT_EQ(PL_Sync(access, 1, &v), PL_FAILED);
    EXPECT_EQ(PL_LoadProgramFile(access, "any.abs"), PL_FILE); // the file fails first
    EXPECT_EQ(PL_ReadMemBlock(access, &v, 0x10000000, 1), PL_FAILED);
    close();
}

TEST_F(Library, MaskAndInterruptWait) {
    open();
    uint32_t v = 0;
    EXPECT_EQ(PL_MaskInterrupt(desc, 0, nullptr), PL_FAILED);
    EXPECT_EQ(PL_MaskInterrupt(desc, 0, &v), PL_OK);
    EXPECT_EQ(v, 0x5Au);
    // Cleared so that the next check can show that setting the mask stores nothing, although the
    // fake answers 0x5A.
    v = 0;
    EXPECT_EQ(PL_MaskInterrupt(desc, 1, &v), PL_OK);
    EXPECT_EQ(v, 0u);
    fake->failing.insert(pb8810::PB_IOCTL_MASK_CLEAR);
    EXPECT_EQ(PL_MaskInterrupt(desc, 0, &v), PL_FAILED);

    // A non-zero start shows that a timed-out wait overwrites the value with 0.
    v = 9;
    EXPECT_EQ(PL_WaitInterrupt(desc, 0, &v), PL_TIMEOUT);
    EXPECT_EQ(v, 0u);
    EXPECT_EQ(PL_WaitInterrupt(desc, 0, nullptr), PL_FAILED);
    std::atomic<bool> returned{false};
    // Cancels repeatedly, since a single cancel could come before the wait has begun; it stops
    // once the wait has returned.
    std::thread canceller([&] {
        while (!returned) {
            PL_CancelWaitInterrupt(desc);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    v = 9;
    // A cancelled wait answers PL_OK with value 0, so it differs from a timeout by its result. The
    // 10 seconds are merely an upper bound.
    EXPECT_EQ(PL_WaitInterrupt(desc, 10000, &v), PL_OK);
    returned = true;
    EXPECT_EQ(v, 0u);
    canceller.join();

    const uint32_t answer[3] = {0xABCD, 0, 0};
    // The earlier waits left this true; without the reset the thread could complete an old request
    // instead of the new one.
    fake->waiting = false;
    std::thread interrupter([&] {
        while (!fake->waiting)
            std::this_thread::yield();
        fake->wait->complete(answer);
    });
    EXPECT_EQ(PL_WaitInterrupt(desc, 10000, &v), PL_OK);
    // The first word of the three-word answer is what the caller receives.
    EXPECT_EQ(v, 0xABCDu);
    interrupter.join();
    close();
}

} // namespace

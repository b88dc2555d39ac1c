// The run-time binding of the board library: the interface levels against the kit's library and
// an older one, and each failing PL_ call turned into its LIB_ERROR, through the kit's library
// over the scripted driver.
#include "debugger/targets/tests/FakeBoard.h"
#include "emulator/tests/ProgramFile.h"
#include "testing/Scratch.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <functional>
#include <string>

namespace {

using Binding = OverFakeDriver;

// The what() text of the LIB_ERROR that `f` throws; "" when it throws none.
std::string failure(const std::function<void()> &f) {
    try {
        f();
    } catch (const LIB_ERROR &error) {
        return error.what();
    }
    return "";
}

constexpr const char *kLibraryError = "common error in library DLL";

TEST_F(Binding, InterfaceLevels) {
    const char *const kit = "libpb8810load.so";
    struct Case {
        const char *library;
        int level;
        bool binds;
    } cases[] = {
        {kit, 0, false}, // the kit's library has no PL_LoadInitCode_Single
        {kit, 1, true},
        {kit, 2, true},
        {KV_OLD_PL_LIBRARY, 0, true},
        {KV_OLD_PL_LIBRARY, 1, false}, // no PL_ReadRegLink
        {KV_OLD_PL_LIBRARY, 2, false},
        {"libpb8810load_absent.so", 1, false},
    };
    for (const Case &c : cases) {
        LIB_ReleaseBinding();
        LIB_SetLibraryName(c.library);
        LIB_SetLevel(c.level);
        EXPECT_EQ(failure([] { LIB_EnsureBinding(); }), c.binds ? "" : "error loading library DLL")
            << c.library << " at level " << c.level;
        if (!c.binds)
            continue;
        LIB_BINDING &b = LIB_EnsureBinding();
        EXPECT_TRUE(b.bound);
        EXPECT_EQ(b.PL_LoadInitCode_Single != nullptr, c.level == 0) << c.library;
        EXPECT_EQ(b.PL_ReadRegLink != nullptr, c.level >= 1) << c.library;
        EXPECT_EQ(b.PL_GetProcMask != nullptr, c.level == 2) << c.library;
        // The level counts when the binding is made, not afterwards.
        LIB_SetLevel(2 - c.level);
        EXPECT_EQ(LIB_GetLevel(), c.level);
    }
}

TEST_F(Binding, OlderLibrary) {
    LIB_SetLibraryName(KV_OLD_PL_LIBRARY);
    LIB_SetLevel(0);
    LIB_BOARD *board = LIB_OpenBoard(0, true);
    {
        LIB_ACCESS_BOARD_KV4 access(board);
        EXPECT_EQ(failure([&] { access.readLink(); }), "can't find function in DLL");
        EXPECT_EQ(failure([&] { access.writeLink(8); }), "can't find function in DLL");
    }
    auto *initCode = static_cast<int *>(dlsym(LIB_EnsureBinding().module, "OldPL_initCodeResult"));
    ASSERT_NE(initCode, nullptr);
    const std::pair<int, const char *> results[] = {
        {3, "can't find init code file"}, {1, kLibraryError}, {2, kLibraryError}, {0, ""}};
    for (auto [result, why] : results) {
        *initCode = result;
        EXPECT_EQ(failure([&] { LIB_ResetBoard(*board); }), why) << result;
    }
    LIB_CloseBoard(board);
}

TEST_F(Binding, LibraryErrors) {
    // The library the binding opened is this program's, whose driver is the scripted one.
    ASSERT_EQ(dlsym(LIB_EnsureBinding().module, "PL_GetBoardCount"),
              reinterpret_cast<void *>(&PL_GetBoardCount));
    EXPECT_EQ(LIB_ProbeDriver(), 1);
    absent = true;
    PX_CloseDriver();
    EXPECT_EQ(LIB_ProbeDriver(), 0);

    // Opening a board of a machine with one.
    struct Open {
        const char *what;
        std::function<void(FakeDriver &, bool &)> setup;
        int32_t number;
        const char *why;
    } opens[] = {
        {"no driver", [](FakeDriver &, bool &absent) { absent = true; }, 0, kLibraryError},
        {"count refused",
         [](FakeDriver &f, bool &) { f.failing.insert(pb8810::PB_IOCTL_BOARD_COUNT); }, 0,
         kLibraryError},
        // The number equal to the count passes the count check; the library refuses the board.
        {"number equal to the count", nullptr, 1, kLibraryError},
        {"number beyond the count", nullptr, 2, "invalid board number"},
        {"negative number", nullptr, -1, kLibraryError},
        {"windows not mapped",
         [](FakeDriver &f, bool &) { f.failing.insert(pb8810::PB_IOCTL_MAP_WINDOWS); }, 0,
         kLibraryError},
    };
    for (const Open &o : opens) {
        renew();
        if (o.setup)
            o.setup(*fake, absent);
        EXPECT_EQ(failure([&] { LIB_CloseBoard(LIB_OpenBoard(o.number, true)); }), o.why) << o.what;
    }

    renew();
    LIB_BOARD *board = LIB_OpenBoard(0, true);
    EXPECT_EQ(failure([] { LIB_ACCESS_BOARD none(nullptr); }), "null function parameter");
    LIB_BOARD unopened{0, nullptr};
    EXPECT_EQ(failure([&] { LIB_ACCESS_BOARD access(&unopened); }),
              "processor not exist in the current configuration");
    kvtest::ScratchDir dir{"libbinding"};
    ProgramSpec outside = returning(0, 0x1000);
    outside.machine = EM_KV_GEN2;
    outside.segments.push_back({0x50000000, {1, 2}});
    writeProgram(dir / "outside.abs", outside);
    {
        LIB_ACCESS_BOARD_KV4 access(board);
        uint32_t words[2] = {};
        struct Call {
            const char *what;
            std::function<void()> call;
            const char *why;
        } calls[] = {
            {"missing program file", [&] { access.loadProgramFile((dir / "missing.abs").c_str()); },
             "error loading file"},
            {"segment outside the ranges",
             [&] { access.loadProgramFile((dir / "outside.abs").c_str()); }, kLibraryError},
            {"read below shared memory", [&] { access.readBlock(words, 0x0FFFFFFF, 2); },
             "error in memory access"},
            {"write past shared memory", [&] { access.writeBlock(words, 0x10FFFFFF, 2); },
             "error in memory access"},
            {"board closed under an open access", [&] { LIB_CloseBoard(board); }, kLibraryError},
            {"sync after the program finished",
             [&] {
                 fake->board.words[pb8810::PB_CTL_STATUS / 4] |= pb8810::PB_ST_FINISHED;
                 access.sync(1);
             },
             "can't sync. program already stopped"},
        };
        for (const Call &c : calls)
            EXPECT_EQ(failure(c.call), c.why) << c.what;
        EXPECT_EQ(access.syncReset(), 1);
        // The link words are mailboxes 0 (read) and 1 (written).
        fake->board.words[pb8810::PB_CTL_MAILBOX0 / 4] = 0x1234;
        EXPECT_EQ(access.readLink(), 0x1234u);
        access.writeLink(8);
        EXPECT_EQ(fake->board.words[pb8810::PB_CTL_MAILBOX1 / 4], 8u);
    }
    LIB_CloseBoard(board); // the refused close kept the board; with its access closed it goes
}

} // namespace

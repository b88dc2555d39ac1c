// Library loading with load counts and file names, and the events and threads.
#include "outside/win32/Library.h"
#include "outside/win32/Sync.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>

using namespace w32;

namespace {

using Answer = int (*)();

TEST(Library, LoadCountsEntryPointsAndFileName) {
    HMODULE first = LoadLibrary(KV_PROBE_LIBRARY);
    ASSERT_NE(first, nullptr) << LastLoadError();
    HMODULE second = LoadLibrary(KV_PROBE_LIBRARY);
    EXPECT_EQ(first, second);
    EXPECT_EQ(ModuleLoadCount(first), 2);
    EXPECT_EQ(GetModuleFileName(first), std::filesystem::absolute(KV_PROBE_LIBRARY).string());
    auto answer = reinterpret_cast<Answer>(GetProcAddress(first, "probeAnswer"));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    EXPECT_EQ(ModuleFileNameOf(reinterpret_cast<const void *>(answer)), GetModuleFileName(first));
    EXPECT_EQ(GetProcAddress(first, "DllGetTargetLibrary"), nullptr);
    EXPECT_TRUE(FreeLibrary(first));
    EXPECT_EQ(ModuleLoadCount(first), 1);
    EXPECT_TRUE(FreeLibrary(first));
    EXPECT_EQ(ModuleLoadCount(first), 0);
    EXPECT_FALSE(FreeLibrary(first));
    EXPECT_EQ(GetModuleFileName(first), "");
}

TEST(Library, AMissingLibraryIsNoHandle) {
    EXPECT_EQ(LoadLibrary("/nonexistent/libnothing.so"), nullptr);
    EXPECT_NE(LastLoadError().find("libnothing.so"), std::string::npos);
    EXPECT_EQ(LoadLibrary(""), nullptr);
}

TEST(Sync, EventsAndThreads) {
    Event automatic(false, true);
    EXPECT_TRUE(automatic.wait(0));
    EXPECT_FALSE(automatic.wait(10)); // it reset itself
    Event manual(true, false);
    std::atomic<int> steps{0};
    {
        Thread worker([&] {
            manual.wait(kInfinite);
            ++steps;
        });
        EXPECT_FALSE(worker.wait(20));
        manual.set();
        EXPECT_TRUE(worker.wait(kInfinite));
    }
    EXPECT_EQ(steps, 1);
    EXPECT_TRUE(manual.wait(0)); // stays set
    manual.reset();
    EXPECT_FALSE(manual.wait(0));
}

} // namespace

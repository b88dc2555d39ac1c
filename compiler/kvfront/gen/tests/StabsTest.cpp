// The stabs header's directory record when the working directory is longer than the 260
// characters of the platform's customary path buffer: the whole path is written.

#include "compiler/kvfront/gen/Stabs.h"
#include "compiler/kvfront/driver/IcWriter.h"
#include "compiler/kvfront/driver/MemPools.h"
#include "testing/Scratch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace kvfront {
namespace {

TEST(StabHeader, ALongWorkingDirectoryIsWrittenWhole) {
    kvtest::ScratchDir scratch("kvfront-stabs");
    std::filesystem::path deep = scratch.path();
    for (int i = 0; i < 8; ++i)
        deep /= std::string(40, static_cast<char>('a' + i));
    std::filesystem::create_directories(deep);
    ASSERT_GT(deep.string().size(), 300u);
    std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(deep);
    ResetWriter();
    ResetStabs();
    WriteStabHeader("in.i");
    char *text = FlushLines();
    std::filesystem::current_path(before);
    ASSERT_NE(text, nullptr);
    std::string records = text;
    FreeString(text);
    std::string expected = "&37;in.i\n&56;\"" + deep.string() +
                           "\",100,0,0,0\n&68;\".stab.index\",\"" + deep.string() +
                           "\",100,0,0,0\n&56;\"in.i\",100,0,2,0\n";
    EXPECT_EQ(records.substr(0, expected.size()), expected);
}

} // namespace
} // namespace kvfront

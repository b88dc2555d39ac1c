// The installed C header of pb8810load: a C program (C99) and the same program as C++, compiled
// against the kit's host include directory only, linked with the kit's libpb8810load.so and run
// on the simulated board. The host include directory comes first (-I): it holds none of the
// chip's C headers (those live in the kit's include/), so the host's stdio.h and stdint.h are
// the ones the program gets.
#include "board/tests/Scratch.h"
#include "emulator/tests/ProgramFile.h"

#include <gtest/gtest.h>

namespace {

TEST(CHeader, UsableFromCAndCxx) {
    Scratch scratch;
    ProgramSpec spec = returning(55, 0x1000);
    spec.machine = EM_KV_GEN2;
    writeProgram(scratch.path("p.abs"), spec);
    const std::string kit = std::getenv("KORVANE");
    const std::string link = " -I'" + kit + "/host/include' '" + KV_PL_PROGRAM + "' -L'" + kit +
                             "/lib' -lpb8810load -Wl,-rpath,'" + kit + "/lib' " + KV_PL_LINK_FLAGS;
    struct Language {
        const char *name;
        std::string compiler;
        const char *program;
    } languages[] = {
        {"C99", std::string(KV_PL_CC) + " -std=c99", "uses_c"},
        {"C++", std::string(KV_PL_CXX) + " -x c++ -std=c++20", "uses_cxx"},
    };
    for (const Language &language : languages) {
        const Outcome built =
            runIn(scratch.dir, language.compiler + " -pedantic-errors -Wall -Wextra -Werror" +
                                   link + " -o " + language.program + " 2>&1");
        ASSERT_EQ(built.exit, 0) << language.name << ":\n" << built.out;
        const Outcome o =
            runIn(scratch.dir, std::string("PB8810SIM=1 ./") + language.program + " p.abs");
        EXPECT_EQ(o.exit, 0) << language.name;
        EXPECT_EQ(o.out, "boards 1\nload 0\nfinished 1\nmailbox 0 55\nread 0 1\nclose 1 0 0\n")
            << language.name;
    }
}

} // namespace

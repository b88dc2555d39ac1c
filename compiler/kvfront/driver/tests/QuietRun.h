// A whole kvfront run inside a test: the words are its command line, what it prints to the
// standard output is dropped, and its exit status is returned.
#pragma once

#include "compiler/kvfront/driver/Driver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kvfront::testing_output {

inline int RunQuietly(std::vector<std::string> words) {
    std::vector<char *> argv;
    for (std::string &word : words)
        argv.push_back(word.data());
    ::testing::internal::CaptureStdout();
    int status = RunFrontEnd(static_cast<int>(argv.size()), argv.data());
    ::testing::internal::GetCapturedStdout();
    return status;
}

} // namespace kvfront::testing_output

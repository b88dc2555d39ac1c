// The intermediate code a test writes: OutputFile points at a temporary file while the object
// lives, and take() reads back what was written since the last take and empties the file.
#pragma once

#include "compiler/kvfront/driver/IcWriter.h"

#include <cstdio>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace kvfront::testing_output {

class CapturedOutput {
public:
    CapturedOutput() : file(std::tmpfile()) {
        if (file == nullptr)
            throw std::runtime_error("cannot make a temporary file");
        OutputFile = file;
    }
    ~CapturedOutput() {
        OutputFile = stdout;
        std::fclose(file);
    }
    CapturedOutput(const CapturedOutput &) = delete;
    CapturedOutput &operator=(const CapturedOutput &) = delete;

    std::string take() {
        std::fflush(file);
        std::string text;
        std::rewind(file);
        for (int c; (c = std::fgetc(file)) != EOF;)
            text += static_cast<char>(c);
        std::rewind(file);
        [[maybe_unused]] int ignored = ftruncate(fileno(file), 0);
        return text;
    }

private:
    FILE *file;
};

} // namespace kvfront::testing_output

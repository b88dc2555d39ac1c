// kvdump's command line: the options, then the file names one by one.
//
// The constructor processes every option before any file is printed, so an option after a file
// name still applies to it; option arguments are blanked in place (their '-' becomes a zero
// byte) and `nextname` skips them.

#pragma once

#include "tools/objfile/ElfError.h"

// A wrong command line; main prints the usage text.
struct Elf_error_dump_usage : ELF_ERROR {
    Elf_error_dump_usage() : ELF_ERROR("error: usage") {}
};

class MFileList {
public:
    // Sets the options of MGlobal, from their defaults; throws Elf_error_dump_usage.
    MFileList(int count, char **argv);

    // The next file name, or null at the end (and the next call starts over).
    const char *nextname();
    void restart() { index = 0; }

private:
    void option(char *argument);

    int count;
    char **argv;
    int index = 0;
};

// Option processing of kvdump.

#include "tools/dump/MFileList.h"

#include "tools/dump/MGlobal.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <string>

namespace {

// The value of "-#": hexadecimal digits, any '_' ignored, at most 31 characters once they are
// removed. A value without digits, or one that does not fit in 64 bits, is a usage error.
unsigned long long decodeValue(const char *text) {
    std::string digits;
    for (const char *p = text; *p; ++p)
        if (*p != '_')
            digits += *p;
    if (digits.size() > 31)
        throw Elf_error_dump_usage();
    errno = 0;
    char *end = nullptr;
    const unsigned long long value = std::strtoull(digits.c_str(), &end, 16);
    if (end == digits.c_str() || errno == ERANGE)
        throw Elf_error_dump_usage();
    return value;
}

} // namespace

MFileList::MFileList(int count, char **argv) : count(count), argv(argv) {
    MGlobal::reset();
    if (count <= 1)
        throw Elf_error_dump_usage();
    for (int i = 1; i < count; ++i)
        if (argv[i][0] == '-')
            option(argv[i]);
}

void MFileList::option(char *argument) {
    argument[0] = '\0';
    switch (std::tolower(static_cast<unsigned char>(argument[1]))) {
    case 'h':
        MGlobal::headshow = 0;
        break;
    case 'e':
        MGlobal::Ehdr::show = 0;
        break;
    case 'p':
        MGlobal::Phdr::show = 0;
        break;
    case 's':
        MGlobal::Shdr::show = 0;
        break;
    case 'd':
        MGlobal::dumpshow = 0;
        break;
    case 'l':
        MGlobal::link = MGlobal::linkOption = 0;
        break;
    case 'a':
        MGlobal::ForceAddrWord = 2;
        break;
    case 'b':
        MGlobal::ForceAddrWord = 1;
        break;
    case 'f':
        MGlobal::fileshow = 0;
        break;
    case 'w':
        MGlobal::DwarfDump = 0;
        break;
    case '5':
        MGlobal::kv2105 = 1;
        break;
    case '#':
        MGlobal::mode = 1;
        MGlobal::toDecode = decodeValue(argument + 2);
        break;
    default:
        throw Elf_error_dump_usage();
    }
}

const char *MFileList::nextname() {
    if (index == 0)
        index = 1;
    for (; index < count; ++index)
        if (argv[index][0] != '\0')
            return argv[index++];
    index = 0;
    return nullptr;
}

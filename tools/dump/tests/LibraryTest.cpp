// Listings of library containers.

#include "tools/dump/tests/DumpFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace dumptest;

// An object that defines the global `name` (and the weak "w" when asked) in .text.
void writeMember(const std::string &path, const std::string &name, bool weak) {
    std::string strings = std::string(1, '\0') + name + '\0' + "w" + '\0';
    std::vector<Elf32_Sym> symbols = {{}, {1, 0, 4, ELF32_ST_INFO(STB_GLOBAL, STT_FUNC), 0, 1}};
    if (weak)
        symbols.push_back(
            {Elf32_Word(name.size() + 2), 0, 0, ELF32_ST_INFO(STB_WEAK, STT_FUNC), 0, 1});
    Image image;
    image.sections = {
        {".text", SHT_PROGBITS, words({0x00370000})},
        {".symtab", SHT_SYMTAB, records(symbols), ELF_T_SYM, 0, 3, 1},
        {".strtab", SHT_STRTAB, strings},
    };
    writeImage(path, image);
}

// The string and symbol elements are dated when the library is written.
std::string withoutWriteDates(const std::string &listing) {
    std::string result;
    size_t start = 0;
    while (start < listing.size()) {
        size_t end = listing.find('\n', start);
        end = end == std::string::npos ? listing.size() : end + 1;
        std::string line = listing.substr(start, end - start);
        const size_t date = line.find(", Date: ");
        if (date != std::string::npos && line.find(" table element ") != std::string::npos)
            line = line.substr(0, date) + ", Date: (written)\n";
        result += line;
        start = end;
    }
    return result;
}

// Element offsets and sizes follow the base of the output before them: decimal after the
// symbol table, hexadecimal after the first ", Mode: 0x".
TEST(Library, HeaderTablesAndMembers) {
    TempDir dir;
    writeMember(dir / "a.elf", "main", true);
    writeMember(dir / "b.elf", "helper", false);
    writeLibrary(dir, "lib.a", {"a.elf", "b.elf"}, 1000000000);

    const Result run = kvdump({"-e", "-s", dir / "lib.a"});
    EXPECT_EQ(run.exit, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(withoutWriteDates(normal(run.out, dir)), R"(
---------------------------
Library: $WORK/lib.a

LIB Header
Identification bytes:
File class: 	32 bits class
Data encoding: 	low significant byte first
ELF version: 	Current version

Headers Table offset:			0x300
Number of library elements		4
Library elements header size: 		0x14
Index of special symbol element: 	0x1
Index of special string element: 	0x0

Symbol Table of library
Index: 2 Name: main
Index: 2 Name: w
Index: 3 Name: helper
End of symbol table

String table element , Offset: 28, Size: 28, Mode: 0x0, Date: (written)
Symbol table element , Offset: 38, Size: 24, Mode: 0x0, Date: (written)
a.elf , Offset: 5c, Size: 159, Mode: 0x0, Date: Sun Sep  9 01:46:40 2001
b.elf , Offset: 1b5, Size: 14b, Mode: 0x0, Date: Sun Sep  9 01:46:40 2001

---------------------------
File: a.elf


Section .text
00000000: 00370000             * return with  nul 

Section .symtab
:value: 00000000,size: 00000000, binding: Local
	, type: No type,other: 00,undefined

main:value: 00000000,size: 00000004, binding: Global
	, type: Function,other: 00,defined in .text
w:value: 00000000,size: 00000000, binding: Weak
	, type: Function,other: 00,defined in .text

Section .strtab
main
w

Section .shstrtab
.shstrtab
.text
.symtab
.strtab

---------------------------
File: b.elf


Section .text
00000000: 00370000             * return with  nul 

Section .symtab
:value: 00000000,size: 00000000, binding: Local
	, type: No type,other: 00,undefined

helper:value: 00000000,size: 00000004, binding: Global
	, type: Function,other: 00,defined in .text

Section .strtab
helper
w

Section .shstrtab
.shstrtab
.text
.symtab
.strtab

---------------------------
End of Library: $WORK/lib.a

)");
}

TEST(Library, WithoutMemberListings) {
    TempDir dir;
    writeMember(dir / "a.elf", "main", false);
    writeLibrary(dir, "lib.a", {"a.elf"}, 0);
    const Result run = kvdump({"-f", "-h", dir / "lib.a"});
    EXPECT_EQ(run.exit, 0);
    const std::string out = withoutWriteDates(normal(run.out, dir));
    EXPECT_EQ(out.find("File:"), std::string::npos) << out;
    EXPECT_EQ(out.find("Section"), std::string::npos) << out;
    EXPECT_NE(out.find("Index: 2 Name: main\nEnd of symbol table\n\n"), std::string::npos);
    EXPECT_NE(out.find("a.elf , Offset: 34, Size: 149, Mode: 0x0, Date: Thu Jan  1 "
                       "00:00:00 1970\n"),
              std::string::npos)
        << out;
}

TEST(Library, WithoutMembers) {
    TempDir dir;
    writeLibrary(dir, "empty.a", {}, 0);
    const Result run = kvdump({"-h", dir / "empty.a"});
    EXPECT_EQ(run.exit, 0);
    EXPECT_EQ(run.out, R"(LIB Header
Identification bytes:
File class: 	32 bits class
Data encoding: 	low significant byte first
ELF version: 	Current version

Headers Table offset:			0x1c
Number of library elements		0
Library elements header size: 		0x14
Index of special symbol element: 	0x0
Index of special string element: 	0x0

Symbol Table of library not exist

No members in library
)");
}

} // namespace

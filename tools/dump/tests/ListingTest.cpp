// Listings of ELF images and libraries written with the object-file library.

#include "tools/dump/tests/DumpFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace dumptest;

Elf32_Sym sym(Elf32_Word name, Elf32_Addr value, Elf32_Word size, unsigned char bind,
              unsigned char type, Elf32_Half shndx) {
    return Elf32_Sym{name, value, size, ELF32_ST_INFO(bind, type), 0, shndx};
}

// Symbol names, at their offsets in the string table below.
const std::string strtab = std::string("\0main\0buf\0abs\0com\0ext\0odd", 26);
enum : Elf32_Word { MAIN = 1, BUF = 6, ABS = 10, COM = 14, EXT = 18, ODD = 22 };

// Sections: 1 .text, 2 .data, 3 .bss, 4 .rodata, 5 .symtab, 6 .strtab, 7 .rel.text,
// 8 .rela.data, 9 (no name), 10 type 12, then .shstrtab.
Image executable() {
    Image image;
    image.type = ET_EXEC;
    image.entry = 0x100;
    image.segments = {{PT_LOAD, 0x34, 0x100, 0x100, 0x14, 0x14, 5, 4},
                      {PT_PHDR, 0x34, 0, 0, 0x40, 0x40, 4, 4},
                      {7, 0, 0, 0, 0, 0, 0, 0}};
    const std::vector<Elf32_Sym> symbols = {
        {},
        sym(0, 0, 0, STB_LOCAL, STT_SECTION, 1),
        sym(MAIN, 0x100, 5, STB_GLOBAL, STT_FUNC, 1),
        sym(BUF, 0x300, 0x40, STB_WEAK, STT_OBJECT, 3),
        sym(ABS, 0x1234, 0, STB_GLOBAL, STT_NOTYPE, SHN_ABS),
        sym(COM, 4, 8, STB_GLOBAL, STT_OBJECT, SHN_COMMON),
        sym(EXT, 0, 0, STB_GLOBAL, STT_NOTYPE, SHN_UNDEF),
        sym(ODD, 0, 0, 3, 15, 2),
    };
    const std::vector<Elf32_Rel> rel = {{1, ELF32_R_INFO(1, 1)},
                                        {2, ELF32_R_INFO(6, 2)},
                                        {3, ELF32_R_INFO(99, 3)},
                                        {4, ELF32_R_INFO(2, 7)}};
    const std::vector<Elf32_Rela> rela = {{0, ELF32_R_INFO(2, 1), -4},
                                          {4, ELF32_R_INFO(0xFFFF, 0), 16}};
    image.sections = {
        {".text", SHT_PROGBITS, words({0x10200000, 0x44000000, 0x60100000, 0x12345678, 0x00370000}),
         ELF_T_BYTE, 0x100},
        {".data", SHT_PROGBITS, "ABCDEFGHIJKLMNOPQRST", ELF_T_BYTE, 0x200},
        {".bss", SHT_NOBITS, "", ELF_T_BYTE, 0x300, 0, 0, 0x40},
        {".rodata", SHT_PROGBITS, std::string("\x01\x02hi\0", 5), ELF_T_BYTE, 0x400},
        {".symtab", SHT_SYMTAB, records(symbols), ELF_T_SYM, 0, 6, 2},
        {".strtab", SHT_STRTAB, strtab},
        {".rel.text", SHT_REL, records(rel), ELF_T_REL, 0, 5, 1},
        {".rela.data", SHT_RELA, records(rela), ELF_T_RELA, 0, 5, 2},
        {"", SHT_PROGBITS, "xyz!"},
        {".odd", 12, "1234", ELF_T_BYTE, 0, 0, 0, 0, 0},
    };
    return image;
}

// Compares a listing; the work directory shows as $WORK.
void expectListing(const Result &run, const TempDir &dir, const std::string &expected,
                   const char *name) {
    const std::string actual = normal(run.out, dir);
    EXPECT_EQ(actual, expected) << name;
    if (actual != expected)
        writeFile(std::string("/tmp/golden-") + name + ".txt", actual);
}

const char *const executableListing = R"(
---------------------------
File: $WORK/prog.elf

ELF Header:
Identification bytes:
File class: 	32 bits class
Data encoding: 	low significant byte first
ELF version: 	Current version

File type: 	Executable absolute file
Target machine:	KV2103(4)
ELF version: 	Current version

Entry address: 				0x100
Program Segment Header Table offset:	0x34
Section Header Table offset: 		0x1f6
User define flags: 			0x0
ELF header size: 			0x34
Program Segment Header size: 		0x20
Number of Program Segments: 		3
Section Header size: 			0x28
Number of Sections: 			12
Index of .shstrtab sections: 		11

Program Segment 0
-----------------------------------
Type: 	Loadable
File offset: 		0x34
Begin virtual address: 	0x100
Begin physical address:	0x100
Size in file: 		0x14
Size in memory:		0x14
Segment flags: 		0x5
Aligment: 		4

Program Segment 1
-----------------------------------
Type: 	Program Header itself
File offset: 		0x34
Begin virtual address: 	0x0
Begin physical address:	0x0
Size in file: 		0x40
Size in memory:		0x40
Segment flags: 		0x4
Aligment: 		4

Program Segment 2
-----------------------------------
Type: 	
File offset: 		0x0
Begin virtual address: 	0x0
Begin physical address:	0x0
Size in file: 		0x0
Size in memory:		0x0
Segment flags: 		0x0
Aligment: 		0

Section .text
00000100: 10200000             * with  nul 
00000101: 44000000             *gr0=44000000 set with  nul 
		 Long instruction on odd address is illegal
00000102: 60100000 12345678    *gr0=[12345678] with  nul 
00000104: 00370000             * return with  nul 

Section .data
00000200: 44434241 48474645 4c4b4a49 504f4e4d     ABCDEFGHIJKLMNOP
00000204: 54535251              QRST            

Section .bss
Section contain no bits and its size: 0x40

Section .rodata
00000000: 69680201 00           ..hi.           

Section .symtab
:value: 00000000,size: 00000000, binding: Local
	, type: No type,other: 00,undefined

Section .text:value: 00000000,size: 00000000, binding: Local
	, type: Section,other: 00,defined in .text
main:value: 00000100,size: 00000005, binding: Global
	, type: Function,other: 00,defined in .text
buf:value: 00000300,size: 00000040, binding: Weak
	, type: Data object,other: 00,defined in .bss
abs:value: 00001234,size: 00000000, binding: Global
	, type: No type,other: 00,absolute symbol

com:value: 00000004,size: 00000008, binding: Global
	, type: Data object,other: 00,common symbol

ext:value: 00000000,size: 00000000, binding: Global
	, type: No type,other: 00,undefined

odd:value: 00000000,size: 00000000, binding: 
	, type: ,other: 00,defined in .data

Section .strtab
main
buf
abs
com
ext
odd

Section .rel.text
Relocate section .text
Offset: 0x00000001, bind to symbol:.text, Rel Type: Absolute relocate
Offset: 0x00000002, bind to symbol:ext, Rel Type: Relative relocate
Offset: 0x00000003, bind to symbol:<invalid symbol index 0x63>, Rel Type: Byte offset in section
Offset: 0x00000004, bind to symbol:main, Rel Type: 

Section .rela.data
Relocate with addend section .data
Offset: 0x00000000, bind to symbol:main, Rel Type: Absolute relocate, Addend:fffffffc
Offset: 0x00000004, bind to symbol:<invalid symbol index 0xffff>, Rel Type: None, Addend:00000010

Section NO NAME
00000000: 217a7978              xyz!            

Section .odd
00000000: 34333231              1234            

Section .shstrtab
.shstrtab
.text
.data
.bss
.rodata
.symtab
.strtab
.rel.text
.rela.data
.odd
)";

TEST(Listing, Executable) {
    TempDir dir;
    writeImage(dir / "prog.elf", executable());
    const Result run = kvdump({dir / "prog.elf", "-s"});
    EXPECT_EQ(run.exit, 0);
    EXPECT_EQ(run.err, "");
    expectListing(run, dir, executableListing, "executable");
}

const char *const sectionHeaders = R"(ELF Header:
Identification bytes:
File class: 	32 bits class
Data encoding: 	low significant byte first
ELF version: 	Current version

File type: 	Executable absolute file
Target machine:	KV2103(4)
ELF version: 	Current version

Entry address: 				0x100
Program Segment Header Table offset:	0x34
Section Header Table offset: 		0x1f6
User define flags: 			0x0
ELF header size: 			0x34
Program Segment Header size: 		0x20
Number of Program Segments: 		3
Section Header size: 			0x28
Number of Sections: 			12
Index of .shstrtab sections: 		11

Section: .text index:1
-----------------------------
Type: 	Program defined bytes
Flags: 	Allocate memory in process image Executable
Load address: 	0x100
Offset in file:	0x94
Size: 		0x14
Link: 		0
Info: 		0
Align address: 	4
Entity size: 	0

Section: .data index:2
-----------------------------
Type: 	Program defined bytes
Flags: 	Writable Allocate memory in process image 
Load address: 	0x200
Offset in file:	0xa8
Size: 		0x14
Link: 		0
Info: 		0
Align address: 	4
Entity size: 	0

Section: .bss index:3
-----------------------------
Type: 	No bits
Flags: 	Writable Allocate memory in process image 
Load address: 	0x300
Offset in file:	0xbc
Size: 		0x40
Link: 		0
Info: 		0
Align address: 	4
Entity size: 	0

Section: .rodata index:4
-----------------------------
Type: 	Program defined bytes
Flags: 	Allocate memory in process image 
Load address: 	0x400
Offset in file:	0xbc
Size: 		0x5
Link: 		0
Info: 		0
Align address: 	4
Entity size: 	0

Section: .symtab index:5
-----------------------------
Type: 	Symbol table
Flags: 	
Load address: 	0x0
Offset in file:	0xc8
Size: 		0x80
Link: 		6
Info: 		2
Align address: 	8
Entity size: 	16

Section: .strtab index:6
-----------------------------
Type: 	String table
Flags: 	
Load address: 	0x0
Offset in file:	0x148
Size: 		0x1a
Link: 		0
Info: 		0
Align address: 	4
Entity size: 	0

Section: .rel.text index:7
-----------------------------
Type: 	Relocation table
Flags: 	
Load address: 	0x0
Offset in file:	0x168
Size: 		0x20
Link: 		5
Info: 		1
Align address: 	8
Entity size: 	8

Section: .rela.data index:8
-----------------------------
Type: 	Relocation with addend table
Flags: 	
Load address: 	0x0
Offset in file:	0x188
Size: 		0x18
Link: 		5
Info: 		2
Align address: 	8
Entity size: 	12

Section:  index:9
-----------------------------
Type: 	Program defined bytes
Flags: 	Allocate memory in process image 
Load address: 	0x0
Offset in file:	0x1a0
Size: 		0x4
Link: 		0
Info: 		0
Align address: 	4
Entity size: 	0

Section: .odd index:10
-----------------------------
Type: invalid: 12
Flags: 	
Load address: 	0x0
Offset in file:	0x1a4
Size: 		0x4
Link: 		0
Info: 		0
Align address: 	4
Entity size: 	0

Section: .shstrtab index:11
-----------------------------
Type: 	String table
Flags: 	
Load address: 	0x0
Offset in file:	0x1a8
Size: 		0x4e
Link: 		0
Info: 		0
Align address: 	1
Entity size: 	0
)";
const char *const sectionHeadersWithoutLinks = R"(
Section: b index:1
-----------------------------
Type: 	Program defined bytes
Flags: 	Allocate memory in process image Executable
Load address: 	0x100
Offset in file:	0x94
Size: 		0x14
Link: 		0
Info: 		0
Align address: 	4
Entity size: 	0

Section: 11 index:2
-----------------------------
Type: 	Program defined bytes
Flags: 	Writable Allocate memory in process image 
Load address: 	0x200
Offset in file:	0xa8
Size: 		0x14
Link: 		0
Info: 		0
Align address: 	4
Entity size: 	0

Section: 17 index:3
-----------------------------
Type: 	No bits
Flags: 	Writable Allocate memory in process image 
Load address: 	0x300
Offset in file:	0xbc
Size: 		0x40
Link: 		0
Info: 		0
Align address: 	4
Entity size: 	0

Section: 1c index:4
-----------------------------
Type: 	Program defined bytes
Flags: 	Allocate memory in process image 
Load address: 	0x400
Offset in file:	0xbc
Size: 		0x5
Link: 		0
Info: 		0
Align address: 	4
Entity size: 	0

Section: 24 index:5
-----------------------------
Type: 	Symbol table
Flags: 	
Load address: 	0x0
Offset in file:	0xc8
Size: 		0x80
Link: 		6
Info: 		2
Align address: 	8
Entity size: 	16

Section: 2c index:6
-----------------------------
Type: 	String table
Flags: 	
Load address: 	0x0
Offset in file:	0x148
Size: 		0x1a
Link: 		0
Info: 		0
Align address: 	4
Entity size: 	0

Section: 34 index:7
-----------------------------
Type: 	Relocation table
Flags: 	
Load address: 	0x0
Offset in file:	0x168
Size: 		0x20
Link: 		5
Info: 		1
Align address: 	8
Entity size: 	8

Section: 3e index:8
-----------------------------
Type: 	Relocation with addend table
Flags: 	
Load address: 	0x0
Offset in file:	0x188
Size: 		0x18
Link: 		5
Info: 		2
Align address: 	8
Entity size: 	12

Section: 0 index:9
-----------------------------
Type: 	Program defined bytes
Flags: 	Allocate memory in process image 
Load address: 	0x0
Offset in file:	0x1a0
Size: 		0x4
Link: 		0
Info: 		0
Align address: 	4
Entity size: 	0

Section: 49 index:a
-----------------------------
Type: invalid: 12
Flags: 	
Load address: 	0x0
Offset in file:	0x1a4
Size: 		0x4
Link: 		0
Info: 		0
Align address: 	4
Entity size: 	0

Section: 1 index:b
-----------------------------
Type: 	String table
Flags: 	
Load address: 	0x0
Offset in file:	0x1a8
Size: 		0x4e
Link: 		0
Info: 		0
Align address: 	1
Entity size: 	0
)";

// Section headers by name and by number; the index follows the base of the output before it.
TEST(Listing, SectionHeaders) {
    TempDir dir;
    writeImage(dir / "prog.elf", executable());
    expectListing(kvdump({"-h", "-d", "-p", dir / "prog.elf"}), dir, sectionHeaders, "headers");
    expectListing(kvdump({"-h", "-d", "-p", "-e", "-L", dir / "prog.elf"}), dir,
                  sectionHeadersWithoutLinks, "headersl");
}

const char *const contentsWithoutLinks = R"(
Section 11
00000000: 10200000 44000000 60100000 12345678     .. ....D...`xV4.
00000004: 00370000              ..7.            

Section 11
00000000: 44434241 48474645 4c4b4a49 504f4e4d     ABCDEFGHIJKLMNOP
00000004: 54535251              QRST            

Section 17
Section contain no bits and its size: 0x40

Section 1c
00000000: 69680201 00           ..hi.           

Section 24
Index: 0, Name: 0:value: 00000000,size: 00000000, binding: Local
	, type: No type,other: 00,undefined

Index: 1, Name: 0:value: 00000000,size: 00000000, binding: Local
	, type: Section,other: 00,defined in 1
Index: 2, Name: 1:value: 00000100,size: 00000005, binding: Global
	, type: Function,other: 00,defined in 1
Index: 3, Name: 6:value: 00000300,size: 00000040, binding: Weak
	, type: Data object,other: 00,defined in 3
Index: 4, Name: a:value: 00001234,size: 00000000, binding: Global
	, type: No type,other: 00,absolute symbol

Index: 5, Name: e:value: 00000004,size: 00000008, binding: Global
	, type: Data object,other: 00,common symbol

Index: 6, Name: 12:value: 00000000,size: 00000000, binding: Global
	, type: No type,other: 00,undefined

Index: 7, Name: 16:value: 00000000,size: 00000000, binding: 
	, type: ,other: 00,defined in 2

Section 2c
main
buf
abs
com
ext
odd

Section 34
Relocate section 1
Offset: 0x00000001, bind to symbol:1, Rel Type: Absolute relocate
Offset: 0x00000002, bind to symbol:6, Rel Type: Relative relocate
Offset: 0x00000003, bind to symbol:63, Rel Type: Byte offset in section
Offset: 0x00000004, bind to symbol:2, Rel Type: 

Section 3e
Relocate with addend section 2
Offset: 0x00000000, bind to symbol:2, Rel Type: Absolute relocate, Addend:fffffffc
Offset: 0x00000004, bind to symbol:ffff, Rel Type: None, Addend:00000010

Section 0
00000000: 217a7978              xyz!            

Section 49
00000000: 34333231              1234            

Section 1
.shstrtab
.text
.data
.bss
.rodata
.symtab
.strtab
.rel.text
.rela.data
.odd
)";

TEST(Listing, ContentsWithoutLinks) {
    TempDir dir;
    writeImage(dir / "prog.elf", executable());
    expectListing(kvdump({"-h", "-e", "-p", "-s", "-l", dir / "prog.elf"}), dir,
                  contentsWithoutLinks, "contentsl");
}

// Three words of code and a data line, as an object (bytes) and as an executable (words).
Image smallImage(Elf32_Half type, unsigned char encoding = ELFDATA2LSB) {
    Image image;
    image.type = type;
    image.encoding = encoding;
    image.sections = {
        {".text.main", SHT_PROGBITS, words({0x10200000, 0x00370000, 0x00000000}, encoding),
         ELF_T_BYTE, 0x10},
        {"data1", SHT_PROGBITS, "abcdefgh", ELF_T_BYTE, 0x40},
        {".textual", SHT_PROGBITS, words({0x00370000}, encoding)},
        {"other", SHT_PROGBITS, words({0x00370000}, encoding)},
    };
    return image;
}

// Code at byte addresses (sh_addr + k) * 4, data at sh_addr + 16 j; names that only begin with
// ".text" or "data" are code and data, others hexadecimal.
const char *const byteListing = R"(
Section .text.main
00000040: 10200000             * with  nul 
00000044: 00370000             * return with  nul 
00000048: 00000000             *vnul 

Section data1
00000040: 64636261 68676665           abcdefgh        

Section .textual
00000000: 00370000             * return with  nul 

Section other
00000000: 00370000              ..7.            

Section .shstrtab
.shstrtab
.text.main
data1
.textual
other
)";
const char *const wordListing = R"(
Section .text.main
00000010: 10200000             * with  nul 
00000011: 00370000             * return with  nul 
00000012: 00000000             *vnul 

Section data1
00000040: 64636261 68676665           abcdefgh        

Section .textual
00000000: 00370000             * return with  nul 

Section other
00000000: 00370000              ..7.            

Section .shstrtab
.shstrtab
.text.main
data1
.textual
other
)";

TEST(Listing, AddressUnits) {
    TempDir dir;
    writeImage(dir / "object.elf", smallImage(ET_REL));
    writeImage(dir / "exec.elf", smallImage(ET_EXEC));
    struct Case {
        std::vector<std::string> options;
        std::string file;
        const char *listing;
    };
    const std::vector<Case> cases = {
        {{}, "object.elf", byteListing},
        {{"-a"}, "object.elf", wordListing},
        {{}, "exec.elf", wordListing},
        {{"-a", "-B"}, "exec.elf", byteListing},
    };
    const std::vector<std::string> quiet = {"-h", "-e", "-p", "-s"};
    for (const Case &c : cases) {
        std::vector<std::string> arguments = quiet;
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        arguments.push_back(dir / c.file);
        const Result run = kvdump(arguments);
        EXPECT_EQ(run.exit, 0);
        expectListing(run, dir, c.listing, c.file.c_str());
    }
}

// The machine code chooses the generation for every file, whatever "-5" says.
TEST(Listing, GenerationFollowsTheMachine) {
    TempDir dir;
    Image image;
    image.sections = {{".text", SHT_PROGBITS, words({0x00000000, 0x80370000})}};
    struct Case {
        uint16_t machine;
        const char *name;
        const char *code;
    };
    const std::vector<Case> cases = {
        {17, "KV2103(4)", "*vnul \n00000004: 80370000               return with  nul \n"},
        {18, "KorvaneCore3", " vnul \n00000004: 80370000             * ireturn with  nul \n"},
        {0xFA32, "KV2105", " vnul \n00000004: 80370000             * ireturn with  nul \n"},
        {0xFA33, "KorvaneSOC", " vnul \n00000004: 80370000             * ireturn with  nul \n"},
    };
    for (const Case &c : cases) {
        const std::string file = dir / ("m" + std::to_string(c.machine) + ".elf");
        writeImage(file, image);
        patch(file, 18, half(c.machine)); // e_machine
        const Result run = kvdump({"-5", "-h", "-p", "-s", file});
        EXPECT_EQ(run.exit, 0);
        EXPECT_NE(run.out.find(std::string("Target machine:\t") + c.name + "\n"), std::string::npos)
            << run.out;
        EXPECT_NE(run.out.find(std::string("00000000: 00000000             ") + c.code),
                  std::string::npos)
            << run.out;
    }
}

// A big-endian file: headers and symbols read in host order, code decoded from its words,
// the word columns as the section stores them.
TEST(Listing, BigEndianFile) {
    TempDir dir;
    Image image = smallImage(ET_EXEC, ELFDATA2MSB);
    image.sections.push_back(
        {".symtab", SHT_SYMTAB,
         records(std::vector<Elf32_Sym>{{}, sym(1, 0x10, 3, STB_GLOBAL, STT_FUNC, 1)}), ELF_T_SYM,
         0, 6, 1});
    image.sections.push_back({".strtab", SHT_STRTAB, std::string("\0go\0", 4)});
    writeImage(dir / "be.elf", image);
    const Result run = kvdump({"-h", "-p", "-s", dir / "be.elf"});
    EXPECT_EQ(run.exit, 0);
    EXPECT_EQ(run.err, "");
    for (const char *line : {
             "Data encoding: \tmost significant byte first\n",
             "Section .text.main\n"
             "00000010: 00002010             * with  nul \n"
             "00000011: 00003700             * return with  nul \n"
             "00000012: 00000000             *vnul \n",
             "go:value: 00000010,size: 00000003, binding: Global\n"
             "\t, type: Function,other: 00,defined in .text.main\n",
         })
        EXPECT_NE(run.out.find(line), std::string::npos) << line << run.out;
}

// A one-word instruction before a two-word one at an odd address, and a two-word instruction
// in the last word of a section.
TEST(Listing, TwoWordInstructionsOutOfPlace) {
    TempDir dir;
    Image image;
    image.type = ET_EXEC;
    image.sections = {
        {".text", SHT_PROGBITS, words({0x00370000, 0x44000000, 0x0000abcd, 0x00370000})},
        {".text.end", SHT_PROGBITS, words({0x00370000, 0x00370000, 0x44000000})},
        {".text.odd", SHT_PROGBITS, std::string("\x00\x00\x37\x00\x01\x02", 6)},
    };
    writeImage(dir / "x.elf", image);
    const Result run = kvdump({"-h", "-e", "-p", "-s", dir / "x.elf"});
    EXPECT_EQ(normal(run.out, dir), R"(
Section .text
00000000: 00370000             * return with  nul 
00000001: 44000000             *gr0=44000000 set with  nul 
		 Long instruction on odd address is illegal
00000002: 0000abcd             *rep  6  vnul ,wtw with store vregs
00000003: 00370000             * return with  nul 

Section .text.end
00000000: 00370000             * return with  nul 
00000001: 00370000             * return with  nul 
00000002: 44000000             *gr0=44000000 set with  nul 
		 Constant for long instruction is missed in file

Section .text.odd
00000000: 00370000             * return with  nul 
00000001: 0102

Section .shstrtab
.shstrtab
.text
.text.end
.text.odd
)");
}

TEST(Listing, DebugSectionsAsBytes) {
    TempDir dir;
    Image image;
    image.sections = {{".debug_info", SHT_PROGBITS, "DWARF"}};
    writeImage(dir / "g.elf", image);
    const Result run = kvdump({"-w", "-h", "-e", "-p", "-s", dir / "g.elf"});
    EXPECT_EQ(run.exit, 0);
    EXPECT_NE(
        run.out.find("Section .debug_info\n00000000: 52415744 46           DWARF           \n"),
        std::string::npos)
        << run.out;
}

// A relocation section without a symbol table link lists the rest of its own file with
// numbers; the next file is listed with names again.
TEST(Listing, RelocationWithoutSymbolTableKeepsToItsFile) {
    TempDir dir;
    Image broken = executable();
    broken.sections[6].link = 0; // .rel.text
    writeImage(dir / "broken.elf", broken);
    writeImage(dir / "good.elf", executable());
    const Result run = kvdump({"-h", "-e", "-p", "-s", dir / "broken.elf", dir / "good.elf"});
    EXPECT_EQ(run.exit, 0);
    const std::string out = run.out;
    const size_t second = out.find("Section .text\n", out.find("Relocate section"));
    ASSERT_NE(second, std::string::npos) << out;
    const std::string first = out.substr(0, second);
    EXPECT_NE(first.find("Section .rel.text\n"
                         "Relocation section ill-formed: null symbol table link\n"
                         "Relocate section 1\n"
                         "Offset: 0x00000001, bind to symbol:1, Rel Type: Absolute relocate\n"),
              std::string::npos)
        << first;
    EXPECT_NE(first.find("Section 3e\nRelocate with addend section 2\n"), std::string::npos);
    EXPECT_NE(out.find("Section .rela.data\nRelocate with addend section .data\n", second),
              std::string::npos)
        << out;
}

} // namespace

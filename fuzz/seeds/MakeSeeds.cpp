// Writes the seed corpora of the fuzz targets, one directory per target under the directory
// given: objects, executables and a library made with the kit's own writers, objects with
// DWARF 2 from gcc -m32 and clang for big-endian ARM when they are installed, and C sources.
//
// Usage: kvfuzz_seeds DIR

#include "testing/ElfImage.h"
#include "testing/ForeignProgram.h"
#include "testing/dwarf/DwarfBuilder.h"
#include "tools/objfile/ElfFile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The same text serves twice: it is the first of the preprocessor sources below, and main writes
// it to prog.c for the foreign compilers.
const char *const kProgram = kvtest::foreignProgram;

// Sources for the preprocessor: every directive, macro forms, conditions and the headers of
// the target's set.
const char *const kSources[] = {
    kProgram,
    "#include \"a.h\"\n#include \"b.h\"\nint v = SQUARE(3) + CAT(a, b);\nconst char *s = "
    "STR(hello);\n",
    "#define F(x, ...) x + __VA_ARGS__\n#if defined(F) && (1 << 3) == 8 || 0x10 > 'a'\nF(1, 2, "
    "3)\n#elif 0\n#else\n#endif\n#undef F\n#ifdef F\n#error no\n#endif\n",
    "#line 100 \"other.c\"\nint l = __LINE__;\nconst char *f = __FILE__;\n#pragma pack(push, "
    "2)\n#pragma pack(pop)\n_Pragma(\"once\")\n",
    "#include \"rec.h\"\n#include <sys.h>\n#if __STDC__\nsize_t n = sizeof(NULL);\n#endif\n",
    "#define EMPTY\n#define LPAREN (\n#define G(a) #a a ## a\nG(EMPTY) G(LPAREN) \"str\\n\" "
    "'c' 1.5e+3f 0x1p-3 L\"w\"\n#if 1 ? 2 : 3\n#endif\n#warning done\n",
};

// Copies each value as it lies in the host's memory, so three words give 12 bytes in the host's
// byte order. The caller's encoding plays no part here.
std::string words(std::initializer_list<uint32_t> values) {
    std::string bytes;
    for (uint32_t v : values)
        bytes.append(reinterpret_cast<const char *>(&v), sizeof v);
    return bytes;
}

// Appends the raw bytes of each structure, so Record must be plain data without pointers; two
// Elf32_Rel records of 8 bytes give 16.
template <typename Record> std::string records(std::initializer_list<Record> values) {
    std::string bytes;
    for (const Record &r : values)
        bytes.append(reinterpret_cast<const char *>(&r), sizeof r);
    return bytes;
}

// A relocatable object: code, data, bss, a symbol table with its strings and relocations.
kvtest::Image object(unsigned char encoding, const char *global) {
    kvtest::Image image;
    image.encoding = encoding;
    // The length 7 is needed because the string begins with a NUL, at which a plain C string would
    // end. Offset 0 is the empty name, 1 is "local" and 7 is the global name. With "main" the NUL
    // after it is at 11, so "weak" starts at 8 + 4 = 12.
    const std::string names = std::string("\0local\0", 7) + global + '\0' + "weak" + '\0';
    const Elf32_Word globalName = 7, weakName = 8 + Elf32_Word(std::strlen(global));
    // The order of this list fixes the numbers used inside it. Section 0 is reserved in ELF, so
    // .text is 1 and .data 2, which the symbols and the relocation sections name; moving an entry
    // means renumbering them. ELF32_R_INFO(2, 2) refers to symbol 2, the global function. The .bss
    // entry has no bytes, since SHT_NOBITS keeps none in the file, and gives 64 apart.
    image.sections = {
        {".text", SHT_PROGBITS, words({0x41C00000, 0x00008000, 0x12345678, 0x9ABCDEF0}),
         ELF_T_WORD},
        {".data", SHT_PROGBITS, words({1, 2, 3}), ELF_T_WORD},
        {".bss", SHT_NOBITS, "", ELF_T_BYTE, 0, 0, 0, 64},
        {".symtab", SHT_SYMTAB,
         records<Elf32_Sym>({{0, 0, 0, 0, 0, 0},
                             {1, 4, 0, ELF32_ST_INFO(STB_LOCAL, STT_OBJECT), 0, 2},
                             {globalName, 0, 16, ELF32_ST_INFO(STB_GLOBAL, STT_FUNC), 0, 1},
                             {weakName, 8, 0, ELF32_ST_INFO(STB_WEAK, STT_FUNC), 0, 1}}),
         ELF_T_SYM, 0, 4, 2},
        {".strtab", SHT_STRTAB, names},
        {".rel.text", SHT_REL,
         records<Elf32_Rel>({{4, ELF32_R_INFO(1, 1)}, {8, ELF32_R_INFO(2, 2)}}), ELF_T_REL, 0, 4,
         1},
        {".rela.data", SHT_RELA, records<Elf32_Rela>({{0, ELF32_R_INFO(3, 1), -4}}), ELF_T_RELA, 0,
         4, 2},
    };
    return image;
}

// An executable with two units of DWARF: lines, frames, aranges.
dwarfbuild::Program debugProgram() {
    dwarfbuild::Program program;
    program.entry = 0x100;
    // Eight words at 0x100 and four at 0x200. The units below end their sequences at 0x108 and
    // 0x204, just past these words, so a change in the code's length must be carried to the
    // sequence and function ends.
    program.code = {{0x100, {0x41C00000, 0x00008000, 0x12345678, 0x9ABCDEF0, 0, 0, 0, 0}},
                    {0x200, {0x41C00000, 0x00000037, 0, 0}}};
    dwarfbuild::Unit start;
    start.name = "start.c";
    start.compDir = "/src";
    start.includeDirs = {"inc"};
    // DWARF 2 numbers directories from 1, so start.h lies in "inc", while start.c stays in the
    // compilation directory.
    start.files = {{"start.c"}, {"start.h", 1}};
    // The middle row belongs to file 2, so the line table goes from start.c into start.h and back
    // within one function.
    start.rows = {{0x100, 1, 3}, {0x102, 2, 7}, {0x104, 1, 4}};
    start.sequenceEnd = 0x108;
    // The order of the frame instructions matters: the CFA offset of 8 holds from the function's
    // start, while the rule for register 16 holds only for the addresses after the advance.
    start.functions = {{"start", 0x100, 0x108, true,
                        dwarfbuild::cfa::defCfaOffset(8)
                            .add(dwarfbuild::cfa::advance(2))
                            .add(dwarfbuild::cfa::offset(16, 1))}};
    dwarfbuild::Unit main;
    main.name = "main.c";
    main.compDir = "/src";
    main.files = {{"main.c"}};
    main.rows = {{0x200, 1, 1}, {0x202, 1, 2}};
    main.sequenceEnd = 0x204;
    main.functions = {{"main", 0x200, 0x204, true, dwarfbuild::cfa::restore(16)}};
    program.units = {start, main};
    // These initial rules serve both units: the CFA is register 7 plus 0, until the function
    // "start" changes the offset to 8.
    program.cieInstructions = dwarfbuild::cfa::defCfa(7, 0);
    return program;
}

// Adds the members in the order of the list, so their files must be complete before the call. Each
// image lives for one turn of the loop and is gone before Update runs. Errors of the ELF_ERROR
// family pass through to main.
void library(const fs::path &path, const std::vector<fs::path> &members) {
    ELF_FILE lib(path.c_str(), ELF_CMD_WRITE);
    lib.NewLhdr();
    for (const fs::path &member : members) {
        ELF image(member.c_str(), ELF_CMD_READ);
        lib.AddElf(&image, 0);
    }
    lib.Update(ELF_CMD_WRITE);
}

// Compiles kProgram with a foreign compiler; false when it is missing or fails.
bool foreign(const std::string &command, const fs::path &source, const fs::path &object) {
    const std::string line = command + " -g -gdwarf-2 -O1 -c " + source.string() + " -o " +
                             object.string() + " >/dev/null 2>&1";
    // A shell that can't find the compiler ends with a nonzero status, so a missing compiler only
    // means one seed fewer. The file is looked for as well, because main copies it later.
    return std::system(line.c_str()) == 0 && fs::exists(object);
}

// Keeps the file's name; without overwrite_existing, copy_file would fail on a name that is
// already there.
void copyTo(const fs::path &file, const fs::path &dir) {
    fs::copy_file(file, dir / file.filename(), fs::copy_options::overwrite_existing);
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kvfuzz_seeds DIR\n");
        return 1;
    }
    const fs::path root = argv[1];
    const fs::path work = root / "work";
    // Emptying each directory first keeps seeds of an earlier run out of the new corpus. Anything
    // else placed in these six directories goes too.
    for (const char *target : {"elf", "library", "dwarf", "dump", "emulator", "preprocessor"}) {
        fs::remove_all(root / target);
        fs::create_directories(root / target);
    }
    fs::create_directories(work);
    try {
        std::vector<fs::path> images;
        kvtest::writeImage(work / "little.o", object(ELFDATA2LSB, "main"));
        // The longer name "start" moves "weak" to offset 13, so the two objects differ in their
        // string tables as well as in their encoding.
        kvtest::writeImage(work / "big.o", object(ELFDATA2MSB, "start"));
        dwarfbuild::writeProgram((work / "debug.abs").string(), debugProgram());
        // The same code and entry point without debug information, so this image goes to the elf,
        // dump and emulator targets but not to dwarf.
        dwarfbuild::Program plain = debugProgram();
        plain.withDebugInfo = false;
        dwarfbuild::writeProgram((work / "plain.abs").string(), plain);
        images = {work / "little.o", work / "big.o", work / "debug.abs", work / "plain.abs"};

        // The temporary stream is closed at the end of this statement, so the source is complete
        // on disk before a compiler reads it.
        std::ofstream(work / "prog.c") << kProgram;
        std::vector<fs::path> foreignObjects;
        if (foreign("gcc -m32", work / "prog.c", work / "gcc-m32.o"))
            foreignObjects.push_back(work / "gcc-m32.o");
        if (foreign("clang --target=armeb-linux-gnueabi", work / "prog.c", work / "clang-armeb.o"))
            foreignObjects.push_back(work / "clang-armeb.o");

        // Reads back the two objects written above, so it has to follow both writeImage calls.
        library(work / "kit.lib", {work / "little.o", work / "big.o"});

        for (const fs::path &image : images) {
            copyTo(image, root / "elf");
            copyTo(image, root / "dump");
        }
        for (const fs::path &object : foreignObjects)
            for (const char *target : {"elf", "dwarf", "dump"})
                copyTo(object, root / target);
        copyTo(work / "debug.abs", root / "dwarf");
        copyTo(work / "kit.lib", root / "library");
        copyTo(work / "kit.lib", root / "dump");
        // The library target also gets a plain object, an ELF file that is no archive.
        copyTo(work / "little.o", root / "library");
        copyTo(work / "debug.abs", root / "emulator");
        copyTo(work / "plain.abs", root / "emulator");
    } catch (const ELF_ERROR &) {
        std::fprintf(stderr, "kvfuzz_seeds: the kit's writer failed\n");
        return 1;
    }
    // Numbers the files from 1 in the order of kSources: source1.c is kProgram and source6.c the
    // last entry.
    int n = 0;
    for (const char *source : kSources)
        std::ofstream(root / "preprocessor" / ("source" + std::to_string(++n) + ".c")) << source;
    // Reached only on success, after the last copy has been taken; when the writer fails, the work
    // directory stays.
    fs::remove_all(work);
    return 0;
}

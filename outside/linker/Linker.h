// The linker standing in for the one the kit expects, as a library.
//
// `runLinker` is the whole program: the command line (CommandLine.cpp), the objects and the
// library members they need (Inputs.cpp), the symbols resolved across them, the layout in chip
// memory (Layout.cpp), the relocations applied by the kit's relocation type table
// (Relocate.cpp) and the executable and map written (Output.cpp). Any error is reported as
// "linker: error: text"; the run then ends with 1 and leaves no output file.
#pragma once

#include "tools/objfile/ElfTypes.h"

#include <cstdint>
#include <map>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace kvlink {

// A failure that ends the run; its text follows "linker: error: ".
struct LinkError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Options {
    std::string output = "a.abs";
    std::string map;                     // empty: no map file
    std::vector<std::string> searchDirs; // -l, in command-line order
    std::vector<std::string> inputs;     // objects and libraries, in command-line order
    bool debug = false;                  // -d1: keep the debug sections
    uint32_t stackWords = 0;             // -stack<words>; 0: the memory row's own size
};

// Reads the arguments after the program name, @files expanded in place.
Options parseCommandLine(const std::vector<std::string> &args);

struct Object;
struct OutputSection;

// One section of an object that goes into the program.
struct InputSection {
    Object *object = nullptr;
    uint32_t index = 0; // in its object
    std::string name;
    Elf32_Word type = 0, flags = 0;
    uint32_t alignBytes = 4;
    std::vector<unsigned char> bytes; // file form; empty for SHT_NOBITS
    uint32_t size = 0;                // bytes
    OutputSection *out = nullptr;     // null: dropped
    uint32_t offset = 0;              // bytes from the start of its output section
};

struct Relocations {
    uint32_t section = 0; // index of the section they apply to
    std::vector<Elf32_Rel> records;
};

// One relocatable object, given on the command line or pulled from a library.
struct Object {
    std::string name; // "a.elf", or "lib.lib(member.elf)"
    Elf32_Half machine = 0;
    unsigned encoding = ELFDATA2LSB;
    std::vector<Elf32_Sym> symbols;
    std::vector<std::string> symbolNames;
    std::vector<std::unique_ptr<InputSection>> sections; // by index; null for the rest
    std::vector<Relocations> relocations;
};

// A global name and what defines it.
struct Global {
    enum State { Undefined, Weak, Defined, Common, Linker } state = Undefined;
    Object *object = nullptr; // the definer, or the first user while undefined
    uint32_t symbol = 0;      // its index in the object's symbols
    bool referenced = false;  // by a non-weak reference
    uint32_t commonWords = 0; // the largest common size
    uint32_t commonAlign = 1; // the largest common alignment, in words
    // After the layout: the output section (null for an absolute value) and the value.
    OutputSection *section = nullptr;
    uint32_t value = 0; // word address
};

enum class SectionClass { Code, Init, Data, Bss, Debug };

struct OutputSection {
    std::string name;
    SectionClass kind = SectionClass::Code;
    Elf32_Word type = SHT_PROGBITS, flags = 0;
    std::vector<InputSection *> pieces;
    uint32_t address = 0;             // word address; 0 for the debug sections
    uint32_t size = 0;                // bytes
    uint32_t alignBytes = 1;          // the largest of its pieces' (two words at least if loaded)
    std::vector<unsigned char> bytes; // file form, after relocation
    uint32_t index = 0;               // in the output file
};

// The whole link.
struct Link {
    Options options;
    std::vector<std::unique_ptr<Object>> objects; // in load order
    std::map<std::string, Global> globals;
    std::vector<std::string> globalOrder; // names in order of first appearance
    std::vector<std::unique_ptr<OutputSection>> sections;
    std::vector<std::unique_ptr<InputSection>> madeSections; // made by the linker (.init end)
    Elf32_Half machine = 0;
    unsigned encoding = ELFDATA2LSB;
    uint32_t entry = 0;
};

// The objects of the command line, the library members that define what they need, and every
// global name resolved (Inputs.cpp).
void loadInputs(Link &link);
// Output sections, addresses and the symbols the linker defines (Layout.cpp).
void layOut(Link &link);
// The address (words) and the byte offset in its output section of an object's symbol.
struct SymbolPlace {
    uint32_t words = 0;
    uint32_t bytes = 0;
    OutputSection *section = nullptr;
};
SymbolPlace placeSymbol(const Link &link, const Object &object, uint32_t index);
// Applies every relocation of the sections that stay (Relocate.cpp).
void relocate(Link &link);
// The executable, and the map when asked for (Output.cpp). False after a failed write.
void writeOutputs(const Link &link);

// The run: returns the exit status; messages go to `err`.
int runLinker(int argc, char **argv, std::ostream &err);

// A 32-bit word of `bytes` at `offset` in the given ELF encoding.
uint32_t getWord(const unsigned char *bytes, unsigned encoding);
void putWord(unsigned char *bytes, uint32_t value, unsigned encoding);

// The instruction words the linker writes itself: `nul` (gaps in code, delay slots) and
// `return` (the end of `__initCalls`), as kvasm assembles them for the machine's generation.
uint32_t nulWord(Elf32_Half machine);
uint32_t returnWord(Elf32_Half machine);

// The first generation (machine 17) or the second (0xFA32, 18, 0xFA33); 0 for any other.
int generationOf(Elf32_Half machine);

} // namespace kvlink

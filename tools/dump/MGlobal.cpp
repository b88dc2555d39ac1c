// kvdump's settings with their defaults, and the name tables of its listings.

#include "tools/dump/MGlobal.h"

#include <iterator>

// Holds the dumper's shared state and turns numeric ELF fields into text. The initialisers here
// and the assignments in `reset` give the same values, so a changed default or a new setting has
// to go into both. Most name functions index a table through `lookup`, so the position of a string
// is its meaning and entries can't be reordered. Three answer differently for an unnamed value:
// `Ehdr::Type` and `Ehdr::Machine` return an "Unknown" text, and `Shdr::Type` returns null.
int MGlobal::headshow = 1;
int MGlobal::dumpshow = 1;
int MGlobal::link = 1;
int MGlobal::linkOption = 1;
int MGlobal::fileshow = 1;
int MGlobal::DwarfDump = 1;
int MGlobal::ForceAddrWord = 0;
int MGlobal::AddrWord = 1;
int MGlobal::kv2105 = 0;
int MGlobal::mode = 0;
unsigned long long MGlobal::toDecode = 0;
Dwarf_Debug *MGlobal::Dwarf = nullptr;
int MGlobal::DwarfBad = 0;
int MGlobal::Ehdr::show = 1;
int MGlobal::Phdr::show = 1;
int MGlobal::Shdr::show = 1;

// Setting `Dwarf` to null deletes nothing; it only forgets the pointer.
void MGlobal::reset() {
    headshow = dumpshow = link = linkOption = fileshow = DwarfDump = 1;
    Ehdr::show = Phdr::show = Shdr::show = 1;
    AddrWord = 1;
    ForceAddrWord = kv2105 = mode = DwarfBad = 0;
    toDecode = 0;
    Dwarf = nullptr;
}

namespace {

// The name at `value`, or the empty text past the end of the table.
template <typename Table> const char *lookup(const Table &table, unsigned long value) {
    // `value` is unsigned, so one comparison covers every bad index. `classes` has 3 entries: 2
    // gives "64 bits class" and 3 gives the empty text.
    return value < std::size(table) ? table[value] : "";
}

constexpr const char *classes[] = {"Class not specified", "32 bits class", "64 bits class"};
constexpr const char *encodings[] = {"Data encoding not specified", "low significant byte first",
                                     "most significant byte first"};
constexpr const char *versions[] = {"Version not specified", "Current version"};
constexpr const char *fileTypes[] = {"Type not specified", "Object relocatable file",
                                     "Executable absolute file", "Dynamic link library",
                                     "Core file"};
constexpr const char *segmentTypes[] = {"Segment absent",       "Loadable", "Dynamic loadable",
                                        "Interpretable",        "Note",     "Shlib",
                                        "Program Header itself"};
// Twelve entries, 0 to 11; `Shdr::Type` returns null from 12 on.
constexpr const char *sectionTypes[] = {"Section absent",
                                        "Program defined bytes",
                                        "Symbol table",
                                        "String table",
                                        "Relocation with addend table",
                                        "Hash table",
                                        "Dynamic load bits",
                                        "Note",
                                        "No bits",
                                        "Relocation table",
                                        "Shlib",
                                        "Dynamic load symbol table"};
// The macro keeps just the name of each relocation and drops its `type` argument, so the index is
// the place of the entry in the .def file. Entries there have to stand in the order of their
// numbers, without gaps.
constexpr const char *relocationTypes[] = {
#define RELOCATION(type, name, effect, units) name,
#include "tools/objfile/Relocations.def"
};
constexpr const char *bindings[] = {"Local", "Global", "Weak"};
// The eight empty strings fill 5 to 12, so that the last two names land on 13 and 14. Removing one
// would shift both names to wrong values.
constexpr const char *symbolTypes[] = {"No type",
                                       "Data object",
                                       "Function",
                                       "Section",
                                       "File",
                                       "",
                                       "",
                                       "",
                                       "",
                                       "",
                                       "",
                                       "",
                                       "",
                                       "Byte offset in file",
                                       "Program segment base address"};

// Machine codes are sparse and reach 0xFA33, so they are stored as pairs and searched instead of
// indexing an array.
struct MachineName {
    uint16_t code;
    const char *name;
};

constexpr MachineName machines[] = {
    {0, "Undefined machine"},  {1, "AT&T WE 32100"},          {2, "SPARC"},
    {3, "Intel Architecture"}, {4, "Motorola 68000"},         {5, "Motorola 88000"},
    {7, "Intel 80860"},        {8, "MIPS RS3000 Big-Endian"}, {10, "MIPS RS4000 Big-Endian"},
    {17, "KV2103(4)"},         {18, "KorvaneCore3"},          {0xFA32, "KV2105"},
    {0xFA33, "KorvaneSOC"},
};

} // namespace

const char *MGlobal::Ehdr::Class(unsigned value) { return lookup(classes, value); }
const char *MGlobal::Ehdr::Data(unsigned value) { return lookup(encodings, value); }
const char *MGlobal::Ehdr::Version(unsigned value) { return lookup(versions, value); }

// The tests run from low to high and each relies on the ones before it: 0 to 4 come from the
// table, 5 to 0xFEFF are system types, 0xFF00 has its own text, and 0xFF01 to 0xFFFF are user
// types.
const char *MGlobal::Ehdr::Type(uint16_t value) {
    if (value < std::size(fileTypes))
        return fileTypes[value];
    if (value < 0xFF00)
        return "Unknown system file type";
    if (value == 0xFF00)
        return "Executable relocatable file (specific for korchip)";
    return "Unknown user file type";
}

const char *MGlobal::Ehdr::Machine(uint16_t value) {
    for (const MachineName &machine : machines)
        if (machine.code == value)
            return machine.name;
    // Reached for gaps in the list too: 6 lies between two listed codes but has no entry.
    return "Unknown machine";
}

const char *MGlobal::Phdr::Type(uint32_t value) { return lookup(segmentTypes, value); }

const char *MGlobal::Shdr::Type(uint32_t value) {
    // Null rather than the empty text lets a caller tell an unknown type apart, but it has to be
    // tested before it is printed as a string.
    return value < std::size(sectionTypes) ? sectionTypes[value] : nullptr;
}

const char *const MGlobal::Shdr::FlagWrite = "Writable";
const char *const MGlobal::Shdr::FlagAlloc = "Allocate memory in process image";
const char *const MGlobal::Shdr::FlagExec = "Executable";

const char *MGlobal::Rel::Type(uint32_t value) { return lookup(relocationTypes, value); }
const char *MGlobal::Sym::Bind(unsigned value) { return lookup(bindings, value); }
const char *MGlobal::Sym::Type(unsigned value) { return lookup(symbolTypes, value); }
